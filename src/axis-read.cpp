#include "axis-rule.h"

#include "axis-fill.h"
#include "axis-read.h"
#include "read.h"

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
  if (idx.real) {
    fill_whole_index_centres(REAL(out), idx.real, idx.length, a);
  } else {
    fill_index_centres(REAL(out), idx.integer, idx.length, count, a);
  }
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
  if (x.real) {
    fill_indices(res, x.real, x.length, a);
  } else {
    const double na = R_NaReal;
    for (R_xlen_t i = 0; i < x.length; i++) {
      res[i] = index_from_max(a, value_at(x, i), na);
    }
  }
  Rf_unprotect(1);
  return out;
}

} // extern "C"
