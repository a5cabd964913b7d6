#include "read-rings.h"

#include "read-parts.h"

namespace {

// Element i of a list, when it is a plain vector of `type` and `length`
// elements (any length when length < 0).
bool element_of(SEXP list, R_xlen_t i, SEXPTYPE type, R_xlen_t length,
                SEXP *out) {
  if (XLENGTH(list) <= i) return false;
  *out = VECTOR_ELT(list, i);
  return static_cast<SEXPTYPE>(TYPEOF(*out)) == type && !OBJECT(*out) &&
         (length < 0 || XLENGTH(*out) == length);
}

// read_rings for the kind K, polygons or lines.
template <Kind K>
bool rings_of(SEXP rings, const char *argument, Rings *out, Fault *fault) {
  const bool holes = K == Kind::polygons;
  SEXP x, y, start, feature, hole;
  const auto layout = [&]() {
    return fail<K, Problem::layout>(fault, argument, rings);
  };
  if (TYPEOF(rings) != VECSXP || XLENGTH(rings) != (holes ? 5 : 4) ||
      !element_of(rings, 0, REALSXP, -1, &x) ||
      !element_of(rings, 1, REALSXP, XLENGTH(x), &y) ||
      !element_of(rings, 2, INTSXP, -1, &start) || XLENGTH(start) < 1 ||
      !element_of(rings, 3, INTSXP, XLENGTH(start) - 1, &feature) ||
      (holes && !element_of(rings, 4, LGLSXP, XLENGTH(feature), &hole))) {
    return layout();
  }
  const R_xlen_t points = XLENGTH(x);
  const R_xlen_t n = XLENGTH(feature);
  const int *s = INTEGER(start);
  const int *f = INTEGER(feature);
  if (s[0] != 0 || s[n] != points) return layout();
  for (R_xlen_t i = 0; i < n; i++) {
    if (s[i + 1] < s[i] || f[i] < 1 || (i > 0 && f[i] < f[i - 1])) {
      return layout();
    }
  }
  const double *px = REAL(x);
  const double *py = REAL(y);
  for (R_xlen_t i = 0; i < points; i++) {
    if (!R_finite(px[i]) || !R_finite(py[i])) {
      // Reported by the feature that holds the point.
      R_xlen_t ring = 0;
      while (s[ring + 1] <= i) ring++;
      return fail<K, Problem::coordinates>(fault, argument, R_NilValue)
          .element(f[ring])
          .value(R_finite(px[i]) ? py[i] : px[i]);
    }
  }
  *out = {px, py, points, s, f, holes ? LOGICAL(hole) : nullptr, n};
  return true;
}

} // namespace

extern "C" {

bool read_rings(SEXP rings, const char *argument, bool holes, Rings *out,
                Fault *fault) {
  return holes ? rings_of<Kind::polygons>(rings, argument, out, fault)
               : rings_of<Kind::lines>(rings, argument, out, fault);
}

} // extern "C"
