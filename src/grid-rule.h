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

// The axes of a grid's lines (a tile's are its parent's, read.h): the y
// axis, from ymin to ymax, whose indices, counted from max, are the rows,
// and whose centres, counted from min, those of rows seen from the bottom.
inline Axis y_axis(const Grid &g) {
  const Lines l = lines_of(g);
  return axis(l.nrow, l.ymin, l.ymax);
}

// The x axis, from xmin to xmax, for the centres of columns.
inline Axis x_axis(const Grid &g) {
  const Lines l = lines_of(g);
  return axis(l.ncol, l.xmin, l.xmax);
}

// Columns count from xmin, so they are the axis rule's indices on the
// mirrored axis (-xmax, -xmin), for -x.
inline Axis mirrored_x_axis(const Grid &g) {
  const Lines l = lines_of(g);
  return axis(l.ncol, -l.xmax, -l.xmin);
}

// The grid of g's lines: a tile's parent, or g itself.
inline Grid own_lines(const Grid &g) {
  if (!g.tile) return g;
  const Lines l = g.parent;
  Grid p = g;
  p.ncol = l.ncol;
  p.nrow = l.nrow;
  p.xmin = l.xmin;
  p.xmax = l.xmax;
  p.ymin = l.ymin;
  p.ymax = l.ymax;
  p.tile = false;
  return p;
}

// A grid's cells along an axis of its lines, counted from the axis's max
// end: `cells` of them from index `first`. Any grid but a tile holds every
// cell of its lines, from 0.
struct AxisCells {
  Axis a;
  double first;
  double cells;
};

inline AxisCells rows_of(const Grid &g) {
  return {y_axis(g), lines_of(g).row, static_cast<double>(g.nrow)};
}

// For -x.
inline AxisCells columns_of(const Grid &g) {
  return {mirrored_x_axis(g), lines_of(g).col, static_cast<double>(g.ncol)};
}

// Whether an index k of the lines is one of the grid's cells.
inline bool holds_index(const AxisCells &r, double k) {
  return k >= r.first && k < r.first + r.cells;
}

// The grid's index of a coordinate (negated for columns): the lines' index,
// counted from the grid's first; NA where that is off the axis or not one
// of the grid's cells. NaN is carried through with its payload.
inline double index_in(const AxisCells &r, double v, double na) {
  const double k = index_from_max(r.a, v, na);
  if (holds_index(r, k)) return k - r.first;
  return k == k ? na : k;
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
// off the grid's lines, in a cell of them that is not the grid's, or has a
// NaN coordinate.
auto place_of_point(const Grid &g) {
  const AxisCells cols = columns_of(g);
  const AxisCells rows = rows_of(g);
  return [=](double x, double y, double *row, double *col) {
    const double mx = negated(x);
    if (!(mx >= cols.a.min && mx <= cols.a.max && y >= rows.a.min &&
          y <= rows.a.max)) {
      return false;
    }
    const double r = index_within(rows.a, y);
    const double c = index_within(cols.a, mx);
    if (!(holds_index(rows, r) && holds_index(cols, c))) return false;
    *row = r - rows.first;
    *col = c - cols.first;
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

// The centres of a grid's columns and rows, by the grid's column and its
// row from the top, on its lines' axes.
struct Centres {
  Axis cols;
  Axis rows;
  double left;   // the lines' column of the grid's column 0
  double bottom; // the lines' row, from the bottom, of the grid's row 0
  double x(double col) const { return centre(cols, left + col); }
  double y(double row) const { return centre(rows, bottom - row); }
};

inline Centres centres_of(const Grid &g) {
  const Lines l = lines_of(g);
  return {x_axis(g), y_axis(g), l.col, (l.nrow - 1) - l.row};
}

inline auto centre_of_cell(const Grid &g) {
  const Centres c = centres_of(g);
  return [=](int64_t row, int64_t col) {
    return Centre{c.x(static_cast<double>(col)),
                  c.y(static_cast<double>(row))};
  };
}

} // namespace

#endif
