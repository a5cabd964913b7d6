#ifndef KELBIM_MAPS_H
#define KELBIM_MAPS_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routines of maps between grids. `dimension` and `extent` are a
// grid as in grid.h, `to` another, whole, as list(dimension =, extent =),
// `fact` one or two whole numbers, c(columns, rows) (read.h). cell_from_cell_
// returns a new double vector; aggregate_grid_ and disaggregate_grid_ the
// other grid whole, as the grid functions take it (result.h). Each
// returns a fault report instead when an argument is bad. Registered, not
// exported.
extern "C" {

SEXP cell_from_cell_(SEXP dimension, SEXP extent, SEXP cell, SEXP to);
SEXP aggregate_grid_(SEXP dimension, SEXP extent, SEXP fact);
SEXP disaggregate_grid_(SEXP dimension, SEXP extent, SEXP fact);
}

#endif
