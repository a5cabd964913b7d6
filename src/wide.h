#ifndef KELBIM_WIDE_H
#define KELBIM_WIDE_H

// Whole numbers wide enough to hold any finite double, and the products and
// sums that the geometry takes of a few of them: the exact evaluation where
// doubles cannot hold a result, because products of far coordinates
// overflow or those of tiny ones underflow. It is slow beside the doubles'
// own arithmetic and taken only where they cannot serve.
//
// Every finite double is m * 2^e, m whole and odd (or 0) and
// -1074 <= e <= 1023. Doubles taken together at the scale 2^s of the least
// such e among them are whole numbers below 2^(1024 - s), at most 2098
// bits; their differences take 2099 bits, products of two differences 4198
// and a sum of up to 2^53 such products 4251: within the 4352 bits of a
// Wide, which therefore never runs out. Limbs are 32 bits, so that
// products of two fit in uint64_t on every target.
#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

const int wide_limbs = 136;

// A whole number: its sign (-1, 0 or 1) and its magnitude, `n` limbs from
// the least, the highest of them not 0 (n = 0 for 0).
struct Wide {
  int sign;
  int n;
  uint32_t limb[wide_limbs];
};

// A finite double as m * 2^e, m odd, or m = 0 for zeros.
struct Binary {
  uint64_t m;
  int e;
};

inline Binary binary(double v) {
  uint64_t b;
  memcpy(&b, &v, sizeof b);
  const uint64_t fraction = b & ((uint64_t{1} << 52) - 1);
  const int field = static_cast<int>((b >> 52) & 0x7ff);
  Binary out{field == 0 ? fraction : fraction | (uint64_t{1} << 52),
             field == 0 ? -1074 : field - 1075};
  if (out.m == 0) return out;
  while ((out.m & 1) == 0) {
    out.m >>= 1;
    out.e++;
  }
  return out;
}

// The scale at which doubles v[0] to v[count - 1] are all whole: the least
// e among those not 0 (0 when all are).
inline int wide_scale(const double *v, int count) {
  int s = 1024;
  for (int i = 0; i < count; i++) {
    const Binary b = binary(v[i]);
    if (b.m != 0 && b.e < s) s = b.e;
  }
  return s == 1024 ? 0 : s;
}

// Drops the magnitude's high limbs that are 0, and the sign of a 0.
inline void wide_trim(Wide *w) {
  while (w->n > 0 && w->limb[w->n - 1] == 0) w->n--;
  if (w->n == 0) w->sign = 0;
}

// v / 2^scale, v whole at that scale.
inline void wide_set(double v, int scale, Wide *w) {
  const Binary b = binary(v);
  w->sign = b.m == 0 ? 0 : (v < 0 ? -1 : 1);
  w->n = 0;
  if (b.m == 0) return;
  const int shift = b.e - scale;
  const int whole = shift / 32;
  const int part = shift % 32;
  for (int i = 0; i < whole; i++) w->limb[i] = 0;
  // m << part spans up to three limbs.
  const uint64_t low = b.m << part;
  const uint64_t high = part == 0 ? 0 : b.m >> (64 - part);
  w->limb[whole] = static_cast<uint32_t>(low);
  w->limb[whole + 1] = static_cast<uint32_t>(low >> 32);
  w->limb[whole + 2] = static_cast<uint32_t>(high);
  w->n = whole + 3;
  wide_trim(w);
}

// The magnitudes compared: -1, 0 or 1.
inline int magnitude_compare(const Wide &a, const Wide &b) {
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  for (int i = a.n - 1; i >= 0; i--) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

// sa * a + sb * b, sa and sb each 1 or -1. `out` may be a or b.
inline void wide_sum(const Wide &a, int sa, const Wide &b, int sb, Wide *out) {
  const int as = a.sign * sa;
  const int bs = b.sign * sb;
  if (bs == 0) {
    if (out != &a) *out = a;
    out->sign = as;
    return;
  }
  if (as == 0) {
    if (out != &b) *out = b;
    out->sign = bs;
    return;
  }
  if (as == bs) {
    const int n = a.n > b.n ? a.n : b.n;
    uint64_t carry = 0;
    for (int i = 0; i < n; i++) {
      const uint64_t t = carry + (i < a.n ? a.limb[i] : 0) +
                         (i < b.n ? b.limb[i] : 0);
      out->limb[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    out->limb[n] = static_cast<uint32_t>(carry);
    out->n = n + 1;
    out->sign = as;
    wide_trim(out);
    return;
  }
  // Signs differ: the larger magnitude less the smaller, with its sign.
  const int c = magnitude_compare(a, b);
  if (c == 0) {
    out->sign = 0;
    out->n = 0;
    return;
  }
  const Wide &big = c > 0 ? a : b;
  const Wide &small = c > 0 ? b : a;
  const int sign = c > 0 ? as : bs;
  const int n = big.n;
  uint64_t borrow = 0;
  for (int i = 0; i < n; i++) {
    const uint64_t s = i < small.n ? small.limb[i] : 0;
    const uint64_t t = (uint64_t{1} << 32) + big.limb[i] - s - borrow;
    out->limb[i] = static_cast<uint32_t>(t);
    borrow = 1 - (t >> 32);
  }
  out->n = n;
  out->sign = sign;
  wide_trim(out);
}

// x - y, doubles whole at `scale`.
inline void wide_difference(double x, double y, int scale, Wide *out) {
  Wide a, b;
  wide_set(x, scale, &a);
  wide_set(y, scale, &b);
  wide_sum(a, 1, b, -1, out);
}

// a * b; `out` is neither.
inline void wide_product(const Wide &a, const Wide &b, Wide *out) {
  out->sign = a.sign * b.sign;
  out->n = 0;
  if (out->sign == 0) return;
  const int n = a.n + b.n;
  for (int i = 0; i < n; i++) out->limb[i] = 0;
  for (int i = 0; i < a.n; i++) {
    uint64_t carry = 0;
    const uint64_t ai = a.limb[i];
    for (int j = 0; j < b.n; j++) {
      const uint64_t t = ai * b.limb[j] + out->limb[i + j] + carry;
      out->limb[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    out->limb[i + b.n] = static_cast<uint32_t>(carry);
  }
  out->n = n;
  wide_trim(out);
}

// The sign of a - b.
inline int wide_compare(const Wide &a, const Wide &b) {
  if (a.sign != b.sign) return a.sign < b.sign ? -1 : 1;
  return a.sign * magnitude_compare(a, b);
}

// The number of bits of the magnitude.
inline int wide_bits(const Wide &w) {
  if (w.n == 0) return 0;
  int bits = 32 * (w.n - 1);
  for (uint32_t top = w.limb[w.n - 1]; top != 0; top >>= 1) bits++;
  return bits;
}

// The magnitude of w shifted left by `shift` bits, positive.
inline void magnitude_shifted(const Wide &w, int shift, Wide *out) {
  const int whole = shift / 32;
  const int part = shift % 32;
  for (int i = 0; i < whole; i++) out->limb[i] = 0;
  uint32_t carry = 0;
  for (int i = 0; i < w.n; i++) {
    out->limb[whole + i] =
        part == 0 ? w.limb[i] : (w.limb[i] << part) | carry;
    carry = part == 0 ? 0 : w.limb[i] >> (32 - part);
  }
  out->limb[whole + w.n] = carry;
  out->n = whole + w.n + 1;
  out->sign = 1;
  wide_trim(out);
}

// The magnitude halved, in place, the bit shifted out dropped.
inline void magnitude_halved(Wide *w) {
  for (int i = 0; i < w->n; i++) {
    const uint32_t above = i + 1 < w->n ? w->limb[i + 1] : 0;
    w->limb[i] = (w->limb[i] >> 1) | (above << 31);
  }
  wide_trim(w);
  if (w->n > 0) w->sign = 1;
}

// num / den * 2^scale, rounded to the nearest double (ties to even), den
// not 0 and the result within the range of doubles.
inline double wide_quotient(const Wide &num, const Wide &den, int scale) {
  if (num.sign == 0) return 0;
  // q = floor(|num| 2^s / |den|) lies in [2^54, 2^56).
  const int s = 55 - wide_bits(num) + wide_bits(den);
  Wide rest, part;
  magnitude_shifted(num, s > 0 ? s : 0, &rest);
  magnitude_shifted(den, (s < 0 ? -s : 0) + 55, &part);
  uint64_t q = 0;
  for (int i = 55; i >= 0; i--) {
    if (magnitude_compare(rest, part) >= 0) {
      wide_sum(rest, 1, part, -1, &rest);
      q |= uint64_t{1} << i;
    }
    magnitude_halved(&part);
  }
  const bool sticky = rest.sign != 0;
  // The result is q * 2^(scale - s), plus less than one unit of q where
  // sticky. Its leading bit is 2^lead; it keeps 53 bits, fewer where it is
  // subnormal.
  int bits = 0;
  for (uint64_t t = q; t != 0; t >>= 1) bits++;
  const int lead = bits - 1 + scale - s;
  const int keep = lead >= -1022 ? 53 : lead + 1075;
  const int sign = num.sign * den.sign;
  if (keep < 0) return sign * 0.0;
  const int drop = bits - keep; // 2 or more, and below 64
  uint64_t m = q >> drop;
  const uint64_t below = q & ((uint64_t{1} << drop) - 1);
  const uint64_t half = uint64_t{1} << (drop - 1);
  if (below > half || (below == half && (sticky || (m & 1) != 0))) m++;
  return sign * ldexp(static_cast<double>(m), scale - s + drop);
}

// Where the line through (ax, ay) and (bx, by), ay != by, meets y = v: the
// x of (ax (by - v) + bx (v - ay)) / (by - ay), rounded to the nearest
// double. Swapping x and y gives where it meets x = v.
inline double wide_meet(double ax, double ay, double bx, double by,
                        double v) {
  const double all[5] = {ax, ay, bx, by, v};
  const int s = wide_scale(all, 5);
  Wide a, b, p, q;
  wide_difference(by, v, s, &a);
  wide_set(ax, s, &b);
  wide_product(b, a, &p);
  wide_difference(v, ay, s, &a);
  wide_set(bx, s, &b);
  wide_product(b, a, &q);
  wide_sum(p, 1, q, 1, &p);
  wide_difference(by, ay, s, &a);
  return wide_quotient(p, a, s);
}

} // namespace

#endif
