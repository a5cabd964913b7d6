# The grid routines through kelbim.h, from kelbimclient's C (helper-client.R):
# the values of R's functions, bit for bit, and for a bad argument the
# kelbim_error that R's function raises, in a call of the kelbim_ function.

d <- c(4L, 3L)
e <- c(0, 4, 0, 3)
xs <- c(0, 0.5, 1, 3.999, 4, 4.1, NA, NaN, -Inf)
ys <- c(3, 2.5, 2, 0.001, 0, 1, 1, NaN, 1)
cells <- c(0, 5, 11, 12, -1, NA)

test_that("each grid routine through the header gives R's function's value", {
  skip_on_cran()
  local_client()
  # Each row: the callable's name, its arguments, and R's function's value.
  cases <- list(
    list("row_from_y", list(d, e, ys), row_from_y(d, e, ys)),
    list("col_from_x", list(d, e, xs), col_from_x(d, e, xs)),
    list("cell_from_xy", list(d, e, xs, ys), cell_from_xy(d, e, xs, ys)),
    list("cell_from_xy", list(as.double(d), e, xs, 1), cell_from_xy(d, e, xs, 1)),
    list("cell_from_rowcol", list(d, c(0, 1, 2, 3), c(3, 0, 1, -1)),
         cell_from_rowcol(d, c(0, 1, 2, 3), c(3, 0, 1, -1))),
    list("xy_from_cell", list(d, e, cells), xy_from_cell(d, e, cells)),
    list("adjacent_cells", list(d, cells, "queen", FALSE),
         adjacent_cells(d, cells)),
    list("adjacent_cells", list(d, cells, "rook", TRUE),
         adjacent_cells(d, cells, "rook", TRUE))
  )
  problems <- unlist(lapply(cases, function(case) {
    got <- do.call(call_client_routine, c(case[[1]], case[[2]]))
    if (!identical(got, case[[3]])) {
      paste(case[[1]], difference(got, case[[3]], bits = TRUE))
    }
  }))
  expect_no_failures(problems, length(cases), "grid routines through kelbim.h")
})

test_that("a bad argument through the header raises R's function's error", {
  skip_on_cran()
  local_client()
  # Each row: the callable, its arguments, and R's function's error.
  cases <- list(
    list("row_from_y", list(c(0L, 3L), e, ys), quote(row_from_y(c(0L, 3L), e, ys))),
    list("col_from_x", list(d, c(4, 0, 0, 3), xs), quote(col_from_x(d, c(4, 0, 0, 3), xs))),
    list("cell_from_xy", list(d, e, "1", 1), quote(cell_from_xy(d, e, "1", 1))),
    list("cell_from_xy", list(d, e, 1:2, 1:3), quote(cell_from_xy(d, e, 1:2, 1:3))),
    list("cell_from_rowcol", list(d, 1.5, 1), quote(cell_from_rowcol(d, 1.5, 1))),
    list("xy_from_cell", list(d, e[1:3], 1), quote(xy_from_cell(d, e[1:3], 1))),
    list("adjacent_cells", list(d, 1, "king", FALSE),
         quote(adjacent_cells(d, 1, "king", FALSE))),
    list("adjacent_cells", list(d, 1, "queen", NA),
         quote(adjacent_cells(d, 1, "queen", NA)))
  )
  problems <- unlist(lapply(cases, function(case) {
    got <- tryCatch(do.call(call_client_routine, c(case[[1]], case[[2]])),
                    error = identity)
    want <- tryCatch(eval(case[[3]]), error = identity)
    same <- inherits(got, "kelbim_error") &&
      identical(class(got), class(want)) &&
      identical(conditionMessage(got), conditionMessage(want)) &&
      identical(got$argument, want$argument) &&
      identical(conditionCall(got), call(paste0("kelbim_", case[[1]])))
    if (!same) {
      paste0(case[[1]], ": got ", class(got)[1L], " ", conditionMessage(got))
    }
  }))
  expect_no_failures(problems, length(cases), "bad arguments through kelbim.h")
})
