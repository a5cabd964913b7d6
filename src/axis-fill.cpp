#include "axis-rule.h"

#include "axis-fill.h"

// Two lanes at a time where the processor has SSE2, as every x86-64 does;
// KELBIM_NO_SIMD builds the one-element loops alone, which every platform
// runs and the tests also exercise. The header comes after the pragmas of
// exact.h so that its vector products and sums cannot be fused either.
#if defined(__SSE2__) && !defined(KELBIM_NO_SIMD)
#define KELBIM_SSE2 1
#include <emmintrin.h>
#endif

namespace {

#ifdef KELBIM_SSE2
// Each of these fills a leading part of res two or four elements at a time,
// exactly as the one-element loop of its routine would, and returns how many
// elements it wrote; that loop does the rest.

// Lanes take `yes` where the mask is all ones and `no` where it is zero, bit
// for bit, so NA keeps its payload.
__m128d blend(__m128d mask, __m128d yes, __m128d no) {
  return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

inline __m128d rounded(__m128d v) {
  KELBIM_OPAQUE(v);
  return v;
}

int centres_sse2(double *res, int count, double step, double base) {
  const __m128d vstep = _mm_set1_pd(step);
  const __m128d vbase = _mm_set1_pd(base);
  const __m128d four = _mm_set1_pd(4.0);
  // Whole numbers below 2^53 are exact in double, so counting i up in
  // doubles gives the same i as converting it. Two counters, so that each
  // addition waits on the one four elements back rather than on the last.
  __m128d lo = _mm_set_pd(1.0, 0.0);
  __m128d hi = _mm_set_pd(3.0, 2.0);
  int i = 0;
  for (; count - i >= 4; i += 4) {
    _mm_storeu_pd(res + i,
                  _mm_add_pd(rounded(_mm_mul_pd(lo, vstep)), vbase));
    _mm_storeu_pd(res + i + 2,
                  _mm_add_pd(rounded(_mm_mul_pd(hi, vstep)), vbase));
    lo = _mm_add_pd(lo, four);
    hi = _mm_add_pd(hi, four);
  }
  return i;
}

R_xlen_t index_centres_sse2(double *res, const int *idx, R_xlen_t len,
                            int count, double step, double base, double na) {
  const __m128d vstep = _mm_set1_pd(step);
  const __m128d vbase = _mm_set1_pd(base);
  const __m128d vna = _mm_set1_pd(na);
  const __m128i vcount = _mm_set1_epi32(count);
  const __m128i minus_one = _mm_set1_epi32(-1);
  R_xlen_t i = 0;
  for (; len - i >= 4; i += 4) {
    const __m128i e =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(idx + i));
    // The same signed 32-bit comparisons as the one-element loop.
    const __m128i valid = _mm_and_si128(_mm_cmpgt_epi32(e, minus_one),
                                        _mm_cmplt_epi32(e, vcount));
    // Widen each 32-bit mask to the 64 bits of its double lane.
    const __m128d valid_lo = _mm_castsi128_pd(_mm_unpacklo_epi32(valid, valid));
    const __m128d valid_hi = _mm_castsi128_pd(_mm_unpackhi_epi32(valid, valid));
    const __m128d e_lo = _mm_cvtepi32_pd(e);
    const __m128d e_hi = _mm_cvtepi32_pd(_mm_unpackhi_epi64(e, e));
    const __m128d c_lo = _mm_add_pd(rounded(_mm_mul_pd(e_lo, vstep)), vbase);
    const __m128d c_hi = _mm_add_pd(rounded(_mm_mul_pd(e_hi, vstep)), vbase);
    _mm_storeu_pd(res + i, blend(valid_lo, c_lo, vna));
    _mm_storeu_pd(res + i + 2, blend(valid_hi, c_hi, vna));
  }
  return i;
}

R_xlen_t indices_sse2(double *res, const double *x, R_xlen_t len, double min,
                      double max, double step, double last, double na) {
  const __m128d vmin = _mm_set1_pd(min);
  const __m128d vmax = _mm_set1_pd(max);
  const __m128d vstep = _mm_set1_pd(step);
  const __m128d vlast = _mm_set1_pd(last);
  const __m128d vna = _mm_set1_pd(na);
  R_xlen_t i = 0;
  for (; len - i >= 2; i += 2) {
    const __m128d xi = _mm_loadu_pd(x + i);
    const __m128d off =
        _mm_or_pd(_mm_cmpgt_pd(xi, vmax), _mm_cmplt_pd(xi, vmin));
    const __m128d q = _mm_div_pd(_mm_sub_pd(vmax, xi), vstep);
    // Where neither test holds, q is NaN, a zero or positive. Clamped to
    // last, it lies in [0, count - 1], where truncating through int32 gives
    // trunc(), and a quotient of count or more comes out as last, as in the
    // one-element loop. The minimum with q itself then puts back what the
    // int32 round trip loses: minpd returns its second operand when either
    // is NaN and when both are zeros, so NaN lanes take q, payload and all,
    // and a q of -0 (max is -0, x is +0) stays -0, as trunc() keeps it.
    const __m128d k = _mm_min_pd(
        _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_min_pd(vlast, q))), q);
    _mm_storeu_pd(res + i, blend(off, vna, k));
  }
  return i;
}
#endif

} // namespace

extern "C" {

void fill_centres(double *res, int count, const Axis &a) {
  int i = 0;
#ifdef KELBIM_SSE2
  i = centres_sse2(res, count, a.step, a.base);
#endif
  for (; i < count; i++) {
    res[i] = centre(a, static_cast<double>(i));
  }
}

void fill_index_centres(double *res, const int *idx, R_xlen_t len, int count,
                        const Axis &a) {
  const double na = R_NaReal;
  R_xlen_t i = 0;
#ifdef KELBIM_SSE2
  i = index_centres_sse2(res, idx, len, count, a.step, a.base, na);
#endif
  for (; i < len; i++) {
    const int e = idx[i];
    // NA_integer_ is the most negative int and falls under e < 0.
    res[i] = (e >= count || e < 0) ? na : centre(a, static_cast<double>(e));
  }
}

void fill_whole_index_centres(double *res, const double *idx, R_xlen_t len,
                              const Axis &a) {
  const double na = R_NaReal;
  for (R_xlen_t i = 0; i < len; i++) {
    const double e = idx[i];
    // A whole e below the count is the integer index converted, so the
    // centre is that of the integer index (-0 gives the same as 0); NaN
    // fails the test.
    res[i] = (e >= 0.0 && e < a.cells) ? centre(a, e) : na;
  }
}

void fill_indices(double *res, const double *x, R_xlen_t len, const Axis &a) {
  const double na = R_NaReal;
  R_xlen_t i = 0;
#ifdef KELBIM_SSE2
  i = indices_sse2(res, x, len, a.min, a.max, a.step, a.last, na);
#endif
  for (; i < len; i++) {
    res[i] = index_from_max(a, x[i], na);
  }
}

} // extern "C"
