#include "layer.h"

#include <string.h>

namespace {

// Whether the formal argument `f` (a node of a closure's formals) is named
// `name`.
bool named(SEXP f, const char *name) {
  return strcmp(CHAR(PRINTNAME(TAG(f))), name) == 0;
}

// The value of the formal argument `f` in the frame `env`: what the call
// gave it, or its default, each evaluated as R evaluates an argument;
// nullptr when it has neither.
SEXP value_of(SEXP f, SEXP env) {
  SEXP sym = TAG(f);
  SEXP bound = Rf_findVarInFrame(env, sym);
  if (bound == R_MissingArg || bound == R_UnboundValue) return nullptr;
  return Rf_eval(sym, env);
}

} // namespace

extern "C" {

SEXP positional_args_(SEXP call, SEXP fun, SEXP env, SEXP grid) {
  if (TYPEOF(call) != LANGSXP || TYPEOF(fun) != CLOSXP ||
      TYPEOF(env) != ENVSXP) {
    return R_NilValue;
  }
  int given = 0;
  for (SEXP a = CDR(call); a != R_NilValue; a = CDR(a)) {
    SEXP v = CAR(a);
    if (TAG(a) != R_NilValue || v == R_DotsSymbol || v == R_MissingArg) {
      return R_NilValue;
    }
    given++;
  }
  SEXP formals = FORMALS(fun);
  const int n = Rf_length(formals);
  if (n < 2 || given < 1 || given > n || !named(formals, "dimension")) {
    return R_NilValue;
  }
  const bool shifts = named(CDR(formals), "extent");
  // With the extent left out, the last place takes no value given.
  if (shifts && given == n) return R_NilValue;
  SEXP out = Rf_protect(Rf_allocVector(VECSXP, n));
  for (int i = 0; i < n; i++) {
    SEXP value = R_NilValue;
    if (i == 0 && grid != R_NilValue) {
      value = grid;
    } else if (!shifts || i != 1) {
      // Each value given after the grid moves one place on when the extent
      // is left out; places past those given take their defaults.
      const int from = shifts && i >= 2 && i <= given ? i - 1 : i;
      value = value_of(Rf_nthcdr(formals, from), env);
    }
    // The grid must be a plain list, or read already; any other object is
    // R's to read.
    const bool plain = value && !OBJECT(value) &&
                       (i != 0 || grid != R_NilValue || TYPEOF(value) == VECSXP);
    if (!plain) {
      Rf_unprotect(1);
      return R_NilValue;
    }
    SET_VECTOR_ELT(out, i, value);
  }
  Rf_unprotect(1);
  return out;
}

} // extern "C"
