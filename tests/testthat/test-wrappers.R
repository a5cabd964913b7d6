test_that("typed inputs are converted faithfully, giving the routines' results", {
  cases <- list(
    list(coord_centre(4, c(0, 1)), coord_centre_(4L, c(0, 1))),
    list(coord_centre(3L, c(-5L, 5L)), coord_centre_(3L, c(-5, 5))),
    list(coord_centre(0, c(0, 1)), coord_centre_(0L, c(0, 1))),
    list(coord_centre(3, c(10, 0)), coord_centre_(3L, c(10, 0))),
    list(coord_from_index(10, c(0, 100), c(0, 9, 10, -1, NA, 5)),
         coord_from_index_(10L, c(0, 100), c(0L, 9L, 10L, -1L, NA, 5L))),
    list(coord_from_index(5L, c(-1L, 1L), 0:4),
         coord_from_index_(5L, c(-1, 1), 0:4)),
    list(coord_from_index(5, c(-1, 1), c(-0, 3, NaN)),
         coord_from_index_(5L, c(-1, 1), c(0L, 3L, NA))),
    list(coord_from_index(3, c(0, 1), NA), coord_from_index_(3L, c(0, 1), NA)),
    list(coord_from_index(3, c(0, 1), numeric()),
         coord_from_index_(3L, c(0, 1), integer())),
    list(index_from_coord(10, c(0, 100), c(95L, 0L, 100L, 101L)),
         index_from_coord_(10L, c(0, 100), c(95, 0, 100, 101))),
    list(index_from_coord(3, 0:1, c(0.5, NA, NaN, Inf)),
         index_from_coord_(3L, c(0, 1), c(0.5, NA, NaN, Inf))),
    list(index_from_coord(3, c(0, 1), NA), index_from_coord_(3L, c(0, 1), NA_real_)),
    # Counts and ranges at the edges of what goes straight to the routines.
    list(coord_from_index(1, c(0, 1), 0), coord_from_index_(1L, c(0, 1), 0L)),
    list(coord_from_index(2147483647, c(0, 1), c(0, 2147483646)),
         coord_from_index_(2147483647L, c(0, 1), c(0L, 2147483646L))),
    list(coord_from_index(4, c(-1e308, 1e308), 0:3),
         coord_from_index_(4L, c(-1e308, 1e308), 0:3)),
    list(coord_from_index(c(n = 5L), c(min = -1, max = 1), c(a = 3)),
         coord_from_index_(5L, c(-1, 1), 3L)),
    list(index_from_coord(4, c(-1e308, 1e308), c(-1e308, 0, 5e307)),
         index_from_coord_(4L, c(-1e308, 1e308), c(-1e308, 0, 5e307))),
    list(coord_centre(1, c(0, 1)), coord_centre_(1L, c(0, 1))),
    list(coord_centre(2, c(0, Inf)), coord_centre_(2L, c(0, Inf)))
  )
  for (case in cases) {
    expect_identical(case[[1]], case[[2]])
  }
})

test_that("indices beyond R's integer range name no cell, without a warning", {
  index <- c(2147483648, -2147483648, 3e9, -1e300, Inf, -Inf, 2147483647,
             -2147483647, 1)
  expect_silent(got <- coord_from_index(10, c(0, 100), index))
  expect_identical(got, c(rep(NA_real_, 8), 15))
})

test_that("double indices are whole numbers or are refused", {
  withr::local_seed(7)
  # Whole numbers near the ends of R's integer range and beyond it, nudged
  # by fractions that a double can still hold there.
  wholes <- c(0, -0, 3, -3, 2147483646, 2147483647, -2147483647, 2147483648,
              -2147483648, 2^40, -2^52, Inf, -Inf, NaN, NA)
  fractions <- c(0, 0, 0, 0.5, -0.25, 2^-20)
  failed <- character()
  for (k in seq_len(300)) {
    x <- sample(wholes, 4, replace = TRUE) + sample(fractions, 4, replace = TRUE)
    whole <- is.na(x) | x == trunc(x)
    got <- tryCatch(coord_from_index(10, c(0, 100), x), kelbim_error = identity)
    ok <- if (all(whole)) {
      x[abs(x) > 2147483647] <- NA
      identical(got, coord_from_index_(10L, c(0, 100), as.integer(x)))
    } else {
      inherits(got, "kelbim_error") && grepl(
        sprintf("element %d is", which(!whole)[1L]), conditionMessage(got),
        fixed = TRUE)
    }
    if (!ok) failed <- c(failed, digits17(x))
  }
  expect_no_failures(failed, 300L, "double indices, whole or refused")
})

test_that("whole double indices give the integer indices' centres bit for bit", {
  withr::local_seed(8)
  failed <- character()
  for (k in seq_len(100)) {
    g <- random_grid()
    index <- c(sample.int(g$n + 2L, 200, replace = TRUE) - 2L, NA)
    got <- coord_from_index(g$n, g$range, as.double(index))
    want <- coord_from_index_(g$n, g$range, index)
    if (!identical(raw_bits(got), raw_bits(want))) {
      failed <- c(failed, paste(g$n, digits17(g$range)))
    }
  }
  expect_no_failures(failed, 100L, "grids whose double indices differ")
})

test_that("inputs of the right types reach the routines untouched", {
  withr::local_seed(4)
  for (k in seq_len(20)) {
    g <- random_grid()
    index <- sample.int(g$n + 2L, 50, replace = TRUE) - 2L
    coord <- stats::runif(50, g$range[1] - 1, g$range[2] + 1)
    expect_identical(coord_centre(g$n, g$range), coord_centre_(g$n, g$range))
    expect_identical(coord_from_index(g$n, g$range, index),
                     coord_from_index_(g$n, g$range, index))
    expect_identical(index_from_coord(g$n, g$range, coord),
                     index_from_coord_(g$n, g$range, coord))
  }
})

test_that("plot_axis() draws and returns the indices of its coordinates", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  drawn <- plot_axis(5, c(0, 10))
  expect_identical(drawn$coord, c(-1.2, 0, 4, 10, 11.2))
  expect_identical(drawn$index, c(NA, 4, 3, 0, NA))
  drawn <- plot_axis(4, c(-1, 1), coord = c(-1, 0.2))
  expect_identical(drawn$index, index_from_coord(4, c(-1, 1), c(-1, 0.2)))
})
