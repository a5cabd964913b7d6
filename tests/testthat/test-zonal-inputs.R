# summarise_cells() and zonal_summary(): values, weights and tables of cells
# read as their users mean them.

# A grid of 4 columns and 3 rows over (0, 4) x (0, 3), cell k of value k + 1.
d <- c(4, 3)
e <- c(0, 4, 0, 3)
v <- as.double(1:12)

test_that("a named dimension places a raster's values by its names", {
  skip_without_peer("terra")
  r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, vals = v)
  cells <- data.frame(id = c(1, 1, 2), cell = c(11, 6, 1),
                      fraction = c(1, 0.5, 0.25))
  funs <- c("weighted_sum", "weighted_mean", "sum")
  want <- summarise_cells(d, e, cells, v, fun = funs, weights = rev(v))
  named <- c(nrow = 3, ncol = 4)
  grids <- list(list(named, e), list(list(dimension = named, extent = e)))
  # A raster as values, as weights, or as both.
  layers <- list(list(values = r, weights = rev(v)),
                 list(values = v, weights = terra::rast(r, vals = rev(v))),
                 list(values = r, weights = terra::rast(r, vals = rev(v))))
  for (grid in grids) {
    for (l in layers) {
      got <- do.call(summarise_cells, c(grid, list(cells), l, fun = list(funs)))
      expect_identical(got, want)
    }
  }
  expect_identical(want$weighted_sum[1], 12 * 1 + 0.5 * 7 * 6)
})

test_that("a matrix of the grid's rows and columns is read as count_in_cells() gives it", {
  # Two points in cell 1 of a square grid, counted and summed.
  counts <- count_in_cells(c(2, 2), c(0, 2, 0, 2), c(1.5, 1.5), c(1.5, 1.6))
  got <- summarise_cells(c(2, 2), c(0, 2, 0, 2), data.frame(id = 1, cell = 0:3),
                         counts, fun = c("sum", "max"))
  expect_identical(got, data.frame(id = 1L, sum = 2, max = 2))
  one <- summarise_cells(c(2, 2), c(0, 2, 0, 2), data.frame(id = 1, cell = 1),
                         counts, fun = "sum")
  expect_identical(one$sum, 2)
  # The same bits as the cells in order, as values and as weights, beside
  # vectors, matrices of layers and rasters; on grids of one row and one
  # column too, whose matrices are the cells in order.
  set.seed(4)
  grids <- list(c(4, 3), c(3, 3), c(5, 1), c(1, 4))
  funs <- c("sum", "mean", "median", "weighted_mean", "frac")
  for (g in grids) {
    n <- prod(g)
    ext <- c(0, g[1], 0, g[2])
    m <- matrix(sample(c(0:5, NA), n, TRUE), g[2], g[1])
    w <- matrix(runif(n), g[2], g[1])
    inorder <- as.vector(t(m))
    winorder <- as.vector(t(w))
    cells <- data.frame(id = sample(1:3, 2 * n, TRUE),
                        cell = sample(0:(n - 1), 2 * n, TRUE),
                        fraction = runif(2 * n))
    want <- summarise_cells(g, ext, cells, inorder, fun = funs,
                            weights = winorder)
    forms <- list(list(m, w), list(m, winorder), list(inorder, w),
                  list(matrix(inorder), w))
    for (f in forms) {
      got <- summarise_cells(g, ext, cells, f[[1]], fun = funs, weights = f[[2]])
      expect_identical(got, want, label = sprintf("%d x %d", g[2], g[1]))
    }
    poly <- cbind(c(0, g[1], 0), c(0, 0, g[2]))
    expect_identical(zonal_summary(g, ext, poly, m, fun = funs, weights = w),
                     zonal_summary(g, ext, poly, inorder, fun = funs,
                                   weights = winorder))
    if (requireNamespace("terra", quietly = TRUE)) {
      r <- terra::rast(ncols = g[1], nrows = g[2], xmin = 0, xmax = g[1],
                       ymin = 0, ymax = g[2], vals = winorder)
      got <- summarise_cells(g, ext, cells, m, fun = funs, weights = r)
      expect_identical(got, want)
    }
  }
  # Columns and rows, as a stars attribute lies, are no layout of a plain
  # matrix or array.
  for (x in list(matrix(v, 4), array(v, c(4, 3, 1)))) {
    err <- expect_error(summarise_cells(d, e, data.frame(id = 1, cell = 0),
                                        x, fun = "sum"),
                        class = "kelbim_error_layers")
    expect_match(conditionMessage(err), "rows and columns as count_in_cells()",
                 fixed = TRUE)
  }
  expect_error(summarise_cells(d, e, data.frame(id = 1, cell = 0), v,
                               fun = "weighted_sum", weights = matrix(v, 4)),
               class = "kelbim_error_layers")
})

test_that("each attribute of a stars object is a layer", {
  skip_without_peer("stars")
  r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, vals = v)
  s <- stars::st_as_stars(r)
  both <- stats::setNames(c(s, s * 10), c("a", "b"))
  cells <- data.frame(id = c(1, 1, 2), cell = c(0, 5, 11),
                      fraction = c(1, 0.5, 1))
  funs <- c("mean", "min", "weighted_sum")
  want <- summarise_cells(d, e, cells, cbind(a = v, b = v * 10), fun = funs,
                          weights = rev(v))
  expect_identical(names(want), c("id", "mean.a", "mean.b", "min.a", "min.b",
                                  "weighted_sum.a", "weighted_sum.b"))
  expect_identical(summarise_cells(both, cells, fun = funs, weights = rev(v)),
                   want)
  expect_identical(summarise_cells(d, e, cells, both, fun = funs,
                                   weights = s * 0 + rev(v)), want)
  # One attribute is read in place, beside weights read in windows.
  expect_identical(summarise_cells(d, e, cells, s, fun = "weighted_sum",
                                   weights = terra::rast(r, vals = rev(v))),
                   summarise_cells(d, e, cells, v, fun = "weighted_sum",
                                   weights = rev(v)))
  # Attributes of bands besides x and y are refused.
  bands <- stars::st_as_stars(c(r, r * 2))
  bands$other <- bands[[1]]
  err <- expect_error(summarise_cells(bands, cells), class = "kelbim_error_layers")
  expect_match(conditionMessage(err), "stars object of 2 attributes",
               fixed = TRUE)
})

test_that("the coverage is read from the columns peers name it by", {
  cells <- data.frame(id = c(1, 1, 2), cell = c(0, 5, 11),
                      fraction = c(0.25, 0.5, 1))
  funs <- c("count", "mean", "frac")
  want <- summarise_cells(d, e, cells, v, fun = funs)
  for (name in c("weights", "coverage_fraction")) {
    peer <- stats::setNames(cells, c("id", "cell", name))
    expect_identical(summarise_cells(d, e, peer, v, fun = funs), want,
                     label = name)
    expect_identical(summarise_cells(d, e, as.list(peer), v, fun = funs), want,
                     label = name)
  }
  err <- expect_error(summarise_cells(d, e, cbind(cells, weights = 1), v),
                      class = "kelbim_error_cells")
  expect_match(conditionMessage(err),
               "two columns of coverage, `fraction` and `weights`", fixed = TRUE)
})

test_that("a raster without values is refused", {
  skip_without_peer("terra")
  empty <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                       ymax = 3)
  cells <- data.frame(id = 1, cell = 0:1)
  calls <- list(quote(summarise_cells(empty, cells)),
                quote(summarise_cells(d, e, cells, empty)),
                quote(summarise_cells(d, e, cells, v, fun = "weighted_mean",
                                      weights = empty)),
                quote(zonal_summary(empty, cbind(c(0, 4, 0), c(0, 0, 3)))))
  for (call in calls) {
    err <- expect_error(expect_no_warning(eval(call)),
                        class = "kelbim_error_layers")
    expect_match(conditionMessage(err), "holds no values", fixed = TRUE)
  }
  skip_without_peer("raster")
  expect_error(summarise_cells(d, e, cells, raster::raster(empty)),
               class = "kelbim_error_layers")
})

test_that("the rows are those of the ids the table holds, in increasing order", {
  funs <- c("count", "sum", "median")
  # FIPS codes; ids far apart; ids in runs out of order, and interleaved.
  cases <- list(
    list(id = c(37001, 37001, 37199), cell = c(0, 1, 2)),
    list(id = c(2^22 + 5, 1, 2^11 + 1, 2^22 + 4, 2), cell = c(3, 4, 5, 6, 7)),
    list(id = c(5, 5, 2, 9, 9, 2), cell = c(0, 1, 2, 3, 4, 5)),
    list(id = c(3, 1, 3, 1, 2), cell = c(0, 1, 2, 3, 4)),
    list(id = integer(), cell = integer())
  )
  for (case in cases) {
    table <- as.data.frame(case)
    got <- summarise_cells(d, e, table, v, fun = funs)
    ids <- sort(unique(case$id))
    # The same as ids numbered from 1 in that order.
    renumbered <- transform(table, id = match(id, ids))
    want <- summarise_cells(d, e, renumbered, v, fun = funs)
    want$id <- as.integer(ids)
    expect_identical(got, want, label = deparse1(case$id))
  }
  expect_identical(
    summarise_cells(d, e, as.data.frame(cases[[1]]), v, fun = "sum"),
    data.frame(id = c(37001L, 37199L), sum = c(3, 3)))
})

test_that("frac columns are named by the shortest decimal that reads back", {
  values <- c(0.1 + 0.2, 0.3, 2^-1074, 1e5, 1 / 3, 0.5)
  n <- length(values)
  cells <- data.frame(id = 1, cell = seq_len(n) - 1)
  got <- summarise_cells(c(n, 1), c(0, n, 0, 1), cells, values, fun = "frac")
  expect_identical(names(got),
                   c("id", "frac_5e-324", "frac_0.3", "frac_0.30000000000000004",
                     "frac_0.3333333333333333", "frac_0.5", "frac_1e+05"))
  expect_identical(as.numeric(sub("^frac_", "", names(got)[-1])),
                   sort(values))
})

test_that("weighted_mean follows its formula where the weights sum to 0", {
  cases <- list(
    list(values = c(1, 1), weights = c(1, -1), want = NaN),
    list(values = c(2, 1), weights = c(1, -1), want = Inf),
    list(values = c(1, 3), weights = c(1, -1), want = -Inf),
    list(values = c(1, 2), weights = c(0, 0), want = NaN),
    list(values = c(NA, NA), weights = c(1, 1), want = NA_real_),
    list(values = c(1, 2), weights = c(NA, NA), want = NA_real_)
  )
  cells <- data.frame(id = 1, cell = 0:1)
  for (case in cases) {
    got <- summarise_cells(c(2, 1), c(0, 2, 0, 1), cells, case$values,
                           fun = "weighted_mean", weights = case$weights)
    # identical() tells NA from NaN, which expect_identical() does not.
    expect_true(identical(got$weighted_mean, case$want),
                label = deparse1(case[c("values", "weights")]))
  }
  # A cell of no coverage counts for nothing, as in `mean`.
  got <- summarise_cells(c(2, 1), c(0, 2, 0, 1),
                         data.frame(id = 1, cell = 0, fraction = 0), c(1, 2),
                         fun = c("mean", "weighted_mean"), weights = c(1, 1))
  expect_true(identical(got, data.frame(id = 1L, mean = NA_real_,
                                        weighted_mean = NA_real_)))
})
