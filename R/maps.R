#' Cells of one grid in another
#'
#' The cell of grid `to` that holds the centre of each cell of the grid of
#' `dimension` and `extent`, `NA` where no cell of `to` does (the centre is
#' off `to`, or the number names no cell). This is bit for bit
#' `cell_from_xy(to, xy_from_cell(dimension, extent, cell))`, in one pass
#' and without the coordinates in between: the map from a grid to a coarser
#' or finer one, or to one that only overlaps it, as resampling and
#' aggregation use it.
#'
#' From a grid to its [aggregate_grid()], each cell goes to its block:
#' `(row %/% fact[2]) * ncol_coarse + col %/% fact[1]`, on any grid whose
#' cells are far wider than the spacing of doubles near its edges.
#'
#' @inheritParams cell_from_xy
#' @param cell 0-based cell numbers of the grid of `dimension` and `extent`:
#'   a numeric vector of whole numbers.
#' @param to The grid to find the cells in, whole: a terra `SpatRaster`, a
#'   raster `RasterLayer`, `RasterStack` or `RasterBrick`, a stars object or
#'   `list(dimension = , extent = )`. A plain vector is refused, since it
#'   would hold no extent.
#' @return A double vector of cell numbers of `to`, one per cell.
#' @family maps between cells
#' @export
#' @examples
#' # 4 x 3 cells over (0, 4) x (0, 3), and a grid of 2 x 2 over the same.
#' coarse <- list(dimension = c(2, 2), extent = c(0, 4, 0, 3))
#' cell_from_cell(c(4, 3), c(0, 4, 0, 3), 0:11, coarse)
#'
#' # The same as placing the centres, in one pass.
#' cell_from_xy(coarse, xy_from_cell(c(4, 3), c(0, 4, 0, 3), 0:11))
#'
#' # A grid that covers only part of the other.
#' cell_from_cell(c(4, 3), c(0, 4, 0, 3), 0:11,
#'                list(dimension = c(1, 1), extent = c(1, 3, 1, 2)))
cell_from_cell <- function(dimension, extent, cell, to) {
  .Call(layer_call_, cell_from_cell_, cell_from_cell, environment())
}

#' Coarser and finer grids
#'
#' `aggregate_grid()` gives the coarser grid whose cells are blocks of
#' `fact = c(columns, rows)` cells of the grid, from its top-left cell;
#' `disaggregate_grid()` the finer grid that splits each cell into
#' `columns` by `rows` cells, over the same extent.
#'
#' A block that the grid does not fill, at the right or at the bottom,
#' widens the extent by whole cells of the grid: the coarser grid keeps
#' `xmin` and `ymax`, and its `xmax` and `ymin` move out to
#' `xmin + ncol * columns * (xmax - xmin) / ncol_fine` and the like, as
#' terra's `aggregate()` places them. Where the blocks fill the grid, the
#' extent stays as it is, to the bit. A factor larger than the grid is cut
#' to the grid's size, so the coarsest grid is a single cell over the whole
#' extent. `fact = 1` gives the grid itself.
#'
#' A finer grid of more than R's integer maximum of columns or of rows, or
#' of more than 2^53 cells, which doubles cannot number and no grid
#' function takes, is refused.
#'
#' terra's `aggregate()` and `disagg()` read two factors the other way
#' round, rows first: `aggregate(r, fact = c(rows, columns))`.
#'
#' @inheritParams cell_from_xy
#' @param fact The size of a block, `c(columns, rows)`, or one number for
#'   both: whole numbers, at least 1.
#' @return The other grid, as `list(dimension = c(ncol = , nrow = ),
#'   extent = c(xmin = , xmax = , ymin = , ymax = ))`, which every grid
#'   function takes as its `dimension`. Of a tile ([crop_grid()]), the tile
#'   of its parent's coarser or finer grid that its cells make: blocks must
#'   then start and end on the tile's window, or at the parent's edge.
#' @family maps between cells
#' @export
#' @examples
#' # 5 x 7 cells over (0, 5) x (0, 7) in blocks of 2 columns by 3 rows: the
#' # last column and the last row of blocks are partial, and the extent grows
#' # by a column on the right and two rows at the bottom.
#' coarse <- aggregate_grid(c(5, 7), c(0, 5, 0, 7), c(2, 3))
#' coarse
#'
#' # Each cell goes to its block.
#' matrix(cell_from_cell(c(5, 7), c(0, 5, 0, 7), 0:34, coarse), 7, 5,
#'        byrow = TRUE)
#'
#' # Each cell in four.
#' disaggregate_grid(c(5, 7), c(0, 5, 0, 7), 2)
aggregate_grid <- function(dimension, extent, fact) {
  .Call(layer_call_, aggregate_grid_, aggregate_grid, environment())
}

#' @rdname aggregate_grid
#' @export
disaggregate_grid <- function(dimension, extent, fact) {
  .Call(layer_call_, disaggregate_grid_, disaggregate_grid, environment())
}
