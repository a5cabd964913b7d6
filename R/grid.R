#' Cells of points on a grid
#'
#' The number of the cell that holds each point `(x, y)` of a grid of
#' `dimension = c(ncol, nrow)` cells over `extent = c(xmin, xmax, ymin, ymax)`.
#'
#' Rows, columns and cells are **0-based**. Rows count from the top (the
#' `ymax` edge), columns from the left (the `xmin` edge), and cells row by
#' row from the top-left cell: `cell = row * ncol + col`, as in raster
#' files. In R's 1-based numbering, as terra counts cells, cell `k` here is
#' cell `k + 1` there.
#'
#' The row is [row_from_y()] and the column [col_from_x()]: a point on an
#' inner bound belongs to the cell below it and to the right of it, and the
#' edges of the extent belong to the cells along them. A point off the
#' extent, or with a missing, `NaN` or infinite coordinate, gives `NA`.
#'
#' Cell numbers are doubles, since a grid may hold more than 2^31 cells; a
#' grid of more than 2^53 cells, where doubles stop counting exactly, is
#' refused.
#'
#' @section Grids as users hold them:
#' Every grid function takes the grid as `dimension` and `extent`, or whole
#' from one object as `dimension`: a terra `SpatRaster`, a raster
#' `RasterLayer`, `RasterStack` or `RasterBrick`, a stars object of a regular
#' north-up grid, or `list(dimension = , extent = )`, as
#' a plain list gives it. `extent` is then left
#' out, and the arguments after it move up one place:
#' `cell_from_xy(r, xy)`, `cell_from_xy(r, x = xs, y = ys)`,
#' `row_from_y(r, y)`. The objects are read through their own packages'
#' accessors, which kelbim uses only when it is handed one; rotated,
#' sheared, irregular and south-up grids are refused.
#'
#' **Cell numbers are kelbim's, from 0, whatever object the grid came
#' from**: terra's and raster's cell `k` is kelbim's cell `k - 1`. See
#' [coming_from_terra] for terra's calls and kelbim's that correspond.
#'
#' A grid whose cells have no finite width above 0, such as an extent whose
#' width `xmax - xmin` overflows a double, is refused by every function that
#' reads the extent.
#'
#' A named `dimension` is read by its names, `ncol` and `nrow`, in any
#' order, and a named `extent` by `xmin`, `xmax`, `ymin` and `ymax`; a name
#' that is unknown, missing or given twice is refused. Unnamed, they are
#' read in the order shown. R's `dim()` of a raster or matrix is
#' `c(nrow, ncol)`, the other way round: pass the raster itself, or name
#' the numbers.
#'
#' Points given as one matrix or data frame are read by the names of its
#' columns, in any case and either order, among other columns or not: `x`
#' and `y`, `lon`, `long` or `lng` and `lat`, `longitude` and `latitude`,
#' `easting` and `northing`, `east` and `north`, GBIF's `decimalLongitude`
#' and `decimalLatitude` (and `decimal_longitude`, `decimal_latitude`),
#' ArcGIS's `POINT_X` and `POINT_Y`, `xcoord` and `ycoord`, `x_coord` and
#' `y_coord`, `coord_x` and `coord_y`, `x_coordinate` and `y_coordinate`, sp's
#' `coords.x1` and `coords.x2`; `row` and `col` or `column` for
#' [cell_from_rowcol()]. A table whose columns bear none of these names must
#' have exactly two columns, x (or row) first; one that bears some of them
#' but no pair, or more than one pair (`x`, `y`, `lon` and `lat`), is
#' refused as ambiguous.
#'
#' Points may also come as sf or sfc objects of `POINT` geometries, or as a
#' terra `SpatVector` of points, read through sf's and terra's own
#' accessors, which kelbim uses only when it is handed one: an empty point
#' has `NA` coordinates, and other geometry types are refused.
#'
#' Vectors of any length are read where they lie, long vectors (2^31
#' elements or more) included; nothing is copied.
#'
#' @section Coordinate reference systems:
#' kelbim compares coordinates and never transforms them. Where the grid is
#' an object that carries a coordinate reference system (a terra
#' `SpatRaster`, a raster `Raster*`, a stars object) and what is placed on it
#' carries one too (points, polygons or lines as sf, sfc or terra
#' `SpatVector` objects, a region as an sf `bbox`, a second grid object),
#' the two must be the same: a pair that differs, EPSG:3857 points on a grid
#' of longitude and latitude, is refused with an error of class
#' `kelbim_error_crs` that names both. Transform one to the other first, with
#' `sf::st_transform()` or `terra::project()`. The two are compared by sf
#' where it is installed, which asks PROJ whether they are equivalent
#' whatever their spelling (an EPSG code, WKT, a PROJ string), and otherwise
#' by terra. Plain vectors, matrices, data frames and lists carry no CRS,
#' and a CRS on one side only, or an empty one, is taken as it comes.
#'
#' @param dimension The numbers of columns and rows, `c(ncol, nrow)`: whole
#'   numbers, at least 1. Or a grid object, which holds the extent too (see
#'   "Grids as users hold them").
#' @param extent The edges of the grid, `c(xmin, xmax, ymin, ymax)`: finite,
#'   with `xmin < xmax` and `ymin < ymax`; or a terra `SpatExtent`, a raster
#'   `Extent` or an sf `bbox`. Left out when `dimension` is a grid object.
#' @param x The x coordinates of the points, or, with `y` missing, a matrix
#'   or data frame of points, or sf or terra points (see "Grids as users
#'   hold them").
#' @param y The y coordinates of the points. `x` and `y` have the same
#'   length, or one of them has length 1 and is recycled.
#' @return A double vector of cell numbers, one per point.
#' @family grid functions
#' @export
#' @examples
#' # 4 columns by 3 rows over (0, 4) x (0, 3): cells 0 to 3 along the top
#' # row, 8 to 11 along the bottom one.
#' cell_from_xy(c(4, 3), c(0, 4, 0, 3), c(0.5, 3.5, 0.5), c(2.5, 2.5, 0.5))
#'
#' # Points on inner bounds, on the edges, and just outside.
#' cell_from_xy(c(4, 3), c(0, 4, 0, 3), c(1, 0, 4, 4.1), c(2, 0, 3, 1))
#'
#' # A two-column matrix of points.
#' xy <- cbind(x = c(0.2, 2.7), y = c(0.1, 1.9))
#' cell_from_xy(c(4, 3), c(0, 4, 0, 3), xy)
cell_from_xy <- function(dimension, extent, x, y) {
  .Call(layer_call_, cell_from_xy_, cell_from_xy, environment())
}

#' Rows and columns of coordinates
#'
#' The 0-based row that holds each `y` and the 0-based column that holds
#' each `x`. Rows count from the top (the `ymax` edge), columns from the
#' left (the `xmin` edge).
#'
#' `row_from_y()` is exactly `index_from_coord(nrow, c(ymin, ymax), y)`: a
#' `y` on an inner bound belongs to the row below it, `ymax` to row 0 and
#' `ymin` to row `nrow - 1`.
#'
#' `col_from_x()` is `trunc((x - xmin) / step)` with
#' `step = (xmax - xmin) / ncol`, each operation rounded on its own: an `x`
#' on an inner bound belongs to the column to its right, `xmin` to column 0
#' and `xmax` to column `ncol - 1`. Bit for bit, it is
#' `index_from_coord(ncol, c(-xmax, -xmin), -x)`.
#'
#' A coordinate off the extent, infinities included, gives `NA`; a missing
#' coordinate stays `NA` and `NaN` stays `NaN`.
#'
#' @inheritParams cell_from_xy
#' @param x,y Coordinates: numeric vectors.
#' @return A double vector of whole-number rows or columns, one per
#'   coordinate.
#' @family grid functions
#' @export
#' @examples
#' # 4 columns by 3 rows over (0, 4) x (0, 3).
#' row_from_y(c(4, 3), c(0, 4, 0, 3), c(3, 2.5, 2, 0, -0.1))
#' col_from_x(c(4, 3), c(0, 4, 0, 3), c(0, 0.5, 1, 4, 4.1))
row_from_y <- function(dimension, extent, y) {
  .Call(layer_call_, row_from_y_, row_from_y, environment())
}

#' @rdname row_from_y
#' @export
col_from_x <- function(dimension, extent, x) {
  .Call(layer_call_, col_from_x_, col_from_x, environment())
}

#' Cell numbers from rows and columns, and back
#'
#' `cell_from_rowcol()` numbers the cell in each row and column,
#' `row * ncol + col`; `row_from_cell()` and `col_from_cell()` give the row
#' and column of each cell. Rows count from the top of the grid, columns
#' from the left and cells row by row from the top-left cell, all from 0.
#'
#' A row, column or cell that is not on the grid (negative, too large,
#' missing, `NaN` or infinite) gives `NA`; one that is not a whole number is
#' refused. Cell numbers are doubles, exact beyond 2^31; a grid of more than
#' 2^53 cells is refused.
#'
#' @inheritParams cell_from_xy
#' @param row,col 0-based rows and columns: numeric vectors of whole
#'   numbers, of the same length or one of them of length 1. Or, with `col`
#'   missing, `row` a matrix or data frame of rows and columns (see "Grids as
#'   users hold them" in [cell_from_xy()]).
#' @param cell 0-based cell numbers: a numeric vector of whole numbers.
#' @return A double vector of whole numbers.
#' @family grid functions
#' @export
#' @examples
#' # 4 columns by 3 rows: cell 6 is in row 1, column 2.
#' cell_from_rowcol(c(4, 3), 1, 2)
#' row_from_cell(c(4, 3), c(0, 6, 11, 12))
#' col_from_cell(c(4, 3), c(0, 6, 11, 12))
#'
#' # Cell numbers beyond R's integers stay exact.
#' print(cell_from_rowcol(c(1e5, 1e5), 99999, 99999), digits = 15)
cell_from_rowcol <- function(dimension, row, col) {
  .Call(layer_call_, cell_from_rowcol_, cell_from_rowcol, environment())
}

#' @rdname cell_from_rowcol
#' @export
row_from_cell <- function(dimension, cell) {
  .Call(layer_call_, row_from_cell_, row_from_cell, environment())
}

#' @rdname cell_from_rowcol
#' @export
col_from_cell <- function(dimension, cell) {
  .Call(layer_call_, col_from_cell_, col_from_cell, environment())
}

#' Centres of columns, rows and cells
#'
#' The centre coordinates of 0-based columns, rows and cells, by the rule of
#' [coord_from_index()]: `x_from_col()` is
#' `coord_from_index(ncol, c(xmin, xmax), col)`, and the centre of row `r`,
#' counted from the top, is the centre of axis cell `nrow - 1 - r` counted
#' from `ymin`. `xy_from_cell()` gives both for each cell.
#'
#' A row, column or cell that is not on the grid (negative, too large,
#' missing, `NaN` or infinite) gives `NA`; one that is not a whole number is
#' refused. `xy_from_cell()` refuses a grid of more than 2^53 cells.
#'
#' @inheritParams cell_from_xy
#' @param col 0-based columns: a numeric vector of whole numbers.
#' @param row 0-based rows: a numeric vector of whole numbers.
#' @param cell 0-based cell numbers: a numeric vector of whole numbers.
#' @return `x_from_col()` and `y_from_row()`: a double vector of centres.
#'   `xy_from_cell()`: a double matrix of two columns, `x` and `y`, with a
#'   row for each cell.
#' @family grid functions
#' @export
#' @examples
#' # 4 columns by 3 rows over (0, 4) x (0, 3).
#' x_from_col(c(4, 3), c(0, 4, 0, 3), 0:4)
#' y_from_row(c(4, 3), c(0, 4, 0, 3), 0:3)
#' xy_from_cell(c(4, 3), c(0, 4, 0, 3), c(0, 6, 11, 12))
#'
#' # The centre of each cell lies in that cell.
#' cells <- 0:11
#' grid <- list(dimension = c(4, 3), extent = c(0, 4, 0, 3))
#' cell_from_xy(grid, xy_from_cell(grid, cells))
x_from_col <- function(dimension, extent, col) {
  .Call(layer_call_, x_from_col_, x_from_col, environment())
}

#' @rdname x_from_col
#' @export
y_from_row <- function(dimension, extent, row) {
  .Call(layer_call_, y_from_row_, y_from_row, environment())
}

#' @rdname x_from_col
#' @export
xy_from_cell <- function(dimension, extent, cell) {
  .Call(layer_call_, xy_from_cell_, xy_from_cell, environment())
}
