#include "init.h"

#include <R_ext/Visibility.h>
#include <string.h>

#include "axis.h"
#include "callables.h"
#include "checks.h"
#include "interrupts.h"
#include "layer.h"
// The routines of the exported functions, from R/functions.R's table.
#include "routines.h"

namespace {

// A function's entry in a table, its argument count taken from its
// declaration so that the table cannot disagree with the function.
template <typename Result, typename... Args>
R_CallMethodDef entry(const char *name, Result (*fun)(Args...)) {
  // Through void (*)(void), which converts to and from any function pointer
  // type without a -Wcast-function-type warning.
  return {name, reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)(void)>(fun)),
          sizeof...(Args)};
}

// The routine F, which ends with R's jump where one of its checks for an
// interrupt meets one (interrupts.h): by the time the exception Stopped
// reaches here, the routine's C++ frames are unwound and what they held is
// freed, and R's jump goes on.
template <typename T, T F> struct Stoppable;
template <typename... Args, SEXP (*F)(Args...)>
struct Stoppable<SEXP (*)(Args...), F> {
  static SEXP call(Args... a) {
    SEXP token;
    try {
      return F(a...);
    } catch (const Stopped &s) {
      token = s.token;
    }
    R_ContinueUnwind(token);
    return R_NilValue;
  }
};

// Every routine registered is F through Stoppable.
#define KELBIM_STOPPABLE(F) (&Stoppable<decltype(&F), &F>::call)

// The .Call routines: all that R code can call.
const R_CallMethodDef call_routines[] = {
    entry("coord_centre_",           KELBIM_STOPPABLE(coord_centre_)),
    entry("coord_from_index_",       KELBIM_STOPPABLE(coord_from_index_)),
    entry("index_from_coord_",       KELBIM_STOPPABLE(index_from_coord_)),
    // The argument layer, through which the exported functions call the
    // rest.
    entry("layer_call_",             KELBIM_STOPPABLE(layer_call_)),
#define KELBIM_ENTRY(routine) entry(#routine, KELBIM_STOPPABLE(routine)),
    KELBIM_TABLE_ROUTINES(KELBIM_ENTRY)
#undef KELBIM_ENTRY
    {nullptr, nullptr, 0}};

// What other packages' native code reaches through R_GetCCallable, as
// inst/include/kelbim.h does: the routines and the checks, each under its
// own name.
const R_CallMethodDef c_callables[] = {
    entry("coord_centre_",           KELBIM_STOPPABLE(coord_centre_)),
    entry("coord_from_index_",       KELBIM_STOPPABLE(coord_from_index_)),
    entry("index_from_coord_",       KELBIM_STOPPABLE(index_from_coord_)),
    entry("check_size",              &check_size),
    entry("check_range",             &check_range),
    entry("check_extent",            &check_extent),
    entry("check_dimension",         &check_dimension),
    // The grid routines, which raise R's errors for a bad argument.
    entry("row_from_y",              KELBIM_STOPPABLE(callable_row_from_y)),
    entry("col_from_x",              KELBIM_STOPPABLE(callable_col_from_x)),
    entry("cell_from_xy",            KELBIM_STOPPABLE(callable_cell_from_xy)),
    entry("cell_from_rowcol",        KELBIM_STOPPABLE(callable_cell_from_rowcol)),
    entry("xy_from_cell",            KELBIM_STOPPABLE(callable_xy_from_cell)),
    entry("adjacent_cells",          KELBIM_STOPPABLE(callable_adjacent_cells))};

} // namespace

const R_CallMethodDef *call_routine_named(const char *name) {
  for (const R_CallMethodDef *r = call_routines; r->name; r++) {
    if (r->name[0] == name[0] && strcmp(r->name, name) == 0) return r;
  }
  return nullptr;
}

extern "C" attribute_visible void R_init_kelbim(DllInfo *info) {
  R_registerRoutines(info, nullptr, call_routines, nullptr, nullptr);
  // Only the registered names can be called: the checks are exported for
  // native callers but are not .Call routines.
  R_useDynamicSymbols(info, FALSE);
  // These go into R's own table, not the library's symbols, so they work on
  // every platform and export nothing more.
  for (const R_CallMethodDef &c : c_callables) {
    R_RegisterCCallable("kelbim", c.name, c.fun);
  }
}
