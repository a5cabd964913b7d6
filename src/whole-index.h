#ifndef KELBIM_WHOLE_INDEX_H
#define KELBIM_WHOLE_INDEX_H

#define R_NO_REMAP
#include <Rinternals.h>

extern "C" {

// coord_from_index_ on 0-based indices held as doubles, read where they lie:
// the same checks, and bit for bit the centres that coord_from_index_ gives
// for the same indices as integers, with NA for a whole number that names no
// cell, an infinity or NaN (NA included). Returns NULL when an element is not
// a whole number, and leaves the message to the R caller.
SEXP coord_from_whole_index_(SEXP n, SEXP range, SEXP index);
}

#endif
