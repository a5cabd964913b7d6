#include <math.h>

#include "convert.h"

namespace {

// R's integer range is symmetric: the most negative int is NA_integer_.
const double int_max = 2147483647.0;

} // namespace

extern "C" {

SEXP axis_count_(SEXP n, SEXP range) {
  const int type = TYPEOF(n);
  if ((type != INTSXP && type != REALSXP) || TYPEOF(range) != REALSXP ||
      OBJECT(n) || OBJECT(range) || XLENGTH(n) != 1 || XLENGTH(range) != 2) {
    return R_NilValue;
  }
  const double min = REAL(range)[0];
  const double max = REAL(range)[1];
  if (!R_finite(min) || !R_finite(max) || !(min < max)) return R_NilValue;
  // NA_integer_ is the most negative int and fails the test.
  if (type == INTSXP) return INTEGER(n)[0] >= 1 ? n : R_NilValue;
  const double count = REAL(n)[0];
  if (count >= 1.0 && count <= int_max && count == trunc(count)) {
    return Rf_ScalarInteger(static_cast<int>(count));
  }
  return R_NilValue;
}

SEXP whole_integers_(SEXP x) {
  if (TYPEOF(x) != REALSXP) Rf_error("%s", "x must be a double vector");
  const R_xlen_t len = XLENGTH(x);
  SEXP out = Rf_protect(Rf_allocVector(INTSXP, len));
  const double *v = REAL(x);
  int *res = INTEGER(out);
  R_xlen_t i = 0;
  for (; i < len; i++) {
    const double e = v[i];
    // NaN, NA included, fails both comparisons and joins the out of range.
    if (e >= -int_max && e <= int_max) {
      const int k = static_cast<int>(e);
      if (k != e) break;
      res[i] = k;
    } else if (ISNAN(e) || e == trunc(e)) {
      res[i] = NA_INTEGER;
    } else {
      break;
    }
  }
  Rf_unprotect(1);
  // The loop stops early only at an element that is not a whole number.
  return i == len ? out : R_NilValue;
}

} // extern "C"
