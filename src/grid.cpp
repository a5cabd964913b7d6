#include "axis-rule.h"

#include <stdint.h>

#include "grid-rule.h"
#include "grid.h"
#include "read.h"
#include "result.h"

namespace {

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
  const char *const names[] = {"x", "y"};
  SEXP out = Rf_protect(new_matrix(len, 2, names));
  const auto centre_of = centre_of_cell(g);
  const double cells = static_cast<double>(g.ncol) * g.nrow;
  const int64_t width = g.ncol;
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
        const Centre p = centre_of(row, k - row * width);
        x[i] = p.x;
        y[i] = p.y;
      }
    }
    return 0;
  });
  Rf_unprotect(1);
  return out;
}

} // extern "C"
