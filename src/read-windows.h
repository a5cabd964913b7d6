#ifndef KELBIM_READ_WINDOWS_H
#define KELBIM_READ_WINDOWS_H

#include "read.h"

// The readers of windows of a grid's cells and of the tiles of a grid
// (src/read-windows.cpp):
//
//   window       read_window      c(col, row, ncol, nrow) of a grid's cells
//   size         read_size        c(columns, rows) of a tile
//   overlap      read_overlap     c(columns, rows) added to each side of one
extern "C" {

// Some of a grid's cells, as whole numbers in doubles: the first column and
// row, from 0, and the numbers of columns and rows. ncol or nrow 0 is a
// window of no cells.
struct Window {
  double col;
  double row;
  double ncol;
  double nrow;
};

// window: four whole numbers, c(col, row, ncol, nrow) by position or by
// their names in any order; ncol and nrow 0 or
// more, and when neither is 0, col and row 0 or more and the window's last
// column and row within grid's. When either is 0 the window holds no cells,
// and its col and row are not read.
bool read_window(SEXP window, const char *argument, const Grid &grid,
                 Window *w, Fault *fault);

// size: one or two whole numbers from 1 to R's integer maximum, the columns
// and rows of a tile; one number serves both.
bool read_size(SEXP size, const char *argument, int *columns, int *rows,
               Fault *fault);

// overlap: as size, from 0.
bool read_overlap(SEXP overlap, const char *argument, int *columns,
                  int *rows, Fault *fault);
}

#endif
