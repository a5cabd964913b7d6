#' Centres of all cells of an axis
#'
#' The centre coordinate of every cell of an axis of `n` cells over
#' `range`, starting with cell 0 at the min end. Cell `i` (0-based) has its
#' centre at `(step * 0.5 + min) + i * step`, where
#' `step = (max - min) / n`, each operation rounded to double on its own.
#'
#' Unlike [coord_from_index()] and [index_from_coord()], `coord_centre()`
#' does not check the range: when `min > max` the centres descend from the
#' min end, when `min == max` every centre is `min`, and a missing or
#' infinite bound gives missing or infinite centres.
#'
#' @param n The number of cells: a single whole number, 0 or more.
#' @param range The axis range, `c(min, max)`: a numeric vector of length 2.
#' @return A double vector of length `n`: the centre of cell 0 (at the min
#'   end) first. An `n` whose centres would take more than the memory
#'   available at the call (MemAvailable on Linux, else the physical
#'   memory, where the system tells it) is refused before anything is
#'   allocated.
#' @seealso [coord_from_index()] for the centres of chosen cells.
#' @export
#' @examples
#' # Four cells over (0, 1): cells 0 to 3, counted from the min end.
#' coord_centre(4, c(0, 1))
#'
#' # Each operation is rounded on its own, so the middle centre of this
#' # axis is not exactly 0.
#' coord_centre(3, c(-5, 5))
coord_centre <- function(n, range) {
  .Call(layer_call_, axis_centres_, coord_centre, environment())
}

#' Centre coordinates of cells given by index
#'
#' The centre coordinate of each cell named by a **0-based** index, with
#' cells counted from the min end of the axis: cell 0 touches `min` and cell
#' `n - 1` touches `max`. In R's usual 1-based numbering, cell `i` of the
#' axis is index `i - 1` here.
#'
#' An index that names no cell (negative, `n` or more, missing, or beyond
#' R's integer range) gives `NA` in its place. Indices, like coordinates, may
#' be long vectors (2^31 elements or more); they are read where they lie.
#'
#' @param n The number of cells: a single whole number, at least 1.
#' @param range The axis range, `c(min, max)`: finite, with `min < max`.
#'   Named, it is read by its names: `min` and `max`, or `xmin` and `xmax`,
#'   or `ymin` and `ymax`, in either order.
#' @param index 0-based cell indices, counted from the min end: a numeric
#'   vector of whole numbers.
#' @return A double vector as long as `index`.
#' @seealso [index_from_coord()], the way back, which counts cells from the
#'   other end.
#' @export
#' @examples
#' # Ten cells over (0, 100). Index 0 is the cell at the min end, 9 the
#' # cell at the max end; 10 names no cell.
#' coord_from_index(10, c(0, 100), c(0, 9, 10))
#'
#' # The 1-based cell numbers 1 and 10 of R are the indices 0 and 9.
#' cells <- c(1, 10)
#' coord_from_index(10, c(0, 100), cells - 1)
coord_from_index <- function(n, range, index) {
  .Call(layer_call_, axis_index_centres_, coord_from_index, environment())
}

#' Cell indices of coordinates
#'
#' The **0-based** index of the cell that holds each coordinate, with cells
#' counted from the **max** end of the axis: the cell that touches `max` is
#' 0 and the cell that touches `min` is `n - 1`. This is the reverse of the
#' numbering of [coord_from_index()]: the centre of its cell `i` lies in cell
#' `n - 1 - i` here.
#'
#' A cell holds its bound nearer `max`, not its bound nearer `min`. Both
#' ends of the axis belong to a cell: `max` to cell 0 and `min` to cell
#' `n - 1`. A coordinate below `min` or above `max`, infinities included,
#' gives `NA`; a missing coordinate stays `NA` and `NaN` stays `NaN`. The
#' index is `trunc((max - x) / step)` with `step = (max - min) / n`,
#' evaluated in double precision with no tolerance, so a coordinate on or
#' very near an inner cell bound falls where the rounding puts it.
#'
#' @inheritParams coord_from_index
#' @param coord Coordinates on the axis: a numeric vector.
#' @return A double vector as long as `coord`, of whole-number indices.
#' @export
#' @examples
#' # Ten cells over (0, 100): 95 lies in the cell at the max end (0), 5 in
#' # the cell at the min end (9); 100.1 is off the axis.
#' index_from_coord(10, c(0, 100), c(95, 5, 0, 100, 100.1))
#'
#' # The centre of cell i, counted from the min end, lies in cell
#' # n - 1 - i counted from the max end.
#' i <- 0:9
#' index_from_coord(10, c(0, 100), coord_from_index(10, c(0, 100), i))
index_from_coord <- function(n, range, coord) {
  .Call(layer_call_, axis_indices_, index_from_coord, environment())
}
