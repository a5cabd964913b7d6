#ifndef KELBIM_CALLABLES_H
#define KELBIM_CALLABLES_H

#define R_NO_REMAP
#include <Rinternals.h>

// The grid routines as other packages' native code calls them, through
// R_GetCCallable and inst/include/kelbim.h: each runs its routine and
// returns the routine's result, or, where the routine reports a bad
// argument, raises the kelbim_error that R's function of the same name
// raises, naming the argument, as a call of kelbim_NAME(), which kelbim.h's
// functions stop under R_UnwindProtect() and return to their callers as
// the error's token. They never return a fault report. Registered as C callables, not exported.
extern "C" {

SEXP callable_row_from_y(SEXP dimension, SEXP extent, SEXP y);
SEXP callable_col_from_x(SEXP dimension, SEXP extent, SEXP x);
SEXP callable_cell_from_xy(SEXP dimension, SEXP extent, SEXP x, SEXP y);
SEXP callable_cell_from_rowcol(SEXP dimension, SEXP row, SEXP col);
SEXP callable_xy_from_cell(SEXP dimension, SEXP extent, SEXP cell);
SEXP callable_adjacent_cells(SEXP dimension, SEXP cell, SEXP directions,
                             SEXP wrap);
}

#endif
