#ifndef KELBIM_CONVERT_H
#define KELBIM_CONVERT_H

#define R_NO_REMAP
#include <Rinternals.h>

extern "C" {

// The count as the integer vector that the axis routines read, when `n` and
// `range` can go to them as they are: `n` a plain integer or double vector
// holding one whole number from 1 to R's integer maximum, `range` a plain
// double vector of two finite bounds with min < max. NULL otherwise, and
// the R caller converts and checks them the long way.
SEXP axis_count_(SEXP n, SEXP range);

// A double vector of whole numbers as an integer vector, read and written in
// one pass; numbers beyond R's integer range, infinities and NaN become NA.
// Returns NULL, having converted nothing, when an element is not a whole
// number, and leaves the message to the R caller.
SEXP whole_integers_(SEXP x);

// The position (from 1, as a double) of the first element of a double vector
// that is finite and not a whole number, or 0 when there is none. It reads
// the vector in one pass and allocates only its answer, so that the R caller
// can name what it refuses.
SEXP first_fraction_(SEXP x);
}

#endif
