// The .Call routines of the exported functions, one for each row of the
// table in R/functions.R that names one, in its order, and the headers
// that declare them. Written by tools/routines.R from that table; not
// edited by hand.
#ifndef KELBIM_ROUTINES_H
#define KELBIM_ROUTINES_H

#include "axis-read.h"
#include "grid.h"
#include "region.h"
#include "neighbours.h"
#include "maps.h"
#include "count.h"
#include "polygons.h"
#include "lines.h"
#include "tiles.h"
#include "cell-areas.h"
#include "zonal.h"

// X(routine) for each routine.
#define KELBIM_TABLE_ROUTINES(X) \
  X(axis_centres_)       \
  X(axis_index_centres_) \
  X(axis_indices_)       \
  X(row_from_y_)         \
  X(col_from_x_)         \
  X(cell_from_xy_)       \
  X(cell_from_rowcol_)   \
  X(row_from_cell_)      \
  X(col_from_cell_)      \
  X(x_from_col_)         \
  X(y_from_row_)         \
  X(xy_from_cell_)       \
  X(window_from_extent_) \
  X(extent_from_window_) \
  X(align_extent_)       \
  X(crop_grid_)          \
  X(cells_in_extent_)    \
  X(adjacent_cells_)     \
  X(cell_from_cell_)     \
  X(aggregate_grid_)     \
  X(disaggregate_grid_)  \
  X(count_in_cells_)     \
  X(add_counts_)         \
  X(cells_in_polygons_)  \
  X(cells_along_lines_)  \
  X(tile_windows_)       \
  X(cell_areas_)         \
  X(zonal_summary_)      \
  X(summarise_cells_)

#endif
