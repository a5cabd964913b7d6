/*
 * Builds the R objects that the routines hand back: a base vector, matrix or list is allocated
 * first, then its names, dimensions or class are attached. The list builders nest the smaller
 * ones, a tile holding its parent as a grid list and its numbers as named vectors. What comes back
 * has lost its protection, so a caller protects it, or stores it in a protected list, before
 * anything else is allocated.
 */
#include "result.h"

#include <limits.h>

#include <stdint.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

extern "C" {

SEXP new_matrix(R_xlen_t nrow, R_xlen_t ncol, const char *const *colnames) {
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, nrow * ncol));
  SEXP dim = Rf_protect(Rf_allocVector(REALSXP, 2));
  REAL(dim)[0] = static_cast<double>(nrow);
  REAL(dim)[1] = static_cast<double>(ncol);
  Rf_setAttrib(out, R_DimSymbol, dim);
  if (colnames) {
    SEXP names = Rf_protect(Rf_allocVector(STRSXP, ncol));
    for (R_xlen_t j = 0; j < ncol; j++) {
      SET_STRING_ELT(names, j, Rf_mkChar(colnames[j]));
    }
    // Element 0, the row names, stays NULL as allocated.
    SEXP dimnames = Rf_protect(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(dimnames, 1, names);
    Rf_setAttrib(out, R_DimNamesSymbol, dimnames);
    Rf_unprotect(2);
  }
  Rf_unprotect(2);
  return out;
}

void prefer_huge_pages(double *p, R_xlen_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t huge = static_cast<uintptr_t>(1) << 21;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(p);
  const uintptr_t end = begin + sizeof(double) * static_cast<uintptr_t>(n);
  // The start rounds up and the end down: a result from 3 MiB to 9 MiB gives first = 4 MiB and
  // last = 8 MiB. One lying inside a single huge page gives first above last, and the unsigned
  // last - first would wrap.
  const uintptr_t first = (begin + huge - 1) & ~(huge - 1);
  const uintptr_t last = end & ~(huge - 1);
  if (last > first) {
    madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
  }
#if defined(MADV_POPULATE_WRITE)
  // The small pages around them, whole ones only, where there are enough
  // of them to be worth a call: a small result's few pages, which the heap
  // may have in place already, are left to their faults.
  const uintptr_t page = 4096;
  const uintptr_t head = (begin + page - 1) & ~(page - 1);
  const uintptr_t tail = end & ~(page - 1);
  const auto populate = [=](uintptr_t from, uintptr_t to) {
    // Compared by a sum because `to` may lie below `from`, as when a result fits inside one small
    // page, and to - from would then wrap.
    if (to >= from + 16 * page) {
      madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
    }
  };
  if (last > first) {
    populate(head, first);
    populate(last, tail);
  } else {
    populate(head, tail);
  }
#endif
#else
  static_cast<void>(p);
  static_cast<void>(n);
#endif
}

// The numbers are copied, so v may be an array on the caller's stack.
SEXP named_numbers(const double *v, const char *const *names, int n) {
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, n));
  SEXP labels = Rf_protect(Rf_allocVector(STRSXP, n));
  for (int i = 0; i < n; i++) {
    REAL(out)[i] = v[i];
    SET_STRING_ELT(labels, i, Rf_mkChar(names[i]));
  }
  Rf_setAttrib(out, R_NamesSymbol, labels);
  Rf_unprotect(2);
  return out;
}

void make_data_frame(SEXP x, R_xlen_t rows) {
  SEXP names;
  if (rows == 0) {
    names = Rf_allocVector(INTSXP, 0);
  } else if (rows <= INT_MAX) {
    names = Rf_allocVector(INTSXP, 2);
    INTEGER(names)[0] = NA_INTEGER;
    // Five rows give c(NA, -5). The negative of INT_MAX still lies above NA_INTEGER, the least
    // int.
    INTEGER(names)[1] = -static_cast<int>(rows);
  } else {
    names = Rf_allocVector(REALSXP, 2);
    REAL(names)[0] = NA_REAL;
    REAL(names)[1] = -static_cast<double>(rows);
  }
  Rf_setAttrib(x, R_RowNamesSymbol, names);
  Rf_setAttrib(x, R_ClassSymbol, Rf_mkString("data.frame"));
}

// The caller keeps the columns protected, as the list is allocated before they are stored in it.
SEXP cell_table(SEXP ids, SEXP cells, SEXP fractions) {
  const char *columns[] = {"id", "cell", "fraction", ""};
  if (fractions == R_NilValue) columns[2] = "";
  SEXP out = Rf_protect(Rf_mkNamed(VECSXP, columns));
  SET_VECTOR_ELT(out, 0, ids);
  SET_VECTOR_ELT(out, 1, cells);
  // Without fractions the list has two elements, and element 2 would lie outside it.
  if (fractions != R_NilValue) SET_VECTOR_ELT(out, 2, fractions);
  make_data_frame(out, XLENGTH(cells));
  Rf_unprotect(1);
  return out;
}

SEXP grid_list(double ncol, double nrow, const double *extent) {
  const char *parts[] = {grid_names[0], grid_names[1], ""};
  SEXP out = Rf_protect(Rf_mkNamed(VECSXP, parts));
  const double dimension[] = {ncol, nrow};
  SET_VECTOR_ELT(out, 0, named_numbers(dimension, dimension_names, 2));
  SET_VECTOR_ELT(out, 1, named_numbers(extent, extent_names, 4));
  Rf_unprotect(1);
  return out;
}

SEXP tile_list(const Grid &g, const Window &w, const double *extent) {
  const Lines l = lines_of(g);
  const char *parts[] = {grid_names[0], grid_names[1], tile_names[0],
                         tile_names[1], ""};
  SEXP out = Rf_protect(Rf_mkNamed(VECSXP, parts));
  const double dimension[] = {w.ncol, w.nrow};
  SET_VECTOR_ELT(out, 0, named_numbers(dimension, dimension_names, 2));
  SET_VECTOR_ELT(out, 1, named_numbers(extent, extent_names, 4));
  const double bounds[] = {l.xmin, l.xmax, l.ymin, l.ymax};
  SET_VECTOR_ELT(out, 2, grid_list(l.ncol, l.nrow, bounds));
  // The window counts from the parent's first cell: with l.col = 10 and w.col = 3, the tile starts
  // at the parent's column 13.
  const double window[] = {l.col + w.col, l.row + w.row, w.ncol, w.nrow};
  SET_VECTOR_ELT(out, 3, named_numbers(window, window_names, 4));
  Rf_unprotect(1);
  return out;
}

} // extern "C"
