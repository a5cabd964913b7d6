#ifndef KELBIM_MAPS_H
#define KELBIM_MAPS_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routines of maps between grids. `dimension` and `extent` are a
// grid as in grid.h, `to_dimension` and `to_extent` another, `fact` one or
// two whole numbers, c(columns, rows) (read.h). cell_from_cell_ returns a
// new double vector; aggregate_grid_ and disaggregate_grid_ a new double
// vector of the other grid, c(ncol, nrow, xmin, xmax, ymin, ymax). Each
// returns a fault report instead when an argument is bad. Registered, not
// exported.
extern "C" {

SEXP cell_from_cell_(SEXP dimension, SEXP extent, SEXP cell,
                     SEXP to_dimension, SEXP to_extent);
SEXP aggregate_grid_(SEXP dimension, SEXP extent, SEXP fact);
SEXP disaggregate_grid_(SEXP dimension, SEXP extent, SEXP fact);
}

#endif
