# Properties over random grids, each operation rounded on its own: R's own
# arithmetic rounds every vector operation to double, so it is the reference.
# Each property is one expectation over all its grids, listing those where it
# fails.

grids <- 200

grid_failure <- function(g, problem) {
  if (is.null(problem)) {
    return(NULL)
  }
  paste0("grid ", g$n, ", c(", digits17(g$range), "): ", problem)
}

test_that("the centres of all cells equal the centres of indices 0..n-1", {
  withr::local_seed(3)
  failures <- character()
  for (k in seq_len(grids)) {
    g <- random_grid()
    i <- seq_len(g$n) - 1L
    failures <- c(failures, grid_failure(g, difference(
      coord_centre_(g$n, g$range), coord_from_index_(g$n, g$range, i), i
    )))
  }
  expect_no_failures(failures, grids, "coord_centre_ against the indices")
})

test_that("the centre of min-end cell i lies in max-end cell n - 1 - i", {
  withr::local_seed(1)
  failures <- character()
  for (k in seq_len(grids)) {
    g <- random_grid()
    i <- seq_len(g$n) - 1L
    centres <- coord_from_index_(g$n, g$range, i)
    failures <- c(failures, grid_failure(g, difference(
      index_from_coord_(g$n, g$range, centres), as.double(g$n - 1L - i),
      centres
    )))
  }
  expect_no_failures(failures, grids, "the cells of the centres")
})

test_that("results match the formulas evaluated one operation at a time", {
  withr::local_seed(2)
  centres <- character()
  indices <- character()
  for (k in seq_len(grids)) {
    g <- random_grid()
    min <- g$range[1]
    max <- g$range[2]
    step <- (max - min) / g$n
    i <- sample.int(g$n, min(g$n, 500L)) - 1L
    centres <- c(centres, grid_failure(g, difference(
      coord_from_index_(g$n, g$range, i), (step * 0.5 + min) + i * step, i
    )))
    x <- stats::runif(500, min, max)
    indices <- c(indices, grid_failure(g, difference(
      index_from_coord_(g$n, g$range, x),
      pmin(trunc((max - x) / step), g$n - 1), x
    )))
  }
  expect_no_failures(centres, grids, "coord_from_index_ against its formula")
  expect_no_failures(indices, grids, "index_from_coord_ against its formula")
})
