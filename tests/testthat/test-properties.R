# Properties over random grids, each operation rounded on its own: R's own
# arithmetic rounds every vector operation to double, so it is the reference.

test_that("the centres of all cells equal the centres of indices 0..n-1", {
  set.seed(3)
  for (k in seq_len(200)) {
    g <- random_grid()
    expect_identical(
      coord_centre_(g$n, g$range),
      coord_from_index_(g$n, g$range, seq_len(g$n) - 1L),
      label = paste("grid", g$n, digits17(g$range))
    )
  }
})

test_that("the centre of min-end cell i lies in max-end cell n - 1 - i", {
  set.seed(1)
  for (k in seq_len(200)) {
    g <- random_grid()
    i <- seq_len(g$n) - 1L
    centres <- coord_from_index_(g$n, g$range, i)
    expect_identical(index_from_coord_(g$n, g$range, centres),
                     as.double(g$n - 1L - i),
                     label = paste("grid", g$n, digits17(g$range)))
  }
})

test_that("results match the formulas evaluated one operation at a time", {
  set.seed(2)
  for (k in seq_len(200)) {
    g <- random_grid()
    min <- g$range[1]
    max <- g$range[2]
    step <- (max - min) / g$n
    i <- sample.int(g$n, min(g$n, 500L)) - 1L
    expect_identical(coord_from_index_(g$n, g$range, i),
                     (step * 0.5 + min) + i * step,
                     label = paste("centres of grid", g$n, digits17(g$range)))
    x <- stats::runif(500, min, max)
    expect_identical(index_from_coord_(g$n, g$range, x),
                     pmin(trunc((max - x) / step), g$n - 1),
                     label = paste("indices of grid", g$n, digits17(g$range)))
  }
})
