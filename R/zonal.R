#' Values per zone, exactly
#'
#' Summaries of the values of a grid's cells per zone: per feature of
#' polygons with `zonal_summary()`, or per `id` of a table of cells with
#' `summarise_cells()`, such as [cells_in_polygons()] (under any rule) or
#' [cells_along_lines()] gives, or any `data.frame(id, cell)` with an
#' optional column of coverage.
#'
#' Each cell counts with its coverage: its `fraction` where the table has
#' one (under `rule = "fraction"`, the part of the cell the polygon covers),
#' else 1. The coverage is also read from a column `weights`, as terra's
#' `cells(exact = TRUE)` names it, or `coverage_fraction`, as exactextractr
#' names it; a table with more than one of the three is refused. With `area = TRUE` the coverage is multiplied by the cell's area
#' as [cell_areas()] gives it, on the WGS84 ellipsoid where the grid object
#' says its coordinates are longitude and latitude (`area = "lonlat"` or
#' `"planar"` says so for a grid of plain vectors), the product rounded
#' once.
#'
#' The summaries, by the names of exactextractr's `exact_extract()`, each
#' over the cells whose value is not `NA` (nor `NaN`):
#'
#' | `fun` | value |
#' |---|---|
#' | `count` | the sum of the coverages |
#' | `sum` | the sum of coverage times value |
#' | `mean` | `sum / count` |
#' | `min`, `max` | the least and greatest value of a cell of positive coverage |
#' | `weighted_sum` | the sum of coverage times value times weight |
#' | `weighted_mean` | `weighted_sum` over the sum of coverage times weight (`NaN` or infinite where the weights sum to 0) |
#' | `variance` | the sum of coverage times `(value - mean)^2`, over `count` |
#' | `stdev` | the square root of `variance` |
#' | `coefficient_of_variation` | `stdev / mean` |
#' | `median` | `quantile` at 0.5 |
#' | `quantile` | for each of `quantiles` q, the smallest value whose cumulative coverage, over the values in increasing order, reaches q times the total coverage |
#' | `mode`, `majority` | the value of greatest total coverage, the smallest such value on a tie |
#' | `minority` | the value of least total coverage, the smallest on a tie |
#' | `variety` | the number of distinct values |
#' | `frac` | each distinct value's total coverage over the total coverage: a column `frac_<value>` per value met in any zone (and layer), the value written as the shortest decimal that reads back as it (`frac_0.3` and `frac_0.30000000000000004`); for categories, so that a layer of more than 10,000 distinct values in the zones is refused |
#' | `weighted_frac` | the same with coverage times weight |
#'
#' The weighted summaries leave out the cells whose weight is `NA` too. A
#' zone with no cell of a value that is not `NA` gives `count`, `sum`,
#' `weighted_sum` and `variety` 0 and `NA` for the rest (and `NA` in its
#' `frac` columns; 0 in a `frac` column of a value it lacks).
#'
#' @section Exact, whatever the order:
#' Every summary is the same bits whatever order the zones and their cells
#' come in, in one call or in parts, on every platform. Sums (`count`,
#' `sum`, `weighted_sum`, and those behind `mean`, `weighted_mean`,
#' `variance`, `frac`) are the exact sums of the exact products, rounded
#' once to the nearest double: the products are split into doubles without
#' error and added into a fixed-point accumulator that spans every product
#' of doubles, so that nothing is lost, however the terms cancel. Values of
#' cells covered whole go in blocks, each split against a power of two into
#' parts that doubles add without rounding (Rump, Ogita and Oishi's
#' extraction), so that the exact sum costs little more than a plain one.
#' `mean` is the sum rounded once over the count rounded once; `variance`
#' is the exact sum of coverage times `d * d` (with `d = value - mean` and
#' the square each rounded) rounded once, over the count. `median` and the
#' quantiles compare the cumulative coverage with q times the total exactly,
#' and `mode`, `majority` and `minority` the totals of the values exactly.
#' `-0` counts as 0.
#'
#' @section Values:
#' `values` (and `weights`) is a numeric vector of one value per cell in
#' kelbim's order (cell `k` is `values[k + 1]`), a numeric matrix of one row
#' per cell and one column per layer, a numeric matrix of one layer laid
#' out as the grid, of its `nrow` rows (the first at the top) and `ncol`
#' columns, as [count_in_cells()] gives it, or a terra `SpatRaster`, a
#' raster `Raster*` or a stars object on the same grid; a raster of another
#' grid, or without values, is refused. A stars object of one attribute
#' gives a layer for each band of it; of several, a layer for each
#' attribute, named by it, each of the dimensions x and y alone.
#'
#' Vectors, matrices of one row per cell, and rasters held in memory by
#' raster and stars (of one attribute) are read where they lie, never
#' copied, integers as integers. A `SpatRaster` is opened once and read a
#' window at a time, all layers at once (a `Raster*` on disk too, by
#' `getValuesBlock()`, and by indexing, a matrix laid out as the grid and a
#' stars object of several attributes): each zone's rows, cut into windows
#' of up to 65536 values that read few cells beyond the zone's own, copied
#' into the zone's own values. With a raster as the grid, `values` defaults
#' to the raster's own values. `weights` has one layer or as many as
#' `values`.
#'
#' @section Memory:
#' `zonal_summary()` walks the features one at a time: beyond its result it
#' holds one feature's cells (runs of cells covered whole, and the others
#' one by one), its values where they are read in windows, and one window.
#' `summarise_cells()` walks the ids one at a time alike. A table whose ids
#' rise from one run of rows of an id to the next, as [cells_in_polygons()]
#' and [cells_along_lines()] give them, needs nothing more; any other takes
#' 24 bytes per run of rows of one id to order the runs by id, and as much
#' again while it orders them.
#'
#' @section Coming from exactextractr:
#' `zonal_summary(r, polygons, fun = f)` answers
#' `exact_extract(r, polygons, fun = f)` with the same names of `fun` and
#' of columns, and `summarise_cells()` answers the same summaries for cells
#' found apart (`exact_extract(r, polygons)` without `fun` corresponds to
#' `cells_in_polygons(r, polygons, rule = "fraction")`).
#'
#' | exactextractr | kelbim |
#' |---|---|
#' | `exact_extract(r, p, "mean")` | `zonal_summary(r, p)` |
#' | `exact_extract(r, p, c("min", "max"))` | `zonal_summary(r, p, fun = c("min", "max"))` |
#' | `exact_extract(r, p, "weighted_mean", weights = w)` | `zonal_summary(r, p, fun = "weighted_mean", weights = w)` |
#' | `exact_extract(r, p, "quantile", quantiles = q)` | `zonal_summary(r, p, fun = "quantile", quantiles = q)` |
#' | `exact_extract(r, p, "weighted_mean", weights = "area")` | `zonal_summary(r, p, area = TRUE)` |
#' | `exact_extract(r, p, "mean", coverage_area = TRUE)` | `zonal_summary(r, p, area = TRUE)` |
#' | `exact_extract(r, p)` | `cells_in_polygons(r, p, rule = "fraction")` |
#'
#' Where answers differ: exactextractr keeps coverage fractions in single
#' precision and sums in doubles in the order it meets the cells, so its
#' sums and means differ from these in the last digits, and from one order
#' of the cells to another; its `quantile` and `median` interpolate between
#' values, where these give a value of a cell (with equal coverage,
#' `quantile(type = 1)`); kelbim's ids run from 1 and its cells from 0, and
#' a feature off the grid has its row here. exactextractr's `mean` leaves
#' weights out, `weights = "area"` included: its area-weighted mean is
#' `"weighted_mean"` with `weights = "area"`, or `"mean"` with
#' `coverage_area = TRUE`, which `area = TRUE` answers (on the WGS84
#' ellipsoid, where exactextractr's areas are on a sphere). On a tie,
#' `mode` and `majority` give the smallest value here, the largest there. A
#' cell whose weight is `NA` is left out of the weighted summaries here,
#' where it makes exactextractr's `NaN`. The columns are named as
#' exactextractr names them, so that code ported from it finds them:
#' `q05`, `q50` and `q100` for the quantiles (`q` and the whole part of
#' 100 q, two digits at least), and with several layers a `frac` column
#' `frac_<value>.<layer>` for every value of any layer and every layer,
#' value by value.
#'
#' exactextractr's habits are refused by name: a summary given by position
#' (`zonal_summary(r, p, "mean")`, where the third argument is `values`
#' here), `weights = "area"`, a summary or a quantile named twice, and
#' `quantiles` or `weights` that no summary asked for uses.
#'
#' @inheritParams cell_from_xy
#' @param cells A table of cells: a data frame (or list) with the columns
#'   `id`, whole numbers from 1, and `cell`, the cells' numbers from 0, and
#'   optionally `fraction` (or `weights`, or `coverage_fraction`), each
#'   cell's coverage, finite and not negative.
#' @param polygons The polygons, as [cells_in_polygons()] takes them.
#' @param values The values of the grid's cells (see "Values"); by default
#'   those of the raster given as the grid.
#' @param fun The names of the summaries, one or more of those above.
#' @param rule How polygons hold cells, as in [cells_in_polygons()]:
#'   `"fraction"` (the default), `"touched"` or `"centre"`, a vertex within
#'   1e-7 of a cell of a grid line on that line under each, so that the
#'   polygons of a raster's own cells each hold their cell whole and its
#'   value alone.
#' @param weights The weights of the weighted summaries, in the forms of
#'   `values`; `NULL` where none is asked for (and refused then).
#'   exactextractr's `weights = "area"` is `area = TRUE` here.
#' @param quantiles The probabilities of `quantile`, from 0 to 1, no two
#'   of which name one column; `NULL` unless `fun` has `"quantile"`.
#' @param area `FALSE`, or `TRUE` to weigh the coverage by the cells' areas
#'   (`"planar"` or `"lonlat"` to say which).
#' @return A data frame with the column `id`, the zone's number (for
#'   `zonal_summary()` every feature in order, from 1; for
#'   `summarise_cells()` the ids the table holds, in increasing order, so
#'   that an id without a row of the table has no row), then one column per
#'   summary and layer:
#'   named `mean` for one layer, `mean.<layer name>` for several (the
#'   layer's number where it has no name); `quantile` gives `q05`, `q25` and
#'   so on, one per probability, named `q` and the whole part of 100 times
#'   it, two digits at least; `frac` gives `frac_<value>` per value, and
#'   with several layers `frac_<value>.<layer name>` for every value of any
#'   layer and every layer, value by value.
#' @family polygons and lines
#' @export
#' @examples
#' # Two triangles over 4 by 3 cells of values 1 to 12.
#' d <- c(4, 3)
#' e <- c(0, 4, 0, 3)
#' values <- 1:12
#' tri <- list(list(cbind(c(0, 4, 0), c(0, 0, 3))),
#'             list(cbind(c(4, 4, 1), c(0, 3, 3))))
#' zonal_summary(d, e, tri, values, fun = c("count", "mean", "median"))
#'
#' # The same from the table of cells, and the cells' centres only.
#' cells <- cells_in_polygons(d, e, tri, rule = "fraction")
#' summarise_cells(d, e, cells, values, fun = c("count", "mean", "median"))
#' zonal_summary(d, e, tri, values, fun = "mean", rule = "centre")
#'
#' # Two layers and weights, and the share of each value.
#' layers <- cbind(a = 1:12, b = rep(c(0, 1), 6))
#' zonal_summary(d, e, tri, layers, fun = c("weighted_mean", "frac"),
#'               weights = rep(c(1, 2, 3), 4))
#'
#' # Sums that doubles added in order get wrong come out exactly.
#' big <- data.frame(id = 1, cell = 0:2)
#' summarise_cells(c(3, 1), c(0, 3, 0, 1), big, c(1e300, 1, -1e300),
#'                 fun = "sum")
#' @examplesIf requireNamespace("terra", quietly = TRUE)
#' # Mean elevation per municipality of Luxembourg.
#' elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
#' lux <- terra::vect(system.file("ex/lux.shp", package = "terra"))
#' head(zonal_summary(elev, lux, fun = c("mean", "max")))
zonal_summary <- function(dimension, extent, polygons, values = NULL,
                          fun = "mean", rule = "fraction", weights = NULL,
                          quantiles = NULL, area = FALSE) {
  summary <- .Call(layer_call_, zonal_summary_, zonal_summary, environment())
  if (is.object(summary)) summary else summary_frame(summary)
}

#' @rdname zonal_summary
#' @export
summarise_cells <- function(dimension, extent, cells, values = NULL,
                            fun = "mean", weights = NULL, quantiles = NULL,
                            area = FALSE) {
  summary <- .Call(layer_call_, summarise_cells_, summarise_cells, environment())
  if (is.object(summary)) summary else summary_frame(summary)
}

# The data frame of a summary as the routines give it with frac columns:
# those named by their values (and layers), each value written by the
# routine as the shortest decimal that reads back as it.
summary_frame <- function(summary) {
  names <- names(summary)
  for (k in seq_along(summary)) {
    value <- attr(summary[[k]], "name")
    if (is.null(value)) next
    layer <- attr(summary[[k]], "layer")
    names[k] <- paste0(names[k], "_", value,
                       if (!is.null(layer)) paste0(".", layer))
    attributes(summary[[k]]) <- NULL
  }
  attributes(summary) <- list(names = names, class = "data.frame",
                              row.names = .set_row_names(length(summary[[1L]])))
  summary
}

# A table of cells as the routine reads it: list(id, cell, coverage), the
# coverage NULL where the table has none. The coverage is the one column of
# coverage_columns that the table has.
read_cell_table <- function(x, call) {
  if (!is.list(x) || is.null(x[["id"]]) || is.null(x[["cell"]])) {
    abort_input("cells", "type", "cells", call, object = x)
  }
  found <- coverage_columns[coverage_columns %in% names(x)]
  if (length(found) > 1L) {
    abort_input("cells", "coverage", "cells", call, object = x,
                name = found[[1L]], other = found[[2L]])
  }
  list(x[["id"]], x[["cell"]], if (length(found)) x[[found]])
}

# The columns of a table of cells that hold the cells' coverage, by the
# names that kelbim, terra's cells(exact = TRUE) and exactextractr give
# them. The native layer reads a table of kelbim's own columns alone, and
# leaves any other to read_cell_table().
coverage_columns <- c("fraction", "weights", "coverage_fraction")

# values, weights and area of a zonal summary as the routine reads them.
# `object` is the grid object given as `dimension`, or NULL: its values are
# the default, and its grid the one that rasters given as values must share;
# it says whether area = TRUE means areas of longitude and latitude. `frame`
# is the frame of the exported function, which closes the SpatRasters read
# in windows when it returns.
read_zonal <- function(args, object, call, frame) {
  if (is.object(args$values) || is.object(args$weights)) {
    # A bad grid says so before a raster is compared with it: a block of
    # one cell gives the grid itself.
    invoke(aggregate_grid_, list(args$dimension, args$extent, 1L), call)
  }
  grid <- if (is.list(args$dimension)) args$dimension else {
    list(dimension = args$dimension, extent = args$extent)
  }
  # The grid's numbers of columns and rows in that order, by their names
  # where they have them, as the native reader takes them.
  dimension <- grid$dimension
  if (is.numeric(dimension) && all(c("ncol", "nrow") %in% names(dimension))) {
    grid$dimension <- unname(dimension[c("ncol", "nrow")])
  }
  values <- args$values
  if (is.null(values) && is.object(object)) values <- object
  values <- layers_of(values, "values", grid, call, frame)
  weights <- layers_of(args$weights, "weights", grid, call, frame)
  # Both read in windows, or both in place.
  if (is.function(values) && !is.null(weights) && !is.function(weights)) {
    weights <- window_reader(weights, grid, "weights", call)
  } else if (is.function(weights) && !is.null(values) &&
             !is.function(values)) {
    values <- window_reader(values, grid, "values", call)
  }
  area <- args$area
  if (isTRUE(area) && is.object(object) && isTRUE(object_lonlat(object))) {
    area <- "lonlat"
  }
  list(values, weights, area)
}

# A layer argument as the routine reads it: plain numbers as they are, a
# raster's values where they lie, or a reader of windows of a SpatRaster's
# (or a raster's on disk). A SpatRaster is opened for reading once, and
# closed when `frame` returns.
layers_of <- function(x, argument, grid, call, frame) {
  if (!is.object(x)) {
    if (is.function(x)) abort_input("layers", "type", argument, call, object = x)
    # The grid's rows and columns, as count_in_cells() gives them: read in
    # windows, a row at a time, where that is not the cells' order.
    if (is.numeric(x) && grid_matrix(x, grid) && min(dim(x)) > 1) {
      return(window_reader(x, grid, argument, call))
    }
    return(x)
  }
  if (!inherits(x, c("SpatRaster", "BasicRaster", "stars"))) {
    abort_input("layers", "type", argument, call, object = x)
  }
  own <- grid_object(x, call, argument)
  same <- function(a, b) isTRUE(all(as.numeric(a) == as.numeric(b)))
  dimension <- grid$dimension
  extent <- extent_object(grid$extent)
  if (!is.null(names(extent))) extent <- extent[c("xmin", "xmax", "ymin", "ymax")]
  if (!same(own$dimension, dimension) || !same(own$extent, extent)) {
    shown <- function(g) {
      sprintf("%s x %s cells over (%s)", g$dimension[[1L]], g$dimension[[2L]],
              paste(format(as.numeric(g$extent), digits = 17L), collapse = ", "))
    }
    abort_input("layers", "grid", argument, call, object = x,
                other = shown(own),
                name = shown(list(dimension = dimension, extent = extent)))
  }
  if (inherits(x, "SpatRaster")) {
    if (!terra::hasValues(x)) {
      abort_input("layers", "empty", argument, call, object = x)
    }
    terra::readStart(x)
    closing <- bquote(terra::readStop(.(x)))
    do.call(on.exit, list(closing, add = TRUE), envir = frame)
    read <- terra::readValues
    return(structure(function(row, nrows, col, ncols) {
      read(x, row = row + 1, nrows = nrows, col = col + 1, ncols = ncols)
    }, layers = names(x)))
  }
  if (inherits(x, "BasicRaster")) {
    if (!raster::hasValues(x)) {
      abort_input("layers", "empty", argument, call, object = x)
    }
    if (!raster::inMemory(x)) {
      return(structure(function(row, nrows, col, ncols) {
        raster::getValuesBlock(x, row + 1, nrows, col + 1, ncols)
      }, layers = names(x)))
    }
    return(raster::values(x))
  }
  # stars: the array of its one attribute, x and y first, which the native
  # reader takes in place as stars lays it out; several attributes, each of
  # x and y alone, are a layer each, read in windows.
  if (inherits(x, "stars_proxy")) {
    abort_input("layers", "proxy", argument, call, object = x)
  }
  dims <- names(dim(x))
  xy <- attr(stars::st_dimensions(x), "raster")$dimensions
  if (!identical(dims[1:2], xy)) {
    abort_input("layers", "order", argument, call, object = x,
                names = dims, other = paste(encodeString(xy, quote = "\""),
                                            collapse = " and "))
  }
  arrays <- lapply(unclass(x), function(a) if (is.object(a)) unclass(a) else a)
  if (length(arrays) == 1L) {
    return(structure(arrays, class = "kelbim_stars"))
  }
  cells <- dimension[[1L]] * dimension[[2L]]
  for (a in arrays) {
    if (length(a) != cells) {
      abort_input("layers", "attributes", argument, call, object = x,
                  value = length(arrays))
    }
  }
  ncol <- dimension[[1L]]
  structure(function(row, nrows, col, ncols) {
    k <- window_cells(row, nrows, col, ncols, ncol)
    unlist(lapply(arrays, function(a) a[k]), use.names = FALSE)
  }, layers = names(arrays))
}

# Whether x is a matrix of the grid's rows and columns, as count_in_cells()
# gives it: one layer, row 1 at the top.
grid_matrix <- function(x, grid) {
  d <- dim(x)
  g <- grid$dimension
  length(d) == 2L && is.numeric(g) && length(g) == 2L &&
    isTRUE(d[[1L]] == g[[2L]] && d[[2L]] == g[[1L]])
}

# A reader of windows of the values x of a grid, a vector or a matrix of
# one row per cell, the array of a stars object's attribute, or a matrix of
# the grid's rows and columns, for when the other layer argument is read in
# windows or the cells' order is not x's.
window_reader <- function(x, grid, argument, call) {
  ncol <- grid$dimension[[1L]]
  cells <- prod(as.numeric(grid$dimension))
  if (is.numeric(x) && grid_matrix(x, grid)) {
    return(structure(function(row, nrows, col, ncols) {
      t(x[row + seq_len(nrows), col + seq_len(ncols), drop = FALSE])
    }, layers = "1"))
  }
  names <- NULL
  if (inherits(x, "kelbim_stars")) {
    # The grid's columns and rows first.
    x <- x[[1L]]
    d <- dim(x)
    laid <- length(d) >= 2L && d[[1L]] == ncol &&
      d[[2L]] == grid$dimension[[2L]]
  } else {
    laid <- NROW(x) == cells && length(dim(x)) <= 2L
    names <- colnames(x)
  }
  if (!is.numeric(x) || !laid) {
    abort_input("layers", "length", argument, call, object = x,
                value = length(x), limit = cells)
  }
  # Layer j's value of cell k is element j * cells + k.
  layers <- length(x) %/% cells
  names <- names %||% as.character(seq_len(layers))
  structure(function(row, nrows, col, ncols) {
    k <- window_cells(row, nrows, col, ncols, ncol)
    x[rep(k, layers) + rep((seq_len(layers) - 1) * cells, each = length(k))]
  }, layers = names)
}

# The elements, from 1, of the cells of a window of rows row to
# row + nrows - 1 and columns col to col + ncols - 1 (from 0) of a grid of
# `ncol` columns, row by row.
window_cells <- function(row, nrows, col, ncols, ncol) {
  rep(row + seq_len(nrows) - 1, each = ncols) * ncol + (col + seq_len(ncols))
}
