#' Tiles of a grid
#'
#' The windows of tiles of at most `size = c(ncol, nrow)` cells that cover
#' the grid, for work done a tile at a time: a raster read block by block,
#' or cells shared among workers. Tiles start at the top-left cell and run
#' row by row, as cells do; those in the last row and column of tiles are
#' cut at the grid's edge. Without overlap the tiles hold every cell of the
#' grid exactly once.
#'
#' `overlap = c(columns, rows)` widens each tile by that many cells on each
#' side, clipped to the grid, for work that needs a cell's neighbours: a
#' tile's own cells are then those of the tile without overlap, which
#' `tile_windows(dimension, size)` gives in the same order.
#'
#' Each window is a row of the matrix, `c(col =, row =, ncol =, nrow =)`
#' with `col` and `row` from 0, as [window_from_extent()] gives one: its
#' extent is [extent_from_window()], its grid the tile [crop_grid()] of that
#' extent and its cells [cells_in_extent()] of it, whose numbers are the
#' parent grid's. The tile keeps the parent's lines and point rule (see
#' "Tiles" in [crop_grid()]): every grid function gives on it the parent's
#' answer for its cells, numbered from 0 within the tile, which go to the
#' parent's with [cell_from_cell()]. The windows of a tile are on the tile,
#' and their tiles are tiles of the first parent.
#'
#' @inheritParams adjacent_cells
#' @param size The largest tile, `c(columns, rows)`, or one number for
#'   both: whole numbers, at least 1. A size larger than the grid gives one
#'   tile, the grid.
#' @param overlap The cells added on each side of a tile, `c(columns, rows)`,
#'   or one number for both: whole numbers, at least 0.
#' @return A double matrix with the columns `col`, `row`, `ncol` and `nrow`,
#'   one row per tile, row of tiles by row of tiles from the top. Tiles
#'   whose windows would take more than the memory available at the call
#'   (MemAvailable on Linux, else the physical memory, where the system
#'   tells it) are refused before anything is
#'   allocated, with an error that says how many and how much memory.
#' @family region functions
#' @export
#' @examples
#' # 10 columns by 7 rows over (0, 10) x (0, 7), in tiles of 4 by 3 cells:
#' # the tiles of the last column are 2 wide, those of the last row 1 high.
#' d <- c(10, 7)
#' e <- c(0, 10, 0, 7)
#' tiles <- tile_windows(d, c(4, 3))
#' tiles
#'
#' # Every cell is in one tile.
#' cells <- unlist(lapply(seq_len(nrow(tiles)), function(i) {
#'   cells_in_extent(d, e, extent_from_window(d, e, tiles[i, ]))
#' }))
#' identical(sort(cells), as.double(0:69))
#'
#' # The fifth tile: its extent, its grid, and its cells in the parent grid.
#' w <- tiles[5, ]
#' extent_from_window(d, e, w)
#' tile <- crop_grid(d, e, extent_from_window(d, e, w))
#' tile
#' cells_in_extent(d, e, extent_from_window(d, e, w))
#'
#' # The tile's own cells, numbered from 0 within it, in the parent grid.
#' cell_from_cell(tile, 0:(prod(tile$dimension) - 1), list(dimension = d,
#'                                                         extent = e))
#'
#' # Points get the parent's cells, renumbered, or NA off the tile.
#' x <- c(4.5, 5, 7.9, 8)
#' cell_from_xy(tile, x, 2.5)
#' cell_from_xy(d, e, x, 2.5)
#'
#' # With one cell of overlap on each side, clipped at the grid's edge.
#' tile_windows(d, c(4, 3), overlap = 1)
tile_windows <- function(dimension, size, overlap = 0) {
  .Call(layer_call_, tile_windows_, tile_windows, environment())
}
