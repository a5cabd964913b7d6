#' Coming from terra
#'
#' kelbim's grid functions take a terra `SpatRaster` as it is, in place of
#' `dimension` and `extent`, and give the answers of terra's own calls, with
#' three differences to keep in mind.
#'
#' * **Cells, rows and columns count from 0**: terra's cell, row or column
#'   `k` is kelbim's `k - 1`. A point or number that names no cell gives
#'   `NA` here where terra gives `NaN` or `NA`.
#' * **Regions snap out by default.** kelbim's region functions move a
#'   region's bounds out to the grid lines (`snap = "out"`: every cell that
#'   shares area with the region), where terra's `cells()`, `crop()` and
#'   `align()` move them to the nearest line (`snap = "near"`, the cells
#'   whose centres lie in the region). On terra's elev.tif, 283 of 300
#'   random regions give other cells under the two defaults: pass
#'   `snap = "near"` for terra's answer. A bound within 1e-7 of a cell of a
#'   line is on that line here, so a bound typed as a decimal on a line may
#'   give terra one row or column more or less.
#' * **Two factors are columns first.** `aggregate_grid()` and
#'   `disaggregate_grid()` take `fact = c(columns, rows)`; terra's
#'   `aggregate()` and `disagg()` read two factors rows first.
#'
#' @section Corresponding calls:
#' For a `SpatRaster` `r`, points `xy` (a matrix or data frame), 1-based
#' terra numbers `k` (cells), `i` (rows) and `j` (columns), and a
#' `SpatExtent` `e`:
#'
#' | terra | kelbim |
#' |---|---|
#' | `cellFromXY(r, xy)` | `cell_from_xy(r, xy) + 1` |
#' | `xyFromCell(r, k)` | `xy_from_cell(r, k - 1)` |
#' | `rowFromY(r, y)` | `row_from_y(r, y) + 1` |
#' | `colFromX(r, x)` | `col_from_x(r, x) + 1` |
#' | `cellFromRowCol(r, i, j)` | `cell_from_rowcol(r, i - 1, j - 1) + 1` |
#' | `rowFromCell(r, k)` | `row_from_cell(r, k - 1) + 1` |
#' | `colFromCell(r, k)` | `col_from_cell(r, k - 1) + 1` |
#' | `xFromCol(r, j)` | `x_from_col(r, j - 1)` |
#' | `yFromRow(r, i)` | `y_from_row(r, i - 1)` |
#' | `cells(r, e)` | `cells_in_extent(r, e, snap = "near") + 1` |
#' | `crop(r, e)` | `crop_grid(r, e, snap = "near")` |
#' | `crop(r, e, snap = "out")` | `crop_grid(r, e)` |
#' | `align(e, r)` | `align_extent(r, e, snap = "near")` |
#' | `align(e, r, snap = "out")` | `align_extent(r, e)` |
#' | `aggregate(r, c(a, b))` | `aggregate_grid(r, c(b, a))` |
#' | `disagg(r, c(a, b))` | `disaggregate_grid(r, c(b, a))` |
#' | `adjacent(r, k, directions)` | `adjacent_cells(r, k - 1, directions) + 1` |
#' | `values(cellSize(r, transform = FALSE), mat = FALSE)`, planar `r` | `cell_areas(r)` |
#'
#' `crop()`, `aggregate()` and `disagg()` give rasters; kelbim gives their
#' grid, `list(dimension = c(ncol, nrow), extent = )`, which every grid
#' function takes as a grid. terra's `directions` `"queen"`, `"rook"` and
#' `"bishop"` are kelbim's, with the neighbours in the same order, and
#' `adjacent_cells()` wraps a global longitude/latitude raster as
#' `adjacent()` does. For longitude/latitude rasters `cellSize()` bounds
#' cells by geodesics, and [cell_areas()] by their parallels: the two
#' differ by up to 5.1e-5 of a cell's area at 1 degree.
#'
#' Each row of the table is checked against terra in kelbim's tests.
#'
#' @section Polygons and lines:
#' For a `SpatVector` `v` of polygons or lines:
#'
#' | terra | kelbim |
#' |---|---|
#' | `cells(r, v)` | `cells_in_polygons(r, v)`, `cell + 1` |
#' | `cells(r, v, touches = TRUE)`, `rasterize(v, r, touches = TRUE)` | `cells_in_polygons(r, v, rule = "touched")`, `cell + 1`, with the differences below |
#' | `cells(r, v, exact = TRUE)`, `extract(r, v, exact = TRUE)` | `cells_in_polygons(r, v, rule = "fraction")`, `cell + 1` |
#' | `cells(r, l)` of lines | `cells_along_lines(r, l)`, `cell + 1`, with the differences below |
#'
#' Where the answers differ:
#'
#' * **Touched needs area in common.** terra's `rasterize(touches = TRUE)`
#'   (and, in recent terra, `cells(touches = TRUE)`) also takes cells that a
#'   polygon touches only at a point or along an edge, such as the cells
#'   beside a square drawn on grid lines; kelbim's `"touched"` takes a cell
#'   only when its interior and the polygon's share some area, so it is
#'   exactly the cells with a fraction above 0.
#' * **Ties go to one polygon.** A cell centre on a boundary shared by two
#'   polygons goes to exactly one of them here (the one whose interior lies
#'   right of it, or below it on a horizontal edge); terra gives some such
#'   centres to neither polygon and others to both. On sf's nc.shp, on
#'   grids whose centres fall on county borders, terra gave 5% of them to no
#'   county and 40% to several.
#' * **A polygon without cells has no rows.** terra's `cells()` gives a
#'   polygon off the grid a row with the cell `NaN`, and a polygon that
#'   holds no cell centre, inside one cell, that cell; kelbim gives neither
#'   any row under `"centre"`, and the cell it lies in under `"touched"`.
#' * **Lines list every cell they reach, in order.** terra's `cells()` of a
#'   line lists its cells by number and leaves out cells a line reaches only
#'   at a corner or at an end on a grid line (a line ending on the top
#'   edge at an inner corner); kelbim lists them in the order the line
#'   reaches them and gives a point on a grid line, corners included, the
#'   cell below it and right of it, as [cell_from_xy()] does.
#'
#' @name coming_from_terra
#' @family grid functions
#' @examplesIf requireNamespace("terra", quietly = TRUE)
#' elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
#' xy <- cbind(x = c(5.9, 6.2), y = c(49.6, 50.1))
#' terra::cellFromXY(elev, xy)
#' cell_from_xy(elev, xy) + 1
#'
#' # The same region under terra's default and kelbim's.
#' e <- terra::ext(6.006, 6.05, 49.7, 49.73)
#' terra::cells(elev, e)
#' cells_in_extent(elev, e, snap = "near") + 1
#' cells_in_extent(elev, e) + 1
#'
#' # Two factors: rows first in terra, columns first here.
#' dim(terra::aggregate(elev, c(2, 3)))
#' aggregate_grid(elev, c(3, 2))$dimension
#'
#' # A diamond whose corners lie on grid lines: terra's rasterize() with
#' # touches = TRUE takes the cells it touches at those corners too.
#' r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0, ymax = 3)
#' diamond <- terra::vect("POLYGON ((1.5 1, 2 1.5, 1.5 2, 1 1.5, 1.5 1))")
#' which(!is.na(terra::values(terra::rasterize(diamond, r, touches = TRUE))))
#' cells_in_polygons(r, diamond, rule = "touched")$cell + 1
NULL
