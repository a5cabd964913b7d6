#ifndef KELBIM_CELL_AREAS_H
#define KELBIM_CELL_AREAS_H

#define R_NO_REMAP
#include <Rinternals.h>

#include "read.h"

// The areas of a grid's cells. All cells of a row have the same area, so
// it is given once per row, rows from the top:
//
// - planar (lonlat false): the cell's width times its height, the steps
//   (xmax - xmin) / ncol and (ymax - ymin) / nrow, the product rounded
//   once; the same for every row;
// - longitude/latitude (lonlat true): the area in square metres on the
//   WGS84 ellipsoid of the quadrangle between the row's two borders, as
//   grid-borders.h places them (ymax - k * step, but for the extent's own
//   bounds), and two meridians the column step apart. Within half a unit in
//   the last place and a hair of the exact area of those doubles, and the
//   same bits on every platform: no libm function is called.
//
// `area` has g.nrow doubles. g is a grid read by read_grid (read.h), whose
// lines doubles can place, and, with lonlat, one read by read_latitudes.
void row_areas(const Grid &g, bool lonlat, double *area);

// The .Call routine of the areas of cells: `dimension` is c(ncol, nrow),
// `extent` c(xmin, xmax, ymin, ymax) and `lonlat` TRUE or FALSE, each read
// as the user gave it (read.h). It returns a new double vector of one area
// per cell, cells row by row from the top-left one, as row_areas() gives
// them, or a fault report when an argument is bad. Registered, not
// exported.
extern "C" {

SEXP cell_areas_(SEXP dimension, SEXP extent, SEXP lonlat);
}

#endif
