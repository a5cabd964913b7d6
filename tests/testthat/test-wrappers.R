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
    list(index_from_coord(3, c(0, 1), NA), index_from_coord_(3L, c(0, 1), NA_real_))
  )
  for (case in cases) {
    expect_identical(case[[1]], case[[2]])
  }
})

test_that("indices beyond R's integer range name no cell, without a warning", {
  index <- c(2147483648, -2147483648, 3e9, -1e300, Inf, -Inf, 2147483647, 1)
  expect_silent(got <- coord_from_index(10, c(0, 100), index))
  expect_identical(got, c(rep(NA_real_, 7), 15))
})

test_that("inputs of the right types reach the routines untouched", {
  set.seed(4)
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

test_that("what cannot be converted faithfully is refused, naming the argument", {
  grid <- function(n = 3, range = c(0, 1), index = 0, coord = 0.5) {
    list(
      function() coord_from_index(n, range, index),
      function() index_from_coord(n, range, coord)
    )
  }
  cases <- list(
    list(grid(n = "3"), "`n` must be numeric, not a character vector."),
    list(grid(n = list(3)), "`n` must be numeric, not an object of type list."),
    list(grid(n = factor(3)), "`n` must be numeric, not a <factor> object."),
    list(grid(n = TRUE), "`n` must be numeric, not a logical vector."),
    list(grid(n = NULL), "`n` must be numeric, not NULL."),
    list(grid(n = mean), "`n` must be numeric, not a function."),
    list(grid(n = c(3, 4)), "`n` must have length 1, not 2."),
    list(grid(n = numeric()), "`n` must have length 1, not 0."),
    list(grid(n = 2.5),
         "`n` must be a whole number within R's integer range, not 2.5."),
    list(grid(n = 3e9),
         "`n` must be a whole number within R's integer range, not 3e+09."),
    list(grid(n = Inf),
         "`n` must be a whole number within R's integer range, not Inf."),
    list(grid(range = c("0", "1")),
         "`range` must be numeric, not a character vector."),
    list(grid(range = list(0, 1)),
         "`range` must be numeric, not an object of type list."),
    list(grid(range = 0), "`range` must have length 2, not 1."),
    list(grid(range = c(0, 1, 2)), "`range` must have length 2, not 3."),
    list(grid(range = NULL), "`range` must be numeric, not NULL.")
  )
  for (case in cases) {
    for (call in case[[1]]) {
      expect_error_message(call(), case[[2]])
    }
  }
  expect_error_message(coord_from_index(3, c(0, 1), c(0, 1.5)),
    "`index` must hold whole numbers only; element 2 is 1.5.")
  expect_error_message(coord_from_index(3, c(0, 1), "0"),
    "`index` must be numeric, not a character vector.")
  expect_error_message(coord_from_index(3, c(0, 1), factor(0)),
    "`index` must be numeric, not a <factor> object.")
  expect_error_message(index_from_coord(3, c(0, 1), list(0.5)),
    "`coord` must be numeric, not an object of type list.")
  expect_error_message(index_from_coord(3, c(0, 1), Sys.Date()),
    "`coord` must be numeric, not a <Date> object.")
  expect_error_message(index_from_coord(3, c(0, 1), TRUE),
    "`coord` must be numeric, not a logical vector.")
})

test_that("coord_centre() refuses a negative or missing count in R", {
  expect_error_message(coord_centre(-1, c(0, 1)),
                       "`n` must be a count of 0 or more, not -1.")
  expect_error_message(coord_centre(NA, c(0, 1)),
                       "`n` must be a count of 0 or more, not NA.")
  expect_error_message(coord_centre(NA_real_, c(0, 1)),
                       "`n` must be a count of 0 or more, not NA.")
})

test_that("what the library checks keeps the library's message", {
  cases <- list(
    list(0, c(0, 1), messages$size),
    list(-2, c(0, 1), messages$size),
    list(NA, c(0, 1), messages$size),
    list(3, c(1, 0), messages$range),
    list(3, c(0, 0), messages$range),
    list(3, c(NA, 1), messages$range),
    list(3, c(0, Inf), messages$range)
  )
  for (case in cases) {
    expect_error_message(coord_from_index(case[[1]], case[[2]], 0),
                         case[[3]])
    expect_error_message(index_from_coord(case[[1]], case[[2]], 0.5),
                         case[[3]])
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
  expect_error_message(plot_axis(0, c(0, 1)), messages$size)
})
