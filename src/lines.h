#ifndef KELBIM_LINES_H
#define KELBIM_LINES_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of the cells along lines: the grid as the grid routines
// take it (grid.h) and `lines` the list of parts that read_rings reads
// (read.h). It returns a new data frame of the columns `id`, the line of
// each cell, and `cell`, the cells from 0, each line's in the order the
// line reaches them (result.h, cell_table()); or a fault report when an
// argument is bad. Registered, not exported.
extern "C" {

SEXP cells_along_lines_(SEXP dimension, SEXP extent, SEXP lines);
}

#endif
