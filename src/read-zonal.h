#ifndef KELBIM_READ_ZONAL_H
#define KELBIM_READ_ZONAL_H

#include "read.h"

// The readers of zonal summaries (src/read-zonal.cpp), for src/zonal.cpp:
//
//   fun          read_funs        the names of summaries
//   quantiles    read_quantiles   probabilities, when "quantile" is asked for
//   layers       read_layers      values or weights, one per cell and layer
//   cells        read_cell_table  a table of cells: id, cell, fraction
//   area         read_area        whether coverage is weighed by cell areas
extern "C" {

// The summaries, in the order of their names in read-zonal.cpp.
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
// those in read-zonal.cpp, none twice.
bool read_funs(SEXP fun, const char *argument, Funs *out, Fault *fault);

// Summary i of those read, and the name of a summary.
Fun fun_at(const Funs &funs, int i);
const char *fun_name(Fun f);

// quantiles: NULL, unless `needed`, and else one or more numbers from 0
// to 1, no two of which name one column (quantile_label()).
bool read_quantiles(SEXP q, const char *argument, bool needed, Values *out,
                    Fault *fault);

// The column of quantile q, named as exactextractr names it: "q" and the
// whole part of 100 q (as doubles compute it), two digits at least: q05,
// q50, q100.
int quantile_percent(double q);
void quantile_label(double q, char *buffer, size_t size);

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
// numeric matrix of one row per cell and a column per layer, a matrix of
// the grid's rows and columns where one of them is 1, a list of class
// "kelbim_stars" holding a numeric array whose first two dimensions are
// the grid's columns and rows (as stars holds it), or a reader that R's
// side made; NULL leaves *given false, and is refused when `needed`, and
// anything else is refused when not (weights that no summary weighs
// with). The name of a summary, or "area" for weights, is refused in the
// words of exact_extract()'s arguments. `layers`, when above 0, is how many layers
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
}

// A plain list or a data frame of the columns `id`, `cell` and optionally
// `fraction`, by name, and no others, laid out as read_cell_table() reads it, as R's
// read_cell_table() (R/zonal.R) lays it out: a fresh list, not protected.
// nullptr for any other object or where `id` or `cell` is missing, which
// R's side then reads or refuses.
SEXP cell_table_columns(SEXP x);

extern "C" {

// How coverage is weighed by the cells' areas: not, by planar areas, or by
// areas on the WGS84 ellipsoid of cells of longitude and latitude.
enum Area { area_none, area_planar, area_lonlat };

// area: FALSE, TRUE (planar), "planar" or "lonlat".
bool read_area(SEXP area, const char *argument, Area *out, Fault *fault);
}


#endif
