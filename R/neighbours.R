#' Neighbours of cells
#'
#' The cells next to each cell of a grid of `dimension = c(ncol, nrow)`
#' cells, one column per direction, in reading order:
#'
#' - `"queen"`: all eight, `NW`, `N`, `NE`, `W`, `E`, `SW`, `S`, `SE`;
#' - `"rook"`: the four that share an edge, `N`, `W`, `E`, `S`;
#' - `"bishop"`: the four that share a corner only, `NW`, `NE`, `SW`, `SE`.
#'
#' North is the row above, towards `ymax`, and west the column to the left,
#' towards `xmin`. A neighbour off the grid is `NA`, and a number that names
#' no cell (negative, too large, missing, `NaN` or infinite) gives a row of
#' `NA`; one that is not a whole number is refused.
#'
#' With `wrap = TRUE` the first and last columns are neighbours, as on a
#' grid that spans all longitudes: west of column 0 is the last column, east
#' of the last column is column 0. Rows do not wrap. On a grid of one
#' column, a cell is then its own neighbour to the west and to the east, and
#' on a grid of two columns its one other column is both.
#'
#' By default (`wrap = NULL`) the grid says whether it wraps: a grid object
#' whose coordinates are longitude/latitude and whose columns span 360
#' degrees wraps, as terra's `adjacent()` wraps it. A terra `SpatRaster`
#' wraps when `terra::is.lonlat(r, global = TRUE)` says so; a raster or stars
#' object when its own package says that it is longitude/latitude and its
#' extent is 360 degrees wide, within a thousandth of a degree. Plain
#' vectors, `list(dimension = , extent = )` and every other grid do not
#' wrap. An explicit `wrap = TRUE` or `FALSE` always wins.
#'
#' Cell numbers are kelbim's, from 0. terra's `adjacent()` gives the same
#' cells plus one, and `NaN` where this gives `NA`, on the same raster (but
#' for a global grid of one column, which terra 1.7 wraps to the west only).
#'
#' @param dimension The numbers of columns and rows, `c(ncol, nrow)`, or a
#'   grid object (see "Grids as users hold them" in [cell_from_xy()]); no
#'   extent is needed.
#' @param cell 0-based cell numbers: a numeric vector of whole numbers.
#' @param directions Which neighbours: `"queen"`, `"rook"` or `"bishop"`.
#' @param wrap `TRUE` to join the first and last columns, `FALSE` not to,
#'   or `NULL`, the default, to do as the grid says: wrap a grid object of
#'   longitude/latitude that spans 360 degrees, and nothing else.
#' @return A double matrix with a row for each cell and a column for each
#'   direction, named as above.
#' @family maps between cells
#' @export
#' @examples
#' # 4 columns by 3 rows: cell 0 is a corner, 4 on the left edge, 6 inside.
#' adjacent_cells(c(4, 3), c(0, 4, 6))
#' adjacent_cells(c(4, 3), c(0, 4, 6), directions = "rook")
#'
#' # Across the left and right edges of a grid round the globe.
#' adjacent_cells(c(4, 3), c(0, 4, 6), wrap = TRUE)
#'
#' # A number that names no cell.
#' adjacent_cells(c(4, 3), c(-1, 12, NA), directions = "bishop")
adjacent_cells <- function(dimension, cell, directions = "queen",
                           wrap = NULL) {
  .Call(layer_call_, adjacent_cells_, adjacent_cells, environment())
}
