#ifndef KELBIM_WINDING_H
#define KELBIM_WINDING_H

// Whether each feature of polygons goes round every point of a grid's extent
// once or not at all, for cells_in_polygons_ (polygons.cpp), which refuses a
// feature that does not: the three rules follow one region, and a feature
// whose rings cross or whose parts overlap has none that they agree on.
//
// The winding number of a point off the edges is the sum of the signs of
// the edges that cross the horizontal line through it on its right: +1 for
// an edge that goes up with the feature on its left, -1 for one that goes
// down, once each ring's direction is made counter-clockwise for outer rings
// and clockwise for holes (polygons.cpp's ring_sign()). A valid feature's
// is 1 inside it and 0 elsewhere. Rings that cross, parts that overlap, a
// part inside another that is not a hole, a hole outside its ring and edges
// that run along each other the same way all make it something else about
// some points: 2 or more where areas overlap, -1 or less where a ring runs
// the wrong way. Edges gone over again the other way cancel, and rings that
// touch at a point change nothing. Only points of the extent's interior
// count: what lies outside it gives no cells.
//
// The extent is cut along every y at which an edge ends into slabs, in each
// of which every edge that enters it crosses it from its lower line to its
// upper one. Within the rectangle of a slab and the extent's x range, the
// pieces of those edges are chords, each from one point of the rectangle's
// boundary to another. Chords that cross do so where their ends interleave
// along the boundary; where no two do, every part of the rectangle that they
// bound reaches its boundary, along an arc or at a point between two chords
// that meet there. A walk round the boundary, counter-clockwise from the
// bottom left corner, then meets every part: starting from the winding
// number just inside that corner, it passes the ends of the chords in
// order, adding or taking away each one's sign, and keeps the chords it is
// within on a stack; a chord that ends while another that began inside it
// is open crosses that one. Chords along the same line are one chord with
// the sum of their signs, which is none at all for edges gone over again
// the other way. A crossing of two chords refuses the feature even where
// other chords cross at the same point so that the windings about it stay
// 0 and 1: such rings cross, and rings that meet only at vertices are
// followed exactly.
//
// Where an edge crosses a line, and in what order two edges cross one, is
// decided exactly. A coordinate is first computed in doubles with a bound on
// its error; orient() settles an edge against a point, and where two edges'
// coordinates on one line are too close for their bounds, the sign of their
// difference is evaluated as an expansion (orient.h): a sum of doubles that
// do not overlap, exact for coordinates whose products of three
// differences stay within the range of doubles.
#include "orient.h"

#include <math.h>

#include <algorithm>
#include <new>
#include <vector>

#include "interrupts.h"
#include "read.h"

namespace {

// Where an edge lies against the extent's x range: within it, on or across
// a wall, or wholly left or right of it.
enum Reach { reach_inner, reach_wall, reach_left, reach_right };

// A non-horizontal edge of a feature, from its lower end to its higher one,
// with the change in the winding number from its right to its left, the
// ring it comes from, counted from 1 within the feature, and its reach.
struct WindEdge {
  double lx, ly, hx, hy;
  int sign;
  int ring;
  Reach reach;
};

// A coordinate where an edge's line meets a line of the grid, in doubles,
// with a bound on its error: 0 where it is exact, infinite where no bound
// holds.
struct Spot {
  double at;
  double err;
};

// The u at v of the line through (u0, v0) and (u1, v1), v0 != v1:
// u0 + (v - v0) * (u1 - u0) / (v1 - v0), each operation rounded. The
// quotient carries five roundings and the sum one more, so the error is
// within (6 |q| + 2 |u|) 2^-53, while the product and the quotient stay
// clear of the subnormal range and nothing overflows.
inline Spot spot(double u0, double v0, double u1, double v1, double v) {
  if (v == v0 || u0 == u1) return {u0, 0};
  if (v == v1) return {u1, 0};
  const double p = rounded((v - v0) * (u1 - u0));
  const double q = p / (v1 - v0);
  const double u = u0 + q;
  const double err = rounded(6 * fabs(q)) + rounded(2 * fabs(u));
  if (!(fabs(p) >= 9.3326361850321888e-302 /* 2^-1000 */ && fabs(q) >= 9.3326361850321888e-302 /* 2^-1000 */ && err < INFINITY)) {
    return {u, INFINITY};
  }
  return {u, err * 1.1102230246251565e-16 /* 2^-53 */};
}

// Adds s * a * b * c to the expansion e of n terms, where a, b and c are
// each the exact sum of two doubles and s is 1 or -1; returns the new
// number of terms, at most n + 32.
inline int add_triple(double *e, int n, const double *a, const double *b,
                      const double *c, double s) {
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) {
      double ab[2];
      two_product(a[i], b[j], &ab[1], &ab[0]);
      for (int m = 0; m < 2; m++) {
        for (int k = 0; k < 2; k++) {
          double hi, lo;
          two_product(ab[m], c[k], &hi, &lo);
          if (lo != 0) n = grow_expansion(e, n, s * lo);
          if (hi != 0) n = grow_expansion(e, n, s * hi);
        }
      }
    }
  }
  return n;
}

// The sign of u_p(v) - u_q(v), exactly, where u_s(v) is the u at v of the
// line through segment s, (su0, sv0) to (su1, sv1) with sv0 != sv1: that
// of
//
//   (pu0 - qu0) dp dq + (v - pv0) (pu1 - pu0) dq - (v - qv0) (qu1 - qu0) dp
//
// with dp = pv1 - pv0 and dq = qv1 - qv0, times the signs of dp and dq.
inline int order_exact(double pu0, double pv0, double pu1, double pv1,
                       double qu0, double qv0, double qu1, double qv1,
                       double v) {
  double du[2], dp[2], dq[2], tp[2], wp[2], tq[2], wq[2];
  two_diff(pu0, qu0, &du[1], &du[0]);
  two_diff(pv1, pv0, &dp[1], &dp[0]);
  two_diff(qv1, qv0, &dq[1], &dq[0]);
  two_diff(v, pv0, &tp[1], &tp[0]);
  two_diff(pu1, pu0, &wp[1], &wp[0]);
  two_diff(v, qv0, &tq[1], &tq[0]);
  two_diff(qu1, qu0, &wq[1], &wq[0]);
  double e[96];
  int n = add_triple(e, 0, du, dp, dq, 1);
  n = add_triple(e, n, tp, wp, dq, 1);
  n = add_triple(e, n, tq, wq, dp, -1);
  // The largest term of a nonoverlapping expansion carries its sign; the
  // rounded differences dp and dq carry theirs.
  const int d = n == 0 ? 0 : (e[n - 1] > 0 ? 1 : -1);
  return (dp[1] > 0) == (dq[1] > 0) ? d : -d;
}

// The sign of the difference of two spots' coordinates, where their bounds
// settle it; 2 where they do not.
inline int spot_order(const Spot &p, const Spot &q) {
  const double d = p.at - q.at;
  if (p.err == 0 && q.err == 0) return (d > 0) - (d < 0);
  const double bound = 2 * (p.err + q.err);
  if (d > bound) return 1;
  if (-d > bound) return -1;
  return 2;
}

// The x where edge e crosses the line y = v, ly <= v <= hy.
inline Spot x_at(const WindEdge &e, double v) {
  return spot(e.lx, e.ly, e.hx, e.hy, v);
}

// The y where edge e, not vertical, crosses the line x = u.
inline Spot y_at(const WindEdge &e, double u) {
  return spot(e.ly, e.lx, e.hy, e.hx, u);
}

// The sign of x - c, where edge e, whose x at y = v is s, crosses the line.
inline int x_side(const WindEdge &e, const Spot &s, double v, double c) {
  const int o = spot_order(s, Spot{c, 0});
  return o != 2 ? o : orient(e.lx, e.ly, e.hx, e.hy, c, v);
}

// The sign of x_p - x_q, where edges p and q, whose x at y = v are sp and
// sq, cross the line.
inline int x_order(const WindEdge &p, const Spot &sp, const WindEdge &q,
                   const Spot &sq, double v) {
  const int o = spot_order(sp, sq);
  if (o != 2) return o;
  if (sp.err == 0) return -orient(q.lx, q.ly, q.hx, q.hy, sp.at, v);
  if (sq.err == 0) return orient(p.lx, p.ly, p.hx, p.hy, sq.at, v);
  return order_exact(p.lx, p.ly, p.hx, p.hy, q.lx, q.ly, q.hx, q.hy, v);
}

// The sign of y_p - y_q, where edges p and q, whose y at x = u are sp and
// sq, cross that line between their ends.
inline int y_order(const WindEdge &p, const Spot &sp, const WindEdge &q,
                   const Spot &sq, double u) {
  const int o = spot_order(sp, sq);
  if (o != 2) return o;
  return order_exact(p.ly, p.lx, p.hy, p.hx, q.ly, q.lx, q.hy, q.hx, u);
}

// An edge across the slab being followed: the winding number just right
// of it, while the order of the edges holds, and its x at the slab's lower
// and upper lines, where they are wanted.
struct WindLive {
  int edge;
  int right;
  Spot lo, hi;
};

// The sides of a slab's rectangle, in the order the walk follows them:
// the bottom left to right, the right wall up, the top right to left and
// the left wall down. Each side holds the corner it ends at but not the one
// it starts from, and the walk starts just after the bottom left corner.
enum Side { side_bottom, side_right, side_top, side_left };

// Where a chord meets the rectangle's boundary: its side, whether at the
// corner that side ends at, and the x (bottom, top) or y (walls) there; the
// chord's lower or upper end; and its rank in the walk, equal ends equal.
struct WindEnd {
  int chord;
  Side side;
  bool corner;
  bool lower;
  Spot at;
  int rank;
};

// An edge's chord of a slab's rectangle: the ranks of its lower and upper
// ends, those of the end the walk meets first and of the other, and the
// change in the winding number where the walk passes the first.
struct WindChord {
  int edge;
  int sign;
  int ring;
  int lower, upper;
  int open, close;
  int delta;
};

// A chord's end in the walk: its rank, that of its other end, and whether
// the walk leaves the chord there.
struct WindStep {
  int rank;
  int partner;
  int chord;
  bool closes;
};

struct WindIndex {
  int i;
};

// The working space of a call, grown to the largest feature and reused.
// It holds only this file's own types (see polygons.cpp's Scratch).
struct WindScratch {
  std::vector<WindEdge> edges;
  std::vector<WindIndex> by_end;
  std::vector<WindLive> live;
  std::vector<WindEnd> ends;
  std::vector<WindChord> chords;
  std::vector<WindStep> steps;
  std::vector<WindIndex> stack;
  Countdown countdown;
};

// What is wrong with a feature, for its fault: rings `value` and `limit`
// cross (wind_crossing, or wind_self where the two are one ring), or the
// winding number is `value` about some points next to ring `limit`
// (wind_winding); wind_none while nothing is.
enum WindProblem { wind_none, wind_crossing, wind_self, wind_winding };

struct WindFault {
  WindProblem problem;
  int value;
  int limit;
};

// Whether segments p and q cross at a point inside both.
inline bool cross(const WindEdge &p, const WindEdge &q) {
  // Apart in x, or meeting at an end, they do not.
  if (std::max(p.lx, p.hx) < std::min(q.lx, q.hx) ||
      std::max(q.lx, q.hx) < std::min(p.lx, p.hx) ||
      (p.lx == q.lx && p.ly == q.ly) || (p.hx == q.hx && p.hy == q.hy) ||
      (p.lx == q.hx && p.ly == q.hy) || (p.hx == q.lx && p.hy == q.ly)) {
    return false;
  }
  const int a = orient(p.lx, p.ly, p.hx, p.hy, q.lx, q.ly);
  const int b = orient(p.lx, p.ly, p.hx, p.hy, q.hx, q.hy);
  if (a * b >= 0) return false;
  return orient(q.lx, q.ly, q.hx, q.hy, p.lx, p.ly) *
             orient(q.lx, q.ly, q.hx, q.hy, p.hx, p.hy) < 0;
}

// The rings of one feature, and whether it goes round every point of the
// extent of grid g once or not at all.
//
// The slabs are followed from the bottom up, and the edges across each
// are kept in their order along it. Where they all lie within the walls
// and no two that are next to each other cross, that order holds from one
// slab to the next but where edges start and end, and only the parts
// between the edges there are new: the winding numbers of the others are
// those of the slab below. Only where an edge reaches a wall, or two edges
// next to each other cross somewhere, is a slab walked round whole.
class Windings {
public:
  Windings(const Grid &g, WindScratch *s)
      : x0_(g.xmin), x1_(g.xmax), y0_(g.ymin), y1_(g.ymax), s_(*s),
        winding_{wind_none, 0, 0} {
    s_.edges.clear();
  }

  // Reads ring i of the rings p, numbered `ring` within its feature, whose
  // edges take `sign`, +1 or -1, where they go up.
  void ring(const Rings &p, R_xlen_t i, int ring, double sign) {
    const int up = sign > 0 ? 1 : -1;
    const R_xlen_t s = p.start[i];
    const R_xlen_t e = p.start[i + 1];
    s_.countdown.step(e - s);
    for (R_xlen_t k = s; k < e; k++) {
      const R_xlen_t n = k + 1 < e ? k + 1 : s;
      const double ax = p.x[k], ay = p.y[k], bx = p.x[n], by = p.y[n];
      // Horizontal edges lie on the lines between slabs.
      if (ay == by || std::max(ay, by) <= y0_ || std::min(ay, by) >= y1_) {
        continue;
      }
      s_.edges.push_back(ay < by ? WindEdge{ax, ay, bx, by, up, ring, reach_inner}
                                 : WindEdge{bx, by, ax, ay, -up, ring, reach_inner});
    }
  }

  // Whether the feature goes round each point of the extent's interior
  // once or not at all; otherwise false, with what is wrong in *fault, a
  // crossing before a winding number, which a crossing may cause.
  bool once(WindFault *fault) {
    std::vector<WindEdge> &edges = s_.edges;
    bool reached[4] = {false, false, false, false};
    for (WindEdge &e : edges) {
      const double lo = std::min(e.lx, e.hx);
      const double hi = std::max(e.lx, e.hx);
      e.reach = hi <= x0_   ? reach_left
                : lo >= x1_ ? reach_right
                : lo > x0_ && hi < x1_ ? reach_inner
                                       : reach_wall;
      reached[e.reach] = true;
    }
    // Wholly left or wholly right of the extent, a feature goes round none
    // of it.
    if (!reached[reach_inner] && !reached[reach_wall] &&
        !(reached[reach_left] && reached[reach_right])) {
      return true;
    }
    std::sort(edges.begin(), edges.end(),
              [](const WindEdge &a, const WindEdge &b) { return a.ly < b.ly; });
    const size_t n = edges.size();
    std::vector<WindIndex> &by_end = s_.by_end;
    by_end.clear();
    for (size_t i = 0; i < n; i++) by_end.push_back({static_cast<int>(i)});
    std::sort(by_end.begin(), by_end.end(),
              [&](const WindIndex &a, const WindIndex &b) {
                return edges[static_cast<size_t>(a.i)].hy <
                       edges[static_cast<size_t>(b.i)].hy;
              });
    s_.live.clear();
    left_ = 0;
    left_ring_ = 0;
    walls_ = 0;
    dirty_ = true;
    unsafe_ = false;
    size_t starts = 0, ends = 0;
    for (double a = y0_; a < y1_;) {
      const int left = left_;
      from_ = -1;
      to_ = -1;
      for (; ends < n && edges[static_cast<size_t>(by_end[ends].i)].hy <= a;
           ends++) {
        leave(by_end[ends].i, a);
      }
      const size_t first = starts;
      for (; starts < n && edges[starts].ly <= a; starts++) {
      }
      // The slab reaches up to the next y at which an edge starts or ends.
      double b = y1_;
      if (starts < n) b = std::min(b, edges[starts].ly);
      if (ends < n) b = std::min(b, edges[static_cast<size_t>(by_end[ends].i)].hy);
      for (size_t i = first; i < starts; i++) enter(static_cast<int>(i), a, b);
      // What lies left of the walls changed the winding numbers of all.
      if (left_ != left) dirty_ = true;
      if (!slab(a, b, fault)) return false;
      a = b;
    }
    if (winding_.problem != wind_none) {
      *fault = winding_;
      return false;
    }
    return true;
  }

private:
  double x0_, x1_, y0_, y1_;
  WindScratch &s_;
  WindFault winding_; // the first winding number other than 0 or 1 met
  int left_;          // the sum of the signs of the edges left of the walls
  int left_ring_;     // the ring of one of them
  int walls_;         // the edges across the slab that reach a wall
  bool dirty_;        // whether the order of the edges is to be made anew
  bool unsafe_;       // whether two edges next to each other cross
  int from_, to_;     // the edges whose neighbours changed, or -1

  void note(int w, int ring) {
    if ((w == 0 || w == 1) || winding_.problem != wind_none) return;
    winding_ = {wind_winding, w, ring};
  }

  const WindEdge &edge_of(const WindLive &l) const {
    return s_.edges[static_cast<size_t>(l.edge)];
  }

  const WindEdge &edge_of(const WindEnd &end) const {
    return s_.edges[static_cast<size_t>(s_.chords[end.chord].edge)];
  }

  // The sign of x_p - x_q on the line y = v, which both cross.
  static int order_at(const WindEdge &p, const WindEdge &q, double v) {
    return x_order(p, x_at(p, v), q, x_at(q, v), v);
  }

  // Whether edge p lies left of edge q across the slab between the lines
  // y = a and y = b: at the lower line, or where they meet there, at the
  // upper one.
  static bool before(const WindEdge &p, const WindEdge &q, double a,
                     double b) {
    const int o = order_at(p, q, a);
    return o < 0 || (o == 0 && order_at(p, q, b) < 0);
  }

  // Whether edges p and q lie along each other across the slab.
  static bool along(const WindEdge &p, const WindEdge &q, double a, double b) {
    return order_at(p, q, a) == 0 && order_at(p, q, b) == 0;
  }

  // Notes that the neighbours of the edge at place i changed.
  void touched(int i) {
    from_ = from_ < 0 ? i : std::min(from_, i);
    to_ = std::max(to_, i);
  }

  // Edge i, which ends at y = a, leaves.
  void leave(int i, double a) {
    const WindEdge &e = s_.edges[static_cast<size_t>(i)];
    if (e.reach == reach_left) left_ -= e.sign;
    if (e.reach == reach_left || e.reach == reach_right) return;
    if (e.reach == reach_wall) walls_--;
    std::vector<WindLive> &live = s_.live;
    // A search and a move of the edges after it, a few at a step.
    s_.countdown.step(1 + static_cast<int64_t>(live.size() / 16));
    size_t at = 0;
    if (!dirty_) {
      // Among those that reach its upper end at the line.
      at = static_cast<size_t>(
          std::lower_bound(live.begin(), live.end(), e,
                           [&](const WindLive &l, const WindEdge &v) {
                             const WindEdge &q = edge_of(l);
                             return x_side(q, x_at(q, a), a, v.hx) < 0;
                           }) -
          live.begin());
    }
    while (at < live.size() && live[at].edge != i) at++;
    if (at == live.size()) {
      at = 0;
      while (live[at].edge != i) at++;
    }
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    const int p = static_cast<int>(at);
    if (to_ >= p) to_--;
    touched(p);
  }

  // Edge i, which starts at y = a (or below the extent), enters the slab
  // up to y = b.
  void enter(int i, double a, double b) {
    const WindEdge &e = s_.edges[static_cast<size_t>(i)];
    if (e.reach == reach_left) {
      left_ += e.sign;
      left_ring_ = e.ring;
    }
    if (e.reach == reach_left || e.reach == reach_right) return;
    if (e.reach == reach_wall) walls_++;
    std::vector<WindLive> &live = s_.live;
    s_.countdown.step(1 + static_cast<int64_t>(live.size() / 16));
    const WindLive l{i, 0, {0, 0}, {0, 0}};
    if (dirty_) {
      live.push_back(l);
      return;
    }
    const auto at = std::upper_bound(live.begin(), live.end(), e,
                                     [&](const WindEdge &v, const WindLive &q) {
                                       return before(v, edge_of(q), a, b);
                                     });
    const int p = static_cast<int>(at - live.begin());
    live.insert(at, l);
    if (to_ >= p) to_++;
    touched(p);
  }

  // The winding numbers right of the edges from place `from` on, each the
  // one left of it less its sign, noting those other than 0 and 1, up to
  // place `to` and on while they differ from those kept.
  void wind(int from, int to, double a, double b) {
    std::vector<WindLive> &live = s_.live;
    const int k = static_cast<int>(live.size());
    int w = from > 0 ? live[static_cast<size_t>(from - 1)].right : -left_;
    if (from == 0) note(w, left_ring_);
    for (int i = from; i < k; i++) {
      s_.countdown.step();
      WindLive &l = live[static_cast<size_t>(i)];
      const WindEdge &e = edge_of(l);
      w -= e.sign;
      if (i > to && w == l.right) break;
      l.right = w;
      // Between two edges along each other lies nothing.
      if ((w != 0 && w != 1) &&
          (i + 1 == k || !along(e, edge_of(live[static_cast<size_t>(i + 1)]), a, b))) {
        note(w, e.ring);
      }
    }
    // Edges newly next to each other that cross.
    for (int i = std::max(from - 1, 0); i <= std::min(to, k - 2); i++) {
      if (cross(edge_of(live[static_cast<size_t>(i)]),
                edge_of(live[static_cast<size_t>(i + 1)]))) {
        unsafe_ = true;
      }
    }
  }

  // The x of every edge across the slab at its two lines.
  void spots(double a, double b) {
    s_.countdown.step(static_cast<int64_t>(s_.live.size()));
    for (WindLive &l : s_.live) {
      l.lo = x_at(edge_of(l), a);
      l.hi = x_at(edge_of(l), b);
    }
  }

  // Follows the slab between the lines y = a and y = b, a < b; false, with
  // the fault, where two of its edges cross within the extent.
  bool slab(double a, double b, WindFault *fault) {
    std::vector<WindLive> &live = s_.live;
    if (live.empty()) {
      // The slab within the walls is one part.
      note(-left_, left_ring_);
      dirty_ = false;
      unsafe_ = false;
      return true;
    }
    if (walls_ == 0) {
      if (dirty_) {
        spots(a, b);
        std::sort(live.begin(), live.end(),
                  [&](const WindLive &p, const WindLive &q) {
                    const int o = x_order(edge_of(p), p.lo, edge_of(q), q.lo, a);
                    return o < 0 ||
                           (o == 0 && x_order(edge_of(p), p.hi, edge_of(q), q.hi, b) < 0);
                  });
        dirty_ = false;
        unsafe_ = false;
        wind(0, static_cast<int>(live.size()), a, b);
      } else if (from_ >= 0) {
        wind(from_, to_, a, b);
      }
      if (!unsafe_ || crossless(a, b)) return true;
    }
    // Edges that reach the walls, or that cross somewhere: the walk round.
    dirty_ = true;
    return walk(a, b, fault);
  }

  // Whether no two edges next to each other cross within the slab, where
  // some may cross somewhere.
  bool crossless(double a, double b) {
    spots(a, b);
    const std::vector<WindLive> &live = s_.live;
    for (size_t i = 0; i + 1 < live.size(); i++) {
      if (x_order(edge_of(live[i]), live[i].hi, edge_of(live[i + 1]),
                  live[i + 1].hi, b) >= 0 &&
          !along(edge_of(live[i]), edge_of(live[i + 1]), a, b)) {
        return false;
      }
    }
    return true;
  }

  // The sign of the difference between two ends' places along a side that
  // they share, neither at its corner, in the walk's direction.
  int place(const WindEnd &p, const WindEnd &q, double a, double b) const {
    const WindEdge &ep = edge_of(p);
    const WindEdge &eq = edge_of(q);
    switch (p.side) {
    case side_bottom:
      return x_order(ep, p.at, eq, q.at, a);
    case side_right:
      return y_order(ep, p.at, eq, q.at, x1_);
    case side_top:
      return -x_order(ep, p.at, eq, q.at, b);
    default:
      return -y_order(ep, p.at, eq, q.at, x0_);
    }
  }

  // Where the edge of chord c, which meets the rectangle's interior, enters
  // it from below (`lower`) or leaves it above: on the line y = v, whose
  // x is s and on which the edge's x compares with the walls as c0 and c1,
  // or through a wall.
  WindEnd end(int c, const WindEdge &e, bool lower, const Spot &s, int c0,
              int c1) const {
    if (c0 < 0) return {c, side_left, false, lower, y_at(e, x0_), 0};
    if (c1 > 0) return {c, side_right, false, lower, y_at(e, x1_), 0};
    if (c0 == 0) return {c, lower ? side_left : side_top, true, lower, s, 0};
    if (c1 == 0) return {c, lower ? side_bottom : side_right, true, lower, s, 0};
    return {c, lower ? side_bottom : side_top, false, lower, s, 0};
  }

  // Walks round the rectangle of the slab between the lines y = a and
  // y = b and the walls; false, with the fault, where two chords cross.
  // Winding numbers other than 0 or 1 are noted.
  bool walk(double a, double b, WindFault *fault) {
    spots(a, b);
    std::vector<WindEnd> &ends = s_.ends;
    std::vector<WindChord> &chords = s_.chords;
    ends.clear();
    chords.clear();
    // The winding number just inside the bottom left corner: less the
    // signs of the edges left of it, those left of the walls and those
    // whose x at y = a is on or left of the left wall.
    int start = -left_;
    int start_ring = left_ring_;
    for (const WindLive &l : s_.live) {
      const WindEdge &e = edge_of(l);
      const int a0 = x_side(e, l.lo, a, x0_);
      const int a1 = a0 < 0 ? -1 : x_side(e, l.lo, a, x1_);
      const int b0 = x_side(e, l.hi, b, x0_);
      const int b1 = b0 < 0 ? -1 : x_side(e, l.hi, b, x1_);
      if (a0 <= 0) {
        start -= e.sign;
        start_ring = e.ring;
      }
      // Within the walls at some y between the lines: a chord.
      if (!((a1 < 0 || b1 < 0) && (a0 > 0 || b0 > 0))) continue;
      const int c = static_cast<int>(chords.size());
      chords.push_back({l.edge, e.sign, e.ring, 0, 0, 0, 0, 0});
      ends.push_back(end(c, e, true, l.lo, a0, a1));
      ends.push_back(end(c, e, false, l.hi, b0, b1));
    }
    if (chords.empty()) {
      note(start, start_ring);
      return true;
    }
    const auto first = [&](const WindEnd &p, const WindEnd &q) {
      if (p.side != q.side) return p.side < q.side;
      if (p.corner || q.corner) return !p.corner && q.corner;
      return place(p, q, a, b) < 0;
    };
    std::sort(ends.begin(), ends.end(), first);
    int rank = 0;
    for (size_t i = 0; i < ends.size(); i++) {
      if (i > 0 && first(ends[i - 1], ends[i])) rank++;
      WindChord &ch = chords[static_cast<size_t>(ends[i].chord)];
      (ends[i].lower ? ch.lower : ch.upper) = rank;
    }
    // The walk passes a chord's lower end from its left to its right, and
    // its upper end the other way.
    for (WindChord &ch : chords) {
      const bool lower_first = ch.lower < ch.upper;
      ch.open = lower_first ? ch.lower : ch.upper;
      ch.close = lower_first ? ch.upper : ch.lower;
      ch.delta = lower_first ? -ch.sign : ch.sign;
    }
    // Chords with the same ends lie along each other: one, with the sum of
    // their signs, and none where that is 0.
    std::sort(chords.begin(), chords.end(),
              [](const WindChord &p, const WindChord &q) {
                return p.open != q.open ? p.open < q.open : p.close < q.close;
              });
    size_t kept = 0;
    for (size_t i = 0; i < chords.size(); i++) {
      if (kept > 0 && chords[kept - 1].open == chords[i].open &&
          chords[kept - 1].close == chords[i].close) {
        chords[kept - 1].delta += chords[i].delta;
        if (chords[kept - 1].delta == 0) kept--;
      } else {
        chords[kept++] = chords[i];
      }
    }
    chords.resize(kept);
    // At one point of the boundary, the chords that end there close, the
    // latest opened first, and then those that start there open, the one
    // that ends farthest on first: the order of the parts between them.
    std::vector<WindStep> &steps = s_.steps;
    steps.clear();
    for (size_t i = 0; i < chords.size(); i++) {
      const int c = static_cast<int>(i);
      steps.push_back({chords[i].open, chords[i].close, c, false});
      steps.push_back({chords[i].close, chords[i].open, c, true});
    }
    std::sort(steps.begin(), steps.end(),
              [](const WindStep &p, const WindStep &q) {
                if (p.rank != q.rank) return p.rank < q.rank;
                if (p.closes != q.closes) return p.closes;
                return p.partner > q.partner;
              });
    int w = start;
    note(w, steps.empty() ? start_ring
                          : chords[static_cast<size_t>(steps[0].chord)].ring);
    std::vector<WindIndex> &stack = s_.stack;
    stack.clear();
    for (const WindStep &st : steps) {
      const WindChord &ch = chords[static_cast<size_t>(st.chord)];
      if (!st.closes) {
        stack.push_back({st.chord});
        w += ch.delta;
      } else {
        const WindChord &top = chords[static_cast<size_t>(stack.back().i)];
        if (stack.back().i != st.chord) {
          const int r0 = std::min(ch.ring, top.ring);
          const int r1 = std::max(ch.ring, top.ring);
          *fault = {r0 == r1 ? wind_self : wind_crossing, r0, r1};
          return false;
        }
        stack.pop_back();
        w -= ch.delta;
      }
      note(w, ch.ring);
    }
    return true;
  }
};

// How a check of every feature ended.
enum Winding { winding_once, winding_refused, winding_no_memory };

// The fault of the polygons whose feature `feature` (from 1) is wrong as f
// says.
inline void wind_fault(const WindFault &f, int feature, Fault *fault) {
  constexpr Kind K = Kind::polygons;
  const double element = feature;
  const double value = f.value;
  const double limit = f.limit;
  switch (f.problem) {
  case wind_self:
    fail<K, Problem::self>(fault, "polygons", R_NilValue)
        .element(element).value(value).limit(limit);
    break;
  case wind_winding:
    fail<K, Problem::winding>(fault, "polygons", R_NilValue)
        .element(element).value(value).limit(limit);
    break;
  default:
    fail<K, Problem::crossing>(fault, "polygons", R_NilValue)
        .element(element).value(value).limit(limit);
  }
}

// Whether every feature of the rings p goes round each point of grid g's
// extent once or not at all, ring i's edges taking ring_sign(p, i) where
// they go up; otherwise the fault of the first that does not, of the kind
// "polygons", naming the feature and its rings.
template <typename Sign>
Winding windings_once(const Grid &g, const Rings &p, Sign ring_sign,
                      Fault *fault) {
  try {
    WindScratch scratch;
    R_xlen_t i = 0;
    while (i < p.rings) {
      R_xlen_t j = i + 1;
      while (j < p.rings && p.feature[j] == p.feature[i]) j++;
      Windings feature(g, &scratch);
      for (R_xlen_t k = i; k < j; k++) {
        feature.ring(p, k, static_cast<int>(k - i + 1), ring_sign(p, k));
      }
      WindFault f;
      if (!feature.once(&f)) {
        wind_fault(f, p.feature[i], fault);
        return winding_refused;
      }
      i = j;
    }
  } catch (const std::bad_alloc &) {
    return winding_no_memory;
  }
  return winding_once;
}

} // namespace

#endif
