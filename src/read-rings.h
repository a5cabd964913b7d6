#ifndef KELBIM_READ_RINGS_H
#define KELBIM_READ_RINGS_H

#include "read.h"

// The reader of the rings of polygons and the parts of lines
// (src/read-rings.cpp):
//
//   polygons, lines   read_rings           list(x, y, start, feature[, hole])
//   the same, as       rings_of_matrices    the list above, from matrices
//   matrices
extern "C" {

// Rings of polygons, or parts of lines, as R's side lays them out: the
// coordinates of all points, and for each ring the point it starts at
// (from 0), the feature it belongs to (from 1, never decreasing) and, for
// polygons, whether it is a hole.
struct Rings {
  const double *x;
  const double *y;
  R_xlen_t points;
  const int *start; // rings + 1 offsets, the last one `points`
  const int *feature;
  const int *hole; // nullptr for lines
  R_xlen_t rings;
};

// rings: list(x, y, start, feature, hole) for polygons (`holes`), or
// list(x, y, start, feature) for lines; coordinates finite. A fault of the
// kind "polygons" (with holes) or "lines", naming `argument`:
// "coordinates" for a point missing or infinite, "layout" for a list that
// R's side did not make.
bool read_rings(SEXP rings, const char *argument, bool holes, Rings *out,
                Fault *fault);
}

// The rings of polygons (`holes`) or the parts of lines given as matrices of
// two numeric columns, x and y, laid out as read_rings() reads them, as R's
// read_geometry() (R/read-geometry.R) lays them out, its attribute
// "features" the number of features: for polygons, one matrix, a list of
// matrices (one feature, the outer ring first, then its holes) or a list of
// features, each NULL or such a list; for lines, one matrix or a list of
// them, each NULL or one line. A fresh list, not protected; or nullptr where
// `x` is none of these, which R's side then reads or refuses.
SEXP rings_of_matrices(SEXP x, bool holes);

#endif
