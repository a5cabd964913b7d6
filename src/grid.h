#ifndef KELBIM_GRID_H
#define KELBIM_GRID_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routines of two-dimensional grids: `dimension` is c(ncol, nrow),
// `extent` c(xmin, xmax, ymin, ymax), and coordinates, rows, columns and
// cells are numbers, each read as the user gave it (read.h). Rows count from
// the ymax edge, columns from the xmin edge, cells row by row from the
// top-left cell, all from 0. Each returns a new double vector (xy_from_cell_
// a two-column matrix), or a fault report when an argument is bad; an
// element that names no row, column or cell is NA. `columns`, when not
// NULL, holds the two columns of the matrix x (or row) that hold the points,
// and y (or col) is not read. They are registered, not exported.
extern "C" {

SEXP row_from_y_(SEXP dimension, SEXP extent, SEXP y);
SEXP col_from_x_(SEXP dimension, SEXP extent, SEXP x);
SEXP cell_from_xy_(SEXP dimension, SEXP extent, SEXP x, SEXP y, SEXP columns);
SEXP cell_from_rowcol_(SEXP dimension, SEXP row, SEXP col, SEXP columns);
SEXP row_from_cell_(SEXP dimension, SEXP cell);
SEXP col_from_cell_(SEXP dimension, SEXP cell);
SEXP x_from_col_(SEXP dimension, SEXP extent, SEXP col);
SEXP y_from_row_(SEXP dimension, SEXP extent, SEXP row);
SEXP xy_from_cell_(SEXP dimension, SEXP extent, SEXP cell);
}

#endif
