#include "axis-rule.h"

#include <stdint.h>

#include <algorithm>

#include "grid-borders.h"
#include "grid-vertices.h"
#include "lines.h"
#include "orient.h"
#include "read.h"
#include "result.h"

namespace {

inline int sign_of(double v) { return (v > 0) - (v < 0); }

// A cell on the way, or off the grid.
struct Place {
  int64_t row, col;
  bool on;
};

// The cells of a segment from a to b on a grid, in the order it reaches
// them. The cells are bounded by the grid's borders, those of polygons and
// regions (grid-borders.h), with the tie rule on them: a point on an inner
// border belongs to the cell below it and right of it, the extent's edges to
// the cells along them. Where the segment crosses a border is decided
// exactly, by the side of the segment's line on which the border's points
// lie, so a segment through a corner of cells passes through that very
// point.
class Segment {
public:
  Segment(const GridBorders &l, double ax, double ay, double bx, double by)
      : l_(l), ax_(ax), ay_(ay), bx_(bx), by_(by), dx_(sign_of(bx - ax)),
        dy_(sign_of(by - ay)) {}

  // f(row, col) for each cell, in order.
  template <typename F> void walk(F f) const {
    Place p = entry();
    if (!p.on) return;
    int64_t r = p.row;
    int64_t c = p.col;
    const int64_t last_row = l_.nrow - 1;
    const int64_t last_col = l_.ncol - 1;
    for (;;) {
      f(r, c);
      // The borders ahead, and whether the segment crosses them before b.
      const double X = dx_ > 0 ? l_.x(c + 1) : l_.x(c);
      const double Y = dy_ > 0 ? l_.y(r) : l_.y(r + 1);
      const bool across =
          dx_ > 0 ? (c == last_col ? bx_ > X : bx_ >= X) : dx_ < 0 && bx_ < X;
      const bool up_down =
          dy_ > 0 ? by_ > Y : dy_ < 0 && (r == last_row ? by_ < Y : by_ <= Y);
      if (!across && !up_down) return;
      int order = across ? 1 : -1; // the vertical line first, or the other
      if (across && up_down) order = orient(ax_, ay_, bx_, by_, X, Y) * dx_ * dy_;
      if (order == 0) {
        // Through the corner, which belongs to the cell below and right of
        // it, or on the extent's right or bottom edge to the cell along it:
        // a cell of its own where that is neither this one nor the next.
        const int64_t cr = dy_ < 0 ? std::min(r + 1, last_row) : r;
        const int64_t cc = dx_ > 0 ? std::min(c + 1, last_col) : c;
        if ((cr != r || cc != c) && (cr != r - dy_ || cc != c + dx_)) {
          f(cr, cc);
        }
        r -= dy_;
        c += dx_;
      } else if (order > 0) {
        c += dx_;
      } else {
        r -= dy_;
      }
      if (r < 0 || r > last_row || c < 0 || c > last_col) return;
    }
  }

private:
  const GridBorders &l_;
  double ax_, ay_, bx_, by_;
  int dx_, dy_;

  // The sign of y - v where the segment's line meets x = u (not vertical),
  // and of x - u where it meets y = v (not horizontal).
  int y_above(double u, double v) const {
    return -orient(ax_, ay_, bx_, by_, u, v) * dx_;
  }
  int x_right(double u, double v) const {
    return orient(ax_, ay_, bx_, by_, u, v) * dy_;
  }

  // The row of a point on x = u within the grid's rows, by the tie rule.
  int64_t row_at(double u) const {
    const int64_t r = search(0, l_.nrow - 1, 0, [&](int64_t k) {
      return y_above(u, l_.y(k + 1)) > 0;
    });
    return r < l_.nrow ? r : l_.nrow - 1;
  }
  int64_t col_at(double v) const {
    const int64_t c = search(0, l_.ncol - 1, 0, [&](int64_t k) {
      return x_right(l_.x(k + 1), v) < 0;
    });
    return c < l_.ncol ? c : l_.ncol - 1;
  }

  // The first cell of the segment: that of a, or where the segment enters
  // the grid through one of the edges that a lies beyond.
  Place entry() const {
    const Place off{0, 0, false};
    if (ax_ >= l_.xmin() && ax_ <= l_.xmax() && ay_ >= l_.ymin() &&
        ay_ <= l_.ymax()) {
      const int64_t c = search(0, l_.ncol - 1, l_.col_guess(ax_),
                               [&](int64_t k) { return ax_ < l_.x(k + 1); });
      const int64_t r = search(0, l_.nrow - 1, l_.row_guess(ay_),
                               [&](int64_t k) { return ay_ > l_.y(k + 1); });
      return {r < l_.nrow ? r : l_.nrow - 1, c < l_.ncol ? c : l_.ncol - 1,
              true};
    }
    // Through the left or right edge, where the segment meets it between
    // ymin and ymax.
    const auto side = [&](double u, int64_t col) -> Place {
      if (y_above(u, l_.ymax()) > 0 || y_above(u, l_.ymin()) < 0) {
        return {0, 0, false};
      }
      return {row_at(u), col, true};
    };
    const auto end = [&](double v, int64_t row) -> Place {
      if (x_right(l_.xmin(), v) < 0 || x_right(l_.xmax(), v) > 0) {
        return {0, 0, false};
      }
      return {row, col_at(v), true};
    };
    if (ax_ < l_.xmin() && bx_ >= l_.xmin()) {
      const Place p = side(l_.xmin(), 0);
      if (p.on) return p;
    }
    if (ax_ > l_.xmax() && bx_ <= l_.xmax()) {
      const Place p = side(l_.xmax(), l_.ncol - 1);
      if (p.on) return p;
    }
    if (ay_ > l_.ymax() && by_ <= l_.ymax()) {
      const Place p = end(l_.ymax(), 0);
      if (p.on) return p;
    }
    if (ay_ < l_.ymin() && by_ >= l_.ymin()) {
      const Place p = end(l_.ymin(), l_.nrow - 1);
      if (p.on) return p;
    }
    return off;
  }
};

// f(line, cell) for the cells of each line, in order, a cell never twice
// in a row within a line. On a tile, the cells of the line on its parent
// that are the tile's, in the same order (the parent's edges, not the
// tile's, are where the tie rule gives a point to the cells along them),
// a stretch off the tile taken as one off the grid.
template <typename F> void line_cells(const Grid &g, const Rings &p, F f) {
  const GridBorders l = grid_borders(own_lines(g));
  const Lines w = lines_of(g);
  const int64_t first_row = static_cast<int64_t>(w.row);
  const int64_t first_col = static_cast<int64_t>(w.col);
  const double width = static_cast<double>(g.ncol);
  double previous = -1;
  Countdown countdown;
  for (R_xlen_t i = 0; i < p.rings; i++) {
    if (i == 0 || p.feature[i] != p.feature[i - 1]) previous = -1;
    const R_xlen_t s = p.start[i];
    const R_xlen_t e = p.start[i + 1];
    for (R_xlen_t k = s; k < e; k++) {
      // A part of one point is that point; otherwise each segment.
      const R_xlen_t n = k + 1 < e ? k + 1 : k;
      if (n == k && k > s) break;
      countdown.step();
      const Segment seg(l, p.x[k], p.y[k], p.x[n], p.y[n]);
      seg.walk([&](int64_t r, int64_t c) {
        countdown.step();
        r -= first_row;
        c -= first_col;
        if (r < 0 || r >= g.nrow || c < 0 || c >= g.ncol) return;
        const double cell = rounded(static_cast<double>(r) * width) +
                            static_cast<double>(c);
        if (cell != previous) f(p.feature[i], cell);
        previous = cell;
      });
    }
  }
}

} // namespace

extern "C" {

SEXP cells_along_lines_(SEXP dimension, SEXP extent, SEXP lines) {
  Fault fault;
  Grid g;
  Rings p;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) ||
      !read_rings(lines, "lines", false, &p, &fault)) {
    return fault_report(fault);
  }
  // Vertices within a sliver of a cell of a grid line are on it.
  Rf_protect(vertices_on_lines(g, &p));
  // A first pass counts the cells, a second writes them.
  R_xlen_t count = 0;
  line_cells(g, p, [&](int, double) { count++; });
  const double rows = static_cast<double>(count);
  if (!read_room<Kind::lines>(rows, rows * 12, "lines", lines, &fault)) {
    Rf_unprotect(1);
    return fault_report(fault);
  }
  SEXP cells = Rf_protect(Rf_allocVector(REALSXP, count));
  SEXP ids = Rf_protect(Rf_allocVector(INTSXP, count));
  double *cell = REAL(cells);
  int *id = INTEGER(ids);
  R_xlen_t k = 0;
  line_cells(g, p, [&](int feature, double c) {
    cell[k] = c;
    id[k++] = feature;
  });
  SEXP table = cell_table(ids, cells, R_NilValue);
  Rf_unprotect(3);
  return table;
}

} // extern "C"
