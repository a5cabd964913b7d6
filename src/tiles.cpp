#include "tiles.h"

#include <math.h>

#include "read.h"
#include "result.h"

namespace {

// The tiles along one axis of `cells` cells: each `size` cells from
// `size` * k, cut at the edge, widened by `overlap` on each side and clipped
// to the axis. All in doubles, whole numbers below 2^33, where no sum
// overflows or rounds.
struct TileAxis {
  double cells;
  double size;
  double overlap;
  double count() const { return ceil(cells / size); }
  double first(double k) const { return fmax(0, k * size - overlap); }
  double end(double k) const {
    return fmin(cells, (k + 1) * size + overlap);
  }
};

} // namespace

extern "C" {

SEXP tile_windows_(SEXP dimension, SEXP size, SEXP overlap) {
  Fault fault;
  Grid g;
  int size_cols;
  int size_rows;
  int over_cols;
  int over_rows;
  if (!read_grid_dimension(dimension, &g, &fault) ||
      !read_size(size, "size", &size_cols, &size_rows, &fault) ||
      !read_overlap(overlap, "overlap", &over_cols, &over_rows, &fault)) {
    return fault_report(fault);
  }
  const TileAxis across = {static_cast<double>(g.ncol),
                           static_cast<double>(size_cols),
                           static_cast<double>(over_cols)};
  const TileAxis down = {static_cast<double>(g.nrow),
                         static_cast<double>(size_rows),
                         static_cast<double>(over_rows)};
  // At most R's integer maximum of tiles each way: below 2^62 in all, which
  // a double counts closely enough to size the matrix by.
  const double tile_cols = across.count();
  const double tile_rows = down.count();
  const double tiles = tile_cols * tile_rows;
  if (!read_room<Kind::size>(tiles, 4 * 8 * tiles, "size", size, &fault)) {
    return fault_report(fault);
  }
  const R_xlen_t n = static_cast<R_xlen_t>(tiles);
  SEXP out = Rf_protect(new_matrix(n, 4, window_names));
  double *col = REAL(out);
  double *row = col + n;
  double *ncol = row + n;
  double *nrow = ncol + n;
  R_xlen_t t = 0;
  Countdown countdown;
  for (double i = 0; i < tile_rows; i++) {
    countdown.step(static_cast<int64_t>(tile_cols));
    const double r0 = down.first(i);
    const double r1 = down.end(i);
    for (double j = 0; j < tile_cols; j++, t++) {
      col[t] = across.first(j);
      row[t] = r0;
      ncol[t] = across.end(j) - col[t];
      nrow[t] = r1 - r0;
    }
  }
  Rf_unprotect(1);
  return out;
}

} // extern "C"
