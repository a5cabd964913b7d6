#include "axis-rule.h"

#include <math.h>
#include <stdint.h>

#include "grid-borders.h"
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

// Whether the lines' border k is a border of blocks of `factor` along an
// axis of `count` cells, or its far end.
bool block_border(double k, int64_t factor, int64_t count) {
  return k == static_cast<double>(count) ||
         fmod(k, static_cast<double>(factor)) == 0;
}

// The tile of window w of grid p, a grid of its own lines, whose extent is
// the window's between p's borders.
SEXP tile_of(const Grid &p, const Window &w) {
  const Borders xl = x_borders(p);
  const Borders yl = y_borders(p);
  const double e[] = {border(xl, w.col), border(xl, w.col + w.ncol),
                      -border(yl, w.row + w.nrow), -border(yl, w.row)};
  return tile_list(p, w, e);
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
  // A tile's blocks are its parent's: the blocks of the grid of its lines.
  const Grid p = own_lines(g);
  const int64_t fc = columns < p.ncol ? columns : p.ncol;
  const int64_t fr = rows < p.nrow ? rows : p.nrow;
  const int64_t ncol = blocks(p.ncol, fc);
  const int64_t nrow = blocks(p.nrow, fr);
  // Rows count from ymax, so a partial block at the bottom moves ymin down:
  // the axis from ymax, of cells of -step.
  const double xstep = (p.xmax - p.xmin) / p.ncol;
  const double ystep = (p.ymin - p.ymax) / p.nrow;
  const double xmax = widened(p.xmin, p.xmax, xstep, p.ncol, ncol * fc);
  const double ymin = widened(p.ymax, p.ymin, ystep, p.nrow, nrow * fr);
  // Blocks that reach past the largest double make no grid.
  if (!R_finite(xmax) || !R_finite(ymin)) {
    const bool x = !R_finite(xmax);
    Fault fault;
    fail<Kind::fact, Problem::bound>(&fault, "fact", fact)
        .other(x ? "xmax" : "ymin")
        .value(x ? xmax : ymin);
    return fault_report(fault);
  }
  if (!g.tile) {
    return grid_vector(static_cast<double>(ncol), static_cast<double>(nrow),
                       p.xmin, xmax, ymin, p.ymax);
  }
  // The tile of the coarser grid whose blocks the tile's cells make up:
  // the tile must start and end on borders of blocks, or at the parent's
  // edge.
  const Lines l = g.parent;
  const double c1 = l.col + g.ncol;
  const double r1 = l.row + g.nrow;
  const bool cols_cut = !(block_border(l.col, fc, p.ncol) &&
                          block_border(c1, fc, p.ncol));
  if (cols_cut || !(block_border(l.row, fr, p.nrow) &&
                    block_border(r1, fr, p.nrow))) {
    fail<Kind::fact, Problem::tile>(&fault, "fact", fact)
        .other(cols_cut ? "columns" : "rows")
        .value(static_cast<double>(cols_cut ? fc : fr));
    return fault_report(fault);
  }
  Grid coarse = p;
  coarse.ncol = static_cast<int>(ncol);
  coarse.nrow = static_cast<int>(nrow);
  coarse.xmax = xmax;
  coarse.ymin = ymin;
  const double first_col = l.col / static_cast<double>(fc);
  const double first_row = l.row / static_cast<double>(fr);
  return tile_of(coarse,
                 {first_col, first_row,
                  ceil(c1 / static_cast<double>(fc)) - first_col,
                  ceil(r1 / static_cast<double>(fr)) - first_row});
}

SEXP disaggregate_grid_(SEXP dimension, SEXP extent, SEXP fact) {
  Fault fault;
  Grid g;
  int columns;
  int rows;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_fact(fact, "fact", &columns, &rows, &fault)) {
    return fault_report(fault);
  }
  // A tile's finer cells are its parent's: the tile of the parent's finer
  // grid that the tile's cells make.
  const Grid p = own_lines(g);
  if (!read_finer(p, columns, rows, "fact", &fault)) {
    return fault_report(fault);
  }
  const double ncol = static_cast<double>(p.ncol) * columns;
  const double nrow = static_cast<double>(p.nrow) * rows;
  if (!g.tile) {
    return grid_vector(ncol, nrow, p.xmin, p.xmax, p.ymin, p.ymax);
  }
  Grid finer = p;
  finer.ncol = static_cast<int>(ncol);
  finer.nrow = static_cast<int>(nrow);
  return tile_of(finer, {g.parent.col * columns, g.parent.row * rows,
                         static_cast<double>(g.ncol) * columns,
                         static_cast<double>(g.nrow) * rows});
}

} // extern "C"
