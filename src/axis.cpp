#include "axis-rule.h"

#include "axis-fill.h"
#include "axis.h"
#include "checks.h"
#include "interrupts.h"

extern "C" {

attribute_visible SEXP coord_centre_(SEXP n, SEXP range) {
  check_size_length(n);
  check_range_length(range);
  const int count = INTEGER(n)[0];
  // A negative count, NA included, is left to R's allocator to refuse.
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(count)));
  // A count of 0 makes the step infinite or NaN, but the loop then writes nothing.
  fill_centres(REAL(out), count, axis(count, REAL(range)[0], REAL(range)[1]));
  Rf_unprotect(1);
  return out;
}

attribute_visible SEXP coord_from_index_(SEXP n, SEXP range, SEXP index) {
  check_size(n);
  check_range(range);
  const int len = LENGTH(index);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(len)));
  const int count = INTEGER(n)[0];
  const Axis a = axis(count, REAL(range)[0], REAL(range)[1]);
  // Read through R's accessor before any part, an empty index too: another
  // type meets the accessor's own error.
  const int *e = INTEGER(index);
  double *res = REAL(out);
  in_parts(len, [&](R_xlen_t from, R_xlen_t to) {
    fill_index_centres(res + from, e + from, to - from, count, a);
  });
  Rf_unprotect(1);
  return out;
}

attribute_visible SEXP index_from_coord_(SEXP n, SEXP range, SEXP coord) {
  check_size(n);
  check_range(range);
  const int len = LENGTH(coord);
  const Axis a = axis(INTEGER(n)[0], REAL(range)[0], REAL(range)[1]);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(len)));
  const double *x = REAL(coord);
  double *res = REAL(out);
  in_parts(len, [&](R_xlen_t from, R_xlen_t to) {
    fill_indices(res + from, x + from, to - from, a);
  });
  Rf_unprotect(1);
  return out;
}

} // extern "C"
