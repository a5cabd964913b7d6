#define R_NO_REMAP
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include "axis.h"
#include "checks.h"

namespace {

// A .Call routine's entry, its argument count taken from its declaration so
// that the table cannot disagree with the routine.
template <typename... Args>
R_CallMethodDef routine(const char *name, SEXP (*fun)(Args...)) {
  return {name, reinterpret_cast<DL_FUNC>(fun), sizeof...(Args)};
}

const R_CallMethodDef call_routines[] = {
    routine("coord_centre_",     &coord_centre_),
    routine("coord_from_index_", &coord_from_index_),
    routine("index_from_coord_", &index_from_coord_),
    {nullptr, nullptr, 0}};

// What other packages' native code reaches through R_GetCCallable, as
// inst/include/kelbim.h does: the routines and the checks, each under its
// own name.
struct callable {
  const char *name;
  DL_FUNC fun;
};

const callable c_callables[] = {
    {"coord_centre_",     reinterpret_cast<DL_FUNC>(&coord_centre_)},
    {"coord_from_index_", reinterpret_cast<DL_FUNC>(&coord_from_index_)},
    {"index_from_coord_", reinterpret_cast<DL_FUNC>(&index_from_coord_)},
    {"check_size",        reinterpret_cast<DL_FUNC>(&check_size)},
    {"check_range",       reinterpret_cast<DL_FUNC>(&check_range)},
    {"check_extent",      reinterpret_cast<DL_FUNC>(&check_extent)},
    {"check_dimension",   reinterpret_cast<DL_FUNC>(&check_dimension)}};

} // namespace

extern "C" attribute_visible void R_init_kelbim(DllInfo *info) {
  R_registerRoutines(info, nullptr, call_routines, nullptr, nullptr);
  // Only the registered names can be called: the checks are exported for
  // native callers but are not .Call routines.
  R_useDynamicSymbols(info, FALSE);
  // Registration goes through R's table, not the library's symbols, so it
  // works on every platform and exports nothing more.
  for (const callable &c : c_callables) {
    R_RegisterCCallable("kelbim", c.name, c.fun);
  }
}
