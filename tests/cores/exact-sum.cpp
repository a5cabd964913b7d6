// ExactSum alone, against GMP's whole numbers and MPFR's rounding: every
// sum it gives must be the exact sum of its terms rounded once to the
// nearest double, ties to even, as MPFR rounds it with the doubles'
// exponent range and subnormals.
//
// The inputs are built from the accumulator's own structure: sums that are
// +-2^k for every k a double or a product of three doubles reaches, the
// 32-bit digit boundaries with carries through them, the carry interval
// of 1023 terms, cancellation to 0 and to the smallest subnormal, products
// whose low part is 0 or lies far below the smallest double, the rounding
// boundaries at the top and bottom of the range; then random tables whose
// exponents are drawn over the whole range.
#include "exact-sum.h"

#include <gmp.h>
#include <mpfr.h>

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <vector>

#include "check.h"
#include "gmp-doubles.h"

namespace {

// Every product of three doubles is a whole multiple of 2^-3381 (three
// 53-bit mantissas of weight down to 2^-1126 each): the reference holds its
// sum scaled by 2^scale, exactly.
constexpr int scale = 3400;

// A double as mantissa * 2^exponent, the mantissa a whole number.
struct Split {
  int64_t mantissa;
  int exponent;
};

Split split(double v) {
  int e;
  const double m = frexp(v, &e);
  return {static_cast<int64_t>(ldexp(m, 53)), e - 53};
}

class Reference {
public:
  Reference() {
    mpz_init(sum_);
    mpz_init(term_);
  }
  ~Reference() {
    mpz_clear(sum_);
    mpz_clear(term_);
  }
  Reference(const Reference &) = delete;
  Reference &operator=(const Reference &) = delete;

  // Adds a * b * c * 2^k, every factor finite.
  void add(double a, double b = 1, double c = 1, int k = 0) {
    const Split s[3] = {split(a), split(b), split(c)};
    mpz_set_si(term_, 1);
    int shift = scale + k;
    for (const Split &f : s) {
      mpz_mul_si(term_, term_, static_cast<long>(f.mantissa));
      shift += f.exponent;
    }
    if (shift < 0) {
      fprintf(stderr, "reference: a term below its scale\n");
      abort();
    }
    mpz_mul_2exp(term_, term_, static_cast<mp_bitcnt_t>(shift));
    mpz_add(sum_, sum_, term_);
  }

  // The sum rounded to the nearest double, ties to even.
  double value() const {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t r;
    mpfr_init2(r, 53);
    int t = mpfr_set_z_2exp(r, sum_, -scale, MPFR_RNDN);
    t = mpfr_subnormalize(r, t, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return d;
  }

  int sign() const { return mpz_sgn(sum_); }

private:
  mpz_t sum_, term_;
};

using gmp_doubles::same;

// One sum given to both: terms of one, two or three factors, each added by
// the accumulator's entry for that many, and a list of doubles added as a
// block (add_values) at the end.
struct Term {
  double a, b, c;
  int factors;
};

bool agrees(const std::vector<Term> &terms, const std::vector<double> &block = {}) {
  static ExactSum sum; // reused, as a summary reuses its sums: clear() is tested too
  sum.clear();
  Reference ref;
  for (const Term &t : terms) {
    if (t.factors == 1) {
      sum.add(t.a);
      ref.add(t.a);
    } else if (t.factors == 2) {
      sum.add_product(t.a, t.b);
      ref.add(t.a, t.b);
    } else {
      sum.add_product(t.a, t.b, t.c);
      ref.add(t.a, t.b, t.c);
    }
  }
  if (!block.empty()) {
    sum.add_values(block.data(), static_cast<ptrdiff_t>(block.size()));
    for (double v : block) {
      if (v == v) ref.add(v);
    }
  }
  const int s = ref.sign();
  const double want = ref.value();
  const double got = sum.value();
  const bool ok = same(got, want) && sum.sign() == s;
  if (!ok) {
    fprintf(stderr, "  %zu terms, block of %zu: got %a, want %a (sign %d, got %d)\n",
            terms.size(), block.size(), got, want, s, sum.sign());
  }
  return ok;
}

Term one(double a) { return {a, 1, 1, 1}; }
Term two(double a, double b) { return {a, b, 1, 2}; }
Term three(double a, double b, double c) { return {a, b, c, 3}; }

// 2^k as three factors, each within the doubles' range, for k from -3222
// to 3069.
Term power_of_two(int k, double sign) {
  int part[3] = {0, 0, 0};
  int left = k;
  for (int &p : part) {
    p = left < -1074 ? -1074 : left > 1023 ? 1023 : left;
    left -= p;
  }
  return three(sign * ldexp(1, part[0]), ldexp(1, part[1]), ldexp(1, part[2]));
}

// A product of powers of two times f, f taken into the factor nearest 1,
// where it stays exact.
Term times(Term t, double f) {
  double *least = &t.a;
  for (double *p : {&t.b, &t.c}) {
    if (fabs(log2(fabs(*p))) < fabs(log2(fabs(*least)))) least = p;
  }
  *least *= f;
  return t;
}

void every_power_of_two() {
  for (int k = -1074; k <= 1023; k++) {
    for (double sign : {1.0, -1.0}) {
      const double p = sign * ldexp(1, k);
      CHECK(agrees({one(p)}));
      CHECK(agrees({}, {p}));
      if (k <= 1021) {
        // 3 + -4 at every scale: the sum -2^k (and +2^k).
        CHECK(agrees({two(3 * sign, ldexp(1, k)), two(-4 * sign, ldexp(1, k))}));
        CHECK(agrees({}, {3 * p, -4 * p}));
        CHECK(agrees({one(3 * p), one(-4 * p), one(p)}));
      }
      if (k <= 1022 && k >= -1073) {
        // +-2^k as the difference of its neighbours' powers.
        CHECK(agrees({one(2 * p), one(-p)}));
      }
    }
  }
  // Products of three powers of two: low parts of 0, down to 2^-3222,
  // alone, with a double beside them, and cancelled by their neighbours.
  for (int k = -3222; k <= 3069; k++) {
    for (double sign : {1.0, -1.0}) {
      const Term t = power_of_two(k, sign);
      const Term twice = power_of_two(k + 1, -sign);
      CHECK(agrees({t}));
      CHECK(agrees({t, t, t, twice}));
      CHECK(agrees({t, one(ldexp(sign, -1074))}));
      CHECK(agrees({t, one(ldexp(-sign, -1074))}));
    }
  }
}

// Sums through every 32-bit digit: +-(2^32 - 1) * 2^(32m) and their
// neighbours, which carry into the digit above or borrow from it.
void digit_boundaries() {
  const double digit = 4294967295.0; // 2^32 - 1
  for (int j = -3222 / 32; j * 32 <= 3069 - 32; j++) {
    for (double sign : {1.0, -1.0}) {
      const int w = 32 * j;
      // the weight 2^w as a product of three doubles where needed
      const Term at = power_of_two(w, sign);
      const Term full = times(at, digit);
      const Term above = power_of_two(w + 32, sign);
      const Term below = power_of_two(w - 1, sign);
      const Term minus = power_of_two(w, -sign);
      CHECK(agrees({full, at}));             // a carry out of the digit
      CHECK(agrees({full, at, minus}));      // and back
      CHECK(agrees({full, below}));          // just below the carry
      CHECK(agrees({above, minus}));         // a borrow from the digit above
      CHECK(agrees({above, minus, minus}));
      CHECK(agrees({full, full, full, at})); // carries of several
      CHECK(agrees({full, times(above, digit), at})); // through two digits
    }
  }
}

// The pending carries: every limb gains up to 2^53 a term, and carries are
// passed every 1023 terms.
void carry_interval() {
  const double big = 9007199254740991.0; // 2^53 - 1
  for (int n : {1022, 1023, 1024, 1025, 2046, 2047, 2048, 3000}) {
    for (int w : {-1074, -1000, -64, -32, -31, 0, 1, 31, 32, 900, 970}) {
      for (double sign : {1.0, -1.0}) {
        const double v = sign * ldexp(big, w);
        if (!(fabs(v) <= DBL_MAX)) continue;
        std::vector<Term> terms(static_cast<size_t>(n), one(v));
        CHECK(agrees(terms));
        CHECK(agrees({}, std::vector<double>(static_cast<size_t>(n), v)));
        // the same, every other term of the other sign and one less
        for (size_t i = 1; i < terms.size(); i += 2) terms[i] = one(-ldexp(sign * (big - 1), w));
        CHECK(agrees(terms));
      }
    }
  }
}

// Sums that cancel to 0, to the smallest subnormal, and to values just
// above and below the rounding boundaries of the range.
void cancellation_and_rounding() {
  const double tiny = ldexp(1, -1074);
  std::mt19937_64 rng(20270105);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::uniform_real_distribution<double> mantissa(1, 2);
  for (int i = 0; i < 2000; i++) {
    const double x = ldexp(mantissa(rng), exponent(rng) - 1);
    if (!(x <= DBL_MAX)) continue;
    const double y = ldexp(mantissa(rng), exponent(rng) / 2);
    CHECK(agrees({one(x), one(-x)}));
    CHECK(agrees({one(x), one(tiny), one(-x)}));
    CHECK(agrees({one(-x), one(-tiny), one(x)}));
    CHECK(agrees({two(x, y), two(-x, y)}));
    CHECK(agrees({two(x, y), two(-x, y), one(tiny)}));
    CHECK(agrees({}, {x, tiny, -x}));
    // a product less its rounding: the error term alone
    const double r = x * y;
    if (fabs(r) <= DBL_MAX && fabs(r) >= DBL_MIN) {
      CHECK(agrees({two(x, y), one(-r)}));
      CHECK(agrees({three(x, y, 0.75), two(-r, 0.75)}));
    }
  }
  // Ties at the bottom: 2^-1075 rounds to 0 (even), anything above it to
  // 2^-1074; 3 * 2^-1075 to 2^-1073.
  const Term half = power_of_two(-1075, 1);
  CHECK(agrees({half}));
  CHECK(agrees({half, power_of_two(-3222, 1)}));
  CHECK(agrees({half, power_of_two(-3222, -1)}));
  CHECK(agrees({half, half, half}));
  CHECK(agrees({power_of_two(-1075, -1), power_of_two(-3000, -1)}));
  // Ties at the top: DBL_MAX and half its last place round up to infinity,
  // and anything less stays DBL_MAX; far past it is infinite.
  const double top = ldexp(1, 970);
  CHECK(agrees({one(DBL_MAX), one(top)}));
  CHECK(agrees({one(DBL_MAX), one(top), one(-tiny)}));
  CHECK(agrees({one(-DBL_MAX), one(-top), one(tiny)}));
  CHECK(agrees({one(DBL_MAX), one(DBL_MAX), one(-DBL_MAX)}));
  CHECK(agrees({three(DBL_MAX, DBL_MAX, DBL_MAX)}));
  CHECK(agrees({three(DBL_MAX, DBL_MAX, -DBL_MAX), three(DBL_MAX, DBL_MAX, DBL_MAX)}));
  CHECK(agrees({}, {DBL_MAX, DBL_MAX, -DBL_MAX, top}));
}

// Infinities and NaN, which the digits do not hold.
void specials() {
  ExactSum sum;
  const double v[] = {1, NAN, INFINITY, 2};
  CHECK(sum.add_values(v, 4) == 1);
  CHECK(sum.value() == INFINITY && sum.sign() == 1);
  sum.add(-INFINITY);
  CHECK(isnan(sum.value()) && sum.sign() == 0);
  sum.clear();
  sum.add_product(-INFINITY, 2, 3);
  CHECK(sum.value() == -INFINITY && sum.sign() == -1);
  sum.clear();
  sum.add_product(NAN, 2);
  CHECK(isnan(sum.value()));
  sum.clear();
  sum.add_product(INFINITY, 0);
  sum.add_product(0, NAN, 1);
  CHECK(same(sum.value(), 0.0) && sum.sign() == 0);
}

// Random tables: signed values, weights and fractions of exponents drawn
// over the whole range, as one, two and three factors, and as blocks of
// every length around the block size, NaN among them.
void random_tables() {
  std::mt19937_64 rng(1074);
  std::uniform_int_distribution<int> any(-1074, 1023), weight(-600, 600),
      fraction(-1074, 0), length(1, 2100), factors(1, 3), coin(0, 1);
  std::uniform_real_distribution<double> mantissa(0.5, 1);
  const auto draw = [&](std::uniform_int_distribution<int> &e, bool powers) {
    const double m = powers ? 0.5 : mantissa(rng);
    const double v = ldexp(m, e(rng) + 1);
    return coin(rng) ? -v : v;
  };
  for (int table = 0; table < 400; table++) {
    const bool powers = table % 2 == 0;
    std::vector<Term> terms;
    const int n = length(rng) / (table % 3 + 1);
    for (int i = 0; i < n; i++) {
      const int f = factors(rng);
      const double a = draw(any, powers);
      if (!(fabs(a) <= DBL_MAX)) continue;
      if (f == 1) terms.push_back(one(a));
      if (f == 2) terms.push_back(two(a, draw(weight, powers)));
      if (f == 3) terms.push_back(three(a, draw(weight, powers), fabs(draw(fraction, powers))));
    }
    std::vector<double> block;
    const int m = table % 4 == 0 ? 0 : length(rng);
    // values of a narrow range at times, where extraction takes one pass
    std::uniform_int_distribution<int> narrow(-40, 40);
    for (int i = 0; i < m; i++) {
      const double v = table % 4 == 1 ? draw(narrow, false) : draw(any, powers);
      if (fabs(v) <= DBL_MAX) block.push_back(v);
      if (i % 997 == 996) block.push_back(NAN);
    }
    CHECK(agrees(terms, block));
  }
}

} // namespace

int main() {
  every_power_of_two();
  digit_boundaries();
  carry_interval();
  cancellation_and_rounding();
  specials();
  random_tables();
  return check::finish("exact-sum");
}
