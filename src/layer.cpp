#include "layer.h"

#include <string.h>

#include "read.h"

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

// A value that the routine may take as it is: not an R object, which R's
// side reads, nor a symbol, call or promise, which calling the routine
// would evaluate.
bool plain(SEXP v) {
  const int type = TYPEOF(v);
  return !OBJECT(v) && type != SYMSXP && type != LANGSXP && type != PROMSXP;
}

} // namespace

extern "C" {

SEXP positional_call_(SEXP routine, SEXP call, SEXP fun, SEXP env, SEXP grid,
                      SEXP wrap) {
  SEXP arity = list_element(routine, "numParameters");
  if (TYPEOF(call) != LANGSXP || TYPEOF(fun) != CLOSXP ||
      TYPEOF(env) != ENVSXP || !arity || TYPEOF(arity) != INTSXP ||
      XLENGTH(arity) != 1) {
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
  const int takes = INTEGER(arity)[0];
  if (n < 2 || given < 1 || given > n || takes < n || takes > n + 1 ||
      !named(formals, "dimension")) {
    return R_NilValue;
  }
  const bool shifts = named(CDR(formals), "extent");
  // With the extent left out, the last place takes no value given.
  if (shifts && given == n) return R_NilValue;
  // .Call(routine, value, ...), the values in place of their expressions.
  SEXP dot_call = Rf_protect(Rf_allocVector(LANGSXP, takes + 2));
  SETCAR(dot_call, Rf_install(".Call"));
  SEXP slot = CDR(dot_call);
  SETCAR(slot, routine);
  SEXP f = formals;
  for (int i = 0; i < n; i++, f = CDR(f)) {
    slot = CDR(slot);
    SEXP value = R_NilValue;
    if (i == 0 && grid != R_NilValue) {
      value = grid;
    } else if (!shifts || i != 1) {
      // Each value given after the grid moves one place on when the extent
      // is left out; places past those given take their defaults.
      const int from = shifts && i >= 2 && i <= given ? i - 1 : i;
      value = value_of(Rf_nthcdr(formals, from), env);
    }
    if (value && value == R_NilValue && named(f, "wrap")) value = wrap;
    // The grid must be a plain list, or read already.
    const bool ok = value && plain(value) &&
                    (i != 0 || grid != R_NilValue || TYPEOF(value) == VECSXP);
    if (!ok) {
      Rf_unprotect(1);
      return R_NilValue;
    }
    SETCAR(slot, value);
  }
  // A routine of points takes the columns of a table of points last: none.
  if (takes == n + 1) SETCAR(CDR(slot), R_NilValue);
  SEXP result = Rf_eval(dot_call, R_BaseEnv);
  Rf_unprotect(1);
  return result;
}

} // extern "C"
