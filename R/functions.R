# The exported functions, one row each, in the order of the package's help
# page. Everything that lists them is made from this table:
#
#   the index of ?kelbim               function_index(), in kelbim-package.R
#   the registration of the routines   src/routines.h, which tools/routines.R
#                                      writes and src/init.cpp registers
#   the registration's check           tests/testthat/test-registration.R
#   the grid forms' test               tests/testthat/test-grid-forms.R
#   the sweep's and gctorture's calls  tools/harden/sweep.R, gctorture.R
#   the emulated results' rows check   tools/emulated/results.R
#   the small calls timed              bench/bench-calls.R
#
# Each row: the function's `name`; the `routine` it hands to the argument
# layer (R/read.R), NA for a function that calls none of its own; its `kind`,
# "axis" (n cells over a range), "grid" (a grid, whole or as dimension and
# extent, first), "counts" (counts made already) or "draw" (a picture, which
# the comparisons of results leave out); `example`, the arguments of one
# call that gives a result, after the grid `example_grid` for the grid
# functions; and `index`, what the function does, as the help page's index
# says it. A row whose index is "" shares the next row's line of the index.
function_table <- function(...) {
  rows <- list(...)
  field <- function(name, type) vapply(rows, `[[`, type, name)
  table <- data.frame(name = field("name", ""), routine = field("routine", ""),
                      kind = field("kind", ""), group = field("group", ""),
                      index = field("index", ""), stringsAsFactors = FALSE)
  table$example <- lapply(rows, `[[`, "example")
  table
}

function_row <- function(name, routine, kind, group, index, example = NULL) {
  list(name = name, routine = routine, kind = kind, group = group,
       index = index, example = example)
}

# A grid whose steps are not exact in binary, 7 columns by 5 rows over
# (-1.3, 2.9) x (10.1, 10.6), and arguments on it that reach its bounds,
# edges, points off it and missing values.
example_grid <- list(dimension = c(7, 5), extent = c(-1.3, 2.9, 10.1, 10.6))
example_x <- c(-1.3, -0.7, 0.5, 1.1, 2.9, 3, NA)
example_y <- c(10.6, 10.5, 10.2, 10.1, 10.35, 9, NaN)
example_cells <- c(0, 6, 7, 20, 34, 35, NA)
example_region <- c(-0.7, 1.2, 10.2, 10.55)
example_polygon <- list(cbind(c(-1, 2, 0.5), c(10.15, 10.2, 10.55)))

grid_functions <- function_table(
  function_row("coord_centre", "axis_centres_", "axis", "axis",
      "the centre of every cell of an axis",
      list(n = 4, range = c(0, 1))),
  function_row("coord_from_index", "axis_index_centres_", "axis", "axis",
      "the centre of cells given by index",
      list(n = 10, range = c(0, 100), index = c(0, 9, 10, -1))),
  function_row("index_from_coord", "axis_indices_", "axis", "axis",
      "the index of the cell that holds each coordinate",
      list(n = 10, range = c(0, 100), coord = c(95, 100.1, NaN))),
  function_row("plot_axis", NA_character_, "draw", "axis",
      "a picture of an axis, its cells and both numberings"),
  function_row("row_from_y", "row_from_y_", "grid", "grid", "",
      list(y = example_y)),
  function_row("col_from_x", "col_from_x_", "grid", "grid", "",
      list(x = example_x)),
  function_row("cell_from_xy", "cell_from_xy_", "grid", "grid",
      "the row, column and cell that hold coordinates or points",
      list(x = example_x, y = example_y)),
  function_row("cell_from_rowcol", "cell_from_rowcol_", "grid", "grid", "",
      list(row = c(0, 4, 5), col = c(6, 0, 0))),
  function_row("row_from_cell", "row_from_cell_", "grid", "grid", "",
      list(cell = example_cells)),
  function_row("col_from_cell", "col_from_cell_", "grid", "grid",
      "cell numbers from rows and columns and back",
      list(cell = example_cells)),
  function_row("x_from_col", "x_from_col_", "grid", "grid", "",
      list(col = c(0, 3, 6, 7))),
  function_row("y_from_row", "y_from_row_", "grid", "grid", "",
      list(row = c(0, 2, 4, 5))),
  function_row("xy_from_cell", "xy_from_cell_", "grid", "grid",
      "the centres of columns, rows and cells",
      list(cell = example_cells)),
  function_row("as_grid", NA_character_, "grid", "grid",
      paste("any grid object as a plain list, which calls as fast as plain",
            "vectors and travels to other processes"),
      list()),
  function_row("plot_grid", NA_character_, "draw", "grid",
      "a picture of a grid and its numbers"),
  function_row("window_from_extent", "window_from_extent_", "grid", "region", "",
      list(region = example_region, snap = "in")),
  function_row("extent_from_window", "extent_from_window_", "grid", "region", "",
      list(window = c(col = 1, row = 2, ncol = 3, nrow = 2))),
  function_row("align_extent", "align_extent_", "grid", "region",
      paste("the window of cells that a region covers, the extent of a",
            "window, and a region with its bounds on grid lines"),
      list(region = example_region, snap = "near")),
  function_row("crop_grid", "crop_grid_", "grid", "region", "",
      list(region = example_region, snap = "out")),
  function_row("cells_in_extent", "cells_in_extent_", "grid", "region",
      "the grid and the cell numbers of a region's window",
      list(region = example_region, snap = "out")),
  function_row("adjacent_cells", "adjacent_cells_", "grid", "between",
      "the neighbours of cells",
      list(cell = example_cells, directions = "rook", wrap = TRUE)),
  function_row("cell_from_cell", "cell_from_cell_", "grid", "between", "",
      list(cell = example_cells,
           to = list(dimension = c(3, 2), extent = c(-1.05, 2.05, 10.02,
                                                      10.53)))),
  function_row("aggregate_grid", "aggregate_grid_", "grid", "between", "",
      list(fact = c(2, 3))),
  function_row("disaggregate_grid", "disaggregate_grid_", "grid", "between",
      "the cells of one grid in another, and coarser and finer grids",
      list(fact = c(2, 1))),
  function_row("count_in_cells", "count_in_cells_", "grid", "between",
      paste("the number of points in each cell, or the sum of their",
            "weights, made in one call, chunk by chunk or by workers"),
      list(x = example_x, y = example_y, w = seq_along(example_x))),
  function_row("add_counts", "add_counts_", "counts", "between",
      paste("the counts of workers added, points left out included",
            "(`vignette(\"past-one-machine\", package = \"kelbim\")`)"),
      list(counts = list(structure(matrix(c(1, 2, 3, 4), 2), left_out = 1),
                         matrix(1:4, 2)))),
  function_row("cells_in_polygons", "cells_in_polygons_", "grid", "geometry",
      paste("the cells of polygons, by their centres, by area in common,",
            "or with the fraction of each cell covered"),
      list(polygons = example_polygon, rule = "fraction")),
  function_row("cells_along_lines", "cells_along_lines_", "grid", "geometry",
      "the cells along lines, in the order each line reaches them",
      list(lines = cbind(c(-1.2, 0.4, 2.8), c(10.58, 10.3, 10.12)))),
  function_row("tile_windows", "tile_windows_", "grid", "geometry",
      paste("the windows of tiles that cover a grid, with or without",
            "overlap, for work done a block at a time"),
      list(size = c(3, 2), overlap = 1)),
  function_row("cell_areas", "cell_areas_", "grid", "zonal",
      "the area of each cell, planar or on the WGS84 ellipsoid",
      list(lonlat = FALSE)),
  function_row("zonal_summary", "zonal_summary_", "grid", "zonal", "",
      list(polygons = example_polygon, values = as.double(1:35),
           fun = c("sum", "median"))),
  function_row("summarise_cells", "summarise_cells_", "grid", "zonal",
      paste("exact summaries (sums, means, quantiles, shares of values and",
            "more) of a grid's values per feature of polygons or per id of",
            "a table of cells"),
      list(cells = data.frame(id = c(2, 1, 2), cell = c(0, 5, 34),
                              fraction = c(0.5, 1, 0.25)),
           values = c(1e300, 2:34, -1e300), fun = c("count", "sum")))
)

# The lines of the help page's index for the functions of `group`, as
# markdown: one item per line of the index, its functions linked.
function_index <- function(group) {
  rows <- grid_functions[grid_functions$group == group, ]
  ends <- which(rows$index != "")
  starts <- c(1L, utils::head(ends, -1L) + 1L)
  items <- vapply(seq_along(ends), function(k) {
    names <- rows$name[starts[k]:ends[k]]
    sprintf("* %s: %s", paste0("[", names, "()]", collapse = ", "),
            rows$index[ends[k]])
  }, "")
  ends <- c(rep(";", length(items) - 1L), ".")
  paste0(items, ends, collapse = "\n")
}

# The arguments of a call of the function `name` with the arguments `args`
# (a list), as the argument layer reads them for its routine: what the
# routine is called with.
routine_args <- function(name, args) {
  f <- get(name, envir = asNamespace("kelbim"))
  body(f) <- quote(layer(NULL, NULL)$values)
  do.call(f, args, quote = TRUE)
}

# The arguments of the table's example call of `name`, the grid given as
# `grid` (a list of the arguments that stand for it, such as
# list(dimension, extent) or list(raster)) for the functions of kind "grid".
example_args <- function(name, grid = unname(example_grid)) {
  row <- grid_functions[grid_functions$name == name, ]
  if (row$kind != "grid") {
    return(row$example[[1L]])
  }
  formals <- names(formals(get(name, envir = asNamespace("kelbim"))))
  if (!"extent" %in% formals && length(grid) == 2L) grid <- grid[1L]
  c(grid, row$example[[1L]])
}
