#ifndef KELBIM_LAYER_H
#define KELBIM_LAYER_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of the argument layer's common case (R/read.R): a call
// of a grid function `fun`, whose frame is `env`, that gives a grid whole as
// `dimension` and every other argument by position. It calls `routine` (the
// function's registered routine, as R holds it) with the values of fun's
// arguments in order: the grid first, NULL in place of the extent when fun
// takes one, and the values given by position moved up one place into the
// places the extent leaves; an argument not given takes its default, and a
// routine of points takes NULL, the columns of no table, last. It returns
// the routine's result, a fault report among them, or NULL when the call is
// of any other kind (an argument named, left empty or passed on in `...`,
// too many given, one missing that has no default, an R object or an
// unevaluated expression among them), which R's side of the layer reads
// instead.
//
// `grid`, when not NULL, is the grid that R's side has read from an object
// given as `dimension`, which takes its place, and `wrap` the value that
// takes the place of an argument `wrap` that is NULL, the grid object's own
// say.
// Registered, not exported.
extern "C" {

SEXP positional_call_(SEXP routine, SEXP call, SEXP fun, SEXP env, SEXP grid,
                      SEXP wrap);
}

#endif
