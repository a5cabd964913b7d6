#ifndef KELBIM_AXIS_RULE_H
#define KELBIM_AXIS_RULE_H

// The arithmetic of one axis of `count` cells over (min, max), written once
// for every routine that places cells or finds them: the axis routines, the
// grid routines and the centres of double indices. It needs the rounding
// rules of exact.h, which comes first.
#include "exact.h"

#include <math.h>

// An axis with its constants, computed once per call.
struct Axis {
  double min;
  double max;
  double step;  // (max - min) / count
  double cells; // the count, as a double
  double last;  // cells - 1.0
  double base;  // the centre of cell 0, at the min end: step * 0.5 + min
};

namespace {

inline Axis axis(int count, double min, double max) {
  const double cells = static_cast<double>(count);
  const double step = (max - min) / cells;
  return {min, max, step, cells, cells - 1.0, rounded(step * 0.5) + min};
}

// The centre of cell i, counted from min: (step * 0.5 + min) + i * step.
inline double centre(const Axis &a, double i) {
  return rounded(i * a.step) + a.base;
}

// The index, counted from max, of a coordinate that is not off the axis.
// Rounding can carry the quotient of a coordinate at or just above min to
// the count itself, one past the last cell; such coordinates belong to the
// cell at the min end. NaN, NA included, is carried through with its
// payload.
inline double index_within(const Axis &a, double v) {
  const double k = trunc((a.max - v) / a.step);
  return k >= a.cells ? a.last : k;
}

// The index, counted from max, of any coordinate: NA off the axis,
// infinities included.
inline double index_from_max(const Axis &a, double v, double na) {
  return (v > a.max || v < a.min) ? na : index_within(a, v);
}

} // namespace

#endif
