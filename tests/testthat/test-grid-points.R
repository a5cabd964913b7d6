# Rows, columns and cells of points on g43 (see helper-grid.R).

point_cases <- function() {
  na <- NA_real_
  cases <- list(
    # what, x, y, row, col, cell
    list("centre of the top-left cell", -135, 60, 0, 0, 0),
    list("top-left corner", -180, 90, 0, 0, 0),
    list("top-right corner", 180, 90, 0, 3, 3),
    list("bottom-left corner", -180, -90, 2, 0, 8),
    list("bottom-right corner", 180, -90, 2, 3, 11),
    list("left edge", -180, 0, 1, 0, 4),
    list("right edge", 180, 0, 1, 3, 7),
    list("top edge", 0, 90, 0, 2, 2),
    list("bottom edge", 0, -90, 2, 2, 10),
    list("inner column bound", -90, 0, 1, 1, 5),
    list("inner column bound at 0", 0, 0, 1, 2, 6),
    list("inner column bound, top row", 90, 45, 0, 3, 3),
    list("inner row bound", -135, 30, 1, 0, 4),
    list("inner row bound, bottom", -135, -30, 2, 0, 8),
    list("inner corner", -90, 30, 1, 1, 5),
    list("inner corner, bottom right", 90, -30, 2, 3, 11),
    list("-0 on the bound at 0", -0, -0, 1, 2, 6),
    list("one ulp inside the left edge", ulp_above(-180), 0, 1, 0, 4),
    list("one ulp inside the right edge", ulp_below(180), 0, 1, 3, 7),
    list("one ulp inside the top edge", 0, ulp_below(90), 0, 2, 2),
    list("one ulp inside the bottom edge", 0, ulp_above(-90), 2, 2, 10),
    list("one ulp outside the left edge", ulp_below(-180), 0, 1, na, na),
    list("one ulp outside the right edge", ulp_above(180), 0, 1, na, na),
    list("one ulp outside the top edge", 0, ulp_above(90), na, 2, na),
    list("one ulp outside the bottom edge", 0, ulp_below(-90), na, 2, na),
    list("one ulp left of the bound at -90", ulp_below(-90), 0, 1, 0, 4),
    list("one ulp right of the bound at -90", ulp_above(-90), 0, 1, 1, 5),
    # x - xmin rounds 270 - 2^-46 to 270, the bound itself.
    list("one ulp left of the bound at 90", ulp_below(90), 0, 1, 3, 7),
    # ymax - y rounds 60 -+ 2^-48 to 60, the bound itself, either side.
    list("one ulp above the bound at 30", 0, ulp_above(30), 1, 2, 6),
    list("one ulp below the bound at 30", 0, ulp_below(30), 1, 2, 6),
    list("far outside", 1e300, -1e300, na, na, na),
    list("x missing", NA, 0, 1, NA, na),
    list("y missing", 0, NA, NA, 2, na),
    list("x NaN", NaN, 0, 1, NaN, na),
    list("y NaN", 0, NaN, NaN, 2, na),
    list("x infinite", Inf, 0, 1, na, na),
    list("x minus infinite", -Inf, 0, 1, na, na),
    list("y infinite", 0, Inf, na, 2, na),
    list("y minus infinite", 0, -Inf, na, 2, na)
  )
  data.frame(
    what = vapply(cases, `[[`, "", 1),
    x = vapply(cases, function(k) as.double(k[[2]]), 0),
    y = vapply(cases, function(k) as.double(k[[3]]), 0),
    row = vapply(cases, function(k) as.double(k[[4]]), 0),
    col = vapply(cases, function(k) as.double(k[[5]]), 0),
    cell = vapply(cases, function(k) as.double(k[[6]]), 0)
  )
}

test_that("points on edges, bounds and near them get their row, column, cell", {
  p <- point_cases()
  got <- data.frame(
    row = row_from_y(g43$dimension, g43$extent, p$y),
    col = col_from_x(g43$dimension, g43$extent, p$x),
    cell = cell_from_xy(g43$dimension, g43$extent, p$x, p$y)
  )
  for (what in c("row", "col", "cell")) {
    wrong <- which(!mapply(identical, got[[what]], p[[what]]))
    expect_no_failures(
      sprintf("%s (%s, %s): %s %s, not %s", p$what[wrong],
              digits17(p$x[wrong]), digits17(p$y[wrong]), what,
              got[[what]][wrong], p[[what]][wrong]),
      nrow(p), paste("the", what, "of each point")
    )
  }
})

test_that("a grid of one row and a grid of one column are grids", {
  cases <- list(
    # dimension, extent, x, y, cell
    list(c(5, 1), c(0, 5, 0, 1), c(0, 2.5, 5, 5.1, 3), c(0, 1, 0.5, 0.5, -1),
         c(0, 2, 4, NA, NA)),
    list(c(1, 4), c(0, 1, 0, 4), c(0, 1, 0.5, 0.5, 1.1), c(4, 0, 2, 3, 2),
         c(0, 3, 2, 1, NA)),
    list(c(1, 1), c(-1, 1, -1, 1), c(-1, 1, 0, 1), c(-1, 1, 0, 1.5),
         c(0, 0, 0, NA))
  )
  for (case in cases) {
    expect_identical(cell_from_xy(case[[1]], case[[2]], case[[3]], case[[4]]),
                     case[[5]])
  }
  expect_identical(row_from_y(c(5, 1), c(0, 5, 0, 1), c(0, 1, 0.5, 2)),
                   c(0, 0, 0, NA))
  expect_identical(col_from_x(c(1, 4), c(0, 1, 0, 4), c(0, 1, 0.5, 2)),
                   c(0, 0, 0, NA))
})

test_that("the last column and row hold xmax and ymin where the quotient rounds up", {
  # (1 - 0) / (1 / 3) is 3.0000000000000004: the quotient reaches ncol.
  expect_identical(col_from_x(c(3, 3), c(0, 1, 0, 1), c(1, 0)), c(2, 0))
  expect_identical(row_from_y(c(3, 3), c(0, 1, 0, 1), c(0, 1)), c(2, 0))
  expect_identical(cell_from_xy(c(3, 3), c(0, 1, 0, 1), 1, 0), 8)
})

test_that("cell numbers beyond 2^31 are exact", {
  # 100000 x 50000 = 5e9 cells; 2^30 x 2^23 = 2^53 cells, the most allowed.
  expect_identical(cell_from_xy(c(1e5, 5e4), c(0, 1e5, 0, 5e4),
                                c(1e5, 0, 99998.5), c(0, 0, 5e4)),
                   c(4999999999, 4999900000, 99998))
  expect_identical(cell_from_xy(c(2^30, 2^23), c(0, 1, 0, 1), 1, 0),
                   2^53 - 1)
})

test_that("x and y recycle from length 1; a matrix or data frame holds both", {
  d <- g43$dimension
  e <- g43$extent
  x <- c(-180, 0, 90, 200)
  want <- c(4, 6, 7, NA)
  expect_identical(cell_from_xy(d, e, x, 0), want)
  expect_identical(cell_from_xy(d, e, 0, c(90, 0, -90)), c(2, 6, 10))
  expect_identical(cell_from_xy(d, e, cbind(x = x, y = 0)), want)
  expect_identical(cell_from_xy(d, e, cbind(as.integer(x), 0L)), want)
  expect_identical(cell_from_xy(d, e, data.frame(lon = x, lat = 0L)), want)
  expect_identical(cell_from_xy(d, e, matrix(double(), 0, 2)), double())
  expect_identical(cell_from_xy(d, e, double(), 0), double())
  expect_identical(cell_from_xy(d, e, NA, NA), NA_real_)
})
