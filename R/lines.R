#' Cells along lines on a grid
#'
#' The cells of a grid that hold some point of each line, in the order the
#' line reaches them. The cells are bounded by the grid's lines, those of
#' [cells_in_polygons()] and [window_from_extent()]: `xmin + k * step` and
#' `ymax - k * step`, each product rounded, the outer lines the extent's
#' own. A point on an inner line belongs to the cell below it and right of
#' it, and the extent's edges to the cells along them. A cell that a line
#' leaves and enters again appears again, but never twice in a row, also not
#' after a stretch off the grid or between the parts of a multi-part line,
#' which are taken in order. On a tile ([crop_grid()]), the cells are
#' those that the line has on the tile's parent, renumbered to the tile, in
#' the same order, a stretch off the tile being one off the grid.
#' Consecutive cells share an edge, or only a
#' corner where the line passes exactly through it: a line going down to the
#' right or up to the left goes from a cell to the diagonal one, and one
#' going up to the right or down to the left meets the corner's own cell,
#' below and right of it, on the way.
#'
#' Where a line crosses a grid line is decided exactly, by orientation tests
#' that are exact for every finite double, however far or tiny. A vertex
#' within 1e-7 of a cell's width (height) of a grid line is on that line, as
#' for [cells_in_polygons()] and a region's bounds: a line along a line of
#' cells that another package computed, a unit in the last place off it,
#' runs along it. Parts of a line off the grid give no cells, and a line of
#' zero length gives the cell that holds its point.
#'
#' [cell_from_xy()] places a point by a formula that rounds, so a point
#' within a few units in the last place of a grid line may get the cell
#' across that line from it. Lines are decided on the grid's lines instead:
#' exactly, so that a line through a corner passes through that very point,
#' the same whichever way a line runs and at any scale, and with the same
#' bounds of cells as [cells_in_polygons()].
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
  .Call(layer_call_, cells_along_lines_, cells_along_lines, environment())
}
