#ifndef KELBIM_GRID_RULE_H
#define KELBIM_GRID_RULE_H

// The arithmetic of a two-dimensional grid, written once for every routine
// that places points on a grid or cells in space: the grid routines, the
// maps between grids and the counts of points in cells. Rows and columns are
// the axis rule's on each axis, so this comes after axis-rule.h.
#include "axis-rule.h"

#include <stdint.h>

#include "read.h"

namespace {

// The y axis, from ymin to ymax: the axis rule's indices, counted from max,
// are the rows, and its centres, counted from min, those of rows seen from
// the bottom.
inline Axis y_axis(const Grid &g) { return axis(g.nrow, g.ymin, g.ymax); }

// The x axis, from xmin to xmax, for the centres of columns.
inline Axis x_axis(const Grid &g) { return axis(g.ncol, g.xmin, g.xmax); }

// Columns count from xmin, so they are the axis rule's indices on the
// mirrored axis (-xmax, -xmin), for -x.
inline Axis mirrored_x_axis(const Grid &g) {
  return axis(g.ncol, -g.xmax, -g.xmin);
}

// -x, kept from being folded into the subtraction that follows it: max + x
// would carry a NaN with the sign that -x flips.
inline double negated(double x) { return rounded(-x); }

// v as one of `count` things numbered from 0, or -1 where it names none:
// negative, count or more, or NaN. The readers have refused fractions, and
// count is at most 2^53, so v converts to int64_t exactly.
inline int64_t item(double v, double count) {
  return (v >= 0 && v < count) ? static_cast<int64_t>(v) : -1;
}

// The row and column that hold a point (x, y) of a grid, as doubles: f(x,
// y, row, col) is false, and leaves row and col alone, where the point is
// off the grid or has a NaN coordinate.
auto place_of_point(const Grid &g) {
  const Axis cols = mirrored_x_axis(g);
  const Axis rows = y_axis(g);
  return [=](double x, double y, double *row, double *col) {
    const double mx = negated(x);
    if (!(mx >= cols.min && mx <= cols.max && y >= rows.min &&
          y <= rows.max)) {
      return false;
    }
    *row = index_within(rows, y);
    *col = index_within(cols, mx);
    return true;
  };
}

// The cell that holds a point (x, y) of a countable grid: NA where the
// point is off the grid or has a NaN coordinate.
inline auto cell_of_point(const Grid &g) {
  const auto place = place_of_point(g);
  const double width = static_cast<double>(g.ncol);
  const double na = R_NaReal;
  return [=](double x, double y) {
    double row;
    double col;
    if (!place(x, y, &row, &col)) return na;
    return rounded(row * width) + col;
  };
}

// The centre of a cell of a grid, given by its row (from the top) and
// column.
struct Centre {
  double x;
  double y;
};

inline auto centre_of_cell(const Grid &g) {
  const Axis cols = x_axis(g);
  const Axis rows = y_axis(g);
  const int64_t bottom = g.nrow - 1;
  return [=](int64_t row, int64_t col) {
    return Centre{centre(cols, static_cast<double>(col)),
                  centre(rows, static_cast<double>(bottom - row))};
  };
}

} // namespace

#endif
