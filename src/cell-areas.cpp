#include "exact.h"

#include <stdint.h>

// Stores that bypass the cache where the processor has SSE2;
// KELBIM_NO_SIMD builds plain stores alone.
#if defined(__SSE2__) && !defined(KELBIM_NO_SIMD)
#define KELBIM_AREAS_SSE2 1
#include <emmintrin.h>
#endif

#include "cell-areas.h"
#include "grid-borders.h"
#include "read.h"
#include "result.h"

// The area of a row of longitude/latitude cells on the ellipsoid, from the
// authalic latitude's closed form: between latitudes p1 < p2 and meridians
// dl radians apart it is (b^2 / 2) dl [q(p2) - q(p1)], where
//
//   q(p) = sin p / (1 - e^2 sin^2 p) + atanh(e sin p) / e.
//
// Written with s1 = sin p1, s2 = sin p2 and c = 1 - e^2 s1 s2, the
// difference holds no cancellation:
//
//   q(p2) - q(p1) = (s2 - s1) [(1 + e^2 s1 s2) / ((1 - e^2 s1^2)
//                   (1 - e^2 s2^2)) + F(t) / c],
//
// the first term's difference as one fraction, the second's from
// atanh x - atanh y = atanh((x - y) / (1 - x y)), with
// F(t) = atanh(r) / r = sum t^k / (2k + 1) over r^2 = t, r = e (s2 - s1) / c,
// and s2 - s1 = 2 cos m sin h, m the latitudes' mean and h half their
// difference, both taken in degrees, where they are exact.
//
// Everything is done in pairs of doubles (Twin), some 106 bits, by sums,
// products and quotients each rounded on its own, and the area rounded to
// double once at the end; sines and cosines are Taylor series of arguments
// within 45 degrees, atanh(r) / r its own series, each with its small tail
// of terms in plain doubles. The pairs' own error, some 1e-20 of the area,
// leaves the result the exact area rounded but where that lies within 1e-20
// of halfway between two doubles. No function of libm is called, so the
// bits are those of IEEE arithmetic alone, the same on every platform.
namespace {

// The unevaluated sum hi + lo of two doubles, |lo| at most half a unit in
// the last place of hi.
struct Twin {
  double hi;
  double lo;
};

// a + b exactly, as two doubles (Knuth).
KELBIM_INLINE Twin two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly where |a| >= |b| or a is 0 (Dekker).
KELBIM_INLINE Twin quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly, as two doubles (Dekker, Veltkamp's split into halves of
// 26 bits): each product is rounded on its own, so none is fused.
KELBIM_INLINE Twin two_prod(double a, double b) {
  const double split = 134217729.0; // 2^27 + 1
  const double ca = rounded(split * a);
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = rounded(split * b);
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  const double p = rounded(a * b);
  const double e = ((rounded(ah * bh) - p) + rounded(ah * bl) +
                    rounded(al * bh)) +
                   rounded(al * bl);
  return {p, e};
}

KELBIM_INLINE Twin twin(double a) { return {a, 0}; }

KELBIM_INLINE Twin operator-(Twin a) { return {-a.hi, -a.lo}; }

KELBIM_INLINE Twin operator+(Twin a, Twin b) {
  Twin s = two_sum(a.hi, b.hi);
  const Twin t = two_sum(a.lo, b.lo);
  s = quick_two_sum(s.hi, s.lo + t.hi);
  return quick_two_sum(s.hi, s.lo + t.lo);
}

KELBIM_INLINE Twin operator-(Twin a, Twin b) { return a + -b; }

KELBIM_INLINE Twin operator*(Twin a, Twin b) {
  const Twin p = two_prod(a.hi, b.hi);
  return quick_two_sum(p.hi,
                       p.lo + (rounded(a.hi * b.lo) + rounded(a.lo * b.hi)));
}

KELBIM_INLINE Twin operator*(Twin a, double b) {
  const Twin p = two_prod(a.hi, b);
  return quick_two_sum(p.hi, p.lo + rounded(a.lo * b));
}

// a / b, by long division in three quotients.
KELBIM_INLINE Twin operator/(Twin a, Twin b) {
  const double q1 = a.hi / b.hi;
  Twin r = a - b * q1;
  const double q2 = r.hi / b.hi;
  r = r - b * q2;
  const double q3 = r.hi / b.hi;
  return quick_two_sum(q1, q2) + twin(q3);
}

KELBIM_INLINE Twin operator/(Twin a, double b) { return a / twin(b); }

// Half of a, exactly.
KELBIM_INLINE Twin half(Twin a) {
  return {rounded(a.hi * 0.5), rounded(a.lo * 0.5)};
}

// A term of a series smaller than this, next to a sum near 1, does not
// move the pair.
const double negligible = 1e-33;

// The most coefficients of each series: those that arguments within 45
// degrees (t = r^2 <= (pi / 4)^2) and atanh's r at most 2e / (1 + e^2)
// (t <= 0.027) need before a term is negligible.
const int sine_terms = 16;
const int atanh_terms = 24;

// The constants of a call: the series' coefficients, a degree in radians,
// and those of the WGS84 ellipsoid, a = 6378137 m and f = 1 /
// 298.257223563, whose inverse flattening, a decimal, is the ratio of two
// whole doubles: e^2 = f (2 - f), and b^2 / 2 in m^2 times a degree in
// radians. All from whole doubles and pi by sums, products and quotients of
// pairs, computed again on each call.
struct Constants {
  Twin sine[sine_terms];   // (-1)^k / (2k + 1)!, for sin r / r in r^2
  Twin cosine[sine_terms]; // (-1)^k / (2k)!, for cos r in r^2
  Twin atanh[atanh_terms]; // 1 / (2k + 1), for atanh(r) / r in r^2
  Twin degree;
  Twin e2;
  Twin half_b2_degree;
};

Constants constants() {
  Constants k;
  k.sine[0] = k.cosine[0] = twin(1);
  for (int i = 1; i < sine_terms; i++) {
    const double n = 2.0 * i;
    k.sine[i] = -k.sine[i - 1] / (n * (n + 1));
    k.cosine[i] = -k.cosine[i - 1] / ((n - 1) * n);
  }
  for (int i = 0; i < atanh_terms; i++) k.atanh[i] = twin(1) / (2.0 * i + 1);
  const Twin pi = {3.141592653589793116, 1.2246467991473532e-16};
  k.degree = pi / 180;
  const double a2 = 40680631590769.0; // 6378137^2, exactly
  const Twin f = twin(1e9) / twin(298257223563.0);
  k.e2 = f * (twin(2) - f);
  const Twin b2 = (twin(1) - k.e2) * a2;
  k.half_b2_degree = half(b2) * k.degree;
  return k;
}

// The first `lead` coefficients are taken in pairs; past them, terms are
// below lead's power of t times the coefficient there, at most some 1e-4 of
// the sum (t^3 / 7! for the sine), so doubles carry them to within 1e-20 of
// the sum.
const int lead = 3;

// sum c[k] t^k over the first `most` coefficients, up to the last term that
// is not negligible, by Horner's rule: the terms from `lead` on in doubles.
KELBIM_INLINE Twin polynomial(const Twin *c, int most, Twin t) {
  int n = 0;
  for (double power = 1; n < most; n++, power = rounded(power * t.hi)) {
    const double size = rounded((c[n].hi < 0 ? -c[n].hi : c[n].hi) * power);
    if (size < negligible) break;
  }
  double tail = 0;
  for (int k = n - 1; k >= lead; k--) tail = c[k].hi + rounded(t.hi * tail);
  Twin p = twin(tail);
  for (int k = (n < lead ? n : lead) - 1; k >= 0; k--) p = c[k] + t * p;
  return p;
}

// sin x and cos x for x in degrees, 0 <= x <= 90, by Taylor series in
// radians of arguments within 45 degrees: from 45 degrees on, the cosine
// and sine of 90 - x, which the pair holds exactly.
Twin sin_degrees(const Constants &k, Twin x, bool cosine = false) {
  if (x.hi > 45) {
    x = twin(90) - x;
    cosine = !cosine;
  }
  const Twin r = x * k.degree;
  const Twin r2 = r * r;
  if (cosine) return polynomial(k.cosine, sine_terms, r2);
  return r * polynomial(k.sine, sine_terms, r2);
}

KELBIM_INLINE Twin cos_degrees(const Constants &k, Twin x) {
  return sin_degrees(k, x, true);
}

// sin p of a latitude p in degrees, -90 <= p <= 90: odd, so the sines of
// latitudes mirrored about the equator are the same bits but for the sign.
KELBIM_INLINE Twin sin_latitude(const Constants &k, double p) {
  const Twin s = sin_degrees(k, twin(p < 0 ? -p : p));
  return p < 0 ? -s : s;
}

// The area of the row between latitudes south <= north, in degrees, of
// cells `width` degrees wide: the same for a row and its mirror image about
// the equator, which is first turned to the north.
double row_area(const Constants &k, double south, double north,
                double width) {
  if (south + north < 0) {
    const double s = south;
    south = -north;
    north = -s;
  }
  const Twin mean = half(two_sum(south, north));
  const Twin h = half(two_sum(north, -south));
  // s2 - s1, with 0 <= mean <= 90 and 0 <= h <= 90.
  const Twin ds = (cos_degrees(k, mean) * sin_degrees(k, h)) * 2.0;
  const Twin s1 = sin_latitude(k, south);
  const Twin s2 = sin_latitude(k, north);
  const Twin &e2 = k.e2;
  const Twin p = e2 * (s1 * s2);
  const Twin c = twin(1) - p;
  const Twin first = (twin(1) + p) /
                     ((twin(1) - e2 * (s1 * s1)) * (twin(1) - e2 * (s2 * s2)));
  const Twin r = ds / c;
  const Twin second = polynomial(k.atanh, atanh_terms, e2 * (r * r)) / c;
  const Twin dq = ds * (first + second);
  const Twin area = k.half_b2_degree * (dq * width);
  return area.hi;
}

// Writes a to the n doubles at p. The result is written once and not read
// back here: with SSE2, as every x86-64 has, the stores bypass the cache
// (the caller fences them), so that no line of the new vector is read
// from memory before it is written over; the bits are a's either way.
KELBIM_INLINE void spread(double a, double *p, R_xlen_t n) {
  R_xlen_t i = 0;
#ifdef KELBIM_AREAS_SSE2
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; i++) p[i] = a;
  const __m128d v = _mm_set1_pd(a);
  for (; i + 8 <= n; i += 8) {
    _mm_stream_pd(p + i, v);
    _mm_stream_pd(p + i + 2, v);
    _mm_stream_pd(p + i + 4, v);
    _mm_stream_pd(p + i + 6, v);
  }
#endif
  for (; i < n; i++) p[i] = a;
}

} // namespace

void row_areas(const Grid &g, bool lonlat, double *area) {
  const Borders xl = x_borders(g);
  const Borders yl = y_borders(g);
  const R_xlen_t nrow = g.nrow;
  if (!lonlat) {
    const double cell = rounded(xl.step * yl.step);
    for (R_xlen_t r = 0; r < nrow; r++) area[r] = cell;
    return;
  }
  const Constants k = constants();
  // Row r lies between row borders r and r + 1, kept negated (grid-borders.h).
  double north = -border(yl, 0);
  for (R_xlen_t r = 0; r < nrow; r++) {
    const double south = -border(yl, static_cast<double>(r + 1));
    area[r] = row_area(k, south, north, xl.step);
    north = south;
  }
}

extern "C" {

SEXP cell_areas_(SEXP dimension, SEXP extent, SEXP lonlat) {
  Fault fault;
  Grid g;
  bool spherical;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_room<Kind::dimension>(static_cast<double>(g.ncol) * g.nrow,
                                  8.0 * g.ncol * g.nrow, "dimension",
                                  dimension, &fault) ||
      !read_flag(lonlat, "lonlat", &spherical, &fault) ||
      (spherical && !read_latitudes(g, &fault))) {
    return fault_report(fault);
  }
  const R_xlen_t ncol = g.ncol;
  const R_xlen_t nrow = g.nrow;
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, ncol * nrow));
  double *res = REAL(out);
  prefer_huge_pages(res, ncol * nrow);
  // The rows' areas go first into the result's first nrow elements, which
  // each row then spreads over its cells, from the last row up: row r's
  // cells start at r * ncol, at or past element r, so no row overwrites
  // the area of a row above it before that row is spread.
  row_areas(g, spherical, res);
  Countdown countdown;
  for (R_xlen_t r = nrow - 1; r >= 0; r--) {
    countdown.step(ncol);
    spread(res[r], res + r * ncol, ncol);
  }
#ifdef KELBIM_AREAS_SSE2
  _mm_sfence();
#endif
  Rf_unprotect(1);
  return out;
}

} // extern "C"
