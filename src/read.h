#ifndef KELBIM_READ_H
#define KELBIM_READ_H

#define R_NO_REMAP
#include <Rinternals.h>

// The readers of the routines that R's functions call. Each kind of argument
// is read and checked here and nowhere else:
//
//   count        read_count       n of the axis functions
//   range        read_range       range of the axis functions, by name
//   dimension    read_dimension   c(ncol, nrow) of the grid functions
//   extent       read_extent      c(xmin, xmax, ymin, ymax)
//   whole        read_whole       indices, rows, columns and cells
//   coordinates  read_coords      x, y and coord
//   pairs        read_pair        two vectors recycled together
//   cells        read_countable   a grid whose cells are numbered
//
// A reader takes the object as R passes it, converts nothing and copies
// nothing: it leaves what it read in its out-arguments and returns true, or
// describes what is wrong in a Fault and returns false. It never raises. A
// routine that meets a fault returns fault_report() in place of its result,
// and R's side (R/errors.R) turns that report into the message and the
// condition class of the argument's kind. R objects that are not plain
// vectors (rasters, extents, data frames of points) and names are read on
// R's side first (R/read.R), which hands these readers plain vectors.
extern "C" {

// What a reader found wrong. Names and texts are static strings.
struct Fault {
  const char *kind;     // the kind of argument, as in the table above
  const char *problem;  // what is wrong: "type", "length", "whole", ...
  const char *argument; // the argument's name in the R function
  const char *other;    // the second argument of a pair, or nullptr
  SEXP object;          // the argument itself
  double element;       // the element at fault, from 1; 0 for the whole
  double value;         // the value at fault, or the length found
  double limit;         // the bound it missed, or the length expected
};

// Numbers where they lie in an R vector: doubles, or integers (logical NA
// too, which is NA_INTEGER). Exactly one of the pointers is set.
struct Values {
  const double *real;
  const int *integer;
  R_xlen_t length;
};

// A grid as the readers found it: ncol, nrow and the extent's bounds.
struct Grid {
  int ncol;
  int nrow;
  double xmin;
  double xmax;
  double ymin;
  double ymax;
};

// n: one whole number from `least` to R's integer maximum.
bool read_count(SEXP n, const char *argument, int least, int *count,
                Fault *fault);

// range: two numbers, c(min, max) by position or by names (min and max,
// xmin and xmax, ymin and ymax); with `ordered`, both finite and min < max.
bool read_range(SEXP range, const char *argument, bool ordered, double *min,
                double *max, Fault *fault);

// dimension: two whole numbers from 1 to R's integer maximum, ncol and
// nrow of grid.
bool read_dimension(SEXP dimension, const char *argument, Grid *grid,
                    Fault *fault);

// extent: four numbers, each pair finite and increasing, the bounds of grid
// (a region's bounds too, its ncol and nrow left alone).
bool read_extent(SEXP extent, const char *argument, Grid *grid, Fault *fault);

// Both of the above, for the arguments `dimension` and `extent`.
bool read_grid(SEXP dimension, SEXP extent, Grid *grid, Fault *fault);

// A grid whose cells get numbers: at most 2^53 cells, which doubles count
// exactly.
bool read_countable(const Grid &grid, Fault *fault);

// Numbers that name things (indices, rows, columns, cells): whole numbers of
// any size, NA, NaN and infinities, which name nothing.
bool read_whole(SEXP x, const char *argument, Values *values, Fault *fault);

// Coordinates: any numbers.
bool read_coords(SEXP x, const char *argument, Values *values, Fault *fault);

// Two vectors read together element by element: of the same length, or one
// of them of length 1, recycled.
bool read_pair(const Values &a, const char *a_name, const Values &b,
               const char *b_name, Fault *fault);

// The two numbers of each point (x and y, or row and col): the vectors a and
// b, or, when columns holds two column numbers from 1, those columns of the
// matrix a, whose b is not read. With `whole`, they must be whole numbers,
// as read_whole reads them; otherwise any numbers. The lengths must agree as
// read_pair says.
bool read_points(SEXP a, const char *a_name, SEXP b, const char *b_name,
                 SEXP columns, bool whole, Values *va, Values *vb,
                 Fault *fault);

// The list that R's side turns into an error: the fields of the fault,
// the argument itself among them.
SEXP fault_report(const Fault &fault);
}

// Integers read as doubles, NA as NA.
struct Ints {
  const int *p;
  double operator[](R_xlen_t i) const {
    return p[i] == NA_INTEGER ? NA_REAL : static_cast<double>(p[i]);
  }
};

// Element i of numbers read where they lie, as a double.
inline double value_at(const Values &v, R_xlen_t i) {
  return v.real ? v.real[i] : Ints{v.integer}[i];
}

// f(x), where x[i] is element i of v as a double: a pointer to the doubles
// themselves or Ints, so that loops over either compile to their own code.
template <typename F> auto with_values(const Values &v, F f) {
  return v.real ? f(v.real) : f(Ints{v.integer});
}

// The readers of regions (src/region.cpp):
//
//   snap         read_snap        how a region's bounds go to grid lines
//   window       read_window      c(col, row, ncol, nrow) of a grid's cells
//   lines        read_lines       a grid whose lines doubles can place
//
// A region is an extent, read by read_extent.
extern "C" {

// How the bounds of a region go to grid lines: out to the lines that take
// in every cell that shares area with the region, in to those that keep
// only the cells wholly inside it, or each to its nearest line.
enum Snap { snap_out, snap_in, snap_near };

// snap: one string, "out", "in" or "near".
bool read_snap(SEXP snap, const char *argument, Snap *mode, Fault *fault);

// The name of a mode, as snap gives it.
const char *snap_name(Snap mode);

// Some of a grid's cells, as whole numbers in doubles: the first column and
// row, from 0, and the numbers of columns and rows. ncol or nrow 0 is a
// window of no cells.
struct Window {
  double col;
  double row;
  double ncol;
  double nrow;
};

// window: four whole numbers, c(col, row, ncol, nrow); ncol and nrow 0 or
// more, and when neither is 0, col and row 0 or more and the window's last
// column and row within grid's. When either is 0 the window holds no cells,
// and its col and row are not read.
bool read_window(SEXP window, const char *argument, const Grid &grid,
                 Window *w, Fault *fault);

// A grid whose lines doubles can place: cells of a finite width above 0,
// (xmax - xmin) / ncol and (ymax - ymin) / nrow, which an extent that spans
// more than the largest double, or a tiny one over many cells, lacks.
bool read_lines(const Grid &grid, Fault *fault);

// region: four numbers, c(xmin, xmax, ymin, ymax), each pair finite with
// min <= max. A pair of equal bounds is a region of no width along that
// axis: a segment, or a point when both pairs are equal.
bool read_region(SEXP region, const char *argument, Grid *r, Fault *fault);
}

// The readers of neighbours, maps between grids and counts of points in
// cells (src/neighbours.cpp, src/maps.cpp, src/count.cpp):
//
//   directions   read_directions  "queen", "rook" or "bishop"
//   flag         read_flag        TRUE or FALSE, such as wrap
//   fact         read_fact        c(columns, rows) of a block of cells
//                read_finer       a grid that many times finer
//   weights      read_weights     one number per point, or NULL
extern "C" {

// The neighbours of a cell that adjacent_cells_ gives: all eight, the four
// that share an edge, or the four that share a corner only.
enum Directions { directions_queen, directions_rook, directions_bishop };

// directions: one string, "queen", "rook" or "bishop".
bool read_directions(SEXP directions, const char *argument, Directions *d,
                     Fault *fault);

// A flag: one logical, TRUE or FALSE, not NA.
bool read_flag(SEXP flag, const char *argument, bool *value, Fault *fault);

// fact: one or two whole numbers from 1 to R's integer maximum, the columns
// and rows of a block of cells; one number serves both.
bool read_fact(SEXP fact, const char *argument, int *columns, int *rows,
               Fault *fault);

// A grid that `columns` and `rows` cells in each of grid's cells make: at
// most R's integer maximum of columns and of rows.
bool read_finer(const Grid &grid, int columns, int rows, const char *argument,
                Fault *fault);

// Weights of `points` points: NULL, which leaves *given false, or numbers,
// one per point, read where they lie.
bool read_weights(SEXP w, const char *argument, R_xlen_t points,
                  Values *values, bool *given, Fault *fault);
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
        for (R_xlen_t i = 0; i < len; i++) f(i, xa[i], xb[i]);
        return 0;
      }
      R_xlen_t ia = 0;
      R_xlen_t ib = 0;
      for (R_xlen_t i = 0; i < len; i++) {
        f(i, xa[ia], xb[ib]);
        if (++ia == la) ia = 0;
        if (++ib == lb) ib = 0;
      }
      return 0;
    });
  });
}

#endif
