// The wide whole numbers alone, against GMP's: every operation must give
// the exact whole number (wide_set, wide_sum, wide_difference,
// wide_product, the shifts), the exact comparison, and wide_quotient and
// wide_meet the exact quotient rounded to the nearest double, ties to even,
// within the sizes wide.h promises: doubles at the scale of the least
// exponent among them (at most 2098 bits), their differences, products of
// two of those and sums of such products, within 136 limbs.
//
// The inputs are built from the numbers' structure: every power of two at
// every scale below it, the 32-bit limb boundaries with carries and
// borrows through every limb (2^(32k) - 1 and 2^(32k), +-1), numbers of
// long runs of ones and zeros (GMP's mpz_rrandomb) of every length up to
// the promise, every combination of signs and of an operand being the
// result, cancellation to 0, quotients exactly halfway between doubles and
// just off, in the normal and subnormal range and rounding to 0; and
// random tables of doubles whose exponents are drawn over the whole range.
#include "wide.h"

#include <gmp.h>

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include "check.h"
#include "gmp-doubles.h"

namespace {

using gmp_doubles::Random;
using gmp_doubles::nearest;
using gmp_doubles::scaled;
using gmp_doubles::within_range;

// Whether w is well formed: a sign of -1, 0 or 1, n limbs within the
// array, the highest not 0, and n = 0 exactly for 0.
bool well_formed(const Wide &w) {
  if (w.n < 0 || w.n > wide_limbs) return false;
  if (w.n == 0) return w.sign == 0;
  return (w.sign == 1 || w.sign == -1) && w.limb[w.n - 1] != 0;
}

// The whole number w stands for.
void value_of(const Wide &w, mpz_t out) {
  mpz_import(out, static_cast<size_t>(w.n), -1, sizeof(uint32_t), 0, 0, w.limb);
  if (w.sign < 0) mpz_neg(out, out);
}

// z as a Wide; z must fit.
Wide wide_of(const mpz_t z) {
  Wide w;
  size_t count = 0;
  if (mpz_sizeinbase(z, 2) > 32 * wide_limbs) abort();
  mpz_export(w.limb, &count, -1, sizeof(uint32_t), 0, 0, z);
  w.n = static_cast<int>(count);
  w.sign = mpz_sgn(z);
  return w;
}

// GMP's numbers that the checks reuse.
class Numbers {
public:
  Numbers() {
    for (mpz_t &z : z_) mpz_init(z);
    mpq_init(q_);
    gmp_randinit_mt(state_);
    gmp_randseed_ui(state_, 2027);
  }
  ~Numbers() {
    for (mpz_t &z : z_) mpz_clear(z);
    mpq_clear(q_);
    gmp_randclear(state_);
  }
  Numbers(const Numbers &) = delete;
  Numbers &operator=(const Numbers &) = delete;

  // Whether w is well formed and stands for z.
  bool is(const Wide &w, const mpz_t z) {
    if (!well_formed(w)) return false;
    value_of(w, z_[0]);
    return mpz_cmp(z_[0], z) == 0;
  }

  // A number of `bits` bits or fewer, of long runs of ones and zeros or of
  // random bits, of either sign or 0.
  void draw(mpz_t out, int bits, Random &random) {
    if (bits <= 0 || random.in(0, 15) == 0) {
      mpz_set_ui(out, 0);
      return;
    }
    const int b = random.in(1, bits);
    if (random.coin()) {
      mpz_rrandomb(out, state_, static_cast<mp_bitcnt_t>(b));
    } else {
      mpz_urandomb(out, state_, static_cast<mp_bitcnt_t>(b));
    }
    if (random.coin()) mpz_neg(out, out);
  }

  mpz_t z_[6];
  mpq_t q_;
  gmp_randstate_t state_;
};

Numbers &numbers() {
  static Numbers n;
  return n;
}

// binary() and wide_scale() for v: v = m * 2^e with m odd, or m = 0.
bool binary_is_exact(double v) {
  const Binary b = binary(v);
  if (v == 0) return b.m == 0;
  if ((b.m & 1) == 0 || b.m >> 53 != 0 || b.e < -1074 || b.e > 1023) {
    return false;
  }
  return ldexp(static_cast<double>(b.m), b.e) == fabs(v) &&
         wide_scale(&v, 1) == b.e;
}

// wide_set(v, scale) for a scale at or below v's least exponent: v / 2^scale.
bool set_is_exact(double v, int scale) {
  Numbers &g = numbers();
  Wide w;
  wide_set(v, scale, &w);
  // v * 2^1074 is whole, and so is v / 2^scale: the shift drops no bit.
  scaled(v, g.z_[1]);
  mpz_tdiv_q_2exp(g.z_[2], g.z_[1], static_cast<mp_bitcnt_t>(scale + 1074));
  return g.is(w, g.z_[2]);
}

// Every power of two and its neighbours, both signs, at its own scale, at
// the least scale and at scales across the limb boundaries below it.
void doubles_as_whole_numbers() {
  for (int k = -1074; k <= 1023; k++) {
    for (double sign : {1.0, -1.0}) {
      const double p = sign * ldexp(1, k);
      for (double v : {p, nextafter(p, 0), nextafter(p, 2 * p), 3 * p}) {
        if (!isfinite(v)) continue;
        CHECK(binary_is_exact(v));
        const int e = binary(v).e;
        CHECK(set_is_exact(v, e));
        CHECK(set_is_exact(v, -1074));
        for (int s = e - 1; s >= -1074; s -= 31) CHECK(set_is_exact(v, s));
        for (int d = 0; d < 64 && e - d >= -1074; d++) {
          CHECK(set_is_exact(v, e - d));
        }
      }
    }
  }
  CHECK(binary_is_exact(0.0) && binary_is_exact(-0.0));
  CHECK(binary_is_exact(DBL_MAX) && binary_is_exact(-DBL_MAX));
  CHECK(binary_is_exact(DBL_MIN) && binary_is_exact(nextafter(DBL_MIN, 0)));
  const double none[3] = {0.0, -0.0, 0.0};
  CHECK(wide_scale(none, 3) == 0);
  Wide w;
  wide_set(-0.0, -1074, &w);
  CHECK(well_formed(w) && w.sign == 0);
  // The least exponent among several, whichever comes where.
  Random random(11);
  for (int t = 0; t < 20000; t++) {
    double v[5];
    int least = 1024;
    for (double &x : v) {
      x = random.in(0, 7) == 0 ? 0.0 : random.any();
      if (x != 0 && binary(x).e < least) least = binary(x).e;
    }
    const int scale = wide_scale(v, 5);
    CHECK(scale == (least == 1024 ? 0 : least));
    for (double x : v) CHECK(set_is_exact(x, scale));
    // Their differences, (x - y) / 2^scale, against GMP's.
    Numbers &g = numbers();
    for (int i = 0; i + 1 < 5; i++) {
      Wide d;
      wide_difference(v[i], v[i + 1], scale, &d);
      scaled(v[i], g.z_[1]);
      scaled(v[i + 1], g.z_[2]);
      mpz_sub(g.z_[1], g.z_[1], g.z_[2]);
      mpz_tdiv_q_2exp(g.z_[2], g.z_[1], static_cast<mp_bitcnt_t>(scale + 1074));
      CHECK(g.is(d, g.z_[2]));
    }
  }
}

// sa * a + sb * b into a fresh Wide, into a's place and into b's, against
// GMP; and the comparison and the bits of each.
bool sum_agrees(const mpz_t a, const mpz_t b) {
  Numbers &g = numbers();
  const Wide wa = wide_of(a), wb = wide_of(b);
  bool ok = wide_compare(wa, wb) == (mpz_cmp(a, b) > 0) - (mpz_cmp(a, b) < 0) &&
            wide_bits(wa) == (mpz_sgn(a) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(a, 2)));
  for (int sa : {1, -1}) {
    for (int sb : {1, -1}) {
      mpz_set(g.z_[4], a);
      if (sa < 0) mpz_neg(g.z_[4], g.z_[4]);
      if (sb < 0) {
        mpz_sub(g.z_[4], g.z_[4], b);
      } else {
        mpz_add(g.z_[4], g.z_[4], b);
      }
      Wide out, x = wa, y = wb;
      wide_sum(wa, sa, wb, sb, &out);
      ok = ok && g.is(out, g.z_[4]);
      wide_sum(x, sa, wb, sb, &x);
      ok = ok && g.is(x, g.z_[4]);
      wide_sum(wa, sa, y, sb, &y);
      ok = ok && g.is(y, g.z_[4]);
    }
  }
  return ok;
}

bool product_agrees(const mpz_t a, const mpz_t b) {
  Numbers &g = numbers();
  const Wide wa = wide_of(a), wb = wide_of(b);
  Wide out;
  wide_product(wa, wb, &out);
  mpz_mul(g.z_[4], a, b);
  return g.is(out, g.z_[4]);
}

// Sums and products at the limb boundaries: 2^(32k) - 1 (every limb full),
// 2^(32k) and 2^(32k) + 1, with +-1, +-2^(32j) and each other, so that
// carries and borrows run through every limb; a number less itself.
void limb_boundaries() {
  mpz_t a, b, one;
  mpz_init(a);
  mpz_init(b);
  mpz_init_set_ui(one, 1);
  for (int k = 0; k <= 135; k++) {
    for (int d : {-1, 0, 1}) {
      mpz_set_ui(a, 0);
      mpz_setbit(a, static_cast<mp_bitcnt_t>(32 * k));
      if (d < 0) mpz_sub_ui(a, a, 1);
      if (d > 0) mpz_add_ui(a, a, 1);
      if (mpz_sizeinbase(a, 2) > 32 * 135) continue; // a sum must fit
      CHECK(sum_agrees(a, one));
      CHECK(sum_agrees(one, a));
      CHECK(sum_agrees(a, a));
      for (int j = 0; j <= k; j += (k > 12 ? 7 : 1)) {
        mpz_set_ui(b, 0);
        mpz_setbit(b, static_cast<mp_bitcnt_t>(32 * j));
        CHECK(sum_agrees(a, b));
        mpz_sub_ui(b, b, 1);
        CHECK(sum_agrees(a, b));
        CHECK(sum_agrees(b, a));
      }
      // Products whose operands fill up to 136 limbs together.
      for (int j = 0; k + j <= 134; j += (k + j > 20 ? 9 : 1)) {
        mpz_set_ui(b, 0);
        mpz_setbit(b, static_cast<mp_bitcnt_t>(32 * j));
        mpz_sub_ui(b, b, 1);
        CHECK(product_agrees(a, b));
        mpz_add_ui(b, b, 2);
        CHECK(product_agrees(a, b));
        mpz_neg(b, b);
        CHECK(product_agrees(a, b));
      }
    }
  }
  mpz_clear(a);
  mpz_clear(b);
  mpz_clear(one);
}

// Random numbers of every size up to the promise, long runs of ones and
// zeros among them: sums of numbers of up to 135 limbs, products of two
// whose limbs add up to 136 at most, and the shifts of wide_quotient.
void random_numbers() {
  Numbers &g = numbers();
  Random random(4352);
  mpz_t a, b;
  mpz_init(a);
  mpz_init(b);
  for (int t = 0; t < 20000; t++) {
    g.draw(a, 32 * 135, random);
    g.draw(b, 32 * 135, random);
    if (random.in(0, 7) == 0) mpz_neg(b, a); // cancellation to 0
    if (random.in(0, 7) == 0) mpz_add_ui(b, a, random.in(0, 2)); // near it
    if (mpz_sizeinbase(b, 2) > 32 * 135) mpz_tdiv_q_2exp(b, b, 1);
    CHECK(sum_agrees(a, b));
    const int bits = random.in(0, 32 * 136);
    g.draw(a, bits, random);
    g.draw(b, 32 * 136 - bits - 32, random);
    CHECK(product_agrees(a, b));
    // Shifts: left by any amount that fits, and halving.
    g.draw(a, 32 * 100, random);
    const int shift = random.in(0, 32 * 135 - 1 - static_cast<int>(mpz_sizeinbase(a, 2)));
    Wide w = wide_of(a), out;
    magnitude_shifted(w, shift, &out);
    mpz_abs(g.z_[4], a);
    mpz_mul_2exp(g.z_[4], g.z_[4], static_cast<mp_bitcnt_t>(shift));
    CHECK(g.is(out, g.z_[4]));
    if (mpz_sgn(a) != 0) {
      magnitude_halved(&w);
      mpz_abs(g.z_[4], a);
      mpz_tdiv_q_2exp(g.z_[4], g.z_[4], 1);
      CHECK(g.is(w, g.z_[4]));
    }
  }
  mpz_clear(a);
  mpz_clear(b);
}

// num / den * 2^scale as wide_quotient gives it, against the exact quotient
// rounded to the nearest; true where the quotient lies beyond the doubles,
// which wide_quotient does not promise.
bool quotient_agrees(const mpz_t num, const mpz_t den, int scale) {
  Numbers &g = numbers();
  mpq_set_num(g.q_, num);
  mpq_set_den(g.q_, den);
  mpq_canonicalize(g.q_);
  if (scale >= 0) {
    mpq_mul_2exp(g.q_, g.q_, static_cast<mp_bitcnt_t>(scale));
  } else {
    mpq_div_2exp(g.q_, g.q_, static_cast<mp_bitcnt_t>(-scale));
  }
  if (!within_range(g.q_)) return true;
  const double r = wide_quotient(wide_of(num), wide_of(den), scale);
  const bool ok = nearest(r, g.q_);
  if (!ok) {
    fprintf(stderr, "  wide_quotient: %s / %s * 2^%d gave %a\n",
            mpz_get_str(nullptr, 16, num), mpz_get_str(nullptr, 16, den), scale, r);
  }
  return ok;
}

// Quotients landing at every exponent from far below the least subnormal
// to the largest doubles: random numerators and denominators, exact ties
// (an odd 54-bit numerator over a power of two, halfway between two
// doubles at every exponent, subnormal ones included) and numbers a unit
// off them.
void quotients() {
  Numbers &g = numbers();
  Random random(1075);
  mpz_t num, den;
  mpz_init(num);
  mpz_init(den);
  for (int t = 0; t < 20000; t++) {
    do g.draw(num, 4200, random); while (mpz_sgn(num) == 0);
    do g.draw(den, 2100, random); while (mpz_sgn(den) == 0);
    const int target = random.in(-1140, 1024);
    const int scale = target - static_cast<int>(mpz_sizeinbase(num, 2)) +
                      static_cast<int>(mpz_sizeinbase(den, 2));
    CHECK(quotient_agrees(num, den, scale));
  }
  for (int e = -1140; e <= 1023; e++) {
    for (int d : {-1, 0, 1}) {
      // An odd number of 54 bits, times 2^e: halfway between two doubles
      // of 53 bits for normal results, and fewer for subnormal ones.
      mpz_set_ui(num, 0);
      mpz_setbit(num, 53);
      mpz_add_ui(num, num, 2 * static_cast<unsigned long>(random.in(0, 1 << 20)) + 1);
      mpz_set_ui(den, 1);
      const int bits = random.in(0, 300);
      mpz_mul_2exp(num, num, static_cast<mp_bitcnt_t>(bits));
      mpz_mul_2exp(den, den, static_cast<mp_bitcnt_t>(bits));
      if (d < 0) mpz_sub_ui(num, num, 1);
      if (d > 0) mpz_add_ui(num, num, 1);
      CHECK(quotient_agrees(num, den, e));
      mpz_neg(num, num);
      CHECK(quotient_agrees(num, den, e));
    }
  }
  mpz_clear(num);
  mpz_clear(den);
}

// wide_meet() against the exact x of (ax (by - v) + bx (v - ay)) / (by - ay)
// rounded to the nearest: random doubles over the whole range, clustered
// and not, lines through powers of two, and v at the extremes.
bool meet_agrees(double ax, double ay, double bx, double by, double v) {
  if (!(ay != by)) return true;
  Numbers &g = numbers();
  mpz_t *z = g.z_;
  scaled(ax, z[0]);
  scaled(ay, z[1]);
  scaled(bx, z[2]);
  scaled(by, z[3]);
  scaled(v, z[4]);
  // ax (by - v) + bx (v - ay), at the scale 2^-2148, over (by - ay) at
  // 2^-1074.
  mpz_sub(z[5], z[3], z[4]);
  mpz_mul(z[5], z[5], z[0]);
  mpz_sub(z[4], z[4], z[1]);
  mpz_mul(z[4], z[4], z[2]);
  mpz_add(z[5], z[5], z[4]);
  mpz_sub(z[3], z[3], z[1]);
  mpq_set_num(g.q_, z[5]);
  mpq_set_den(g.q_, z[3]);
  mpq_canonicalize(g.q_);
  mpq_div_2exp(g.q_, g.q_, 1074);
  if (!within_range(g.q_)) return true;
  const double r = wide_meet(ax, ay, bx, by, v);
  const bool ok = nearest(r, g.q_);
  if (!ok) {
    fprintf(stderr, "  wide_meet(%a, %a, %a, %a, %a) gave %a\n", ax, ay, bx,
            by, v, r);
  }
  return ok;
}

void meets() {
  Random random(2099);
  for (int t = 0; t < 20000; t++) {
    CHECK(meet_agrees(random.any(), random.any(), random.any(), random.any(),
                      random.any()));
    const int mid = random.in(-1074, 1023);
    const int lo = mid - 40 < -1074 ? -1074 : mid - 40;
    const int hi = mid + 40 > 1023 ? 1023 : mid + 40;
    CHECK(meet_agrees(random.any(lo, hi), random.any(lo, hi),
                      random.any(lo, hi), random.any(lo, hi),
                      random.any(lo, hi)));
  }
  for (int k = -1074; k <= 1023; k++) {
    const double p = ldexp(1, k);
    for (double v : {0.0, ldexp(1, -1074), -ldexp(1, -1074), 1.0, DBL_MAX,
                     -DBL_MAX, p / 2, 3 * (p / 4)}) {
      CHECK(meet_agrees(-p, -p, p, p, v));
      CHECK(meet_agrees(0, -p, DBL_MAX, p, v));
      CHECK(meet_agrees(ldexp(1, -1074), 0, -p, p, v));
      CHECK(meet_agrees(DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX, v / 2));
    }
  }
}

} // namespace

int main() {
  doubles_as_whole_numbers();
  limb_boundaries();
  random_numbers();
  quotients();
  meets();
  return check::finish("wide");
}
