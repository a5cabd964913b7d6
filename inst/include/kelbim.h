/*
 * kelbim.h: kelbim's checks, axis routines and grid routines for the C and
 * C++ code of other packages.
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
 * underscore does in R. They read lengths as int: a long vector (2^31
 * elements or more) ends the call with R's error "long vectors not supported
 * yet", and is never truncated. The grid routines below read any length.
 */

/* The centre of every cell, cell 0 (at the min end) first. It checks only
 * the lengths: n must have an element and range two, or the call ends with
 * the message of kelbim_check_size or kelbim_check_range. Their values are
 * not checked. A count of 0 gives an empty vector; a negative count, NA
 * included, reaches R's allocator, which ends the call with "negative length
 * vectors are not allowed"; a range that is not finite or not increasing
 * gives NaN, infinite or decreasing centres. Check n and range first with
 * kelbim_check_size and kelbim_check_range when they may be bad. */
static inline SEXP kelbim_coord_centre(SEXP n, SEXP range) {
  static SEXP (*fun)(SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP), "coord_centre_");
  return fun(n, range);
}

/* The centre of each cell of the integer vector index, counted from the min
 * end from 0; NA where index names no cell. Checks n and range first, with
 * the messages of kelbim_check_size and kelbim_check_range. */
static inline SEXP kelbim_coord_from_index(SEXP n, SEXP range, SEXP index) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "coord_from_index_");
  return fun(n, range, index);
}

/* The index of the cell that holds each element of the double vector coord,
 * counted from the max end from 0; NA off the axis. Checks n and range
 * first, with the messages of kelbim_check_size and kelbim_check_range. */
static inline SEXP kelbim_index_from_coord(SEXP n, SEXP range, SEXP coord) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "index_from_coord_");
  return fun(n, range, coord);
}

/*
 * The grid routines, as R's functions of the same names without the prefix
 * compute them, on a grid of dimension = c(ncol, nrow) cells over extent =
 * c(xmin, xmax, ymin, ymax). Rows count from the ymax edge, columns from the
 * xmin edge and cells row by row from the top-left cell, all from 0. Each
 * takes plain R vectors: dimension and the numbers may be integer or double
 * vectors, extent a double or integer vector, read by position (names are
 * not read, and grid objects such as rasters are not taken). Each returns a
 * new, unprotected double vector or matrix.
 *
 * A bad argument (a dimension that is not two whole numbers of at least 1,
 * an extent that is not four finite numbers with xmin < xmax and
 * ymin < ymax, numbers that are not numeric, a row, column or cell number
 * that is not whole, lengths that do not pair up, directions or wrap that
 * are not one of theirs) ends the R call with the error that R's function
 * gives for it, a condition of class "kelbim_error" and of the argument's
 * kind ("kelbim_error_dimension", ...), named by the argument's name below,
 * in a call to the kelbim_ function. The function never returns then: call
 * it before acquiring memory from malloc() or C++ objects with destructors.
 * An element that names no cell, row or column, or a point off the grid,
 * gives NA in its place and is no error.
 */

/* The row that holds each y coordinate. */
static inline SEXP kelbim_row_from_y(SEXP dimension, SEXP extent, SEXP y) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "row_from_y");
  return fun(dimension, extent, y);
}

/* The column that holds each x coordinate. */
static inline SEXP kelbim_col_from_x(SEXP dimension, SEXP extent, SEXP x) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "col_from_x");
  return fun(dimension, extent, x);
}

/* The cell that holds each point (x, y); x and y of the same length, or one
 * of them of length 1. */
static inline SEXP kelbim_cell_from_xy(SEXP dimension, SEXP extent, SEXP x,
                                       SEXP y) {
  static SEXP (*fun)(SEXP, SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP, SEXP), "cell_from_xy");
  return fun(dimension, extent, x, y);
}

/* The cell in each row and column, row * ncol + col; row and col of the same
 * length, or one of them of length 1. */
static inline SEXP kelbim_cell_from_rowcol(SEXP dimension, SEXP row,
                                           SEXP col) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "cell_from_rowcol");
  return fun(dimension, row, col);
}

/* The centre of each cell: a matrix of two columns, x and y, with a row per
 * cell. */
static inline SEXP kelbim_xy_from_cell(SEXP dimension, SEXP extent,
                                       SEXP cell) {
  static SEXP (*fun)(SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP), "xy_from_cell");
  return fun(dimension, extent, cell);
}

/* The neighbours of each cell: a matrix with a row per cell and a column per
 * direction. directions is the string "queen", "rook" or "bishop", and wrap
 * TRUE or FALSE, a logical vector of length 1 (TRUE joins the first and last
 * columns). */
static inline SEXP kelbim_adjacent_cells(SEXP dimension, SEXP cell,
                                         SEXP directions, SEXP wrap) {
  static SEXP (*fun)(SEXP, SEXP, SEXP, SEXP) = NULL;
  if (fun == NULL)
    fun = KELBIM_CALLABLE_(SEXP (*)(SEXP, SEXP, SEXP, SEXP), "adjacent_cells");
  return fun(dimension, cell, directions, wrap);
}

#ifdef __cplusplus
}
#endif

#endif
