routine_calls <- list(
  coord_from_index_ = function(n, range) coord_from_index_(n, range, 0L),
  index_from_coord_ = function(n, range) index_from_coord_(n, range, 0.5)
)

test_that("a bad count or range ends the call with the check's message", {
  cases <- list(
    list(0L, c(0, 1), messages$size),
    list(-5L, c(0, 1), messages$size),
    list(NA_integer_, c(0, 1), messages$size),
    list(integer(), c(0, 1), messages$size),
    list(NULL, c(0, 1), messages$size),
    # The count is checked before the range.
    list(0L, c(1, 0), messages$size),
    list(1L, c(0, 0), messages$range),
    list(1L, c(-0, 0), messages$range),
    list(1L, c(1, 0), messages$range),
    list(1L, c(0, Inf), messages$range),
    list(1L, c(NaN, 1), messages$range),
    list(1L, c(NA, 1), messages$range),
    list(1L, 0, messages$range),
    list(1L, double(), messages$range),
    list(1L, NULL, messages$range)
  )
  for (name in names(routine_calls)) {
    for (case in cases) {
      expect_error_message(routine_calls[[name]](case[[1]], case[[2]]),
                           case[[3]])
    }
  }
})

test_that("an empty input still has its count and range checked", {
  expect_error_message(coord_from_index_(0L, c(0, 1), integer()),
                       messages$size)
  expect_error_message(index_from_coord_(1L, c(1, 1), double()),
                       messages$range)
})

test_that("another storage type meets R's own error, and R carries on", {
  expect_error(coord_centre_(2, c(0, 1)), "INTEGER")
  expect_error(coord_centre_(2L, 0:1), "REAL")
  expect_error(coord_from_index_(2, c(0, 1), 0L), "INTEGER")
  expect_error(coord_from_index_(2L, 0:1, 0L), "REAL")
  expect_error(coord_from_index_(2L, c(0, 1), 0), "INTEGER")
  expect_error(index_from_coord_(2L, c(0, 1), 1L), "REAL")
  expect_error(index_from_coord_(2L, c(0, 1), "a"), "REAL")
  expect_error(coord_from_index_(2L, c(0, 1), list(0L)), "INTEGER")
  expect_identical(coord_from_index_(2L, c(0, 1), 1L), 0.75)
  expect_identical(index_from_coord_(2L, c(0, 1), 0.75), 0)
})

test_that("results are fresh double vectors with no attributes", {
  index <- structure(c(a = 0L, b = 1L), class = "myclass")
  coord <- matrix(c(0.25, 0.75), 1)
  results <- list(
    coord_centre_(2L, c(0, 1)),
    coord_from_index_(2L, c(0, 1), index),
    index_from_coord_(2L, c(0, 1), coord)
  )
  for (res in results) {
    expect_type(res, "double")
    expect_null(attributes(res))
  }
  # The inputs are untouched.
  expect_identical(index, structure(c(a = 0L, b = 1L), class = "myclass"))
  expect_identical(coord, matrix(c(0.25, 0.75), 1))
})
