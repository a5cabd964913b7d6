#ifndef KELBIM_LAYER_H
#define KELBIM_LAYER_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of the argument layer's common case (R/read.R): a call
// of a grid function `fun`, whose frame is `env`, that gives a grid whole as
// `dimension` and every other argument by position. It returns the values
// of fun's arguments in order, as the function's routine takes them: the
// grid first, NULL in place of the extent when fun takes one, and the
// values given by position moved up one place into the places the extent
// leaves; an argument not given takes its default. It returns NULL when the
// call is of any other kind (an argument named, left empty or passed on in
// `...`, too many given, one missing that has no default, an R object among
// them), which R's side of the layer reads instead. `grid`, when not NULL,
// is the grid that R's side has read from an object given as `dimension`,
// which takes its place. Registered, not exported.
extern "C" {

SEXP positional_args_(SEXP call, SEXP fun, SEXP env, SEXP grid);
}

#endif
