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
 *
 * What a caller gets: every kelbim_* function returns. It runs kelbim's
 * function under R_UnwindProtect(), so that an R error raised inside it (a
 * bad argument, R's allocator out of memory, an interrupt) never unwinds
 * through the caller's frames, C++ objects with destructors and memory from
 * malloc() included. A check returns R_NilValue when its vector is valid, a
 * routine its result. Where kelbim's function raises an error instead, the
 * error is on its way out of the R call, its message and condition made as
 * R's function of the same name makes them: the kelbim_* function returns
 * the token that carries it, unprotected, which kelbim_failed() tells from a
 * result. The caller releases what it holds and passes the token to
 * kelbim_stop(), which sends the error on; it must not call R before that
 * but to release its own objects (protect the token first if it
 * allocates):
 *
 *   SEXP cells = kelbim_cell_from_xy(dimension, extent, x, y);
 *   if (kelbim_failed(cells)) kelbim_stop(cells);
 */
#ifndef KELBIM_H
#define KELBIM_H

#include <R_ext/Rdynload.h>
#include <Rinternals.h>
#include <setjmp.h>

#ifdef __cplusplus
extern "C" {
#endif

/* kelbim's function NAME as a pointer of type TYPE. The cast goes through
 * void (*)(void), from which compilers take any function pointer type
 * without a -Wcast-function-type warning. */
#define KELBIM_CALLABLE_(NAME) \
  ((void (*)(void))R_GetCCallable("kelbim", NAME))

/* A call of kelbim's function `fun`, of `arity` arguments (0 for a check,
 * which takes one and returns nothing), as kelbim_run_() makes it. */
typedef struct {
  void (*fun)(void);
  int arity;
  SEXP a, b, c, d;
} kelbim_call_;

static inline SEXP kelbim_run_(void *data) {
  const kelbim_call_ *k = (const kelbim_call_ *)data;
  switch (k->arity) {
  case 0:
    ((void (*)(SEXP))k->fun)(k->a);
    return R_NilValue;
  case 2:
    return ((SEXP (*)(SEXP, SEXP))k->fun)(k->a, k->b);
  case 3:
    return ((SEXP (*)(SEXP, SEXP, SEXP))k->fun)(k->a, k->b, k->c);
  default:
    return ((SEXP (*)(SEXP, SEXP, SEXP, SEXP))k->fun)(k->a, k->b, k->c, k->d);
  }
}

/* Where kelbim_caught_() goes back to when an error unwinds the call. */
typedef struct {
  jmp_buf back;
} kelbim_back_;

/* Called by R_UnwindProtect() once the call is over; where an error
 * unwinds it, the unwinding stops there and goes back to kelbim_caught_(),
 * whose frame is below the caller's: only R's and kelbim's own frames are
 * left, as an error in .Call leaves them. */
static inline void kelbim_unwound_(void *data, Rboolean jump) {
  if (jump) longjmp(((kelbim_back_ *)data)->back, 1);
}

/* The call under R_UnwindProtect(): its value, or the token of the error
 * that unwound it. */
static inline SEXP kelbim_caught_(void (*fun)(void), int arity, SEXP a,
                                  SEXP b, SEXP c, SEXP d) {
  kelbim_call_ k;
  kelbim_back_ back;
  SEXP token, result;
  k.fun = fun;
  k.arity = arity;
  k.a = a;
  k.b = b;
  k.c = c;
  k.d = d;
  token = PROTECT(R_MakeUnwindCont());
  if (setjmp(back.back)) {
    /* R has put its stack of protected objects back as it was when the
     * call began: the token is still on it. */
    UNPROTECT(1);
    return token;
  }
  result = R_UnwindProtect(kelbim_run_, &k, kelbim_unwound_, &back, token);
  UNPROTECT(1);
  return result;
}

/* What a kelbim_* function returns must be looked at: a check that is
 * ignored lets a bad vector through. GCC and clang warn where it is not. */
#if defined(__GNUC__)
#define KELBIM_CHECK_RESULT_ __attribute__((warn_unused_result))
#else
#define KELBIM_CHECK_RESULT_
#endif

/* Whether what a kelbim_* function returned is the token of an error: a
 * pairlist, which no check or routine returns. */
static inline int kelbim_failed(SEXP result) {
  return TYPEOF(result) == LISTSXP;
}

/* Sends on the error whose token a kelbim_* function returned, as if it had
 * never stopped: R ends the call with it. It does not return. */
static inline void kelbim_stop(SEXP token) { R_ContinueUnwind(token); }

/*
 * The checks. Each returns R_NilValue when its vector is valid, and
 * otherwise the token of an error with its fixed message (see "What a
 * caller gets" above). They coerce nothing: n and dimension must be integer
 * vectors, range and extent double vectors.
 */

/* n: a cell count, element 0 of an integer vector, not NA and at least 1. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_check_size(SEXP n) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("check_size");
  return kelbim_caught_(fun, 0, n, NULL, NULL, NULL);
}

/* range: c(min, max), elements 0 and 1 of a double vector, both finite,
 * min < max. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_check_range(SEXP range) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("check_range");
  return kelbim_caught_(fun, 0, range, NULL, NULL, NULL);
}

/* extent: c(xmin, xmax, ymin, ymax), a double vector of length 4, each pair
 * finite and increasing. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_check_extent(SEXP extent) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("check_extent");
  return kelbim_caught_(fun, 0, extent, NULL, NULL, NULL);
}

/* dimension: c(ncol, nrow), an integer vector of length 2, each at least 1
 * and not NA. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_check_dimension(SEXP dimension) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("check_dimension");
  return kelbim_caught_(fun, 0, dimension, NULL, NULL, NULL);
}

/*
 * The routines of an axis of n cells over range (an integer count and a
 * double c(min, max), as above). Each returns a new, unprotected double
 * vector, exactly as .Call of the routine of the same name with a trailing
 * underscore does in R, or the token of the error that call ends with.
 * They read lengths as int: a long vector (2^31 elements or more) meets
 * R's error "long vectors not supported yet", and is never truncated. The
 * grid routines below read any length.
 */

/* The centre of every cell, cell 0 (at the min end) first. It checks only
 * the lengths: n must have an element and range two, or it gives the error
 * of kelbim_check_size or kelbim_check_range. Their values are not checked.
 * A count of 0 gives an empty vector; a negative count, NA included,
 * reaches R's allocator, whose error is "negative length vectors are not
 * allowed"; a range that is not finite or not increasing
 * gives NaN, infinite or decreasing centres. Check n and range first with
 * kelbim_check_size and kelbim_check_range when they may be bad. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_coord_centre(SEXP n, SEXP range) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("coord_centre_");
  return kelbim_caught_(fun, 2, n, range, NULL, NULL);
}

/* The centre of each cell of the integer vector index, counted from the min
 * end from 0; NA where index names no cell. Checks n and range first, with
 * the messages of kelbim_check_size and kelbim_check_range. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_coord_from_index(SEXP n, SEXP range, SEXP index) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("coord_from_index_");
  return kelbim_caught_(fun, 3, n, range, index, NULL);
}

/* The index of the cell that holds each element of the double vector coord,
 * counted from the max end from 0; NA off the axis. Checks n and range
 * first, with the messages of kelbim_check_size and kelbim_check_range. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_index_from_coord(SEXP n, SEXP range, SEXP coord) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("index_from_coord_");
  return kelbim_caught_(fun, 3, n, range, coord, NULL);
}

/*
 * The grid routines, as R's functions of the same names without the prefix
 * compute them, on a grid of dimension = c(ncol, nrow) cells over extent =
 * c(xmin, xmax, ymin, ymax). Rows count from the ymax edge, columns from the
 * xmin edge and cells row by row from the top-left cell, all from 0. Each
 * takes plain R vectors: dimension and the numbers may be integer or double
 * vectors, extent a double or integer vector, read by position or by their
 * names as R's functions read them (c(ncol =, nrow =), c(xmin =, ...)), and
 * dimension may be a grid as one list, list(dimension =, extent =); grid
 * objects such as rasters are not taken. Each returns a new, unprotected
 * double vector or matrix.
 *
 * A bad argument (a dimension that is not two whole numbers of at least 1,
 * an extent that is not four finite numbers with xmin < xmax and
 * ymin < ymax, numbers that are not numeric, a row, column or cell number
 * that is not whole, lengths that do not pair up, directions or wrap that
 * are not one of theirs) gives, in place of the result, the token of the
 * error that R's function raises for it, of class "kelbim_error" and of
 * the argument's kind ("kelbim_error_dimension", ...), naming the argument
 * by its name below, in a call to the kelbim_ function. An element that
 * names no cell, row or column, or a point off the grid, gives NA in its
 * place and is no error.
 */

/* The row that holds each y coordinate. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_row_from_y(SEXP dimension, SEXP extent, SEXP y) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("row_from_y");
  return kelbim_caught_(fun, 3, dimension, extent, y, NULL);
}

/* The column that holds each x coordinate. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_col_from_x(SEXP dimension, SEXP extent, SEXP x) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("col_from_x");
  return kelbim_caught_(fun, 3, dimension, extent, x, NULL);
}

/* The cell that holds each point (x, y); x and y of the same length, or one
 * of them of length 1. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_cell_from_xy(SEXP dimension, SEXP extent, SEXP x,
                                       SEXP y) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("cell_from_xy");
  return kelbim_caught_(fun, 4, dimension, extent, x, y);
}

/* The cell in each row and column, row * ncol + col; row and col of the same
 * length, or one of them of length 1. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_cell_from_rowcol(SEXP dimension, SEXP row,
                                           SEXP col) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("cell_from_rowcol");
  return kelbim_caught_(fun, 3, dimension, row, col, NULL);
}

/* The centre of each cell: a matrix of two columns, x and y, with a row per
 * cell. */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_xy_from_cell(SEXP dimension, SEXP extent,
                                       SEXP cell) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("xy_from_cell");
  return kelbim_caught_(fun, 3, dimension, extent, cell, NULL);
}

/* The neighbours of each cell: a matrix with a row per cell and a column per
 * direction. directions is the string "queen", "rook" or "bishop", and wrap
 * TRUE or FALSE, a logical vector of length 1 (TRUE joins the first and last
 * columns). */
KELBIM_CHECK_RESULT_ static inline SEXP kelbim_adjacent_cells(SEXP dimension, SEXP cell,
                                         SEXP directions, SEXP wrap) {
  static void (*fun)(void) = NULL;
  if (fun == NULL) fun = KELBIM_CALLABLE_("adjacent_cells");
  return kelbim_caught_(fun, 4, dimension, cell, directions, wrap);
}

#ifdef __cplusplus
}
#endif

#endif
