test_that("coordinates give cells counted from the max end", {
  cases <- list(
    list(10L, c(0, 100), c(95, 50, 5, 10, 90, 100.1, -0.1, Inf, -Inf, NaN),
         c(0, 5, 9, 9, 1, NA, NA, NA, NA, NaN)),
    list(3L, c(0, 1), 0.5, 1),
    # (1 - 0.4) / 0.2 evaluates to 2.9999999999999996: no snapping.
    list(5L, c(0, 1), 0.4, 2),
    list(10L, c(0, 1), c(0.9, 0.8, 0.7, 0.3), c(0, 1, 3, 6)),
    list(3L, c(0, 1), c(NA, NaN), c(NA, NaN)),
    list(4L, c(-1e308, 1e308), c(-1e308, -9.9e307, 0, 5e307, 1e308),
         c(NaN, NaN, 0, 0, 0)),
    list(3L, c(0, 1), double(), double()),
    list(c(2L, 99L), c(0, 1, 99), 0.25, 1)
  )
  for (case in cases) {
    expect_silent(got <- index_from_coord_(case[[1]], case[[2]], case[[3]]))
    expect_identical(got, case[[4]],
      label = paste0("index_from_coord_(", case[[1]][1], ", ",
                     digits17(case[[2]]), ", ", digits17(case[[3]]), ") = ",
                     digits17(got))
    )
  }
})

test_that("every coordinate on the axis, its ends included, names a cell", {
  cases <- list(
    # max lies in the cell that touches it.
    list(10L, c(0, 100), 100, 0),
    list(1L, c(-3, 7), 7, 0),
    # At min the quotient is the count itself, one past the last cell.
    list(10L, c(0, 100), 0, 9),
    list(1L, c(-3, 7), -3, 0),
    # Here the quotient at min rounds just below the count.
    list(11L, c(0, 100), 0, 10),
    # Just above min, the quotient still rounds up to the count.
    list(3L, c(0, 1), 1e-17, 2),
    list(3L, c(0, 1), c(0, 5e-324, 1e-17, 1), c(2, 2, 2, 0))
  )
  for (case in cases) {
    got <- index_from_coord_(case[[1]], case[[2]], case[[3]])
    expect_identical(got, case[[4]],
      label = paste0("index_from_coord_(", case[[1]], ", ",
                     digits17(case[[2]]), ", ", digits17(case[[3]]), ") = ",
                     digits17(got))
    )
  }
})
