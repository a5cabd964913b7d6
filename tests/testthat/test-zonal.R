# summarise_cells() and zonal_summary(): exact summaries per zone.

# Four cells in a row over (0, 4) x (0, 1); id 1 has cells 0, 1, 3 (and
# 2, whose value is NA), id 2 only the NA cell, id 3 none (and no row), id 4
# cell 1.
row4 <- c(4, 1)
ext4 <- c(0, 4, 0, 1)
table4 <- data.frame(id = c(1, 1, 1, 1, 2, 4), cell = c(0, 1, 2, 3, 2, 1),
                     fraction = c(0.5, 1, 1, 0.5, 1, 0.25))
values4 <- c(3, 1, NA, 3)
weights4 <- c(2, 4, 1, NA)

test_that("each summary is its definition, on a table worked by hand", {
  cases <- list(
    count = c(2, 0, 0, 0.25),
    sum = c(4, 0, 0, 0.25),
    mean = c(2, NA, NA, 1),
    min = c(1, NA, NA, 1),
    max = c(3, NA, NA, 1),
    weighted_sum = c(7, 0, 0, 1),
    weighted_mean = c(1.4, NA, NA, 1),
    variance = c(1, NA, NA, 0),
    stdev = c(1, NA, NA, 0),
    coefficient_of_variation = c(0.5, NA, NA, 0),
    median = c(1, NA, NA, 1),
    mode = c(1, NA, NA, 1),
    majority = c(1, NA, NA, 1),
    minority = c(1, NA, NA, 1),
    variety = c(2, 0, 0, 1)
  )
  ids <- c(1L, 2L, 4L)
  for (f in names(cases)) {
    got <- summarise_cells(row4, ext4, table4, values4, fun = f,
                           weights = if (startsWith(f, "weighted")) weights4)
    expect_identical(got, data.frame(id = ids, x = cases[[f]][ids],
                                     row.names = NULL) |>
                       stats::setNames(c("id", f)), label = f)
  }
  q <- summarise_cells(row4, ext4, table4, values4, fun = "quantile",
                       quantiles = c(0, 0.75, 1))
  expect_identical(q, data.frame(id = ids, q00 = c(1, NA, 1),
                                 q75 = c(3, NA, 1),
                                 q100 = c(3, NA, 1)))
  frac <- summarise_cells(row4, ext4, table4, values4,
                          fun = c("frac", "weighted_frac"),
                          weights = weights4)
  expect_identical(frac, data.frame(
    id = ids, frac_1 = c(0.5, NA, 1), frac_3 = c(0.5, NA, 0),
    weighted_frac_1 = c(0.8, NA, 1), weighted_frac_3 = c(0.2, NA, 0)
  ))
})

test_that("ties, modes and quantiles are decided on exact sums of coverage", {
  # Value 4 covers 0.1 + 0.2, which is more than 0.3 exactly; value 9 0.3;
  # value 5 0.3 + 0.3, value 7 0.6, a tie that goes to the smaller.
  d <- c(6, 1)
  e <- c(0, 6, 0, 1)
  v <- c(4, 4, 9, 5, 5, 7)
  t1 <- data.frame(id = 1L, cell = 0:2, fraction = c(0.1, 0.2, 0.3))
  got <- summarise_cells(d, e, t1, v, fun = c("mode", "minority", "median"))
  expect_identical(got, data.frame(id = 1L, mode = 4, minority = 9,
                                   median = 4))
  t2 <- data.frame(id = 1L, cell = 3:5, fraction = c(0.3, 0.3, 0.6))
  got <- summarise_cells(d, e, t2, v, fun = c("mode", "minority", "variety"))
  expect_identical(got, data.frame(id = 1L, mode = 5, minority = 5,
                                   variety = 2))
  # Equal coverage: quantile(type = 1).
  set.seed(3)
  x <- sample(c(round(rnorm(40), 1), NA))
  cells <- data.frame(id = 1L, cell = seq_along(x) - 1)
  probs <- c(0, 0.125, 0.25, 0.5, 0.875, 1)
  got <- summarise_cells(c(length(x), 1), c(0, 1, 0, 1), cells, x,
                         fun = "quantile", quantiles = probs)
  expect_identical(unname(unlist(got[-1])),
                   unname(stats::quantile(x, probs, type = 1, na.rm = TRUE)))
})

test_that("sums are rounded once from the exact sum", {
  cases <- list(
    list(c(1e300, 1, -1e300), NULL, 1),
    list(c(1, 2^-53, 2^-53), NULL, 1 + 2^-52),
    # 2^-1075, a tie between 0 and the least double, goes to 0 (even); one
    # and a half of the least double goes to two.
    list(c(2^-1074, 0, 0), c(0.5, 1, 1), 0),
    list(c(2^-1074, 2^-1074, 2^-1074), c(0.5, 0.5, 0.5), 2^-1073),
    list(c(1e308, 1e308, -1e308), NULL, 1e308),
    list(c(1e308, 1e308, 1e308), NULL, Inf),
    list(c(0.1, 0.1, 0.1), c(0.1, 0.1, 0.1), 0.03 + 2^-58),
    list(c(1e200, 1e-200, -1e200), c(1e-300, 1, 1e-300), 1e-200)
  )
  for (case in cases) {
    cells <- data.frame(id = 1L, cell = 0:2)
    if (!is.null(case[[2]])) cells$fraction <- case[[2]]
    got <- summarise_cells(c(3, 1), c(0, 3, 0, 1), cells, case[[1]],
                           fun = "sum")
    expect_identical(got$sum, case[[3]], label = deparse(case[[1]]))
  }
  # Products of three doubles, far beyond the doubles' range in between.
  cells <- data.frame(id = 1:2, cell = 0:1, fraction = c(2^-1000, 2^-600))
  got <- summarise_cells(c(2, 1), c(0, 2, 0, 1), cells, c(2^-1000, 2^600),
                         fun = c("weighted_sum", "sum"),
                         weights = c(2^1000, 2^-1))
  expect_identical(got$weighted_sum, c(2^-1000, 0.5))
  expect_identical(got$sum, c(0, 1))
  got <- summarise_cells(c(2, 1), c(0, 2, 0, 1), cells[1, ], c(-1, 1),
                         fun = "weighted_sum", weights = c(Inf, 1))
  expect_identical(got$weighted_sum, -Inf)
})

test_that("negative sums at the accumulator's digit boundaries keep their top bit", {
  # -1 = 3 + -4, and every -2^(32k): the top digit of such a sum is carried
  # out as -1.
  cells <- data.frame(id = 1, cell = 0:1)
  got <- summarise_cells(c(2, 1), c(0, 2, 0, 1), cells, c(3, -4),
                         fun = c("sum", "mean"))
  expect_identical(unlist(got[c("sum", "mean")], use.names = FALSE), c(-1, -0.5))
  square <- list(cbind(c(0, 2, 2, 0, 0), c(0, 0, 1, 1, 0)))
  got <- zonal_summary(c(2, 1), c(0, 2, 0, 1), square, c(3, -4),
                       fun = c("sum", "mean"))
  expect_identical(unlist(got[c("sum", "mean")], use.names = FALSE), c(-1, -0.5))
  for (k in -33:31) {
    # and with a fraction below the top bit: s + -2s = -s
    for (v in list(c(3, -4), c(1, -2) * (1 + 2^-52))) {
      got <- summarise_cells(c(2, 1), c(0, 2, 0, 1), cells, v * 2^(32 * k),
                             fun = "sum")
      expect_identical(got$sum, sum(v) * 2^(32 * k), label = paste(k, v[1]))
    }
  }
  # Zones of small whole numbers: doubles give what integers give, every
  # summary built on the sums.
  set.seed(36)
  v <- sample(-3:3, 2000, TRUE)
  cells <- data.frame(id = rep(1:400, each = 5), cell = seq_along(v) - 1)
  fun <- c("sum", "mean", "variance", "stdev", "coefficient_of_variation")
  grid <- list(c(2000, 1), c(0, 2000, 0, 1))
  doubles <- summarise_cells(grid[[1]], grid[[2]], cells, as.double(v), fun = fun)
  expect_identical(doubles, summarise_cells(grid[[1]], grid[[2]], cells, v, fun = fun))
  expect_identical(doubles$sum, as.double(rowsum(v, cells$id)[, 1]))
})

test_that("products below the doubles' range are summed within the accumulator", {
  skip_without_peer("Rmpfr")
  # Three factors whose product's low part is 0, far below 2^-1074.
  cells <- data.frame(id = 1, cell = 0, fraction = 2^-1000)
  cases <- list(c(2^-1000, 0), c(-2^-1000, 0), c(2^1000, 2^-1000),
                c(2^926, 2^-1074), c(2^925, 0), c(3 * 2^925, 2^-1073))
  for (case in cases) {
    got <- summarise_cells(c(1, 1), c(0, 1, 0, 1), cells, case[1],
                           fun = "weighted_sum", weights = 2^-1000)
    expect_identical(got$weighted_sum, case[2], label = format(case[1]))
  }
  # Powers of two of exponents over the whole range: values, weights
  # and fractions, either sign.
  set.seed(1074)
  n <- 1000
  sign <- function() sample(c(-1, 1), n, TRUE)
  values <- sign() * 2^sample(-1071:1023, n, TRUE)
  weights <- sign() * 2^sample(-600:600, n, TRUE)
  fraction <- 2^sample(-1074:0, n, TRUE)
  id <- sample(1:20, n, TRUE)
  cells <- data.frame(id = id, cell = seq_len(n) - 1, fraction = fraction)
  got <- summarise_cells(c(n, 1), c(0, n, 0, 1), cells, values,
                         fun = c("sum", "weighted_sum"), weights = weights)
  # Products of three such factors span fewer than 6000 bits.
  exact <- function(...) {
    terms <- Reduce(`*`, lapply(list(...), Rmpfr::mpfr, precBits = 6000))
    vapply(split(terms, id), function(t) Rmpfr::asNumeric(sum(t)), 0,
           USE.NAMES = FALSE)
  }
  expect_identical(got$sum, exact(fraction, values))
  expect_identical(got$weighted_sum, exact(fraction, values, weights))
})

test_that("sums of many cells are exact over any spread of magnitudes", {
  skip_without_peer("Rmpfr")
  set.seed(8)
  n <- 2600
  half <- rnorm(n / 2) * 2^sample(-80:80, n / 2, TRUE)
  cases <- list(
    spread = rnorm(n) * 2^sample(-1070:990, n, TRUE),
    narrow = runif(n),
    # Full mantissas: runif() alone gives 32 bits.
    fine = runif(n) + runif(n) * 2^-32,
    cancelling = sample(c(half, -half)) + c(2^-70, numeric(n - 1)),
    subnormal = sample(-3000:3000, n, TRUE) * 2^-1074,
    beyond = c(runif(n - 3), 2^1023, -2^1023, 2^1001),
    missing = replace(rnorm(n), sample(n, 300), NA),
    integers = sample(c(-2^31 + 1, 2^31 - 1, 0:9, NA), n, TRUE)
  )
  # Sums of products of doubles span fewer than 3300 bits.
  exact <- function(f, v) {
    kept <- !is.na(v)
    Rmpfr::asNumeric(sum(Rmpfr::mpfr(f[kept], 3300) *
                           Rmpfr::mpfr(v[kept], 3300)))
  }
  whole <- data.frame(id = 1L, cell = seq_len(n) - 1)
  parts <- cbind(whole, fraction = sample(c(1, 1, runif(5)), n, TRUE))
  for (name in names(cases)) {
    v <- cases[[name]]
    if (name == "integers") v <- as.integer(v)
    got <- summarise_cells(c(n, 1), c(0, n, 0, 1), whole, v, fun = "sum")
    expect_identical(got$sum, exact(rep(1, n), v), label = name)
    got <- summarise_cells(c(n, 1), c(0, n, 0, 1), parts, v,
                           fun = c("count", "sum"))
    expect_identical(got$sum, exact(parts$fraction, v), label = name)
    expect_identical(got$count, exact(parts$fraction, !is.na(v)),
                     label = name)
  }
})

test_that("sums are exact whatever bound the block before suggests", {
  skip_without_peer("Rmpfr")
  set.seed(9)
  # Values with full mantissas, either sign, below 2^k.
  fine <- function(n, k) {
    (runif(n) + runif(n) * 2^-32) * sample(c(-1, 1), n, TRUE) * 2^(k - 1)
  }
  b <- 1024 # the values a block extracts at once
  # Zones of consecutive cells, each a run of whole blocks (but the last
  # zone), summed one after another: each block's values against the bound
  # of the block before, too small, reached exactly, far too large, or with
  # values that the extraction declines.
  zones <- list(
    rising = c(fine(b, 0), fine(b, 40),
               replace(fine(b, 30), 1:2, c(2^40, -2^40)), fine(b, 70)),
    falling = c(fine(b, 60), fine(b, 35), fine(b, -60), fine(b, -1000),
                sample(-3000:3000, b, TRUE) * 2^-1074),
    edges = c(fine(b, 0), fine(b, 1000), fine(b, -1),
              replace(fine(b, 0), 5, 2^1000), fine(b, 1000)),
    infinite = c(fine(b, 0), replace(fine(b, 50), 7, -Inf), fine(b, 0)),
    missing = c(fine(b, 0), replace(fine(b, 0), c(3, 900), NA), fine(b, 20)),
    tail = c(fine(b, 9), fine(3, 12))
  )
  v <- unlist(zones, use.names = FALSE)
  n <- length(v)
  id <- rep(seq_along(zones), lengths(zones))
  exact <- function(x, f = rep(1, length(x))) {
    kept <- !is.na(x)
    Rmpfr::asNumeric(sum(Rmpfr::mpfr(x[kept], 3300) * f[kept]))
  }
  cells <- data.frame(id = id, cell = seq_len(n) - 1)
  got <- summarise_cells(c(n, 1), c(0, n, 0, 1), cells, v,
                         fun = c("count", "sum"))
  expect_identical(got$sum, vapply(zones, exact, 0, USE.NAMES = FALSE))
  expect_identical(got$count, as.double(lengths(zones) - c(0, 0, 0, 0, 2, 0)))
  # Coverage below 1: products staged, and their errors, a block each.
  cells$fraction <- runif(n)
  got <- summarise_cells(c(n, 1), c(0, n, 0, 1), cells, v, fun = "sum")
  expect_identical(got$sum, mapply(exact, split(v, id),
                                   split(cells$fraction, id),
                                   USE.NAMES = FALSE))
})

test_that("summaries are the same bits whatever the order of cells and features", {
  skip_without_peer("terra")
  set.seed(11)
  d <- c(20, 16)
  e <- c(-1, 9, -2, 6)
  funs <- c("count", "sum", "mean", "min", "max", "weighted_mean", "variance",
            "median", "quantile", "mode", "minority", "variety", "frac")
  n <- prod(d)
  for (i in 1:5) {
    # Rings that neither cross nor touch themselves, and may overlap one
    # another, as features do.
    features <- lapply(1:4, function(k) {
      ring <- random_star(6, -2, 8, lattice = FALSE)
      list(cbind(ring[, 1], ring[, 2] - 1))
    })
    v <- cbind(a = sample(c(round(rnorm(n) * 1e3, 2), NA), n, TRUE),
               b = rnorm(n) * 10^sample(-300:300, n, TRUE))
    w <- runif(n)
    args <- list(fun = funs, weights = w, quantiles = c(0.2, 0.5))
    one <- do.call(zonal_summary, c(list(d, e, features, v), args))
    r <- terra::rast(ncols = d[1], nrows = d[2], xmin = e[1], xmax = e[2],
                     ymin = e[3], ymax = e[4], nlyrs = 2, vals = v)
    names(r) <- c("a", "b")
    wr <- terra::rast(r[[1]], vals = w)
    expect_identical(do.call(zonal_summary, c(list(r, features), args)), one)
    expect_identical(do.call(zonal_summary,
                             c(list(r, features, r, weights = wr),
                               args[-2])), one)
    # Features in two calls and in reverse.
    first <- do.call(zonal_summary, c(list(d, e, features[1:2], v), args))
    second <- do.call(zonal_summary, c(list(d, e, features[3:4], v), args))
    common <- intersect(names(first), names(one))
    expect_identical(first[common], one[1:2, common] |>
                       `row.names<-`(NULL))
    back <- do.call(zonal_summary, c(list(d, e, rev(features), v), args))
    back$id <- 5L - back$id
    back <- back[order(back$id), names(one)]
    row.names(back) <- NULL
    expect_identical(back, one)
    # The table of cells, shuffled, its ids in runs out of order, and a
    # vector per layer.
    cells <- cells_in_polygons(d, e, features, rule = "fraction")
    shuffled <- cells[sample(nrow(cells)), ]
    expect_identical(do.call(summarise_cells, c(list(d, e, shuffled, v),
                                                args)), one)
    runs <- cells[order(-cells$id, -cells$cell), ]
    expect_identical(do.call(summarise_cells, c(list(d, e, runs, v), args)),
                     one)
    expect_identical(do.call(summarise_cells, c(list(r, runs),
                                                args[-2], weights = list(wr))),
                     one)
    a <- do.call(summarise_cells, c(list(d, e, cells, v[, "a"]), args))
    # Each layer has a frac column for every value of any layer.
    expect_identical(unname(a[-1]),
                     unname(one[paste0(names(a)[-1], ".a")]))
  }
})

test_that("values read in windows give the bits of values in place", {
  skip_without_peer("terra")
  # Zones of more values than a window holds, a thin diagonal whose rows'
  # windows would read mostly cells outside it, and two parts far apart.
  set.seed(21)
  d <- c(600, 400)
  e <- c(0, 600, 0, 400)
  features <- terra::vect(c(
    "POLYGON ((10 10, 590 10, 590 390, 10 390, 10 10))",
    "POLYGON ((0 0, 20 0, 600 400, 580 400, 0 0))",
    "MULTIPOLYGON (((5 5, 50 5, 50 60, 5 5)), ((500 300, 590 300, 590 395, 500 300)))"
  ))
  n <- prod(d)
  v <- cbind(a = sample(c(rnorm(1000), NA), n, TRUE), b = rnorm(n),
             c = sample(1:7, n, TRUE))
  w <- runif(n)
  r <- terra::rast(ncols = d[1], nrows = d[2], xmin = e[1], xmax = e[2],
                   ymin = e[3], ymax = e[4], nlyrs = 3, vals = v)
  names(r) <- colnames(v)
  funs <- c("count", "mean", "min", "weighted_sum", "variance", "median",
            "majority", "variety")
  want <- zonal_summary(d, e, features, v, fun = funs, weights = w)
  expect_identical(zonal_summary(r, features, fun = funs, weights = w), want)
  cells <- cells_in_polygons(d, e, features, rule = "fraction")
  shuffled <- cells[sample(nrow(cells)), ]
  expect_identical(summarise_cells(r, shuffled, fun = funs,
                                   weights = terra::rast(r[[1]], vals = w)),
                   want)
})

test_that("every rule, and lines, summarise the cells the cell functions give", {
  d <- c(20, 16)
  e <- c(-1, 9, -2, 6)
  features <- list(list(cbind(c(0, 7.3, 5.9, 0.4), c(0.2, 0.7, 5.1, 4.4))),
                   list(cbind(c(20, 21, 21), c(20, 20, 21))),
                   list(cbind(c(1, 3, 3, 1), c(1, 1, 3, 3))))
  v <- as.double(seq_len(prod(d)))
  for (rule in c("centre", "touched", "fraction")) {
    got <- zonal_summary(d, e, features, v, fun = c("count", "mean"),
                         rule = rule)
    cells <- cells_in_polygons(d, e, features, rule = rule)
    # The feature off the grid has its row, empty; the table has no cell of
    # it, so no row.
    expect_identical(got[c(1L, 3L), ] |> `row.names<-`(NULL),
                     summarise_cells(d, e, cells, v, fun = c("count", "mean")))
    expect_identical(got$count[2], 0)
    expect_identical(got$mean[2], NA_real_)
  }
  path <- cells_along_lines(d, e, cbind(c(-1, 9), c(-2, 6)))
  got <- summarise_cells(d, e, path, v, fun = c("count", "min", "max"))
  expect_identical(got, data.frame(id = 1L, count = as.double(nrow(path)),
                                   min = min(v[path$cell + 1]),
                                   max = max(v[path$cell + 1])))
})

test_that("area weighs each cell's coverage by its area, rounded once", {
  d <- c(4, 2)
  e <- c(0, 2, 0, 3)
  cells <- data.frame(id = 1L, cell = c(0, 5), fraction = c(0.5, 0.25))
  got <- summarise_cells(d, e, cells, c(2, 0, 0, 0, 0, 4, 0, 0),
                         fun = c("count", "sum", "mean"), area = TRUE)
  # Cells of 0.5 by 1.5.
  expect_identical(got, data.frame(id = 1L, count = 0.5625, sum = 1.5,
                                   mean = 1.5 / 0.5625))
  ll <- list(dimension = c(4, 2), extent = c(0, 40, 0, 60))
  areas <- cell_areas(ll, lonlat = TRUE)
  got <- summarise_cells(ll, cells, rep(1, 8), fun = "count", area = "lonlat")
  expect_identical(got$count, 0.5 * areas[1] + 0.25 * areas[6])
})

test_that("values of every form give the same bits, integers too", {
  d <- c(5, 4)
  e <- c(0, 5, 0, 4)
  poly <- cbind(c(0.3, 4.6, 2.2), c(0.1, 1.3, 3.9))
  ints <- c(1:19, NA)
  funs <- c("sum", "mean", "median", "mode", "frac")
  want <- zonal_summary(d, e, poly, as.double(ints), fun = funs)
  expect_identical(zonal_summary(d, e, poly, ints, fun = funs), want)
  expect_identical(zonal_summary(d, e, poly, matrix(ints), fun = funs), want)
  skip_without_peer("terra")
  r <- terra::rast(ncols = 5, nrows = 4, xmin = 0, xmax = 5, ymin = 0,
                   ymax = 4, vals = ints)
  expect_identical(zonal_summary(r, poly, fun = funs), want)
  cells <- cells_in_polygons(r, poly, rule = "fraction")
  expect_identical(summarise_cells(r, cells, fun = funs), want)
  skip_without_peer("raster")
  expect_identical(zonal_summary(raster::raster(r), poly, fun = funs), want)
  skip_without_peer("stars")
  expect_identical(zonal_summary(stars::st_as_stars(r), poly, fun = funs),
                   want)
})

test_that("bad arguments are refused with their kind of error", {
  d <- c(4, 3)
  e <- c(0, 4, 0, 3)
  tri <- cbind(c(0, 4, 0), c(0, 0, 3))
  cells <- data.frame(id = 1, cell = 0)
  cases <- list(
    list(quote(zonal_summary(d, e, tri, 1:12, fun = "average")), "fun",
         "which is no summary; the summaries are \"count\""),
    list(quote(zonal_summary(d, e, tri, 1:12, fun = 1)), "fun", "not a double"),
    list(quote(zonal_summary(d, e, tri, 1:12, fun = character())), "fun",
         "at least one"),
    list(quote(zonal_summary(d, e, tri, 1:11)), "layers", "12 cells"),
    list(quote(zonal_summary(d, e, tri, matrix(1:12, 4))), "layers", "12 cells"),
    list(quote(zonal_summary(d, e, tri, "a")), "layers", "numeric"),
    list(quote(zonal_summary(d, e, tri)), "layers", "must be given"),
    list(quote(zonal_summary(d, e, tri, 1:12, fun = "weighted_mean")),
         "layers", "`weights` must be given"),
    list(quote(zonal_summary(d, e, tri, cbind(1:12, 1:12),
                             fun = "weighted_sum", weights = cbind(1:12, 1:12, 1:12))),
         "layers", "one layer or as many"),
    list(quote(zonal_summary(d, e, tri, 1:12, fun = "quantile")),
         "quantiles", "must be given"),
    list(quote(zonal_summary(d, e, tri, 1:12, fun = "quantile",
                             quantiles = c(0.5, NA))), "quantiles", "element 2"),
    list(quote(zonal_summary(d, e, tri, 1:12, fun = "quantile",
                             quantiles = 1.5)), "quantiles", "1.5"),
    list(quote(zonal_summary(d, e, tri, 1:12, area = "sphere")), "area",
         "\"planar\" or \"lonlat\""),
    list(quote(zonal_summary(d, e, tri, 1:12, rule = "all")), "rule", "centre"),
    list(quote(summarise_cells(d, e, 1:3, 1:12)), "cells", "data frame"),
    list(quote(summarise_cells(d, e, data.frame(id = 0, cell = 1), 1:12)),
         "cells", "row 1 has 0"),
    list(quote(summarise_cells(d, e, data.frame(id = 1, cell = 12), 1:12)),
         "cells", "below 12"),
    list(quote(summarise_cells(d, e, data.frame(id = 1, cell = 1.5), 1:12)),
         "cells", "1.5"),
    list(quote(summarise_cells(d, e, data.frame(id = 1, cell = 1,
                                                fraction = -1), 1:12)),
         "cells", "not negative"),
    list(quote(summarise_cells(d, e, cells, 1:12, fun = c("mean", NA))),
         "fun", "\"NA\" (element 2)")
  )
  for (case in cases) {
    err <- expect_error(eval(case[[1]]),
                        class = paste0("kelbim_error_", case[[2]]))
    expect_match(conditionMessage(err), case[[3]], fixed = TRUE)
  }
  skip_without_peer("terra")
  r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, vals = 1:12)
  other <- terra::rast(ncols = 5, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                       ymax = 3, vals = 1:15)
  err <- expect_error(zonal_summary(r, tri, other),
                      class = "kelbim_error_layers")
  expect_match(conditionMessage(err), "5 x 3 cells over (0, 4, 0, 3), not the grid of the cells summarised, 4 x 3", fixed = TRUE)
  expect_error(summarise_cells(d, e, cells, other),
               class = "kelbim_error_layers")
})
