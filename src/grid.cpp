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

// A reader of one vector of numbers: read_coords or read_whole.
using NumbersReader = bool (*)(SEXP, const char *, Values *, Fault *);

// f(grid, values) for a grid and one vector of numbers read by `read`, or
// the fault report of the first argument that is bad. Without an extent
// (nullptr) only the dimension is read; with one, the grid's cells must have
// a finite width above 0, or no coordinate could be placed right. With
// `countable`, the grid must have at most 2^53 cells.
template <typename F>
SEXP on_numbers(SEXP dimension, SEXP extent, bool countable, SEXP x,
                const char *name, NumbersReader read, F f) {
  Fault fault;
  Grid g;
  Values v;
  const bool fine =
      (extent ? read_grid(dimension, extent, &g, &fault)
              : read_grid_dimension(dimension, &g, &fault)) &&
      (!countable || read_countable(g, &fault)) && read(x, name, &v, &fault);
  return fine ? f(g, v) : fault_report(fault);
}

} // namespace

extern "C" {

SEXP row_from_y_(SEXP dimension, SEXP extent, SEXP y) {
  const auto compute = [](const Grid &g, const Values &v) {
    const AxisCells rows = rows_of(g);
    const double na = R_NaReal;
    return map_values(v, [&](double e) { return index_in(rows, e, na); });
  };
  return on_numbers(dimension, extent, false, y, "y", read_coords, compute);
}

SEXP col_from_x_(SEXP dimension, SEXP extent, SEXP x) {
  const auto compute = [](const Grid &g, const Values &v) {
    const AxisCells cols = columns_of(g);
    const double na = R_NaReal;
    return map_values(
        v, [&](double e) { return index_in(cols, negated(e), na); });
  };
  return on_numbers(dimension, extent, false, x, "x", read_coords, compute);
}

SEXP cell_from_xy_(SEXP dimension, SEXP extent, SEXP x, SEXP y, SEXP columns) {
  Fault fault;
  Grid g;
  Values vx;
  Values vy;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) ||
      !read_point_columns(x, "x", y, "y", columns, false, &vx, &vy, &fault)) {
    return fault_report(fault);
  }
  return map_pairs(vx, vy, cell_of_point(g));
}

SEXP cell_from_rowcol_(SEXP dimension, SEXP row, SEXP col, SEXP columns) {
  Fault fault;
  Grid g;
  Values vr;
  Values vc;
  if (!read_grid_dimension(dimension, &g, &fault) ||
      !read_countable(g, &fault) ||
      !read_point_columns(row, "row", col, "col", columns, true, &vr, &vc,
                          &fault)) {
    return fault_report(fault);
  }
  const double rows = static_cast<double>(g.nrow);
  const double cols = static_cast<double>(g.ncol);
  const int64_t width = g.ncol;
  const double na = R_NaReal;
  return map_pairs(vr, vc, [&](double r, double c) {
    // Tested as doubles before either is converted. Converting each to a
    // row or column of -1 for none, then testing both, let clang's
    // vectorised loop for POWER drop a row of -0 that shares its pair of
    // lanes with a NaN.
    if (!(r >= 0 && r < rows && c >= 0 && c < cols)) return na;
    return static_cast<double>(static_cast<int64_t>(r) * width +
                               static_cast<int64_t>(c));
  });
}

SEXP row_from_cell_(SEXP dimension, SEXP cell) {
  const auto compute = [](const Grid &g, const Values &v) {
    return map_cells(
        g, v, [](int64_t row, int64_t) { return static_cast<double>(row); });
  };
  return on_numbers(dimension, nullptr, true, cell, "cell", read_whole, compute);
}

SEXP col_from_cell_(SEXP dimension, SEXP cell) {
  const auto compute = [](const Grid &g, const Values &v) {
    return map_cells(
        g, v, [](int64_t, int64_t col) { return static_cast<double>(col); });
  };
  return on_numbers(dimension, nullptr, true, cell, "cell", read_whole, compute);
}

SEXP x_from_col_(SEXP dimension, SEXP extent, SEXP col) {
  const auto compute = [](const Grid &g, const Values &v) {
    const Centres centres = centres_of(g);
    const double cols = static_cast<double>(g.ncol);
    const double na = R_NaReal;
    return map_values(v, [&](double c) {
      const int64_t j = item(c, cols);
      return j < 0 ? na : centres.x(static_cast<double>(j));
    });
  };
  return on_numbers(dimension, extent, false, col, "col", read_whole, compute);
}

SEXP y_from_row_(SEXP dimension, SEXP extent, SEXP row) {
  const auto compute = [](const Grid &g, const Values &v) {
    const Centres centres = centres_of(g);
    const double rows = static_cast<double>(g.nrow);
    const double na = R_NaReal;
    return map_values(v, [&](double r) {
      const int64_t i = item(r, rows);
      return i < 0 ? na : centres.y(static_cast<double>(i));
    });
  };
  return on_numbers(dimension, extent, false, row, "row", read_whole, compute);
}

SEXP xy_from_cell_(SEXP dimension, SEXP extent, SEXP cell) {
  const auto compute = [](const Grid &g, const Values &v) {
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
  };
  return on_numbers(dimension, extent, true, cell, "cell", read_whole, compute);
}

} // extern "C"
