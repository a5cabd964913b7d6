#' A grid as a plain list
#'
#' The grid of any form that the grid functions take, as kelbim's plain
#' list grid `list(dimension = c(ncol = , nrow = ), extent = c(xmin = ,
#' xmax = , ymin = , ymax = ))`: a terra `SpatRaster`, a raster
#' `RasterLayer`, `RasterStack` or `RasterBrick`, a stars object of a
#' regular north-up grid, a list grid, or `dimension` and `extent` as
#' vectors, the extent also as a terra `SpatExtent`, a raster `Extent` or an
#' sf `bbox`. The numbers are those the grid functions read from the same
#' grid, to the last bit, and the grid is refused as they refuse it. A tile
#' of [crop_grid()] is a list grid with its parent and window, and stays
#' one: `as_grid()` gives it back as it is, checked.
#'
#' Every grid function reads a list grid where it lies, in one `.Call`: a
#' call with it costs a microsecond or two more than its routine. A
#' `SpatRaster` is read through terra each time, and terra makes a new
#' `SpatExtent` object for every read of its extent, some hundreds of
#' microseconds: in a loop of small calls over one raster, take
#' `g <- as_grid(r)` once and call with `g`.
#'
#' A list grid is two numeric vectors, which [serialize()] and
#' [saveRDS()] keep as they are, so it travels to the workers of a cluster
#' ([parallel::clusterExport()], [parallel::clusterApply()]) and back,
#' where a terra object holds a pointer to memory of the session that made
#' it and arrives empty (see
#' `vignette("past-one-machine", package = "kelbim")`).
#'
#' A list carries no coordinate reference system: calls with the list grid
#' do not compare the CRS of what they place on it with the raster's, as
#' calls with the raster do (see "Coordinate reference systems" in
#' [cell_from_xy()]). Keep the raster's CRS, `terra::crs(r)`, beside the
#' list, and transform points to it before the loop.
#'
#' @inheritParams cell_from_xy
#' @param dimension A grid object, or the numbers of columns and rows,
#'   `c(ncol, nrow)` (see "Grids as users hold them" in [cell_from_xy()]).
#' @return A list of two named double vectors, `dimension`,
#'   `c(ncol = , nrow = )`, and `extent`, `c(xmin = , xmax = , ymin = ,
#'   ymax = )`; for a tile, its `parent` and `window` too (see "Tiles" in
#'   [crop_grid()]).
#' @family grid functions
#' @export
#' @examples
#' as_grid(c(4, 3), c(0, 4, 0, 3))
#'
#' # The names of a named dimension or extent are read, in any order.
#' as_grid(c(nrow = 3, ncol = 4), c(ymin = 0, ymax = 3, xmin = 0, xmax = 4))
#'
#' # A tile stays a tile, its parent and window with it.
#' tile <- crop_grid(c(4, 3), c(0, 4, 0, 3), c(1, 3, 0, 2))
#' identical(as_grid(tile), tile)
#'
#' @examplesIf requireNamespace("terra", quietly = TRUE)
#' # A loop of small calls over a raster, at the speed of plain vectors.
#' elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
#' g <- as_grid(elev)
#' g
#' cells <- vapply(1:5, function(i) cell_from_xy(g, 6 + i / 50, 49.8), 0)
#' identical(cells, cell_from_xy(elev, 6 + 1:5 / 50, 49.8))
#'
#' # The list grid is two vectors, which serialise as they are.
#' identical(unserialize(serialize(g, NULL)), g)
as_grid <- function(dimension, extent) {
  args <- layer(NULL, NULL)
  # A block of one cell gives the grid itself, read and checked as every
  # grid function reads and checks it.
  invoke(aggregate_grid_, list(args$values$dimension, args$values$extent, 1L),
         sys.call(), args$labels)
}
