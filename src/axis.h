#ifndef KELBIM_AXIS_H
#define KELBIM_AXIS_H

#define R_NO_REMAP
#include <R_ext/Visibility.h>
#include <Rinternals.h>

// The three .Call routines of one axis of n cells over range = c(min, max).
// Each returns a new double vector; the two that take an index or a
// coordinate first run check_size on n and check_range on range.
extern "C" {

attribute_visible SEXP coord_centre_(SEXP n, SEXP range);
attribute_visible SEXP coord_from_index_(SEXP n, SEXP range, SEXP index);
attribute_visible SEXP index_from_coord_(SEXP n, SEXP range, SEXP coord);
}

#endif
