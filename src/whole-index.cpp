#include "axis-rule.h"

#include <math.h>

#include "checks.h"
#include "whole-index.h"

extern "C" {

SEXP coord_from_whole_index_(SEXP n, SEXP range, SEXP index) {
  check_size(n);
  check_range(range);
  // R refuses another storage type here, before anything is allocated.
  const double *idx = REAL(index);
  const R_xlen_t len = XLENGTH(index);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, len));
  const Axis a = axis(INTEGER(n)[0], REAL(range)[0], REAL(range)[1]);
  const double na = R_NaReal;
  double *res = REAL(out);
  bool whole = true;
  for (R_xlen_t i = 0; i < len; i++) {
    const double e = idx[i];
    if (e >= 0.0 && e < a.cells) {
      // Below the count, e fits an int: it is whole when the round trip
      // through int keeps it. A whole e is the integer index converted, so
      // the centre is coord_from_index_'s (-0 gives the same as 0).
      if (static_cast<double>(static_cast<int>(e)) != e) {
        whole = false;
        break;
      }
      res[i] = centre(a, e);
    } else if (R_finite(e) && e != trunc(e)) {
      whole = false;
      break;
    } else {
      res[i] = na;
    }
  }
  Rf_unprotect(1);
  return whole ? out : R_NilValue;
}

} // extern "C"
