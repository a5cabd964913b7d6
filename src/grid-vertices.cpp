#include "axis-rule.h"

#include "grid-borders.h"
#include "grid-vertices.h"

namespace {

// The first of the n coordinates v that on_line() moves: -1 for none. `sign`
// is -1 for y, whose borders are kept negated.
R_xlen_t first_moved(const Borders &l, const double *v, R_xlen_t n,
                     double sign) {
  for (R_xlen_t k = 0; k < n; k++) {
    if (on_line(l, sign * v[k]) != sign * v[k]) return k;
  }
  return -1;
}

// The n coordinates v on the lines of l, in a fresh vector, element i of
// `list`; `first` is the first that moves.
const double *on_lines(const Borders &l, const double *v, R_xlen_t n,
                       double sign, R_xlen_t first, SEXP list, int i) {
  SEXP copy = Rf_allocVector(REALSXP, n);
  SET_VECTOR_ELT(list, i, copy);
  double *to = REAL(copy);
  for (R_xlen_t k = 0; k < first; k++) to[k] = v[k];
  for (R_xlen_t k = first; k < n; k++) to[k] = sign * on_line(l, sign * v[k]);
  return to;
}

} // namespace

extern "C" {

SEXP vertices_on_lines(const Grid &g, Rings *p) {
  const Borders xl = x_borders(g);
  const Borders yl = y_borders(g);
  const R_xlen_t fx = first_moved(xl, p->x, p->points, 1);
  const R_xlen_t fy = first_moved(yl, p->y, p->points, -1);
  if (fx < 0 && fy < 0) return R_NilValue;
  SEXP list = Rf_protect(Rf_allocVector(VECSXP, 2));
  if (fx >= 0) p->x = on_lines(xl, p->x, p->points, 1, fx, list, 0);
  if (fy >= 0) p->y = on_lines(yl, p->y, p->points, -1, fy, list, 1);
  Rf_unprotect(1);
  return list;
}
}
