# Helpers of the region tests (test-region-*.R).

# Grid lines as the help of window_from_extent() writes them, for any whole
# k: x lines xmin + k * ((xmax - xmin) / ncol), y lines
# ymax - k * ((ymax - ymin) / nrow), each operation rounded on its own (R
# rounds each), lines 0 and ncol (or nrow) the extent's bounds.
x_line <- function(g, k) {
  e <- g$extent
  n <- g$dimension[1]
  ifelse(k == 0, e[1], ifelse(k == n, e[2], e[1] + k * ((e[2] - e[1]) / n)))
}
y_line <- function(g, k) {
  e <- g$extent
  n <- g$dimension[2]
  ifelse(k == 0, e[4], ifelse(k == n, e[3], e[4] - k * ((e[4] - e[3]) / n)))
}

# A window as window_from_extent() gives it; c(NA, NA, 0, 0) when any of
# its sizes is 0.
win <- function(col, row, ncol, nrow) {
  if (ncol == 0 || nrow == 0) {
    return(c(col = NA_real_, row = NA_real_, ncol = 0, nrow = 0))
  }
  c(col = col, row = row, ncol = ncol, nrow = nrow)
}

# The cell numbers of a window of a grid of `ncol` columns, row by row.
window_cells <- function(w, ncol) {
  if (w[["ncol"]] == 0) {
    return(double())
  }
  cols <- w[["col"]] + seq_len(w[["ncol"]]) - 1
  rows <- w[["row"]] + seq_len(w[["nrow"]]) - 1
  as.vector(outer(cols, rows * ncol, "+"))
}

# The extent of a window's cells, by the line formulas.
window_extent <- function(g, w) {
  c(xmin = x_line(g, w[["col"]]), xmax = x_line(g, w[["col"]] + w[["ncol"]]),
    ymin = y_line(g, w[["row"]] + w[["nrow"]]), ymax = y_line(g, w[["row"]]))
}

# The tile of a window's cells, as crop_grid() gives it: its dimension, its
# extent by the line formulas, the grid g as its parent, and the window.
window_tile <- function(g, w) {
  list(dimension = c(ncol = w[["ncol"]], nrow = w[["nrow"]]),
       extent = window_extent(g, w),
       parent = list(dimension = c(ncol = g$dimension[[1]] + 0,
                                   nrow = g$dimension[[2]] + 0),
                     extent = setNames(g$extent + 0,
                                       c("xmin", "xmax", "ymin", "ymax"))),
       window = c(col = w[["col"]], row = w[["row"]], ncol = w[["ncol"]],
                  nrow = w[["nrow"]]))
}

snaps <- c("out", "in", "near")
