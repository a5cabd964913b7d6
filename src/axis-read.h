#ifndef KELBIM_AXIS_READ_H
#define KELBIM_AXIS_READ_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routines of coord_centre(), coord_from_index() and
// index_from_coord(). Each reads its arguments as the user gave them (read.h)
// and returns a new double vector, or a fault report when an argument is
// bad. The count and range are read in R's integer and double types alike;
// indices may be integers or whole doubles, read where they lie. Registered,
// not exported.
extern "C" {

SEXP axis_centres_(SEXP n, SEXP range);
SEXP axis_index_centres_(SEXP n, SEXP range, SEXP index);
SEXP axis_indices_(SEXP n, SEXP range, SEXP coord);
}

#endif
