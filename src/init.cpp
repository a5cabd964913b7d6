#include "init.h"

#include <R_ext/Visibility.h>
#include <string.h>

#include "axis.h"
#include "checks.h"
#include "axis-read.h"
#include "grid.h"
#include "layer.h"
#include "region.h"
// Neighbours, maps between grids, counts, and the grid routines for C.
#include "callables.h"
#include "count.h"
#include "maps.h"
#include "neighbours.h"
// Tiles of a grid.
#include "tiles.h"
// Polygons and lines on grids.
#include "lines.h"
#include "polygons.h"
// Zonal summaries.
#include "zonal.h"
// Areas of cells.
#include "cell-areas.h"

namespace {

// A function's entry in a table, its argument count taken from its
// declaration so that the table cannot disagree with the function.
template <typename Result, typename... Args>
R_CallMethodDef entry(const char *name, Result (*fun)(Args...)) {
  // Through void (*)(void), which converts to and from any function pointer
  // type without a -Wcast-function-type warning.
  return {name, reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)(void)>(fun)),
          sizeof...(Args)};
}

// The .Call routines: all that R code can call.
const R_CallMethodDef call_routines[] = {
    entry("coord_centre_",           &coord_centre_),
    entry("coord_from_index_",       &coord_from_index_),
    entry("index_from_coord_",       &index_from_coord_),
    entry("axis_centres_",           &axis_centres_),
    entry("axis_index_centres_",     &axis_index_centres_),
    entry("axis_indices_",           &axis_indices_),
    // The argument layer, through which the grid functions call the rest.
    entry("layer_call_",             &layer_call_),
    entry("row_from_y_",             &row_from_y_),
    entry("col_from_x_",             &col_from_x_),
    entry("cell_from_xy_",           &cell_from_xy_),
    entry("cell_from_rowcol_",       &cell_from_rowcol_),
    entry("row_from_cell_",          &row_from_cell_),
    entry("col_from_cell_",          &col_from_cell_),
    entry("x_from_col_",             &x_from_col_),
    entry("y_from_row_",             &y_from_row_),
    entry("xy_from_cell_",           &xy_from_cell_),
    // Regions of a grid.
    entry("window_from_extent_",     &window_from_extent_),
    entry("extent_from_window_",     &extent_from_window_),
    entry("align_extent_",           &align_extent_),
    entry("crop_grid_",              &crop_grid_),
    entry("cells_in_extent_",        &cells_in_extent_),
    // Neighbours, maps between grids and counts of points in cells.
    entry("adjacent_cells_",         &adjacent_cells_),
    entry("cell_from_cell_",         &cell_from_cell_),
    entry("aggregate_grid_",         &aggregate_grid_),
    entry("disaggregate_grid_",      &disaggregate_grid_),
    entry("count_in_cells_",         &count_in_cells_),
    entry("add_counts_",             &add_counts_),
    // Tiles of a grid.
    entry("tile_windows_",           &tile_windows_),
    // Polygons and lines on grids.
    entry("cells_in_polygons_",      &cells_in_polygons_),
    entry("cells_along_lines_",      &cells_along_lines_),
    // Zonal summaries.
    entry("summarise_cells_",        &summarise_cells_),
    entry("zonal_summary_",          &zonal_summary_),
    // Areas of cells.
    entry("cell_areas_",             &cell_areas_),
    {nullptr, nullptr, 0}};

// What other packages' native code reaches through R_GetCCallable, as
// inst/include/kelbim.h does: the routines and the checks, each under its
// own name.
const R_CallMethodDef c_callables[] = {
    entry("coord_centre_",           &coord_centre_),
    entry("coord_from_index_",       &coord_from_index_),
    entry("index_from_coord_",       &index_from_coord_),
    entry("check_size",              &check_size),
    entry("check_range",             &check_range),
    entry("check_extent",            &check_extent),
    entry("check_dimension",         &check_dimension),
    // The grid routines, which raise R's errors for a bad argument.
    entry("row_from_y",              &callable_row_from_y),
    entry("col_from_x",              &callable_col_from_x),
    entry("cell_from_xy",            &callable_cell_from_xy),
    entry("cell_from_rowcol",        &callable_cell_from_rowcol),
    entry("xy_from_cell",            &callable_xy_from_cell),
    entry("adjacent_cells",          &callable_adjacent_cells)};

} // namespace

const R_CallMethodDef *call_routine_named(const char *name) {
  for (const R_CallMethodDef *r = call_routines; r->name; r++) {
    if (strcmp(r->name, name) == 0) return r;
  }
  return nullptr;
}

extern "C" attribute_visible void R_init_kelbim(DllInfo *info) {
  R_registerRoutines(info, nullptr, call_routines, nullptr, nullptr);
  // Only the registered names can be called: the checks are exported for
  // native callers but are not .Call routines.
  R_useDynamicSymbols(info, FALSE);
  // These go into R's own table, not the library's symbols, so they work on
  // every platform and export nothing more.
  for (const R_CallMethodDef &c : c_callables) {
    R_RegisterCCallable("kelbim", c.name, c.fun);
  }
}
