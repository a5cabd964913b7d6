#include <math.h>
#include <stdint.h>

#include "convert.h"

// Two elements at a time where the processor has SSE2, as in the axis
// routines; KELBIM_NO_SIMD builds the one-element loop alone.
#if defined(__SSE2__) && !defined(KELBIM_NO_SIMD)
#define KELBIM_SSE2 1
#include <emmintrin.h>
#endif

namespace {

// R's integer range is symmetric: the most negative int is NA_integer_.
const double int_max = 2147483647.0;

// Every whole number of this size or more is a double with no fraction.
const double all_whole = 4503599627370496.0; // 2^52

// Stores in *k the integer that e names: e itself when it is a whole number
// within R's integer range, NA when it is a whole number beyond it, an
// infinity or NaN (NA included). Returns false, storing nothing, when e is
// not a whole number.
inline bool whole(double e, int *k) {
  // NaN fails both comparisons.
  if (e >= -int_max && e <= int_max) {
    const int t = static_cast<int>(e);
    if (t != e) return false;
    *k = t;
  } else if (ISNAN(e) || e == trunc(e)) {
    *k = NA_INTEGER;
  } else {
    return false;
  }
  return true;
}

inline bool fraction(double v) {
  return fabs(v) < all_whole &&
         static_cast<double>(static_cast<int64_t>(v)) != v;
}

} // namespace

extern "C" {

SEXP axis_count_(SEXP n, SEXP range) {
  const int type = TYPEOF(n);
  if ((type != INTSXP && type != REALSXP) || TYPEOF(range) != REALSXP ||
      OBJECT(n) || OBJECT(range) || XLENGTH(n) != 1 || XLENGTH(range) != 2) {
    return R_NilValue;
  }
  const double min = REAL(range)[0];
  const double max = REAL(range)[1];
  if (!R_finite(min) || !R_finite(max) || !(min < max)) return R_NilValue;
  // NA_integer_ is the most negative int and fails the test.
  if (type == INTSXP) return INTEGER(n)[0] >= 1 ? n : R_NilValue;
  const double count = REAL(n)[0];
  if (count >= 1.0 && count <= int_max && count == trunc(count)) {
    return Rf_ScalarInteger(static_cast<int>(count));
  }
  return R_NilValue;
}

SEXP whole_integers_(SEXP x) {
  if (TYPEOF(x) != REALSXP) Rf_error("%s", "x must be a double vector");
  const R_xlen_t len = XLENGTH(x);
  SEXP out = Rf_protect(Rf_allocVector(INTSXP, len));
  const double *v = REAL(x);
  int *res = INTEGER(out);
  R_xlen_t i = 0;
  bool ok = true;
#ifdef KELBIM_SSE2
  for (; ok && len - i >= 2; i += 2) {
    const __m128d e = _mm_loadu_pd(v + i);
    // Truncation gives the most negative int, NA_integer_, for NaN and for
    // numbers beyond the int range; converted back it equals e exactly when
    // e is a whole number within the range, or is that int itself, which
    // lies beyond R's range and is NA either way. Other pairs take the
    // one-element path.
    const __m128i k = _mm_cvttpd_epi32(e);
    if (_mm_movemask_pd(_mm_cmpeq_pd(_mm_cvtepi32_pd(k), e)) == 3) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(res + i), k);
    } else {
      ok = whole(v[i], res + i) && whole(v[i + 1], res + i + 1);
    }
  }
#endif
  for (; ok && i < len; i++) ok = whole(v[i], res + i);
  Rf_unprotect(1);
  return ok ? out : R_NilValue;
}

SEXP first_fraction_(SEXP x) {
  const int len = LENGTH(x);
  const double *v = REAL(x);
  int first = 0;
  for (int i = 0; i < len; i++) {
    if (fraction(v[i])) {
      first = i + 1;
      break;
    }
  }
  return Rf_ScalarReal(static_cast<double>(first));
}

} // extern "C"
