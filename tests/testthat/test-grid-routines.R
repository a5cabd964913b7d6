# The grid routines called by their registered names, as any R code can,
# with what the R functions would never pass them.

grid_routine <- function(name, ...) .Call(name, ..., PACKAGE = "kelbim")

d43 <- c(4L, 3L)
e43 <- c(0, 4, 0, 3)

test_that("each routine checks the dimension, then the extent, first", {
  cases <- list(
    list("row_from_y_", c(0L, 3L), c(1, 0, 0, 3), double()),
    list("col_from_x_", c(4L, NA), c(0, 4, 0, 3), double()),
    list("cell_from_xy_", 4L, e43, double(), double()),
    list("cell_from_xy_matrix_", c(4L, 3L), c(0, 4, 0), double()),
    list("cell_from_rowcol_", c(-1L, 3L), double(), double()),
    list("row_from_cell_", integer(), double()),
    list("col_from_cell_", c(4L, 0L), double()),
    list("x_from_col_", d43, c(0, 4, 3, 0), double()),
    list("y_from_row_", d43, c(0, NaN, 0, 3), double()),
    list("xy_from_cell_", d43, c(0, 4, 0, Inf), double())
  )
  want <- unlist(messages[c(
    "dimension_ncol", "dimension_nrow", "dimension_length", "extent_length",
    "dimension_ncol", "dimension_length", "dimension_nrow", "extent_y",
    "extent_x", "extent_y"
  )], use.names = FALSE)
  got <- vapply(cases, function(case) {
    tryCatch({
      do.call(grid_routine, case)
      "no error"
    }, error = conditionMessage)
  }, "")
  expect_identical(got, want)
})

test_that("non-whole, NaN and negative numbers name nothing in the routines", {
  expect_identical(grid_routine("row_from_cell_", d43, c(1.5, -0.5, 4, NaN)),
                   c(NA, NA, 1, NA))
  expect_identical(grid_routine("x_from_col_", d43, e43, c(0.5, 1)),
                   c(NA, 1.5))
  expect_identical(grid_routine("cell_from_rowcol_", d43, c(0.5, 1), 1),
                   c(NA, 5))
})

test_that("a grid of more than 2^53 cells numbers no cell in the routines", {
  big <- c(.Machine$integer.max, 4194305L)
  expect_identical(grid_routine("cell_from_xy_", big, e43, 0, 0), NA_real_)
  expect_identical(grid_routine("cell_from_rowcol_", big, 0, 0), NA_real_)
  expect_identical(grid_routine("row_from_cell_", big, 0), NA_real_)
  expect_identical(grid_routine("xy_from_cell_", big, e43, 0),
                   cbind(x = NA_real_, y = NA_real_))
})

test_that("the routines recycle pairs as R does; a matrix is read in halves", {
  x <- c(0.5, 1.5, 2.5, 3.5, 0.5, 1.5)
  y <- c(2.5, 0.5)
  expect_identical(grid_routine("cell_from_xy_", d43, e43, x, y),
                   c(0, 9, 2, 11, 0, 9))
  expect_identical(grid_routine("cell_from_xy_", d43, e43, y, x),
                   c(10, 4, 2, NA, 10, 4))
  expect_identical(grid_routine("cell_from_xy_", d43, e43, x, double()),
                   double())
  expect_identical(grid_routine("cell_from_rowcol_", d43, c(0, 1, 2), c(3, 0)),
                   c(3, 4, 11))
  # An odd last element is not read.
  expect_identical(grid_routine("cell_from_xy_matrix_", d43, e43,
                                c(0.5, 3.5, 2.5, 0.5, 99)), c(0, 11))
  expect_identical(grid_routine("cell_from_xy_matrix_", d43, e43, 0.5),
                   double())
})

test_that("first_fraction_ finds the first number that is not whole", {
  cases <- list(
    list(double(), 0),
    list(c(0, -0, 2^52, -2^60, 1e300, Inf, -Inf, NA, NaN), 0),
    list(c(1, 2, 2.5, 0.5), 3),
    list(c(2^52 - 0.5, 0), 1),
    list(c(NA, -2^-997), 2),
    # The largest double with a fraction, computed: R reads a decimal
    # literal in long double, which valgrind does in double.
    list(c(rep(1, 1000), 2^52 - 0.5), 1001)
  )
  for (case in cases) {
    expect_identical(grid_routine("first_fraction_", case[[1]]), case[[2]])
  }
})

test_that("results are fresh; inputs are untouched and other types meet R's errors", {
  x <- structure(c(a = 0.5, b = 1.5), class = "myclass")
  xy <- cbind(x = 0.5, y = 0.5)
  results <- list(
    grid_routine("row_from_y_", d43, e43, x),
    grid_routine("col_from_x_", d43, e43, x),
    grid_routine("cell_from_xy_", d43, e43, x, x),
    grid_routine("cell_from_xy_matrix_", d43, e43, xy),
    grid_routine("cell_from_rowcol_", d43, x - 0.5, x - 0.5),
    grid_routine("row_from_cell_", d43, x - 0.5),
    grid_routine("col_from_cell_", d43, x - 0.5),
    grid_routine("x_from_col_", d43, e43, x - 0.5),
    grid_routine("y_from_row_", d43, e43, x - 0.5)
  )
  for (res in results) {
    expect_type(res, "double")
    expect_null(attributes(res))
  }
  expect_identical(x, structure(c(a = 0.5, b = 1.5), class = "myclass"))
  expect_identical(xy, cbind(x = 0.5, y = 0.5))
  expect_identical(attributes(grid_routine("xy_from_cell_", d43, e43, 0)),
                   list(dim = c(1L, 2L), dimnames = list(NULL, c("x", "y"))))
  expect_error(grid_routine("row_from_y_", c(4, 3), e43, 1), "INTEGER")
  expect_error(grid_routine("row_from_y_", d43, 0:3, 1), "REAL")
  expect_error(grid_routine("row_from_y_", d43, e43, 1L), "REAL")
  expect_error(grid_routine("xy_from_cell_", d43, e43, "0"), "REAL")
  expect_error(grid_routine("first_fraction_", 1L), "REAL")
  expect_identical(grid_routine("row_from_y_", d43, e43, 1), 2)
})
