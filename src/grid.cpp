#include "axis-rule.h"

#include <stdint.h>

#include "checks.h"
#include "grid.h"

namespace {

// Doubles count every whole number up to 2^53 and not all beyond: a grid of
// more cells has cell numbers that doubles cannot tell apart.
const int64_t countable_cells = static_cast<int64_t>(1) << 53;

int ncol(SEXP dimension) { return INTEGER(dimension)[0]; }
int nrow(SEXP dimension) { return INTEGER(dimension)[1]; }

// The y axis, from ymin to ymax: the axis rule's indices, counted from max,
// are the rows, and its centres, counted from min, those of rows seen from
// the bottom.
Axis y_axis(SEXP dimension, SEXP extent) {
  return axis(nrow(dimension), REAL(extent)[2], REAL(extent)[3]);
}

// The x axis, from xmin to xmax, for the centres of columns.
Axis x_axis(SEXP dimension, SEXP extent) {
  return axis(ncol(dimension), REAL(extent)[0], REAL(extent)[1]);
}

// Columns count from xmin, so they are the axis rule's indices on the
// mirrored axis (-xmax, -xmin), for -x.
Axis mirrored_x_axis(SEXP dimension, SEXP extent) {
  return axis(ncol(dimension), -REAL(extent)[1], -REAL(extent)[0]);
}

// The number of cells of a checked grid, or 0 where there are more than
// doubles can number, so that no cell number is then read or given.
double countable(SEXP dimension) {
  const int64_t cells = static_cast<int64_t>(ncol(dimension)) * nrow(dimension);
  return cells <= countable_cells ? static_cast<double>(cells) : 0.0;
}

// -x, kept from being folded into the subtraction that follows it: max + x
// would carry a NaN with the sign that -x flips.
inline double negated(double x) { return rounded(-x); }

// v as one of `count` things numbered from 0, or -1 where it names none:
// negative, count or more, not whole, or NaN. count is at most 2^53, so v
// converts to int64_t without overflow.
inline int64_t item(double v, double count) {
  if (!(v >= 0 && v < count)) return -1;
  const int64_t k = static_cast<int64_t>(v);
  return static_cast<double>(k) == v ? k : -1;
}

// A new double vector as long as `in`, element i being f(in[i]).
template <typename F> SEXP map_doubles(SEXP in, F f) {
  const int len = LENGTH(in);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(len)));
  const double *v = REAL(in);
  double *res = REAL(out);
  for (int i = 0; i < len; i++) {
    res[i] = f(v[i]);
  }
  Rf_unprotect(1);
  return out;
}

// A new double vector of f over the elements of a and b, recycled as R
// recycles them: as long as the longer, or empty when either is.
template <typename F>
SEXP map_pairs(const double *a, int la, const double *b, int lb, F f) {
  const int len = (la == 0 || lb == 0) ? 0 : (la > lb ? la : lb);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(len)));
  double *res = REAL(out);
  int ia = 0;
  int ib = 0;
  for (int i = 0; i < len; i++) {
    res[i] = f(a[ia], b[ib]);
    if (++ia == la) ia = 0;
    if (++ib == lb) ib = 0;
  }
  Rf_unprotect(1);
  return out;
}

// The cell that holds a point (x, y): NA where the point is off the grid or
// has a NaN coordinate, or where the grid has too many cells to number.
auto cell_of_point(SEXP dimension, SEXP extent) {
  const Axis cols = mirrored_x_axis(dimension, extent);
  const Axis rows = y_axis(dimension, extent);
  const double width = static_cast<double>(ncol(dimension));
  const bool numbered = countable(dimension) > 0;
  const double na = R_NaReal;
  return [=](double x, double y) {
    const double mx = negated(x);
    if (!(numbered && mx >= cols.min && mx <= cols.max && y >= rows.min &&
          y <= rows.max)) {
      return na;
    }
    return rounded(index_within(rows, y) * width) + index_within(cols, mx);
  };
}

// f(row, col) of the cell that each cell number names, NA where it names
// none.
template <typename F> SEXP map_cells(SEXP dimension, SEXP cell, F f) {
  const double cells = countable(dimension);
  const int64_t width = ncol(dimension);
  const double na = R_NaReal;
  return map_doubles(cell, [&](double c) {
    const int64_t k = item(c, cells);
    return k < 0 ? na : f(k / width, k % width);
  });
}

} // namespace

extern "C" {

SEXP row_from_y_(SEXP dimension, SEXP extent, SEXP y) {
  check_dimension(dimension);
  check_extent(extent);
  const Axis rows = y_axis(dimension, extent);
  const double na = R_NaReal;
  return map_doubles(y, [&](double v) { return index_from_max(rows, v, na); });
}

SEXP col_from_x_(SEXP dimension, SEXP extent, SEXP x) {
  check_dimension(dimension);
  check_extent(extent);
  const Axis cols = mirrored_x_axis(dimension, extent);
  const double na = R_NaReal;
  return map_doubles(
      x, [&](double v) { return index_from_max(cols, negated(v), na); });
}

SEXP cell_from_xy_(SEXP dimension, SEXP extent, SEXP x, SEXP y) {
  check_dimension(dimension);
  check_extent(extent);
  return map_pairs(REAL(x), LENGTH(x), REAL(y), LENGTH(y),
                   cell_of_point(dimension, extent));
}

// xy holds the x of every point, then the y of every point, as R stores a
// matrix of two columns; an odd last element is not read.
SEXP cell_from_xy_matrix_(SEXP dimension, SEXP extent, SEXP xy) {
  check_dimension(dimension);
  check_extent(extent);
  const int points = LENGTH(xy) / 2;
  const double *v = REAL(xy);
  return map_pairs(v, points, v + points, points,
                   cell_of_point(dimension, extent));
}

SEXP cell_from_rowcol_(SEXP dimension, SEXP row, SEXP col) {
  check_dimension(dimension);
  const bool numbered = countable(dimension) > 0;
  const double rows = static_cast<double>(nrow(dimension));
  const double cols = static_cast<double>(ncol(dimension));
  const int64_t width = ncol(dimension);
  const double na = R_NaReal;
  return map_pairs(REAL(row), LENGTH(row), REAL(col), LENGTH(col),
                   [&](double r, double c) {
                     const int64_t i = item(r, rows);
                     const int64_t j = item(c, cols);
                     return (!numbered || i < 0 || j < 0)
                                ? na
                                : static_cast<double>(i * width + j);
                   });
}

SEXP row_from_cell_(SEXP dimension, SEXP cell) {
  check_dimension(dimension);
  return map_cells(dimension, cell, [](int64_t row, int64_t) {
    return static_cast<double>(row);
  });
}

SEXP col_from_cell_(SEXP dimension, SEXP cell) {
  check_dimension(dimension);
  return map_cells(dimension, cell, [](int64_t, int64_t col) {
    return static_cast<double>(col);
  });
}

SEXP x_from_col_(SEXP dimension, SEXP extent, SEXP col) {
  check_dimension(dimension);
  check_extent(extent);
  const Axis cols = x_axis(dimension, extent);
  const double na = R_NaReal;
  return map_doubles(col, [&](double c) {
    const int64_t j = item(c, cols.cells);
    return j < 0 ? na : centre(cols, static_cast<double>(j));
  });
}

SEXP y_from_row_(SEXP dimension, SEXP extent, SEXP row) {
  check_dimension(dimension);
  check_extent(extent);
  const Axis rows = y_axis(dimension, extent);
  const int64_t bottom = nrow(dimension) - 1;
  const double na = R_NaReal;
  return map_doubles(row, [&](double r) {
    const int64_t i = item(r, rows.cells);
    return i < 0 ? na : centre(rows, static_cast<double>(bottom - i));
  });
}

SEXP xy_from_cell_(SEXP dimension, SEXP extent, SEXP cell) {
  check_dimension(dimension);
  check_extent(extent);
  const int len = LENGTH(cell);
  SEXP out = Rf_protect(Rf_allocMatrix(REALSXP, len, 2));
  SEXP names = Rf_protect(Rf_allocVector(STRSXP, 2));
  SET_STRING_ELT(names, 0, Rf_mkChar("x"));
  SET_STRING_ELT(names, 1, Rf_mkChar("y"));
  SEXP dimnames = Rf_protect(Rf_allocVector(VECSXP, 2));
  SET_VECTOR_ELT(dimnames, 1, names);
  Rf_setAttrib(out, R_DimNamesSymbol, dimnames);
  Rf_unprotect(2);

  const Axis cols = x_axis(dimension, extent);
  const Axis rows = y_axis(dimension, extent);
  const double cells = countable(dimension);
  const int64_t width = ncol(dimension);
  const int64_t bottom = nrow(dimension) - 1;
  const double na = R_NaReal;
  const double *c = REAL(cell);
  double *x = REAL(out);
  double *y = x + len;
  for (int i = 0; i < len; i++) {
    const int64_t k = item(c[i], cells);
    if (k < 0) {
      x[i] = na;
      y[i] = na;
    } else {
      const int64_t row = k / width;
      x[i] = centre(cols, static_cast<double>(k - row * width));
      y[i] = centre(rows, static_cast<double>(bottom - row));
    }
  }
  Rf_unprotect(1);
  return out;
}

} // extern "C"
