#ifndef KELBIM_READ_H
#define KELBIM_READ_H

#define R_NO_REMAP
#include <Rinternals.h>

#include "faults.h"
#include "interrupts.h"

// What the readers of the routines' arguments share. The readers themselves
// are in the files named for what they read:
//
//   read-numbers.h  counts, ranges, numbers that name things, coordinates,
//                   flags and the strings of a few choices
//   read-grid.h     grids: dimension and extent, or a grid given as one
//                   list; regions; the room a result takes
//   read-points.h   points and their weights; counts of points in cells
//   read-rings.h    the rings of polygons and the parts of lines
//   read-windows.h  windows of a grid's cells, and the tiles of a grid
//   read-zonal.h    the summaries of zones, and their values and cells
//
// A reader takes the object as R passes it, converts nothing and copies
// nothing: it leaves what it read in its out-arguments and returns true, or
// describes what is wrong in a Fault (faults.h) and returns false. It never
// raises; only a check for an interrupt in a long loop (interrupts.h) may
// leave it, with R's jump. A routine that meets a fault returns
// fault_report() in place of its result, and R's side (R/errors.R) turns
// that report into the message and the condition class of the argument's
// kind. Plain vectors and lists
// come here as the user gave them, names included; R objects (rasters,
// extent objects, tables of points) are read on R's side first (R/read.R),
// which hands these readers plain vectors and lists.

// Numbers where they lie in an R vector: doubles, or integers (logical NA
// too, which is NA_INTEGER). At most one of the pointers is set; neither
// where the numbers lie behind the methods of an ALTREP class (a compact
// sequence such as 1:1e9, say), which would expand them into memory to give
// a pointer: `region` is then the vector, read by region from element
// `from` on (see Regions).
struct Values {
  const double *real;
  const int *integer;
  R_xlen_t length;
  SEXP region = nullptr;
  R_xlen_t from = 0;
};

// The lines of a tile: its parent's ncol, nrow and bounds, which place the
// borders and centres of every cell, and the parent's column and row (from
// the top) of the tile's first cell.
struct Lines {
  int ncol;
  int nrow;
  double xmin;
  double xmax;
  double ymin;
  double ymax;
  double col;
  double row;
};

// A grid as the readers found it: ncol, nrow and the extent's bounds, and
// the names of the arguments it came from, for faults that concern the
// grid or its extent as a whole. A tile (crop_grid()) has its parent's
// lines, and its extent is the parent's borders around its window; any
// other grid has its own lines.
struct Grid {
  int ncol;
  int nrow;
  double xmin;
  double xmax;
  double ymin;
  double ymax;
  const char *extent_argument;
  const char *argument; // the dimension's, or the grid list's
  bool tile = false;
  Lines parent = {};
};

// The lines that place a grid's borders and centres: a tile's parent's, or
// the grid's own, from its first cell.
inline Lines lines_of(const Grid &g) {
  if (g.tile) return g.parent;
  return {g.ncol, g.nrow, g.xmin, g.xmax, g.ymin, g.ymax, 0, 0};
}

extern "C" {

// Whether a routine's result is a fault report.
bool is_fault(SEXP result);

// The list that R's side turns into an error: the fields of the fault,
// the argument itself among them.
SEXP fault_report(const Fault &fault);
}

// Whether a result of `bytes` bytes fits: when its bytes are at most the
// memory available at the call (MemAvailable on Linux; the machine's
// physical memory where only that is told), and at most those of R's
// longest vector of doubles; *room is that bound.
bool fits_in_memory(double bytes, double *room);

// Room for a result whose size follows from a grid, before it is allocated:
// `count` things (cells, tiles, centres) in vectors of `bytes` bytes in all,
// as fits_in_memory() says. Every routine that sizes a result by a grid asks
// here first, so that it is refused in kelbim's words rather than R's
// allocator's, or after the system has begun to swap. The fault, "memory"
// of kind K, names `argument`, `object`, the count, the bytes and that bound.
template <Kind K>
bool read_room(double count, double bytes, const char *argument, SEXP object,
               Fault *fault) {
  double room;
  return fits_in_memory(bytes, &room) ||
         fail<K, Problem::memory>(fault, argument, object)
             .value(count)
             .bytes(bytes, room);
}

// The names of the numbers of each kind, in the order the readers take them
// by position and the routines give them.
constexpr const char *dimension_names[] = {"ncol", "nrow"};
constexpr const char *extent_names[] = {"xmin", "xmax", "ymin", "ymax"};
constexpr const char *window_names[] = {"col", "row", "ncol", "nrow"};
constexpr const char *fact_names[] = {"columns", "rows"};
constexpr const char *grid_names[] = {"dimension", "extent"};
constexpr const char *tile_names[] = {"parent", "window"};

// The first element named `name` of a list, or nullptr where it has none
// (or x is not a list).
SEXP list_element(SEXP x, const char *name);

// Integers read as doubles, NA as NA.
struct Ints {
  const int *p;
  double operator[](R_xlen_t i) const {
    return p[i] == NA_INTEGER ? NA_REAL : static_cast<double>(p[i]);
  }
};

// Numbers of a vector without a pointer to them (Values::region), read as
// doubles a block at a time, by the vector's own region method, into a
// buffer of the reader's: element i is read with those about it, so that a
// loop over them in order reads each block once, and nothing is expanded.
class Regions {
public:
  static constexpr R_xlen_t block = 1024;

  explicit Regions(const Values &v) : x_(v.region), from_(v.from), length_(v.length) {}

  double operator[](R_xlen_t i) const {
    if (i < start_ || i >= start_ + count_) fill(i);
    return buffer_[i - start_];
  }

  // The values from element i on that the buffer holds once i is read, and
  // how many in *n (at least 1).
  const double *at(R_xlen_t i, R_xlen_t *n) const {
    if (i < start_ || i >= start_ + count_) fill(i);
    *n = start_ + count_ - i;
    return buffer_ + (i - start_);
  }

private:
  void fill(R_xlen_t i) const;

  SEXP x_;
  R_xlen_t from_;
  R_xlen_t length_;
  mutable R_xlen_t start_ = 0;
  mutable R_xlen_t count_ = 0;
  mutable double buffer_[block];
};

// Element i of numbers read where they lie, as a double.
inline double value_at(const Values &v, R_xlen_t i) {
  if (v.real) return v.real[i];
  if (v.integer) return Ints{v.integer}[i];
  const R_xlen_t at = v.from + i;
  switch (TYPEOF(v.region)) {
  case REALSXP: return REAL_ELT(v.region, at);
  case INTSXP: {
    const int e = INTEGER_ELT(v.region, at);
    return Ints{&e}[0];
  }
  default: {
    const int e = LOGICAL_ELT(v.region, at);
    return Ints{&e}[0];
  }
  }
}

// f(x), where x[i] is element i of v as a double: a pointer to the doubles
// themselves, Ints or Regions, so that loops over each compile to their own
// code.
template <typename F> auto with_values(const Values &v, F f) {
  if (v.real) return f(v.real);
  if (v.integer) return f(Ints{v.integer});
  return f(Regions(v));
}

// f(i, p, n) for the numbers of v in blocks, p pointing to n of them from
// element i on: doubles or ints as v holds them, where they lie or read by
// region, for loops that take a pointer.
template <typename F> void each_block(const Values &v, F f) {
  if (v.real) {
    f(R_xlen_t{0}, v.real, v.length);
    return;
  }
  if (v.integer) {
    f(R_xlen_t{0}, v.integer, v.length);
    return;
  }
  const R_xlen_t block = Regions::block;
  if (TYPEOF(v.region) == REALSXP) {
    double buffer[block];
    for (R_xlen_t i = 0; i < v.length; i += block) {
      const R_xlen_t n = v.length - i < block ? v.length - i : block;
      REAL_GET_REGION(v.region, v.from + i, n, buffer);
      f(i, static_cast<const double *>(buffer), n);
    }
    return;
  }
  int buffer[block];
  for (R_xlen_t i = 0; i < v.length; i += block) {
    const R_xlen_t n = v.length - i < block ? v.length - i : block;
    if (TYPEOF(v.region) == INTSXP) {
      INTEGER_GET_REGION(v.region, v.from + i, n, buffer);
    } else {
      LOGICAL_GET_REGION(v.region, v.from + i, n, buffer);
    }
    f(i, static_cast<const int *>(buffer), n);
  }
}

// The number of pairs of a and b read together as read_pair allows: the
// length of the longer, or none when either is empty.
inline R_xlen_t pair_length(const Values &a, const Values &b) {
  if (a.length == 0 || b.length == 0) return 0;
  return a.length > b.length ? a.length : b.length;
}

// f(i, a[i], b[i]) for each pair i, in order, as doubles, the shorter of a
// and b recycled.
template <typename F> void each_pair(const Values &a, const Values &b, F f) {
  const R_xlen_t la = a.length;
  const R_xlen_t lb = b.length;
  const R_xlen_t len = pair_length(a, b);
  with_values(a, [&](auto xa) {
    return with_values(b, [&](auto xb) {
      if (la == len && lb == len) {
        in_parts(len, [&](R_xlen_t from, R_xlen_t to) {
          for (R_xlen_t i = from; i < to; i++) f(i, xa[i], xb[i]);
        });
        return 0;
      }
      R_xlen_t ia = 0;
      R_xlen_t ib = 0;
      Countdown countdown;
      for (R_xlen_t i = 0; i < len; i++) {
        countdown.step();
        f(i, xa[ia], xb[ib]);
        if (++ia == la) ia = 0;
        if (++ib == lb) ib = 0;
      }
      return 0;
    });
  });
}

#include "read-grid.h"
#include "read-numbers.h"
#include "read-points.h"
#include "read-rings.h"
#include "read-windows.h"
#include "read-zonal.h"

#endif
