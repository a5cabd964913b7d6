#ifndef KELBIM_AXIS_FILL_H
#define KELBIM_AXIS_FILL_H

#define R_NO_REMAP
#include <Rinternals.h>

#include "axis-rule.h"

// The loops of the axis routines, shared by the routines that native code
// calls (axis.cpp) and those that R's functions call (axis-read.cpp). Each
// fills res, which has room for its result, in index order, two lanes at a
// time where the processor has SSE2 and one element at a time elsewhere,
// with the same bits either way.
extern "C" {

// The centre of every cell, cell 0 first.
void fill_centres(double *res, int count, const Axis &a);

// The centre of each integer index, counted from min; NA where it names no
// cell.
void fill_index_centres(double *res, const int *idx, R_xlen_t len, int count,
                        const Axis &a);

// The same for indices held as doubles that are all whole numbers, NA and
// NaN and infinities: bit for bit the centres of the same integer indices.
void fill_whole_index_centres(double *res, const double *idx, R_xlen_t len,
                              const Axis &a);

// The index of the cell that holds each coordinate, counted from max; NA
// off the axis.
void fill_indices(double *res, const double *x, R_xlen_t len, const Axis &a);
}

#endif
