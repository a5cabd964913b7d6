#define R_NO_REMAP
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include "convert.h"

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
    {"axis_count_",       reinterpret_cast<DL_FUNC>(&axis_count_),       2},
    {"whole_integers_",   reinterpret_cast<DL_FUNC>(&whole_integers_),   1},
    {nullptr,             nullptr,                                       0}};

} // namespace

extern "C" attribute_visible void R_init_kelbim(DllInfo *info) {
  R_registerRoutines(info, nullptr, call_routines, nullptr, nullptr);
  // Only the registered names can be called: the checks are exported for
  // native callers but are not .Call routines.
  R_useDynamicSymbols(info, FALSE);
}
