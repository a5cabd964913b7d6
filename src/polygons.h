#ifndef KELBIM_POLYGONS_H
#define KELBIM_POLYGONS_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routine of the cells of polygons: the grid as the grid routines
// take it (grid.h), `polygons` the list of rings that read_rings reads and
// `rule` "centre", "touched" or "fraction" (read.h). It returns a new data
// frame of the columns `id`, the feature of each cell, `cell`, the cells
// from 0, ordered by feature and then by cell, and under "fraction"
// `fraction`, the part of each cell that the feature covers (result.h,
// cell_table()); or a fault report when an argument is bad. Registered,
// not exported.
extern "C" {

SEXP cells_in_polygons_(SEXP dimension, SEXP extent, SEXP polygons,
                        SEXP rule);
}

#endif
