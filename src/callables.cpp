#include "callables.h"

#include "grid.h"
#include "neighbours.h"
#include "read.h"

namespace {

// The routine's result, or, when it is a fault report, the error that R's
// side words for it, raised by
// kelbim's abort_fault() in kelbim's namespace as an error in the call
// name(). R does not come back from it.
SEXP answered(SEXP result, const char *name) {
  if (!is_fault(result)) return result;
  Rf_protect(result);
  SEXP ns = Rf_protect(R_FindNamespace(Rf_mkString("kelbim")));
  SEXP call = Rf_protect(Rf_lang1(Rf_install(name)));
  SEXP quoted = Rf_protect(Rf_lang2(Rf_install("quote"), call));
  SEXP abort =
      Rf_protect(Rf_lang3(Rf_install("abort_fault"), result, quoted));
  Rf_eval(abort, ns);
  Rf_unprotect(5);
  Rf_error("%s", "kelbim: a bad argument was not reported");
  return R_NilValue;
}

} // namespace

extern "C" {

SEXP callable_row_from_y(SEXP dimension, SEXP extent, SEXP y) {
  return answered(row_from_y_(dimension, extent, y), "kelbim_row_from_y");
}

SEXP callable_col_from_x(SEXP dimension, SEXP extent, SEXP x) {
  return answered(col_from_x_(dimension, extent, x), "kelbim_col_from_x");
}

SEXP callable_cell_from_xy(SEXP dimension, SEXP extent, SEXP x, SEXP y) {
  return answered(cell_from_xy_(dimension, extent, x, y, R_NilValue),
                  "kelbim_cell_from_xy");
}

SEXP callable_cell_from_rowcol(SEXP dimension, SEXP row, SEXP col) {
  return answered(cell_from_rowcol_(dimension, row, col, R_NilValue),
                  "kelbim_cell_from_rowcol");
}

SEXP callable_xy_from_cell(SEXP dimension, SEXP extent, SEXP cell) {
  return answered(xy_from_cell_(dimension, extent, cell),
                  "kelbim_xy_from_cell");
}

SEXP callable_adjacent_cells(SEXP dimension, SEXP cell, SEXP directions,
                             SEXP wrap) {
  return answered(adjacent_cells_(dimension, cell, directions, wrap),
                  "kelbim_adjacent_cells");
}

} // extern "C"
