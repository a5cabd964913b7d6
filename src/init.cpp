#define R_NO_REMAP
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include "grid.h"

extern "C" {

SEXP coord_centre_(SEXP n, SEXP range);
SEXP coord_from_index_(SEXP n, SEXP range, SEXP index);
SEXP index_from_coord_(SEXP n, SEXP range, SEXP coord);

}

namespace {

const R_CallMethodDef call_routines[] = {
    {"coord_centre_",     reinterpret_cast<DL_FUNC>(&coord_centre_),     2},
    {"coord_from_index_", reinterpret_cast<DL_FUNC>(&coord_from_index_), 3},
    {"index_from_coord_", reinterpret_cast<DL_FUNC>(&index_from_coord_), 3},
    {"row_from_y_",           reinterpret_cast<DL_FUNC>(&row_from_y_),           3},
    {"col_from_x_",           reinterpret_cast<DL_FUNC>(&col_from_x_),           3},
    {"cell_from_xy_",         reinterpret_cast<DL_FUNC>(&cell_from_xy_),         4},
    {"cell_from_xy_matrix_",  reinterpret_cast<DL_FUNC>(&cell_from_xy_matrix_),  3},
    {"cell_from_rowcol_",     reinterpret_cast<DL_FUNC>(&cell_from_rowcol_),     3},
    {"row_from_cell_",        reinterpret_cast<DL_FUNC>(&row_from_cell_),        2},
    {"col_from_cell_",        reinterpret_cast<DL_FUNC>(&col_from_cell_),        2},
    {"x_from_col_",           reinterpret_cast<DL_FUNC>(&x_from_col_),           3},
    {"y_from_row_",           reinterpret_cast<DL_FUNC>(&y_from_row_),           3},
    {"xy_from_cell_",         reinterpret_cast<DL_FUNC>(&xy_from_cell_),         3},
    {"first_fraction_",       reinterpret_cast<DL_FUNC>(&first_fraction_),       1},
    {nullptr,             nullptr,                                       0}};

} // namespace

extern "C" attribute_visible void R_init_kelbim(DllInfo *info) {
  R_registerRoutines(info, nullptr, call_routines, nullptr, nullptr);
  // Only the registered names can be called: the checks are exported for
  // native callers but are not .Call routines.
  R_useDynamicSymbols(info, FALSE);
}
