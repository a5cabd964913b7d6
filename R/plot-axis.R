#' Draw an axis with its cells and both numberings
#'
#' Draws one axis of `n` cells over `range` in base graphics: the cells and
#' their bounds, their centres, the 0-based index of each cell as
#' [coord_from_index()] counts it (from the min end) and as
#' [index_from_coord()] counts it (from the max end), and the index that
#' [index_from_coord()] gives each of the coordinates `coord`.
#'
#' @inheritParams coord_from_index
#' @param coord Coordinates to place on the axis. By default `min`, an
#'   inner cell bound, `max`, and one coordinate beyond each end.
#' @return Invisibly, a data frame of `coord` and the `index` that
#'   [index_from_coord()] gives each.
#' @export
#' @examples
#' plot_axis(5, c(0, 10))
#' plot_axis(4, c(-1, 1), coord = c(-1, -0.5, 0.2, 1.5))
plot_axis <- function(n = 5, range = c(0, 10), coord = NULL) {
  call <- sys.call()
  # The routines read n and range, and refuse them as the computing
  # functions do; then n is a whole number and range two finite numbers.
  invoke(axis_index_centres_, list(n, range, integer()), call)
  read_drawable(n, 1, "n", call)
  n <- as.integer(n)
  # Read by name or by position, the range holds min < max.
  range <- sort(as.double(range))
  centres <- invoke(axis_index_centres_, list(n, range, seq_len(n) - 1L),
                    call)
  min <- range[1L]
  max <- range[2L]
  width <- max - min
  # Where to draw the bounds, not a result of the package.
  bounds <- min + (0:n) * (width / n)
  if (is.null(coord)) {
    coord <- c(min - 0.12 * width, min, bounds[n %/% 2L + 1L], max,
               max + 0.12 * width)
  }
  index <- invoke(axis_indices_, list(n, range, coord), call)
  coord <- rep_len(as.double(coord), length(index))
  from_min <- "#1f5fa8"
  from_max <- "#b8412c"

  old <- graphics::par(mar = c(0.5, 0.5, 2.5, 0.5))
  on.exit(graphics::par(old))
  graphics::plot.new()
  graphics::plot.window(xlim = c(min - 0.3 * width, max + 0.2 * width),
                        ylim = c(0, 10))
  graphics::title(sprintf("%d cells over (%s, %s)", n, format(min),
                          format(max)))

  graphics::rect(bounds[-(n + 1L)], 4.4, bounds[-1L], 6.2,
                 col = rep_len(c("grey92", "grey82"), n), border = "grey35")
  graphics::points(centres, rep(5.6, n), pch = 19, cex = 0.7)
  graphics::text(centres, 5, format(centres, digits = 4), cex = 0.6)
  graphics::text(bounds, 6.7, format(bounds, digits = 4), cex = 0.6,
                 col = "grey30")
  graphics::text(centres, 7.7, seq_len(n) - 1L, col = from_min, font = 2)
  graphics::text(centres, 8.7, n - seq_len(n), col = from_max, font = 2)

  left <- min - 0.03 * width
  graphics::text(left, c(8.7, 7.7, 6.7, 5.3), adj = 1, cex = 0.7,
                 col = c(from_max, from_min, "grey30", "black"),
                 c("index_from_coord()", "coord_from_index()", "bounds",
                   "centres"))
  graphics::text(c(min, max), 3.9, c("min", "max"), cex = 0.7)

  if (length(coord) > 0L) {
    graphics::arrows(coord, 1.8, coord, 3.5, length = 0.06, col = from_max)
    graphics::text(coord, 1, sprintf("x = %s\nindex %s", as.character(coord),
                                     as.character(index)),
                   cex = 0.65, col = from_max)
  }
  invisible(data.frame(coord = coord, index = index))
}
