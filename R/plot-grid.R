#' Draw a grid with its rows, columns, cells and a few points
#'
#' Draws a grid of `dimension = c(ncol, nrow)` cells over
#' `extent = c(xmin, xmax, ymin, ymax)` in base graphics: its extent with
#' coordinate axes below and left, the 0-based column numbers (from the
#' left) above and row numbers (from the top) on the right, the number of
#' every cell and its centre as [xy_from_cell()] gives it, and the points
#' `(x, y)`, each labelled with the cell that [cell_from_xy()] gives it.
#'
#' What is drawn follows the size of the cells on the device, so that the
#' picture stays readable from a few cells to the 10,000 it draws at most:
#' cell numbers appear only where every one fits its cell (smaller ones say
#' so below the plot); column and row numbers are drawn every 2, 5, 10, ...
#' where one for each would crowd them; cells too small to tell apart are
#' drawn as one area ruled at the numbered columns and rows. Points just
#' off the extent are drawn beside it and labelled `NA`; points beyond the
#' picture are an arrow at its edge that points to them, labelled with
#' their coordinates. With more than 40 points, points are drawn without
#' labels.
#'
#' A tile ([crop_grid()]) is drawn with its own numbers and its parent's
#' lines, and a line above the title says whose tile it is and where: a
#' point on its right or bottom edge, which is in the parent's cell beyond,
#' is `NA` on the tile.
#'
#' ![A grid of 4 by 3 cells, each numbered, with its default points.](plot-grid-4x3.png)
#'
#' ![A grid of 40 by 30 cells: rows numbered each, columns every 2, cells
#' too small to number, two points beyond the picture shown by
#' arrows.](plot-grid-40x30.png)
#'
#' ![terra's elev.tif, 95 by 90 cells: columns and rows numbered every 5,
#' the cells ruled at them.](plot-grid-elev.png)
#'
#' @inheritParams cell_from_xy
#' @param x,y Points to place on the grid, as [cell_from_xy()] takes them
#'   (`x` alone may be a table of points, or sf or terra points). By
#'   default: a point on an inner corner, one on an inner bound, two corners
#'   of the extent, a point on the right edge and one on the bottom edge,
#'   and two just outside, placed on a grid of 4 by 3 blocks of cells.
#' @return Invisibly, a data frame of the points `x`, `y` and the `cell`
#'   that [cell_from_xy()] gives each.
#' @family grid functions
#' @export
#' @examples
#' plot_grid(c(4, 3), c(0, 4, 0, 3))
#' plot_grid(c(2, 2), c(-1, 1, -1, 1), x = c(0, 0.5, 1.2), y = c(0, -1, 0))
#'
#' # A larger grid, and points far off it.
#' plot_grid(c(40, 30), c(-4, 4, -3, 3), x = c(0.1, 6, -1), y = c(0.2, 1, -9))
plot_grid <- function(dimension = c(4, 3), extent = c(0, 4, 0, 3), x = NULL,
                      y = NULL) {
  call <- sys.call()
  args <- layer(NULL, NULL)
  v <- args$values
  # The grid as the routines read it, refused as the computing functions
  # refuse it: a block of one cell gives the grid itself.
  grid <- invoke(aggregate_grid_, list(v$dimension, v$extent, 1L), call,
                 args$labels)
  dimension <- grid$dimension
  extent <- unname(grid$extent)
  read_drawable(dimension[1L], dimension[2L], "dimension", call)
  ncol <- as.integer(dimension[1L])
  nrow <- as.integer(dimension[2L])
  cells <- seq_len(ncol * nrow) - 1
  centres <- xy_from_cell(grid, cells)
  xmin <- extent[1L]
  xmax <- extent[2L]
  ymin <- extent[3L]
  ymax <- extent[4L]
  # The default points are placed on blocks of cells, as on a grid of 4 by 3
  # blocks, so that they stay apart on a large grid; on lines, they are on
  # the grid's lines.
  sx <- (xmax - xmin) / ncol * max(1, ncol %/% 4)
  sy <- (ymax - ymin) / nrow * max(1, nrow %/% 3)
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
  old <- graphics::par(c("mar", "mgp"))
  on.exit(graphics::par(old))
  draw_grid(ncol, nrow, extent, cells, centres)
  if (!is.null(grid$window)) draw_parent(grid)
  draw_points(x, y, cell)
  invisible(data.frame(x = x, y = y, cell = cell))
}
