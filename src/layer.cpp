#include "layer.h"

#include <string.h>

#include "init.h"
#include "read.h"

namespace {

// Whether the formal argument `f` (a node of a closure's formals) is named
// `name`.
bool named(SEXP f, const char *name) {
  return strcmp(CHAR(PRINTNAME(TAG(f))), name) == 0;
}

// The value of the formal argument `f` (a node of a closure's formals) in
// the frame `env`: what the call gave it, or its default, each evaluated as
// R evaluates an argument; nullptr when it has neither.
SEXP value_of(SEXP f, SEXP env) {
  SEXP bound = Rf_findVarInFrame(env, TAG(f));
  if (bound == R_MissingArg || bound == R_UnboundValue) return nullptr;
  return TYPEOF(bound) == PROMSXP ? Rf_eval(bound, env) : bound;
}

// `routine` called with the `n` arguments `a`, as .Call calls it.
SEXP call_with(DL_FUNC routine, int n, const SEXP *a) {
  typedef SEXP (*F1)(SEXP);
  typedef SEXP (*F2)(SEXP, SEXP);
  typedef SEXP (*F3)(SEXP, SEXP, SEXP);
  typedef SEXP (*F4)(SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F5)(SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F6)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F7)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F8)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F9)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  // Back through void (*)(void) to the routine's own type.
  void (*f)(void) = reinterpret_cast<void (*)(void)>(routine);
  switch (n) {
  case 1: return reinterpret_cast<F1>(f)(a[0]);
  case 2: return reinterpret_cast<F2>(f)(a[0], a[1]);
  case 3: return reinterpret_cast<F3>(f)(a[0], a[1], a[2]);
  case 4: return reinterpret_cast<F4>(f)(a[0], a[1], a[2], a[3]);
  case 5: return reinterpret_cast<F5>(f)(a[0], a[1], a[2], a[3], a[4]);
  case 6: return reinterpret_cast<F6>(f)(a[0], a[1], a[2], a[3], a[4], a[5]);
  case 7:
    return reinterpret_cast<F7>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
  case 8:
    return reinterpret_cast<F8>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                   a[7]);
  case 9:
    return reinterpret_cast<F9>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                   a[7], a[8]);
  }
  return R_NilValue;
}

// The most arguments call_with() passes.
constexpr int most_arguments = 9;

// A value that the routine may take as it is: not an R object, which R's
// side reads, nor a symbol, call, promise or `...`, which calling the
// routine would evaluate.
bool plain(SEXP v) {
  const int type = TYPEOF(v);
  return !OBJECT(v) && type != SYMSXP && type != LANGSXP &&
         type != PROMSXP && type != DOTSXP;
}

// The number of arguments in `call` when each is given by position, or -1:
// one named, left empty or passed on in `...`.
int given_by_position(SEXP call) {
  if (TYPEOF(call) != LANGSXP) return -1;
  int given = 0;
  for (SEXP a = CDR(call); a != R_NilValue; a = CDR(a)) {
    SEXP v = CAR(a);
    if (TAG(a) != R_NilValue || v == R_DotsSymbol || v == R_MissingArg) {
      return -1;
    }
    given++;
  }
  return given;
}

// The call of the function whose frame is `env`, as sys.call() in its body
// gives it.
SEXP call_of(SEXP env) {
  SEXP sys_call = Rf_protect(Rf_lang1(Rf_install("sys.call")));
  SEXP call = Rf_eval(sys_call, env);
  Rf_unprotect(1);
  return call;
}

// `dimension`, a grid object, in the frame `env` of the function called,
// read by R's reader of grid objects, grid_object() (R/read.R), with the
// extent when `extent`; its faults name the function's call.
SEXP grid_of_object(SEXP env, bool extent) {
  SEXP with_extent = Rf_protect(Rf_ScalarLogical(extent));
  SEXP sys_call = Rf_protect(Rf_lang1(Rf_install("sys.call")));
  SEXP read = Rf_protect(Rf_lang4(Rf_install("grid_object"),
                                  Rf_install("dimension"), sys_call,
                                  with_extent));
  SET_TAG(Rf_nthcdr(read, 3), Rf_install("extent"));
  SEXP grid = Rf_eval(read, env);
  Rf_unprotect(3);
  return grid;
}

// Whether `dimension`, a grid object read as `grid`, in the frame `env`,
// joins its first and last columns, by R's wraps_round() (R/wrap.R).
SEXP wrap_of_object(SEXP env, SEXP grid) {
  SEXP read = Rf_protect(
      Rf_lang3(Rf_install("wraps_round"), Rf_install("dimension"), grid));
  SEXP wrap = Rf_eval(read, env);
  Rf_unprotect(1);
  return wrap;
}

} // namespace

extern "C" {

SEXP layer_call_(SEXP routine, SEXP fun, SEXP env) {
  SEXP name = list_element(routine, "name");
  const R_CallMethodDef *r =
      name && TYPEOF(name) == STRSXP && XLENGTH(name) == 1
          ? call_routine_named(CHAR(STRING_ELT(name, 0)))
          : nullptr;
  if (!r || TYPEOF(fun) != CLOSXP || TYPEOF(env) != ENVSXP) {
    return R_NilValue;
  }
  SEXP formals = FORMALS(fun);
  const int n = Rf_length(formals);
  const int takes = r->numArgs;
  if (n < 1 || takes < n || takes > n + 1 || takes > most_arguments) {
    return R_NilValue;
  }
  // The grid: plain vectors or a plain list, which the routine reads, or a
  // grid object, which R reads once the other arguments are found plain.
  SEXP values[most_arguments];
  values[0] = value_of(formals, env);
  if (!values[0]) return R_NilValue;
  const bool gridded = named(formals, "dimension");
  const bool object = gridded && OBJECT(values[0]);
  if (!object && !plain(values[0])) return R_NilValue;
  const bool grid_in_dimension =
      gridded && (object || TYPEOF(values[0]) == VECSXP);
  // A grid in `dimension` stands for the extent too: the arguments given by
  // position after it move up one place, into the places the extent leaves,
  // which R has not done. Any other call R has matched already.
  const bool extent = n > 1 && named(CDR(formals), "extent");
  const bool shifts = grid_in_dimension && extent;
  int given = n;
  if (shifts) {
    given = given_by_position(call_of(env));
    // With the extent left out, the last place takes no value given.
    if (given < 1 || given >= n) return R_NilValue;
  }
  // A routine of points takes the columns of a table of points last: none.
  // Each value lies in the frame, so none needs protecting.
  if (takes > n) values[n] = R_NilValue;
  int wrap = -1;
  SEXP f = CDR(formals);
  for (int i = 1; i < n; i++, f = CDR(f)) {
    SEXP value = R_NilValue;
    if (!shifts || i != 1) {
      // Each value given after the grid moves one place on when the extent
      // is left out; places past those given take their defaults.
      const int from = shifts && i >= 2 && i <= given ? i - 1 : i;
      value = value_of(shifts ? Rf_nthcdr(formals, from) : f, env);
    }
    if (!value || !plain(value)) return R_NilValue;
    // Whether a grid object's `lonlat` was given, which the object's own
    // must then agree with, is R's to tell.
    if (object && named(f, "lonlat")) return R_NilValue;
    if (value == R_NilValue && named(f, "wrap")) wrap = i;
    values[i] = value;
  }
  if (!object) return call_with(r->fun, takes, values);
  // A grid object stands for the grid, and says whether its columns go round
  // the globe where `wrap` is NULL.
  values[0] = Rf_protect(grid_of_object(env, extent));
  if (wrap >= 0) values[wrap] = Rf_protect(wrap_of_object(env, values[0]));
  SEXP result = call_with(r->fun, takes, values);
  Rf_unprotect(wrap >= 0 ? 2 : 1);
  // A fault names the object's parts: R reads the call again to say so.
  return is_fault(result) ? R_NilValue : result;
}

} // extern "C"
