/*
 * Checks the arguments of zonal summaries (names of summaries, quantiles, layers of values or
 * weights, a table of cells, area weighting) and turns them into small structs. Each reader stops
 * at the first problem, describes it in the Fault and returns false; its out-argument may then be
 * partly filled and is not to be used. The structs borrow the numbers and strings of the R
 * objects, so they are good only while those objects live. fun_at() relies on names that
 * read_funs() accepted, and cell_table_columns() arranges a table into the plain list whose types,
 * lengths and values read_cell_table() then checks.
 */
#include "read-zonal.h"

#include <limits.h>

#include "read-numbers.h"
#include "read-parts.h"

namespace {

// The names of the summaries, in the order of enum Fun.
const char *const fun_names[] = {
    "count",     "sum",      "mean",     "min",
    "max",       "weighted_sum", "weighted_mean", "variance",
    "stdev",     "coefficient_of_variation", "median", "quantile",
    "mode",      "majority", "minority", "variety",
    "frac",      "weighted_frac"};
// Counted from the table, so the searches and the choices listed in a fault follow it when a name
// is added; enum Fun needs the same addition at the same place, since an index here is cast to
// Fun.
const int n_funs = sizeof fun_names / sizeof fun_names[0];

// In the order of enum Area without its first value: read_area() adds 1 to the index found, so
// "planar", index 0, becomes area_planar, 1.
const char *const area_names[] = {"planar", "lonlat"};

int fun_index(SEXP s) {
  if (s == NA_STRING) return -1;
  for (int i = 0; i < n_funs; i++) {
    if (strcmp(CHAR(s), fun_names[i]) == 0) return i;
  }
  return -1;
}

// Whether every value of v from `from`, `count` of them, is a whole number
// from `least` to `most`; the first that is not in *at.
bool whole_within(const Values &v, double least, double most, R_xlen_t *at) {
  Countdown countdown;
  for (R_xlen_t i = 0; i < v.length; i++) {
    countdown.step();
    const double e = value_at(v, i);
    // Written as a negation so that NaN, for which both comparisons are false, is refused too, and
    // before fraction() sees it.
    if (!(e >= least && e <= most) || fraction(e)) {
      *at = i;
      return false;
    }
  }
  // Reached for an empty vector as well; *at is then left unset, so callers read it only after
  // false.
  return true;
}

// Whether x is the array of a stars object's one attribute, as R's side
// lays it out: a list of class "kelbim_stars" that holds the array alone.
bool stars_array(SEXP x) {
  if (TYPEOF(x) != VECSXP || XLENGTH(x) != 1 || !OBJECT(x)) return false;
  const SEXP type = Rf_getAttrib(x, R_ClassSymbol);
  return TYPEOF(type) == STRSXP && XLENGTH(type) == 1 &&
         strcmp(CHAR(STRING_ELT(type, 0)), "kelbim_stars") == 0;
}

} // namespace

extern "C" {

bool read_funs(SEXP fun, const char *argument, Funs *out, Fault *fault) {
  constexpr Kind K = Kind::fun;
  // The fault names the summaries, for the message to list them.
  if (TYPEOF(fun) != STRSXP || OBJECT(fun)) {
    return fail<K, Problem::type>(fault, argument, fun)
        .choices(fun_names, n_funs);
  }
  // The count is kept as an int, hence the upper bound.
  if (XLENGTH(fun) == 0 || XLENGTH(fun) > INT_MAX) {
    return fail<K, Problem::length>(fault, argument, fun)
        .choices(fun_names, n_funs);
  }
  *out = {fun, static_cast<int>(XLENGTH(fun)), false, false};
  for (R_xlen_t i = 0; i < XLENGTH(fun); i++) {
    const int f = fun_index(STRING_ELT(fun, i));
    if (f < 0) {
      const SEXP s = STRING_ELT(fun, i);
      return fail<K, Problem::value>(fault, argument, fun)
          .element(static_cast<double>(i + 1))
          .name(s == NA_STRING ? "NA" : CHAR(s))
          .choices(fun_names, n_funs);
    }
    // Two columns of one name are none that code can find.
    for (R_xlen_t k = 0; k < i; k++) {
      // For c("mean", "sum", "mean") the fault gives element 3 and value 1, both counted from 1.
      // The names before i all differ, so a fault comes at element n_funs + 1 at the latest and
      // this double loop stays short however long `fun` is.
      if (fun_index(STRING_ELT(fun, k)) == f) {
        return fail<K, Problem::twice>(fault, argument, fun)
            .element(static_cast<double>(i + 1))
            .value(static_cast<double>(k + 1))
            .name(fun_names[f]);
      }
    }
    out->weighted = out->weighted || f == fun_weighted_sum ||
                    f == fun_weighted_mean || f == fun_weighted_frac;
    out->quantile = out->quantile || f == fun_quantile;
  }
  return true;
}

// Looks the string up again at each call, as Funs stores no indices; i counts from 0 and must be
// below funs.count.
Fun fun_at(const Funs &funs, int i) {
  return static_cast<Fun>(fun_index(STRING_ELT(funs.names, i)));
}

const char *fun_name(Fun f) { return fun_names[f]; }

bool read_quantiles(SEXP q, const char *argument, bool needed, Values *out,
                    Fault *fault) {
  constexpr Kind K = Kind::quantiles;
  *out = {nullptr, nullptr, 0};
  if (q == R_NilValue) {
    return !needed || fail<K, Problem::missing>(fault, argument, q);
  }
  // Quantiles that no summary uses are refused before their type or values are looked at.
  if (!needed) return fail<K, Problem::unused>(fault, argument, q);
  if (!numbers<K>(q, argument, fault)) return false;
  *out = values_of(q);
  if (out->length == 0) {
    return fail<K, Problem::length>(fault, argument, q);
  }
  for (R_xlen_t i = 0; i < out->length; i++) {
    const double v = value_at(*out, i);
    if (!(v >= 0 && v <= 1)) {
      return fail<K, Problem::range>(fault, argument, q)
          .element(static_cast<double>(i + 1))
          .value(v);
    }
    // Compares the column labels' percents, not the numbers: 0.5 and 0.505 both give 50 and would
    // share the column q50. Accepted quantiles have at most 101 different percents, 0 to 100,
    // which bounds this double loop.
    for (R_xlen_t k = 0; k < i; k++) {
      if (quantile_percent(value_at(*out, k)) == quantile_percent(v)) {
        return fail<K, Problem::twice>(fault, argument, q)
            .element(static_cast<double>(i + 1))
            .value(value_at(*out, k))
            .limit(v);
      }
    }
  }
  return true;
}

// The cast drops the fraction rather than rounding: 0.29 * 100 is 28.999999999999996 in doubles,
// so it gives 28.
int quantile_percent(double q) { return static_cast<int>(q * 100); }

// A quantile that read_quantiles() accepted needs at most 5 bytes, "q100" and its terminating
// zero; snprintf cuts the label short in a smaller buffer.
void quantile_label(double q, char *buffer, size_t size) {
  snprintf(buffer, size, "q%02d", quantile_percent(q));
}

bool read_layers(SEXP x, const char *argument, const Grid &grid, bool needed,
                 int layers, Layers *out, bool *given, Fault *fault) {
  constexpr Kind K = Kind::layers;
  // Widened before multiplying: a grid of 50000 by 50000 has 2.5e9 cells, more than an int holds.
  const R_xlen_t cells = static_cast<R_xlen_t>(grid.ncol) * grid.nrow;
  *given = x != R_NilValue;
  *out = {{nullptr, nullptr, 0}, cells, 0, R_NilValue, R_NilValue};
  if (!*given) {
    return !needed || fail<K, Problem::missing>(fault, argument, x);
  }
  // exact_extract()'s summary given by position, or its weights of areas.
  if (TYPEOF(x) == STRSXP && XLENGTH(x) == 1 &&
      STRING_ELT(x, 0) != NA_STRING) {
    // Comes before the test of `needed`, so that a summary's name given here is reported as such
    // and not as unused weights.
    const SEXP s = STRING_ELT(x, 0);
    if (layers > 0 && strcmp(CHAR(s), "area") == 0) {
      return fail<K, Problem::area>(fault, argument, x);
    }
    if (fun_index(s) >= 0) {
      return fail<K, Problem::summary>(fault, argument, x).name(CHAR(s));
    }
  }
  // Weights that no summary asked for weighs with.
  if (!needed) return fail<K, Problem::unused>(fault, argument, x);
  if (TYPEOF(x) == CLOSXP) {
    // A reader that R's side made of a raster: its layers' names.
    const SEXP names = Rf_getAttrib(x, Rf_install("layers"));
    if (TYPEOF(names) != STRSXP || XLENGTH(names) < 1 ||
        XLENGTH(names) > INT_MAX) {
      return fail<K, Problem::type>(fault, argument, x);
    }
    // out->values stays empty for a reader; the number of layers is that of its names.
    out->reader = x;
    out->names = names;
    out->count = static_cast<int>(XLENGTH(names));
  } else {
    // A stars object's attribute, as R's side gives it: its array, whose
    // first two dimensions are the grid's columns and rows.
    const bool stars = stars_array(x);
    // From here on x is the array itself, so its length, its dimensions and the object named in a
    // fault are the array's.
    if (stars) x = VECTOR_ELT(x, 0);
    if (!numeric(x)) return fail<K, Problem::type>(fault, argument, x);
    const R_xlen_t len = XLENGTH(x);
    const SEXP dim = Rf_getAttrib(x, R_DimSymbol);
    // Testing cells first keeps the remainder from dividing by zero. With 6 cells, 24 numbers make
    // 4 layers, and 25 make 0, which is refused below.
    R_xlen_t count = cells > 0 && len % cells == 0 ? len / cells : 0;
    bool laid = dim == R_NilValue && len == cells;
    if (TYPEOF(dim) == INTSXP && XLENGTH(dim) >= 2) {
      const int *d = INTEGER(dim);
      // One row per cell; the grid's rows and columns, which are the cells
      // in order when either is one (R's side reads the others in
      // windows); or, for stars, the grid's columns and rows first.
      laid = (XLENGTH(dim) == 2 && d[0] == cells) ||
             (XLENGTH(dim) == 2 && d[0] == grid.nrow && d[1] == grid.ncol &&
              (grid.nrow == 1 || grid.ncol == 1)) ||
             (stars && d[0] == grid.ncol && d[1] == grid.nrow);
      // Column names are names of layers only in this layout; in a matrix of the grid's rows and
      // columns they would belong to the grid's columns.
      if (XLENGTH(dim) == 2 && d[0] == cells) {
        const SEXP dn = Rf_getAttrib(x, R_DimNamesSymbol);
        if (TYPEOF(dn) == VECSXP && XLENGTH(dn) == 2) {
          out->names = VECTOR_ELT(dn, 1);
        }
      }
    }
    // A right shape is not enough: a matrix of 6 rows and no columns fits a grid of 6 cells, yet
    // has no layer.
    if (!laid || count < 1 || count > INT_MAX) {
      return fail<K, Problem::length>(fault, argument, x)
          .value(static_cast<double>(len))
          .limit(static_cast<double>(cells));
    }
    out->values = values_of(x);
    out->count = static_cast<int>(count);
  }
  // A single layer of weights is accepted for any number of layers: with `layers` 3, counts of 1
  // and 3 pass and 2 is refused.
  if (layers > 0 && out->count != 1 && out->count != layers) {
    return fail<K, Problem::count>(fault, argument, x)
        .value(out->count)
        .limit(layers);
  }
  return true;
}

bool read_cell_table(SEXP cells, const char *argument, const Grid &grid,
                     CellTable *out, Fault *fault) {
  constexpr Kind K = Kind::cells;
  SEXP id, cell, frac;
  if (TYPEOF(cells) != VECSXP || OBJECT(cells) || XLENGTH(cells) != 3) {
    return fail<K, Problem::layout>(fault, argument, cells);
  }
  id = VECTOR_ELT(cells, 0);
  cell = VECTOR_ELT(cells, 1);
  frac = VECTOR_ELT(cells, 2);
  if (!numeric(id) || !numeric(cell) ||
      (frac != R_NilValue && !numeric(frac))) {
    return fail<K, Problem::layout>(fault, argument, cells);
  }
  const R_xlen_t rows = XLENGTH(id);
  if (XLENGTH(cell) != rows || (frac != R_NilValue && XLENGTH(frac) != rows)) {
    return fail<K, Problem::length>(fault, argument, cells)
        .value(static_cast<double>(rows))
        .limit(static_cast<double>(XLENGTH(cell)));
  }
  *out = {values_of(id), values_of(cell), {nullptr, nullptr, 0}, rows};
  if (frac != R_NilValue) out->fraction = values_of(frac);
  R_xlen_t at;
  if (!whole_within(out->id, 1, int_max, &at)) {
    return fail<K, Problem::id>(fault, argument, cells)
        .element(static_cast<double>(at + 1))
        .value(value_at(out->id, at));
  }
  const double n = static_cast<double>(grid.ncol) * grid.nrow;
  // Cells count from 0, unlike ids: a grid of 3 columns and 2 rows takes 0 to 5.
  if (!whole_within(out->cell, 0, n - 1, &at)) {
    return fail<K, Problem::cell>(fault, argument, cells)
        .element(static_cast<double>(at + 1))
        .value(value_at(out->cell, at))
        .limit(n);
  }
  Countdown countdown;
  // Does not run for a table without fractions, whose length is 0. NaN fails the first test and
  // infinity the second; no upper limit is set.
  for (R_xlen_t i = 0; i < out->fraction.length; i++) {
    countdown.step();
    const double f = value_at(out->fraction, i);
    if (!(f >= 0) || !R_finite(f)) {
      return fail<K, Problem::fraction>(fault, argument, cells)
          .element(static_cast<double>(i + 1))
          .value(f);
    }
  }
  return true;
}

bool read_area(SEXP area, const char *argument, Area *out, Fault *fault) {
  if (TYPEOF(area) == LGLSXP) {
    bool weighed;
    if (!read_flag(area, argument, &weighed, fault)) return false;
    *out = weighed ? area_planar : area_none;
    return true;
  }
  int choice;
  if (!one_of<Kind::area>(area, argument, area_names, 2, &choice, fault)) {
    return false;
  }
  *out = static_cast<Area>(choice + 1);
  return true;
}

} // extern "C"

SEXP cell_table_columns(SEXP x) {
  if (TYPEOF(x) != VECSXP) return nullptr;
  if (OBJECT(x)) {
    SEXP type = Rf_getAttrib(x, R_ClassSymbol);
    // The class must be "data.frame" alone, so a tibble, which has further classes, gives nullptr.
    if (TYPEOF(type) != STRSXP || XLENGTH(type) != 1 ||
        strcmp(CHAR(STRING_ELT(type, 0)), "data.frame") != 0) {
      return nullptr;
    }
  }
  // Only kelbim's own columns: a column that may be another's name for the
  // coverage (R's coverage_columns) is R's to read.
  const SEXP names = Rf_getAttrib(x, R_NamesSymbol);
  if (TYPEOF(names) != STRSXP) return nullptr;
  for (R_xlen_t i = 0; i < XLENGTH(names); i++) {
    const SEXP s = STRING_ELT(names, i);
    if (s == NA_STRING || (strcmp(CHAR(s), "id") != 0 &&
                           strcmp(CHAR(s), "cell") != 0 &&
                           strcmp(CHAR(s), "fraction") != 0)) {
      return nullptr;
    }
  }
  SEXP id = list_element(x, "id");
  SEXP cell = list_element(x, "cell");
  SEXP fraction = list_element(x, "fraction");
  if (!id || id == R_NilValue || !cell || cell == R_NilValue) return nullptr;
  // The only allocation comes after the columns are found, and nothing after it allocates, so
  // `out` needs no protection here; the caller must protect it before allocating again. The
  // columns are shared with x, not copied.
  SEXP out = Rf_allocVector(VECSXP, 3);
  SET_VECTOR_ELT(out, 0, id);
  SET_VECTOR_ELT(out, 1, cell);
  // A missing column is a C++ nullptr, which must not be stored in an R list; R's NULL stands for
  // it, as read_cell_table() expects.
  SET_VECTOR_ELT(out, 2, fraction ? fraction : R_NilValue);
  return out;
}
