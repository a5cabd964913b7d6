#ifndef KELBIM_NEIGHBOURS_H
#define KELBIM_NEIGHBOURS_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of the neighbours of cells: `dimension` is c(ncol,
// nrow), `cell` cell numbers from 0, `directions` "queen", "rook" or
// "bishop" and `wrap` TRUE, FALSE or NULL for FALSE (read.h). It returns a
// new double matrix of a row per cell and a column per direction, or a fault
// report when an argument is bad. Registered, not exported.
extern "C" {

SEXP adjacent_cells_(SEXP dimension, SEXP cell, SEXP directions, SEXP wrap);
}

#endif
