#' Cells along lines on a grid
#'
#' The cells of a grid that hold some point of each line, in the order the
#' line reaches them. A point belongs to a cell by the point rule of
#' [cell_from_xy()]: a point on an inner grid line belongs to the cell below
#' it and right of it, and the extent's edges to the cells along them. A
#' cell that a line leaves and enters again appears again, but never twice
#' in a row, also not after a stretch off the grid or between the parts of
#' a multi-part line, which are taken in order. Consecutive cells share an
#' edge, or only a corner where the line passes exactly through it.
#'
#' Where a line crosses a grid line is decided exactly, by orientation tests
#' that are exact for all doubles. The grid's lines are where the point rule
#' passes from one cell to the next, so that every point of a line falls in
#' a cell that [cell_from_xy()] gives it; they lie within a unit or two in
#' the last place of the lines of [window_from_extent()]. Parts of a line
#' off the grid give no cells, and a line of zero length gives the cell that
#' holds its point.
#'
#' @inheritParams cell_from_xy
#' @param lines The lines: an sf or sfc object of LINESTRING or
#'   MULTILINESTRING geometries, a terra `SpatVector` of lines, a two-column
#'   matrix of x and y (one line), or a list of such matrices (one line
#'   each). Lines are numbered from 1 in the order given. An empty line (an
#'   sf empty geometry, a terra geometry of no points, `NULL` or a matrix of
#'   no rows in a list) has no cells, and the lines after it keep their
#'   numbers, as empty features of [cells_in_polygons()] do; no lines at all
#'   give a data frame of no rows. The lines and the grid are compared as
#'   "Coordinate reference systems" in [cell_from_xy()] says.
#' @return A data frame with the columns `id`, the line's number (an integer
#'   from 1), and `cell`, the cell's number (a double from 0), each line's
#'   cells in the order it reaches them.
#' @family polygons and lines
#' @export
#' @examples
#' # A diagonal through the corners of 4 by 3 cells: corner to corner.
#' cells_along_lines(c(4, 3), c(0, 4, 0, 3), cbind(c(0, 3), c(3, 0)))
#'
#' # The same diagonal going up, and a line that leaves the grid and comes
#' # back.
#' cells_along_lines(c(4, 3), c(0, 4, 0, 3),
#'                   list(cbind(c(0, 3), c(0, 3)),
#'                        cbind(c(0.5, 0.5, 3.5), c(0.5, 5, 0.5))))
cells_along_lines <- function(dimension, extent, lines) {
  # Lines are always an object or a list for R to read first.
  cells <- layer(NULL, cells_along_lines_)
  cell_frame(cells)
}
