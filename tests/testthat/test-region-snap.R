# Regions snapped to grid lines: the window, cells, crop and extent of each
# region in each mode, against windows worked out by hand or from the line
# formulas (helper-region.R).

# What is wrong with the answers of the region functions for a region of
# grid g snapped by `snap`, whose window should be `want`: NULL when
# window_from_extent(), cells_in_extent(), crop_grid() and
# extent_from_window() all agree with it, and so does align_extent() when
# the region lies within the grid, where nothing is clipped.
region_problems <- function(g, region, snap, want) {
  d <- g$dimension
  e <- g$extent
  empty <- want[["ncol"]] == 0
  lines <- if (empty) {
    c(xmin = NA_real_, xmax = NA_real_, ymin = NA_real_, ymax = NA_real_)
  } else {
    window_extent(g, want)
  }
  inside <- region[1] >= e[1] && region[2] <= e[2] && region[3] >= e[3] &&
    region[4] <= e[4]
  crop <- tryCatch(crop_grid(d, e, region, snap),
                   kelbim_error_region = function(err) "refused")
  problems <- c(
    window = difference(window_from_extent(d, e, region, snap), want),
    cells = difference(cells_in_extent(d, e, region, snap),
                       window_cells(want, d[1])),
    crop = if (!identical(crop, if (empty) "refused" else {
      window_tile(g, want)
    })) "not the window's grid",
    extent = difference(extent_from_window(d, e, want), lines),
    align = if (inside) difference(align_extent(d, e, region, snap), lines)
  )
  if (length(problems) > 0L) {
    sprintf("%s, snap = \"%s\": %s", digits17(region), snap,
            paste(names(problems), problems, sep = " ", collapse = "; "))
  }
}

# Rows of a table of regions: what the region is, the grid, the region and
# the window of each mode.
region_table <- function(...) {
  rows <- list(...)
  column <- function(i) I(lapply(rows, `[[`, i))
  data.frame(what = vapply(rows, `[[`, "", 1L), grid = column(2L),
             region = column(3L), out = column(4L), inside = column(5L),
             near = column(6L))
}

expect_region_table <- function(table, what) {
  problems <- character()
  for (i in seq_len(nrow(table))) {
    wants <- list(out = table$out[[i]], `in` = table$inside[[i]],
                  near = table$near[[i]])
    for (snap in snaps) {
      p <- region_problems(table$grid[[i]], table$region[[i]], snap,
                           wants[[snap]])
      if (!is.null(p)) problems <- c(problems, paste0(table$what[i], ": ", p))
    }
  }
  expect_no_failures(problems, 3L * nrow(table), what)
}

# 10 columns by 5 rows of unit cells over (0, 10) x (0, 5): x lines 0 to 10
# at x = 0 to 10, y lines 0 to 5 at y = 5 down to 0. Distances to lines are
# exact here, so that "near" meets true ties.
g105 <- list(dimension = c(10, 5), extent = c(0, 10, 0, 5))
none <- win(NA, NA, 0, 0)

test_that("bounds between lines go out, in or to the nearest line", {
  expect_region_table(region_table(
    list("between lines", g105, c(2.3, 5.4, 1.7, 3.2),
         win(2, 1, 4, 3), win(3, 2, 2, 1), win(2, 2, 3, 1)),
    list("on lines", g105, c(2, 5, 1, 3),
         win(2, 2, 3, 2), win(2, 2, 3, 2), win(2, 2, 3, 2)),
    list("within one cell", g105, c(2.2, 2.7, 1.2, 1.7),
         win(2, 3, 1, 1), none, win(2, 3, 1, 1)),
    list("within one cell, near one line", g105, c(2.1, 2.4, 1.2, 1.7),
         win(2, 3, 1, 1), none, none),
    list("on one line and between", g105, c(4, 4.5, 0.5, 5),
         win(4, 0, 1, 5), none, win(4, 0, 1, 5)),
    list("midway: to the right and below", g105, c(1.5, 3.5, 1.5, 3.5),
         win(1, 1, 3, 3), win(2, 2, 1, 1), win(2, 2, 2, 2))
  ), "regions within the grid")
})

test_that("regions partly or wholly off the grid are clipped to it", {
  expect_region_table(region_table(
    list("off left and top", g105, c(-3.5, 1.5, 4.5, 8),
         win(0, 0, 2, 1), none, win(0, 0, 2, 1)),
    list("off right and bottom", g105, c(8.5, 12, -2, 0.5),
         win(8, 4, 2, 1), none, none),
    list("over the whole grid", g105, c(-1, 11, -1, 6),
         win(0, 0, 10, 5), win(0, 0, 10, 5), win(0, 0, 10, 5)),
    list("wholly right", g105, c(11, 12, 1, 2), none, none, none),
    list("wholly above", g105, c(1, 2, 6, 7), none, none, none),
    list("touching the right edge", g105, c(10, 12, 1, 2), none, none, none),
    list("touching the bottom edge", g105, c(1, 2, -1, 0), none, none, none)
  ), "regions off the grid")
  # align_extent() does not clip: the lines continue past the extent, as
  # the formulas place them, whatever the grid's step.
  g <- list(dimension = c(10, 10), extent = c(0, 1, 0, 1))
  region <- c(-0.25, 0.3, 0.5, 1.25)
  expect_identical(align_extent(g, region),
                   c(xmin = 0 + -3 * 0.1, xmax = 0 + 3 * 0.1,
                     ymin = 1 - 5 * 0.1, ymax = 1 - -3 * 0.1))
})

test_that("one-row, one-column and 1 x 1 grids", {
  row5 <- list(dimension = c(5, 1), extent = c(0, 5, 0, 1))
  col4 <- list(dimension = c(1, 4), extent = c(0, 1, 0, 4))
  one <- list(dimension = c(1, 1), extent = c(0, 1, 0, 1))
  expect_region_table(region_table(
    list("one row", row5, c(1.5, 3.5, 0.2, 0.8),
         win(1, 0, 3, 1), none, win(2, 0, 2, 1)),
    list("one row, whole", row5, c(-1, 6, -1, 2),
         win(0, 0, 5, 1), win(0, 0, 5, 1), win(0, 0, 5, 1)),
    list("one column", col4, c(0.2, 0.8, 0.5, 2.5),
         win(0, 1, 1, 3), none, win(0, 2, 1, 2)),
    list("one column, on lines", col4, c(0, 1, 1, 3),
         win(0, 1, 1, 2), win(0, 1, 1, 2), win(0, 1, 1, 2)),
    list("1 x 1, over it", one, c(-1, 2, -1, 2),
         win(0, 0, 1, 1), win(0, 0, 1, 1), win(0, 0, 1, 1)),
    list("1 x 1, within it", one, c(0.25, 0.75, 0.25, 0.75),
         win(0, 0, 1, 1), none, win(0, 0, 1, 1)),
    list("1 x 1, beside it", one, c(1, 2, 0, 1), none, none, none)
  ), "small grids")
})

test_that("a bound within 1e-7 of a cell of a line is on it, and no farther", {
  # Bounds at `off` cells from line 3, as xmin and as ymax, on grids of
  # several cell sizes: within the tolerance every mode takes line 3;
  # beyond it, "out" and "in" take the lines on either side.
  grids <- list(
    unit = list(dimension = c(10, 10), extent = c(0, 10, 0, 10)),
    milli = list(dimension = c(10, 10), extent = c(5, 5.01, -2, -1.99)),
    large = list(dimension = c(10, 10), extent = c(-5e4, 5e4, 1e6, 1.1e6)),
    twelfth = list(dimension = c(24, 24), extent = c(10, 12, 40, 42))
  )
  offsets <- data.frame(
    off = c(0.9e-7, -0.9e-7, 1.1e-7, -1.1e-7, 1e-6, -1e-6),
    out = c(3, 3, 3, 2, 3, 2),
    inside = c(3, 3, 4, 3, 4, 3),
    near = c(3, 3, 3, 3, 3, 3)
  )
  problems <- character()
  for (name in names(grids)) {
    g <- grids[[name]]
    e <- g$extent
    step <- c((e[2] - e[1]), (e[4] - e[3])) / g$dimension
    for (i in seq_len(nrow(offsets))) {
      xmin <- x_line(g, 3) + offsets$off[i] * step[1]
      # ymax moves down with `off`, as row lines are numbered from the top.
      ymax <- y_line(g, 3) - offsets$off[i] * step[2]
      region <- c(xmin, e[2], e[3], ymax)
      want <- c(out = offsets$out[i], `in` = offsets$inside[i],
                near = offsets$near[i])
      for (snap in snaps) {
        w <- window_from_extent(g, region, snap)
        if (!identical(unname(w[c("col", "row")]), rep(want[[snap]], 2))) {
          problems <- c(problems, sprintf("%s grid, %g cells off, %s: %s",
                                          name, offsets$off[i], snap,
                                          digits17(w)))
        }
      }
    }
  }
  expect_no_failures(problems, 3L * length(grids) * nrow(offsets),
                     "bounds near line 3")
})

test_that("bounds typed as decimals on lines give the cells between them", {
  # A grid of 0.1 from 0, and every pair of its lines typed with one
  # decimal, as in ext(0.1, 0.3, 0.2, 0.9), in x and, in another order, in
  # y: the window is the lines'.
  g <- list(dimension = c(10, 10), extent = c(0, 1, 0, 1))
  typed <- as.numeric(sprintf("%.1f", 0:10 / 10))
  pairs <- unname(which(upper.tri(diag(11)), arr.ind = TRUE)) - 1
  withr::local_seed(160)
  rows <- pairs[sample.int(nrow(pairs)), ]
  problems <- character()
  for (i in seq_len(nrow(pairs))) {
    col <- pairs[i, ]
    row <- rows[i, ]
    # Row lines count from the top: y line k is at 1 - k / 10.
    region <- c(typed[col + 1], typed[11 - row[2]], typed[11 - row[1]])
    want <- win(col[1], row[1], col[2] - col[1], row[2] - row[1])
    for (snap in snaps) {
      p <- difference(window_from_extent(g, region, snap), want)
      if (!is.null(p)) {
        problems <- c(problems, sprintf("%s, %s: %s", digits17(region),
                                        snap, p))
      }
    }
  }
  expect_no_failures(problems, 3L * nrow(pairs), "pairs of lines of 0.1")

  # Grids of the steps users meet, and bounds on random lines typed as a
  # user would: 0.1 and 0.5 degrees with one decimal, 5 arc-minutes with
  # twelve, 30 m as whole metres.
  grids <- data.frame(
    step = c("0.1", "0.5", "1/12", "30 m"),
    ncol = c(3600, 720, 4320, 3660), nrow = c(1800, 360, 2160, 3660),
    xmin = c(-180, -180, -180, 399960), xmax = c(180, 180, 180, 509760),
    ymin = c(-90, -90, -90, 5190240), ymax = c(90, 90, 90, 5300040),
    digits = c(1, 1, 12, 0)
  )
  withr::local_seed(161)
  problems <- character()
  cases <- 0L
  for (i in seq_len(nrow(grids))) {
    g <- list(dimension = c(grids$ncol[i], grids$nrow[i]),
              extent = c(grids$xmin[i], grids$xmax[i], grids$ymin[i],
                         grids$ymax[i]))
    type <- function(v) as.numeric(sprintf("%.*f", grids$digits[i], v))
    for (k in 1:25) {
      # Windows of up to 40 by 40 cells, some at the grid's edges.
      n <- sample.int(40L, 2L, replace = TRUE)
      col <- sample(c(0, g$dimension[1] - n[1], sample.int(g$dimension[1] - n[1], 8L)), 1)
      row <- sample(c(0, g$dimension[2] - n[2], sample.int(g$dimension[2] - n[2], 8L)), 1)
      want <- win(col, row, n[1], n[2])
      lines <- window_extent(g, want)
      region <- type(lines)
      for (snap in snaps) {
        cases <- cases + 1L
        p <- region_problems(g, region, snap, want)
        if (!is.null(p)) problems <- c(problems, paste0(grids$step[i], ": ", p))
      }
    }
  }
  expect_no_failures(problems, cases, "decimal bounds on lines")
})

test_that("bounds typed as decimals on the issue's lines stay on them", {
  # 0.3 on a grid of 0.1 from 0 is one unit in the last place below line 3,
  # 0 + 3 * 0.1; 10.083333333333 on a grid of 1/12 from -180 is 3.3e-13
  # from line 2281. Each is on its line in every mode, as xmin and as xmax.
  tenth <- list(dimension = c(10, 1), extent = c(0, 1, 0, 1))
  twelfth <- list(dimension = c(4320, 1), extent = c(-180, 180, 0, 1))
  cases <- data.frame(
    grid = I(list(tenth, tenth, twelfth, twelfth)),
    region = I(list(c(0.3, 0.5, 0, 1), c(0.1, 0.3, 0, 1),
                    c(10.083333333333, 11, 0, 1),
                    c(10, 10.083333333333, 0, 1))),
    col = c(3, 1, 2281, 2280),
    ncol = c(2, 2, 11, 1)
  )
  problems <- character()
  for (i in seq_len(nrow(cases))) {
    for (snap in snaps) {
      w <- window_from_extent(cases$grid[[i]], cases$region[[i]], snap)
      if (!identical(unname(w[c("col", "ncol")]),
                     c(cases$col[i], cases$ncol[i]))) {
        problems <- c(problems, sprintf("%s, %s: %s",
                                        digits17(cases$region[[i]]), snap,
                                        digits17(w)))
      }
    }
  }
  expect_no_failures(problems, 3L * nrow(cases), "decimal bounds")
})

test_that("the first and last lines are the extent's bounds, the others the formula's", {
  # 3 by 3 cells over (0, 0.9) x (0.1, 2.9), where the formulas give 0 + 3 *
  # 0.3 = 0.8999999999999999 and 2.9 - 3 * (2.8 / 3) = 0.1000000000000001.
  g <- list(dimension = c(3, 3), extent = c(0, 0.9, 0.1, 2.9))
  sx <- 0.9 / 3
  sy <- (2.9 - 0.1) / 3
  expect_identical(
    list(extent_from_window(g, c(0, 0, 3, 3)),
         extent_from_window(g, c(1, 1, 2, 2)),
         crop_grid(g, c(-1, 5, -1, 5))$extent,
         align_extent(g, c(0.5, 2, -0.5, 2.5))),
    list(c(xmin = 0, xmax = 0.9, ymin = 0.1, ymax = 2.9),
         c(xmin = 0 + 1 * sx, xmax = 0.9, ymin = 0.1, ymax = 2.9 - 1 * sy),
         c(xmin = 0, xmax = 0.9, ymin = 0.1, ymax = 2.9),
         c(xmin = 0 + 1 * sx, xmax = 0 + 7 * sx, ymin = 2.9 - 4 * sy,
           ymax = 2.9 - 0 * sy))
  )
  # Bit for bit: xmin = -0 and ymax = 0 stay as they are, where -0 + 0 * 1
  # and 0 - 0 * 1 would give 0 and -0.
  signed <- list(dimension = c(2, 2), extent = c(-0, 2, -2, 0))
  expect_identical(raw_bits(extent_from_window(signed, c(0, 0, 2, 2))),
                   raw_bits(signed$extent))
  # A window's first column and row are +0, never -0, where a bound at 0
  # meets a line at -0: the bound's line is then -0 before clipping.
  flipped <- list(dimension = c(2, 2), extent = c(-1, -0, -1, -0))
  for (snap in c("near", "out")) {
    expect_identical(
      raw_bits(window_from_extent(flipped, c(-0.85, 0, -0.35, 0), snap)),
      raw_bits(c(col = 0, row = 0, ncol = 2, nrow = 1)), label = snap)
  }
})

test_that("where doubles are coarser than the tolerance, bounds go by the lines as placed", {
  # 2^31 - 1 columns of 0.093 over (-1e8, 1e8). Near x = 1e8 doubles are
  # 1.5e-8 apart, more than the tolerance of 9.3e-9, and the quotient that
  # finds a bound's cell is rounded by more than that: bounds a few units in
  # the last place from a line must still go by the lines themselves.
  g <- list(dimension = c(2^31 - 1, 1), extent = c(-1e8, 1e8, 0, 1))
  withr::local_seed(166)
  k <- 2^31 - 1 - sample.int(7e8, 60L)
  line <- x_line(g, k)
  ulp <- 2^-26
  problems <- character()
  for (i in seq_along(k)) {
    for (j in -3:3) {
      b <- line[i] + j * ulp
      # The lines around b, by the formula.
      low <- k[i] + (-2:1)[findInterval(b, x_line(g, k[i] + (-2:2)))]
      high <- if (j == 0) low else low + 1
      want <- c(out = low, `in` = high, near = NA)
      for (snap in c("out", "in")) {
        got <- window_from_extent(g, c(b, 1e8, 0, 1), snap)[["col"]]
        if (!identical(got, want[[snap]])) {
          problems <- c(problems, sprintf("bound %s, %s: column %.0f, not %.0f",
                                          digits17(b), snap, got,
                                          want[[snap]]))
        }
      }
    }
  }
  expect_no_failures(problems, 2L * 7L * length(k), "bounds near coarse lines")
})
