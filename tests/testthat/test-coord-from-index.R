test_that("indices name cells from the min end; others give NA", {
  cases <- list(
    list(10L, c(0, 100), c(0L, 9L, 10L, -1L, NA, 5L),
         c(5, 95, NA, NA, NA, 55)),
    list(10L, c(0, 100), c(.Machine$integer.max, -.Machine$integer.max),
         c(NA_real_, NA_real_)),
    list(1L, c(0, 1), 0L, 0.5),
    list(5L, c(-1, 1), 0:4, c(-0.8, -0.4, 0, unfused_centre, 0.8)),
    list(3L, c(-5, 5), 1L, 4.440892098500626e-16),
    list(4L, c(-1e308, 1e308), 0:3, c(NaN, Inf, Inf, Inf)),
    list(3L, c(0, 1), integer(), double()),
    list(c(3L, 99L), c(0, 3, -9), c(2L, 0L), c(2.5, 0.5))
  )
  for (case in cases) {
    expect_silent(got <- coord_from_index_(case[[1]], case[[2]], case[[3]]))
    expect_identical(got, case[[4]],
      label = paste0("coord_from_index_(", case[[1]][1], ", ",
                     digits17(case[[2]]), ", ", deparse(case[[3]]), ") = ",
                     digits17(got))
    )
  }
})

test_that("logical indices are read as R's integer storage", {
  expect_identical(coord_from_index_(2L, c(0, 1), c(FALSE, TRUE, NA)),
                   c(0.25, 0.75, NA))
})
