#!/usr/bin/env Rscript
# Runs every routine and check, on results and on every way a call can fail,
# once normally and once under gctorture(TRUE), which collects garbage at
# every allocation: an object left unprotected while the library allocates
# is then reused, and the two runs differ.
#
# Usage, from the repository root: Rscript tools/harden/gctorture.R
# Exits non-zero when any case differs.
library(kelbim)
# Byte-compiling a closure under gctorture takes minutes, and the compiler is
# not what is tested here: the closures run as they are.
invisible(compiler::enableJIT(0))
# The test helpers find their files through testthat's test_path(); testthat
# itself stays unloaded, since every collection walks the whole heap.
test_path <- function(...) file.path("tests", "testthat", ...)
source("tests/testthat/helper-routines.R")
source("tests/testthat/helper-client.R")
local_client()

long_coords <- seq(-5, 5, length.out = 1001)

cases <- alist(
  coord_centre_(4L, c(0, 1)),
  coord_centre_(5L, c(-1, 1)),
  coord_centre_(0L, c(0, 1)),
  coord_centre_(3L, c(0, Inf)),
  coord_centre_(2L, c(NA, 1)),
  coord_centre_(1000L, c(-5, 5)),
  coord_from_index_(10L, c(0, 100), c(0L, 9L, 10L, -1L, NA, 5L)),
  coord_from_index_(4L, c(-1e308, 1e308), 0:3),
  coord_from_index_(3L, c(0, 1), integer()),
  coord_from_index_(1000L, c(-5, 5), 999:-1),
  coord_from_index_(3L, c(0, 1), c(TRUE, FALSE, NA)),
  index_from_coord_(10L, c(0, 100), c(95, 50, 5, 100.1, -0.1, Inf, NA, NaN)),
  index_from_coord_(3L, c(0, 1), c(0, 1e-17, 1)),
  index_from_coord_(3L, c(0, 1), double()),
  index_from_coord_(1000L, c(-5, 5), long_coords),
  # The routines of R's functions, on results and on faults.
  .Call("row_from_y_", c(4L, 3L), c(0, 4, 0, 3), c(3, 0, 1, 3.1, NaN),
        PACKAGE = "kelbim"),
  .Call("col_from_x_", c(4L, 3L), c(0, 4, 0, 3), long_coords,
        PACKAGE = "kelbim"),
  .Call("cell_from_xy_", c(4L, 3L), c(0, 4, 0, 3), long_coords, 1.5, NULL,
        PACKAGE = "kelbim"),
  .Call("cell_from_xy_", c(4L, 3L), c(0, 4, 0, 3), cbind(0, long_coords),
        NULL, 2:1, PACKAGE = "kelbim"),
  .Call("cell_from_rowcol_", c(4L, 3L), c(0, 1, 2, 3), 3, NULL,
        PACKAGE = "kelbim"),
  .Call("row_from_cell_", c(100000L, 50000L), c(4999999999, 5e9),
        PACKAGE = "kelbim"),
  .Call("col_from_cell_", c(4L, 3L), c(0, 5, 11, 12, NA), PACKAGE = "kelbim"),
  .Call("x_from_col_", c(5L, 1L), c(-1, 1, 0, 1), c(0, 3, 5),
        PACKAGE = "kelbim"),
  .Call("y_from_row_", c(1L, 5L), c(0, 1, -1, 1), c(0, 1, 5),
        PACKAGE = "kelbim"),
  .Call("xy_from_cell_", c(4L, 3L), c(0, 4, 0, 3), c(0, 5, 11, 12, NA),
        PACKAGE = "kelbim"),
  .Call("xy_from_cell_", c(4L, 3L), c(0, 4, 0, 3), double(),
        PACKAGE = "kelbim"),
  .Call("axis_centres_", 1000, c(-5, 5), PACKAGE = "kelbim"),
  .Call("axis_index_centres_", 10, c(0, 100), c(0, 9, 10, -1, NA, Inf),
        PACKAGE = "kelbim"),
  .Call("axis_index_centres_", 1000L, c(-5L, 5L), 999:-1, PACKAGE = "kelbim"),
  .Call("axis_indices_", 1000, c(-5, 5), long_coords, PACKAGE = "kelbim"),
  # Faults, each reported in a list that the routine allocates.
  .Call("axis_centres_", -1, c(0, 1), PACKAGE = "kelbim"),
  .Call("axis_index_centres_", 10, c(0, 100), c(0, 2.5), PACKAGE = "kelbim"),
  .Call("axis_indices_", 10, c(1, 0), 0.5, PACKAGE = "kelbim"),
  .Call("row_from_y_", 4L, c(0, 4, 0, 3), 1, PACKAGE = "kelbim"),
  .Call("col_from_x_", c(0L, 3L), c(0, 4, 0, 3), 1, PACKAGE = "kelbim"),
  .Call("cell_from_xy_", c(4L, NA), c(0, 4, 0, 3), 1, 1, NULL,
        PACKAGE = "kelbim"),
  .Call("cell_from_xy_", c(4L, 3L), c(0, 4, 0, 3), 1:3, 1:2, NULL,
        PACKAGE = "kelbim"),
  .Call("cell_from_rowcol_", c(4L, 3L), cbind(1, 2.5), NULL, 1:2,
        PACKAGE = "kelbim"),
  .Call("x_from_col_", c(4L, 3L), c(0, 4, 0), 1, PACKAGE = "kelbim"),
  .Call("y_from_row_", c(4L, 3L), c(4, 0, 0, 3), 1, PACKAGE = "kelbim"),
  .Call("xy_from_cell_", c(2147483647L, 4194305L), c(0, 4, 0, 3), 1,
        PACKAGE = "kelbim"),
  .Call("row_from_cell_", c(4L, 3L), "1", PACKAGE = "kelbim"),
  # The R side: grids from lists and names, points by name, and its errors.
  cell_from_xy(list(dimension = c(nrow = 3, ncol = 4), extent = c(0, 4, 0, 3)),
               data.frame(id = 1:3, lat = c(0.5, 1, 2), lon = c(1, 2, 3))),
  tryCatch(row_from_y(c(4, 3), c(xmin = 0, xmax = 4, ymin = 3, ymax = 0), 1),
           error = conditionMessage),
  tryCatch(cell_from_xy(c(4, 3), c(0, 4, 0, 3), cbind(1, 2, 3)),
           error = conditionMessage),
  # The library's own errors, each in every routine that raises it.
  coord_centre_(integer(), c(0, 1)),
  coord_centre_(3L, 0),
  coord_centre_(3L, NULL),
  coord_from_index_(integer(), c(0, 1), 0L),
  coord_from_index_(NA_integer_, c(0, 1), 0L),
  coord_from_index_(0L, c(0, 1), 0L),
  coord_from_index_(1L, 0, 0L),
  coord_from_index_(1L, c(1, 0), 0L),
  coord_from_index_(1L, c(0, NaN), 0L),
  index_from_coord_(integer(), c(0, 1), 0.5),
  index_from_coord_(-5L, c(0, 1), 0.5),
  index_from_coord_(1L, NULL, 0.5),
  index_from_coord_(1L, c(0, Inf), 0.5),
  # R's own errors: allocator, accessors, .Call's argument count and lookup.
  coord_centre_(-1L, c(0, 1)),
  coord_centre_(NA_integer_, c(0, 1)),
  coord_centre_(2, c(0, 1)),
  coord_centre_(2L, 0:1),
  coord_from_index_(2L, c(0, 1), 0),
  coord_from_index_(2L, c(0, 1), new.env()),
  index_from_coord_(2L, c(0, 1), 1L),
  index_from_coord_(2L, c(0, 1), "a"),
  .Call("coord_centre_", 1L, PACKAGE = "kelbim"),
  .Call("check_size", 1L, PACKAGE = "kelbim"),
  # The checks, passing and with each of their messages.
  call_check("check_size", 1L),
  call_check("check_size", 0L),
  call_check("check_size", integer()),
  call_check("check_range", c(0, 1)),
  call_check("check_range", c(1, 0)),
  call_check("check_range", 0),
  call_check("check_extent", c(0, 1, 0, 1)),
  call_check("check_extent", c(0, 1, 0)),
  call_check("check_extent", c(1, 0, NA, NA)),
  call_check("check_extent", c(0, 1, 2, 2)),
  call_check("check_dimension", c(1L, 1L)),
  call_check("check_dimension", 1L),
  call_check("check_dimension", c(0L, 0L)),
  call_check("check_dimension", c(3L, NA)),
  call_check("check_size", 1),
  # The routines of regions and their R functions, on results and on faults.
  .Call("window_from_extent_", c(4L, 3L), c(0, 4, 0, 3), c(0.5, 2, 1, 3),
        "near", PACKAGE = "kelbim"),
  .Call("extent_from_window_", c(4L, 3L), c(0, 4, 0, 3), c(1, 0, 2, 2),
        PACKAGE = "kelbim"),
  .Call("align_extent_", c(4L, 3L), c(0, 4, 0, 3), c(-0.6, 2, 1, 3.6), "in",
        PACKAGE = "kelbim"),
  .Call("crop_grid_", c(4L, 3L), c(0, 4, 0, 3), c(0.5, 2, 1, 3), "out",
        PACKAGE = "kelbim"),
  .Call("cells_in_extent_", c(1000L, 1000L), c(0, 1, 0, 1),
        c(0.1, 0.9, 0.2, 0.3), "out", PACKAGE = "kelbim"),
  .Call("window_from_extent_", c(4L, 3L), c(0, 4, 0, 3), c(0, 1, 0), "out",
        PACKAGE = "kelbim"),
  .Call("extent_from_window_", c(4L, 3L), c(0, 4, 0, 3), c(0, 0, 5, 1),
        PACKAGE = "kelbim"),
  .Call("align_extent_", c(4L, 3L), c(-1e308, 1e308, 0, 3), c(0, 1, 0, 1),
        "out", PACKAGE = "kelbim"),
  .Call("crop_grid_", c(4L, 3L), c(0, 4, 0, 3), c(0.2, 0.8, 0, 3), "in",
        PACKAGE = "kelbim"),
  .Call("cells_in_extent_", c(4L, 3L), c(0, 4, 0, 3), c(0, 1, 0, 1), "all",
        PACKAGE = "kelbim"),
  crop_grid(list(dimension = c(nrow = 3, ncol = 4), extent = c(0, 4, 0, 3)),
            c(ymin = 1, xmin = 0.5, ymax = 3, xmax = 2)),
  # A tile of a tile, read with its parent's lines, and one that is not its
  # window's.
  crop_grid(crop_grid(c(7, 5), c(-1.3, 2.9, 10.1, 10.6), c(-1, 2, 10.2, 10.5)),
            c(0, 1.5, 10.3, 10.5)),
  .Call("aggregate_grid_",
        list(dimension = c(2, 1), extent = c(1, 3, 1, 2.5),
             parent = list(dimension = c(4, 3), extent = c(0, 4, 0, 3)),
             window = c(1, 1, 2, 1)),
        NULL, 1L, PACKAGE = "kelbim"),
  tryCatch(extent_from_window(c(4, 3), c(0, 4, 0, 3),
                              c(col = 0, row = 0, n = 1, m = 1)),
           error = conditionMessage),
  # Neighbours, maps between grids and counts, on results and faults, and
  # the grid routines through kelbim.h, whose faults raise R's errors.
  .Call("adjacent_cells_", c(4L, 3L), c(0, 3, 5, 11, 12, -1, NA), "queen",
        TRUE, PACKAGE = "kelbim"),
  .Call("adjacent_cells_", c(1L, 1L), 0, "bishop", FALSE, PACKAGE = "kelbim"),
  .Call("adjacent_cells_", c(4L, 3L), 1, "king", FALSE, PACKAGE = "kelbim"),
  .Call("adjacent_cells_", c(4L, 3L), 1, "rook", NA, PACKAGE = "kelbim"),
  .Call("cell_from_cell_", c(40L, 30L), c(0, 4, 0, 3), c(0:1199, -1, NA),
        list(dimension = c(7L, 5L), extent = c(1, 3, 0.5, 2.5)),
        PACKAGE = "kelbim"),
  .Call("cell_from_cell_", c(4L, 3L), c(0, 4, 0, 3), 1,
        list(dimension = c(0L, 3L), extent = c(0, 4, 0, 3)),
        PACKAGE = "kelbim"),
  .Call("cell_from_cell_", c(4L, 3L), c(0, 4, 0, 3), 1,
        list(extent = c(xmin = 0, xmax = 4, ymin = 0, ymax = 3),
             dimension = c(nrow = 2147483647L, ncol = 4194305L)),
        PACKAGE = "kelbim"),
  .Call("cell_from_cell_", c(4L, 3L), c(0, 4, 0, 3), 1, c(4L, 3L),
        PACKAGE = "kelbim"),
  .Call("aggregate_grid_", c(5L, 7L), c(0, 5, 0, 7), c(2, 3),
        PACKAGE = "kelbim"),
  .Call("aggregate_grid_", c(5L, 7L), c(0, 5, 0, 7), 0, PACKAGE = "kelbim"),
  .Call("disaggregate_grid_", c(5L, 7L), c(0, 5, 0, 7), 2L,
        PACKAGE = "kelbim"),
  .Call("disaggregate_grid_", c(5L, 7L), c(0, 5, 0, 7), 1e9,
        PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(40L, 30L), c(-5, 5, -5, 5), long_coords,
        rev(long_coords), NULL, NULL, NULL, PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), cbind(1, long_coords),
        NULL, seq_along(long_coords), NULL, 2:1, PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), 1:3, 1, 1:2, NULL,
        NULL, PACKAGE = "kelbim"),
  # Counts added to, and counts of the wrong shape or left_out.
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), long_coords, 1, NULL,
        structure(matrix(1:12, 3), left_out = 2L), NULL, PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), 1, 1, NULL,
        matrix(0, 4, 3), NULL, PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), 1, 1, NULL,
        structure(matrix(0, 3, 4), left_out = "1"), NULL, PACKAGE = "kelbim"),
  count_in_cells(c(4, 3), c(0, 4, 0, 3), 1, 1,
                 counts = count_in_cells(c(4, 3), c(0, 4, 0, 3), 2, 2)),
  tryCatch(count_in_cells(c(4, 3), c(0, 4, 0, 3), 1, 1, counts = "a"),
           error = conditionMessage),
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), 1, 1, NULL,
        structure(matrix(c(0, 1, -1), 3, 4), left_out = 0), NULL,
        PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(1e7, 1e7), c(0, 1, 0, 1), 1, 1, NULL, NULL,
        NULL, PACKAGE = "kelbim"),
  # Counts added together, and lists that are no counts.
  .Call("add_counts_", list(structure(matrix(1:12, 3), left_out = 2L),
                            matrix(0.5, 3, 4), matrix(NA, 3, 4)),
        PACKAGE = "kelbim"),
  .Call("add_counts_", list(matrix(0, 3, 4), matrix(0, 4, 3)),
        PACKAGE = "kelbim"),
  .Call("add_counts_", list(structure(matrix(0, 3, 4), left_out = NA)),
        PACKAGE = "kelbim"),
  add_counts(list(count_in_cells(c(4, 3), c(0, 4, 0, 3), 1, 1),
                  count_in_cells(c(4, 3), c(0, 4, 0, 3), 9, 9))),
  tryCatch(add_counts(list()), error = conditionMessage),
  # Sums of weights, marked, beside counts; counts past 2^53.
  .Call("add_counts_", list(count_in_cells(c(4, 3), c(0, 4, 0, 3), 1, 1,
                                           w = 2), matrix(0, 3, 4)),
        PACKAGE = "kelbim"),
  .Call("add_counts_", list(matrix(2^53, 3, 4), matrix(1, 3, 4)),
        PACKAGE = "kelbim"),
  .Call("count_in_cells_", c(4L, 3L), c(0, 4, 0, 3), c(1, 1), 1, NULL,
        matrix(2^53 - 1, 3, 4), NULL, PACKAGE = "kelbim"),
  # Tiles of a grid, and their faults.
  .Call("tile_windows_", c(1000L, 700L), c(30, 20), 2L, PACKAGE = "kelbim"),
  .Call("tile_windows_", c(4L, 3L), 0, 0, PACKAGE = "kelbim"),
  .Call("tile_windows_", c(4L, 3L), 2, c(1, 2, 3), PACKAGE = "kelbim"),
  .Call("tile_windows_", c(2e9, 2e9), 1, 0, PACKAGE = "kelbim"),
  tile_windows(list(dimension = c(5, 4), extent = c(0, 1, 0, 1)), 2,
               overlap = 1),
  count_in_cells(list(dimension = c(4, 3), extent = c(0, 4, 0, 3)),
                 data.frame(lat = c(0.5, 1, 9), lon = c(1, 2, 3)), w = 1:3),
  tryCatch(cell_from_cell(c(4, 3), c(0, 4, 0, 3), 1, c(4, 3)),
           error = conditionMessage),
  # The native layer, with a grid whole and the other arguments by position,
  # through a wrapper, and in a frame that is no function's.
  (function(g, a, b) cell_from_xy(g, a, b))(
    list(dimension = c(4, 3), extent = c(0, 4, 0, 3)), c(1, 2), c(2, 1)),
  (function(...) window_from_extent(...))(
    list(dimension = c(4, 3), extent = c(0, 4, 0, 3)), c(1, 2, 1, 2)),
  .Call("layer_call_", getNativeSymbolInfo("cell_from_xy_", "kelbim"),
        cell_from_xy,
        local({
          dimension <- list(dimension = c(4, 3), extent = c(0, 4, 0, 3))
          extent <- 1
          x <- 2
          environment()
        }), PACKAGE = "kelbim"),
  # Polygons and lines, on results and on faults.
  .Call("cells_in_polygons_", c(40L, 30L), c(-5, 5, -5, 5),
        list(c(-4, 4, 0, -3), c(-4, -3, 4, 1), c(0L, 4L), 1L, FALSE),
        "fraction", PACKAGE = "kelbim"),
  .Call("cells_in_polygons_", c(4L, 3L), c(0, 4, 0, 3),
        list(c(0, 2, 0), c(0, 0, NA), c(0L, 3L), 1L, FALSE), "centre",
        PACKAGE = "kelbim"),
  .Call("cells_in_polygons_", c(4L, 3L), c(0, 4, 0, 3), list(1), "centre",
        PACKAGE = "kelbim"),
  cells_in_polygons(list(dimension = c(4, 3), extent = c(0, 4, 0, 3)),
                    list(cbind(c(0, 3, 3, 0), c(0, 0, 3, 3)),
                         cbind(c(1, 2, 2), c(1, 1, 2))), rule = "touched"),
  tryCatch(cells_in_polygons(c(4, 3), c(0, 4, 0, 3), "a"),
           error = conditionMessage),
  .Call("cells_in_extent_", c(1e7, 1e7), c(0, 1, 0, 1), c(0, 1, 0, 1),
        "out", PACKAGE = "kelbim"),
  cells_in_polygons(c(4, 3), c(0, 4, 0, 3),
                    list(NULL, list(cbind(c(0, 3, 3, 0), c(0, 0, 3, 3))))),
  cells_along_lines(c(4, 3), c(0, 4, 0, 3),
                    list(cbind(c(0, 3), c(3, 0)), NULL)),
  .Call("cells_along_lines_", c(40L, 30L), c(-5, 5, -5, 5),
        list(long_coords, rev(long_coords), c(0L, 1001L), 1L),
        PACKAGE = "kelbim"),
  .Call("cells_along_lines_", c(4L, 3L), c(0, 4, 0, 3),
        list(c(0, Inf), c(0, 1), c(0L, 2L), 1L), PACKAGE = "kelbim"),
  cells_along_lines(c(4, 3), c(0, 4, 0, 3),
                    list(cbind(c(0, 3), c(3, 0)), cbind(c(-1, 5), c(1, 1)))),
  # Zonal summaries: values in place and read through a reader, an R error
  # in the reader unwound, and faults.
  .Call("zonal_summary_", c(40L, 30L), c(-5, 5, -5, 5),
        list(c(-4, 4, 0, -3), c(-4, -3, 4, 1), c(0L, 4L), 1L, FALSE),
        cbind(a = seq_len(1200), b = rev(seq_len(1200)) / 7),
        c("mean", "median", "frac", "weighted_sum"), "fraction",
        seq_len(1200) %% 5, c(0.2, 0.9), "planar", PACKAGE = "kelbim"),
  .Call("zonal_summary_", c(40L, 30L), c(-5, 5, -5, 5),
        list(c(-4, 4, 0), c(-4, -3, 4), c(0L, 3L), 1L, FALSE),
        structure(function(row, nrows, col, ncols) {
          as.double(seq_len(nrows * ncols))
        }, layers = "a"), c("sum", "mode"), "touched", NULL, NULL, FALSE,
        PACKAGE = "kelbim"),
  tryCatch(.Call("zonal_summary_", c(40L, 30L), c(-5, 5, -5, 5),
                 list(c(-4, 4, 0), c(-4, -3, 4), c(0L, 3L), 1L, FALSE),
                 structure(function(row, nrows, col, ncols) stop("unread"),
                           layers = "a"), "sum", "touched", NULL, NULL, FALSE,
                 PACKAGE = "kelbim"), error = conditionMessage),
  .Call("zonal_summary_", c(4L, 3L), c(0, 4, 0, 3),
        list(c(0, 2, 0), c(0, 0, 2), c(0L, 3L), 1L, FALSE), 1:12, "none",
        "fraction", NULL, NULL, FALSE, PACKAGE = "kelbim"),
  # The frac columns of two layers, exactextractr's quantile names, and
  # exact_extract()'s habits refused.
  .Call("summarise_cells_", c(4L, 3L), c(0, 4, 0, 3),
        list(c(2, 1, 2), c(0, 5, 11), NULL), cbind(a = 1:12, b = 12:1),
        c("frac", "quantile"), NULL, c(0.05, 0.29), FALSE, PACKAGE = "kelbim"),
  .Call("summarise_cells_", c(4L, 3L), c(0, 4, 0, 3),
        list(1, 0, NULL), "mean", "mean", NULL, NULL, FALSE,
        PACKAGE = "kelbim"),
  .Call("summarise_cells_", c(4L, 3L), c(0, 4, 0, 3),
        list(1, 0, NULL), 1:12, c("mean", "mean"), 1:12, 0.5, FALSE,
        PACKAGE = "kelbim"),
  .Call("summarise_cells_", c(4L, 3L), c(0, 4, 0, 3),
        list(c(2, 1, 2), c(0, 5, 11), c(0.5, 1, 0.25)), c(1e300, 1:10, -1e300),
        c("count", "sum", "variance", "quantile", "weighted_frac"),
        rep(c(1, NA), 6), 0.5, TRUE, PACKAGE = "kelbim"),
  .Call("summarise_cells_", c(4L, 3L), c(0, 4, 0, 3),
        list(1, 12, NULL), 1:12, "sum", NULL, NULL, FALSE, PACKAGE = "kelbim"),
  summarise_cells(c(4, 3), c(0, 4, 0, 3), data.frame(id = 1:3, cell = 0:2),
                  1:12, fun = c("mean", "frac")),
  zonal_summary(c(4, 3), c(0, 4, 0, 3), cbind(c(0, 4, 0), c(0, 0, 3)),
                cbind(1:12, 12:1), fun = c("min", "quantile"),
                quantiles = 0.5),
  # Areas of cells, and their faults.
  .Call("cell_areas_", c(40L, 300L), c(-180, 180, -90, 90), TRUE,
        PACKAGE = "kelbim"),
  .Call("cell_areas_", c(4L, 3L), c(0, 4, 0, 3), FALSE, PACKAGE = "kelbim"),
  .Call("cell_areas_", c(4L, 3L), c(0, 4, 0, 91), TRUE, PACKAGE = "kelbim"),
  .Call("cell_areas_", c(2e9, 2e9), c(0, 4, 0, 3), FALSE, PACKAGE = "kelbim"),
  .Call("cell_areas_", c(4L, 3L), c(0, 4, 0, 3), NA, PACKAGE = "kelbim"),
  cell_areas(list(dimension = c(5, 4), extent = c(0, 1, 0, 1)), TRUE),
  tryCatch(cell_areas(c(4, 3), c(0, 4, -95, 3), lonlat = TRUE),
           error = conditionMessage),
  # Names read natively, grids given whole, and faults that name an element.
  .Call("cell_from_xy_", list(extent = c(ymax = 3, ymin = 0, xmax = 4, xmin = 0),
                              dimension = c(nrow = 3L, ncol = 4L)),
        NULL, long_coords, 1.5, NULL, PACKAGE = "kelbim"),
  .Call("cell_from_xy_", list(dimension = c(4L, 3L)), NULL, 1, 1, NULL,
        PACKAGE = "kelbim"),
  .Call("row_from_y_", c(ncol = 4, nrow = 2.5), c(0, 4, 0, 3), 1,
        PACKAGE = "kelbim"),
  .Call("col_from_x_", c(4L, 3L), c(xmin = 0, xmax = 4, ymin = 0, y = 3), 1,
        PACKAGE = "kelbim"),
  .Call("row_from_cell_", list(dimension = c(4L, 3L), extent = c(0, 4, 0, 3)),
        c(0, 5, 11, 12, NA), PACKAGE = "kelbim"),
  .Call("adjacent_cells_", list(dimension = c(4L, 3L), extent = c(0, 4, 3, 3)),
        1, "queen", FALSE, PACKAGE = "kelbim"),
  .Call("extent_from_window_", c(4L, 3L), c(0, 4, 0, 3),
        c(nrow = 2, ncol = 2, row = 0, col = 1), PACKAGE = "kelbim"),
  .Call("window_from_extent_", c(4L, 3L), c(0, 4, 0, 3),
        c(xmin = 2, xmax = 0.5, ymin = 1, ymax = 3), "out", PACKAGE = "kelbim"),
  .Call("aggregate_grid_", c(5L, 7L), c(0, 5, 0, 7), c(rows = 3, columns = 2),
        PACKAGE = "kelbim"),
  .Call("tile_windows_", list(dimension = c(10L, 7L), extent = c(0, 1, 0, 1)),
        c(rows = 3L, columns = 4L), c(columns = 1L, rows = 0L),
        PACKAGE = "kelbim"),
  tryCatch(kelbim:::abort_fault(structure(list(kind = "dimension",
    problem = "none", argument = "dimension"), class = "kelbim_fault"),
    quote(f())), error = conditionMessage),
  call_client_routine("cell_from_xy", c(4L, 3L), c(0, 4, 0, 3), long_coords,
                      1.5),
  call_client_routine("xy_from_cell", c(4L, 3L), c(0, 4, 0, 3),
                      c(0, 5, 11, 12, NA)),
  call_client_routine("adjacent_cells", c(4L, 3L), c(0, 5), "queen", FALSE),
  call_client_routine("cell_from_xy", c(4L, 3L), c(0, 4, 0, 3), "a", 1),
  call_client_routine("row_from_y", c(0L, 3L), c(0, 4, 0, 3), 1)
)

# The example call of every function of kelbim's table of functions
# (R/functions.R) but those that draw, and its routine called with the
# arguments the layer reads from it.
functions <- kelbim:::grid_functions
functions <- functions[functions$kind != "draw", ]
for (k in seq_len(nrow(functions))) {
  name <- functions$name[k]
  args <- kelbim:::example_args(name)
  cases <- c(cases, as.call(c(as.name(name), args)))
  if (!is.na(functions$routine[k])) {
    cases <- c(cases, as.call(c(list(quote(.Call), functions$routine[k]),
                                kelbim:::routine_args(name, args),
                                list(PACKAGE = "kelbim"))))
  }
}

# Only the case itself runs under torture when asked, error path included:
# evaluating its arguments, the call, and the condition it may raise.
# The memory available at the call, which a refusal for memory reports, is
# the system's and changes from one run to the next: it is left out.
outcome <- function(expr, torture = FALSE) {
  tryCatch(
    {
      gctorture(torture)
      value <- eval(expr)
      gctorture(FALSE)
      if (inherits(value, "kelbim_fault")) value$memory <- NULL
      list(value = value)
    },
    error = function(e) {
      gctorture(FALSE)
      list(error = sub("can hold \\([^)]*\\)", "can hold (...)",
                       conditionMessage(e)))
    }
  )
}

# Every routine of the registration table has a case: a call through .Call
# by its name, or of the helper of the same name, anywhere in the case.
routines <- names(getDLLRegisteredRoutines("kelbim")$.Call)
called_in <- function(e) {
  if (!is.call(e)) {
    return(NULL)
  }
  head <- if (identical(e[[1L]], quote(.Call)) && is.character(e[[2L]])) {
    e[[2L]]
  } else if (is.symbol(e[[1L]])) {
    as.character(e[[1L]])
  }
  c(intersect(head, routines), unlist(lapply(as.list(e)[-1L], called_in)))
}
called <- unique(unlist(lapply(cases, called_in)))
untested <- setdiff(routines, called)
if (length(untested) > 0L) {
  cat("gctorture: no case for", toString(untested), "\n")
  quit(status = 1)
}

differ <- 0L
for (expr in cases) {
  plain <- outcome(expr)
  tortured <- outcome(expr, torture = TRUE)
  if (!identical(tortured, plain)) {
    differ <- differ + 1L
    cat(deparse1(expr), "differs under gctorture:\n")
    str(list(plain = plain, tortured = tortured))
  }
}
cat(sprintf(
  "gctorture: %d cases the same, %d differ\n", length(cases) - differ, differ
))
if (differ > 0) quit(status = 1)
