# The routines, called as another package's C++ calls them: through
# kelbim.h, from kelbimclient (helper-client.R). Each must give what .Call of
# the routine gives, value or error, bit for bit.

# What a call gives: its value, or the message it ends with.
outcome <- function(expr) {
  tryCatch(list(value = expr),
    error = function(e) list(error = conditionMessage(e))
  )
}

# Each row: the routine and its arguments. The cases tell the routines and
# their arguments apart, reach both the lane loops and the one-element loop,
# and end in the library's and R's errors.
header_cases <- list(
  list("coord_centre_", list(5L, c(-1, 1))),
  list("coord_centre_", list(1001L, c(-5, 5))),
  list("coord_centre_", list(0L, c(0, 1))),
  list("coord_centre_", list(3L, c(0, Inf))),
  list("coord_centre_", list(integer(), c(0, 1))),
  list("coord_centre_", list(3L, 0)),
  list("coord_centre_", list(-1L, c(0, 1))),
  list("coord_centre_", list(2, c(0, 1))),
  list("coord_from_index_", list(10L, c(0, 100), c(0L, 9L, 10L, -1L, NA, 5L))),
  list("coord_from_index_", list(1000L, c(-5, 5), 999:-1)),
  list("coord_from_index_", list(3L, c(0, 1), integer())),
  list("coord_from_index_", list(0L, c(0, 1), 0L)),
  list("coord_from_index_", list(1L, c(1, 0), 0L)),
  list("coord_from_index_", list(2L, c(0, 1), 0)),
  list("index_from_coord_", list(
    10L, c(0, 100), c(95, 50, 5, 100.1, -0.1, Inf, NA, NaN)
  )),
  list("index_from_coord_", list(
    1000L, c(-5, 5), seq(-5, 5, length.out = 1001)
  )),
  list("index_from_coord_", list(3L, c(0, 1), c(0, 1e-17, 1))),
  list("index_from_coord_", list(3L, c(0, 1), double())),
  list("index_from_coord_", list(NA_integer_, c(0, 1), 0.5)),
  list("index_from_coord_", list(1L, c(0, NaN), 0.5)),
  list("index_from_coord_", list(2L, c(0, 1), 1L))
)

test_that("each routine through the header is the routine itself", {
  skip_on_cran()
  local_client()
  differ <- character()
  for (case in header_cases) {
    name <- case[[1]]
    args <- case[[2]]
    registered <- outcome(do.call(.Call, c(name, args, PACKAGE = "kelbim")))
    header <- outcome(do.call(call_client_routine, c(name, args)))
    if (!identical(header, registered)) {
      call <- paste(vapply(args, deparse1, ""), collapse = ", ")
      differ <- c(differ, paste0(name, "(", call, ")"))
    }
  }
  expect(
    length(differ) == 0,
    paste0("differ from .Call:\n", paste(head(differ, 10), collapse = "\n"))
  )
})

test_that("a routine through the header rounds as the routine does", {
  skip_on_cran()
  local_client()
  expect_identical(
    call_client_routine("coord_from_index_", 5L, c(-1, 1), 3L),
    unfused_centre
  )
})

test_that("an error comes back to a C++ caller before it ends the call", {
  skip_on_cran()
  local_client()
  held <- function(..., env) {
    .Call("client_held_cell_from_xy", ..., env, PACKAGE = "kelbimclient")
  }
  # The error of cell_from_xy(), raised only once the caller's object is
  # released.
  cases <- list(
    list(c(4, 3), c(0, 4, 0, 3), "a", 1),
    list(c(4, 3), c(0, 4, 0, 3), 1:2, 1:3),
    list(c(4, 0), c(0, 4, 0, 3), 1, 1)
  )
  for (args in cases) {
    env <- new.env()
    err <- tryCatch(do.call(held, c(args, env = env)), error = identity)
    expected <- tryCatch(do.call(cell_from_xy, args), error = identity)
    expect_identical(class(err), class(expected))
    expect_identical(conditionMessage(err), conditionMessage(expected))
    expect_identical(conditionCall(err), quote(kelbim_cell_from_xy()))
    expect_true(env$released)
  }
  # A result is the result.
  env <- new.env()
  args <- list(c(4, 3), c(0, 4, 0, 3), c(0.5, 3.5, 9), c(2.5, 0.5, 1))
  expect_identical(do.call(held, c(args, env = env)),
                   do.call(cell_from_xy, args))
  expect_true(env$released)
})
