#include "axis-rule.h"

#include <stdint.h>

#include "grid-rule.h"
#include "maps.h"
#include "read.h"
#include "result.h"

namespace {

// A grid as the vector that aggregate_grid_ and disaggregate_grid_ return.
SEXP grid_vector(double ncol, double nrow, double xmin, double xmax,
                 double ymin, double ymax) {
  const double extent[] = {xmin, xmax, ymin, ymax};
  return grid_list(ncol, nrow, extent);
}

// The blocks of `factor` cells along an axis of `count`, a factor larger
// than the axis cut to it: how many, the last one partial or not.
inline int64_t blocks(int64_t count, int64_t factor) {
  return (count + factor - 1) / factor;
}

// The far bound of an axis of `count` cells of `step` from `origin`, widened
// to `cells` cells: the bound itself when no cell is added, so that whole
// blocks keep the grid's extent, and otherwise origin + cells * step,
// measured from the origin as terra measures it.
inline double widened(double origin, double bound, double step, int64_t count,
                      int64_t cells) {
  return cells == count
             ? bound
             : rounded(static_cast<double>(cells) * step) + origin;
}

} // namespace

extern "C" {

SEXP cell_from_cell_(SEXP dimension, SEXP extent, SEXP cell, SEXP to) {
  Fault fault;
  Grid from;
  Grid onto;
  Values v;
  const char *const to_parts[] = {"to$dimension", "to$extent"};
  if (!read_grid(dimension, extent, &from, &fault) ||
      !read_countable(from, &fault) ||
      !read_whole(cell, "cell", &v, &fault) ||
      !read_grid_list(to, "to", to_parts, &onto, &fault) ||
      !read_borders(onto, &fault) || !read_countable(onto, &fault)) {
    return fault_report(fault);
  }
  // The centre of each cell of `from`, placed on `to` as cell_from_xy_
  // places points: the same operations, without the coordinates in between.
  const auto centre_of = centre_of_cell(from);
  const auto cell_of = cell_of_point(onto);
  const double cells = static_cast<double>(from.ncol) * from.nrow;
  const int64_t width = from.ncol;
  const double na = R_NaReal;
  return map_values(v, [&](double c) {
    const int64_t k = item(c, cells);
    if (k < 0) return na;
    const int64_t row = k / width;
    const Centre p = centre_of(row, k - row * width);
    return cell_of(p.x, p.y);
  });
}

SEXP aggregate_grid_(SEXP dimension, SEXP extent, SEXP fact) {
  Fault fault;
  Grid g;
  int columns;
  int rows;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_fact(fact, "fact", &columns, &rows, &fault)) {
    return fault_report(fault);
  }
  const int64_t fc = columns < g.ncol ? columns : g.ncol;
  const int64_t fr = rows < g.nrow ? rows : g.nrow;
  const int64_t ncol = blocks(g.ncol, fc);
  const int64_t nrow = blocks(g.nrow, fr);
  // Rows count from ymax, so a partial block at the bottom moves ymin down:
  // the axis from ymax, of cells of -step.
  const double xstep = (g.xmax - g.xmin) / g.ncol;
  const double ystep = (g.ymin - g.ymax) / g.nrow;
  const double xmax = widened(g.xmin, g.xmax, xstep, g.ncol, ncol * fc);
  const double ymin = widened(g.ymax, g.ymin, ystep, g.nrow, nrow * fr);
  // Blocks that reach past the largest double make no grid.
  if (!R_finite(xmax) || !R_finite(ymin)) {
    const bool x = !R_finite(xmax);
    Fault fault;
    fail<Kind::fact, Problem::bound>(&fault, "fact", fact)
        .other(x ? "xmax" : "ymin")
        .value(x ? xmax : ymin);
    return fault_report(fault);
  }
  return grid_vector(static_cast<double>(ncol), static_cast<double>(nrow),
                     g.xmin, xmax, ymin, g.ymax);
}

SEXP disaggregate_grid_(SEXP dimension, SEXP extent, SEXP fact) {
  Fault fault;
  Grid g;
  int columns;
  int rows;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_fact(fact, "fact", &columns, &rows, &fault) ||
      !read_finer(g, columns, rows, "fact", &fault)) {
    return fault_report(fault);
  }
  return grid_vector(static_cast<double>(g.ncol) * columns,
                     static_cast<double>(g.nrow) * rows, g.xmin, g.xmax,
                     g.ymin, g.ymax);
}

} // extern "C"
