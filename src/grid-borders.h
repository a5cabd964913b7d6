#ifndef KELBIM_GRID_BORDERS_H
#define KELBIM_GRID_BORDERS_H

// The borders between a grid's cells, for the routines that place
// regions, polygons and lines on a grid, and the search they place
// coordinates with. It comes after grid-rule.h.
//
// Column border k is xmin + k * step, row border k is ymax - k * step, each
// product rounded, but for borders 0 and count, which are the extent's own
// bounds. Column c lies between column borders c and c + 1, row r between
// row borders r and r + 1.
#include "grid-rule.h"

#include <math.h>
#include <stdint.h>

namespace {

// The borders of one axis in the order they are numbered: border k is
// origin + k * step for any whole k, each operation rounded, but for borders
// 0 and count, which are the extent's own bounds. Columns are numbered from
// xmin, so the x borders are xmin + k * step. Rows are numbered from ymax:
// their borders are ymax - k * step, kept here as -ymax + k * step, the same
// numbers negated bit for bit, so that both axes run the same way.
// A tile's borders are its parent's (read.h): the tile's border k is its
// parent's border first + k, and origin, end and step are the parent's.
struct Borders {
  double origin;
  double end;
  double count; // the grid's cells along the axis
  double step;
  double first; // the lines' border of the grid's border 0
  double lines; // the lines' cells along the axis
};

inline Borders borders(double origin, double end, int lines, double first,
                       int count) {
  return {origin, end, static_cast<double>(count), (end - origin) / lines,
          first, static_cast<double>(lines)};
}

inline Borders x_borders(const Grid &g) {
  const Lines l = lines_of(g);
  return borders(l.xmin, l.xmax, l.ncol, l.col, g.ncol);
}

inline Borders y_borders(const Grid &g) {
  const Lines l = lines_of(g);
  return borders(-l.ymax, -l.ymin, l.nrow, l.row, g.nrow);
}

// Border k, for any whole k.
inline double border(const Borders &l, double k) {
  const double j = k + l.first;
  if (j == 0) return l.origin;
  if (j == l.lines) return l.end;
  return l.origin + rounded(j * l.step);
}

// Where v lies, roughly, in the grid's borders: a guess for search().
inline double border_guess(const Borders &l, double v) {
  return (v - l.origin) / l.step - l.first;
}

// A coordinate within this fraction of a cell's width of a grid border is
// on that border: a region's bound (region.cpp) and a vertex of a polygon or
// a line (grid-vertices.h). Coordinates typed as decimals miss the borders
// they mean by the rounding of the decimal, half a unit in the last place,
// and the borders carry their own rounding, a unit or two more: each unit
// some 1e-16 of the coordinate, together below 1e-7 of a cell wherever
// coordinates are fewer than about 1e8 cells from 0 (1 cm cells at 1e6 m,
// 1e-5 degree cells at 180 degrees). A coordinate typed with 8 decimals or
// more on a grid of 1/12 degree is on its border, as is one computed from
// the borders in another order, such as the corners of cells that terra,
// sf and stars make. Nothing is moved by more than this to a border it does
// not reach.
const double on_border = 1e-7;

// The number k of the border at or below b: border k <= b < border k + 1,
// for b within reach of the borders (k whole and below 2^53).
inline double border_below(const Borders &l, double b) {
  double k = floor((b - l.origin) / l.step) - l.first;
  // The quotient's rounding can leave k a border away from the borders as the
  // formula places them: k moves until border k <= b < border k + 1. Two steps
  // are more than a grid whose cells are wider than the spacing of doubles
  // needs; on any other the loops still end.
  for (int i = 0; i < 2 && border(l, k) > b; i++) k -= 1;
  for (int i = 0; i < 2 && !(border(l, k + 1) > b); i++) k += 1;
  return k;
}

// b, or the border b is on: the nearer of the borders around it, where that
// lies within on_border of a cell of b. A b beyond the reach of the borders,
// whose nearest border the search cannot find, stays where it is.
inline double on_line(const Borders &l, double b) {
  // Most coordinates lie far from every border, as their place among the
  // borders in cells, t, shows without the search: t is off b's by the
  // rounding of two operations, and the borders off theirs by two more,
  // each at most 2^-53 of t or of the origin and t in cells, which the
  // slack of 1e-15 of them (9 times 2^-53) covers.
  const double t = (b - l.origin) / l.step;
  const double slack =
      rounded(1e-15 * (fabs(t) + fabs(l.origin) / l.step + 1));
  if (fabs(t - floor(t + 0.5)) > on_border + slack) return b;
  const double k = border_below(l, b);
  const double below = border(l, k);
  const double above = border(l, k + 1);
  const double line = b - below < above - b ? below : above;
  return fabs(b - line) <= on_border * l.step ? line : b;
}

// The least k in [lo, hi] where pred, false and then true along k, is true;
// hi + 1 when it is true nowhere (hi below INT64_MAX). The search starts at
// `start`, in [lo, hi]: it gallops from there and halves the bracket it
// finds, so a start near the answer costs a test or two and a far one a few
// dozen. Distances are taken unsigned, so that lo and hi may lie as far
// apart as any two int64_t.
template <typename P>
int64_t search_from(int64_t lo, int64_t hi, int64_t start, P pred) {
  // b - a, and a moved on or back by d, in the arithmetic of uint64_t.
  const auto apart = [](int64_t a, int64_t b) {
    return static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
  };
  const auto on = [](int64_t a, uint64_t d) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + d);
  };
  const auto back = [](int64_t a, uint64_t d) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - d);
  };
  const uint64_t longest = uint64_t{1} << 62; // the steps double up to this
  int64_t a = lo;     // pred is false below a
  int64_t b = hi + 1; // pred is true at b, or b is hi + 1
  uint64_t step = 1;
  if (pred(start)) {
    b = start;
    while (apart(a, b) >= step) {
      const int64_t t = back(b, step);
      if (!pred(t)) {
        a = t + 1;
        break;
      }
      b = t;
      if (step < longest) step *= 2;
    }
  } else {
    a = start + 1;
    while (a <= hi && apart(a, hi) >= step - 1) {
      const int64_t t = on(a, step - 1);
      if (pred(t)) {
        b = t;
        break;
      }
      a = t + 1;
      if (step < longest) step *= 2;
    }
  }
  while (a < b) {
    const int64_t m = on(a, apart(a, b) / 2);
    if (pred(m)) {
      b = m;
    } else {
      a = m + 1;
    }
  }
  return a;
}

// The same from a guess, which may be anything, NaN included.
template <typename P>
int64_t search(int64_t lo, int64_t hi, double guess, P pred) {
  if (hi < lo) return lo;
  int64_t start = lo;
  if (guess >= static_cast<double>(hi)) {
    start = hi;
  } else if (guess > static_cast<double>(lo)) {
    start = static_cast<int64_t>(guess);
  }
  return search_from(lo, hi, start, pred);
}

// A grid's borders and centres, for following polygons and lines across it.
struct GridBorders {
  Borders xl;   // the column borders
  Borders yl;   // the row borders, negated
  int64_t ncol, nrow;
  Centres centres; // of columns and rows

  double xmin() const { return border(xl, 0); }
  double xmax() const { return border(xl, xl.count); }
  double ymin() const { return -border(yl, yl.count); }
  double ymax() const { return -border(yl, 0); }
  // Column border k, 0 <= k <= ncol, the borders beyond taken as the bounds.
  double x(int64_t k) const {
    return border(xl, static_cast<double>(k < 0 ? 0 : (k > ncol ? ncol : k)));
  }
  // Row border k, 0 <= k <= nrow, from the top, the same beyond.
  double y(int64_t k) const {
    return -border(yl, static_cast<double>(k < 0 ? 0 : (k > nrow ? nrow : k)));
  }
  // The centres of column c and of row r, as xy_from_cell() gives them.
  double centre_x(int64_t c) const {
    return centres.x(static_cast<double>(c));
  }
  double centre_y(int64_t r) const {
    return centres.y(static_cast<double>(r));
  }
  // Where x and y fall, roughly, in columns and rows: guesses for search().
  double col_guess(double v) const { return border_guess(xl, v); }
  double row_guess(double v) const { return border_guess(yl, -v); }
};

inline GridBorders grid_borders(const Grid &g) {
  return {x_borders(g), y_borders(g), g.ncol, g.nrow, centres_of(g)};
}

} // namespace

#endif
