#ifndef KELBIM_READ_PARTS_H
#define KELBIM_READ_PARTS_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "read.h"

// The pieces the readers (read-*.cpp) are made of. Each piece that can find
// a fault is a template of the kind K of argument it reads, so that every
// fault it raises is checked against the table of messages when it is
// compiled (faults.h).
namespace {

// R's integer range is symmetric: the most negative int is NA_integer_.
constexpr double int_max = 2147483647.0;

// Every double of this size or more is a whole number.
constexpr double all_whole = 4503599627370496.0; // 2^52

// Doubles count every whole number up to 2^53 and not all beyond.
constexpr double countable_cells = 9007199254740992.0; // 2^53

// A plain vector of numbers: integers or doubles, or logicals that are all
// NA, which R writes for a bare NA. Classed objects (factors, dates) are not
// numbers here, whatever they hold.
inline bool numeric(SEXP x) {
  if (OBJECT(x)) return false;
  switch (TYPEOF(x)) {
  case INTSXP:
  case REALSXP:
    return true;
  case LGLSXP: {
    const int *v = LOGICAL(x);
    const R_xlen_t len = XLENGTH(x);
    for (R_xlen_t i = 0; i < len; i++) {
      if (v[i] != NA_LOGICAL) return false;
    }
    return true;
  }
  default:
    return false;
  }
}

// The numbers of x where they lie: by pointer, or, where x is an ALTREP
// vector that has none without expanding itself, by region.
inline Values values_of(SEXP x) {
  const void *p = DATAPTR_OR_NULL(x);
  if (!p) return {nullptr, nullptr, XLENGTH(x), x, 0};
  if (TYPEOF(x) == REALSXP) {
    return {static_cast<const double *>(p), nullptr, XLENGTH(x)};
  }
  // Logical NA is NA_INTEGER.
  return {nullptr, static_cast<const int *>(p), XLENGTH(x)};
}

// A list as list() makes it, not an object of a class.
inline bool plain_list(SEXP x) { return TYPEOF(x) == VECSXP && !OBJECT(x); }

// A count of points: a whole number from 0 to 2^53, which doubles count
// exactly.
inline bool point_count(double v) {
  return v >= 0 && v <= countable_cells && v == floor(v);
}

// A finite number that is not whole.
inline bool fraction(double v) {
  return fabs(v) < all_whole &&
         static_cast<double>(static_cast<int64_t>(v)) != v;
}

template <Kind K> bool numbers(SEXP x, const char *argument, Fault *fault) {
  return numeric(x) || fail<K, Problem::type>(fault, argument, x);
}

template <Kind K>
bool of_length(SEXP x, R_xlen_t length, const char *argument, Fault *fault) {
  return XLENGTH(x) == length ||
         fail<K, Problem::length>(fault, argument, x)
             .value(static_cast<double>(XLENGTH(x)))
             .limit(static_cast<double>(length));
}

// Element i (from 0) of a whole-number vector of ints that must lie in
// [least, R's integer maximum]: "whole", "large" or "small" when it does
// not, naming the element `name`. NA and NaN are below every bound.
template <Kind K>
bool int_element(SEXP x, R_xlen_t i, int least, const char *argument,
                 const char *name, int *out, Fault *fault) {
  const double e = value_at(values_of(x), i);
  const double at = static_cast<double>(i + 1);
  if (fraction(e)) {
    return fail<K, Problem::whole>(fault, argument, x)
        .element(at).value(e).limit(e > int_max ? int_max : least).name(name);
  }
  if (e > int_max) {
    return fail<K, Problem::large>(fault, argument, x)
        .element(at).value(e).limit(int_max).name(name);
  }
  if (!(e >= least)) {
    return fail<K, Problem::small>(fault, argument, x)
        .element(at).value(e).limit(least).name(name);
  }
  *out = static_cast<int>(e);
  return true;
}

// Two bounds named `names`, finite and increasing, or, when P is "bounds",
// equal too (P when they are not); element is where the pair starts, from
// 1.
template <Kind K, Problem P>
bool ordered_pair(double min, double max, double element,
                  const char *const names[2], const char *argument, SEXP x,
                  Fault *fault) {
  const bool equal = P == Problem::bounds;
  if (R_finite(min) && R_finite(max) && (min < max || (equal && min == max))) {
    return true;
  }
  return fail<K, P>(fault, argument, x)
      .element(element).value(min).limit(max).name(names[0]).other(names[1]);
}

// Where each of the n names `expected` stands in x, whose length is n: in
// order when x has no names, or by its names, which must be exactly these in
// any order. "names" when they are not.
template <Kind K>
bool by_name(SEXP x, const char *const *expected, int n, const char *argument,
             int *at, Fault *fault) {
  for (int i = 0; i < n; i++) at[i] = i;
  SEXP names = Rf_getAttrib(x, R_NamesSymbol);
  if (names == R_NilValue) return true;
  for (int i = 0; i < n; i++) at[i] = -1;
  for (int j = 0; j < n; j++) {
    const SEXP s = STRING_ELT(names, j);
    int i = 0;
    while (i < n && (s == NA_STRING || strcmp(CHAR(s), expected[i]) != 0)) i++;
    if (i == n || at[i] >= 0) {
      return fail<K, Problem::names>(fault, argument, x);
    }
    at[i] = j;
  }
  return true;
}

// The numbers of x as read where they lie, in the order of `expected`: n
// numbers, at most 4, by position or by name, into out.
template <Kind K>
bool numbers_by_name(SEXP x, const char *const *expected, int n,
                     const char *argument, double *out, Fault *fault) {
  int at[4];
  if (!numbers<K>(x, argument, fault) ||
      !of_length<K>(x, n, argument, fault) ||
      !by_name<K>(x, expected, n, argument, at, fault)) {
    return false;
  }
  const Values v = values_of(x);
  for (int i = 0; i < n; i++) out[i] = value_at(v, at[i]);
  return true;
}

// Values of x that are all whole numbers, NA, NaN or infinities; the first
// fraction is reported as its element of v, from 1.
inline bool whole_values(SEXP x, const char *argument, const Values &v,
                         Fault *fault) {
  if (v.integer || (v.region && TYPEOF(v.region) != REALSXP)) return true;
  Countdown countdown;
  const R_xlen_t bad = with_values(v, [&](auto e) {
    for (R_xlen_t i = 0; i < v.length; i++) {
      countdown.step();
      if (fraction(e[i])) return i;
    }
    return R_xlen_t{-1};
  });
  return bad < 0 || fail<Kind::whole, Problem::whole>(fault, argument, x)
                        .element(static_cast<double>(bad + 1))
                        .value(value_at(v, bad));
}

// x as exactly one of the n strings `choices`: its position there in
// *choice. "type" when x is not a plain character vector, "length" when it
// is not one string, "value" when it is none of them (NA included). The
// fault names the choices, for the message to list them.
template <Kind K>
bool one_of(SEXP x, const char *argument, const char *const *choices, int n,
            int *choice, Fault *fault) {
  if (TYPEOF(x) != STRSXP || OBJECT(x)) {
    return fail<K, Problem::type>(fault, argument, x).choices(choices, n);
  }
  if (!of_length<K>(x, 1, argument, fault)) {
    fault->choices = choices;
    fault->n_choices = n;
    return false;
  }
  const SEXP s = STRING_ELT(x, 0);
  int found = -1;
  for (int i = 0; s != NA_STRING && i < n; i++) {
    if (strcmp(CHAR(s), choices[i]) == 0) found = i;
  }
  if (found < 0) {
    return fail<K, Problem::value>(fault, argument, x).choices(choices, n);
  }
  *choice = found;
  return true;
}

// One or two whole numbers from `least` to R's integer maximum, c(columns,
// rows) by position or by those names in any order; one number, not named,
// serves both.
template <Kind K>
bool columns_rows(SEXP x, const char *argument, int least, int *columns,
                  int *rows, Fault *fault) {
  if (!numbers<K>(x, argument, fault)) return false;
  const R_xlen_t len = XLENGTH(x);
  if (len != 1 && len != 2) {
    return fail<K, Problem::length>(fault, argument, x)
        .value(static_cast<double>(len));
  }
  int at[2] = {0, 0};
  if (len == 1 && Rf_getAttrib(x, R_NamesSymbol) != R_NilValue) {
    return fail<K, Problem::names>(fault, argument, x);
  }
  if (len == 2 && !by_name<K>(x, fact_names, 2, argument, at, fault)) {
    return false;
  }
  const char *const *names = len == 2 ? fact_names : nullptr;
  return int_element<K>(x, at[0], least, argument,
                        names ? names[0] : nullptr, columns, fault) &&
         int_element<K>(x, at[1], least, argument,
                        names ? names[1] : nullptr, rows, fault);
}

} // namespace

#endif
