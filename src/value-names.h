#ifndef KELBIM_VALUE_NAMES_H
#define KELBIM_VALUE_NAMES_H

// A double as the shortest decimal that reads back as it, written as R's
// as.character() and format() write numbers: 15 significant digits where
// those read back, else 16 or 17 (a subnormal, which has fewer digits of
// its own, by as few as read back), trailing zeros dropped, in fixed
// notation unless scientific notation is shorter. The digits come from
// the C library's printf and the reading back from its strtod, both
// correctly rounded, so that a value has one name on every platform (R's
// own reading of decimals rounds twice on some).
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// v, finite, in at most `size` characters at out (32 are enough: the
// longer of the two notations is never taken).
inline void value_name(double v, char *out, size_t size) {
  const bool subnormal = v != 0 && fabs(v) < DBL_MIN;
  char sci[64];
  for (int digits = subnormal ? 1 : 15;; digits++) {
    snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    if (digits == 17 || strtod(sci, nullptr) == v) break;
  }
  // The mantissa's digits without trailing zeros, and the exponent.
  char *e = strchr(sci, 'e');
  const int exponent = atoi(e + 1);
  *e = '\0';
  char *last = e - 1;
  while (*last == '0') *last-- = '\0';
  if (*last == '.') *last-- = '\0';
  const char *mantissa = sci;
  int significant = 0;
  for (const char *c = mantissa; *c; c++) significant += *c >= '0' && *c <= '9';
  char scientific[96], fixed[400];
  snprintf(scientific, sizeof scientific, "%se%c%02d", mantissa,
           exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  const int decimals = significant - 1 - exponent > 0 ? significant - 1 - exponent : 0;
  snprintf(fixed, sizeof fixed, "%.*f", decimals, v);
  const char *name = strlen(fixed) <= strlen(scientific) ? fixed : scientific;
  size_t n = strlen(name);
  if (n >= size) n = size - 1;
  memcpy(out, name, n);
  out[n] = '\0';
}

#endif
