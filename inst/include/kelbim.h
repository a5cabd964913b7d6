/*
 * kelbim.h: kelbim's checks and axis routines for the C and C++ code of
 * other packages.
 *
 * A package that uses it declares "LinkingTo: kelbim" (so that the compiler
 * finds this header) and "Imports: kelbim" (so that kelbim is loaded before
 * the first call), with import(kelbim) in its NAMESPACE.
 * Each kelbim_* function below looks its kelbim function up with
 * R_GetCCallable on its first call, keeps the pointer, and calls it; nothing
 * is linked against kelbim's library, so this works on every platform.
 *
 * In C++, define R_NO_REMAP before including this header, as before any R
 * header, if R's short names (length, error, ...) must not be macros.
 */
#ifndef KELBIM_H
#define KELBIM_H

#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#ifdef __cplusplus
extern "C" {
#endif

/* kelbim's function NAME as a pointer of type TYPE. The cast goes through
 * void (*)(void), from which compilers take any function pointer type
 * without a -Wcast-function-type warning. */
#define KELBIM_CALLABLE_(TYPE, NAME) \
  ((TYPE)(void (*)(void))R_GetCCallable("kelbim", NAME))

/*
 * The checks. Each returns, with no value, when its vector is valid, and
 * otherwise ends the R call with its fixed message through Rf_error (it
 * never returns a status). They coerce nothing: n and dimension must be
 * integer vectors, range and extent double vectors.
 */

/* n: a cell count, element 0 of an integer vector, not NA and at least 1. */
static inline void kelbim_check_size(SEXP n) {
  static void (*fun)(SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(void (*)(SEXP), "check_size");
  fun(n);
}

/* range: c(min, max), elements 0 and 1 of a double vector, both finite,
 * min < max. */
static inline void kelbim_check_range(SEXP range) {
  static void (*fun)(SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(void (*)(SEXP), "check_range");
  fun(range);
}

/* extent: c(xmin, xmax, ymin, ymax), a double vector of length 4, each pair
 * finite and increasing. */
static inline void kelbim_check_extent(SEXP extent) {
  static void (*fun)(SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(void (*)(SEXP), "check_extent");
  fun(extent);
}

/* dimension: c(ncol, nrow), an integer vector of length 2, each at least 1
 * and not NA. */
static inline void kelbim_check_dimension(SEXP dimension) {
  static void (*fun)(SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(void (*)(SEXP), "check_dimension");
  fun(dimension);
}

/*
 * The routines of an axis of n cells over range (an integer count and a
 * double c(min, max), as above). Each returns a new, unprotected double
 * vector, exactly as .Call of the routine of the same name with a trailing
 * underscore does in R.
 */

/* The centre of every cell, cell 0 (at the min end) first. */
static inline SEXP kelbim_coord_centre(SEXP n, SEXP range) {
  static SEXP (*fun)(SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP), "coord_centre_");
  return fun(n, range);
}

/* The centre of each cell of the integer vector index, counted from the min
 * end from 0; NA where index names no cell. Checks n and range first. */
static inline SEXP kelbim_coord_from_index(SEXP n, SEXP range, SEXP index) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "coord_from_index_");
  return fun(n, range, index);
}

/* The index of the cell that holds each element of the double vector coord,
 * counted from the max end from 0; NA off the axis. Checks n and range
 * first. */
static inline SEXP kelbim_index_from_coord(SEXP n, SEXP range, SEXP coord) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "index_from_coord_");
  return fun(n, range, coord);
}

#ifdef __cplusplus
}
#endif

#endif
