/*
 * Turns R's descriptions of a window of cells, a tile size and an overlap into plain numbers. A
 * window is checked for type, length and names before its elements are read, then against the
 * grid; size and overlap share columns_rows and differ in their least value, 1 or 0.
 */
#include "read-windows.h"

#include "read-parts.h"

extern "C" {

bool read_window(SEXP window, const char *argument, const Grid &grid,
                 Window *w, Fault *fault) {
  constexpr Kind K = Kind::window;
  int at[4];
  int v[4];
  // Whatever order the names come in, v is filled as col, row, ncol, nrow.
  const auto element = [&](int i) {
    return int_element<K>(window, at[i], 0, argument, window_names[i], &v[i],
                          fault);
  };
  // The sizes are read first because an empty window must pass whatever its col and row hold.
  if (!numbers<K>(window, argument, fault) ||
      !of_length<K>(window, 4, argument, fault) ||
      !by_name<K>(window, window_names, 4, argument, at, fault) ||
      !element(2) || !element(3)) {
    return false;
  }
  if (v[2] == 0 || v[3] == 0) {
    *w = {NA_REAL, NA_REAL, 0, 0};
    return true;
  }
  if (!element(0) || !element(1)) return false;
  // In doubles, where the sums cannot overflow.
  const double last_col = static_cast<double>(v[0]) + (v[2] - 1);
  // With row 5 and nrow 3 the last row is 5 + 2 = 7, which needs a grid of at least 8 rows.
  const double last_row = static_cast<double>(v[1]) + (v[3] - 1);
  if (last_col >= grid.ncol) {
    return fail<K, Problem::columns>(fault, argument, window)
        .value(last_col)
        .limit(grid.ncol - 1);
  }
  if (last_row >= grid.nrow) {
    return fail<K, Problem::rows>(fault, argument, window)
        .value(last_row)
        .limit(grid.nrow - 1);
  }
  *w = {static_cast<double>(v[0]), static_cast<double>(v[1]),
        static_cast<double>(v[2]), static_cast<double>(v[3])};
  return true;
}

bool read_size(SEXP size, const char *argument, int *columns, int *rows,
               Fault *fault) {
  return columns_rows<Kind::size>(size, argument, 1, columns, rows, fault);
}

bool read_overlap(SEXP overlap, const char *argument, int *columns,
                  int *rows, Fault *fault) {
  return columns_rows<Kind::overlap>(overlap, argument, 0, columns, rows,
                                     fault);
}

} // extern "C"
