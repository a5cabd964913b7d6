#ifndef KELBIM_EXACT_SUM_H
#define KELBIM_EXACT_SUM_H

// Sums of products of doubles without rounding, and the one rounding at the
// end: the sums behind the zonal summaries (zonal.cpp).
//
// ExactSum holds its sum as a fixed-point number of 32-bit digits, each in
// an int64_t limb so that carries wait: every bit from 2^-3488 to 2^3168,
// which holds any product of three doubles, however small (down to
// 2^-1074 cubed and the low parts of the product's splitting) or large,
// and sums of up to 2^63 of them. A term is added to the two or three limbs
// its 53 bits fall in; every 2^29 terms the carries are passed on, so that
// no limb overflows. The value is rounded once, to the nearest double, ties
// to even, as the exact sum would be.
//
// A product is first split into doubles whose sum it is exactly (Dekker's
// two_product of orient.h, for two factors two doubles, for three four),
// each added with a power of two apart: factors far from 1 are taken as
// their mantissas in [0.5, 1) and exponents, so that no part of the
// splitting overflows or underflows.
#include "orient.h"

#include <math.h>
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

  // Back to 0, clearing only the limbs touched.
  void clear() {
    if (hi_ >= lo_) {
      memset(limb_ + lo_, 0, sizeof(int64_t) * static_cast<size_t>(hi_ - lo_ + 1));
    }
    lo_ = limbs;
    hi_ = -1;
    pending_ = 0;
    pos_inf_ = neg_inf_ = nan_ = false;
  }

  // Adds v * 2^k, v any double.
  void add(double v, int k = 0) {
    if (v == 0) return;
    if (!finite(v)) {
      if (v != v) {
        nan_ = true;
      } else if (v > 0) {
        pos_inf_ = true;
      } else {
        neg_inf_ = true;
      }
      return;
    }
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    if (e != 0) m |= uint64_t{1} << 52;
    // v = m * 2^(lsb), lsb from the exponent field; a subnormal's is -1074.
    const int pos = (e != 0 ? e : 1) - 1075 + k - base;
    const int i = pos >> 5;
    const int shift = pos & 31;
    const int64_t d0 =
        static_cast<int64_t>((m << shift) & 0xffffffffu);
    const uint64_t rest = shift == 0 ? m >> 32 : m >> (32 - shift);
    const int64_t d1 = static_cast<int64_t>(rest & 0xffffffffu);
    const int64_t d2 = static_cast<int64_t>(rest >> 32);
    if (negative) {
      limb_[i] -= d0;
      limb_[i + 1] -= d1;
      limb_[i + 2] -= d2;
    } else {
      limb_[i] += d0;
      limb_[i + 1] += d1;
      limb_[i + 2] += d2;
    }
    if (i < lo_) lo_ = i;
    if (i + 2 > hi_) hi_ = i + 2;
    if (++pending_ == carry_every) carry();
  }

  // Adds a * b exactly.
  void add_product(double a, double b) {
    if (a == 0 || b == 0) return;
    if (moderate(a, 450) && moderate(b, 450)) {
      double x, y;
      two_product(a, b, &x, &y);
      add(x);
      add(y);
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
    add(p, k);
    add(q, k);
    two_product(y, c, &p, &q);
    add(p, k);
    add(q, k);
  }

  // Adds another sum.
  void add(const ExactSum &o) {
    carry();
    ExactSum b = o;
    b.carry();
    for (int i = b.lo_; i <= b.hi_; i++) limb_[i] += b.limb_[i];
    if (b.lo_ < lo_) lo_ = b.lo_;
    if (b.hi_ > hi_) hi_ = b.hi_;
    pos_inf_ = pos_inf_ || b.pos_inf_;
    neg_inf_ = neg_inf_ || b.neg_inf_;
    nan_ = nan_ || b.nan_;
    carry();
  }

  // The sign of the sum: -1, 0 or 1 (0 too for NaN).
  int sign() {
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
  static constexpr int base = -3488; // the weight of bit 0 of limb 0
  static constexpr int carry_every = 1 << 29;
  int64_t limb_[limbs];
  int lo_, hi_; // the limbs ever touched
  int pending_;
  bool pos_inf_, neg_inf_, nan_;

  static bool finite(double v) { return v - v == 0; }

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
  // and the top one in [-2^32, 2^32).
  void carry() {
    pending_ = 0;
    if (hi_ < lo_) return;
    for (int i = lo_; i < hi_; i++) {
      const int64_t c = limb_[i] >> 32; // arithmetic: floor
      limb_[i] -= c * (int64_t{1} << 32);
      limb_[i + 1] += c;
    }
    while (hi_ + 1 < limbs && (limb_[hi_] >= (int64_t{1} << 32) ||
                               limb_[hi_] < -(int64_t{1} << 32))) {
      const int64_t c = limb_[hi_] >> 32;
      limb_[hi_] -= c * (int64_t{1} << 32);
      limb_[++hi_] += c;
    }
  }
};

} // namespace

#endif
