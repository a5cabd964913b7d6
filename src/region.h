#ifndef KELBIM_REGION_H
#define KELBIM_REGION_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routines of regions of a grid: `dimension` is c(ncol, nrow),
// `extent` c(xmin, xmax, ymin, ymax), `region` an extent of the same form
// whose bounds may be equal (a segment or a point), `snap` "out", "in" or
// "near", and `window` c(col, row, ncol, nrow), each read as the user gave
// it (read.h). Rows count from the ymax edge, columns
// from the xmin edge, cells row by row from the top-left cell, all from 0.
// Each returns a new named double vector (crop_grid_ a grid whole, as the
// grid functions take it), or a fault report when an argument is bad. They
// are registered, not exported.
extern "C" {

// The window of the region's bounds snapped to cell borders, clipped to the
// grid: c(col, row, ncol, nrow), c(NA, NA, 0, 0) when it holds no cell.
SEXP window_from_extent_(SEXP dimension, SEXP extent, SEXP region, SEXP snap);

// The extent of a window's cells, on cell borders: c(xmin, xmax, ymin, ymax),
// all NA for a window of no cells.
SEXP extent_from_window_(SEXP dimension, SEXP extent, SEXP window);

// The region's bounds snapped to cell borders, not clipped, as an extent; all
// NA when the snapped bounds hold no cell.
SEXP align_extent_(SEXP dimension, SEXP extent, SEXP region, SEXP snap);

// The grid of the window's cells, list(dimension =, extent =); a fault when
// it holds no cell.
SEXP crop_grid_(SEXP dimension, SEXP extent, SEXP region, SEXP snap);

// The numbers of the window's cells, row by row from its top-left cell.
SEXP cells_in_extent_(SEXP dimension, SEXP extent, SEXP region, SEXP snap);
}

#endif
