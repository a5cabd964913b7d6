# What the grid functions refuse, and with which message.

# The grid functions of kelbim's table of functions (R/functions.R), each
# with the arguments of its example call, named. Cases write the values
# they give over these; the grid and the points, rows, columns and cells
# take grid_defaults first.
grid_functions <- local({
  names <- with(kelbim:::grid_functions, name[kind == "grid"])
  args <- lapply(names, function(name) {
    args <- kelbim:::example_args(name, kelbim:::example_grid)
    names(args)[1L] <- "dimension"
    args
  })
  stats::setNames(args, names)
})
grid_defaults <- list(dimension = c(4, 3), extent = c(0, 4, 0, 3), x = 0.5,
                      y = 0.5, row = 0, col = 0, cell = 0)
uses_extent <- names(grid_functions)[vapply(grid_functions,
                                            function(a) "extent" %in% names(a),
                                            NA)]

# Rows of a case table: the call of each grid function in `only` with the
# values of `args` written into it in place of the defaults, each wanting
# the fields in `...` (a value, or a class and message and the condition's
# fields).
grid_cases <- function(args, ..., only = names(grid_functions)) {
  lapply(only, function(name) {
    values <- grid_functions[[name]]
    given <- intersect(names(grid_defaults), names(values))
    values[given] <- grid_defaults[given]
    given <- intersect(names(args), names(values))
    values[given] <- args[given]
    call <- as.call(c(list(as.name(name)), unname(values)))
    c(list(call = call), list(...))
  })
}

test_that("a bad dimension or extent is refused, naming the element", {
  small <- "`dimension` must hold counts of 1 or more; %s is %s."
  order <- "`extent` must have %s < %s, both finite; they are %s and %s."
  dimension <- function(d, element, message) {
    grid_cases(list(dimension = d), class = "dimension", message = message,
               argument = "dimension", element = element)
  }
  extent <- function(e, element, message) {
    grid_cases(list(extent = e), class = "extent", message = message,
               argument = "extent", element = element, only = uses_extent)
  }
  expect_cases(do.call(case_table, c(
    dimension(c(0, 3), 1, sprintf(small, "ncol (element 1)", 0)),
    dimension(c(3, 0), 2, sprintf(small, "nrow (element 2)", 0)),
    dimension(c(0, 0), 1, sprintf(small, "ncol (element 1)", 0)),
    dimension(c(NA, 3), 1, sprintf(small, "ncol (element 1)", NA)),
    dimension(c(3, NA), 2, sprintf(small, "nrow (element 2)", NA)),
    dimension(c(-1, 2), 1, sprintf(small, "ncol (element 1)", -1)),
    extent(c(4, 0, 0, 3), 1, sprintf(order, "xmin", "xmax", 4, 0)),
    extent(c(0, 0, 0, 3), 1, sprintf(order, "xmin", "xmax", 0, 0)),
    extent(c(NA, 4, 0, 3), 1, sprintf(order, "xmin", "xmax", NA, 4)),
    extent(c(0, Inf, 0, 3), 1, sprintf(order, "xmin", "xmax", 0, Inf)),
    extent(c(1, 0, NA, NA), 1, sprintf(order, "xmin", "xmax", 1, 0)),
    extent(c(0, 4, 3, 3), 3, sprintf(order, "ymin", "ymax", 3, 3)),
    extent(c(0, 4, 0, NaN), 3, sprintf(order, "ymin", "ymax", 0, NaN)),
    # Empty inputs still have their grid read.
    grid_cases(list(dimension = c(0, 3), x = double(), y = double(),
                    cell = double()),
               class = "dimension", message = sprintf(small, "ncol (element 1)", 0))
  )), "bad dimensions and extents")
})

test_that("wrong lengths, types and names are refused, naming the argument", {
  refused <- function(args, class, message, only = names(grid_functions)) {
    grid_cases(args, class = class, message = message, only = only)
  }
  dimension <- function(d, class, message) {
    refused(list(dimension = d), class, message)
  }
  extent <- function(e, message) {
    refused(list(extent = e), "extent", message, uses_extent)
  }
  expect_cases(do.call(case_table, c(
    dimension(4, "dimension", "`dimension` must have length 2, c(ncol, nrow), not 1."),
    dimension(c(4, 3, 1), "dimension", "`dimension` must have length 2, c(ncol, nrow), not 3."),
    dimension("4", "dimension", "`dimension` must be numeric, not a character vector."),
    dimension(NULL, "dimension", "`dimension` must be numeric, not NULL."),
    dimension(factor(c(4, 3)), "grid",
         "`dimension` must be c(ncol, nrow), a raster or list(dimension = , extent = ), not a <factor> object."),
    # The extent after a list taken as a grid whole moves up into the next
    # argument; the functions with arguments enough for it to move into
    # refuse that argument first (zonal_summary()'s polygons,
    # summarise_cells()' cells).
    refused(list(dimension = list(4, 3)), "grid",
         "`dimension`, a list, must have the elements `dimension` and `extent`; its names: none.",
         setdiff(names(grid_functions), c("zonal_summary", "summarise_cells"))),
    dimension(c(4.5, 3), "dimension",
         "`dimension` must hold whole numbers; ncol (element 1) is 4.5."),
    dimension(c(4, 3e9), "dimension",
         "`dimension` must hold counts of at most 2147483647; nrow (element 2) is 3e+09."),
    dimension(c(ncol = 4, rows = 3), "dimension",
         "`dimension` must be named c(ncol, nrow), in any order, or not named; its names: \"ncol\", \"rows\"."),
    dimension(c(nrow = 4, nrow = 3), "dimension",
         "`dimension` must be named c(ncol, nrow), in any order, or not named; its names: \"nrow\", \"nrow\"."),
    dimension(c(4, nrow = 3), "dimension",
         "`dimension` must be named c(ncol, nrow), in any order, or not named; its names: \"\", \"nrow\"."),
    extent(c(0, 4, 0),
         "`extent` must have length 4, c(xmin, xmax, ymin, ymax), not 3."),
    extent(list(0, 4, 0, 3),
         "`extent` must be numeric or an extent object, not an object of type list."),
    extent(c(xmin = 0, xmax = 4, ymin = 0, top = 3),
         "`extent` must be named c(xmin, xmax, ymin, ymax), in any order, or not named; its names: \"xmin\", \"xmax\", \"ymin\", \"top\"."),
    refused(list(x = "a"), "coordinates", "`x` must be numeric, not a character vector.",
         "col_from_x"),
    refused(list(y = Sys.Date()), "coordinates", "`y` must be numeric, not a <Date> object.",
         c("row_from_y", "cell_from_xy")),
    refused(list(row = list(1)), "whole", "`row` must be numeric, not an object of type list.",
         c("cell_from_rowcol", "y_from_row")),
    refused(list(col = TRUE), "whole", "`col` must be numeric, not a logical vector.",
         c("cell_from_rowcol", "x_from_col")),
    refused(list(cell = NULL), "whole", "`cell` must be numeric, not NULL.",
         c("row_from_cell", "col_from_cell", "xy_from_cell")),
    refused(list(x = 1:3, y = 1:2), "pairs",
         "`x` and `y` must have the same length, or one of them length 1; not 3 and 2.",
         "cell_from_xy"),
    refused(list(row = double(), col = c(1, 2)), "pairs",
         "`row` and `col` must have the same length, or one of them length 1; not 0 and 2.",
         "cell_from_rowcol")
  )), "wrong lengths, types and names")
})

test_that("rows, columns and cells that are not whole numbers are refused", {
  refused <- function(args, message, only) {
    grid_cases(args, class = "whole", message = message, only = only)
  }
  cells <- c("row_from_cell", "col_from_cell", "xy_from_cell")
  expect_cases(do.call(case_table, c(
    refused(list(row = c(0, 1, 1.5)), "`row` must hold whole numbers only; element 3 is 1.5.",
         c("cell_from_rowcol", "y_from_row")),
    refused(list(col = c(NA, 0.25)), "`col` must hold whole numbers only; element 2 is 0.25.",
         c("cell_from_rowcol", "x_from_col")),
    refused(list(cell = c(1e15 + 0.5, Inf, 2)),
         "`cell` must hold whole numbers only; element 1 is 1000000000000000.5.",
         cells),
    # Computed, not a decimal literal: R reads those in long double, which
    # valgrind does in double.
    refused(list(cell = c(0, -2^-20)),
         "`cell` must hold whole numbers only; element 2 is -9.5367431640625e-07.",
         cells)
  )), "numbers that are not whole")
  # Whole numbers of any size are numbers, which may name no cell.
  expect_identical(row_from_cell(c(4, 3), c(2^52 + 1, 1e300, -Inf, NaN)),
                   rep(NA_real_, 4))
})

test_that("a grid of more than 2^53 cells is refused where cells are numbered", {
  # (2^31 - 1) * (2^22 + 1) = 2^53 + 2^31 - 2^22 - 1
  big <- list(dimension = c(2^31 - 1, 2^22 + 1), y = 0)
  expect_cases(do.call(case_table, c(
    grid_cases(big, class = "dimension", message = paste(
      "A grid of 2147483647 columns and 4194305 rows has more cells than",
      "doubles can number exactly (2^53)."
    ), only = c("cell_from_xy", "cell_from_rowcol", "row_from_cell",
                "col_from_cell", "xy_from_cell")),
    # Rows, columns and coordinates are still fine there.
    grid_cases(big, value = 2^22, only = "row_from_y"),
    grid_cases(big, value = 0.5 * (4 / (2^31 - 1)), only = "x_from_col")
  )), "a grid of too many cells")
  # 2^53 cells exactly are allowed.
  expect_identical(row_from_cell(c(2^30, 2^23), 2^53 - 1), 2^23 - 1)
})

test_that("integer and logical arguments are read as the doubles they hold", {
  x <- c(0.5, 3.5)
  expect_identical(cell_from_xy(c(4L, 3L), c(0L, 4L, 0L, 3L), x, 2.5),
                   cell_from_xy(c(4, 3), c(0, 4, 0, 3), x, 2.5))
  expect_identical(xy_from_cell(c(4, 3), c(0L, 4L, 0L, 3L), 5L),
                   xy_from_cell(c(4, 3), c(0, 4, 0, 3), 5))
  expect_identical(cell_from_rowcol(c(4, 3), NA, 1), NA_real_)
})
