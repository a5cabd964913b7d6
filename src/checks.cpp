#include "checks.h"

namespace {

const char size_message[] = "bad dimension ncol or nrow is < 1 or missing";
const char range_message[] =
    "bad extent, xmax <= xmin, ymax <= ymin, or missing values";
const char extent_length_message[] = "extent must be numeric length 4";
const char extent_x_message[] = "bad extent, xmax <= xmin or missing values";
const char extent_y_message[] = "bad extent, ymax <= ymin or missing values";
const char dimension_length_message[] = "dimension must be numeric length 2";
const char dimension_ncol_message[] = "bad dimension ncol is < 1 or missing";
const char dimension_nrow_message[] = "bad dimension nrow is < 1 or missing";

// The message is never the format: it goes through "%s" so that no character
// in it is read as a conversion.
[[noreturn]] void fail(const char *message) { Rf_error("%s", message); }

bool bad_bounds(double min, double max) {
  return !R_finite(max) || !R_finite(min) || min >= max;
}

} // namespace

extern "C" {

void check_size_length(SEXP n) {
  if (LENGTH(n) < 1) fail(size_message);
}

void check_range_length(SEXP range) {
  if (LENGTH(range) < 2) fail(range_message);
}

void check_size(SEXP n) {
  check_size_length(n);
  const int v = INTEGER(n)[0];
  if (v == R_NaInt || v < 1) fail(size_message);
}

void check_range(SEXP range) {
  check_range_length(range);
  const double *r = REAL(range);
  if (bad_bounds(r[0], r[1])) fail(range_message);
}

void check_extent(SEXP extent) {
  if (LENGTH(extent) != 4) fail(extent_length_message);
  const double *e = REAL(extent);
  if (bad_bounds(e[0], e[1])) fail(extent_x_message);
  if (bad_bounds(e[2], e[3])) fail(extent_y_message);
}

void check_dimension(SEXP dimension) {
  if (LENGTH(dimension) != 2) fail(dimension_length_message);
  // NA_integer_ is the most negative int, so "< 1" also catches a missing
  // value.
  if (INTEGER(dimension)[0] < 1) fail(dimension_ncol_message);
  if (INTEGER(dimension)[1] < 1) fail(dimension_nrow_message);
}

} // extern "C"
