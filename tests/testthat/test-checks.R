# The checks, called as another package's C calls them: through kelbim.h,
# from kelbimclient (helper-client.R).

# Each row: the check, its argument, and the message it must end the call
# with (NA when the argument passes).
check_cases <- list(
  list("check_size", 1L, NA),
  list("check_size", 2147483647L, NA),
  list("check_size", c(3L, -1L), NA),
  list("check_size", 0L, messages$size),
  list("check_size", -5L, messages$size),
  list("check_size", NA_integer_, messages$size),
  list("check_size", integer(), messages$size),
  list("check_range", c(0, 1), NA),
  list("check_range", c(-1e308, 1e308), NA),
  list("check_range", c(0, 1, NaN), NA),
  list("check_range", c(0, 0), messages$range),
  list("check_range", c(-0, 0), messages$range),
  list("check_range", c(1, 0), messages$range),
  list("check_range", c(0, Inf), messages$range),
  list("check_range", c(-Inf, 0), messages$range),
  list("check_range", c(NaN, 1), messages$range),
  list("check_range", c(NA, 1), messages$range),
  list("check_range", c(0, NA), messages$range),
  list("check_range", 0, messages$range),
  list("check_range", double(), messages$range),
  list("check_extent", c(0, 1, 0, 1), NA),
  list("check_extent", c(0, 1, 2), messages$extent_length),
  list("check_extent", c(0, 1, 0, 1, 0), messages$extent_length),
  list("check_extent", c(NA, NA, NA), messages$extent_length),
  list("check_extent", double(), messages$extent_length),
  list("check_extent", 0, messages$extent_length),
  list("check_extent", c(0, 1), messages$extent_length),
  list("check_extent", c(1, 0, NA, NA), messages$extent_x),
  list("check_extent", c(0, Inf, 0, 1), messages$extent_x),
  list("check_extent", c(0, 1, 2, 2), messages$extent_y),
  list("check_extent", c(0, 1, NaN, 1), messages$extent_y),
  list("check_dimension", c(1L, 1L), NA),
  list("check_dimension", c(0L, 0L), messages$dimension_ncol),
  list("check_dimension", c(NA, 3L), messages$dimension_ncol),
  list("check_dimension", c(3L, NA), messages$dimension_nrow),
  list("check_dimension", c(3L, -2L), messages$dimension_nrow),
  list("check_dimension", 1L, messages$dimension_length),
  list("check_dimension", integer(), messages$dimension_length),
  list("check_dimension", c(1L, 1L, 1L), messages$dimension_length)
)

test_that("each check passes good vectors and names the first fault", {
  skip_on_cran()
  local_client()
  for (case in check_cases) {
    label <- paste0(case[[1]], "(", deparse(case[[2]]), ")")
    if (is.na(case[[3]])) {
      expect_null(call_check(case[[1]], case[[2]]), label = label)
    } else {
      err <- expect_error(call_check(case[[1]], case[[2]]), label = label)
      expect_identical(conditionMessage(err), case[[3]], label = label)
    }
  }
})

test_that("the checks coerce nothing: another storage type meets R's error", {
  skip_on_cran()
  local_client()
  expect_error(call_check("check_size", 1), "INTEGER")
  expect_error(call_check("check_range", 0:1), "REAL")
  expect_error(call_check("check_extent", 0:3), "REAL")
  expect_error(call_check("check_dimension", c(1, 1)), "INTEGER")
})
