/*
 * Checks arguments that are numbers, flags or choices and hands them to the caller as C++ values.
 * The readers return true for a good argument, and false with the fault filled in otherwise. They
 * test the type before the length and the length before the elements, since the later steps index
 * without checking. Whole vectors are not copied: the Values point into the R vector, which must
 * stay alive while they are used.
 */
#include "read-numbers.h"

#include "read-parts.h"

namespace {

// The position of a name here is cast to Snap, Directions or Rule, so each table must keep the
// order of its enum in read-numbers.h.
const char *const snap_names[] = {"out", "in", "near"};
const char *const direction_names[] = {"queen", "rook", "bishop"};
const char *const rule_names[] = {"centre", "touched", "fraction"};

// Where min and max lie in a range of two elements: by position when it has
// no names, or by its names, min and max, xmin and xmax, or ymin and ymax, in
// either order. False for other names.
bool bounds_by_name(SEXP range, int *lo, int *hi) {
  // Writes lo and hi only when the names are reversed, so the caller sets them to 0 and 1 first.
  // For c(max = 10, min = 2) they become 1 and 0, and min is read as 2. The range must already be
  // known to have two elements.
  SEXP names = Rf_getAttrib(range, R_NamesSymbol);
  if (names == R_NilValue) return true;
  const char *first = CHAR(STRING_ELT(names, 0));
  const char *second = CHAR(STRING_ELT(names, 1));
  const char *pairs[][2] = {{"min", "max"}, {"xmin", "xmax"}, {"ymin", "ymax"}};
  for (const auto &pair : pairs) {
    if (!strcmp(first, pair[0]) && !strcmp(second, pair[1])) return true;
    if (!strcmp(first, pair[1]) && !strcmp(second, pair[0])) {
      *lo = 1;
      *hi = 0;
      return true;
    }
  }
  return false;
}

} // namespace

extern "C" {

bool read_count(SEXP n, const char *argument, int least, int *count,
                Fault *fault) {
  return numbers<Kind::count>(n, argument, fault) &&
         of_length<Kind::count>(n, 1, argument, fault) &&
         int_element<Kind::count>(n, 0, least, argument, nullptr, count,
                                  fault);
}

bool read_range(SEXP range, const char *argument, bool ordered, double *min,
                double *max, Fault *fault) {
  if (!numbers<Kind::range>(range, argument, fault) ||
      !of_length<Kind::range>(range, 2, argument, fault)) {
    return false;
  }
  const Values v = values_of(range);
  int lo = 0;
  int hi = 1;
  if (!bounds_by_name(range, &lo, &hi)) {
    return fail<Kind::range, Problem::names>(fault, argument, range);
  }
  *min = value_at(v, lo);
  *max = value_at(v, hi);
  const char *const bounds[] = {"min", "max"};
  // Without ordered, reversed, missing and infinite bounds pass as they are.
  return !ordered || ordered_pair<Kind::range, Problem::order>(
                         *min, *max, 1, bounds, argument, range, fault);
}

bool read_whole(SEXP x, const char *argument, Values *values, Fault *fault) {
  if (!numbers<Kind::whole>(x, argument, fault)) return false;
  *values = values_of(x);
  // Integers pass without a scan; among doubles, the first fraction is the one reported.
  return whole_values(x, argument, *values, fault);
}

bool read_coords(SEXP x, const char *argument, Values *values, Fault *fault) {
  if (!numbers<Kind::coordinates>(x, argument, fault)) return false;
  *values = values_of(x);
  return true;
}

bool read_flag(SEXP flag, const char *argument, bool *value, Fault *fault) {
  if (TYPEOF(flag) != LGLSXP || OBJECT(flag)) {
    return fail<Kind::flag, Problem::type>(fault, argument, flag);
  }
  if (!of_length<Kind::flag>(flag, 1, argument, fault)) return false;
  const int v = LOGICAL(flag)[0];
  // NA_LOGICAL is a nonzero int, so it must be caught before the test against 0, which would take
  // it for TRUE.
  if (v == NA_LOGICAL) {
    return fail<Kind::flag, Problem::value>(fault, argument, flag);
  }
  *value = v != 0;
  return true;
}

bool read_wrap(SEXP wrap, const char *argument, bool *value, Fault *fault) {
  *value = false;
  // A NULL leaves the false set above.
  return wrap == R_NilValue || read_flag(wrap, argument, value, fault);
}

bool read_fact(SEXP fact, const char *argument, int *columns, int *rows,
               Fault *fault) {
  // The least count is 1. A bare 3 gives 3 columns and 3 rows.
  return columns_rows<Kind::fact>(fact, argument, 1, columns, rows, fault);
}

bool read_snap(SEXP snap, const char *argument, Snap *mode, Fault *fault) {
  // Set by one_of only when it succeeds, so it is not used after a failure.
  int choice;
  if (!one_of<Kind::snap>(snap, argument, snap_names, 3, &choice, fault)) {
    return false;
  }
  *mode = static_cast<Snap>(choice);
  return true;
}

const char *snap_name(Snap mode) { return snap_names[mode]; }

bool read_directions(SEXP directions, const char *argument, Directions *d,
                     Fault *fault) {
  int choice;
  if (!one_of<Kind::directions>(directions, argument, direction_names, 3,
                                &choice, fault)) {
    return false;
  }
  *d = static_cast<Directions>(choice);
  return true;
}

bool read_rule(SEXP rule, const char *argument, Rule *out, Fault *fault) {
  int choice;
  if (!one_of<Kind::rule>(rule, argument, rule_names, 3, &choice, fault)) {
    return false;
  }
  *out = static_cast<Rule>(choice);
  return true;
}

} // extern "C"
