#ifndef KELBIM_ORIENT_H
#define KELBIM_ORIENT_H

// The side of a line on which a point lies, decided exactly for any finite
// doubles: the sign of
//
//   (ax - cx) * (by - cy) - (ay - cy) * (bx - cx),
//
// positive when a, b, c turn counter-clockwise (c left of a -> b), negative
// when they turn clockwise, 0 when they lie on one line. Where every
// coordinate is 0 or of a magnitude in [2^-400, 2^501), the determinant is
// first evaluated in doubles with a bound on its rounding error (Shewchuk,
// "Adaptive precision floating-point arithmetic and fast robust geometric
// predicates", 1997); only where the bound does not settle the sign is it
// evaluated again exactly, as a sum of doubles that do not overlap. Both
// hold only while no product overflows or underflows, which those
// magnitudes ensure: differences stay below 2^502 and, where not 0, at or
// above 2^-452 (the lowest bit of a double of 2^-400), so products lie
// between 2^-904 and 2^1004, and so do the parts of the exact products.
// Other coordinates, far or tiny, are rare, and evaluated in whole numbers
// wide enough for any double (wide.h).
//
// Every product and sum is rounded on its own: exact.h comes first, and the
// error-free transformations below pass each product through rounded(), so
// that no fused multiply-add changes them. Products are split by Dekker's
// method, not by fma, which not every target has.
#include "exact.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "wide.h"

namespace {

// Whether v is 0 or of a magnitude in [2^-400, 2^501): its exponent field
// within [1023 - 400, 1023 + 500].
KELBIM_INLINE bool moderate(double v) {
  uint64_t b;
  memcpy(&b, &v, sizeof b);
  b &= ~(uint64_t{1} << 63);
  return b == 0 || (b >> 52) - 623 <= 900;
}

// a + b as x + y exactly, x the rounded sum.
KELBIM_INLINE void two_sum(double a, double b, double *x, double *y) {
  const double s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  *x = s;
  *y = (a - av) + (b - bv);
}

// a - b as x + y exactly.
KELBIM_INLINE void two_diff(double a, double b, double *x, double *y) {
  const double s = a - b;
  const double bv = a - s;
  const double av = s + bv;
  *x = s;
  *y = (a - av) + (bv - b);
}

// a as hi + lo, each of at most 26 significant bits.
KELBIM_INLINE void split(double a, double *hi, double *lo) {
  const double c = rounded(134217729.0 * a); // 2^27 + 1
  const double big = c - a;
  *hi = c - big;
  *lo = a - *hi;
}

// a * b as x + y exactly.
KELBIM_INLINE void two_product(double a, double b, double *x, double *y) {
  const double p = rounded(a * b);
  double ah, al, bh, bl;
  split(a, &ah, &al);
  split(b, &bh, &bl);
  const double e1 = p - rounded(ah * bh);
  const double e2 = e1 - rounded(al * bh);
  const double e3 = e2 - rounded(ah * bl);
  *x = p;
  *y = rounded(al * bl) - e3;
}

// Adds b to the expansion e of n terms (increasing magnitude, not
// overlapping), in place; returns the new number of terms, zeros dropped.
inline int grow_expansion(double *e, int n, double b) {
  double q = b;
  int m = 0;
  for (int i = 0; i < n; i++) {
    double s, t;
    two_sum(q, e[i], &s, &t);
    q = s;
    if (t != 0) e[m++] = t;
  }
  if (q != 0) e[m++] = q;
  return m;
}

// The sign of (ax - cx) * (by - cy) - (ay - cy) * (bx - cx), exactly.
inline int orient_exact(double ax, double ay, double bx, double by, double cx,
                        double cy) {
  double d[4][2];
  two_diff(ax, cx, &d[0][0], &d[0][1]);
  two_diff(by, cy, &d[1][0], &d[1][1]);
  two_diff(ay, cy, &d[2][0], &d[2][1]);
  two_diff(bx, cx, &d[3][0], &d[3][1]);
  double e[17];
  int n = 0;
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) {
      double x, y;
      two_product(d[0][i], d[1][j], &x, &y);
      n = grow_expansion(e, n, y);
      n = grow_expansion(e, n, x);
      two_product(d[2][i], d[3][j], &x, &y);
      n = grow_expansion(e, n, -y);
      n = grow_expansion(e, n, -x);
    }
  }
  // The largest term of a nonoverlapping expansion carries its sign.
  if (n == 0) return 0;
  return e[n - 1] > 0 ? 1 : -1;
}

// The same in whole numbers, for any finite doubles.
inline int orient_wide(double ax, double ay, double bx, double by, double cx,
                       double cy) {
  const double all[6] = {ax, ay, bx, by, cx, cy};
  const int s = wide_scale(all, 6);
  Wide u, v, left, right;
  wide_difference(ax, cx, s, &u);
  wide_difference(by, cy, s, &v);
  wide_product(u, v, &left);
  wide_difference(ay, cy, s, &u);
  wide_difference(bx, cx, s, &v);
  wide_product(u, v, &right);
  return wide_compare(left, right);
}

// The sign of the determinant: 1, -1 or 0.
inline int orient(double ax, double ay, double bx, double by, double cx,
                  double cy) {
  if (!(moderate(ax) && moderate(ay) && moderate(bx) && moderate(by) &&
        moderate(cx) && moderate(cy))) {
    return orient_wide(ax, ay, bx, by, cx, cy);
  }
  const double left = rounded((ax - cx) * (by - cy));
  const double right = rounded((ay - cy) * (bx - cx));
  const double det = left - right;
  // Shewchuk's ccwerrboundA, (3 + 16 eps) eps with eps = 2^-53.
  const double bound = 3.3306690738754716e-16 * (fabs(left) + fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  return orient_exact(ax, ay, bx, by, cx, cy);
}

} // namespace

#endif
