# Cell numbers from rows and columns and back, and centres, on g43 (see
# helper-grid.R) and on grids of more than 2^31 cells.

test_that("rows and columns number cells row by row from the top left", {
  d <- g43$dimension
  cases <- data.frame(
    row = c(0, 0, 1, 2, 2, -0, 3, -1, 0, NA, 0, NaN, Inf, 0, 2^53),
    col = c(0, 3, 0, 0, 3, 2, 0, 0, 4, 0, NA, 0, 0, -Inf, 0),
    cell = c(0, 3, 4, 8, 11, 2, NA, NA, NA, NA, NA, NA, NA, NA, NA)
  )
  expect_identical(cell_from_rowcol(d, cases$row, cases$col), cases$cell)
  expect_identical(cell_from_rowcol(d, 1L, 0:3), c(4, 5, 6, 7))
  expect_identical(cell_from_rowcol(d, 0:2, 3), c(3, 7, 11))

  cells <- data.frame(
    cell = c(0, 3, 4, 7, 8, 11, -0, 12, -1, NA, NaN, Inf, -Inf, 2^53, 1e300),
    row = c(0, 0, 1, 1, 2, 2, 0, NA, NA, NA, NA, NA, NA, NA, NA),
    col = c(0, 3, 0, 3, 0, 3, 0, NA, NA, NA, NA, NA, NA, NA, NA)
  )
  expect_identical(row_from_cell(d, cells$cell), cells$row)
  expect_identical(col_from_cell(d, cells$cell), cells$col)
  expect_identical(row_from_cell(d, 0:11), rep(c(0, 1, 2), each = 4))
  expect_identical(col_from_cell(d, 0:11), rep(c(0, 1, 2, 3), 3))
  expect_identical(row_from_cell(d, NA), NA_real_)
  expect_identical(col_from_cell(d, integer()), double())
})

test_that("cells, rows and columns beyond 2^31 cells are exact", {
  big <- data.frame(
    row = c(49999, 49999, 0, 21474, 2^23 - 1),
    col = c(99999, 0, 99999, 83648, 2^30 - 1),
    cell = c(4999999999, 4999900000, 99999, 2147483648, 2^53 - 1),
    ncol = c(1e5, 1e5, 1e5, 1e5, 2^30),
    nrow = c(5e4, 5e4, 5e4, 5e4, 2^23)
  )
  for (k in seq_len(nrow(big))) {
    d <- c(big$ncol[k], big$nrow[k])
    expect_identical(cell_from_rowcol(d, big$row[k], big$col[k]),
                     big$cell[k])
    expect_identical(row_from_cell(d, big$cell[k]), big$row[k])
    expect_identical(col_from_cell(d, big$cell[k]), big$col[k])
  }
  expect_identical(cell_from_rowcol(c(1e5, 5e4), 5e4, 0), NA_real_)
  expect_identical(row_from_cell(c(1e5, 5e4), 5e9), NA_real_)
  expect_identical(row_from_cell(c(2^30, 2^23), 2^53), NA_real_)
})

test_that("centres of columns, rows and cells", {
  d <- g43$dimension
  e <- g43$extent
  expect_identical(x_from_col(d, e, c(0, 1, 2, 3, -0, 4, -1, NA, NaN, Inf)),
                   c(-135, -45, 45, 135, -135, NA, NA, NA, NA, NA))
  expect_identical(y_from_row(d, e, c(0, 1, 2, 3, -1, NA, -Inf)),
                   c(60, 0, -60, NA, NA, NA, NA))
  xy <- xy_from_cell(d, e, c(0, 3, 5, 8, 11, 12, -1, NA, NaN))
  expect_identical(
    xy,
    cbind(x = c(-135, 135, -45, -135, 135, NA, NA, NA, NA),
          y = c(60, 60, 0, -60, -60, NA, NA, NA, NA))
  )
  expect_identical(xy_from_cell(d, e, integer()),
                   matrix(double(), 0, 2, dimnames = list(NULL, c("x", "y"))))
  # Each operation rounded on its own: 5 cells over (-1, 1) have a centre
  # at 0.40000000000000013, not 0.4, in the fourth column and in the second
  # row from the top.
  expect_identical(x_from_col(c(5, 1), c(-1, 1, 0, 1), 3), unfused_centre)
  expect_identical(y_from_row(c(1, 5), c(0, 1, -1, 1), 1), unfused_centre)
  expect_identical(xy_from_cell(c(5, 5), c(-1, 1, -1, 1), 8),
                   cbind(x = unfused_centre, y = unfused_centre))
  # A one-row and a one-column grid.
  expect_identical(xy_from_cell(c(3, 1), c(0, 3, 0, 1), 0:3),
                   cbind(x = c(0.5, 1.5, 2.5, NA), y = c(0.5, 0.5, 0.5, NA)))
  expect_identical(xy_from_cell(c(1, 3), c(0, 1, 0, 3), 0:3),
                   cbind(x = c(0.5, 0.5, 0.5, NA), y = c(2.5, 1.5, 0.5, NA)))
})

test_that("centres of cells beyond 2^31 are exact", {
  d <- c(1e5, 5e4)
  e <- c(0, 1e5, 0, 5e4)
  expect_identical(xy_from_cell(d, e, c(4999999999, 2147483648, 99999)),
                   cbind(x = c(99999.5, 83648.5, 99999.5),
                         y = c(0.5, 28525.5, 49999.5)))
  expect_identical(xy_from_cell(c(2^30, 2^23), c(0, 2^30, 0, 2^23), 2^53 - 1),
                   cbind(x = 2^30 - 0.5, y = 0.5))
})
