# Every refused call of the axis functions, as the user would type it, with
# the class and the whole message of its error. The error must be a
# kelbim_error that names this very call.
count_and_range <- function(f) {
  # The count and the range are read alike by both functions that check
  # them.
  lapply(list(
    list(quote(f("3", c(0, 1), 0)), "count", "`n` must be a number, not a character vector."),
    list(quote(f(list(3), c(0, 1), 0)), "count", "`n` must be a number, not an object of type list."),
    list(quote(f(factor(3), c(0, 1), 0)), "count", "`n` must be a number, not a <factor> object."),
    list(quote(f(TRUE, c(0, 1), 0)), "count", "`n` must be a number, not a logical vector."),
    list(quote(f(NULL, c(0, 1), 0)), "count", "`n` must be a number, not NULL."),
    list(quote(f(mean, c(0, 1), 0)), "count", "`n` must be a number, not a function."),
    list(quote(f(c(3, 4), c(0, 1), 0)), "count", "`n` must be a single number, not 2 numbers."),
    list(quote(f(numeric(), c(0, 1), 0)), "count", "`n` must be a single number, not 0 numbers."),
    list(quote(f(2.5, c(0, 1), 0)), "count", "`n` must be a whole number, not 2.5."),
    list(quote(f(3e9, c(0, 1), 0)), "count", "`n` must be at most 2147483647, not 3e+09."),
    list(quote(f(Inf, c(0, 1), 0)), "count", "`n` must be at most 2147483647, not Inf."),
    list(quote(f(0, c(0, 1), 0)), "count", "`n` must be a count of 1 or more, not 0."),
    list(quote(f(-2, c(0, 1), 0)), "count", "`n` must be a count of 1 or more, not -2."),
    list(quote(f(NA, c(0, 1), 0)), "count", "`n` must be a count of 1 or more, not NA."),
    list(quote(f(3, c("0", "1"), 0)), "range", "`range` must be numeric, not a character vector."),
    list(quote(f(3, list(0, 1), 0)), "range", "`range` must be numeric, not an object of type list."),
    list(quote(f(3, NULL, 0)), "range", "`range` must be numeric, not NULL."),
    list(quote(f(3, 0, 0)), "range", "`range` must have length 2, c(min, max), not 1."),
    list(quote(f(3, c(0, 1, 2), 0)), "range", "`range` must have length 2, c(min, max), not 3."),
    list(quote(f(3, c(1, 0), 0)), "range", "`range` must be c(min, max), both finite with min < max, not c(1, 0)."),
    list(quote(f(3, c(0, 0), 0)), "range", "`range` must be c(min, max), both finite with min < max, not c(0, 0)."),
    list(quote(f(3, c(NA, 1), 0)), "range", "`range` must be c(min, max), both finite with min < max, not c(NA, 1)."),
    list(quote(f(3, c(0, Inf), 0)), "range", "`range` must be c(min, max), both finite with min < max, not c(0, Inf)."),
    list(quote(f(3, c(a = 0, b = 1), 0)), "range", "`range` must be named c(min, max), or not named; its names: \"a\", \"b\"."),
    list(quote(f(3, c(min = 0, xmax = 1), 0)), "range", "`range` must be named c(min, max), or not named; its names: \"min\", \"xmax\"."),
    # The count is read before the range, the range before the rest.
    list(quote(f(0, c(1, 0), "a")), "count", "`n` must be a count of 1 or more, not 0."),
    list(quote(f(3)), "missing", "`range` is missing, with no default."),
    list(quote(f(range = c(0, 1))), "missing", "`n` is missing, with no default.")
  ), function(row) {
    row[[1L]][[1L]] <- as.name(f)
    row
  })
}

refused <- do.call(refusals, c(
  count_and_range("coord_from_index"),
  count_and_range("index_from_coord"),
  list(
    list(quote(coord_from_index(3, c(0, 1), c(0, 1.5))), "whole", "`index` must hold whole numbers only; element 2 is 1.5."),
    list(quote(coord_from_index(3, c(0, 1), c(0, 3e9 + 0.5))), "whole", "`index` must hold whole numbers only; element 2 is 3000000000.5."),
    list(quote(coord_from_index(3, c(0, 1), "0")), "whole", "`index` must be numeric, not a character vector."),
    list(quote(coord_from_index(3, c(0, 1), factor(0))), "whole", "`index` must be numeric, not a <factor> object."),
    list(quote(coord_from_index(3, c(0, 1))), "missing", "`index` is missing, with no default."),
    list(quote(index_from_coord(3, c(0, 1), list(0.5))), "coordinates", "`coord` must be numeric, not an object of type list."),
    list(quote(index_from_coord(3, c(0, 1), as.Date("2026-01-01"))), "coordinates", "`coord` must be numeric, not a <Date> object."),
    list(quote(index_from_coord(3, c(0, 1), TRUE)), "coordinates", "`coord` must be numeric, not a logical vector."),
    list(quote(coord_centre(-1, c(0, 1))), "count", "`n` must be a count of 0 or more, not -1."),
    list(quote(coord_centre(NA, c(0, 1))), "count", "`n` must be a count of 0 or more, not NA."),
    list(quote(coord_centre(NA_real_, c(0, 1))), "count", "`n` must be a count of 0 or more, not NA."),
    list(quote(coord_centre("3", c(0, 1))), "count", "`n` must be a number, not a character vector."),
    list(quote(coord_centre(3, 0)), "range", "`range` must have length 2, c(min, max), not 1."),
    list(quote(coord_centre(3)), "missing", "`range` is missing, with no default."),
    list(quote(plot_axis("5")), "count", "`n` must be a number, not a character vector."),
    list(quote(plot_axis(0, c(0, 1))), "count", "`n` must be a count of 1 or more, not 0."),
    list(quote(plot_axis(3, c(1, 0))), "range", "`range` must be c(min, max), both finite with min < max, not c(1, 0)."),
    list(quote(plot_axis(3, c(0, 1), coord = "0.5")), "coordinates", "`coord` must be numeric, not a character vector."),
    list(quote(plot_axis(20000, c(0, 1))), "plot", "`n` describes 20000 cells, too many to draw legibly; the plot functions draw at most 10000.")
  )
))

test_that("refused inputs raise a kelbim_error naming the user's call", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expect_refusals(refused, "refused axis calls")
})

test_that("callers can catch kelbim's input errors by class", {
  caught <- tryCatch(coord_from_index(3, c(0, 1), 1.5),
                     kelbim_error = function(e) "caught")
  expect_identical(caught, "caught")
  # Through a wrapper of the user's own, the call is still kelbim's function.
  centres <- function(n) coord_from_index(n, c(0, 1), 0)
  err <- tryCatch(centres(0), error = identity)
  expect_identical(conditionCall(err), quote(coord_from_index(n, c(0, 1), 0)))
})

test_that("errors carry the argument and element, and other errors pass through", {
  err <- tryCatch(coord_from_index(3, c(0, 1), c(0, 1, 2.5)),
                  error = identity)
  expect_identical(err$argument, "index")
  expect_identical(err$element, 3)
  err <- tryCatch(coord_from_index(3, c(0, 1, 2), 0), error = identity)
  expect_identical(err$argument, "range")
  expect_identical(err$element, NA_real_)
  # An error of R's own while an argument is evaluated is not relabelled.
  err <- tryCatch(coord_from_index(3, c(0, 1), stop("mine")),
                  error = identity)
  expect_false(inherits(err, "kelbim_error"))
  expect_identical(conditionMessage(err), "mine")
  # Nor is an error from a user object's method.
  bad <- structure(list(), class = "SpatRaster")
  err <- tryCatch(row_from_y(bad, 1), error = identity)
  expect_false(inherits(err, "kelbim_error"))
})
