// orient() and its parts alone, against GMP's whole numbers: the side of a
// line on which a point lies must be the sign of the exact determinant for
// every finite double, through either path: the filtered one in doubles
// (every coordinate 0 or of a magnitude in [2^-400, 2^501)) and the one in
// wide whole numbers (any other). The parts of the filtered path, the
// error-free transformations and the expansions, must be exact within that
// range, which is all they are used on.
//
// The inputs are built from the predicate's structure: every power of two
// from 2^-1074 to 2^1023 against the exponents where the paths and the
// doubles change (subnormals, the bounds of the filtered path, the largest
// doubles), both signs, points exactly on one line and one unit in the
// last place off it, Shewchuk's grid of near-collinear points at many
// scales, and random tables whose exponents are drawn over the whole range
// or clustered within it.
#include "orient.h"

#include <gmp.h>

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "check.h"
#include "gmp-doubles.h"

namespace {

using gmp_doubles::Random;
using gmp_doubles::scaled;

// The sign of (ax - cx) * (by - cy) - (ay - cy) * (bx - cx), exactly: the
// coordinates taken at the scale 2^-1074, where all are whole.
class Determinant {
public:
  Determinant() {
    for (mpz_t &z : v_) mpz_init(z);
    mpz_init(left_);
    mpz_init(right_);
  }
  ~Determinant() {
    for (mpz_t &z : v_) mpz_clear(z);
    mpz_clear(left_);
    mpz_clear(right_);
  }
  Determinant(const Determinant &) = delete;
  Determinant &operator=(const Determinant &) = delete;

  int sign(double ax, double ay, double bx, double by, double cx, double cy) {
    const double c[6] = {ax, ay, bx, by, cx, cy};
    for (int i = 0; i < 6; i++) scaled(c[i], v_[i]);
    mpz_sub(left_, v_[0], v_[4]);
    mpz_sub(right_, v_[3], v_[5]);
    mpz_mul(left_, left_, right_);
    mpz_sub(v_[0], v_[1], v_[5]);
    mpz_sub(v_[1], v_[2], v_[4]);
    mpz_mul(right_, v_[0], v_[1]);
    return mpz_cmp(left_, right_) > 0 ? 1 : (mpz_cmp(left_, right_) < 0 ? -1 : 0);
  }

private:
  mpz_t v_[6];
  mpz_t left_, right_;
};

bool is_moderate(double v) {
  const double m = fabs(v);
  return v == 0 || (m >= ldexp(1, -400) && m < ldexp(1, 501));
}

// One triple given to orient() and to each path that promises it; true
// when all agree with GMP.
bool agrees(double ax, double ay, double bx, double by, double cx, double cy) {
  static Determinant exact; // reused: its numbers grow once
  const double all[6] = {ax, ay, bx, by, cx, cy};
  for (double v : all) {
    if (!isfinite(v)) return true; // built by overflow: outside the promise
  }
  const int want = exact.sign(ax, ay, bx, by, cx, cy);
  bool in_range = true;
  for (double v : all) in_range = in_range && is_moderate(v);
  // The filter's own test of the range must be the range's.
  bool filter = true;
  for (double v : all) filter = filter && moderate(v);
  bool ok = filter == in_range && orient(ax, ay, bx, by, cx, cy) == want;
  // Far or tiny coordinates go to the wide path, which is orient() then;
  // moderate ones to the filter, and to the exact and wide paths too.
  if (in_range) {
    ok = ok && orient(bx, by, ax, ay, cx, cy) == -want &&
         orient_exact(ax, ay, bx, by, cx, cy) == want &&
         orient_wide(ax, ay, bx, by, cx, cy) == want;
  }
  if (!ok) {
    fprintf(stderr, "  orient(%a, %a, %a, %a, %a, %a): want %d, got %d\n", ax,
            ay, bx, by, cx, cy, want, orient(ax, ay, bx, by, cx, cy));
  }
  return ok;
}

// The triple and its mirror images in both axes.
bool agrees_mirrored(double ax, double ay, double bx, double by, double cx,
                     double cy) {
  bool ok = true;
  for (double sx : {1.0, -1.0}) {
    for (double sy : {1.0, -1.0}) {
      ok = agrees(sx * ax, sy * ay, sx * bx, sy * by, sx * cx, sy * cy) && ok;
    }
  }
  return ok;
}

double up(double v) { return nextafter(v, INFINITY); }
double down(double v) { return nextafter(v, -INFINITY); }

// The exponents at which the doubles or the predicate's paths change: the
// subnormals, the least normal, the lowest bit of the filter's least
// coordinate (2^-452) and its bounds (2^-400, 2^501), 1, and the largest.
const int edges[] = {-1074, -1073, -1023, -1022, -1021, -453, -452, -451,
                     -401,  -400,  -399,  -1,    0,     1,    500,  501,
                     502,   1021,  1022,  1023};

// Each power of two p = 2^k against each q of the edges, and their
// neighbours: points on the lines y = x and y = -x through 0 (determinant
// 0), one of them a unit in the last place off, a tiny way off, and
// triangles of both orientations.
void powers_of_two() {
  for (int k = -1074; k <= 1023; k++) {
    const double p = ldexp(1, k);
    for (int j : edges) {
      const double q = ldexp(1, j);
      CHECK(agrees_mirrored(p, p, q, q, 0, 0));
      CHECK(agrees(p, p, -q, -q, 0, 0));
      CHECK(agrees(p, up(p), q, q, 0, 0));
      CHECK(agrees(p, p, down(q), q, 0, 0));
      CHECK(agrees(p, p, q, q, ldexp(1, -1074), 0));
      CHECK(agrees(p, q, q, p, 0, 0));
      CHECK(agrees(p, 0, 0, q, p, q));
      CHECK(agrees(p, q, -p, -q, up(p), q));
      // The same with c away from 0, where the differences round.
      CHECK(agrees(p, p, q, q, 1, 1));
      CHECK(agrees(p + 1, p + 1, q, q, 1, 1));
    }
    CHECK(agrees_mirrored(p, p, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX));
    // Collinear on a line of slope 2^(k/2), and a unit in the last place off.
    const double s = ldexp(1, k / 2);
    CHECK(agrees_mirrored(0, 0, 1, s, 2, 2 * s));
    CHECK(agrees_mirrored(0, 0, 1, s, 2, up(2 * s)));
    CHECK(agrees_mirrored(0, 0, 1, s, up(2), 2 * s));
  }
}

// The extremes together: zeros, the least subnormal, the least normal and
// its neighbour below, the filter's bounds and their neighbours, the
// largest doubles and 1, with both signs, drawn six at a time.
void extremes() {
  const double base[] = {0,
                         ldexp(1, -1074),
                         3 * ldexp(1, -1074),
                         DBL_MIN,
                         down(DBL_MIN),
                         ldexp(1, -400),
                         down(ldexp(1, -400)),
                         ldexp(1, 501),
                         down(ldexp(1, 501)),
                         1,
                         up(1),
                         DBL_MAX,
                         down(DBL_MAX)};
  std::vector<double> values;
  for (double v : base) {
    values.push_back(v);
    if (v != 0) values.push_back(-v);
  }
  const int n = static_cast<int>(values.size());
  // Every pair of points (a, b) from the values on the axes, c at 0 and at
  // each value on the diagonal.
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      for (int k = 0; k < n; k++) {
        const double v = values[i], w = values[j], u = values[k];
        CHECK(agrees(v, w, w, v, u, u));
        CHECK(agrees(v, v, w, w, u, u));
        CHECK(agrees(v, 0, 0, w, u, u));
      }
    }
  }
  Random random(20270105);
  for (int t = 0; t < 50000; t++) {
    double c[6];
    for (double &v : c) v = values[random.in(0, n - 1)];
    CHECK(agrees(c[0], c[1], c[2], c[3], c[4], c[5]));
  }
}

// Shewchuk's test of near-collinear points: a on a grid of 64 x 64 units
// in the last place from (1/2, 1/2), b and c on the line y = x, at scales
// 2^k across the range, where the exact path decides and the filter must
// not settle a sign it cannot.
void near_collinear_grid() {
  for (int k : {-1074, -1060, -1022, -700, -452, -400, -399, -60, 0, 60,
                400, 500, 501, 502, 900, 1017}) {
    const double scale = ldexp(1, k);
    for (int i = 0; i < 64; i++) {
      for (int j = 0; j < 64; j++) {
        const double ax = ldexp(0.5 + i * ldexp(1, -53), k);
        const double ay = ldexp(0.5 + j * ldexp(1, -53), k);
        CHECK(agrees(ax, ay, 12 * scale, 12 * scale, 24 * scale, 24 * scale));
        CHECK(agrees(24 * scale, 24 * scale, ax, ay, 12 * scale, 12 * scale));
      }
    }
  }
}

// Random triples: each coordinate's exponent drawn uniformly over the whole
// range; the six drawn within a window of 60 around a random exponent, so
// that they meet in their differences; and c on the line through a and b
// as doubles round it, and a unit in the last place off.
void random_tables() {
  Random random(36);
  for (int t = 0; t < 50000; t++) {
    double c[6];
    for (double &v : c) v = random.any();
    CHECK(agrees(c[0], c[1], c[2], c[3], c[4], c[5]));
  }
  for (int t = 0; t < 50000; t++) {
    const int mid = random.in(-1074, 1023);
    const int lo = mid - 30 < -1074 ? -1074 : mid - 30;
    const int hi = mid + 30 > 1023 ? 1023 : mid + 30;
    double c[6];
    for (double &v : c) v = random.any(lo, hi);
    CHECK(agrees(c[0], c[1], c[2], c[3], c[4], c[5]));
  }
  for (int t = 0; t < 25000; t++) {
    const int mid = random.in(-1074, 1020);
    const int lo = mid - 20 < -1074 ? -1074 : mid - 20;
    const int hi = mid + 2 > 1020 ? 1020 : mid + 2;
    const double ax = random.any(lo, hi), ay = random.any(lo, hi);
    const double bx = random.any(lo, hi), by = random.any(lo, hi);
    const double f = static_cast<double>(random.in(1, 255)) / 256;
    const double cx = ax + f * (bx - ax), cy = ay + f * (by - ay);
    CHECK(agrees(ax, ay, bx, by, cx, cy));
    CHECK(agrees(ax, ay, bx, by, up(cx), cy));
    CHECK(agrees(ax, ay, bx, by, cx, down(cy)));
    CHECK(agrees(cx, cy, ax, ay, bx, by));
  }
}

// The error-free transformations and the expansions, within the filter's
// range: each result exactly the sum or product it stands for, the first
// part the rounded one, the halves of a split of 26 bits at most, and an
// expansion's terms increasing and not overlapping.
class Exact {
public:
  Exact() {
    mpq_init(a_);
    mpq_init(b_);
  }
  ~Exact() {
    mpq_clear(a_);
    mpq_clear(b_);
  }
  Exact(const Exact &) = delete;
  Exact &operator=(const Exact &) = delete;

  // Whether x + y is exactly a op b, op '+', '-' or '*'.
  bool pair(double a, double b, char op, double x, double y) {
    mpq_set_d(a_, a);
    mpq_set_d(b_, b);
    if (op == '+') mpq_add(a_, a_, b_);
    if (op == '-') mpq_sub(a_, a_, b_);
    if (op == '*') mpq_mul(a_, a_, b_);
    mpq_set_d(b_, x);
    mpq_sub(a_, a_, b_);
    mpq_set_d(b_, y);
    return mpq_equal(a_, b_) != 0;
  }

  // Whether the terms e[0] to e[n - 1] add up to the sum of `terms`.
  bool sum(const double *e, int n, const std::vector<double> &terms) {
    mpq_set_ui(a_, 0, 1);
    for (double t : terms) {
      mpq_set_d(b_, t);
      mpq_add(a_, a_, b_);
    }
    for (int i = 0; i < n; i++) {
      mpq_set_d(b_, e[i]);
      mpq_sub(a_, a_, b_);
    }
    return mpq_sgn(a_) == 0;
  }

private:
  mpq_t a_, b_;
};

// The significant bits of v: from its highest set bit to its lowest.
int significant_bits(double v) {
  if (v == 0) return 0;
  int e;
  int64_t m = static_cast<int64_t>(ldexp(fabs(frexp(v, &e)), 53));
  int bits = 53;
  while ((m & 1) == 0) {
    m >>= 1;
    bits--;
  }
  return bits;
}

// The weight of v's lowest set bit.
double lowest_bit(double v) {
  int e;
  int64_t m = static_cast<int64_t>(ldexp(fabs(frexp(v, &e)), 53));
  int shift = e - 53;
  while ((m & 1) == 0) {
    m >>= 1;
    shift++;
  }
  return ldexp(1, shift);
}

void transformations() {
  Exact exact;
  Random random(7);
  const auto moderate_any = [&]() {
    return random.coin() && random.coin() ? 0.0 : random.any(-400, 500);
  };
  for (int t = 0; t < 100000; t++) {
    // Pairs near each other in exponent as well as far apart.
    const double a = moderate_any();
    const double b = random.coin() ? moderate_any()
                                   : a * (1 + static_cast<double>(random.in(-8, 8)) * DBL_EPSILON);
    double x, y;
    two_sum(a, b, &x, &y);
    CHECK(exact.pair(a, b, '+', x, y) && x == a + b);
    two_diff(a, b, &x, &y);
    CHECK(exact.pair(a, b, '-', x, y) && x == a - b);
    // Products of differences of coordinates: factors below 2^502 and, where
    // not 0, at or above 2^-452.
    const double u = random.coin() ? random.any(-452, 501) : moderate_any();
    const double w = random.coin() ? random.any(-452, 501) : moderate_any();
    two_product(u, w, &x, &y);
    CHECK(exact.pair(u, w, '*', x, y) && x == u * w);
    double hi, lo;
    split(u, &hi, &lo);
    CHECK(hi + lo == u && exact.pair(hi, lo, '+', u, 0) &&
          significant_bits(hi) <= 26 && significant_bits(lo) <= 26);
  }
  // Expansions grown by terms of every moderate exponent, cancelling and
  // not: exact, increasing and not overlapping at every step.
  for (int t = 0; t < 2000; t++) {
    double e[64];
    int n = 0;
    std::vector<double> terms;
    bool ok = true;
    for (int i = 0; i < 40; i++) {
      double b = random.any(-400, 500);
      if (random.in(0, 3) == 0 && n > 0) b = -e[random.in(0, n - 1)];
      terms.push_back(b);
      n = grow_expansion(e, n, b);
      ok = ok && n <= static_cast<int>(terms.size()) && exact.sum(e, n, terms);
      for (int k = 0; k + 1 < n; k++) {
        ok = ok && e[k] != 0 && fabs(e[k]) < lowest_bit(e[k + 1]);
      }
    }
    CHECK(ok);
  }
}

} // namespace

int main() {
  powers_of_two();
  extremes();
  near_collinear_grid();
  random_tables();
  transformations();
  return check::finish("orient");
}
