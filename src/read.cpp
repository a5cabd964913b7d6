#include "read.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

SEXP list_element(SEXP x, const char *name) {
  if (TYPEOF(x) != VECSXP) return nullptr;
  const SEXP names = Rf_getAttrib(x, R_NamesSymbol);
  if (TYPEOF(names) != STRSXP) return nullptr;
  for (R_xlen_t i = 0; i < XLENGTH(names); i++) {
    const SEXP s = STRING_ELT(names, i);
    // CHAR(NA_STRING) is the text "NA", so without the first test a missing name would match a
    // search for "NA".
    if (s != NA_STRING && strcmp(CHAR(s), name) == 0) {
      return VECTOR_ELT(x, i);
    }
  }
  return nullptr;
}

namespace {

// The memory the system could give this process now without swapping, in
// bytes: MemAvailable of /proc/meminfo, where Linux has it, which counts
// what other work holds and the caches it would give back; -1 elsewhere.
double available_memory() {
  FILE *f = fopen("/proc/meminfo", "r");
  if (!f) return -1;
  char line[256];
  double kib = -1;
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, "MemAvailable:", 13) == 0) {
      char *end;
      const double v = strtod(line + 13, &end);
      if (end != line + 13 && v >= 0) kib = v;
      break;
    }
  }
  fclose(f);
  return kib < 0 ? -1 : kib * 1024;
}

} // namespace

void Regions::fill(R_xlen_t i) const {
  start_ = i - i % block;
  count_ = length_ - start_ < block ? length_ - start_ : block;
  const R_xlen_t at = from_ + start_;
  if (TYPEOF(x_) == REALSXP) {
    REAL_GET_REGION(x_, at, count_, buffer_);
    return;
  }
  int ints[block];
  if (TYPEOF(x_) == INTSXP) {
    INTEGER_GET_REGION(x_, at, count_, ints);
  } else {
    LOGICAL_GET_REGION(x_, at, count_, ints);
  }
  for (R_xlen_t k = 0; k < count_; k++) buffer_[k] = Ints{ints}[k];
}

bool fits_in_memory(double bytes, double *room) {
  // R itself takes more memory than this: a result no larger fits on any
  // machine that runs it, and the system need not be asked.
  const double small = 16777216.0; // 16 MiB
  *room = 8.0 * static_cast<double>(R_XLEN_T_MAX);
  if (bytes <= small) return true;
  double memory = available_memory();
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
  if (memory < 0) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page > 0) memory = static_cast<double>(pages) * page;
  }
#endif
  if (memory >= 0 && memory < *room) *room = memory;
  return bytes <= *room;
}

extern "C" {

bool is_fault(SEXP result) { return Rf_inherits(result, "kelbim_fault"); }

SEXP fault_report(const Fault &fault) {
  const char *names[] = {"kind",    "problem", "argument", "other",
                         "name",    "element", "value",    "limit",
                         "object",  "choices", "bytes",    "memory",
                         ""};
  const auto string = [](const char *s) {
    return s ? Rf_mkString(s) : R_NilValue;
  };
  // The empty name ends the array for Rf_mkNamed(). Slots start as NULL, so slot 9 stays NULL for
  // a fault without choices.
  SEXP report = Rf_protect(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(report, 0, string(kind_name(fault.kind)));
  SET_VECTOR_ELT(report, 1, string(problem_name(fault.problem)));
  SET_VECTOR_ELT(report, 2, string(fault.argument));
  SET_VECTOR_ELT(report, 3, string(fault.other));
  SET_VECTOR_ELT(report, 4, string(fault.name));
  SET_VECTOR_ELT(report, 5, Rf_ScalarReal(fault.element));
  SET_VECTOR_ELT(report, 6, Rf_ScalarReal(fault.value));
  SET_VECTOR_ELT(report, 7, Rf_ScalarReal(fault.limit));
  SET_VECTOR_ELT(report, 8, fault.object);
  SET_VECTOR_ELT(report, 10, Rf_ScalarReal(fault.bytes));
  SET_VECTOR_ELT(report, 11, Rf_ScalarReal(fault.memory));
  if (fault.choices) {
    SEXP choices = Rf_allocVector(STRSXP, fault.n_choices);
    // Stored before it is filled: Rf_mkChar() allocates, and only the protected report keeps
    // choices alive.
    SET_VECTOR_ELT(report, 9, choices);
    for (int i = 0; i < fault.n_choices; i++) {
      SET_STRING_ELT(choices, i, Rf_mkChar(fault.choices[i]));
    }
  }
  // The class tells a report from any result, lists included.
  Rf_setAttrib(report, R_ClassSymbol, Rf_mkString("kelbim_fault"));
  Rf_unprotect(1);
  return report;
}

} // extern "C"
