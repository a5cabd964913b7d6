#include "axis-rule.h"

#include <stdint.h>

#include "grid.h"
#include "read.h"

namespace {

// The y axis, from ymin to ymax: the axis rule's indices, counted from max,
// are the rows, and its centres, counted from min, those of rows seen from
// the bottom.
Axis y_axis(const Grid &g) { return axis(g.nrow, g.ymin, g.ymax); }

// The x axis, from xmin to xmax, for the centres of columns.
Axis x_axis(const Grid &g) { return axis(g.ncol, g.xmin, g.xmax); }

// Columns count from xmin, so they are the axis rule's indices on the
// mirrored axis (-xmax, -xmin), for -x.
Axis mirrored_x_axis(const Grid &g) { return axis(g.ncol, -g.xmax, -g.xmin); }

// -x, kept from being folded into the subtraction that follows it: max + x
// would carry a NaN with the sign that -x flips.
inline double negated(double x) { return rounded(-x); }

// v as one of `count` things numbered from 0, or -1 where it names none:
// negative, count or more, or NaN. The readers have refused fractions, and
// count is at most 2^53, so v converts to int64_t exactly.
inline int64_t item(double v, double count) {
  return (v >= 0 && v < count) ? static_cast<int64_t>(v) : -1;
}

// A new double vector as long as v, element i being f(v[i]).
template <typename F> SEXP map_values(const Values &v, F f) {
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, v.length));
  double *res = REAL(out);
  const R_xlen_t len = v.length;
  with_values(v, [&](auto x) {
    for (R_xlen_t i = 0; i < len; i++) res[i] = f(x[i]);
    return 0;
  });
  Rf_unprotect(1);
  return out;
}

// A new double vector of f over the elements of a and b, recycled as R
// recycles them: as long as the longer, or empty when either is.
template <typename F> SEXP map_pairs(const Values &a, const Values &b, F f) {
  const R_xlen_t la = a.length;
  const R_xlen_t lb = b.length;
  const R_xlen_t len = (la == 0 || lb == 0) ? 0 : (la > lb ? la : lb);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, len));
  double *res = REAL(out);
  with_values(a, [&](auto xa) {
    return with_values(b, [&](auto xb) {
      if (la == len && lb == len) {
        for (R_xlen_t i = 0; i < len; i++) res[i] = f(xa[i], xb[i]);
        return 0;
      }
      R_xlen_t ia = 0;
      R_xlen_t ib = 0;
      for (R_xlen_t i = 0; i < len; i++) {
        res[i] = f(xa[ia], xb[ib]);
        if (++ia == la) ia = 0;
        if (++ib == lb) ib = 0;
      }
      return 0;
    });
  });
  Rf_unprotect(1);
  return out;
}

// The cell that holds a point (x, y) of a countable grid: NA where the
// point is off the grid or has a NaN coordinate.
auto cell_of_point(const Grid &g) {
  const Axis cols = mirrored_x_axis(g);
  const Axis rows = y_axis(g);
  const double width = static_cast<double>(g.ncol);
  const double na = R_NaReal;
  return [=](double x, double y) {
    const double mx = negated(x);
    if (!(mx >= cols.min && mx <= cols.max && y >= rows.min &&
          y <= rows.max)) {
      return na;
    }
    return rounded(index_within(rows, y) * width) + index_within(cols, mx);
  };
}

// f(row, col) of the cell that each cell number names, NA where it names
// none.
template <typename F> SEXP map_cells(const Grid &g, const Values &cell, F f) {
  const double cells = static_cast<double>(g.ncol) * g.nrow;
  const int64_t width = g.ncol;
  const double na = R_NaReal;
  return map_values(cell, [&](double c) {
    const int64_t k = item(c, cells);
    return k < 0 ? na : f(k / width, k % width);
  });
}

} // namespace

extern "C" {

SEXP row_from_y_(SEXP dimension, SEXP extent, SEXP y) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_coords(y, "y", &v, &fault)) {
    return fault_report(fault);
  }
  const Axis rows = y_axis(g);
  const double na = R_NaReal;
  return map_values(v, [&](double e) { return index_from_max(rows, e, na); });
}

SEXP col_from_x_(SEXP dimension, SEXP extent, SEXP x) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_coords(x, "x", &v, &fault)) {
    return fault_report(fault);
  }
  const Axis cols = mirrored_x_axis(g);
  const double na = R_NaReal;
  return map_values(
      v, [&](double e) { return index_from_max(cols, negated(e), na); });
}

SEXP cell_from_xy_(SEXP dimension, SEXP extent, SEXP x, SEXP y,
                   SEXP columns) {
  Fault fault;
  Grid g;
  Values vx;
  Values vy;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) ||
      !read_points(x, "x", y, "y", columns, false, &vx, &vy, &fault)) {
    return fault_report(fault);
  }
  return map_pairs(vx, vy, cell_of_point(g));
}

SEXP cell_from_rowcol_(SEXP dimension, SEXP row, SEXP col, SEXP columns) {
  Fault fault;
  Grid g;
  Values vr;
  Values vc;
  if (!read_dimension(dimension, "dimension", &g, &fault) || !read_countable(g, &fault) ||
      !read_points(row, "row", col, "col", columns, true, &vr, &vc, &fault)) {
    return fault_report(fault);
  }
  const double rows = static_cast<double>(g.nrow);
  const double cols = static_cast<double>(g.ncol);
  const int64_t width = g.ncol;
  const double na = R_NaReal;
  return map_pairs(vr, vc, [&](double r, double c) {
    const int64_t i = item(r, rows);
    const int64_t j = item(c, cols);
    return (i < 0 || j < 0) ? na : static_cast<double>(i * width + j);
  });
}

SEXP row_from_cell_(SEXP dimension, SEXP cell) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_dimension(dimension, "dimension", &g, &fault) || !read_countable(g, &fault) ||
      !read_whole(cell, "cell", &v, &fault)) {
    return fault_report(fault);
  }
  return map_cells(g, v, [](int64_t row, int64_t) {
    return static_cast<double>(row);
  });
}

SEXP col_from_cell_(SEXP dimension, SEXP cell) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_dimension(dimension, "dimension", &g, &fault) || !read_countable(g, &fault) ||
      !read_whole(cell, "cell", &v, &fault)) {
    return fault_report(fault);
  }
  return map_cells(g, v, [](int64_t, int64_t col) {
    return static_cast<double>(col);
  });
}

SEXP x_from_col_(SEXP dimension, SEXP extent, SEXP col) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_whole(col, "col", &v, &fault)) {
    return fault_report(fault);
  }
  const Axis cols = x_axis(g);
  const double na = R_NaReal;
  return map_values(v, [&](double c) {
    const int64_t j = item(c, cols.cells);
    return j < 0 ? na : centre(cols, static_cast<double>(j));
  });
}

SEXP y_from_row_(SEXP dimension, SEXP extent, SEXP row) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_whole(row, "row", &v, &fault)) {
    return fault_report(fault);
  }
  const Axis rows = y_axis(g);
  const int64_t bottom = g.nrow - 1;
  const double na = R_NaReal;
  return map_values(v, [&](double r) {
    const int64_t i = item(r, rows.cells);
    return i < 0 ? na : centre(rows, static_cast<double>(bottom - i));
  });
}

SEXP xy_from_cell_(SEXP dimension, SEXP extent, SEXP cell) {
  Fault fault;
  Grid g;
  Values v;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) || !read_whole(cell, "cell", &v, &fault)) {
    return fault_report(fault);
  }
  const R_xlen_t len = v.length;
  // The dimensions as doubles, which R takes for a matrix of any length.
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, 2 * len));
  SEXP dim = Rf_protect(Rf_allocVector(REALSXP, 2));
  REAL(dim)[0] = static_cast<double>(len);
  REAL(dim)[1] = 2;
  Rf_setAttrib(out, R_DimSymbol, dim);
  SEXP names = Rf_protect(Rf_allocVector(STRSXP, 2));
  SET_STRING_ELT(names, 0, Rf_mkChar("x"));
  SET_STRING_ELT(names, 1, Rf_mkChar("y"));
  SEXP dimnames = Rf_protect(Rf_allocVector(VECSXP, 2));
  SET_VECTOR_ELT(dimnames, 1, names);
  Rf_setAttrib(out, R_DimNamesSymbol, dimnames);
  Rf_unprotect(3);

  const Axis cols = x_axis(g);
  const Axis rows = y_axis(g);
  const double cells = static_cast<double>(g.ncol) * g.nrow;
  const int64_t width = g.ncol;
  const int64_t bottom = g.nrow - 1;
  const double na = R_NaReal;
  double *x = REAL(out);
  double *y = x + len;
  with_values(v, [&](auto c) {
    for (R_xlen_t i = 0; i < len; i++) {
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
    return 0;
  });
  Rf_unprotect(1);
  return out;
}

} // extern "C"
