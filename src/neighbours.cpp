#include "axis-rule.h"

#include <stdint.h>

#include "grid-rule.h"
#include "neighbours.h"
#include "read.h"
#include "result.h"

namespace {

// A step from a cell to a neighbour: rows down, columns to the right.
struct Step {
  int row;
  int col;
};

// The neighbours of each set of directions, in reading order: the row
// above from the left, the same row, the row below.
const Step queen_steps[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                            {0, 1},   {1, -1}, {1, 0},  {1, 1}};
const char *const queen_names[] = {"NW", "N", "NE", "W", "E", "SW", "S", "SE"};
const Step rook_steps[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
const char *const rook_names[] = {"N", "W", "E", "S"};
const Step bishop_steps[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
const char *const bishop_names[] = {"NW", "NE", "SW", "SE"};

struct Neighbourhood {
  const Step *steps;
  const char *const *names;
  int count;
};

Neighbourhood neighbourhood(Directions d) {
  switch (d) {
  case directions_rook:
    return {rook_steps, rook_names, 4};
  case directions_bishop:
    return {bishop_steps, bishop_names, 4};
  default:
    return {queen_steps, queen_names, 8};
  }
}

} // namespace

extern "C" {

SEXP adjacent_cells_(SEXP dimension, SEXP cell, SEXP directions, SEXP wrap) {
  Fault fault;
  Grid g;
  Values v;
  Directions d;
  bool wraps;
  if (!read_grid_dimension(dimension, &g, &fault) ||
      !read_countable(g, &fault) || !read_whole(cell, "cell", &v, &fault) ||
      !read_directions(directions, "directions", &d, &fault) ||
      !read_wrap(wrap, "wrap", &wraps, &fault)) {
    return fault_report(fault);
  }
  // The parent's neighbours across its left and right edges are a tile's
  // only where the tile spans the parent's width.
  if (g.tile && g.ncol != g.parent.ncol) wraps = false;
  const Neighbourhood n = neighbourhood(d);
  const R_xlen_t len = v.length;
  SEXP out = Rf_protect(new_matrix(len, n.count, n.names));
  double *res = REAL(out);
  // A matrix of n.count doubles for each cell: its first writes would cost
  // more than the loop that makes them.
  prefer_huge_pages(res, XLENGTH(out));
  const double cells = static_cast<double>(g.ncol) * g.nrow;
  const int64_t width = g.ncol;
  const int64_t height = g.nrow;
  const double na = R_NaReal;
  Countdown countdown;
  with_values(v, [&](auto c) {
    for (R_xlen_t i = 0; i < len; i++) {
      countdown.step(n.count);
      const int64_t k = item(c[i], cells);
      const int64_t row = k / width;
      const int64_t col = k - row * width;
      for (int j = 0; j < n.count; j++) {
        const int64_t r = row + n.steps[j].row;
        int64_t cc = col + n.steps[j].col;
        if (wraps) {
          // Across the left and right edges, which meet.
          cc = cc < 0 ? cc + width : (cc >= width ? cc - width : cc);
        }
        const bool on = k >= 0 && r >= 0 && r < height && cc >= 0 && cc < width;
        res[j * len + i] = on ? static_cast<double>(r * width + cc) : na;
      }
    }
    return 0;
  });
  Rf_unprotect(1);
  return out;
}

} // extern "C"
