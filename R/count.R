#' Points counted in cells
#'
#' The number of points in each cell of a grid, or the sum of their weights
#' `w`: a matrix of `nrow` rows, from the top of the grid, and `ncol`
#' columns, from the left, as the grid is drawn on a map. A point is in the
#' cell that [cell_from_xy()] gives it, so
#' `m[row + 1, col + 1]` counts the points whose cell is
#' `row * ncol + col`. Points off the grid, or with a missing, `NaN` or
#' infinite coordinate, are left out; the attribute `left_out` says how
#' many.
#'
#' The count makes one pass over the points and allocates its result alone,
#' so it needs no memory for the points' cells. A weight that is `NA` makes
#' its cell `NA`, as `sum()` does.
#'
#' [graphics::image()] draws a matrix with its first row at the bottom and
#' its rows along x: draw a count with `image(x, y, t(m[nrow(m):1, ]))`,
#' where `x` and `y` are the centres of the columns and of the rows from the
#' bottom, as in the example.
#'
#' @inheritParams cell_from_xy
#' @section Points in chunks:
#' `counts` takes the matrix of an earlier call on the same grid, and the
#' points are added to it: the result is a new matrix, `counts` as it was
#' plus these points, and its `left_out` is the sum of both. Points counted
#' chunk by chunk, each chunk added to the count of those before it, give
#' exactly the matrix of one call over all of them, weighted sums included,
#' since each weight is added in the points' order either way; memory holds
#' one chunk and the matrix. Counts stay exact whole numbers up to 2^53 in
#' each cell. Counts made apart, by workers that each count a share of the
#' points, add up with [add_counts()], which adds their `left_out` too
#' (`+` keeps the first matrix's); their weighted sums may then differ from
#' one call's in the last bits, since the additions are grouped
#' differently. See `vignette("past-one-machine", package = "kelbim")`.
#'
#' @param w `NULL` to count the points, or a numeric vector of one weight
#'   per point to sum.
#' @param counts `NULL` to count from nothing, or a matrix of counts of the
#'   same grid that `count_in_cells()` gave, to add the points to: a numeric
#'   matrix of `nrow` rows and `ncol` columns, whose attribute `left_out`,
#'   when it has one, is a count of points, a whole number of 0 or more.
#'   Without `w` its elements are counts of points too, whole numbers of 0
#'   or more (up to 2^53, which doubles count exactly), and it is no
#'   matrix of sums of weights; with `w` they are sums of weights, any
#'   numbers. A count that would pass 2^53 is refused, never rounded. It is
#'   not modified.
#' @return A double matrix of `nrow` rows and `ncol` columns, with the
#'   attribute `left_out`, the number of points in no cell, and with `w` the
#'   attribute `weighted`, `TRUE`, which says that it holds sums of weights,
#'   so that counts of points are not added to it. A grid whose
#'   matrix would take more than the memory available at the call
#'   (MemAvailable on Linux, else the physical memory, where the system
#'   tells it) is refused before anything is
#'   allocated, with an error that says how many cells and how much memory.
#' @family maps between cells
#' @export
#' @examples
#' # 4 columns by 3 rows over (0, 4) x (0, 3).
#' count_in_cells(c(4, 3), c(0, 4, 0, 3), x = c(0.5, 0.7, 3.5, 9),
#'                y = c(2.5, 2.9, 0.5, 0))
#'
#' # Weights summed, and points as a data frame.
#' points <- data.frame(lon = c(0.5, 0.7, 3.5), lat = c(2.5, 2.9, 0.5),
#'                      mass = c(1, 2, 4))
#' count_in_cells(c(4, 3), c(0, 4, 0, 3), points, w = points$mass)
#'
#' # Points in two chunks, the second added to the count of the first: the
#' # same matrix as one call.
#' g <- list(dimension = c(4, 3), extent = c(0, 4, 0, 3))
#' m1 <- count_in_cells(g, points[1:2, ], w = points$mass[1:2])
#' m2 <- count_in_cells(g, points[3, ], w = points$mass[3], counts = m1)
#' identical(m2, count_in_cells(g, points, w = points$mass))
#'
#' # A density grid of random points, drawn with image().
#' set.seed(1)
#' d <- c(40, 30)
#' e <- c(-4, 4, -3, 3)
#' m <- count_in_cells(d, e, rnorm(1e4), rnorm(1e4))
#' image(x_from_col(d, e, 0:39), rev(y_from_row(d, e, 0:29)),
#'       t(m[nrow(m):1, ]), xlab = "x", ylab = "y", asp = 1)
count_in_cells <- function(dimension, extent, x, y, w = NULL, counts = NULL) {
  .Call(layer_call_, count_in_cells_, count_in_cells, environment())
}

#' Counts added together
#'
#' The sum of matrices of counts of one grid, as [count_in_cells()] gives
#' them, with their `left_out` added too: counts made apart, by workers that
#' each count a share of the points or by calls over files one by one, add
#' up to the count of all the points. `m1 + m2` adds the cells alike but
#' keeps the `left_out` of `m1` alone.
#'
#' The matrices are added in the order of the list, cell by cell, as `+`
#' adds them one after another. Counts of points are whole numbers, and
#' their sum is exactly the matrix of one call over all the points. Weighted
#' sums add each matrix's sums in turn, which groups the weights otherwise
#' than one call does: they agree with its sums to within rounding, and need
#' not be identical to the last bit. To add points to a count chunk by chunk
#' and keep every bit, pass the count as `counts` to [count_in_cells()]
#' instead.
#'
#' @param counts A list of matrices of counts of one grid, as
#'   [count_in_cells()] gives them and [lapply()] or
#'   [parallel::clusterApply()] collect them: numeric matrices, at least
#'   one, all of the first one's rows and columns, whose attribute
#'   `left_out`, when they have one, is a whole number of 0 or more. Either
#'   all are sums of weights (with the attribute `weighted`, as
#'   `count_in_cells(w = )` gives them) or none is, and then their elements
#'   are counts of points, whole numbers of 0 or more; a count (or
#'   `left_out`) that would pass 2^53 is refused, never rounded.
#' @return A double matrix, the sum of the matrices, with the attribute
#'   `left_out`, the sum of theirs (0 for a matrix without one), and
#'   `weighted` where they are sums of weights.
#' @family maps between cells
#' @export
#' @examples
#' # 4 columns by 3 rows over (0, 4) x (0, 3), and points in two shares,
#' # counted apart.
#' g <- list(dimension = c(4, 3), extent = c(0, 4, 0, 3))
#' x <- c(0.5, 0.7, 3.5, 9, 2.2)
#' y <- c(2.5, 2.9, 0.5, 0, 5)
#' a <- count_in_cells(g, x[1:3], y[1:3])
#' b <- count_in_cells(g, x[4:5], y[4:5])
#' add_counts(list(a, b))
#'
#' # The count of all the points, left_out included, where a + b keeps the
#' # left_out of a alone.
#' identical(add_counts(list(a, b)), count_in_cells(g, x, y))
#' attr(a + b, "left_out")
#'
#' # The counts of shares of the points, as workers return them.
#' shares <- split(seq_along(x), c(1, 1, 2, 2, 3))
#' parts <- lapply(shares, function(i) count_in_cells(g, x[i], y[i]))
#' add_counts(parts)
add_counts <- function(counts) {
  .Call(layer_call_, add_counts_, add_counts, environment())
}
