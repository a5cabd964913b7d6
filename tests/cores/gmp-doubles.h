#ifndef KELBIM_CORES_GMP_DOUBLES_H
#define KELBIM_CORES_GMP_DOUBLES_H

// What the test programs of the cores (exact-sum.cpp, orient.cpp,
// wide.cpp) share: doubles as GMP's exact numbers, the check that a double
// is a number rounded to the nearest, and doubles drawn over the whole
// range.
#include <gmp.h>

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>

namespace gmp_doubles {

// Every finite double is a whole multiple of 2^-1074.
constexpr int bottom = 1074;

// v * 2^1074, exactly.
inline void scaled(double v, mpz_t out) {
  mpq_t q;
  mpq_init(q);
  mpq_set_d(q, v);
  mpq_mul_2exp(q, q, bottom);
  mpz_set(out, mpq_numref(q)); // the denominator is 1
  mpq_clear(q);
}

inline bool same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// |q - v| compared with |q - w|, v and w finite.
inline int distance_compare(const mpq_t q, double v, double w) {
  mpq_t a, b;
  mpq_init(a);
  mpq_init(b);
  mpq_set_d(a, v);
  mpq_sub(a, q, a);
  mpq_abs(a, a);
  mpq_set_d(b, w);
  mpq_sub(b, q, b);
  mpq_abs(b, b);
  const int c = mpq_cmp(a, b);
  mpq_clear(a);
  mpq_clear(b);
  return c;
}

// Whether r is q rounded to the nearest double, ties to the even one, a 0
// with the sign of q. q must lie within the range that rounds to a finite
// double.
inline bool nearest(double r, const mpq_t q) {
  if (!isfinite(r)) return false;
  if (r == 0 && mpq_sgn(q) != 0 && (signbit(r) != 0) != (mpq_sgn(q) < 0)) {
    return false;
  }
  uint64_t bits;
  memcpy(&bits, &r, sizeof bits);
  const bool even = (bits & 1) == 0;
  for (double n : {nextafter(r, INFINITY), nextafter(r, -INFINITY)}) {
    if (!isfinite(n)) continue;
    const int c = distance_compare(q, r, n);
    if (c > 0 || (c == 0 && !even)) return false;
  }
  return true;
}

// Whether q rounds to a finite double: |q| below DBL_MAX and half its unit.
inline bool within_range(const mpq_t q) {
  mpq_t limit, a;
  mpq_init(limit);
  mpq_init(a);
  mpq_set_d(limit, DBL_MAX);
  mpq_set_d(a, ldexp(1, 970)); // the unit of the last place of DBL_MAX
  mpq_div_2exp(a, a, 1);
  mpq_add(limit, limit, a);
  mpq_abs(a, q);
  const bool ok = mpq_cmp(a, limit) < 0;
  mpq_clear(limit);
  mpq_clear(a);
  return ok;
}

// A seeded stream of numbers, the same on every platform: the engine's
// outputs are specified, and only they are used, never a distribution.
class Random {
public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  uint64_t bits() { return engine_(); }
  // A whole number in [lo, hi].
  int in(int lo, int hi) {
    return lo + static_cast<int>(bits() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool coin() { return (bits() & 1) != 0; }
  // A double of either sign whose exponent is drawn uniformly from
  // [lo, hi] (-1074 to 1023 at most), its mantissa at random; exponents
  // below -1022 give subnormals.
  double any(int lo = -1074, int hi = 1023) {
    const int e = in(lo, hi);
    const double m = static_cast<double>((bits() >> 12) | (uint64_t{1} << 52));
    double v;
    if (e >= -1022) {
      v = ldexp(m, e - 52);
    } else {
      // The bits of a subnormal of exponent e: e + 1074 of them below the
      // leading one.
      v = ldexp(static_cast<double>(
                    (uint64_t{1} << (e + 1074)) |
                    (bits() & ((uint64_t{1} << (e + 1074)) - 1))),
                -1074);
    }
    return coin() ? -v : v;
  }

private:
  std::mt19937_64 engine_;
};

} // namespace gmp_doubles

#endif
