#include "axis-rule.h"

#include <stdint.h>

#include "grid-vertices.h"
#include "polygon-runs.h"
#include "polygons.h"
#include "read.h"
#include "result.h"

extern "C" {

SEXP cells_in_polygons_(SEXP dimension, SEXP extent, SEXP polygons,
                        SEXP rule) {
  Fault fault;
  Grid g;
  Rings p;
  Rule r;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) ||
      !read_rings(polygons, "polygons", true, &p, &fault) ||
      !read_rule(rule, "rule", &r, &fault)) {
    return fault_report(fault);
  }
  // Vertices within a sliver of a cell of a grid line are on it.
  Rf_protect(vertices_on_lines(g, &p));
  // A feature whose rings cross, or whose parts overlap, within the grid's
  // extent has no one region for the rules to follow (winding.h).
  switch (feature_windings(g, p, &fault)) {
  case winding_refused:
    Rf_unprotect(1);
    return fault_report(fault);
  case winding_no_memory:
    Rf_error("kelbim: out of memory following polygons");
  case winding_once:
    break;
  }
  const GridBorders l = grid_borders(g);
  const bool areas = r == rule_fraction;
  // A first pass counts the cells, a second writes them.
  R_xlen_t count = 0;
  if (!each_run(l, p, r, false,
                [&](int, int64_t, int64_t c0, int64_t c1, const auto &) {
                  count += static_cast<R_xlen_t>(c1 - c0 + 1);
                })) {
    Rf_error("kelbim: out of memory following polygons");
  }
  const double rows = static_cast<double>(count);
  if (!read_room<Kind::polygons>(rows, rows * (areas ? 20 : 12),
                                 "polygons", polygons, &fault)) {
    Rf_unprotect(1);
    return fault_report(fault);
  }
  SEXP cells = Rf_protect(Rf_allocVector(REALSXP, count));
  SEXP ids = Rf_protect(Rf_allocVector(INTSXP, count));
  SEXP fractions =
      Rf_protect(areas ? Rf_allocVector(REALSXP, count) : R_NilValue);
  double *cell = REAL(cells);
  int *id = INTEGER(ids);
  double *fraction = areas ? REAL(fractions) : nullptr;
  const double width = static_cast<double>(g.ncol);
  R_xlen_t k = 0;
  if (!each_run(l, p, r, areas,
                [&](int feature, int64_t row, int64_t c0, int64_t c1,
                    const auto &part) {
                  const double base = rounded(static_cast<double>(row) * width);
                  for (int64_t c = c0; c <= c1; c++, k++) {
                    cell[k] = base + static_cast<double>(c);
                    id[k] = feature;
                    if (fraction) fraction[k] = part(c);
                  }
                })) {
    Rf_error("kelbim: out of memory following polygons");
  }
  SEXP table = cell_table(ids, cells, fractions);
  Rf_unprotect(4);
  return table;
}

} // extern "C"
