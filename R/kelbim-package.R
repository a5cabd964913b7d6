#' kelbim: exact cell arithmetic for regular grids
#'
#' kelbim does the arithmetic of regular grids in native code, on plain
#' vectors or on the grids of terra, raster and stars: axes, grids, regions,
#' neighbours, counts of points, polygons and lines, and tiles. An axis is
#' `n` cells of equal width over `range = c(min, max)`.
#'
#' * [coord_centre()]: the centre of every cell of an axis;
#' * [coord_from_index()]: the centre of cells given by index;
#' * [index_from_coord()]: the index of the cell that holds each coordinate;
#' * [plot_axis()]: a picture of an axis, its cells and both numberings.
#'
#' A grid is `dimension = c(ncol, nrow)` cells over
#' `extent = c(xmin, xmax, ymin, ymax)`, with rows counted from the top,
#' columns from the left and cells row by row from the top-left cell, all
#' from 0:
#'
#' * [row_from_y()], [col_from_x()], [cell_from_xy()]: the row, column and
#'   cell that hold coordinates or points;
#' * [cell_from_rowcol()], [row_from_cell()], [col_from_cell()]: cell
#'   numbers from rows and columns and back;
#' * [x_from_col()], [y_from_row()], [xy_from_cell()]: the centres of
#'   columns, rows and cells;
#' * [plot_grid()]: a picture of a grid and its numbers.
#'
#' A region is an extent over part of a grid; its bounds go to grid lines by
#' `snap`, `"out"`, `"in"` or `"near"`, and a bound within 1e-7 of a cell of
#' a line is on it:
#'
#' * [window_from_extent()], [extent_from_window()], [align_extent()]: the
#'   window of cells that a region covers, the extent of a window, and a
#'   region with its bounds on grid lines;
#' * [crop_grid()], [cells_in_extent()]: the grid and the cell numbers of a
#'   region's window.
#'
#' Between cells, grids and points:
#'
#' * [adjacent_cells()]: the neighbours of cells;
#' * [cell_from_cell()], [aggregate_grid()], [disaggregate_grid()]: the
#'   cells of one grid in another, and coarser and finer grids;
#' * [count_in_cells()]: the number of points in each cell, or the sum of
#'   their weights, made in one call, chunk by chunk or by workers, and
#'   [add_counts()], the counts of workers added, points left out included
#'   (`vignette("past-one-machine", package = "kelbim")`).
#'
#' Polygons, lines and tiles:
#'
#' * [cells_in_polygons()]: the cells of polygons, by their centres, by area
#'   in common, or with the fraction of each cell covered;
#' * [cells_along_lines()]: the cells along lines, in the order each line
#'   reaches them;
#' * [tile_windows()]: the windows of tiles that cover a grid, with or
#'   without overlap, for work done a block at a time.
#'
#' Areas and values per zone:
#'
#' * [cell_areas()]: the area of each cell, planar or on the WGS84
#'   ellipsoid;
#' * [zonal_summary()], [summarise_cells()]: exact summaries (sums, means,
#'   quantiles, shares of values and more) of a grid's values per feature
#'   of polygons or per id of a table of cells.
#'
#' Where a polygon's edge or a line meets the grid is decided by exact
#' predicates on the grid lines (`vignette("geometry", package = "kelbim")`).
#'
#' Other packages call kelbim's routines from C through its header
#' `kelbim.h` (`vignette("calling-from-c", package = "kelbim")`).
#'
#' Coming from terra? [coming_from_terra] lists terra's calls and the kelbim
#' calls that give the same answers, and where the defaults differ.
#'
#' Cell indices are **0-based**, unlike most of R. [coord_from_index()]
#' counts cells from the min end of the axis (cell 0 touches `min`), and
#' [index_from_coord()] counts them from the max end (cell 0 touches `max`).
#'
#' Every result is a new double vector, exact to the last bit: each
#' subtraction, division, product and sum is rounded to double on its own,
#' at -O2 or -O3 and even where flags allow fused multiply-add
#' (-ffp-contract=fast), but not under -ffast-math or its parts, which let
#' the compiler reorder arithmetic and replace division.
#'
#' Inputs that cannot describe an axis, or that cannot be converted without
#' changing their value, are refused with an error of class `kelbim_error`
#' that names the function you called, so that
#' `tryCatch(..., kelbim_error = function(e) ...)` catches them alone.
#'
#' @useDynLib kelbim, .registration = TRUE
#' @keywords internal
"_PACKAGE"
