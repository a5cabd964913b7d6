test_that("centres run from the min end, each operation rounded on its own", {
  cases <- list(
    list(4L, c(0, 1), c(0.125, 0.375, 0.625, 0.875)),
    list(3L, c(0, 1), c(0.16666666666666666, 0.5, 0.8333333333333333)),
    list(1L, c(-10, 10), 0),
    list(3L, c(10, 0), c(8.333333333333334, 5, 1.666666666666667)),
    list(0L, c(0, 1), double()),
    list(5L, c(-1, 1), c(-0.8, -0.4, 0, unfused_centre, 0.8)),
    list(3L, c(-5, 5), c(-3.333333333333333, 4.440892098500626e-16,
                         3.333333333333334)),
    list(3L, c(2, 2), c(2, 2, 2)),
    list(3L, c(0, Inf), c(NaN, Inf, Inf)),
    list(2L, c(NA, 1), c(NA_real_, NA_real_)),
    list(2L, c(0, NaN), c(NaN, NaN)),
    list(c(2L, 99L), c(0, 1, 99), c(0.25, 0.75))
  )
  for (case in cases) {
    expect_silent(got <- coord_centre_(case[[1]], case[[2]]))
    expect_identical(got, case[[3]],
      label = paste0("coord_centre_(", case[[1]][1], ", ",
                     digits17(case[[2]]), ") = ", digits17(got))
    )
  }
})

test_that("a short count or range vector is refused, not read past its end", {
  expect_error_message(coord_centre_(integer(), c(0, 1)), messages$size)
  expect_error_message(coord_centre_(NULL, c(0, 1)), messages$size)
  expect_error_message(coord_centre_(3L, 0), messages$range)
  expect_error_message(coord_centre_(3L, double()), messages$range)
  expect_error_message(coord_centre_(3L, NULL), messages$range)
  expect_identical(coord_centre_(2L, c(0, 1)), c(0.25, 0.75))
})

test_that("a negative or missing count is refused by R's allocator", {
  for (count in c(-1L, NA_integer_)) {
    expect_error(coord_centre_(count, c(0, 1)), "negative")
  }
  expect_identical(coord_centre_(2L, c(0, 1)), c(0.25, 0.75))
})
