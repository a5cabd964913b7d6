#' Windows of a grid: the cells of a region, and the extent of cells
#'
#' `window_from_extent()` gives the window of a grid's cells that a region
#' covers: its first column and row and its numbers of columns and rows,
#' clipped to the grid. `extent_from_window()` gives the extent of a
#' window's cells, on grid lines. `align_extent()` moves each bound of a
#' region to a grid line, without clipping it to the grid.
#'
#' @section Snapping to grid lines:
#' The x lines of a grid are at `xmin + k * ((xmax - xmin) / ncol)` and its
#' y lines at `ymax - k * ((ymax - ymin) / nrow)`, each operation rounded to
#' double on its own, for every whole `k`: they continue past the extent.
#' Line 0 and line `ncol` (or `nrow`) are the extent's own bounds, exactly.
#' Column `j` lies between x lines `j` and `j + 1`, and row `i` between y
#' lines `i` and `i + 1`, rows counting from the top, as everywhere in
#' kelbim.
#'
#' Each bound of the region goes to a line:
#' * `snap = "out"`: out to the line at or beyond it, so that the window
#'   holds every cell that shares area with the region;
#' * `snap = "in"`: in to the line at or within it, so that the window holds
#'   only the cells wholly inside the region;
#' * `snap = "near"`: to its nearest line; a bound midway between two lines
#'   goes to the higher numbered, right of it or below it, as a point on a
#'   bound belongs to the cell right of it or below it.
#'
#' **A bound within 1e-7 of a cell's width of a line is on that line**, in
#' every mode. Bounds are typed as decimals, and most decimals are not
#' doubles: on a grid of 0.1 from 0, line 3 is `0 + 3 * 0.1`, which is
#' 0.30000000000000004, while the bound typed `0.3` is 0.29999999999999999.
#' Without a tolerance, `snap = "out"` would take in column 2 for a region
#' from `0.3`, and `"in"` would leave out column 3 for a region to `0.3`.
#' The tolerance absorbs the rounding of a decimal bound and of the line, a
#' few units in the last place of the coordinate, each some 1e-16 of it:
#' that is below 1e-7 of a cell wherever the coordinates are less than about
#' 1e8 cells from 0 (1 cm cells at coordinates of a thousand kilometres,
#' 1e-5 degree cells at 180 degrees). It also absorbs a bound typed with 8
#' decimals or more on a grid of 1/12 degree (5 arc-minutes), and one
#' computed from the lines in another order. It stays far below a cell: a
#' bound farther from every line than the tolerance is never moved to a
#' line it does not reach, so a region is moved by at most 1e-7 of a cell
#' against its mode.
#'
#' @section Regions of no width:
#' A region with `xmin == xmax` or `ymin == ymax` is a segment, or a point
#' when both pairs are equal, such as the `bbox` of one sf point or terra's
#' extent of one. With `snap = "out"` it takes the cells that hold it by the
#' point rule of [cell_from_xy()]: along the axis of no width, the one
#' column (or row) that holds the coordinate, a coordinate on an inner bound
#' going to the column right of it (the row below it) and the edges of the
#' extent to the cells along them, with no tolerance; along the other axis,
#' if it has width, the lines snapped out as for any region. A point region
#' thus gives the cell that `cell_from_xy()` gives the point, and one off the
#' grid no cell (`align_extent()` then gives the cell of the grid lines
#' around it). With `"in"` and `"near"` a region of no width holds no whole
#' cell: the window of no cells. Reversed bounds, `xmin > xmax`, are
#' refused.
#'
#' A window is `c(col =, row =, ncol =, nrow =)`: whole numbers, `col` and
#' `row` from 0. A region that misses the grid, or that holds no whole cell
#' with `snap = "in"`, or whose bounds go to the same line with
#' `snap = "near"`, gives the window of no cells, `c(NA, NA, 0, 0)`.
#'
#' @inheritParams cell_from_xy
#' @param region The region: an extent `c(xmin, xmax, ymin, ymax)` in any
#'   form that `extent` takes (by position or by name, a terra `SpatExtent`,
#'   a raster `Extent`, an sf `bbox`), finite, with `xmin <= xmax` and
#'   `ymin <= ymax` (see "Regions of no width"). It may reach past the grid
#'   or miss it.
#' @param snap How the region's bounds go to grid lines: `"out"`, `"in"` or
#'   `"near"` (see "Snapping to grid lines").
#' @param window A window of the grid's cells, `c(col, row, ncol, nrow)` as
#'   `window_from_extent()` gives it, read by its names when it has them:
#'   whole numbers, on the grid. A window with `ncol` or `nrow` 0 holds no
#'   cells, whatever its `col` and `row`.
#' @return `window_from_extent()`: a window, a named double vector
#'   `c(col =, row =, ncol =, nrow =)`. `extent_from_window()` and
#'   `align_extent()`: a named double vector
#'   `c(xmin =, xmax =, ymin =, ymax =)` of grid lines; all `NA` for a
#'   window of no cells, or when the aligned region holds no cell (`"in"` on
#'   a region narrower than a cell, `"near"` on bounds that go to the same
#'   line).
#' @family region functions
#' @export
#' @examples
#' # 10 columns by 10 rows of 0.1 over (0, 1) x (0, 1), and a region with
#' # bounds typed on lines 3 and 6 across and between lines down.
#' d <- c(10, 10)
#' e <- c(0, 1, 0, 1)
#' region <- c(0.3, 0.6, 0.25, 0.71)
#' window_from_extent(d, e, region)
#' window_from_extent(d, e, region, snap = "in")
#' window_from_extent(d, e, region, snap = "near")
#'
#' # The window's cells span grid lines; the aligned region is not clipped.
#' extent_from_window(d, e, window_from_extent(d, e, region))
#' align_extent(d, e, c(-0.25, 0.3, 0.5, 1.25))
#'
#' # A region that misses the grid.
#' window_from_extent(d, e, c(2, 3, 0, 1))
window_from_extent <- function(dimension, extent, region, snap = "out") {
  .Call(layer_call_, window_from_extent_, window_from_extent, environment())
}

#' @rdname window_from_extent
#' @export
extent_from_window <- function(dimension, extent, window) {
  .Call(layer_call_, extent_from_window_, extent_from_window, environment())
}

#' @rdname window_from_extent
#' @export
align_extent <- function(dimension, extent, region, snap = "out") {
  .Call(layer_call_, align_extent_, align_extent, environment())
}

#' Crop a grid to a region, and the cells of a region
#'
#' `crop_grid()` gives the tile of the cells that a region covers, a grid
#' that every grid function takes as its `dimension`. `cells_in_extent()` gives
#' their cell numbers. Both take the window of [window_from_extent()]: the
#' region's bounds snapped to grid lines by `snap`, within a tolerance of
#' 1e-7 of a cell, and clipped to the grid.
#'
#' @section Tiles:
#' A tile is the parent's grid seen through a window: a plain list,
#' `list(dimension =, extent =, parent =, window =)`, whose `dimension` and
#' `extent` are the tile's own, `parent` the parent as a list grid and
#' `window` the tile's window on it, `c(col =, row =, ncol =, nrow =)` from
#' 0. It keeps the parent's lines and point rule: every grid function reads
#' it as the parent with the window's cells, numbered from 0 within the tile
#' row by row, so that its answer is the parent's for those cells, bit for
#' bit, the tile's cell `k` being the parent's cell
#' `(row + k %/% ncol) * parent_ncol + col + k %% ncol`. A point gets the
#' parent's cell, `NA` where that is not the tile's (a point on the tile's
#' right or bottom edge is in the parent's cell beyond); centres, rows,
#' columns, regions, polygons under every rule (fractions included), lines,
#' counts, cell areas and zonal summaries of the tile's values are the
#' parent's for the window's cells. Neighbours beyond the tile are `NA`,
#' and `wrap` joins the tile's left and right edges only where the tile
#' spans its parent's width. [aggregate_grid()] of a tile is the tile of
#' the parent's coarser grid that its cells make, which needs the window to
#' start and end on borders of blocks (or at the parent's edge), and
#' [disaggregate_grid()] the tile of the parent's finer grid.
#'
#' The line formulas of a list grid typed as `list(dimension, extent)` are
#' its own: the tile's extent over its own dimension places lines that may
#' miss the parent's by a unit in the last place wherever the division
#' rounds, and with them points near the lines. Keep the tile as
#' `crop_grid()` gives it. A tile of a tile is a tile of the first parent,
#' and a tile whose `dimension` or `extent` is not its window's on its
#' parent is refused. A tile is a list of plain vectors, which serialise as
#' they are, so it travels to workers as [as_grid()]'s grids do.
#'
#' Cell numbers are the parent grid's, from 0, row by row from the window's
#' top-left cell: the cells a user reads for that region, in the order they
#' lie in a raster file. terra numbers cells from 1, so terra's cell `k` is
#' cell `k - 1` here; where a bound lies on a grid line as typed, terra's
#' `cells(r, ext)` may take one row or column more or less.
#'
#' @inheritParams window_from_extent
#' @inheritSection window_from_extent Snapping to grid lines
#' @inheritSection window_from_extent Regions of no width
#' @return `crop_grid()`: the tile of the window, `list(dimension = c(ncol
#'   =, nrow =), extent = c(xmin =, xmax =, ymin =, ymax =), parent =
#'   list(dimension =, extent =), window = c(col =, row =, ncol =, nrow =))`
#'   (see "Tiles"); a region that holds no cell is refused, since a grid has
#'   one at least. `cells_in_extent()`: a double vector of cell numbers, empty
#'   when the region holds no cell. A region of more cells than the memory
#'   available at the call holds (MemAvailable on Linux, else the physical
#'   memory, where the system tells it) is refused before anything is
#'   allocated, with an error that says
#'   how many cells and how much memory their numbers would take.
#' @family region functions
#' @export
#' @examples
#' # 4 columns by 3 rows over (0, 4) x (0, 3), and a region over parts of
#' # columns 1 and 2 and of rows 0 and 1.
#' d <- c(4, 3)
#' e <- c(0, 4, 0, 3)
#' sub <- crop_grid(d, e, c(1.5, 2.5, 1.2, 2.6))
#' sub
#' cells_in_extent(d, e, c(1.5, 2.5, 1.2, 2.6))
#' cells_in_extent(d, e, c(1, 3, 1, 3), snap = "in")
#'
#' # The tile's cells are the parent's.
#' cell_from_xy(d, e, xy_from_cell(sub, 0:3))
#'
#' # On a grid whose steps are not exact in binary, the tile keeps the
#' # parent's lines, which its own extent over its own dimension would miss.
#' g <- list(dimension = c(57, 41), extent = c(-1.3, 4.4, 2.05, 6.15))
#' tile <- crop_grid(g, extent_from_window(g, c(12, 12, 12, 12)))
#' tile
#' x <- x_from_col(g, 12:23)
#' identical(x_from_col(tile, 0:11), x)
#' own <- tile[c("dimension", "extent")]
#' identical(x_from_col(own, 0:11), x)
crop_grid <- function(dimension, extent, region, snap = "out") {
  .Call(layer_call_, crop_grid_, crop_grid, environment())
}

#' @rdname crop_grid
#' @export
cells_in_extent <- function(dimension, extent, region, snap = "out") {
  .Call(layer_call_, cells_in_extent_, cells_in_extent, environment())
}
