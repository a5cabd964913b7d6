#ifndef KELBIM_TILES_H
#define KELBIM_TILES_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of the tiles of a grid: `dimension` is c(ncol, nrow),
// `size` and `overlap` one or two whole numbers, c(columns, rows), each read
// as the user gave it (read.h). It returns a new double matrix with the
// columns col, row, ncol and nrow and one row per tile, the window of its
// cells as window_from_extent_ gives one (region.h): tiles of size[0]
// columns by size[1] rows from the top-left cell, row of tiles by row of
// tiles from the top, those of the last row and column of tiles cut at the
// grid's edge, each widened by overlap[0] columns on the left and the right
// and overlap[1] rows above and below, clipped to the grid. Without overlap
// the tiles hold every cell once. A fault report when an argument is bad.
// Registered, not exported.
extern "C" {

SEXP tile_windows_(SEXP dimension, SEXP size, SEXP overlap);
}

#endif
