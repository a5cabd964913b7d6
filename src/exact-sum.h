#ifndef KELBIM_EXACT_SUM_H
#define KELBIM_EXACT_SUM_H

// Sums of products of doubles without rounding, and the one rounding at the
// end: the sums behind the zonal summaries (zonal.cpp).
//
// ExactSum holds its sum as a fixed-point number of 32-bit digits, each in
// an int64_t limb so that carries wait: every bit from 2^-3488 to 2^3168,
// which holds any product of three doubles, however small (down to
// 2^-1074 cubed and the low parts of the product's splitting) or large,
// and sums of up to 2^63 of them. A double's 53 bits go to the two limbs
// they fall in, without a branch: the bits below the digit boundary to the
// lower limb, the rest, up to 53 bits, to the one above. So each limb gains
// less than 2^53 a term, and the carries are passed on every 1023 terms,
// before any limb can overflow. The value is rounded once, to the nearest
// double, ties to even, as the exact sum would be.
//
// A product is first split into doubles whose sum it is exactly (Dekker's
// two_product of orient.h, for two factors two doubles, for three four),
// each added with a power of two apart: factors far from 1 are taken as
// their mantissas in [0.5, 1) and exponents, so that no part of the
// splitting overflows or underflows.
#include "orient.h"

// Two lanes at a time where the processor has SSE2, as every x86-64 does;
// KELBIM_NO_SIMD builds the one-element loops alone. The sums are exact
// either way, so that both give the same bits.
#if defined(__SSE2__) && !defined(KELBIM_NO_SIMD)
#define KELBIM_EXACT_SSE2 1
#include <emmintrin.h>
#endif

#include <float.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

namespace {

class ExactSum {
public:
  ExactSum() {
    memset(limb_, 0, sizeof limb_);
    lo_ = limbs;
    hi_ = -1;
    clear();
  }
  ExactSum(const ExactSum &) = delete;
  ExactSum &operator=(const ExactSum &) = delete;

  // Back to 0, clearing only the limbs touched.
  void clear() {
    if (hi_ >= lo_) {
      memset(limb_ + lo_, 0, sizeof(int64_t) * static_cast<size_t>(hi_ - lo_ + 1));
    }
    lo_ = limbs;
    hi_ = -1;
    pending_ = 0;
    staged_ = 0;
    pos_inf_ = neg_inf_ = nan_ = false;
  }

  // Adds v * 2^k, v any double. Inlined where a loop adds many: a zero
  // adds nothing, which it must not be left to place (its bits, taken as
  // a subnormal's, would fall 2^k below 2^-1074, below limb 0 for the low
  // parts of the smallest products), and only infinities and NaN take a
  // branch of their own.
  KELBIM_INLINE void add(double v, int k = 0) {
    if (v == 0) return;
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const int e = static_cast<int>((bits >> 52) & 0x7ff);
    if (e == 0x7ff) {
      special(v);
      return;
    }
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) |
                       (static_cast<uint64_t>(e != 0) << 52);
    // v = m * 2^(lsb), lsb from the exponent field; a subnormal's (and
    // zero's) is -1074.
    const int pos = e + (e == 0) - 1075 + k - base;
    const int i = pos >> 5;
    const int shift = pos & 31;
    const int64_t low = static_cast<int64_t>((m << shift) & 0xffffffffu);
    const int64_t high = static_cast<int64_t>(m >> (32 - shift));
    // Both negated for a negative v: 0 or -1, ~x + 1 = -x.
    const int64_t negate = -static_cast<int64_t>(bits >> 63);
    limb_[i] += (low ^ negate) - negate;
    limb_[i + 1] += (high ^ negate) - negate;
    lo_ = i < lo_ ? i : lo_;
    hi_ = i + 1 > hi_ ? i + 1 : hi_;
    if (++pending_ == carry_every) carry();
  }

  // Adds the n doubles at x, but NaN (and NA), and returns how many were
  // NaN: a block of up to 1024 at a time by extracted(), or one at a time
  // where that declines.
  ptrdiff_t add_values(const double *x, ptrdiff_t n) {
    ptrdiff_t absent = 0;
    for (ptrdiff_t from = 0; from < n; from += block) {
      const int m = static_cast<int>(n - from < block ? n - from : block);
      const double *p = x + from;
      if (extracted(p, m)) continue;
      for (int i = 0; i < m; i++) {
        if (p[i] != p[i]) {
          absent++;
        } else {
          add(p[i]);
        }
      }
    }
    return absent;
  }

  // Adds a * b exactly.
  void add_product(double a, double b) {
    if (a == 0 || b == 0) return;
    if (moderate(a, 450) && moderate(b, 450)) {
      double x, y;
      two_product(a, b, &x, &y);
      stage(x, y);
      return;
    }
    if (!finite(a) || !finite(b)) {
      add(infinite_product(a, b, 1));
      return;
    }
    int ea, eb;
    const double ma = frexp(a, &ea);
    const double mb = frexp(b, &eb);
    double x, y;
    two_product(ma, mb, &x, &y);
    add(x, ea + eb);
    add(y, ea + eb);
  }

  // Adds a * b * c exactly.
  void add_product(double a, double b, double c) {
    if (a == 0 || b == 0 || c == 0) return;
    int k = 0;
    if (!(moderate(a, 250) && moderate(b, 250) && moderate(c, 250))) {
      if (!finite(a) || !finite(b) || !finite(c)) {
        add(infinite_product(a, b, c));
        return;
      }
      int ea, eb, ec;
      a = frexp(a, &ea);
      b = frexp(b, &eb);
      c = frexp(c, &ec);
      k = ea + eb + ec;
    }
    double x, y, p, q;
    two_product(a, b, &x, &y);
    two_product(x, c, &p, &q);
    if (k == 0) {
      stage(p, q);
    } else {
      add(p, k);
      add(q, k);
    }
    two_product(y, c, &p, &q);
    if (k == 0) {
      stage(p, q);
    } else {
      add(p, k);
      add(q, k);
    }
  }

  // The sign of the sum: -1, 0 or 1 (0 too for NaN).
  int sign() {
    flush();
    if (nan_ || (pos_inf_ && neg_inf_)) return 0;
    if (pos_inf_) return 1;
    if (neg_inf_) return -1;
    carry();
    for (int i = hi_; i >= lo_; i--) {
      if (limb_[i] != 0) return limb_[i] > 0 ? 1 : -1;
    }
    return 0;
  }

  // The sum rounded to the nearest double, ties to even; a sum past the
  // largest double is infinite.
  double value() {
    flush();
    if (nan_ || (pos_inf_ && neg_inf_)) return NAN;
    if (pos_inf_) return INFINITY;
    if (neg_inf_) return -INFINITY;
    const int s = sign();
    if (s == 0) return 0;
    // The magnitude's digits, each in [0, 2^32): after carry() only the
    // top limb may be negative, and a negative sum is negated and carried
    // again.
    int64_t d[limbs] = {0};
    for (int i = lo_; i <= hi_; i++) d[i] = s < 0 ? -limb_[i] : limb_[i];
    for (int i = lo_; i < hi_; i++) {
      const int64_t c = d[i] >> 32;
      d[i] -= c * (int64_t{1} << 32);
      d[i + 1] += c;
    }
    int t = hi_;
    while (d[t] == 0) t--;
    const auto bit = [&](int64_t b) {
      const int i = static_cast<int>(b >> 5);
      return i >= lo_ && i <= hi_ && ((d[i] >> (b & 31)) & 1) != 0;
    };
    int msb = 63;
    while (!((d[t] >> msb) & 1)) msb--;
    const int64_t top_bit = int64_t{32} * t + msb;
    // The lowest bit kept: 53 bits, or fewer below 2^-1074 (bit 0 of limb
    // 0 lies far below, so that `keep` is always above 0).
    int64_t keep = top_bit - 52;
    const int64_t least = -1074 - base;
    if (keep < least) keep = least;
    uint64_t mant = 0;
    for (int64_t b = top_bit; b >= keep; b--) mant = (mant << 1) | bit(b);
    const bool half = bit(keep - 1);
    bool below = false;
    const int i = static_cast<int>((keep - 1) >> 5);
    if (i >= lo_ && i <= hi_ &&
        (d[i] & ((int64_t{1} << ((keep - 1) & 31)) - 1)) != 0) {
      below = true;
    }
    for (int j = std::min(i - 1, hi_); !below && j >= lo_; j--) {
      below = d[j] != 0;
    }
    if (half && (below || (mant & 1))) mant++;
    const double r = ldexp(static_cast<double>(mant),
                           static_cast<int>(keep + base));
    return s < 0 ? -r : r;
  }

private:
  static constexpr int limbs = 208;
  static constexpr int block = 1024; // at most 2^10 terms a sum of doubles
  static constexpr int staging = 256;
  static constexpr int base = -3488; // the weight of bit 0 of limb 0
  // Limbs below 2^32 after carry(), each gaining less than 2^53 a term:
  // 2^32 + 1023 * 2^53 < 2^63.
  static constexpr int carry_every = 1023;
  int64_t limb_[limbs];
  int lo_, hi_; // the limbs ever touched
  int pending_;
  // The exponent e of the last block extracted, with its values below 2^e:
  // the next block's guess.
  int guess_ = 0;
  // Parts of products waiting to be added a block at a time: the rounded
  // products in the first half, the parts below them in the second.
  double stage_[staging];
  int staged_; // the pairs
  bool pos_inf_, neg_inf_, nan_;

  static bool finite(double v) { return v - v == 0; }

  // Stages x + y, y the error of x = a * b rounded (two_product).
  void stage(double x, double y) {
    stage_[staged_] = x;
    stage_[staging / 2 + staged_] = y;
    if (++staged_ == staging / 2) flush();
  }

  // Adds the staged pairs: the products as one block and the errors as
  // another, each block's values spanning few places where the products'
  // do. An error is below half a unit in the last place of its product,
  // |y| < 2^(e - 53) where |x| < 2^e: the errors' block starts from that
  // guess, and the products' guess is kept for the next block.
  void flush() {
    if (staged_ == 0) return;
    const int n = staged_;
    staged_ = 0;
    add_values(stage_, n);
    const int products = guess_;
    guess_ = std::max(products - 53, -1073);
    add_values(stage_ + staging / 2, n);
    guess_ = products;
  }

  // 2^k, exactly.
  static double power_of_two(int k) {
    if (k < -1022 || k > 1023) return ldexp(1.0, k);
    const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
  }

  // The least e with v < 2^e, for v positive and finite.
  static int above(double v) {
    if (v < DBL_MIN) {
      int e;
      frexp(v, &e);
      return e;
    }
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    return static_cast<int>(bits >> 52) - 1022;
  }

  // Adds the m doubles at p by extraction (Rump, Ogita and Oishi's
  // ExtractScalar), and returns true; or adds nothing and returns false
  // where one is NaN or infinite, or beyond 2^1000, or where the
  // arithmetic holds sums wider than doubles (x87), which would round
  // twice. With every |p[i]| < 2^e and sigma = 2^(e + 11), q = (sigma +
  // p[i]) - sigma is p[i] rounded to a multiple of 2^(e - 42), exactly, and
  // p[i] - q exact, within 2^(e - 42); the sum of up to 2^10 such q, each a
  // multiple of 2^(e - 42) below 2^(e + 1), stays under sigma, so that
  // doubles add them without rounding, in any order. The remainders go the
  // same way against 2^(e - 31) in the same pass, and what is left after
  // that, nothing where the values' bits span fewer than 95 places, in
  // further passes. Each pass's sum is added to the limbs.
  //
  // The bound 2^e is guessed, from the block before (guess_), and the one
  // pass that extracts also finds the largest magnitude: where that is
  // 2^e or more, the pass's sums are dropped and the block taken again
  // with the true e, before anything is added. A guess too large keeps
  // every step exact (the bound holds), leaving only smaller q and, past
  // 31 places too large, remainders for the further passes.
  bool extracted(const double *p, int m) {
#if FLT_EVAL_METHOD != 0
    static_cast<void>(p);
    static_cast<void>(m);
    return false;
#else
    int e = guess_;
    Swept w = sweep(p, m, e);
    // The largest magnitude passes over NaN, which the sums find.
    if (!(w.largest < 0x1p1000)) return false;
    if (!(w.largest < power_of_two(e))) {
      e = above(w.largest);
      w = sweep(p, m, e);
    }
    if (w.high != w.high) return false; // a NaN among them
    if (w.largest > 0) guess_ = above(w.largest);
    add(w.high);
    add(w.low);
    if (!w.left) return true;
    // The remainders, taken again as the pass took them.
    const double sigma = power_of_two(e + 11);
    const double sigma2 = power_of_two(e - 31);
    double rest[block];
    double most = 0;
    for (int i = 0; i < m; i++) {
      const double r = p[i] - ((sigma + p[i]) - sigma);
      rest[i] = r - ((sigma2 + r) - sigma2);
      most = greater(most, fabs(rest[i]));
    }
    while (most != 0) {
      const double s = power_of_two(above(most) + 11);
      double t = 0;
      most = 0;
      for (int i = 0; i < m; i++) {
        const double q = (s + rest[i]) - s;
        rest[i] -= q;
        t += q;
        most = greater(most, fabs(rest[i]));
      }
      add(t);
    }
    return true;
#endif
  }

  // One pass of extracted() over the m doubles at p against the bound
  // 2^e: the sums of the parts above 2^(e - 42) and of the next ones above
  // 2^(e - 83), both exact where the bound holds, the largest magnitude,
  // and whether anything is left below.
  struct Swept {
    double high, low, largest;
    bool left;
  };
  static Swept sweep(const double *p, int m, int e) {
    const double sigma = power_of_two(e + 11);
    const double sigma2 = power_of_two(e - 31);
    double t0 = 0, t1 = 0, u0 = 0, u1 = 0, largest = 0;
    bool left = false;
    int i = 0;
#ifdef KELBIM_EXACT_SSE2
    {
      const __m128d magnitude =
          _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
      const __m128d s1 = _mm_set1_pd(sigma), s2 = _mm_set1_pd(sigma2);
      __m128d ta = _mm_setzero_pd(), tb = _mm_setzero_pd();
      __m128d ua = _mm_setzero_pd(), ub = _mm_setzero_pd();
      __m128d ma = _mm_setzero_pd(), mb = _mm_setzero_pd();
      // The remainders' bits, or-ed: only the sign bit set for -0.
      __m128d la = _mm_setzero_pd(), lb = _mm_setzero_pd();
      const auto step = [&](const double *from, __m128d *t, __m128d *u,
                            __m128d *most, __m128d *l) {
        const __m128d v = _mm_loadu_pd(from);
        // NaN passes over: _mm_max_pd gives its second operand then.
        *most = _mm_max_pd(_mm_and_pd(v, magnitude), *most);
        const __m128d q = _mm_sub_pd(_mm_add_pd(s1, v), s1);
        const __m128d r = _mm_sub_pd(v, q);
        const __m128d q2 = _mm_sub_pd(_mm_add_pd(s2, r), s2);
        *t = _mm_add_pd(*t, q);
        *u = _mm_add_pd(*u, q2);
        *l = _mm_or_pd(*l, _mm_sub_pd(r, q2));
      };
      for (; i + 4 <= m; i += 4) {
        step(p + i, &ta, &ua, &ma, &la);
        step(p + i + 2, &tb, &ub, &mb, &lb);
      }
      double lanes[2];
      _mm_storeu_pd(lanes, _mm_add_pd(ta, tb));
      t0 = lanes[0];
      t1 = lanes[1];
      _mm_storeu_pd(lanes, _mm_add_pd(ua, ub));
      u0 = lanes[0];
      u1 = lanes[1];
      _mm_storeu_pd(lanes, _mm_max_pd(ma, mb));
      largest = greater(lanes[0], lanes[1]);
      _mm_storeu_pd(lanes, _mm_and_pd(_mm_or_pd(la, lb), magnitude));
      left = lanes[0] != 0 || lanes[1] != 0;
    }
#endif
    for (; i < m; i++) {
      largest = greater(largest, fabs(p[i]));
      const double q = (sigma + p[i]) - sigma;
      const double r = p[i] - q;
      const double q2 = (sigma2 + r) - sigma2;
      t0 += q;
      u0 += q2;
      left = left || r - q2 != 0;
    }
    return {t0 + t1, u0 + u1, largest, left};
  }

  static double greater(double a, double b) { return b > a ? b : a; }

  void special(double v) {
    if (v != v) {
      nan_ = true;
    } else if (v > 0) {
      pos_inf_ = true;
    } else {
      neg_inf_ = true;
    }
  }

  // A product of factors not 0, one of them infinite or NaN: NaN where
  // one is, else an infinity of the product's sign.
  static double infinite_product(double a, double b, double c) {
    if (a != a || b != b || c != c) return NAN;
    return ((a < 0) != (b < 0)) != (c < 0) ? -INFINITY : INFINITY;
  }

  // |v| within 2^(1 - e) to 2^e, where products and their splitting stay
  // within the doubles' range without underflow.
  static bool moderate(double v, int e) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const int x = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    return x > -e && x < e;
  }

  // Passes carries up, leaving every limb below the top one in [0, 2^32)
  // and the top one in (-2^32, 2^32): a top limb of -2^32 is carried as
  // -1 into the next, so that a negative sum's magnitude, negated and
  // carried in value(), stays within the limbs up to hi_.
  void carry() {
    pending_ = 0;
    if (hi_ < lo_) return;
    for (int i = lo_; i < hi_; i++) {
      const int64_t c = limb_[i] >> 32; // arithmetic: floor
      limb_[i] -= c * (int64_t{1} << 32);
      limb_[i + 1] += c;
    }
    while (hi_ + 1 < limbs && (limb_[hi_] >= (int64_t{1} << 32) ||
                               limb_[hi_] <= -(int64_t{1} << 32))) {
      const int64_t c = limb_[hi_] >> 32;
      limb_[hi_] -= c * (int64_t{1} << 32);
      limb_[++hi_] += c;
    }
  }
};

} // namespace

#endif
