#include "read.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace {

// R's integer range is symmetric: the most negative int is NA_integer_.
const double int_max = 2147483647.0;

// Every double of this size or more is a whole number.
const double all_whole = 4503599627370496.0; // 2^52

// Doubles count every whole number up to 2^53 and not all beyond.
const double countable_cells = 9007199254740992.0; // 2^53

bool fail(Fault *fault, const char *kind, const char *problem,
          const char *argument, SEXP object, double element = 0,
          double value = 0, double limit = 0, const char *name = nullptr) {
  *fault = {kind,    problem, argument, nullptr, object, element,
            value,   limit,   name,     nullptr, 0,      0,       0};
  return false;
}

// A plain vector of numbers: integers or doubles, or logicals that are all
// NA, which R writes for a bare NA. Classed objects (factors, dates) are not
// numbers here, whatever they hold.
bool numeric(SEXP x) {
  if (OBJECT(x)) return false;
  switch (TYPEOF(x)) {
  case INTSXP:
  case REALSXP:
    return true;
  case LGLSXP: {
    const int *v = LOGICAL(x);
    const R_xlen_t len = XLENGTH(x);
    for (R_xlen_t i = 0; i < len; i++) {
      if (v[i] != NA_LOGICAL) return false;
    }
    return true;
  }
  default:
    return false;
  }
}

Values values_of(SEXP x) {
  if (TYPEOF(x) == REALSXP) return {REAL(x), nullptr, XLENGTH(x)};
  // Logical NA is NA_INTEGER.
  const int *v = TYPEOF(x) == INTSXP ? INTEGER(x) : LOGICAL(x);
  return {nullptr, v, XLENGTH(x)};
}

// A list as list() makes it, not an object of a class.
bool plain_list(SEXP x) { return TYPEOF(x) == VECSXP && !OBJECT(x); }

// How faults name the parts of a grid given whole as `dimension`.
const char *const dimension_parts[] = {"dimension$dimension",
                                       "dimension$extent"};

bool numbers(SEXP x, const char *kind, const char *argument, Fault *fault) {
  return numeric(x) || fail(fault, kind, "type", argument, x);
}

bool of_length(SEXP x, R_xlen_t length, const char *kind, const char *argument,
               Fault *fault) {
  return XLENGTH(x) == length ||
         fail(fault, kind, "length", argument, x, 0,
              static_cast<double>(XLENGTH(x)), static_cast<double>(length));
}

// A count of points: a whole number from 0 to 2^53, which doubles count
// exactly.
inline bool point_count(double v) {
  return v >= 0 && v <= countable_cells && v == floor(v);
}

// A finite number that is not whole.
inline bool fraction(double v) {
  return fabs(v) < all_whole &&
         static_cast<double>(static_cast<int64_t>(v)) != v;
}

// Element i (from 0) of a whole-number vector of ints that must lie in
// [least, R's integer maximum]: "whole", "large" or "small" when it does
// not, naming the element `name`. NA and NaN are below every bound.
bool int_element(SEXP x, R_xlen_t i, int least, const char *kind,
                 const char *argument, const char *name, int *out,
                 Fault *fault) {
  const Values v = values_of(x);
  const double e = value_at(v, i);
  const double at = static_cast<double>(i + 1);
  const char *problem = fraction(e)      ? "whole"
                        : e > int_max    ? "large"
                        : !(e >= least) ? "small"
                                         : nullptr;
  if (problem) {
    const double limit = e > int_max ? int_max : least;
    return fail(fault, kind, problem, argument, x, at, e, limit, name);
  }
  *out = static_cast<int>(e);
  return true;
}

// Two bounds named `names`, finite and increasing, or with `equal` equal
// too ("order" or "bounds" when they are not); element is where the pair
// starts, from 1.
bool ordered_pair(double min, double max, double element,
                  const char *const names[2], bool equal, const char *kind,
                  const char *argument, SEXP x, Fault *fault) {
  if (R_finite(min) && R_finite(max) && (min < max || (equal && min == max))) {
    return true;
  }
  fail(fault, kind, equal ? "bounds" : "order", argument, x, element, min, max,
       names[0]);
  fault->other = names[1];
  return false;
}

// Where each of the n names `expected` stands in x, whose length is n: in
// order when x has no names, or by its names, which must be exactly these in
// any order. "names" when they are not.
bool by_name(SEXP x, const char *const *expected, int n, const char *kind,
             const char *argument, int *at, Fault *fault) {
  for (int i = 0; i < n; i++) at[i] = i;
  SEXP names = Rf_getAttrib(x, R_NamesSymbol);
  if (names == R_NilValue) return true;
  for (int i = 0; i < n; i++) at[i] = -1;
  for (int j = 0; j < n; j++) {
    const SEXP s = STRING_ELT(names, j);
    int i = 0;
    while (i < n && (s == NA_STRING || strcmp(CHAR(s), expected[i]) != 0)) i++;
    if (i == n || at[i] >= 0) return fail(fault, kind, "names", argument, x);
    at[i] = j;
  }
  return true;
}

// The numbers of x as read where they lie, in the order of `expected`: n
// numbers, by position or by name, into out.
bool named_numbers(SEXP x, const char *const *expected, int n,
                   const char *kind, const char *argument, double *out,
                   Fault *fault) {
  int at[4];
  if (!numbers(x, kind, argument, fault) ||
      !of_length(x, n, kind, argument, fault) ||
      !by_name(x, expected, n, kind, argument, at, fault)) {
    return false;
  }
  const Values v = values_of(x);
  for (int i = 0; i < n; i++) out[i] = value_at(v, at[i]);
  return true;
}

// Values of x that are all whole numbers, NA, NaN or infinities; the first
// fraction is reported as its element of v, from 1.
bool whole_values(SEXP x, const char *argument, const Values &v,
                  Fault *fault) {
  if (!v.real) return true;
  for (R_xlen_t i = 0; i < v.length; i++) {
    if (fraction(v.real[i])) {
      return fail(fault, "whole", "whole", argument, x,
                  static_cast<double>(i + 1), v.real[i]);
    }
  }
  return true;
}

// Where min and max lie in a range of two elements: by position when it has
// no names, or by its names, min and max, xmin and xmax, or ymin and ymax, in
// either order. False for other names.
bool bounds_by_name(SEXP range, int *lo, int *hi) {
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

// x as exactly one of the n strings `choices`: its position there in
// *choice. "type" when x is not a plain character vector, "length" when it
// is not one string, "value" when it is none of them (NA included).
bool one_of(SEXP x, const char *kind, const char *argument,
            const char *const *choices, int n, int *choice, Fault *fault) {
  int found = -1;
  if (TYPEOF(x) != STRSXP || OBJECT(x)) {
    fail(fault, kind, "type", argument, x);
  } else if (of_length(x, 1, kind, argument, fault)) {
    const SEXP s = STRING_ELT(x, 0);
    for (int i = 0; s != NA_STRING && i < n; i++) {
      if (strcmp(CHAR(s), choices[i]) == 0) found = i;
    }
    if (found < 0) fail(fault, kind, "value", argument, x);
  }
  if (found >= 0) {
    *choice = found;
    return true;
  }
  // The fault names the choices, for the message to list them.
  fault->choices = choices;
  fault->n_choices = n;
  return false;
}

// The four numbers of an extent, c(xmin, xmax, ymin, ymax), by position or
// by name, into the bounds of grid.
bool four_bounds(SEXP extent, const char *argument, Grid *grid,
                 Fault *fault) {
  double e[4];
  if (!named_numbers(extent, extent_names, 4, "extent", argument, e, fault)) {
    return false;
  }
  grid->xmin = e[0];
  grid->xmax = e[1];
  grid->ymin = e[2];
  grid->ymax = e[3];
  grid->extent_argument = argument;
  return true;
}

// Two column numbers from 1 to ncol.
bool within(const int *column, int ncol) {
  return column[0] >= 1 && column[0] <= ncol && column[1] >= 1 &&
         column[1] <= ncol;
}

} // namespace

SEXP list_element(SEXP x, const char *name) {
  if (TYPEOF(x) != VECSXP) return nullptr;
  const SEXP names = Rf_getAttrib(x, R_NamesSymbol);
  if (TYPEOF(names) != STRSXP) return nullptr;
  for (R_xlen_t i = 0; i < XLENGTH(names); i++) {
    const SEXP s = STRING_ELT(names, i);
    if (s != NA_STRING && strcmp(CHAR(s), name) == 0) {
      return VECTOR_ELT(x, i);
    }
  }
  return nullptr;
}

extern "C" {

bool read_count(SEXP n, const char *argument, int least, int *count,
                Fault *fault) {
  return numbers(n, "count", argument, fault) &&
         of_length(n, 1, "count", argument, fault) &&
         int_element(n, 0, least, "count", argument, nullptr, count, fault);
}

bool read_range(SEXP range, const char *argument, bool ordered, double *min,
                double *max, Fault *fault) {
  if (!numbers(range, "range", argument, fault) ||
      !of_length(range, 2, "range", argument, fault)) {
    return false;
  }
  const Values v = values_of(range);
  int lo = 0;
  int hi = 1;
  if (!bounds_by_name(range, &lo, &hi)) {
    return fail(fault, "range", "names", argument, range);
  }
  *min = value_at(v, lo);
  *max = value_at(v, hi);
  const char *const bounds[] = {"min", "max"};
  return !ordered || ordered_pair(*min, *max, 1, bounds, false, "range",
                                  argument, range, fault);
}

bool read_dimension(SEXP dimension, const char *argument, Grid *grid,
                    Fault *fault) {
  const char *kind = "dimension";
  int at[2];
  grid->extent_argument = "extent";
  return numbers(dimension, kind, argument, fault) &&
         of_length(dimension, 2, kind, argument, fault) &&
         by_name(dimension, dimension_names, 2, kind, argument, at, fault) &&
         int_element(dimension, at[0], 1, kind, argument, dimension_names[0],
                     &grid->ncol, fault) &&
         int_element(dimension, at[1], 1, kind, argument, dimension_names[1],
                     &grid->nrow, fault);
}

bool read_extent(SEXP extent, const char *argument, Grid *grid, Fault *fault) {
  const char *kind = "extent";
  if (!four_bounds(extent, argument, grid, fault)) return false;
  return ordered_pair(grid->xmin, grid->xmax, 1, extent_names, false, kind,
                      argument, extent, fault) &&
         ordered_pair(grid->ymin, grid->ymax, 3, extent_names + 2, false, kind,
                      argument, extent, fault);
}

bool read_whole_grid(SEXP grid_list, const char *argument,
                     const char *const parts[2], Grid *grid, Fault *fault) {
  if (!plain_list(grid_list)) {
    return fail(fault, "grid", "whole", argument, grid_list);
  }
  const SEXP part[2] = {list_element(grid_list, grid_names[0]),
                        list_element(grid_list, grid_names[1])};
  if (!part[0] || !part[1]) {
    return fail(fault, "grid", "list", argument, grid_list);
  }
  return read_dimension(part[0], parts[0], grid, fault) &&
         read_extent(part[1], parts[1], grid, fault);
}

bool read_grid(SEXP dimension, SEXP extent, Grid *grid, Fault *fault) {
  const bool read =
      plain_list(dimension)
          ? read_whole_grid(dimension, "dimension", dimension_parts, grid,
                            fault)
          : read_dimension(dimension, "dimension", grid, fault) &&
                read_extent(extent, "extent", grid, fault);
  return read && read_lines(*grid, fault);
}

bool read_grid_dimension(SEXP dimension, Grid *grid, Fault *fault) {
  if (plain_list(dimension)) {
    return read_whole_grid(dimension, "dimension", dimension_parts, grid,
                           fault);
  }
  return read_dimension(dimension, "dimension", grid, fault);
}

bool is_fault(SEXP result) { return Rf_inherits(result, "kelbim_fault"); }

bool read_countable(const Grid &grid, Fault *fault) {
  const double cells = static_cast<double>(grid.ncol) * grid.nrow;
  return cells <= countable_cells ||
         fail(fault, "dimension", "cells", "dimension", R_NilValue, 0,
              grid.ncol, grid.nrow);
}

bool read_latitudes(const Grid &grid, Fault *fault) {
  if (grid.ymin < -90) {
    return fail(fault, "extent", "latitude", grid.extent_argument,
                R_NilValue, 3, grid.ymin, -90, extent_names[2]);
  }
  return grid.ymax <= 90 ||
         fail(fault, "extent", "latitude", grid.extent_argument, R_NilValue,
              4, grid.ymax, 90, extent_names[3]);
}

bool read_room(double count, double bytes, const char *kind,
               const char *argument, SEXP object, Fault *fault) {
  // R itself takes more memory than this: a result no larger fits on any
  // machine that runs it, and the system need not be asked.
  const double small = 16777216.0; // 16 MiB
  if (bytes <= small) return true;
  double room = 8.0 * static_cast<double>(R_XLEN_T_MAX);
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page > 0) {
    const double memory = static_cast<double>(pages) * page;
    if (memory < room) room = memory;
  }
#endif
  if (bytes <= room) return true;
  fail(fault, kind, "memory", argument, object, 0, count);
  fault->bytes = bytes;
  fault->memory = room;
  return false;
}

bool read_whole(SEXP x, const char *argument, Values *values, Fault *fault) {
  if (!numbers(x, "whole", argument, fault)) return false;
  *values = values_of(x);
  return whole_values(x, argument, *values, fault);
}

bool read_coords(SEXP x, const char *argument, Values *values, Fault *fault) {
  if (!numbers(x, "coordinates", argument, fault)) return false;
  *values = values_of(x);
  return true;
}

bool read_pair(const Values &a, const char *a_name, const Values &b,
               const char *b_name, Fault *fault) {
  if (a.length == b.length || a.length == 1 || b.length == 1) return true;
  fail(fault, "pairs", "recycle", a_name, R_NilValue, 0,
       static_cast<double>(a.length), static_cast<double>(b.length));
  fault->other = b_name;
  return false;
}

bool read_points(SEXP a, const char *a_name, SEXP b, const char *b_name,
                 SEXP columns, bool whole, Values *va, Values *vb,
                 Fault *fault) {
  const char *kind = whole ? "whole" : "coordinates";
  if (columns == R_NilValue) {
    // A table of points comes alone, its second vector left out.
    const bool a_table = Rf_isMatrix(a) && Rf_ncols(a) != 1;
    if (a_table || (Rf_isMatrix(b) && Rf_ncols(b) != 1)) {
      fail(fault, "points", "with", a_table ? a_name : b_name,
           a_table ? a : b);
      fault->other = a_table ? b_name : a_name;
      return false;
    }
    if (whole ? !(read_whole(a, a_name, va, fault) &&
                  read_whole(b, b_name, vb, fault))
              : !(read_coords(a, a_name, va, fault) &&
                  read_coords(b, b_name, vb, fault))) {
      return false;
    }
    return read_pair(*va, a_name, *vb, b_name, fault);
  }
  // A matrix of points: R's side has found the two columns by name.
  if (!numbers(a, kind, a_name, fault)) return false;
  if (!Rf_isMatrix(a) || TYPEOF(columns) != INTSXP || XLENGTH(columns) != 2 ||
      !within(INTEGER(columns), Rf_ncols(a))) {
    return fail(fault, "points", "layout", a_name, a);
  }
  const Values all = values_of(a);
  const R_xlen_t rows = Rf_nrows(a);
  const int *column = INTEGER(columns);
  const R_xlen_t offset_a = (column[0] - 1) * rows;
  const R_xlen_t offset_b = (column[1] - 1) * rows;
  *va = all;
  *vb = all;
  va->length = vb->length = rows;
  if (all.real) {
    va->real += offset_a;
    vb->real += offset_b;
  } else {
    va->integer += offset_a;
    vb->integer += offset_b;
  }
  // A fault names the row, which is the element of the column.
  return !whole || (whole_values(a, a_name, *va, fault) &&
                    whole_values(a, b_name, *vb, fault));
}

SEXP fault_report(const Fault &fault) {
  const char *names[] = {"kind",    "problem", "argument", "other",
                         "name",    "element", "value",    "limit",
                         "object",  "choices", "bytes",    "memory",
                         ""};
  const auto string = [](const char *s) {
    return s ? Rf_mkString(s) : R_NilValue;
  };
  SEXP report = Rf_protect(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(report, 0, string(fault.kind));
  SET_VECTOR_ELT(report, 1, string(fault.problem));
  SET_VECTOR_ELT(report, 2, string(fault.argument));
  SET_VECTOR_ELT(report, 3, string(fault.other));
  SET_VECTOR_ELT(report, 4, string(fault.name));
  SET_VECTOR_ELT(report, 5, Rf_ScalarReal(fault.element));
  SET_VECTOR_ELT(report, 6, Rf_ScalarReal(fault.value));
  SET_VECTOR_ELT(report, 7, Rf_ScalarReal(fault.limit));
  SET_VECTOR_ELT(report, 8, fault.object);
  SET_VECTOR_ELT(report, 10, Rf_ScalarReal(fault.bytes));
  SET_VECTOR_ELT(report, 11, Rf_ScalarReal(fault.memory));
  if (fault.choices) {
    SEXP choices = Rf_allocVector(STRSXP, fault.n_choices);
    SET_VECTOR_ELT(report, 9, choices);
    for (int i = 0; i < fault.n_choices; i++) {
      SET_STRING_ELT(choices, i, Rf_mkChar(fault.choices[i]));
    }
  }
  // The class tells a report from any result, lists included.
  Rf_setAttrib(report, R_ClassSymbol, Rf_mkString("kelbim_fault"));
  Rf_unprotect(1);
  return report;
}

} // extern "C"

// The readers of regions.
namespace {

const char *const snap_names[] = {"out", "in", "near"};

// The width of the cells of `count` over (min, max) must be finite and above
// 0; `cells` names them in the fault.
bool placeable(double min, double max, int count, const char *cells,
               const char *argument, Fault *fault) {
  const double step = (max - min) / count;
  if (R_finite(step) && step > 0) return true;
  fail(fault, "extent", "step", argument, R_NilValue, 0, step, count);
  fault->other = cells;
  return false;
}

} // namespace

extern "C" {

bool read_snap(SEXP snap, const char *argument, Snap *mode, Fault *fault) {
  int choice;
  if (!one_of(snap, "snap", argument, snap_names, 3, &choice, fault)) {
    return false;
  }
  *mode = static_cast<Snap>(choice);
  return true;
}

const char *snap_name(Snap mode) { return snap_names[mode]; }

bool read_window(SEXP window, const char *argument, const Grid &grid,
                 Window *w, Fault *fault) {
  const char *kind = "window";
  int at[4];
  int v[4];
  const auto element = [&](int i) {
    return int_element(window, at[i], 0, kind, argument, window_names[i],
                       &v[i], fault);
  };
  if (!numbers(window, kind, argument, fault) ||
      !of_length(window, 4, kind, argument, fault) ||
      !by_name(window, window_names, 4, kind, argument, at, fault) ||
      !element(2) || !element(3)) {
    return false;
  }
  if (v[2] == 0 || v[3] == 0) {
    *w = {NA_REAL, NA_REAL, 0, 0};
    return true;
  }
  if (!element(0) || !element(1)) return false;
  // In doubles, where the sums cannot overflow.
  const double last_col = static_cast<double>(v[0]) + (v[2] - 1);
  const double last_row = static_cast<double>(v[1]) + (v[3] - 1);
  if (last_col >= grid.ncol) {
    return fail(fault, kind, "columns", argument, window, 0, last_col,
                grid.ncol - 1);
  }
  if (last_row >= grid.nrow) {
    return fail(fault, kind, "rows", argument, window, 0, last_row,
                grid.nrow - 1);
  }
  *w = {static_cast<double>(v[0]), static_cast<double>(v[1]),
        static_cast<double>(v[2]), static_cast<double>(v[3])};
  return true;
}

bool read_lines(const Grid &grid, Fault *fault) {
  return placeable(grid.xmin, grid.xmax, grid.ncol, "columns",
                   grid.extent_argument, fault) &&
         placeable(grid.ymin, grid.ymax, grid.nrow, "rows",
                   grid.extent_argument, fault);
}

bool read_region(SEXP region, const char *argument, Grid *r, Fault *fault) {
  return four_bounds(region, argument, r, fault) &&
         ordered_pair(r->xmin, r->xmax, 1, extent_names, true, "extent",
                      argument, region, fault) &&
         ordered_pair(r->ymin, r->ymax, 3, extent_names + 2, true, "extent",
                      argument, region, fault);
}

} // extern "C"

// The readers of neighbours, maps between grids and counts.
namespace {

const char *const direction_names[] = {"queen", "rook", "bishop"};

// One or two whole numbers from `least` to R's integer maximum, c(columns,
// rows) by position or by those names in any order; one number, not named,
// serves both.
bool columns_rows(SEXP x, const char *kind, const char *argument, int least,
                  int *columns, int *rows, Fault *fault) {
  if (!numbers(x, kind, argument, fault)) return false;
  const R_xlen_t len = XLENGTH(x);
  if (len != 1 && len != 2) {
    return fail(fault, kind, "length", argument, x, 0,
                static_cast<double>(len));
  }
  int at[2] = {0, 0};
  if (len == 1 && Rf_getAttrib(x, R_NamesSymbol) != R_NilValue) {
    return fail(fault, kind, "names", argument, x);
  }
  if (len == 2 && !by_name(x, fact_names, 2, kind, argument, at, fault)) {
    return false;
  }
  const char *const *names = len == 2 ? fact_names : nullptr;
  return int_element(x, at[0], least, kind, argument,
                     names ? names[0] : nullptr, columns, fault) &&
         int_element(x, at[1], least, kind, argument,
                     names ? names[1] : nullptr, rows, fault);
}

} // namespace

extern "C" {

bool read_directions(SEXP directions, const char *argument, Directions *d,
                     Fault *fault) {
  int choice;
  if (!one_of(directions, "directions", argument, direction_names, 3, &choice,
              fault)) {
    return false;
  }
  *d = static_cast<Directions>(choice);
  return true;
}

bool read_flag(SEXP flag, const char *argument, bool *value, Fault *fault) {
  const char *kind = "flag";
  if (TYPEOF(flag) != LGLSXP || OBJECT(flag)) {
    return fail(fault, kind, "type", argument, flag);
  }
  if (!of_length(flag, 1, kind, argument, fault)) return false;
  const int v = LOGICAL(flag)[0];
  if (v == NA_LOGICAL) return fail(fault, kind, "value", argument, flag);
  *value = v != 0;
  return true;
}

bool read_wrap(SEXP wrap, const char *argument, bool *value, Fault *fault) {
  *value = false;
  return wrap == R_NilValue || read_flag(wrap, argument, value, fault);
}

bool read_fact(SEXP fact, const char *argument, int *columns, int *rows,
               Fault *fault) {
  return columns_rows(fact, "fact", argument, 1, columns, rows, fault);
}

bool read_finer(const Grid &grid, int columns, int rows, const char *argument,
                Fault *fault) {
  const double ncol = static_cast<double>(grid.ncol) * columns;
  const double nrow = static_cast<double>(grid.nrow) * rows;
  const char *side = ncol > int_max ? "columns" : "rows";
  if (ncol <= int_max && nrow <= int_max) return true;
  fail(fault, "fact", "grid", argument, R_NilValue, 0,
       ncol > int_max ? ncol : nrow, int_max);
  fault->other = side;
  return false;
}

bool read_weights(SEXP w, const char *argument, R_xlen_t points,
                  Values *values, bool *given, Fault *fault) {
  *given = w != R_NilValue;
  if (!*given) return true;
  const char *kind = "weights";
  if (!numbers(w, kind, argument, fault) ||
      !of_length(w, points, kind, argument, fault)) {
    return false;
  }
  *values = values_of(w);
  return true;
}

} // extern "C"

// The readers of tiles and of counts added to.
namespace {

// The attribute left_out of a matrix of counts m, in *left: 0 when it has
// none, or one number that counts points. The fault is problems[0] when it
// is not one number and problems[1] when it counts nothing, about `element`
// of the argument (0 for the whole).
bool left_out_of(SEXP m, const char *argument, const char *const problems[2],
                 double element, double *left, Fault *fault) {
  *left = 0;
  const SEXP attribute = Rf_getAttrib(m, Rf_install("left_out"));
  if (attribute == R_NilValue) return true;
  if (!numeric(attribute) || XLENGTH(attribute) != 1) {
    return fail(fault, "counts", problems[0], argument, attribute, element);
  }
  *left = value_at(values_of(attribute), 0);
  return point_count(*left) ||
         fail(fault, "counts", problems[1], argument, attribute, element,
              *left);
}

} // namespace

extern "C" {

bool read_size(SEXP size, const char *argument, int *columns, int *rows,
               Fault *fault) {
  return columns_rows(size, "size", argument, 1, columns, rows, fault);
}

bool read_overlap(SEXP overlap, const char *argument, int *columns,
                  int *rows, Fault *fault) {
  return columns_rows(overlap, "overlap", argument, 0, columns, rows, fault);
}

bool read_counts(SEXP counts, const char *argument, const Grid &grid,
                 bool sums, Values *values, double *left_out, bool *given,
                 Fault *fault) {
  *given = counts != R_NilValue;
  *left_out = 0;
  if (!*given) return true;
  const char *kind = "counts";
  if (!numbers(counts, kind, argument, fault)) return false;
  if (!Rf_isMatrix(counts) || Rf_nrows(counts) != grid.nrow ||
      Rf_ncols(counts) != grid.ncol) {
    fail(fault, kind, "shape", argument, counts, 0, grid.nrow, grid.ncol);
    return false;
  }
  const char *const problems[] = {"left_out", "left_count"};
  if (!left_out_of(counts, argument, problems, 0, left_out, fault)) {
    return false;
  }
  *values = values_of(counts);
  if (sums) return true;
  // The first element that is no count, NA included, or -1.
  const R_xlen_t n = values->length;
  const R_xlen_t bad = with_values(*values, [&](auto c) {
    for (R_xlen_t i = 0; i < n; i++) {
      if (!point_count(c[i])) return i;
    }
    return static_cast<R_xlen_t>(-1);
  });
  return bad < 0 || fail(fault, kind, "count", argument, counts,
                         static_cast<double>(bad + 1), value_at(*values, bad));
}

bool read_count_list(SEXP counts, const char *argument, R_xlen_t *nrow,
                     R_xlen_t *ncol, double *left_out, Fault *fault) {
  const char *kind = "counts";
  if (!plain_list(counts)) return fail(fault, kind, "list", argument, counts);
  const R_xlen_t n = XLENGTH(counts);
  if (n == 0) return fail(fault, kind, "none", argument, counts);
  const char *const problems[] = {"item_left", "item_count"};
  *left_out = 0;
  for (R_xlen_t k = 0; k < n; k++) {
    const SEXP m = VECTOR_ELT(counts, k);
    const double element = static_cast<double>(k + 1);
    if (!numeric(m) || !Rf_isMatrix(m)) {
      return fail(fault, kind, "item", argument, m, element);
    }
    if (k == 0) {
      *nrow = Rf_nrows(m);
      *ncol = Rf_ncols(m);
    } else if (Rf_nrows(m) != *nrow || Rf_ncols(m) != *ncol) {
      return fail(fault, kind, "items", argument, m, element,
                  static_cast<double>(*nrow), static_cast<double>(*ncol));
    }
    double left;
    if (!left_out_of(m, argument, problems, element, &left, fault)) {
      return false;
    }
    *left_out += left;
  }
  return true;
}

Values values_of_counts(SEXP matrix) { return values_of(matrix); }

} // extern "C"

// The readers of polygons and lines.
namespace {

const char *const rule_names[] = {"centre", "touched", "fraction"};

// Element i of a list, when it is a plain vector of `type` and `length`
// elements (any length when length < 0).
bool element_of(SEXP list, R_xlen_t i, SEXPTYPE type, R_xlen_t length,
                SEXP *out) {
  if (XLENGTH(list) <= i) return false;
  *out = VECTOR_ELT(list, i);
  return static_cast<SEXPTYPE>(TYPEOF(*out)) == type && !OBJECT(*out) &&
         (length < 0 || XLENGTH(*out) == length);
}

} // namespace

extern "C" {

bool read_rings(SEXP rings, const char *argument, bool holes, Rings *out,
                Fault *fault) {
  SEXP x, y, start, feature, hole;
  const auto layout = [&]() {
    return fail(fault, argument, "layout", argument, rings);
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
      return fail(fault, argument, "coordinates", argument, R_NilValue,
                  f[ring], R_finite(px[i]) ? py[i] : px[i]);
    }
  }
  *out = {px, py, points, s, f, holes ? LOGICAL(hole) : nullptr, n};
  return true;
}

bool read_rule(SEXP rule, const char *argument, Rule *out, Fault *fault) {
  int choice;
  if (!one_of(rule, "rule", argument, rule_names, 3, &choice, fault)) {
    return false;
  }
  *out = static_cast<Rule>(choice);
  return true;
}

} // extern "C"

// The readers of zonal summaries.
namespace {

// The names of the summaries, in the order of enum Fun.
const char *const fun_names[] = {
    "count",     "sum",      "mean",     "min",
    "max",       "weighted_sum", "weighted_mean", "variance",
    "stdev",     "coefficient_of_variation", "median", "quantile",
    "mode",      "majority", "minority", "variety",
    "frac",      "weighted_frac"};
const int n_funs = sizeof fun_names / sizeof fun_names[0];

const char *const area_names[] = {"planar", "lonlat"};

int fun_index(SEXP s) {
  if (s == NA_STRING) return -1;
  for (int i = 0; i < n_funs; i++) {
    if (strcmp(CHAR(s), fun_names[i]) == 0) return i;
  }
  return -1;
}

// Whether every value of v from `from`, `count` of them, is a whole number
// from `least` to `most`; the first that is not in *at.
bool whole_within(const Values &v, double least, double most, R_xlen_t *at) {
  for (R_xlen_t i = 0; i < v.length; i++) {
    const double e = value_at(v, i);
    if (!(e >= least && e <= most) || fraction(e)) {
      *at = i;
      return false;
    }
  }
  return true;
}

} // namespace

extern "C" {

bool read_funs(SEXP fun, const char *argument, Funs *out, Fault *fault) {
  const char *kind = "fun";
  const auto choices = [&]() {
    fault->choices = fun_names;
    fault->n_choices = n_funs;
    return false;
  };
  if (TYPEOF(fun) != STRSXP || OBJECT(fun)) {
    fail(fault, kind, "type", argument, fun);
    return choices();
  }
  if (XLENGTH(fun) == 0 || XLENGTH(fun) > INT_MAX) {
    fail(fault, kind, "length", argument, fun);
    return choices();
  }
  *out = {fun, static_cast<int>(XLENGTH(fun)), false, false};
  for (R_xlen_t i = 0; i < XLENGTH(fun); i++) {
    const int f = fun_index(STRING_ELT(fun, i));
    if (f < 0) {
      const SEXP s = STRING_ELT(fun, i);
      fail(fault, kind, "value", argument, fun, static_cast<double>(i + 1), 0,
           0, s == NA_STRING ? "NA" : CHAR(s));
      return choices();
    }
    out->weighted = out->weighted || f == fun_weighted_sum ||
                    f == fun_weighted_mean || f == fun_weighted_frac;
    out->quantile = out->quantile || f == fun_quantile;
  }
  return true;
}

Fun fun_at(const Funs &funs, int i) {
  return static_cast<Fun>(fun_index(STRING_ELT(funs.names, i)));
}

const char *fun_name(Fun f) { return fun_names[f]; }

bool read_quantiles(SEXP q, const char *argument, bool needed, Values *out,
                    Fault *fault) {
  const char *kind = "quantiles";
  *out = {nullptr, nullptr, 0};
  if (q == R_NilValue) {
    return !needed || fail(fault, kind, "missing", argument, q);
  }
  if (!numbers(q, kind, argument, fault)) return false;
  *out = values_of(q);
  if (out->length == 0) return fail(fault, kind, "length", argument, q);
  for (R_xlen_t i = 0; i < out->length; i++) {
    const double v = value_at(*out, i);
    if (!(v >= 0 && v <= 1)) {
      return fail(fault, kind, "range", argument, q,
                  static_cast<double>(i + 1), v);
    }
  }
  return true;
}

bool read_layers(SEXP x, const char *argument, const Grid &grid, bool needed,
                 int layers, Layers *out, bool *given, Fault *fault) {
  const char *kind = "layers";
  const R_xlen_t cells = static_cast<R_xlen_t>(grid.ncol) * grid.nrow;
  *given = x != R_NilValue;
  *out = {{nullptr, nullptr, 0}, cells, 0, R_NilValue, R_NilValue};
  if (!*given) return !needed || fail(fault, kind, "missing", argument, x);
  if (TYPEOF(x) == CLOSXP) {
    // A reader that R's side made of a raster: its layers' names.
    const SEXP names = Rf_getAttrib(x, Rf_install("layers"));
    if (TYPEOF(names) != STRSXP || XLENGTH(names) < 1 ||
        XLENGTH(names) > INT_MAX) {
      return fail(fault, kind, "type", argument, x);
    }
    out->reader = x;
    out->names = names;
    out->count = static_cast<int>(XLENGTH(names));
  } else {
    if (!numeric(x)) return fail(fault, kind, "type", argument, x);
    const R_xlen_t len = XLENGTH(x);
    const SEXP dim = Rf_getAttrib(x, R_DimSymbol);
    R_xlen_t count = cells > 0 && len % cells == 0 ? len / cells : 0;
    bool laid = dim == R_NilValue && len == cells;
    if (TYPEOF(dim) == INTSXP && XLENGTH(dim) >= 2) {
      const int *d = INTEGER(dim);
      // One row per cell, or the grid's columns and rows first.
      laid = (XLENGTH(dim) == 2 && d[0] == cells) ||
             (d[0] == grid.ncol && d[1] == grid.nrow);
      if (XLENGTH(dim) == 2 && d[0] == cells) {
        const SEXP dn = Rf_getAttrib(x, R_DimNamesSymbol);
        if (TYPEOF(dn) == VECSXP && XLENGTH(dn) == 2) {
          out->names = VECTOR_ELT(dn, 1);
        }
      }
    }
    if (!laid || count < 1 || count > INT_MAX) {
      return fail(fault, kind, "length", argument, x, 0,
                  static_cast<double>(len), static_cast<double>(cells));
    }
    out->values = values_of(x);
    out->count = static_cast<int>(count);
  }
  if (layers > 0 && out->count != 1 && out->count != layers) {
    return fail(fault, kind, "count", argument, x, 0, out->count, layers);
  }
  return true;
}

bool read_cell_table(SEXP cells, const char *argument, const Grid &grid,
                     CellTable *out, Fault *fault) {
  const char *kind = "cells";
  SEXP id, cell, frac;
  if (TYPEOF(cells) != VECSXP || OBJECT(cells) || XLENGTH(cells) != 3) {
    return fail(fault, kind, "layout", argument, cells);
  }
  id = VECTOR_ELT(cells, 0);
  cell = VECTOR_ELT(cells, 1);
  frac = VECTOR_ELT(cells, 2);
  if (!numeric(id) || !numeric(cell) ||
      (frac != R_NilValue && !numeric(frac))) {
    return fail(fault, kind, "layout", argument, cells);
  }
  const R_xlen_t rows = XLENGTH(id);
  if (XLENGTH(cell) != rows || (frac != R_NilValue && XLENGTH(frac) != rows)) {
    return fail(fault, kind, "length", argument, cells, 0,
                static_cast<double>(rows),
                static_cast<double>(XLENGTH(cell)));
  }
  *out = {values_of(id), values_of(cell), {nullptr, nullptr, 0}, rows};
  if (frac != R_NilValue) out->fraction = values_of(frac);
  R_xlen_t at;
  if (!whole_within(out->id, 1, int_max, &at)) {
    return fail(fault, kind, "id", argument, cells,
                static_cast<double>(at + 1), value_at(out->id, at));
  }
  const double n = static_cast<double>(grid.ncol) * grid.nrow;
  if (!whole_within(out->cell, 0, n - 1, &at)) {
    return fail(fault, kind, "cell", argument, cells,
                static_cast<double>(at + 1), value_at(out->cell, at), n);
  }
  for (R_xlen_t i = 0; i < out->fraction.length; i++) {
    const double f = value_at(out->fraction, i);
    if (!(f >= 0) || !R_finite(f)) {
      return fail(fault, kind, "fraction", argument, cells,
                  static_cast<double>(i + 1), f);
    }
  }
  return true;
}

bool read_area(SEXP area, const char *argument, Area *out, Fault *fault) {
  if (TYPEOF(area) == LGLSXP) {
    bool weighed;
    if (!read_flag(area, argument, &weighed, fault)) return false;
    *out = weighed ? area_planar : area_none;
    return true;
  }
  int choice;
  if (!one_of(area, "area", argument, area_names, 2, &choice, fault)) {
    return false;
  }
  *out = static_cast<Area>(choice + 1);
  return true;
}

} // extern "C"
