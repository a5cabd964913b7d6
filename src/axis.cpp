// A fused multiply-add rounds a product and a sum once instead of twice, and
// the cell centres must be rounded after each operation on every platform and
// under any optimisation flags (GCC fuses across statements by default when
// the target has FMA). Contraction is switched off here for the whole file.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include <math.h>

#include "checks.h"

namespace {

// The cell count as R stores it; the callers have checked or guarded it.
int cell_count(SEXP n) { return INTEGER(n)[0]; }

} // namespace

extern "C" {

attribute_visible SEXP coord_centre_(SEXP n, SEXP range) {
  check_size_length(n);
  check_range_length(range);
  const int count = cell_count(n);
  // A negative count, NA included, is left to R's allocator to refuse.
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(count)));
  const double min = REAL(range)[0];
  const double max = REAL(range)[1];
  const double step = (max - min) / static_cast<double>(count);
  const double base = step * 0.5 + min;
  double *res = REAL(out);
  for (int i = 0; i < count; i++) {
    res[i] = static_cast<double>(i) * step + base;
  }
  Rf_unprotect(1);
  return out;
}

attribute_visible SEXP coord_from_index_(SEXP n, SEXP range, SEXP index) {
  check_size(n);
  check_range(range);
  const int len = LENGTH(index);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(len)));
  const int count = cell_count(n);
  const double min = REAL(range)[0];
  const double max = REAL(range)[1];
  const double step = (max - min) / static_cast<double>(count);
  const double base = step * 0.5 + min;
  const double na = R_NaReal;
  const int *idx = INTEGER(index);
  double *res = REAL(out);
  for (int i = 0; i < len; i++) {
    const int e = idx[i];
    // NA_integer_ is the most negative int and falls under e < 0.
    res[i] = (e >= count || e < 0) ? na : static_cast<double>(e) * step + base;
  }
  Rf_unprotect(1);
  return out;
}

attribute_visible SEXP index_from_coord_(SEXP n, SEXP range, SEXP coord) {
  check_size(n);
  check_range(range);
  const int len = LENGTH(coord);
  const double min = REAL(range)[0];
  const double max = REAL(range)[1];
  const double cells = static_cast<double>(cell_count(n));
  const double step = (max - min) / cells;
  // Rounding can carry the quotient of a coordinate at or just above min to
  // the count itself, one past the last cell; such coordinates belong to the
  // cell at the min end.
  const double last = cells - 1.0;
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(len)));
  const double na = R_NaReal;
  const double *x = REAL(coord);
  double *res = REAL(out);
  for (int i = 0; i < len; i++) {
    const double xi = x[i];
    if (xi > max || xi < min) {
      res[i] = na;
    } else {
      // NaN, NA included, fails both tests above and is carried through
      // with its payload.
      const double k = trunc((max - xi) / step);
      res[i] = k >= cells ? last : k;
    }
  }
  Rf_unprotect(1);
  return out;
}

} // extern "C"
