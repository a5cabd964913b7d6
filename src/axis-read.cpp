#include "axis-rule.h"

#include "axis-fill.h"
#include "axis-read.h"
#include "read.h"

namespace {

// The centres of cells by index, for indices of either type.
void fill_centres_of(double *out, const double *index, R_xlen_t n, int count,
                     const Axis &a) {
  static_cast<void>(count);
  fill_whole_index_centres(out, index, n, a);
}
void fill_centres_of(double *out, const int *index, R_xlen_t n, int count,
                     const Axis &a) {
  fill_index_centres(out, index, n, count, a);
}

// The indices of coordinates: doubles, or integers (read by region).
void fill_indices_of(double *out, const double *x, R_xlen_t n,
                     const Axis &a) {
  fill_indices(out, x, n, a);
}
void fill_indices_of(double *out, const int *x, R_xlen_t n, const Axis &a) {
  const double na = R_NaReal;
  for (R_xlen_t i = 0; i < n; i++) {
    out[i] = index_from_max(a, Ints{x}[i], na);
  }
}

} // namespace

// The axis routines as R's functions call them: the arguments come as the
// user gave them and are read by the readers, and a fault is reported, not
// raised. The centres and indices are those of axis.cpp, bit for bit.

extern "C" {

SEXP axis_centres_(SEXP n, SEXP range) {
  Fault fault;
  int count;
  double min;
  double max;
  if (!read_count(n, "n", 0, &count, &fault) ||
      !read_range(range, "range", false, &min, &max, &fault) ||
      !read_room<Kind::count>(count, 8.0 * count, "n", n, &fault)) {
    return fault_report(fault);
  }
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(count)));
  fill_centres(REAL(out), count, axis(count, min, max));
  Rf_unprotect(1);
  return out;
}

SEXP axis_index_centres_(SEXP n, SEXP range, SEXP index) {
  Fault fault;
  int count;
  double min;
  double max;
  Values idx;
  if (!read_count(n, "n", 1, &count, &fault) ||
      !read_range(range, "range", true, &min, &max, &fault) ||
      !read_whole(index, "index", &idx, &fault)) {
    return fault_report(fault);
  }
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, idx.length));
  const Axis a = axis(count, min, max);
  double *res = REAL(out);
  each_block(idx, [&](R_xlen_t i, const auto *p, R_xlen_t n) {
    fill_centres_of(res + i, p, n, count, a);
  });
  Rf_unprotect(1);
  return out;
}

SEXP axis_indices_(SEXP n, SEXP range, SEXP coord) {
  Fault fault;
  int count;
  double min;
  double max;
  Values x;
  if (!read_count(n, "n", 1, &count, &fault) ||
      !read_range(range, "range", true, &min, &max, &fault) ||
      !read_coords(coord, "coord", &x, &fault)) {
    return fault_report(fault);
  }
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, x.length));
  const Axis a = axis(count, min, max);
  double *res = REAL(out);
  each_block(x, [&](R_xlen_t i, const auto *p, R_xlen_t n) {
    fill_indices_of(res + i, p, n, a);
  });
  Rf_unprotect(1);
  return out;
}

} // extern "C"
