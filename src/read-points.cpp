/*
 * Checks the arguments that carry points, weights and counts, and leaves views of their numbers in
 * Values without copying an element. Those views lie in R's own vectors, so they hold only while
 * the vectors do. A reader returns true, or records a fault and returns false at the first check
 * that fails, so when several things are wrong the order of the checks decides which one is
 * reported. Type and shape are settled before elements are read, because offsets and row counts
 * rest on them.
 */
#include "read-points.h"

#include "read-numbers.h"
#include "read-parts.h"

namespace {

// Two column numbers from 1 to ncol.
bool within(const int *column, int ncol) {
  // An NA column number is R's most negative int, so the lower bounds refuse it too.
  return column[0] >= 1 && column[0] <= ncol && column[1] >= 1 &&
         column[1] <= ncol;
}

// The attribute left_out of a matrix of counts m, in *left: 0 when it has
// none, or one number that counts points. The fault is Number when it is
// not one number and Count when it counts nothing, about `element` of the
// argument (0 for the whole).
template <Problem Number, Problem Count>
bool left_out_of(SEXP m, const char *argument, double element, double *left,
                 Fault *fault) {
  *left = 0;
  const SEXP attribute = Rf_getAttrib(m, Rf_install("left_out"));
  if (attribute == R_NilValue) return true;
  // A bare NA passes this test, since numeric() takes logicals that are all NA; point_count() then
  // refuses it as Count, not Number.
  if (!numeric(attribute) || XLENGTH(attribute) != 1) {
    return fail<Kind::counts, Number>(fault, argument, attribute)
        .element(element);
  }
  *left = value_at(values_of(attribute), 0);
  return point_count(*left) ||
         fail<Kind::counts, Count>(fault, argument, attribute)
             .element(element)
             .value(*left);
}

// Whether the matrix m holds sums of weights, as count_in_cells() marks
// them: its attribute `weighted` is TRUE.
bool sums_of_weights(SEXP m) {
  const SEXP mark = Rf_getAttrib(m, Rf_install("weighted"));
  // Without the attribute, mark is R_NilValue, whose type is not LGLSXP, so the matrix holds plain
  // counts; so does one marked NA or FALSE.
  return TYPEOF(mark) == LGLSXP && XLENGTH(mark) == 1 &&
         LOGICAL(mark)[0] == 1;
}

// The first element of v that is no count of points, NA included, or -1.
R_xlen_t first_not_count(const Values &v) {
  // The position runs from 0 down the columns, as R stores a matrix. In a matrix of 3 rows, row 2
  // of column 2 is 4, which callers report as element 5.
  return with_values(v, [&](auto c) {
    for (R_xlen_t i = 0; i < v.length; i++) {
      if (!point_count(c[i])) return i;
    }
    return static_cast<R_xlen_t>(-1);
  });
}

} // namespace

extern "C" {

bool read_pair(const Values &a, const char *a_name, const Values &b,
               const char *b_name, Fault *fault) {
  // An empty vector pairs with one of length 0 or 1 and with no other: 0 and 1 pass, 0 and 3 are a
  // fault.
  return a.length == b.length || a.length == 1 || b.length == 1 ||
         fail<Kind::pairs, Problem::recycle>(fault, a_name, R_NilValue)
             .value(static_cast<double>(a.length))
             .limit(static_cast<double>(b.length))
             .other(b_name);
}

bool read_point_columns(SEXP a, const char *a_name, SEXP b,
                        const char *b_name, SEXP columns, bool whole,
                        Values *va, Values *vb, Fault *fault) {
  if (columns == R_NilValue) {
    // A table of points comes alone, its second vector left out.
    const bool a_table = Rf_isMatrix(a) && Rf_ncols(a) != 1;
    // A matrix of one column is let through as a plain vector.
    if (a_table || (Rf_isMatrix(b) && Rf_ncols(b) != 1)) {
      return fail<Kind::points, Problem::with>(fault, a_table ? a_name : b_name,
                                               a_table ? a : b)
          .other(a_table ? b_name : a_name);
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
  if (whole ? !numbers<Kind::whole>(a, a_name, fault)
            : !numbers<Kind::coordinates>(a, a_name, fault)) {
    return false;
  }
  // The order matters: within() reads two ints, so the type and length of columns must be known
  // first.
  if (!Rf_isMatrix(a) || TYPEOF(columns) != INTSXP || XLENGTH(columns) != 2 ||
      !within(INTEGER(columns), Rf_ncols(a))) {
    return fail<Kind::points, Problem::layout>(fault, a_name, a);
  }
  const Values all = values_of(a);
  const R_xlen_t rows = Rf_nrows(a);
  const int *column = INTEGER(columns);
  // Columns lie one after another: with 5 rows, column 3 starts at offset 10 and takes elements 10
  // to 14.
  const R_xlen_t offset_a = (column[0] - 1) * rows;
  const R_xlen_t offset_b = (column[1] - 1) * rows;
  *va = all;
  *vb = all;
  // Both views are cut to one column, so their lengths agree and read_pair() is not needed here.
  va->length = vb->length = rows;
  // A region has no pointer to move, so its starting index moves instead.
  if (all.region) {
    va->from += offset_a;
    vb->from += offset_b;
  } else if (all.real) {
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

bool read_weights(SEXP w, const char *argument, R_xlen_t points,
                  Values *values, bool *given, Fault *fault) {
  *given = w != R_NilValue;
  if (!*given) return true;
  // Only type and length are checked: NA and negative weights pass.
  if (!numbers<Kind::weights>(w, argument, fault) ||
      !of_length<Kind::weights>(w, points, argument, fault)) {
    return false;
  }
  *values = values_of(w);
  return true;
}

bool read_counts(SEXP counts, const char *argument, const Grid &grid,
                 bool sums, Values *values, double *left_out, bool *given,
                 Fault *fault) {
  constexpr Kind K = Kind::counts;
  *given = counts != R_NilValue;
  *left_out = 0;
  if (!*given) return true;
  if (!numbers<K>(counts, argument, fault)) return false;
  if (!Rf_isMatrix(counts) || Rf_nrows(counts) != grid.nrow ||
      Rf_ncols(counts) != grid.ncol) {
    return fail<K, Problem::shape>(fault, argument, counts)
        .value(grid.nrow)
        .limit(grid.ncol);
  }
  if (!left_out_of<Problem::left_out, Problem::left_count>(
          counts, argument, 0, left_out, fault)) {
    return false;
  }
  *values = values_of(counts);
  // With `sums`, a matrix without the mark is accepted as well, and its elements are not looked
  // at.
  if (sums) return true;
  if (sums_of_weights(counts)) {
    return fail<K, Problem::weighted>(fault, argument, counts);
  }
  const R_xlen_t bad = first_not_count(*values);
  return bad < 0 || fail<K, Problem::count>(fault, argument, counts)
                        .element(static_cast<double>(bad + 1))
                        .value(value_at(*values, bad));
}

bool read_count_list(SEXP counts, const char *argument, R_xlen_t *nrow,
                     R_xlen_t *ncol, double *left_out, bool *weighted,
                     Fault *fault) {
  constexpr Kind K = Kind::counts;
  if (!plain_list(counts)) {
    return fail<K, Problem::list>(fault, argument, counts);
  }
  const R_xlen_t n = XLENGTH(counts);
  // The first matrix sets *nrow, *ncol and *weighted, so an empty list would leave them unset.
  if (n == 0) return fail<K, Problem::none>(fault, argument, counts);
  *left_out = 0;
  for (R_xlen_t k = 0; k < n; k++) {
    const SEXP m = VECTOR_ELT(counts, k);
    const double element = static_cast<double>(k + 1);
    if (!numeric(m) || !Rf_isMatrix(m)) {
      return fail<K, Problem::item>(fault, argument, m).element(element);
    }
    if (k == 0) {
      *nrow = Rf_nrows(m);
      *ncol = Rf_ncols(m);
    } else if (Rf_nrows(m) != *nrow || Rf_ncols(m) != *ncol) {
      return fail<K, Problem::items>(fault, argument, m)
          .element(element)
          .value(static_cast<double>(*nrow))
          .limit(static_cast<double>(*ncol));
    }
    double left;
    if (!left_out_of<Problem::item_left, Problem::item_count>(
            m, argument, element, &left, fault)) {
      return false;
    }
    // Counts of points and sums of weights add up to nothing.
    const bool sums = sums_of_weights(m);
    if (k == 0) {
      *weighted = sums;
    } else if (sums != *weighted) {
      // Indexed by a bool, false for counts. The fault gets this matrix's kind as other and the
      // first one's as name; string literals outlive the call, so it may keep the pointers.
      const char *kinds[] = {"counts of points", "sums of weights"};
      return fail<K, Problem::mixed>(fault, argument, m)
          .element(element)
          .other(kinds[sums])
          .name(kinds[*weighted]);
    }
    const R_xlen_t bad = sums ? -1 : first_not_count(values_of(m));
    if (bad >= 0) {
      return fail<K, Problem::item_whole>(fault, argument, m)
          .element(element)
          .value(value_at(values_of(m), bad));
    }
    // Compared by subtraction, which is exact for whole numbers from 0 to 2^53. Adding first could
    // hide the excess: 2^53 + 1 rounds back to 2^53 and would pass.
    if (left > countable_cells - *left_out) {
      return fail<K, Problem::exact>(fault, argument, m).other("`left_out`");
    }
    *left_out += left;
  }
  return true;
}

} // extern "C"

// Checks nothing itself: values_of() takes whatever is not double for ints, so the matrix must
// have been accepted before.
Values values_of_counts(SEXP matrix) { return values_of(matrix); }
