# What the grid functions refuse, and with which message.

grid_calls <- function(dimension = c(4, 3), extent = c(0, 4, 0, 3), x = 0.5,
                       y = 0.5, row = 0, col = 0, cell = 0) {
  list(
    row_from_y = function() row_from_y(dimension, extent, y),
    col_from_x = function() col_from_x(dimension, extent, x),
    cell_from_xy = function() cell_from_xy(dimension, extent, x, y),
    cell_from_rowcol = function() cell_from_rowcol(dimension, row, col),
    row_from_cell = function() row_from_cell(dimension, cell),
    col_from_cell = function() col_from_cell(dimension, cell),
    x_from_col = function() x_from_col(dimension, extent, col),
    y_from_row = function() y_from_row(dimension, extent, row),
    xy_from_cell = function() xy_from_cell(dimension, extent, cell)
  )
}

# Every error is a kelbim_error that names the function the user called.
# `only`: the names of the calls to make, NULL for all.
expect_grid_error <- function(calls, message, only = NULL) {
  for (name in if (is.null(only)) names(calls) else only) {
    err <- expect_error(calls[[name]](), class = "kelbim_error")
    expect_identical(conditionMessage(err), message, label = name)
    expect_identical(as.character(conditionCall(err)[[1]]), name)
  }
}

uses_extent <- c("row_from_y", "col_from_x", "cell_from_xy", "x_from_col",
                 "y_from_row", "xy_from_cell")

test_that("a bad dimension or extent is refused, naming the element", {
  small <- "`dimension` must hold counts of 1 or more; %s is %s."
  order <- "`extent` must have %s < %s, both finite; they are %s and %s."
  cases <- data.frame(
    dimension = I(list(c(0, 3), c(3, 0), c(0, 0), c(NA, 3), c(3, NA),
                       c(-1, 2), c(4, 3), c(4, 3), c(4, 3), c(4, 3),
                       c(4, 3), c(4, 3), c(4, 3))),
    extent = I(list(c(0, 4, 0, 3), c(0, 4, 0, 3), c(0, 4, 0, 3),
                    c(0, 4, 0, 3), c(0, 4, 0, 3), c(0, 4, 0, 3),
                    c(4, 0, 0, 3), c(0, 0, 0, 3), c(NA, 4, 0, 3),
                    c(0, Inf, 0, 3), c(1, 0, NA, NA), c(0, 4, 3, 3),
                    c(0, 4, 0, NaN))),
    message = c(
      sprintf(small, "ncol (element 1)", 0), sprintf(small, "nrow (element 2)", 0),
      sprintf(small, "ncol (element 1)", 0), sprintf(small, "ncol (element 1)", NA),
      sprintf(small, "nrow (element 2)", NA), sprintf(small, "ncol (element 1)", -1),
      sprintf(order, "xmin", "xmax", 4, 0), sprintf(order, "xmin", "xmax", 0, 0),
      sprintf(order, "xmin", "xmax", NA, 4), sprintf(order, "xmin", "xmax", 0, Inf),
      sprintf(order, "xmin", "xmax", 1, 0), sprintf(order, "ymin", "ymax", 3, 3),
      sprintf(order, "ymin", "ymax", 0, NaN)
    )
  )
  for (k in seq_len(nrow(cases))) {
    calls <- grid_calls(cases$dimension[[k]], cases$extent[[k]])
    only <- if (startsWith(cases$message[k], "`extent`")) uses_extent
    expect_grid_error(calls, cases$message[k], only)
  }
  # Empty inputs still have their grid read.
  expect_grid_error(grid_calls(c(0, 3), x = double(), y = double(),
                               cell = double()),
                    sprintf(small, "ncol (element 1)", 0))
})

test_that("wrong lengths, types and names are refused, naming the argument", {
  cases <- list(
    list(list(dimension = 4), "`dimension` must have length 2, c(ncol, nrow), not 1."),
    list(list(dimension = c(4, 3, 1)), "`dimension` must have length 2, c(ncol, nrow), not 3."),
    list(list(dimension = "4"), "`dimension` must be numeric, not a character vector."),
    list(list(dimension = NULL), "`dimension` must be numeric, not NULL."),
    list(list(dimension = factor(c(4, 3))),
         "`dimension` must be c(ncol, nrow), a raster or list(dimension = , extent = ), not a <factor> object."),
    list(list(dimension = list(4, 3)),
         "`dimension`, a list, must have the elements `dimension` and `extent`; its names: none."),
    list(list(dimension = c(4.5, 3)),
         "`dimension` must hold whole numbers; ncol (element 1) is 4.5."),
    list(list(dimension = c(4, 3e9)),
         "`dimension` must hold counts of at most 2147483647; nrow (element 2) is 3e+09."),
    list(list(dimension = c(ncol = 4, rows = 3)),
         "`dimension` must be named c(ncol, nrow), in any order, or not named; its names: \"ncol\", \"rows\"."),
    list(list(dimension = c(nrow = 4, nrow = 3)),
         "`dimension` must be named c(ncol, nrow), in any order, or not named; its names: \"nrow\", \"nrow\"."),
    list(list(dimension = c(4, nrow = 3)),
         "`dimension` must be named c(ncol, nrow), in any order, or not named; its names: \"\", \"nrow\"."),
    list(list(extent = c(0, 4, 0)),
         "`extent` must have length 4, c(xmin, xmax, ymin, ymax), not 3."),
    list(list(extent = list(0, 4, 0, 3)),
         "`extent` must be numeric or an extent object, not an object of type list."),
    list(list(extent = c(xmin = 0, xmax = 4, ymin = 0, top = 3)),
         "`extent` must be named c(xmin, xmax, ymin, ymax), in any order, or not named; its names: \"xmin\", \"xmax\", \"ymin\", \"top\".")
  )
  for (case in cases) {
    calls <- do.call(grid_calls, case[[1]])
    only <- if (!is.null(case[[1]]$extent)) uses_extent
    expect_grid_error(calls, case[[2]], only)
  }
  values <- list(
    list(list(x = "a"), "`x` must be numeric, not a character vector.",
         "col_from_x"),
    list(list(y = Sys.Date()), "`y` must be numeric, not a <Date> object.",
         c("row_from_y", "cell_from_xy")),
    list(list(row = list(1)), "`row` must be numeric, not an object of type list.",
         c("cell_from_rowcol", "y_from_row")),
    list(list(col = TRUE), "`col` must be numeric, not a logical vector.",
         c("cell_from_rowcol", "x_from_col")),
    list(list(cell = NULL), "`cell` must be numeric, not NULL.",
         c("row_from_cell", "col_from_cell", "xy_from_cell")),
    list(list(x = 1:3, y = 1:2),
         "`x` and `y` must have the same length, or one of them length 1; not 3 and 2.",
         "cell_from_xy"),
    list(list(row = double(), col = c(1, 2)),
         "`row` and `col` must have the same length, or one of them length 1; not 0 and 2.",
         "cell_from_rowcol")
  )
  for (case in values) {
    expect_grid_error(do.call(grid_calls, case[[1]]), case[[2]], case[[3]])
  }
})

test_that("rows, columns and cells that are not whole numbers are refused", {
  cases <- list(
    list(list(row = c(0, 1, 1.5)), "`row` must hold whole numbers only; element 3 is 1.5.",
         c("cell_from_rowcol", "y_from_row")),
    list(list(col = c(NA, 0.25)), "`col` must hold whole numbers only; element 2 is 0.25.",
         c("cell_from_rowcol", "x_from_col")),
    list(list(cell = c(1e15 + 0.5, Inf, 2)),
         "`cell` must hold whole numbers only; element 1 is 1000000000000000.5.",
         c("row_from_cell", "col_from_cell", "xy_from_cell")),
    # Computed, not a decimal literal: R reads those in long double, which
    # valgrind does in double.
    list(list(cell = c(0, -2^-20)),
         "`cell` must hold whole numbers only; element 2 is -9.5367431640625e-07.",
         c("row_from_cell", "col_from_cell", "xy_from_cell"))
  )
  for (case in cases) {
    expect_grid_error(do.call(grid_calls, case[[1]]), case[[2]], case[[3]])
  }
  # Whole numbers of any size are numbers, which may name no cell.
  expect_identical(row_from_cell(c(4, 3), c(2^52 + 1, 1e300, -Inf, NaN)),
                   rep(NA_real_, 4))
})

test_that("a grid of more than 2^53 cells is refused where cells are numbered", {
  # (2^31 - 1) * (2^22 + 1) = 2^53 + 2^31 - 2^22 - 1
  big <- grid_calls(c(2^31 - 1, 2^22 + 1), y = 0)
  expect_grid_error(big, paste(
    "A grid of 2147483647 columns and 4194305 rows has more cells than",
    "doubles can number exactly (2^53)."
  ), c("cell_from_xy", "cell_from_rowcol", "row_from_cell", "col_from_cell",
       "xy_from_cell"))
  # Rows, columns and coordinates are still fine there.
  expect_identical(big$row_from_y(), 2^22)
  expect_identical(big$x_from_col(), 0.5 * (4 / (2^31 - 1)))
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
