# The grid routines called by their registered names, as any R code can,
# with what the R functions would never pass them.

grid_routine <- function(name, ...) .Call(name, ..., PACKAGE = "kelbim")

d43 <- c(4L, 3L)
e43 <- c(0, 4, 0, 3)

test_that("each routine reports the first bad argument, never raising", {
  cases <- data.frame(
    routine = c("row_from_y_", "col_from_x_", "cell_from_xy_",
                "cell_from_xy_", "cell_from_rowcol_", "row_from_cell_",
                "col_from_cell_", "x_from_col_", "y_from_row_",
                "xy_from_cell_", "cell_from_xy_", "cell_from_rowcol_",
                "cell_from_xy_", "cell_from_rowcol_"),
    args = I(list(
      list(c(0L, 3L), c(1, 0, 0, 3), double()),
      list(c(4L, NA), c(0, 4, 0, 3), double()),
      list(4L, e43, double(), double(), NULL),
      list(d43, c(0, 4, 0), double(), double(), NULL),
      list(c(-1, 3), double(), double(), NULL),
      list(c(4, 2.5), double()),
      list(d43, c(1, 1.5)),
      list(d43, c(0, 4, 3, 0), double()),
      list(d43, c(0, NaN, 0, 3), "0"),
      list(d43, e43, factor(1)),
      list(d43, e43, 1:3, 1:2, NULL),
      list(d43, matrix(c(1, 2, 3, 4.5), 2), NULL, 1:2),
      list(d43, e43, matrix(0, 2, 2), NULL, c(1L, 3L)),
      list(d43, "a", NULL, 1:2)
    )),
    want = c("dimension small dimension 1", "dimension small dimension 2",
             "dimension length dimension 0", "extent length extent 0",
             "dimension small dimension 1", "dimension whole dimension 2",
             "whole whole cell 2", "extent order extent 3",
             "extent order extent 1", "whole type cell 0",
             "pairs recycle x 0", "whole whole col 2",
             "points layout x 0", "whole type row 0")
  )
  got <- vapply(seq_len(nrow(cases)), function(k) {
    report <- do.call(grid_routine, c(cases$routine[k], cases$args[[k]]))
    if (!is.list(report)) return("no report")
    paste(report$kind, report$problem, report$argument, report$element)
  }, "")
  expect_identical(got, cases$want)
})

test_that("the routines recycle length 1 and read matrix columns", {
  x <- c(0.5, 1.5, 2.5, 3.5)
  expect_identical(grid_routine("cell_from_xy_", d43, e43, x, 0.5, NULL),
                   c(8, 9, 10, 11))
  expect_identical(grid_routine("cell_from_xy_", d43, e43, 3.5, x, NULL),
                   c(11, 7, 3, NA))
  expect_identical(grid_routine("cell_from_xy_", d43, e43, double(), 1, NULL),
                   double())
  expect_identical(grid_routine("cell_from_rowcol_", d43, c(0, 1, 2), 3,
                                NULL), c(3, 7, 11))
  # Columns 3 and 1 of a matrix, whatever else it holds; y is not read.
  m <- cbind(99, c(2.5, 0.5), 99, c(0.5, 3.5))
  expect_identical(grid_routine("cell_from_xy_", d43, e43, m, "ignored",
                                c(4L, 2L)), c(0, 11))
  expect_identical(grid_routine("cell_from_rowcol_", d43, cbind(c(0L, 2L),
                                c(3L, NA)), NULL, 1:2), c(3, NA))
})

test_that("integers and logical NA are read as the doubles they hold", {
  cases <- list(
    list("row_from_y_", list(d43, c(0L, 4L, 0L, 3L), c(3L, 0L, NA)),
         list(c(4, 3), e43, c(3, 0, NA))),
    list("cell_from_xy_", list(d43, e43, 1:4, NA, NULL),
         list(d43, e43, c(1, 2, 3, 4), NA_real_, NULL)),
    list("xy_from_cell_", list(d43, e43, c(0L, 11L, NA)),
         list(d43, e43, c(0, 11, NA))),
    list("cell_from_rowcol_", list(d43, cbind(0:2, 3:1), NULL, 1:2),
         list(d43, c(0, 1, 2), c(3, 2, 1), NULL))
  )
  for (case in cases) {
    expect_identical(do.call(grid_routine, c(case[[1]], case[[2]])),
                     do.call(grid_routine, c(case[[1]], case[[3]])))
  }
})

test_that("a grid of more than 2^53 cells is reported where cells are numbered", {
  big <- c(.Machine$integer.max, 4194305L)
  for (call in list(list("cell_from_xy_", big, e43, 0, 0, NULL),
                    list("cell_from_rowcol_", big, 0, 0, NULL),
                    list("row_from_cell_", big, 0),
                    list("xy_from_cell_", big, e43, 0))) {
    report <- do.call(grid_routine, call)
    expect_identical(report[c("kind", "problem", "value", "limit")],
                     list(kind = "dimension", problem = "cells",
                          value = 2147483647, limit = 4194305))
  }
})

test_that("results are fresh and inputs untouched", {
  x <- c(a = 0.5, b = 1.5)
  xy <- cbind(x = 0.5, y = 0.5)
  results <- list(
    grid_routine("row_from_y_", d43, e43, x),
    grid_routine("col_from_x_", d43, e43, x),
    grid_routine("cell_from_xy_", d43, e43, x, x, NULL),
    grid_routine("cell_from_xy_", d43, e43, xy, NULL, 1:2),
    grid_routine("cell_from_rowcol_", d43, x - 0.5, x - 0.5, NULL),
    grid_routine("row_from_cell_", d43, x - 0.5),
    grid_routine("col_from_cell_", d43, x - 0.5),
    grid_routine("x_from_col_", d43, e43, x - 0.5),
    grid_routine("y_from_row_", d43, e43, x - 0.5)
  )
  for (res in results) {
    expect_type(res, "double")
    expect_null(attributes(res))
  }
  expect_identical(x, c(a = 0.5, b = 1.5))
  expect_identical(xy, cbind(x = 0.5, y = 0.5))
  expect_identical(attributes(grid_routine("xy_from_cell_", d43, e43, 0)),
                   list(dim = c(1L, 2L), dimnames = list(NULL, c("x", "y"))))
})
