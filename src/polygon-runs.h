#ifndef KELBIM_POLYGON_RUNS_H
#define KELBIM_POLYGON_RUNS_H

// The cells of polygons on a grid, feature by feature and row by row, as
// runs of columns, with the fraction of each cell covered where asked: the
// walker behind cells_in_polygons_ (polygons.cpp) and zonal_summary_
// (zonal.cpp). It comes after axis-rule.h.
#include <float.h>
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <new>
#include <vector>

#include "grid-borders.h"
#include "interrupts.h"
#include "orient.h"
#include "read.h"
#include "wide.h"
#include "winding.h"

namespace {

// An edge of a ring, from its lower end to its higher one (equal y for a
// horizontal edge), with `sign` +1 where it adds to the feature's area as
// it goes up and -1 where it takes away, the rows it is followed in, and
// whether it is far: too long or too far out for its areas in doubles
// (Feature::far()).
struct Edge {
  double lx, ly, hx, hy;
  double sign;
  int64_t first, last;
  bool far;
};

// A run of columns c0 to c1 of a row.
struct Run {
  int64_t c0, c1;
};

// A column's share of a row's areas, under rule_fraction: the area within
// it, the height that spans the columns left of it, and whether an edge
// passes through its cell.
struct Slot {
  double partial;
  double cover;
  bool boundary;
};

// A number in scratch space. The scratch space holds only this library's
// own types, so that no instance of a standard template is exported from
// it with the library.
struct Index {
  int64_t i;
  bool operator<(const Index &o) const { return i < o.i; }
};

// The scratch space of one call, grown to the largest feature and reused.
struct Scratch {
  std::vector<Edge> edges;
  std::vector<Index> active;
  std::vector<Index> crossings;
  std::vector<Run> runs;
  std::vector<Slot> slots;
  Countdown countdown;
};

// The sign of the area of ring i, in whole numbers (wide.h): the sum over
// its edges of (a - v) x (b - v), v its point j. 1 for no area. Slow; for
// the rings whose turn at their lowest point does not tell.
int area_sign(const Rings &p, R_xlen_t i, R_xlen_t j) {
  const R_xlen_t s = p.start[i];
  const R_xlen_t e = p.start[i + 1];
  const int n = static_cast<int>(e - s);
  const int scale = std::min(wide_scale(p.x + s, n), wide_scale(p.y + s, n));
  const double vx = p.x[j];
  const double vy = p.y[j];
  Wide sum, u, w, t;
  sum.sign = 0;
  sum.n = 0;
  for (R_xlen_t k = s; k < e; k++) {
    const R_xlen_t m = k + 1 < e ? k + 1 : s;
    wide_difference(p.x[k], vx, scale, &u);
    wide_difference(p.y[m], vy, scale, &w);
    wide_product(u, w, &t);
    wide_sum(sum, 1, t, 1, &sum);
    wide_difference(p.y[k], vy, scale, &u);
    wide_difference(p.x[m], vx, scale, &w);
    wide_product(u, w, &t);
    wide_sum(sum, 1, t, -1, &sum);
  }
  return sum.sign < 0 ? -1 : 1;
}

// The way ring i turns, 1 counter-clockwise and -1 clockwise, exactly: the
// turn at its lowest point (the leftmost of the lowest), between the points
// before and after it that differ from it. That point is a corner of the
// ring's hull, so for a ring that does not cross itself the turn there is
// the way its area turns. Where the ring turns back there (a spike) or lies
// on one line, the turn is none, and the sign of its area decides. Exact
// for any doubles, and no product of coordinates to overflow.
int ring_turn(const Rings &p, R_xlen_t i) {
  const R_xlen_t s = p.start[i];
  const R_xlen_t e = p.start[i + 1];
  if (e - s < 3) return 1;
  R_xlen_t j = s;
  for (R_xlen_t k = s + 1; k < e; k++) {
    if (p.y[k] < p.y[j] || (p.y[k] == p.y[j] && p.x[k] < p.x[j])) j = k;
  }
  const auto same = [&](R_xlen_t k) {
    return p.x[k] == p.x[j] && p.y[k] == p.y[j];
  };
  R_xlen_t before = j;
  do {
    before = before == s ? e - 1 : before - 1;
  } while (before != j && same(before));
  if (before == j) return 1;
  R_xlen_t after = j;
  do {
    after = after + 1 == e ? s : after + 1;
  } while (same(after));
  const int turn = orient(p.x[before], p.y[before], p.x[j], p.y[j],
                          p.x[after], p.y[after]);
  return turn != 0 ? turn : area_sign(p, i, j);
}

// The sign of ring i's edges where they go up: +1 where the ring turns
// counter-clockwise, -1 clockwise, the other way for a hole, so that holes
// take away whichever way they turn.
double ring_sign(const Rings &p, R_xlen_t i) {
  const double sign = ring_turn(p, i);
  return p.hole[i] ? -sign : sign;
}

// The order in which a feature's edges are followed: by the first row they
// are followed in, then by their ends and sign. It is the edges' own, not
// that of the rings they come from, so that the areas of a row add up in
// the same order, to the same bits, whichever vertex a ring starts at and
// whichever way it turns.
bool edge_before(const Edge &a, const Edge &b) {
  if (a.first != b.first) return a.first < b.first;
  if (a.ly != b.ly) return a.ly < b.ly;
  if (a.lx != b.lx) return a.lx < b.lx;
  if (a.hy != b.hy) return a.hy < b.hy;
  if (a.hx != b.hx) return a.hx < b.hx;
  return a.sign < b.sign;
}

// Whether a and b are the same edge gone over in opposite directions.
bool opposite(const Edge &a, const Edge &b) {
  return a.lx == b.lx && a.ly == b.ly && a.hx == b.hx && a.hy == b.hy &&
         a.sign == -b.sign;
}

// Where the edge crosses the horizontal line y = v, compared with x = u,
// exactly: the sign of x(v) - u (the edge not horizontal).
inline int edge_side(const Edge &e, double u, double v) {
  return orient(e.lx, e.ly, e.hx, e.hy, u, v);
}

// The x at y = v of the line from (lx, ly) up to (hx, hy), in doubles,
// for guesses and the areas of edges that are not far.
inline double meet(double lx, double ly, double hx, double hy, double v) {
  if (v == ly) return lx;
  if (v == hy) return hx;
  return lx + rounded((v - ly) * (hx - lx)) / (hy - ly);
}

// The frame that areas are computed in: x and y each times a power of two
// that brings the grid's cells to a width and height in [1/2, 1), or near
// it (2^1000 at most, which brings the least cells, of 2^-1074, to 2^-74,
// and 2^-1000 at least, which brings the widest to below 2^24), so that
// areas neither overflow nor underflow at any scale; and exact, so that the
// fractions are the bits they would be at a scale of 1. An axis whose
// bounds and step are 0 or of magnitudes within [2^-300, 2^301), where
// nothing can overflow or underflow, keeps its scale of 1.
double area_scale(const Borders &l) {
  const auto within = [](double v) {
    int k;
    frexp(v, &k);
    return v == 0 || (k > -300 && k <= 301);
  };
  if (within(l.origin) && within(l.end) && within(l.step)) return 1;
  int k;
  frexp(l.step, &k);
  return ldexp(1.0, std::max(std::min(-k, 1000), -1000));
}

// What runs of cells carry where no fraction is asked for.
using NoFraction = double (*)(int64_t);

// The frame that areas are computed in (area_scale()), and where the
// edges of polygons lie in it.
class AreaFrame {
public:
  explicit AreaFrame(const GridBorders &l)
      : l_(l), sx_(area_scale(l.xl)), sy_(area_scale(l.yl)),
        span_(ldexp(l.xl.step * sx_, 26)), reach_(ldexp(1.0, 400)) {}

  // An edge is far where it is more than 2^26 cells wide, or a coordinate
  // lies beyond 2^400 in the frame of areas: its x at a y in doubles could
  // then be off by more than 2^-25 of a cell, or a product overflow. A far
  // edge's x is computed in whole numbers, rounded once.
  bool far(const Edge &e) const {
    const double lx = fx(e.lx);
    const double hx = fx(e.hx);
    return !(fabs(lx) <= reach_ && fabs(hx) <= reach_ &&
             fabs(fy(e.ly)) <= reach_ && fabs(fy(e.hy)) <= reach_ &&
             fabs(hx - lx) <= span_);
  }

  // x and y in the frame of areas, each product rounded on its own: it is
  // exact but where it underflows.
  double fx(double v) const { return rounded(v * sx_); }
  double fy(double v) const { return rounded(v * sy_); }
  // Column border k and row border k in that frame.
  double area_x(int64_t k) const { return fx(l_.x(k)); }
  double area_y(int64_t k) const { return fy(l_.y(k)); }
  // The scale of x.
  double sx() const { return sx_; }

  // The x of an edge at y = v, not horizontal: that of a far edge in the
  // grid's frame, rounded once, and that of another in the frame of areas.
  double edge_x(const Edge &e, double v) const {
    if (!e.far) {
      return meet(fx(e.lx), fy(e.ly), fx(e.hx), fy(e.hy), fy(v));
    }
    if (v == e.ly || e.lx == e.hx) return e.lx;
    if (v == e.hy) return e.hx;
    return wide_meet(e.lx, e.ly, e.hx, e.hy, v);
  }
  // The same in the grid's frame, for guesses.
  double guess_x(const Edge &e, double v) const {
    return e.far ? edge_x(e, v) : edge_x(e, v) / sx_;
  }

private:
  const GridBorders &l_;
  double sx_, sy_; // the scales of x and y
  double span_;    // in that frame, the widest edge that is not far
  double reach_;   // and the farthest coordinate
};

// The first pass over a feature: its edges, each going up, with the rows
// whose centres (or, but under rule_centre, whose bands) it reaches, in
// `edges`; an edge gone over again the other way taken out with it.
class FeatureEdges {
public:
  FeatureEdges(const GridBorders &l, const AreaFrame &frame, Rule rule,
               std::vector<Edge> *edges)
      : l_(l), frame_(frame), rule_(rule), edges_(*edges) {}

  // Reads rings i0 to i1 - 1; false when they bound nothing.
  bool rings(const Rings &p, R_xlen_t i0, R_xlen_t i1) {
    edges_.clear();
    xlo_ = INFINITY;
    xhi_ = -INFINITY;
    for (R_xlen_t i = i0; i < i1; i++) {
      const double sign = ring_sign(p, i);
      const R_xlen_t s = p.start[i];
      const R_xlen_t e = p.start[i + 1];
      for (R_xlen_t k = s; k < e; k++) {
        const R_xlen_t n = k + 1 < e ? k + 1 : s;
        add_edge(p.x[k], p.y[k], p.x[n], p.y[n], sign);
      }
    }
    if (edges_.empty()) return false;
    std::sort(edges_.begin(), edges_.end(), edge_before);
    // An edge gone over again the other way, as by a spike out and back,
    // bounds nothing: the two leave no area and no interior to touch.
    // Sorted, the two lie side by side.
    size_t kept = 0;
    for (const Edge &e : edges_) {
      if (kept > 0 && opposite(edges_[kept - 1], e)) {
        kept--;
      } else {
        edges_[kept++] = e;
      }
    }
    edges_.resize(kept);
    return !edges_.empty();
  }

  // The feature's x range.
  double xlo() const { return xlo_; }
  double xhi() const { return xhi_; }

private:
  const GridBorders &l_;
  const AreaFrame &frame_;
  Rule rule_;
  std::vector<Edge> &edges_;
  double xlo_, xhi_;

  void add_edge(double ax, double ay, double bx, double by, double sign) {
    if (ax == bx && ay == by) return;
    xlo_ = std::min(xlo_, std::min(ax, bx));
    xhi_ = std::max(xhi_, std::max(ax, bx));
    Edge e = ay < by || (ay == by && ax < bx)
                 ? Edge{ax, ay, bx, by, sign, 0, 0, false}
                 : Edge{bx, by, ax, ay, -sign, 0, 0, false};
    e.far = frame_.far(e);
    const int64_t last = l_.nrow - 1;
    // Rows whose centre line the edge crosses: ly < centre <= hy.
    int64_t first = search(0, last, l_.row_guess(e.hy), [&](int64_t r) {
      return l_.centre_y(r) <= e.hy;
    });
    int64_t end = search(0, last, l_.row_guess(e.ly), [&](int64_t r) {
      return l_.centre_y(r) <= e.ly;
    });
    if (rule_ != rule_centre) {
      // Rows whose open band the edge meets: border r + 1 < hy, border r > ly.
      first = std::min(first, search(0, last, l_.row_guess(e.hy) - 1,
                                     [&](int64_t r) { return l_.y(r + 1) < e.hy; }));
      end = std::max(end, search(0, last, l_.row_guess(e.ly),
                                 [&](int64_t r) { return l_.y(r) <= e.ly; }));
    }
    if (first > end - 1) return;
    e.first = first;
    e.last = end - 1;
    edges_.push_back(e);
  }

};

// The last pass over a row of a feature, under rule_fraction: the areas of
// the cells of columns f0 to f1 that its edges pass through, in `slots`,
// one per column and one more, which takes what lies right of them.
class RowAreas {
public:
  RowAreas(const GridBorders &l, const AreaFrame &frame,
           std::vector<Slot> *slots)
      : l_(l), frame_(frame), slots_(*slots) {}

  // Makes room for the columns f0 to f1.
  void columns(int64_t f0, int64_t f1) {
    f0_ = f0;
    f1_ = f1;
    const size_t n = static_cast<size_t>(std::max<int64_t>(f1_ - f0_ + 2, 1));
    slots_.assign(n, Slot{0, 0, false});
  }

  // Marks the columns c0 to c1 as those of cells an edge passes through.
  void boundary(int64_t c0, int64_t c1) {
    for (int64_t c = c0; c <= c1; c++) slots_[c - f0_].boundary = true;
  }

  // Adds the piece of edge e, not horizontal, within the band from y0 up to
  // y1, whose ends are at x = xl on the left and x = xr on the right
  // (AreaFrame::edge_x()'s frame).
  void piece(const Edge &e, double xl, double xr, double y0, double y1) {
    if (f0_ > f1_) return;
    const double ya = e.hx < e.lx ? y1 : y0;
    const double yb = e.hx < e.lx ? y0 : y1;
    if (e.far) {
      far_piece(e, xl, ya, xr, yb);
    } else {
      accumulate(xl, frame_.fy(ya), xr, frame_.fy(yb), e.sign);
    }
  }

  // The area of each cell of the row within the feature that an edge
  // passes through, in its partial; the others are covered whole or not at
  // all, and their fraction is never asked for.
  void areas_of_row() {
    const int64_t n = f1_ - f0_ + 1;
    double spans = slots_[static_cast<size_t>(n)].cover;
    for (int64_t c = n - 1; c >= 0; c--) {
      Slot &s = slots_[static_cast<size_t>(c)];
      if (s.boundary) {
        const double width =
            frame_.area_x(f0_ + c + 1) - frame_.area_x(f0_ + c);
        s.partial += rounded(width * spans);
      }
      spans += s.cover;
    }
  }

  // The part of cell c covered, in the row whose height, in the frame of
  // areas, is `height`: 1 for a cell that no edge passes through.
  double fraction(int64_t c, double height) const {
    const size_t i = static_cast<size_t>(c - f0_);
    if (!slots_[i].boundary) return 1.0;
    const double width = frame_.area_x(c + 1) - frame_.area_x(c);
    const double f = slots_[i].partial / rounded(width * height);
    // Positive overlap is decided exactly; rounding may not say so.
    return f > 1 ? 1.0 : (f > 0 ? f : DBL_MIN);
  }

  void clear_row() {
    std::fill(slots_.begin(), slots_.end(), Slot{0, 0, false});
  }

private:
  const GridBorders &l_;
  const AreaFrame &frame_;
  std::vector<Slot> &slots_;
  int64_t f0_ = 0, f1_ = -1; // the columns the feature may reach

  // A piece of a far edge within a row's band, from (xa, ya) to (xb, yb) in
  // the grid's frame, xa <= xb, with its ends anywhere: cut where it crosses
  // the outer borders of the feature's columns, so that what accumulate()
  // takes lies within them. What lies left of them adds nothing; what lies
  // right of them adds its height to the slot right of them, as it would
  // in accumulate().
  void far_piece(const Edge &e, double xa, double ya, double xb, double yb) {
    const double x0 = l_.x(f0_);
    const double x1 = l_.x(f1_ + 1);
    Slot &right = slots_[static_cast<size_t>(f1_ - f0_ + 1)];
    if (xb < x0) return;
    if (xa >= x1) {
      right.cover += e.sign * fabs(frame_.fy(yb) - frame_.fy(ya));
      return;
    }
    // Where the edge, not vertical here, meets x = u, rounded once.
    const auto y_at = [&](double u) {
      return wide_meet(e.ly, e.lx, e.hy, e.hx, u);
    };
    if (xa < x0) {
      ya = y_at(x0);
      xa = x0;
    }
    if (xb > x1) {
      const double y = y_at(x1);
      right.cover += e.sign * fabs(frame_.fy(yb) - frame_.fy(y));
      xb = x1;
      yb = y;
    }
    accumulate(frame_.fx(xa), frame_.fy(ya), frame_.fx(xb), frame_.fy(yb),
               e.sign);
  }

  // Adds a piece of an edge within a row's band, from (xa, ya) to (xb, yb)
  // with xa <= xb in the frame of areas, to the areas of the row's cells:
  // each column it crosses gets the area between the piece and the
  // column's left border, and the height it spans, which the columns left of
  // it get whole.
  void accumulate(double xa, double ya, double xb, double yb, double sign) {
    const int64_t n = f1_ - f0_ + 1; // the slot right of the feature's columns
    const auto slot = [&](double x) -> int64_t {
      if (x < frame_.area_x(f0_)) return -1;
      if (x >= frame_.area_x(f1_ + 1)) return n;
      int64_t c =
          static_cast<int64_t>(floor(l_.col_guess(x / frame_.sx()))) - f0_;
      c = std::min(std::max(c, int64_t{0}), n - 1);
      while (c > 0 && x < frame_.area_x(f0_ + c)) c--;
      while (c < n - 1 && x >= frame_.area_x(f0_ + c + 1)) c++;
      return c;
    };
    const int64_t ca = slot(xa);
    const int64_t cb = slot(xb);
    double x = xa;
    double y = ya;
    for (int64_t c = ca; c <= cb; c++) {
      double nx = xb;
      double ny = yb;
      if (c < cb) {
        nx = frame_.area_x(f0_ + c + 1);
        ny = ya + rounded((nx - xa) * (yb - ya)) / (xb - xa);
      }
      if (c >= 0) {
        const double h = sign * fabs(ny - y);
        const size_t i = static_cast<size_t>(c);
        if (c < n) {
          const double mid = rounded((x + nx) * 0.5) - frame_.area_x(f0_ + c);
          slots_[i].partial += rounded(h * mid);
        }
        slots_[i].cover += h;
      }
      x = nx;
      y = ny;
    }
  }
};

// The cells of one feature, row by row from the top: calls out(row, c0,
// c1, fraction) for each run of its cells, in order, where fraction(c) is
// the part of cell c covered (under rule_fraction). Its edges are read
// first (FeatureEdges), then followed down the rows, which give the runs,
// and, under rule_fraction, the areas of the cells they pass through
// (RowAreas).
class Feature {
public:
  Feature(const GridBorders &l, Rule rule, bool areas, Scratch *s)
      : l_(l), rule_(rule), areas_(areas), s_(*s), frame_(l),
        edges_(l, frame_, rule, &s->edges), row_areas_(l, frame_, &s->slots) {}

  // Reads rings i0 to i1 - 1.
  void rings(const Rings &p, R_xlen_t i0, R_xlen_t i1) {
    bounds_ = edges_.rings(p, i0, i1);
  }

  template <typename Out> void scan(Out out) {
    if (!bounds_) return;
    const std::vector<Edge> &edges = s_.edges;
    int64_t bottom = -1;
    for (const Edge &e : edges) bottom = std::max(bottom, e.last);
    if (rule_ != rule_centre) columns();
    size_t next = 0;
    s_.active.clear();
    for (int64_t r = edges[0].first; r <= bottom; r++) {
      while (next < edges.size() && edges[next].first == r) {
        s_.active.push_back({static_cast<int64_t>(next++)});
      }
      size_t kept = 0;
      for (Index a : s_.active) {
        if (edges[a.i].last >= r) s_.active[kept++] = a;
      }
      s_.active.resize(kept);
      if (!s_.active.empty()) row(r, out);
    }
  }

private:
  const GridBorders &l_;
  Rule rule_;
  bool areas_;
  Scratch &s_;
  AreaFrame frame_;
  FeatureEdges edges_;
  RowAreas row_areas_;
  bool bounds_ = false; // whether the feature has edges that bound
  int64_t f0_, f1_;     // the columns it may reach

  // The columns the feature may reach, f0_ to f1_, and, under
  // rule_fraction, the room for the areas of a row of them.
  void columns() {
    const int64_t last = l_.ncol - 1;
    const double xlo = edges_.xlo();
    const double xhi = edges_.xhi();
    f0_ = search(0, last, l_.col_guess(xlo) - 1,
                 [&](int64_t c) { return l_.x(c + 1) > xlo; });
    f1_ = search(0, last, l_.col_guess(xhi),
                 [&](int64_t c) { return l_.x(c) >= xhi; }) - 1;
    if (areas_) row_areas_.columns(f0_, f1_);
  }

  template <typename Out> void row(int64_t r, Out out) {
    s_.countdown.step(64 * static_cast<int64_t>(s_.active.size()));
    const double yc = l_.centre_y(r);
    s_.crossings.clear();
    s_.runs.clear();
    for (Index a : s_.active) {
      const Edge &e = s_.edges[a.i];
      if (e.ly < yc && yc <= e.hy) s_.crossings.push_back({crossing(e, yc)});
      if (rule_ != rule_centre) band(e, r);
    }
    std::sort(s_.crossings.begin(), s_.crossings.end());
    const std::vector<Index> &k = s_.crossings;
    if (rule_ == rule_centre) {
      for (size_t i = 0; i + 1 < k.size(); i += 2) {
        if (k[i].i < k[i + 1].i) out(r, k[i].i, k[i + 1].i - 1, NoFraction{});
        s_.countdown.step(k[i + 1].i - k[i].i);
      }
      return;
    }
    for (size_t i = 0; i + 1 < k.size(); i += 2) {
      const int64_t c0 = std::max(k[i].i, f0_);
      const int64_t c1 = std::min(k[i + 1].i - 1, f1_);
      if (c0 <= c1) s_.runs.push_back({c0, c1});
    }
    if (s_.runs.empty()) {
      if (areas_) row_areas_.clear_row();
      return;
    }
    std::sort(s_.runs.begin(), s_.runs.end(),
              [](const Run &a, const Run &b) { return a.c0 < b.c0; });
    if (areas_) {
      row_areas_.areas_of_row();
      const double height = frame_.area_y(r) - frame_.area_y(r + 1);
      const auto fraction = [&](int64_t c) {
        return row_areas_.fraction(c, height);
      };
      merged(r, out, fraction);
      row_areas_.clear_row();
    } else {
      merged(r, out, NoFraction{});
    }
  }

  // Writes the union of the runs of a row.
  template <typename Out, typename F>
  void merged(int64_t r, Out out, const F &fraction) {
    Run cur = s_.runs[0];
    for (size_t i = 1; i < s_.runs.size(); i++) {
      const Run &n = s_.runs[i];
      if (n.c0 <= cur.c1 + 1) {
        cur.c1 = std::max(cur.c1, n.c1);
      } else {
        s_.countdown.step(cur.c1 - cur.c0 + 1);
        out(r, cur.c0, cur.c1, fraction);
        cur = n;
      }
    }
    s_.countdown.step(cur.c1 - cur.c0 + 1);
    out(r, cur.c0, cur.c1, fraction);
  }

  // The first column whose centre lies on or right of where the edge
  // crosses the centre line yc of a row: an edge there is left of the
  // centre moved right, and then down, by infinitely little, which decides
  // centres on the boundary. ncol when there is none.
  int64_t crossing(const Edge &e, double yc) const {
    return search(0, l_.ncol - 1,
                  (frame_.guess_x(e, yc) - l_.centres.cols.base) / l_.xl.step -
                      l_.xl.first,
                  [&](int64_t c) {
                    return edge_side(e, l_.centre_x(c), yc) <= 0;
                  });
  }

  // The columns of the cells of row r whose interior the edge passes
  // through, as a run, and under rule_fraction its share of their areas.
  void band(const Edge &e, int64_t r) {
    const double top = l_.y(r);
    const double bottom = l_.y(r + 1);
    if (!(e.ly < top && e.hy > bottom)) return;
    const double y0 = std::max(e.ly, bottom);
    const double y1 = std::min(e.hy, top);
    // The ends of the piece within the band, left and right, as the point
    // (x at y) where it is on the edge.
    double ul = y0, ur = y1;
    const bool horizontal = e.ly == e.hy;
    if (!horizontal && e.hx < e.lx) std::swap(ul, ur);
    // x at the left end is below u, or x at the right end above u.
    const auto left_below = [&](double u) {
      return horizontal ? e.lx < u : edge_side(e, u, ul) < 0;
    };
    const auto right_above = [&](double u) {
      return horizontal ? e.hx > u : edge_side(e, u, ur) > 0;
    };
    const int64_t last = l_.ncol - 1;
    // The piece's ends, x at ul and ur (edge_x()'s frame), and the same in
    // the grid's frame for guesses.
    const double xl = horizontal ? e.lx : frame_.edge_x(e, ul);
    const double xr = horizontal ? e.hx : frame_.edge_x(e, ur);
    const double scale = horizontal || e.far ? 1 : frame_.sx();
    const int64_t c0 = search(0, last, l_.col_guess(xl / scale) - 1,
                              [&](int64_t c) { return left_below(l_.x(c + 1)); });
    const int64_t c1 = search(0, last, l_.col_guess(xr / scale),
                              [&](int64_t c) { return !right_above(l_.x(c)); }) - 1;
    if (c0 <= c1) {
      s_.runs.push_back({c0, c1});
      if (areas_) row_areas_.boundary(c0, c1);
    }
    if (areas_ && !horizontal) row_areas_.piece(e, xl, xr, y0, y1);
  }
};

// f(feature, i0, i1) for each feature's rings i0 to i1 - 1.
template <typename F> void each_feature(const Rings &p, F f) {
  R_xlen_t i = 0;
  while (i < p.rings) {
    R_xlen_t j = i + 1;
    while (j < p.rings && p.feature[j] == p.feature[i]) j++;
    f(p.feature[i], i, j);
    i = j;
  }
}

// f(feature, row, c0, c1, fraction) for each run of cells of the features
// in `p`, in order, with the fractions of the cells covered where `areas`;
// false when the working space could not be had. The working space is its
// own, freed before it returns, so that nothing is left to free when R's
// allocations around it fail.
template <typename F>
bool each_run(const GridBorders &l, const Rings &p, Rule rule, bool areas,
              F f) {
  try {
    Scratch scratch;
    each_feature(p, [&](int feature, R_xlen_t i0, R_xlen_t i1) {
      Feature shape(l, rule, areas, &scratch);
      shape.rings(p, i0, i1);
      shape.scan([&](int64_t r, int64_t c0, int64_t c1, const auto &part) {
        f(feature, r, c0, c1, part);
      });
    });
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// A coordinate in scratch space, of this library's own type (see Index).
struct Coordinate {
  double v;
};

// Whether every feature of p goes round each point of the grid's extent
// once or not at all (winding.h), with the fault of the first that does
// not. On grids of cells so large or small that products of coordinates
// would overflow or underflow, the grid and the rings are first brought
// to cells of about 1 by powers of two (area_scale()), which changes no
// decision; the copy of the coordinates is made only then.
inline Winding feature_windings(const Grid &g, const Rings &p, Fault *fault) {
  const double sx = area_scale(x_borders(g));
  const double sy = area_scale(y_borders(g));
  if (sx == 1 && sy == 1) return windings_once(g, p, ring_sign, fault);
  try {
    std::vector<Coordinate> x(static_cast<size_t>(p.points));
    std::vector<Coordinate> y(static_cast<size_t>(p.points));
    for (R_xlen_t k = 0; k < p.points; k++) {
      x[static_cast<size_t>(k)].v = rounded(p.x[k] * sx);
      y[static_cast<size_t>(k)].v = rounded(p.y[k] * sy);
    }
    Grid scaled = g;
    scaled.xmin = rounded(g.xmin * sx);
    scaled.xmax = rounded(g.xmax * sx);
    scaled.ymin = rounded(g.ymin * sy);
    scaled.ymax = rounded(g.ymax * sy);
    Rings q = p;
    q.x = &x.data()->v;
    q.y = &y.data()->v;
    return windings_once(scaled, q, ring_sign, fault);
  } catch (const std::bad_alloc &) {
    return winding_no_memory;
  }
}

} // namespace

#endif
