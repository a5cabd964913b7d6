#ifndef KELBIM_COUNT_H
#define KELBIM_COUNT_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of points counted in cells: the grid and the points as
// cell_from_xy_ takes them (grid.h), and `w`, NULL or a weight per point
// (read.h). It returns a new double matrix of nrow rows, from the top, and
// ncol columns, with the number of points in each cell or the sum of their
// weights, and the attribute "left_out", the number of points off the grid
// or with a missing coordinate; or a fault report when an argument is bad.
// `counts`, NULL or such a matrix from an earlier call (read.h), is where the
// count starts: the points are added to a copy of it, and its left_out to
// theirs. Registered, not exported.
extern "C" {

SEXP count_in_cells_(SEXP dimension, SEXP extent, SEXP x, SEXP y, SEXP w,
                     SEXP counts, SEXP columns);

// The .Call routine of counts added together: `counts`, a list of matrices
// of counts of one grid (read.h). It returns a new double matrix, their sum
// cell by cell, added in the list's order, with the attribute "left_out",
// the sum of theirs; or a fault report when the list is bad. Registered,
// not exported.
SEXP add_counts_(SEXP counts);
}

#endif
