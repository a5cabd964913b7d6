#' Draw a grid with its rows, columns, cells and a few points
#'
#' Draws a grid of `dimension = c(ncol, nrow)` cells over
#' `extent = c(xmin, xmax, ymin, ymax)` in base graphics: its extent, the
#' 0-based row numbers (from the top) and column numbers (from the left),
#' the number of every cell and its centre as [xy_from_cell()] gives it,
#' and the points `(x, y)`, each labelled with the cell that
#' [cell_from_xy()] gives it. Meant for small grids.
#'
#' @inheritParams cell_from_xy
#' @param x,y Points to place on the grid. By default: a point on an inner
#'   corner, one on an inner bound, two corners of the extent, a point on
#'   the right edge and one on the bottom edge, and two just outside.
#' @return Invisibly, a data frame of the points `x`, `y` and the `cell`
#'   that [cell_from_xy()] gives each.
#' @family grid functions
#' @export
#' @examples
#' plot_grid(c(4, 3), c(0, 4, 0, 3))
#' plot_grid(c(2, 2), c(-1, 1, -1, 1), x = c(0, 0.5, 1.2), y = c(0, -1, 0))
plot_grid <- function(dimension = c(4, 3), extent = c(0, 4, 0, 3), x = NULL,
                      y = NULL) {
  call <- sys.call()
  args <- layer(NULL, environment(), positional = FALSE)
  v <- args$values
  # The grid as the routines read it, refused as the computing functions
  # refuse it: a block of one cell gives the grid itself.
  grid <- invoke(aggregate_grid_, list(v$dimension, v$extent, 1L), call,
                 args$labels)
  dimension <- grid$dimension
  extent <- grid$extent
  read_drawable(dimension[1L], dimension[2L], "dimension", call)
  ncol <- as.integer(dimension[1L])
  nrow <- as.integer(dimension[2L])
  cells <- seq_len(ncol * nrow) - 1
  centres <- xy_from_cell(grid, cells)
  xmin <- extent[[1L]]
  xmax <- extent[[2L]]
  ymin <- extent[[3L]]
  ymax <- extent[[4L]]
  sx <- (xmax - xmin) / ncol
  sy <- (ymax - ymin) / nrow
  if (is.null(v$x) && is.null(v$y)) {
    v$x <- c(xmin + sx, xmin + 2 * sx, xmin, xmax, xmax, xmin + 0.5 * sx,
             xmax + 0.3 * sx, xmin + 2.5 * sx)
    v$y <- c(ymax - sy, ymin + 0.5 * sy, ymax, ymin, ymin + 1.5 * sy, ymin,
             ymax - 0.5 * sy, ymax + 0.12 * sy)
  }
  cell <- invoke(cell_from_xy_, list(grid, NULL, v$x, v$y, v$columns), call,
                 args$labels)
  if (is.null(v$columns)) {
    x <- rep_len(as.double(v$x), length(cell))
    y <- rep_len(as.double(v$y), length(cell))
  } else {
    x <- as.double(v$x[, v$columns[1L]])
    y <- as.double(v$x[, v$columns[2L]])
  }
  points_col <- "#b8412c"
  numbers_col <- "#1f5fa8"

  old <- graphics::par(mar = c(0.5, 0.5, 2.5, 0.5))
  on.exit(graphics::par(old))
  graphics::plot.new()
  graphics::plot.window(
    xlim = c(xmin - 0.9 * sx, xmax + 0.9 * sx),
    ylim = c(ymin - 0.3 * sy, ymax + 0.8 * sy),
    asp = 1
  )
  graphics::title(sprintf("%d columns by %d rows over (%s, %s) x (%s, %s)",
                          ncol, nrow, format(xmin), format(xmax),
                          format(ymin), format(ymax)))

  # Where to draw the bounds, not a result of the package.
  left <- xmin + (seq_len(ncol) - 1) * sx
  top <- ymax - (seq_len(nrow) - 1) * sy
  graphics::rect(rep(left, nrow), rep(top - sy, each = ncol),
                 rep(left + sx, nrow), rep(top, each = ncol),
                 col = c("grey92", "grey84")[(cells %/% ncol + cells %% ncol)
                                             %% 2 + 1],
                 border = "grey35")
  graphics::rect(xmin, ymin, xmax, ymax, border = "black", lwd = 2)
  graphics::points(centres[, "x"], centres[, "y"], pch = 19, cex = 0.5,
                   col = "grey30")
  graphics::text(centres[, "x"], centres[, "y"] + 0.22 * sy, cells,
                 cex = 0.8)
  graphics::text(left + 0.5 * sx, ymax + 0.45 * sy, seq_len(ncol) - 1L,
                 col = numbers_col, font = 2)
  graphics::text(xmin - 0.25 * sx, top - 0.5 * sy, seq_len(nrow) - 1L,
                 col = numbers_col, font = 2)
  graphics::text(xmin + 0.5 * (xmax - xmin), ymax + 0.75 * sy, "col",
                 col = numbers_col, cex = 0.8)
  graphics::text(xmin - 0.6 * sx, ymin + 0.5 * (ymax - ymin), "row",
                 col = numbers_col, cex = 0.8, srt = 90)
  graphics::text(c(xmin, xmax, xmin, xmin), c(ymin, ymin, ymin, ymax),
                 c("xmin", "xmax", "ymin", "ymax"), cex = 0.6,
                 col = "grey30", pos = c(1, 1, 2, 2))

  if (length(cell) > 0L) {
    graphics::points(x, y, pch = 4, lwd = 2, col = points_col)
    graphics::text(x, y, ifelse(is.na(cell), "NA", as.character(cell)), pos = 4,
                   offset = 0.3, cex = 0.75, col = points_col, font = 2)
  }
  invisible(data.frame(x = x, y = y, cell = cell))
}
