/*
 * Turns the R arguments that describe a grid into a Grid, checking each as it goes. Each reader
 * returns true, or records a fault and returns false, so checks chain with && and the first bad
 * argument is the one reported. A grid comes as separate dimension and extent vectors or as one
 * list holding both, which may also say that the grid is a window on a parent grid. Checks of cell
 * width, cell count and latitude work on a Grid already filled, so they must follow the readers
 * that fill it.
 */
#include "read-grid.h"

#include "grid-borders.h"
#include "read-parts.h"

namespace {

// How faults name the parts of a grid list given as `dimension`.
const char *const dimension_parts[] = {"dimension$dimension",
                                       "dimension$extent"};

// The four numbers of an extent, c(xmin, xmax, ymin, ymax), by position or
// by name, into the bounds of grid.
bool four_bounds(SEXP extent, const char *argument, Grid *grid,
                 Fault *fault) {
  double e[4];
  // The numbers land in e in the order of extent_names, however the caller ordered a named vector,
  // so the fixed indices below hold. Order of min and max is left to the callers, which report it
  // as different problems.
  if (!numbers_by_name<Kind::extent>(extent, extent_names, 4, argument, e,
                                     fault)) {
    return false;
  }
  grid->xmin = e[0];
  grid->xmax = e[1];
  grid->ymin = e[2];
  grid->ymax = e[3];
  grid->extent_argument = argument;
  return true;
}

// The width of the cells of `count` over (min, max) must be finite and above
// 0; `cells` names them in the fault.
bool placeable(double min, double max, int count, const char *cells,
               const char *argument, Fault *fault) {
  // The count is at least 1 once read_dimension has passed, so this never divides by 0. Ordered
  // finite bounds can still fail: -1e308 to 1e308 overflows to infinity, and a tiny range over
  // many cells can round to a step of 0.
  const double step = (max - min) / count;
  return (R_finite(step) && step > 0) ||
         fail<Kind::extent, Problem::step>(fault, argument, R_NilValue)
             .value(step)
             .limit(count)
             .other(cells);
}

// The parent and window of a tile, where grid_list has them, into grid's
// lines: the parent a grid list of its own lines whose borders doubles
// place, the window on it, and grid's dimension and extent, read already,
// the window's and its extent on the parent, bit for bit. A grid list
// without either is a grid of its own lines.
bool read_tile(SEXP grid_list, const char *argument, Grid *grid,
               Fault *fault) {
  const SEXP parent = list_element(grid_list, tile_names[0]);
  const SEXP window = list_element(grid_list, tile_names[1]);
  if (!parent && !window) return true;
  const auto not_tile = [&](const char *part) {
    return fail<Kind::grid, Problem::tile>(fault, argument, grid_list)
        .other(part);
  };
  Grid p;
  Window w;
  // Faults found inside the parent or window are dropped; the caller gets one tile fault naming
  // the part that failed.
  Fault ignored;
  // A parent that has a parent itself is refused before read_grid_list runs. That call comes back
  // into read_tile, so this test keeps the recursion to one level. A window without a parent also
  // ends here.
  if (!parent || !plain_list(parent) || list_element(parent, tile_names[0]) ||
      !read_grid_list(parent, "parent", grid_names, &p, &ignored) ||
      !read_borders(p, &ignored)) {
    return not_tile("parent");
  }
  if (!window || !read_window(window, "window", p, &w, &ignored) ||
      w.ncol == 0) {
    return not_tile("window");
  }
  if (w.ncol != grid->ncol || w.nrow != grid->nrow) return not_tile("dimension");
  const Borders xl = x_borders(p);
  const Borders yl = y_borders(p);
  // The y borders run on negated y, so that they rise with the row as x borders rise with the
  // column; hence the minus signs. With a parent of 4 rows over y from 0 to 8, a window at row 1
  // of 1 row needs ymax 6 and ymin 4. The comparison is exact, so an extent off by one rounding is
  // refused.
  if (!(grid->xmin == border(xl, w.col) &&
        grid->xmax == border(xl, w.col + w.ncol) &&
        grid->ymax == -border(yl, w.row) &&
        grid->ymin == -border(yl, w.row + w.nrow))) {
    return not_tile("extent");
  }
  // Set only after every check has passed, so a grid marked as a tile always has its parent's
  // lines and its offset on them.
  grid->tile = true;
  grid->parent = {p.ncol, p.nrow, p.xmin, p.xmax, p.ymin, p.ymax, w.col, w.row};
  return true;
}

} // namespace

extern "C" {

bool read_dimension(SEXP dimension, const char *argument, Grid *grid,
                    Fault *fault) {
  constexpr Kind K = Kind::dimension;
  int at[2];
  // A default for callers that read no extent; four_bounds replaces it when one is read.
  grid->extent_argument = "extent";
  grid->argument = argument;
  // The order matters: by_name fills `at` with the positions of the two counts, and int_element
  // reads through it. Each count must be at least 1.
  return numbers<K>(dimension, argument, fault) &&
         of_length<K>(dimension, 2, argument, fault) &&
         by_name<K>(dimension, dimension_names, 2, argument, at, fault) &&
         int_element<K>(dimension, at[0], 1, argument, dimension_names[0],
                        &grid->ncol, fault) &&
         int_element<K>(dimension, at[1], 1, argument, dimension_names[1],
                        &grid->nrow, fault);
}

bool read_extent(SEXP extent, const char *argument, Grid *grid, Fault *fault) {
  constexpr Kind K = Kind::extent;
  return four_bounds(extent, argument, grid, fault) &&
         ordered_pair<K, Problem::order>(grid->xmin, grid->xmax, 1,
                                         extent_names, argument, extent,
                                         fault) &&
         ordered_pair<K, Problem::order>(grid->ymin, grid->ymax, 3,
                                         extent_names + 2, argument, extent,
                                         fault);
}

bool read_grid_list(SEXP grid_list, const char *argument,
                    const char *const parts[2], Grid *grid, Fault *fault) {
  if (!plain_list(grid_list)) {
    return fail<Kind::grid, Problem::not_grid>(fault, argument, grid_list);
  }
  const SEXP part[2] = {list_element(grid_list, grid_names[0]),
                        list_element(grid_list, grid_names[1])};
  if (!part[0] || !part[1]) {
    return fail<Kind::grid, Problem::list>(fault, argument, grid_list);
  }
  // Cleared first because read_tile returns early, without touching it, for a list with neither
  // parent nor window.
  grid->tile = false;
  const bool read = read_dimension(part[0], parts[0], grid, fault) &&
                    read_extent(part[1], parts[1], grid, fault) &&
                    read_tile(grid_list, argument, grid, fault);
  // read_dimension left the name of the dimension part here; later faults, such as that of
  // read_countable, name the whole list instead.
  grid->argument = argument;
  return read;
}

bool read_grid(SEXP dimension, SEXP extent, Grid *grid, Fault *fault) {
  const bool read =
      plain_list(dimension)
          ? read_grid_list(dimension, "dimension", dimension_parts, grid,
                           fault)
          : read_dimension(dimension, "dimension", grid, fault) &&
                read_extent(extent, "extent", grid, fault);
  // The step needs both the counts and the bounds, so it is tested last.
  return read && read_borders(*grid, fault);
}

// Unlike read_grid, this doesn't test the cell widths, and given a plain vector it leaves the
// bounds of grid unset. A list still has its extent and tile read and checked.
bool read_grid_dimension(SEXP dimension, Grid *grid, Fault *fault) {
  if (plain_list(dimension)) {
    return read_grid_list(dimension, "dimension", dimension_parts, grid,
                          fault);
  }
  return read_dimension(dimension, "dimension", grid, fault);
}

bool read_countable(const Grid &grid, Fault *fault) {
  // Multiplied as doubles because the product can pass the int range: 50000 by 50000 is 2.5e9
  // cells.
  const double cells = static_cast<double>(grid.ncol) * grid.nrow;
  return cells <= countable_cells ||
         fail<Kind::dimension, Problem::cells>(fault, grid.argument,
                                               R_NilValue)
             .value(grid.ncol)
             .limit(grid.nrow);
}

bool read_borders(const Grid &grid, Fault *fault) {
  return placeable(grid.xmin, grid.xmax, grid.ncol, "columns",
                   grid.extent_argument, fault) &&
         placeable(grid.ymin, grid.ymax, grid.nrow, "rows",
                   grid.extent_argument, fault);
}

// Testing the lower bound from below and the upper from above is enough once read_extent has put
// them in order. Exactly -90 and 90 pass.
bool read_latitudes(const Grid &grid, Fault *fault) {
  constexpr Kind K = Kind::extent;
  if (grid.ymin < -90) {
    return fail<K, Problem::latitude>(fault, grid.extent_argument, R_NilValue)
        .element(3)
        .value(grid.ymin)
        .limit(-90)
        .name(extent_names[2]);
  }
  return grid.ymax <= 90 ||
         fail<K, Problem::latitude>(fault, grid.extent_argument, R_NilValue)
             .element(4)
             .value(grid.ymax)
             .limit(90)
             .name(extent_names[3]);
}

bool read_finer(const Grid &grid, int columns, int rows, const char *argument,
                Fault *fault) {
  // Kept as doubles so the test against int_max sees the true product: 100000 columns split by
  // 30000 give 3e9, which an int can't hold.
  const double ncol = static_cast<double>(grid.ncol) * columns;
  const double nrow = static_cast<double>(grid.nrow) * rows;
  if (ncol > int_max || nrow > int_max) {
    return fail<Kind::fact, Problem::grid>(fault, argument, R_NilValue)
        .value(ncol > int_max ? ncol : nrow)
        .limit(int_max)
        .other(ncol > int_max ? "columns" : "rows");
  }
  // A grid whose cells doubles cannot number is one no function takes.
  return ncol * nrow <= countable_cells ||
         fail<Kind::fact, Problem::cells>(fault, argument, R_NilValue)
             .value(ncol)
             .limit(nrow);
}

// Fills only the bounds and extent_argument of r; its counts stay as they were, so r can't go to
// the checks that use ncol or nrow.
bool read_region(SEXP region, const char *argument, Grid *r, Fault *fault) {
  constexpr Kind K = Kind::extent;
  return four_bounds(region, argument, r, fault) &&
         ordered_pair<K, Problem::bounds>(r->xmin, r->xmax, 1, extent_names,
                                          argument, region, fault) &&
         ordered_pair<K, Problem::bounds>(r->ymin, r->ymax, 3,
                                          extent_names + 2, argument, region,
                                          fault);
}

} // extern "C"
