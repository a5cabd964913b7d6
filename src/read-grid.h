#ifndef KELBIM_READ_GRID_H
#define KELBIM_READ_GRID_H

#include "read.h"

// The readers of grids and regions (src/read-grid.cpp):
//
//   dimension    read_dimension   c(ncol, nrow) of the grid functions, by
//                                 name too
//   extent       read_extent      c(xmin, xmax, ymin, ymax), by name too
//   grid         read_grid        a dimension and an extent, or a grid
//                read_grid_dimension  given as one list, list(dimension =,
//                read_grid_list       extent =)
//                read_countable   a grid whose cells are numbered
//                read_borders     a grid whose cell borders doubles place
//                read_latitudes   a grid within latitudes -90 and 90
//   fact         read_finer       a grid many times finer than another
//   region       read_region      c(xmin, xmax, ymin, ymax), of any width
extern "C" {

// dimension: two whole numbers from 1 to R's integer maximum, ncol and
// nrow of grid, by position or by their names in any order.
bool read_dimension(SEXP dimension, const char *argument, Grid *grid,
                    Fault *fault);

// extent: four numbers, each pair finite and increasing, the bounds of grid
// (a region's bounds too, its ncol and nrow left alone), c(xmin, xmax, ymin,
// ymax) by position or by their names in any order.
bool read_extent(SEXP extent, const char *argument, Grid *grid, Fault *fault);

// A grid list: a plain list with the elements `dimension` and `extent`,
// each read as above and named in faults as `argument$dimension` and
// `argument$extent`, the two names given in `parts`; faults about the grid
// as a whole name `argument`. A tile (crop_grid_) has the elements
// `parent`, a grid list, and `window`, its window there, too: grid gets the
// parent's lines, and the tile's dimension and extent must be the window's.
// A tile's parent is never a tile.
bool read_grid_list(SEXP grid_list, const char *argument,
                    const char *const parts[2], Grid *grid, Fault *fault);

// The grid of the arguments `dimension` and `extent`: both as above, or,
// when dimension is a plain list, the grid list from it (extent is then
// not read); its cell borders placed by doubles, as read_borders says.
bool read_grid(SEXP dimension, SEXP extent, Grid *grid, Fault *fault);

// The same for the functions that take no extent: dimension, or a grid
// list, of which the extent is checked too.
bool read_grid_dimension(SEXP dimension, Grid *grid, Fault *fault);

// A grid whose cells get numbers: at most 2^53 cells, which doubles count
// exactly.
bool read_countable(const Grid &grid, Fault *fault);

// A grid whose cell borders doubles can place: cells of a finite width
// above 0, (xmax - xmin) / ncol and (ymax - ymin) / nrow, which an extent
// that spans more than the largest double, or a tiny one over many cells,
// lacks.
bool read_borders(const Grid &grid, Fault *fault);

// A grid whose extent lies within latitudes -90 and 90: ymin >= -90 and
// ymax <= 90, for cells of longitude and latitude.
bool read_latitudes(const Grid &grid, Fault *fault);

// A grid that `columns` and `rows` cells in each of grid's cells make: at
// most R's integer maximum of columns and of rows, and at most 2^53 cells.
bool read_finer(const Grid &grid, int columns, int rows, const char *argument,
                Fault *fault);

// region: four numbers, c(xmin, xmax, ymin, ymax), each pair finite with
// min <= max. A pair of equal bounds is a region of no width along that
// axis: a segment, or a point when both pairs are equal.
bool read_region(SEXP region, const char *argument, Grid *r, Fault *fault);
}

#endif
