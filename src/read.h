#ifndef KELBIM_READ_H
#define KELBIM_READ_H

#define R_NO_REMAP
#include <Rinternals.h>

// The readers of the routines that R's functions call. Each kind of argument
// is read and checked here and nowhere else:
//
//   count        read_count       n of the axis functions
//   range        read_range       range of the axis functions, by name
//   dimension    read_dimension   c(ncol, nrow) of the grid functions, by
//                                 name too
//   extent       read_extent      c(xmin, xmax, ymin, ymax), by name too
//   grid         read_grid        a dimension and an extent, or a grid
//                read_grid_dimension  given whole as list(dimension =,
//                read_whole_grid      extent =)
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
// condition class of the argument's kind. Plain vectors and lists come here
// as the user gave them, names included; R objects (rasters, extent objects,
// tables of points) are read on R's side first (R/read.R), which hands these
// readers plain vectors and lists.
extern "C" {

// What a reader found wrong. Names and texts are static strings.
struct Fault {
  const char *kind;     // the kind of argument, as in the table above
  const char *problem;  // what is wrong: "type", "length", "whole", ...
  const char *argument; // the argument's name in the R function
  const char *other;    // the second argument of a pair, the other bound of
                        // a pair of bounds, or nullptr
  SEXP object;          // the argument itself
  double element;       // the element at fault, from 1; 0 for the whole
  double value;         // the value at fault, or the length found
  double limit;         // the bound it missed, or the length expected
  const char *name = nullptr; // the name of the element at fault, or nullptr
  const char *const *choices = nullptr; // the strings the argument may be
  int n_choices = 0;                    // how many
  double bytes = 0;  // the bytes a result would take, for a result too large
  double memory = 0; // the most bytes a result may take, then
};

// Numbers where they lie in an R vector: doubles, or integers (logical NA
// too, which is NA_INTEGER). Exactly one of the pointers is set.
struct Values {
  const double *real;
  const int *integer;
  R_xlen_t length;
};

// A grid as the readers found it: ncol, nrow and the extent's bounds, and
// the name of the argument its extent came from, for faults that concern
// the extent as a whole.
struct Grid {
  int ncol;
  int nrow;
  double xmin;
  double xmax;
  double ymin;
  double ymax;
  const char *extent_argument;
};

// n: one whole number from `least` to R's integer maximum.
bool read_count(SEXP n, const char *argument, int least, int *count,
                Fault *fault);

// range: two numbers, c(min, max) by position or by names (min and max,
// xmin and xmax, ymin and ymax); with `ordered`, both finite and min < max.
bool read_range(SEXP range, const char *argument, bool ordered, double *min,
                double *max, Fault *fault);

// dimension: two whole numbers from 1 to R's integer maximum, ncol and
// nrow of grid, by position or by their names in any order.
bool read_dimension(SEXP dimension, const char *argument, Grid *grid,
                    Fault *fault);

// extent: four numbers, each pair finite and increasing, the bounds of grid
// (a region's bounds too, its ncol and nrow left alone), c(xmin, xmax, ymin,
// ymax) by position or by their names in any order.
bool read_extent(SEXP extent, const char *argument, Grid *grid, Fault *fault);

// A grid whole: a plain list with the elements `dimension` and `extent`,
// each read as above and named in faults as `argument$dimension` and
// `argument$extent`, the two names given in `parts`.
bool read_whole_grid(SEXP grid_list, const char *argument,
                     const char *const parts[2], Grid *grid, Fault *fault);

// The grid of the arguments `dimension` and `extent`: both as above, or,
// when dimension is a plain list, the grid whole from it (extent is then
// not read); its lines placed by doubles, as read_lines says.
bool read_grid(SEXP dimension, SEXP extent, Grid *grid, Fault *fault);

// The same for the functions that take no extent: dimension, or a grid
// whole, of which the extent is checked too.
bool read_grid_dimension(SEXP dimension, Grid *grid, Fault *fault);

// Whether a routine's result is a fault report.
bool is_fault(SEXP result);

// A grid whose cells get numbers: at most 2^53 cells, which doubles count
// exactly.
bool read_countable(const Grid &grid, Fault *fault);

// Room for a result whose size follows from a grid, before it is allocated:
// `count` things (cells, tiles, centres) in vectors of `bytes` bytes in all.
// A result fits when its bytes are at most the machine's physical memory,
// where the system tells it, and at most those of R's longest vector of
// doubles; every routine that sizes a result by a grid asks here first, so
// that it is refused in kelbim's words rather than R's allocator's, or
// after the system has begun to swap. The fault, "memory" of `kind`, names
// `argument`, `object`, the count, the bytes and that bound.
bool read_room(double count, double bytes, const char *kind,
               const char *argument, SEXP object, Fault *fault);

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

// The names of the numbers of each kind, in the order the readers take them
// by position and the routines give them.
constexpr const char *dimension_names[] = {"ncol", "nrow"};
constexpr const char *extent_names[] = {"xmin", "xmax", "ymin", "ymax"};
constexpr const char *window_names[] = {"col", "row", "ncol", "nrow"};
constexpr const char *fact_names[] = {"columns", "rows"};
constexpr const char *grid_names[] = {"dimension", "extent"};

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

// window: four whole numbers, c(col, row, ncol, nrow) by position or by
// their names in any order; ncol and nrow 0 or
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
//   flag         read_flag        TRUE or FALSE
//                read_wrap        a flag, or NULL for FALSE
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

// wrap: a flag, or NULL, which R's side passes on for a grid that says
// nothing of going round the globe: FALSE.
bool read_wrap(SEXP wrap, const char *argument, bool *value, Fault *fault);

// fact: one or two whole numbers from 1 to R's integer maximum, the columns
// and rows of a block of cells, c(columns, rows) by position or by those
// names in any order; one number, not named, serves both.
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

// The readers of tiles of a grid (src/tiles.cpp) and of counts added to
// (src/count.cpp):
//
//   size         read_size        c(columns, rows) of a tile
//   overlap      read_overlap     c(columns, rows) added to each side of one
//   counts       read_counts      a matrix of counts of a grid, or NULL
//                read_count_list  a list of matrices of counts of one grid
extern "C" {

// size: one or two whole numbers from 1 to R's integer maximum, the columns
// and rows of a tile; one number serves both.
bool read_size(SEXP size, const char *argument, int *columns, int *rows,
               Fault *fault);

// overlap: as size, from 0.
bool read_overlap(SEXP overlap, const char *argument, int *columns,
                  int *rows, Fault *fault);

// counts: NULL, which leaves *given false, or a numeric matrix of grid's
// nrow rows and ncol columns, read where it lies, whose attribute left_out,
// when it has one, is a count of points, a whole number from 0 to 2^53,
// left in *left_out (0 when it has none). Unless `sums` (counts of weighted
// points, which may be any numbers), every element is such a count too.
bool read_counts(SEXP counts, const char *argument, const Grid &grid,
                 bool sums, Values *values, double *left_out, bool *given,
                 Fault *fault);

// A list of matrices of counts, as read_counts reads one, to be added: at
// least one, each of the first one's rows and columns, whose dimensions are
// left in *nrow and *ncol, and the sum of their left_out in *left_out. Their
// elements may be any numbers, weighted sums included; each is read where
// it lies by values_of_counts.
bool read_count_list(SEXP counts, const char *argument, R_xlen_t *nrow,
                     R_xlen_t *ncol, double *left_out, Fault *fault);

// The numbers of a matrix of counts that read_count_list has read.
Values values_of_counts(SEXP matrix);
}

// The readers of the areas of cells (src/cell-areas.cpp):
//
//   lonlat       read_flag        TRUE or FALSE
//   latitudes    read_latitudes   a grid within latitudes -90 and 90
extern "C" {

// A grid whose extent lies within latitudes -90 and 90: ymin >= -90 and
// ymax <= 90, for cells of longitude and latitude.
bool read_latitudes(const Grid &grid, Fault *fault);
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

// The readers of polygons and lines (src/polygons.cpp, src/lines.cpp):
//
//   rings        read_rings       the rings of polygons or parts of lines
//   rule         read_rule        "centre", "touched" or "fraction"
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
// kind `argument` ("polygons" or "lines"): "coordinates" for a point
// missing or infinite, "layout" for a list that R's side did not make.
bool read_rings(SEXP rings, const char *argument, bool holes, Rings *out,
                Fault *fault);

// Which cells a polygon holds: those whose centre it holds, those whose
// interior it overlaps, and those with the fraction it covers.
enum Rule { rule_centre, rule_touched, rule_fraction };

// rule: one string, "centre", "touched" or "fraction".
bool read_rule(SEXP rule, const char *argument, Rule *out, Fault *fault);
}


// The readers of zonal summaries (src/zonal.cpp):
//
//   fun          read_funs        the names of summaries
//   quantiles    read_quantiles   probabilities, when "quantile" is asked for
//   layers       read_layers      values or weights, one per cell and layer
//   cells        read_cell_table  a table of cells: id, cell, fraction
//   area         read_area        whether coverage is weighed by cell areas
extern "C" {

// The summaries, in the order of their names in read.cpp.
enum Fun {
  fun_count, fun_sum, fun_mean, fun_min, fun_max, fun_weighted_sum,
  fun_weighted_mean, fun_variance, fun_stdev, fun_coefficient_of_variation,
  fun_median, fun_quantile, fun_mode, fun_majority, fun_minority,
  fun_variety, fun_frac, fun_weighted_frac
};

// The summaries asked for, in order, as the strings of `names`; `weighted`
// when any needs weights, `quantile` when "quantile" is among them.
struct Funs {
  SEXP names;
  int count;
  bool weighted;
  bool quantile;
};

// fun: a character vector of one or more names of summaries, each one of
// those in read.cpp.
bool read_funs(SEXP fun, const char *argument, Funs *out, Fault *fault);

// Summary i of those read, and the name of a summary.
Fun fun_at(const Funs &funs, int i);
const char *fun_name(Fun f);

// quantiles: NULL, unless `needed`, or one or more numbers from 0 to 1.
bool read_quantiles(SEXP q, const char *argument, bool needed, Values *out,
                    Fault *fault);

// Values of a grid's cells in one or more layers, where they lie: layer j's
// value of cell k is element j * cells + k, read as a double. Or, where R's
// side reads a raster in windows, `reader`, a function of (row, nrows, col,
// ncols) that gives the values of a window of cells, row by row, layer
// after layer.
struct Layers {
  Values values;
  R_xlen_t cells;
  int count;
  SEXP reader; // R_NilValue for values in place
  SEXP names;  // the layers' names, or R_NilValue
};

// values or weights: a numeric vector of one value per cell of grid, a
// numeric matrix of one row per cell and a column per layer, a numeric
// array whose first two dimensions are the grid's columns and rows (as
// stars holds it), or a reader that R's side made; NULL leaves *given false,
// and is refused when `needed`. `layers`, when above 0, is how many layers
// weights must have besides 1.
bool read_layers(SEXP x, const char *argument, const Grid &grid, bool needed,
                 int layers, Layers *out, bool *given, Fault *fault);

// A table of cells as R's side lays it out: list(id, cell, fraction), the
// fraction NULL or one per cell.
struct CellTable {
  Values id;
  Values cell;
  Values fraction; // length 0 when the table has none
  R_xlen_t rows;
};

// cells: ids whole numbers from 1 to R's integer maximum, cells whole
// numbers of grid's cells, fractions finite and not negative.
bool read_cell_table(SEXP cells, const char *argument, const Grid &grid,
                     CellTable *out, Fault *fault);

// How coverage is weighed by the cells' areas: not, by planar areas, or by
// areas on the WGS84 ellipsoid of cells of longitude and latitude.
enum Area { area_none, area_planar, area_lonlat };

// area: FALSE, TRUE (planar), "planar" or "lonlat".
bool read_area(SEXP area, const char *argument, Area *out, Fault *fault);
}

#endif
