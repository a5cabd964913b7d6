#include "axis-rule.h"

#include <math.h>

#include "grid-borders.h"
#include "grid-rule.h"
#include "read.h"
#include "region.h"
#include "result.h"

namespace {

// The border that a bound b goes to, by the mode: `low` says that b is the
// bound at the low-numbered end of the region (xmin, or ymax), which "out"
// moves to a lower border and "in" to a higher one. A bound within the
// tolerance of a border goes to that border in every mode; "near" moves each
// bound to its nearest border, and one midway between two to the higher
// numbered (to the right, or below), as a point on a bound goes to the cell
// right of it or below it.
double snap_bound(const Borders &l, double b, Snap mode, bool low) {
  const double k = border_below(l, b);
  const double below = b - border(l, k);
  const double above = border(l, k + 1) - b;
  const double nearest = below < above ? k : k + 1;
  const double tolerance = on_border * l.step;
  if (mode == snap_near || below <= tolerance || above <= tolerance) {
    return nearest;
  }
  if (mode == snap_out) return low ? k : k + 1;
  return low ? k + 1 : k;
}

// The numbers of the borders that a region's bounds go to: columns c0 to c1,
// rows r0 to r1, counted from the top. Not clipped to the grid.
struct Span {
  double c0;
  double c1;
  double r0;
  double r1;
};

// The borders that a region of no width along an axis goes to, at bound b:
// under "out", those around the cell that holds b, `cell` by the point rule of
// cell_from_xy_ where b is on the grid (NaN where it is not) and otherwise
// the cell of the borders around it; under "in" and "near", which take no
// cell, a single border.
void flat(const Borders &l, double b, double cell, Snap mode, double *lo,
          double *hi) {
  if (mode != snap_out) {
    *lo = *hi = snap_bound(l, b, snap_near, true);
    return;
  }
  *lo = cell == cell ? cell : snap_bound(l, b, snap_out, true);
  *hi = *lo + 1;
}

Span snap_region(const Grid &g, const Borders &xl, const Borders &yl,
                 const Grid &r, Snap mode) {
  Span s = {snap_bound(xl, r.xmin, mode, true),
            snap_bound(xl, r.xmax, mode, false),
            snap_bound(yl, -r.ymax, mode, true),
            snap_bound(yl, -r.ymin, mode, false)};
  // A point on an inner bound belongs to the cell below it and to the right
  // of it, and the edges of the extent to the cells along them, as
  // cell_from_xy_ places points.
  // On a tile, the cell of its parent's, counted from the tile's first.
  if (r.xmin == r.xmax) {
    const AxisCells cols = columns_of(g);
    const double col =
        index_from_max(cols.a, negated(r.xmin), NAN) - cols.first;
    flat(xl, r.xmin, col, mode, &s.c0, &s.c1);
  }
  if (r.ymin == r.ymax) {
    const AxisCells rows = rows_of(g);
    const double row = index_from_max(rows.a, r.ymax, NAN) - rows.first;
    flat(yl, -r.ymax, row, mode, &s.r0, &s.r1);
  }
  return s;
}

// v, or lo where v is below it. Not fmax(): a bound's border may be -0
// (the floor of -0 / step), and fmax(-0, 0) may give either zero, by
// platform.
double at_least(double v, double lo) { return v > lo ? v : lo; }
double at_most(double v, double hi) { return v < hi ? v : hi; }

// The cells between the borders of s, clipped to the grid: c(NA, NA, 0, 0)
// when there are none.
Window clipped(const Span &s, const Borders &xl, const Borders &yl) {
  const double c0 = at_least(s.c0, 0);
  const double c1 = at_most(s.c1, xl.count);
  const double r0 = at_least(s.r0, 0);
  const double r1 = at_most(s.r1, yl.count);
  if (!(c1 > c0 && r1 > r0)) return {NA_REAL, NA_REAL, 0, 0};
  return {c0, r0, c1 - c0, r1 - r0};
}

// Writes the extent between the borders of s: xmin, xmax, ymin, ymax.
void put_extent(double *out, const Span &s, const Borders &xl,
                const Borders &yl) {
  out[0] = border(xl, s.c0);
  out[1] = border(xl, s.c1);
  out[2] = -border(yl, s.r1);
  out[3] = -border(yl, s.r0);
}

// The borders around a window's cells.
Span span_of(const Window &w) {
  return {w.col, w.col + w.ncol, w.row, w.row + w.nrow};
}

// A new named double vector c(xmin =, xmax =, ymin =, ymax =): the extent
// between the borders of s, or NA when s holds no cell.
SEXP extent_vector(const Span &s, const Borders &xl, const Borders &yl) {
  double v[4] = {NA_REAL, NA_REAL, NA_REAL, NA_REAL};
  if (s.c1 > s.c0 && s.r1 > s.r0) put_extent(v, s, xl, yl);
  return named_numbers(v, extent_names, 4);
}

// A region read and snapped to the borders of its grid: the grid, its borders,
// the mode, the borders the region's bounds go to, and its window.
struct Snapped {
  Grid grid;
  Borders x;
  Borders y;
  Snap mode;
  Span span;
  Window window;
};

// The arguments of the routines that snap a region: a grid whose borders
// doubles can place, the region and the mode.
bool read_snapped(SEXP dimension, SEXP extent, SEXP region, SEXP snap,
                  Snapped *s, Fault *fault) {
  Grid r;
  if (!read_grid(dimension, extent, &s->grid, fault) ||
      !read_region(region, "region", &r, fault) ||
      !read_snap(snap, "snap", &s->mode, fault)) {
    return false;
  }
  s->x = x_borders(s->grid);
  s->y = y_borders(s->grid);
  s->span = snap_region(s->grid, s->x, s->y, r, s->mode);
  s->window = clipped(s->span, s->x, s->y);
  return true;
}

// The fault of a region whose window a routine cannot give: it holds no
// cell.
SEXP empty_region(SEXP region, Snap mode) {
  Fault fault;
  fail<Kind::region, Problem::empty>(&fault, "region", region)
      .other(snap_name(mode));
  return fault_report(fault);
}

} // namespace

extern "C" {

SEXP window_from_extent_(SEXP dimension, SEXP extent, SEXP region,
                         SEXP snap) {
  Fault fault;
  Snapped s;
  if (!read_snapped(dimension, extent, region, snap, &s, &fault)) {
    return fault_report(fault);
  }
  const double v[] = {s.window.col, s.window.row, s.window.ncol,
                      s.window.nrow};
  return named_numbers(v, window_names, 4);
}

SEXP extent_from_window_(SEXP dimension, SEXP extent, SEXP window) {
  Fault fault;
  Grid g;
  Window w;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_window(window, "window", g, &w, &fault)) {
    return fault_report(fault);
  }
  return extent_vector(span_of(w), x_borders(g), y_borders(g));
}

SEXP align_extent_(SEXP dimension, SEXP extent, SEXP region, SEXP snap) {
  Fault fault;
  Snapped s;
  if (!read_snapped(dimension, extent, region, snap, &s, &fault)) {
    return fault_report(fault);
  }
  return extent_vector(s.span, s.x, s.y);
}

SEXP crop_grid_(SEXP dimension, SEXP extent, SEXP region, SEXP snap) {
  Fault fault;
  Snapped s;
  if (!read_snapped(dimension, extent, region, snap, &s, &fault)) {
    return fault_report(fault);
  }
  const Window w = s.window;
  if (w.ncol == 0) return empty_region(region, s.mode);
  double e[4];
  put_extent(e, span_of(w), s.x, s.y);
  return tile_list(s.grid, w, e);
}

SEXP cells_in_extent_(SEXP dimension, SEXP extent, SEXP region, SEXP snap) {
  Fault fault;
  Snapped s;
  if (!read_snapped(dimension, extent, region, snap, &s, &fault) ||
      !read_countable(s.grid, &fault)) {
    return fault_report(fault);
  }
  const Window w = s.window;
  // At most 2^53 cells, counted exactly.
  const double cells = w.ncol * w.nrow;
  double room;
  if (!fits_in_memory(8 * cells, &room)) {
    fail<Kind::region, Problem::memory>(&fault, "region", region)
        .value(cells)
        .bytes(8 * cells, room)
        .other(snap_name(s.mode));
    return fault_report(fault);
  }
  // Both are within the grid's, which are ints.
  const int cols = static_cast<int>(w.ncol);
  const int rows = static_cast<int>(w.nrow);
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(cells)));
  double *p = REAL(out);
  const double width = static_cast<double>(s.grid.ncol);
  Countdown countdown;
  for (int i = 0; i < rows; i++) {
    countdown.step(cols);
    // Whole numbers below 2^53: every sum and product is exact.
    const double first = rounded((w.row + i) * width) + w.col;
    for (int j = 0; j < cols; j++) p[j] = first + j;
    p += cols;
  }
  Rf_unprotect(1);
  return out;
}

} // extern "C"
