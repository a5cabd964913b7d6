#ifndef KELBIM_GRID_LINES_H
#define KELBIM_GRID_LINES_H

// The lines between a grid's cells, for the routines that follow polygons
// and lines across a grid, and the search they place coordinates with. It
// comes after grid-rule.h.
//
// Column line k is xmin + k * step, row line k is ymax - k * step, each
// product rounded, but for lines 0 and count, which are the extent's own
// bounds: the lines of regions (src/region.cpp). Column c lies between
// column lines c and c + 1, row r between row lines r and r + 1.
#include "grid-rule.h"

#include <math.h>
#include <stdint.h>

namespace {

struct GridLines {
  double xmin, xmax, ymin, ymax;
  double xstep, ystep;
  int64_t ncol, nrow;
  Axis cols; // for the centres of columns
  Axis rows; // for the centres of rows, counted from the bottom

  // Column line k, 0 <= k <= ncol.
  double x(int64_t k) const {
    if (k <= 0) return xmin;
    if (k >= ncol) return xmax;
    return xmin + rounded(static_cast<double>(k) * xstep);
  }
  // Row line k, 0 <= k <= nrow, from the top.
  double y(int64_t k) const {
    if (k <= 0) return ymax;
    if (k >= nrow) return ymin;
    return ymax - rounded(static_cast<double>(k) * ystep);
  }
  // The centres of column c and of row r, as xy_from_cell() gives them.
  double centre_x(int64_t c) const {
    return centre(cols, static_cast<double>(c));
  }
  double centre_y(int64_t r) const {
    return centre(rows, static_cast<double>(nrow - 1 - r));
  }
  // Where x and y fall, roughly, in columns and rows: guesses for search().
  double col_guess(double v) const { return (v - xmin) / xstep; }
  double row_guess(double v) const { return (ymax - v) / ystep; }
};

inline GridLines grid_lines(const Grid &g) {
  return {g.xmin,
          g.xmax,
          g.ymin,
          g.ymax,
          (g.xmax - g.xmin) / g.ncol,
          (g.ymax - g.ymin) / g.nrow,
          g.ncol,
          g.nrow,
          x_axis(g),
          y_axis(g)};
}

// The least k in [lo, hi] where pred, false and then true along k, is true;
// hi + 1 when it is true nowhere. The search starts at `guess`, which may
// be anything, NaN included: it gallops from there and halves the bracket
// it finds, so a good guess costs a test or two and a bad one a few dozen.
template <typename P>
int64_t search(int64_t lo, int64_t hi, double guess, P pred) {
  if (hi < lo) return lo;
  int64_t g = lo;
  if (guess >= static_cast<double>(hi)) {
    g = hi;
  } else if (guess > static_cast<double>(lo)) {
    g = static_cast<int64_t>(guess);
  }
  int64_t a = lo;     // pred is false below a
  int64_t b = hi + 1; // pred is true at b, or b is hi + 1
  int64_t step = 1;
  if (pred(g)) {
    b = g;
    while (b - step >= a) {
      const int64_t t = b - step;
      if (!pred(t)) {
        a = t + 1;
        break;
      }
      b = t;
      step *= 2;
    }
  } else {
    a = g + 1;
    while (a + step - 1 <= hi) {
      const int64_t t = a + step - 1;
      if (pred(t)) {
        b = t;
        break;
      }
      a = t + 1;
      step *= 2;
    }
  }
  while (a < b) {
    const int64_t m = a + (b - a) / 2;
    if (pred(m)) {
      b = m;
    } else {
      a = m + 1;
    }
  }
  return a;
}

} // namespace

#endif
