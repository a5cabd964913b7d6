# Every refused call of the axis functions, as the user would type it, with
# the class and the whole message of its error. The error must be a
# kelbim_error that names this very call.
count_and_range <- function(f) {
  # The count and the range are read alike by both functions that check
  # them.
  lapply(list(
    list(call = quote(f("3", c(0, 1), 0)), class = "count", message = "`n` must be a number, not a character vector."),
    list(call = quote(f(list(3), c(0, 1), 0)), class = "count", message = "`n` must be a number, not an object of type list."),
    list(call = quote(f(factor(3), c(0, 1), 0)), class = "count", message = "`n` must be a number, not a <factor> object."),
    list(call = quote(f(TRUE, c(0, 1), 0)), class = "count", message = "`n` must be a number, not a logical vector."),
    list(call = quote(f(NULL, c(0, 1), 0)), class = "count", message = "`n` must be a number, not NULL."),
    list(call = quote(f(mean, c(0, 1), 0)), class = "count", message = "`n` must be a number, not a function."),
    list(call = quote(f(c(3, 4), c(0, 1), 0)), class = "count", message = "`n` must be a single number, not 2 numbers."),
    list(call = quote(f(numeric(), c(0, 1), 0)), class = "count", message = "`n` must be a single number, not 0 numbers."),
    list(call = quote(f(2.5, c(0, 1), 0)), class = "count", message = "`n` must be a whole number, not 2.5."),
    list(call = quote(f(3e9, c(0, 1), 0)), class = "count", message = "`n` must be at most 2147483647, not 3e+09."),
    list(call = quote(f(Inf, c(0, 1), 0)), class = "count", message = "`n` must be at most 2147483647, not Inf."),
    list(call = quote(f(0, c(0, 1), 0)), class = "count", message = "`n` must be a count of 1 or more, not 0."),
    list(call = quote(f(-2, c(0, 1), 0)), class = "count", message = "`n` must be a count of 1 or more, not -2."),
    list(call = quote(f(NA, c(0, 1), 0)), class = "count", message = "`n` must be a count of 1 or more, not NA."),
    list(call = quote(f(3, c("0", "1"), 0)), class = "range", message = "`range` must be numeric, not a character vector."),
    list(call = quote(f(3, list(0, 1), 0)), class = "range", message = "`range` must be numeric, not an object of type list."),
    list(call = quote(f(3, NULL, 0)), class = "range", message = "`range` must be numeric, not NULL."),
    list(call = quote(f(3, 0, 0)), class = "range", message = "`range` must have length 2, c(min, max), not 1."),
    list(call = quote(f(3, c(0, 1, 2), 0)), class = "range", message = "`range` must have length 2, c(min, max), not 3."),
    list(call = quote(f(3, c(1, 0), 0)), class = "range", message = "`range` must be c(min, max), both finite with min < max, not c(1, 0)."),
    list(call = quote(f(3, c(0, 0), 0)), class = "range", message = "`range` must be c(min, max), both finite with min < max, not c(0, 0)."),
    list(call = quote(f(3, c(NA, 1), 0)), class = "range", message = "`range` must be c(min, max), both finite with min < max, not c(NA, 1)."),
    list(call = quote(f(3, c(0, Inf), 0)), class = "range", message = "`range` must be c(min, max), both finite with min < max, not c(0, Inf)."),
    list(call = quote(f(3, c(a = 0, b = 1), 0)), class = "range", message = "`range` must be named c(min, max), or not named; its names: \"a\", \"b\"."),
    list(call = quote(f(3, c(min = 0, xmax = 1), 0)), class = "range", message = "`range` must be named c(min, max), or not named; its names: \"min\", \"xmax\"."),
    # The count is read before the range, the range before the rest.
    list(call = quote(f(0, c(1, 0), "a")), class = "count", message = "`n` must be a count of 1 or more, not 0."),
    list(call = quote(f(3)), class = "missing", message = "`range` is missing, with no default."),
    list(call = quote(f(range = c(0, 1))), class = "missing", message = "`n` is missing, with no default.")
  ), function(row) {
    row$call[[1L]] <- as.name(f)
    row
  })
}

refused <- do.call(case_table, c(
  count_and_range("coord_from_index"),
  count_and_range("index_from_coord"),
  list(
    list(call = quote(coord_from_index(3, c(0, 1), c(0, 1.5))), class = "whole",
         argument = "index", element = 2, message = "`index` must hold whole numbers only; element 2 is 1.5."),
    list(call = quote(coord_from_index(3, c(0, 1), c(0, 3e9 + 0.5))), class = "whole", message = "`index` must hold whole numbers only; element 2 is 3000000000.5."),
    list(call = quote(coord_from_index(3, c(0, 1), "0")), class = "whole", message = "`index` must be numeric, not a character vector."),
    list(call = quote(coord_from_index(3, c(0, 1), factor(0))), class = "whole", message = "`index` must be numeric, not a <factor> object."),
    list(call = quote(coord_from_index(3, c(0, 1))), class = "missing", message = "`index` is missing, with no default."),
    list(call = quote(index_from_coord(3, c(0, 1), list(0.5))), class = "coordinates", message = "`coord` must be numeric, not an object of type list."),
    list(call = quote(index_from_coord(3, c(0, 1), as.Date("2026-01-01"))), class = "coordinates", message = "`coord` must be numeric, not a <Date> object."),
    list(call = quote(index_from_coord(3, c(0, 1), TRUE)), class = "coordinates", message = "`coord` must be numeric, not a logical vector."),
    list(call = quote(coord_centre(-1, c(0, 1))), class = "count", message = "`n` must be a count of 0 or more, not -1."),
    list(call = quote(coord_centre(NA, c(0, 1))), class = "count", message = "`n` must be a count of 0 or more, not NA."),
    list(call = quote(coord_centre(NA_real_, c(0, 1))), class = "count", message = "`n` must be a count of 0 or more, not NA."),
    list(call = quote(coord_centre("3", c(0, 1))), class = "count", message = "`n` must be a number, not a character vector."),
    list(call = quote(coord_centre(3, 0)), class = "range", message = "`range` must have length 2, c(min, max), not 1."),
    list(call = quote(coord_centre(3)), class = "missing", message = "`range` is missing, with no default."),
    list(call = quote(plot_axis("5")), class = "count", message = "`n` must be a number, not a character vector."),
    list(call = quote(plot_axis(0, c(0, 1))), class = "count", message = "`n` must be a count of 1 or more, not 0."),
    list(call = quote(plot_axis(3, c(1, 0))), class = "range", message = "`range` must be c(min, max), both finite with min < max, not c(1, 0)."),
    list(call = quote(plot_axis(3, c(0, 1), coord = "0.5")), class = "coordinates", message = "`coord` must be numeric, not a character vector."),
    list(call = quote(plot_axis(20000, c(0, 1))), class = "plot", message = "`n` describes 20000 cells, too many to draw legibly; the plot functions draw at most 10000.")
  )
))

test_that("refused inputs raise a kelbim_error naming the user's call", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expect_cases(refused, "refused axis calls")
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

test_that("every message of the table reads as English when filled", {
  messages <- kelbim:::fault_messages()
  # Fields as a report carries them; `type` and `names` come from the
  # object, an integer vector with names or NULL.
  fields <- list(argument = "x", other = "y", name = "ncol", element = 2,
                 value = 3, limit = 4, named = ", named \"a\", \"b\"",
                 choices = c("out", "in", "near"), bytes = 5e12,
                 memory = 8e9)
  objects <- list(c(a = 1L, b = 2L), NULL)
  problems <- character()
  for (object in objects) {
    for (k in seq_len(nrow(messages))) {
      kind <- messages[k, "kind"]
      fault <- c(list(kind = kind, problem = messages[k, "problem"]), fields,
                 list(object = object))
      err <- tryCatch(kelbim:::abort_fault(fault, quote(f())),
                      error = identity)
      message <- conditionMessage(err)
      if (!inherits(err, paste0("kelbim_error_", kind)) ||
          inherits(err, "kelbim_error_internal") ||
          grepl("{", message, fixed = TRUE) ||
          grepl(" .", message, fixed = TRUE) ||
          grepl("\\ba integer|\\ban NULL", message)) {
        problems <- c(problems, sprintf("%s/%s: %s", kind,
                                        messages[k, "problem"], message))
      }
    }
  }
  expect_no_failures(problems, 2 * nrow(messages), "filled messages")
})

test_that("the table of faults words each kind and problem once", {
  table <- kelbim:::read_fault_table(
    system.file("faults.def", package = "kelbim", mustWork = TRUE)
  )
  # Rows that say the same thing are one row, for all their kinds.
  message <- table$rows[, "message"]
  expect_identical(message[duplicated(message)], character())
  pairs <- paste(table$messages[, "kind"], table$messages[, "problem"])
  expect_identical(pairs[duplicated(pairs)], character())
  # The enumerations that C++ makes of the declared names cover every row,
  # and no name is declared that no row uses.
  expect_setequal(table$messages[, "kind"], table$kinds)
  expect_setequal(table$messages[, "problem"], table$problems)
  expect_identical(kelbim:::fault_messages(), table$messages)
})

test_that("a report that cannot be worded is kelbim's own error", {
  internal <- function(fault) {
    err <- tryCatch(kelbim:::abort_fault(fault, quote(f(1))),
                    error = identity)
    inherits(err, "kelbim_error_internal") && inherits(err, "kelbim_error") &&
      identical(conditionCall(err), quote(f(1))) &&
      grepl("bug in kelbim", conditionMessage(err), fixed = TRUE)
  }
  whole <- list(kind = "whole", problem = "whole", argument = "cell",
                element = 2, value = 1.5)
  expect_false(internal(whole))
  expect_true(internal(modifyList(whole, list(problem = "round"))))
  expect_true(internal(modifyList(whole, list(kind = "cells"))))
  expect_true(internal(modifyList(whole, list(element = NA_real_))))
  expect_true(internal(whole[names(whole) != "value"]))
  expect_true(internal(whole[names(whole) != "argument"]))
  expect_true(internal(structure(whole[-1L], class = "kelbim_fault")))
})
