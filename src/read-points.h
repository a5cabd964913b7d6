#ifndef KELBIM_READ_POINTS_H
#define KELBIM_READ_POINTS_H

#include "read.h"

// The readers of points, their weights and counts of points in cells
// (src/read-points.cpp):
//
//   pairs        read_pair        two vectors recycled together
//   points       read_point_columns  the two numbers of each point
//   weights      read_weights     one number per point, or NULL
//   counts       read_counts      a matrix of counts of a grid, or NULL
//                read_count_list  a list of matrices of counts of one grid
extern "C" {

// Two vectors read together element by element: of the same length, or one
// of them of length 1, recycled.
bool read_pair(const Values &a, const char *a_name, const Values &b,
               const char *b_name, Fault *fault);

// The two numbers of each point (x and y, or row and col): the vectors a and
// b, or, when columns holds two column numbers from 1, those columns of the
// matrix a, whose b is not read. With `whole`, they must be whole numbers,
// as read_whole reads them; otherwise any numbers. The lengths must agree as
// read_pair says.
bool read_point_columns(SEXP a, const char *a_name, SEXP b,
                        const char *b_name, SEXP columns, bool whole,
                        Values *va, Values *vb, Fault *fault);

// Weights of `points` points: NULL, which leaves *given false, or numbers,
// one per point, read where they lie.
bool read_weights(SEXP w, const char *argument, R_xlen_t points,
                  Values *values, bool *given, Fault *fault);

// counts: NULL, which leaves *given false, or a numeric matrix of grid's
// nrow rows and ncol columns, read where it lies, whose attribute left_out,
// when it has one, is a count of points, a whole number from 0 to 2^53,
// left in *left_out (0 when it has none). Unless `sums` (counts of weighted
// points, which may be any numbers), every element is such a count too, and
// the matrix is no sums of weights (its attribute `weighted` TRUE, as
// count_in_cells_ marks them).
bool read_counts(SEXP counts, const char *argument, const Grid &grid,
                 bool sums, Values *values, double *left_out, bool *given,
                 Fault *fault);

// A list of matrices of counts, as read_counts reads one, to be added: at
// least one, each of the first one's rows and columns, whose dimensions are
// left in *nrow and *ncol, and the sum of their left_out, at most 2^53, in
// *left_out. Either all are sums of weights (*weighted), whose elements may
// be any numbers, or none is, and their elements are counts of points; each
// is read where it lies by values_of_counts.
bool read_count_list(SEXP counts, const char *argument, R_xlen_t *nrow,
                     R_xlen_t *ncol, double *left_out, bool *weighted,
                     Fault *fault);

}

// The numbers of a matrix of counts that read_count_list has read. C++
// linkage: Values, which may lie behind an ALTREP vector's methods, is no
// C struct.
Values values_of_counts(SEXP matrix);

#endif
