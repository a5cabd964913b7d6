#ifndef KELBIM_RESULT_H
#define KELBIM_RESULT_H

#define R_NO_REMAP
#include <Rinternals.h>

#include "interrupts.h"
#include "read.h"

// The results of the routines: new vectors and matrices, each filled in one
// pass.
extern "C" {

// A new double matrix of nrow rows and ncol columns, unprotected, its
// elements not yet written. Its dimensions are doubles, which R takes for a
// matrix of any length. colnames, when not nullptr, holds ncol names for the
// columns.
SEXP new_matrix(R_xlen_t nrow, R_xlen_t ncol, const char *const *colnames);

// Asks Linux to back the n doubles at p, a large result about to be
// written, with huge pages where it can: each first write to a 4 KiB page
// costs a fault of its own, and each scattered write to a large matrix of
// such pages misses the processor's table of pages. Only the whole 2 MiB
// pages within the result are asked for; the small pages before the first
// and after the last, up to 4 MiB of them, are then put in place all at
// once where there are 16 or more (MADV_POPULATE_WRITE, Linux 5.14 on), which in a virtual machine
// costs a fraction of their faults one by one. Where the system declines,
// the pages stay as they are and nothing changes but the time.
void prefer_huge_pages(double *p, R_xlen_t n);

// A new double vector of the n numbers v, named `names`, unprotected.
SEXP named_numbers(const double *v, const char *const *names, int n);

// Makes the list x, of columns `rows` long and named, a data frame: its
// class, and row names compact, as .set_row_names() makes them.
void make_data_frame(SEXP x, R_xlen_t rows);

// A data frame of cells, unprotected: the columns `id` (integer), `cell`
// and, where `fractions` is not R_NilValue, `fraction` (doubles), all as
// long.
SEXP cell_table(SEXP ids, SEXP cells, SEXP fractions);

// A grid as the grid functions take it whole, unprotected:
// list(dimension = c(ncol =, nrow =), extent = c(xmin =, xmax =, ymin =,
// ymax =)).
SEXP grid_list(double ncol, double nrow, const double *extent);

// The cells of window w of grid g as a tile, unprotected: list(dimension =,
// extent =, parent =, window =), the extent given, the parent g's lines as a
// grid list (a tile's parent is its parent's), the window on it.
SEXP tile_list(const Grid &g, const Window &w, const double *extent);
}

namespace {

// A new double vector as long as v, element i being f(v[i]).
template <typename F> SEXP map_values(const Values &v, F f) {
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, v.length));
  double *res = REAL(out);
  const R_xlen_t len = v.length;
  with_values(v, [&](auto x) {
    in_parts(len, [&](R_xlen_t from, R_xlen_t to) {
      for (R_xlen_t i = from; i < to; i++) res[i] = f(x[i]);
    });
    return 0;
  });
  Rf_unprotect(1);
  return out;
}

// A new double vector of f over the elements of a and b, recycled as R
// recycles them: as long as the longer, or empty when either is.
template <typename F> SEXP map_pairs(const Values &a, const Values &b, F f) {
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, pair_length(a, b)));
  double *res = REAL(out);
  each_pair(a, b, [&](R_xlen_t i, double xa, double xb) { res[i] = f(xa, xb); });
  Rf_unprotect(1);
  return out;
}

} // namespace

#endif
