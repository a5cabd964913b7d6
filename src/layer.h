#ifndef KELBIM_LAYER_H
#define KELBIM_LAYER_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine through which every grid function reaches its routine
// (R/read.R): `fun` is the function, `env` its frame, and `routine` its
// registered routine, as R holds it. It calls the routine with the values
// of fun's arguments in order, each evaluated as R evaluates an argument, a
// default for one not given; a routine of points takes NULL, the columns of
// no table, last; polygons and lines given as matrices are laid out as the
// routines read them (rings_of_matrices(), read-rings.h), and so is a table
// of cells (cell_table_columns(), read-zonal.h). A whole grid given as
// `dimension` stands for the extent too: NULL takes the extent's place, and
// the values given by position after the grid move up one place into the
// places it leaves, as R's call_args() moves them, those named and those in
// a caller's `...` included. A grid object given as `dimension` is read by
// R's grid_object(), called in `env`, and, where `wrap` is NULL, says by R's
// wraps_round() whether its columns go round the globe. A grid object of a
// function that takes `lonlat`, values, weights or areas is R's to read,
// with all the arguments: whether lonlat was given decides whether the
// object's coordinates give it (R/areas.R), and the object's values are the
// default ones (R/zonal.R).
//
// It returns the routine's result. Where the arguments are R's to read (one
// missing that has no default, an R object or an unevaluated expression
// among them, a matrix of a zonal summary's values or weights, or, after a grid in `dimension`, one left empty, the extent
// named, or too many given), or where the routine reports a fault, it
// returns what R's layer(), called in `env`, gives: R reads the call and
// calls the routine, or raises the fault as an error in the function's
// call. A fault about a grid that R read from an object R reads again, to
// name the object in it. NULL where `routine` is no routine of the table,
// `fun` no closure whose arguments it takes, or `env` no environment: the
// layer reads the frames of the exported functions, and R's layer(), which
// it calls in `env`, reads the call of the function whose frame that is.
// Registered, not exported.
extern "C" {

SEXP layer_call_(SEXP routine, SEXP fun, SEXP env);
}

#endif
