# Every refused call, as the user would type it, and its whole message. The
# error must be a kelbim_error that names this very call, whether R or the
# library refused the input.
refused <- local({
  rows <- alist(
    coord_from_index("3", c(0, 1), 0),
      "`n` must be numeric, not a character vector.",
    coord_from_index(list(3), c(0, 1), 0),
      "`n` must be numeric, not an object of type list.",
    coord_from_index(factor(3), c(0, 1), 0),
      "`n` must be numeric, not a <factor> object.",
    coord_from_index(TRUE, c(0, 1), 0),
      "`n` must be numeric, not a logical vector.",
    coord_from_index(NULL, c(0, 1), 0), "`n` must be numeric, not NULL.",
    coord_from_index(mean, c(0, 1), 0), "`n` must be numeric, not a function.",
    coord_from_index(c(3, 4), c(0, 1), 0), "`n` must have length 1, not 2.",
    coord_from_index(numeric(), c(0, 1), 0), "`n` must have length 1, not 0.",
    coord_from_index(2.5, c(0, 1), 0),
      "`n` must be a whole number within R's integer range, not 2.5.",
    coord_from_index(3e9, c(0, 1), 0),
      "`n` must be a whole number within R's integer range, not 3e+09.",
    coord_from_index(Inf, c(0, 1), 0),
      "`n` must be a whole number within R's integer range, not Inf.",
    coord_from_index(3, c("0", "1"), 0),
      "`range` must be numeric, not a character vector.",
    coord_from_index(3, list(0, 1), 0),
      "`range` must be numeric, not an object of type list.",
    coord_from_index(3, 0, 0), "`range` must have length 2, not 1.",
    coord_from_index(3, c(0, 1, 2), 0), "`range` must have length 2, not 3.",
    coord_from_index(3, NULL, 0), "`range` must be numeric, not NULL.",
    coord_from_index(0, c(0, 1), 0), messages$size,
    coord_from_index(-2, c(0, 1), 0), messages$size,
    coord_from_index(NA, c(0, 1), 0), messages$size,
    coord_from_index(3, c(1, 0), 0), messages$range,
    coord_from_index(3, c(0, 0), 0), messages$range,
    coord_from_index(3, c(NA, 1), 0), messages$range,
    coord_from_index(3, c(0, Inf), 0), messages$range
  )
  # The count and the range are read alike by both functions that check
  # them: each of the rows above is also a row for index_from_coord().
  axis <- rows
  for (i in seq(1L, length(rows), by = 2L)) {
    axis[[i]][[1]] <- quote(index_from_coord)
    axis[[i]][[4]] <- 0.5
  }
  rows <- c(rows, axis, alist(
    coord_from_index(3, c(0, 1), c(0, 1.5)),
      "`index` must hold whole numbers only; element 2 is 1.5.",
    coord_from_index(3, c(0, 1), c(0, 3e9 + 0.5)),
      "`index` must hold whole numbers only; element 2 is 3000000000.5.",
    coord_from_index(0, c(0, 1), 0.5),
      "`index` must hold whole numbers only; element 1 is 0.5.",
    coord_from_index(3, c(0, 1), "0"),
      "`index` must be numeric, not a character vector.",
    coord_from_index(3, c(0, 1), factor(0)),
      "`index` must be numeric, not a <factor> object.",
    index_from_coord(3, c(0, 1), list(0.5)),
      "`coord` must be numeric, not an object of type list.",
    index_from_coord(3, c(0, 1), as.Date("2026-01-01")),
      "`coord` must be numeric, not a <Date> object.",
    index_from_coord(3, c(0, 1), TRUE),
      "`coord` must be numeric, not a logical vector.",
    coord_centre(-1, c(0, 1)), "`n` must be a count of 0 or more, not -1.",
    coord_centre(NA, c(0, 1)), "`n` must be a count of 0 or more, not NA.",
    coord_centre(NA_real_, c(0, 1)),
      "`n` must be a count of 0 or more, not NA.",
    coord_centre("3", c(0, 1)), "`n` must be numeric, not a character vector.",
    coord_centre(3, 0), "`range` must have length 2, not 1.",
    plot_axis("5"), "`n` must be numeric, not a character vector.",
    plot_axis(0, c(0, 1)), messages$size,
    plot_axis(3, c(1, 0)), messages$range,
    plot_axis(3, c(0, 1), coord = "0.5"),
      "`coord` must be numeric, not a character vector."
  ))
  odd <- seq(1L, length(rows), by = 2L)
  data.frame(
    call = I(rows[odd]),
    message = vapply(rows[odd + 1L], eval, "", envir = environment())
  )
})

test_that("refused inputs raise a kelbim_error naming the user's call", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  failed <- character()
  for (i in seq_len(nrow(refused))) {
    call <- refused$call[[i]]
    err <- tryCatch(eval(call), error = identity)
    got <- if (inherits(err, "error")) {
      sprintf("<%s> in %s: %s", class(err)[1L], deparse1(conditionCall(err)),
              conditionMessage(err))
    } else {
      "no error"
    }
    if (!inherits(err, "kelbim_error") ||
        !identical(conditionCall(err), call) ||
        !identical(conditionMessage(err), refused$message[i])) {
      failed <- c(failed, sprintf("%s\n  got %s", deparse1(call), got))
    }
  }
  expect(length(failed) == 0L,
         paste(c("Refused inputs raised the wrong error:", failed),
               collapse = "\n"))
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
