#include "read-rings.h"

#include <limits.h>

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
  Countdown countdown;
  for (R_xlen_t i = 0; i < points; i++) {
    countdown.step();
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

// Whether `x` has the two dimensions of a matrix, whatever it holds.
bool is_matrix(SEXP x) {
  SEXP dim = Rf_getAttrib(x, R_DimSymbol);
  return TYPEOF(dim) == INTSXP && XLENGTH(dim) == 2;
}

// The rows of a plain matrix of two numeric columns, or -1.
R_xlen_t ring_rows(SEXP m) {
  if ((TYPEOF(m) != REALSXP && TYPEOF(m) != INTSXP) || OBJECT(m) ||
      !is_matrix(m)) {
    return -1;
  }
  const int *dim = INTEGER(Rf_getAttrib(m, R_DimSymbol));
  return dim[1] == 2 ? dim[0] : -1;
}

// The coordinates of column `k` of the matrix `m` of `rows` rows, written
// at `to`; an integer NA becomes NA.
void copy_column(SEXP m, R_xlen_t rows, int k, double *to) {
  if (TYPEOF(m) == REALSXP) {
    memcpy(to, REAL(m) + k * rows, sizeof(double) * static_cast<size_t>(rows));
    return;
  }
  const int *from = INTEGER(m) + k * rows;
  for (R_xlen_t i = 0; i < rows; i++) {
    to[i] = from[i] == NA_INTEGER ? NA_REAL : static_cast<double>(from[i]);
  }
}

// The features of `x`, polygons or lines as rings_of_matrices() takes them,
// each a list of rings (polygons), a ring (lines), or NULL: `features` is
// set to the list of them, or to `x` itself when x is one feature, and
// `one` says so; false for a form R's side is to read.
bool features_of(SEXP x, bool holes, SEXP *features, bool *one) {
  *features = x;
  *one = ring_rows(x) >= 0 ||
         (holes && plain_list(x) && XLENGTH(x) > 0 &&
          is_matrix(VECTOR_ELT(x, 0)));
  return *one || plain_list(x);
}

} // namespace

SEXP rings_of_matrices(SEXP x, bool holes) {
  SEXP features;
  bool one;
  if (!features_of(x, holes, &features, &one)) return nullptr;
  // The rings of a feature: for polygons a list of matrices, or the matrix
  // that is the whole of x; for lines one matrix. -1 for any other form.
  const auto rings_in = [&](SEXP feature) -> R_xlen_t {
    if (feature == R_NilValue) return 0;
    if (holes && plain_list(feature)) return XLENGTH(feature);
    return (!holes || one) && ring_rows(feature) >= 0 ? 1 : -1;
  };
  const auto ring = [&](SEXP feature, R_xlen_t k) {
    return TYPEOF(feature) == VECSXP ? VECTOR_ELT(feature, k) : feature;
  };
  const R_xlen_t n = one ? 1 : XLENGTH(features);
  const auto feature_at = [&](R_xlen_t i) {
    return one ? features : VECTOR_ELT(features, i);
  };
  R_xlen_t rings = 0, points = 0;
  for (R_xlen_t i = 0; i < n; i++) {
    SEXP feature = feature_at(i);
    const R_xlen_t count = rings_in(feature);
    if (count < 0) return nullptr;
    for (R_xlen_t k = 0; k < count; k++) {
      const R_xlen_t rows = ring_rows(ring(feature, k));
      if (rows < 0) return nullptr;
      points += rows;
    }
    rings += count;
  }
  if (points > INT_MAX || rings > INT_MAX - 1) return nullptr;
  SEXP out = Rf_protect(Rf_allocVector(VECSXP, holes ? 5 : 4));
  SET_VECTOR_ELT(out, 0, Rf_allocVector(REALSXP, points));
  SET_VECTOR_ELT(out, 1, Rf_allocVector(REALSXP, points));
  SET_VECTOR_ELT(out, 2, Rf_allocVector(INTSXP, rings + 1));
  SET_VECTOR_ELT(out, 3, Rf_allocVector(INTSXP, rings));
  if (holes) SET_VECTOR_ELT(out, 4, Rf_allocVector(LGLSXP, rings));
  double *px = REAL(VECTOR_ELT(out, 0));
  double *py = REAL(VECTOR_ELT(out, 1));
  int *start = INTEGER(VECTOR_ELT(out, 2));
  int *feature_of = INTEGER(VECTOR_ELT(out, 3));
  int *hole = holes ? LOGICAL(VECTOR_ELT(out, 4)) : nullptr;
  R_xlen_t r = 0, at = 0;
  start[0] = 0;
  for (R_xlen_t i = 0; i < n; i++) {
    SEXP feature = feature_at(i);
    const R_xlen_t count = rings_in(feature);
    for (R_xlen_t k = 0; k < count; k++, r++) {
      SEXP m = ring(feature, k);
      const R_xlen_t rows = ring_rows(m);
      copy_column(m, rows, 0, px + at);
      copy_column(m, rows, 1, py + at);
      at += rows;
      start[r + 1] = static_cast<int>(at);
      feature_of[r] = static_cast<int>(i + 1);
      if (hole) hole[r] = k > 0;
    }
  }
  Rf_setAttrib(out, Rf_install("features"),
               Rf_ScalarInteger(static_cast<int>(n)));
  Rf_unprotect(1);
  return out;
}

extern "C" {

bool read_rings(SEXP rings, const char *argument, bool holes, Rings *out,
                Fault *fault) {
  return holes ? rings_of<Kind::polygons>(rings, argument, out, fault)
               : rings_of<Kind::lines>(rings, argument, out, fault);
}

} // extern "C"
