#ifndef KELBIM_READ_RINGS_H
#define KELBIM_READ_RINGS_H

#include "read.h"

// The reader of the rings of polygons and the parts of lines
// (src/read-rings.cpp):
//
//   polygons, lines   read_rings   list(x, y, start, feature[, hole])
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

#endif
