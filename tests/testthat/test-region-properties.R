# Properties of regions over random grids (helper-grid.R), each as one
# expectation that lists the grids where it fails.

# A random region of grid g: each bound anywhere over the grid and a tenth
# of it beyond, on a line (inner, edge or past the extent), or within 3e-7
# of a cell of a line, on either side of the tolerance.
random_region <- function(g) {
  side <- function(min, max, n, line) {
    step <- (max - min) / n
    pick <- function() {
      switch(sample.int(3L, 1L),
        stats::runif(1, min - 0.1 * (max - min), max + 0.1 * (max - min)),
        line(sample(-2:(n + 2), 1L)),
        line(sample(0:n, 1L)) + stats::runif(1, -3e-7, 3e-7) * step
      )
    }
    repeat {
      b <- sort(c(pick(), pick()))
      if (b[1] < b[2]) return(b)
    }
  }
  e <- g$extent
  d <- g$dimension
  c(side(e[1], e[2], d[1], function(k) x_line(g, k)),
    side(e[3], e[4], d[2], function(k) y_line(g, k)))
}

# The steps of grid g, x then y.
steps <- function(g) {
  c((g$extent[2] - g$extent[1]) / g$dimension[1],
    (g$extent[4] - g$extent[3]) / g$dimension[2])
}

describe_region <- function(g, region, snap = NULL) {
  sprintf("%s, region (%s)%s", describe_grid(g), digits17(region),
          if (is.null(snap)) "" else paste0(", snap = \"", snap, "\""))
}

test_that("every point of a region off the lines lies in its out window", {
  withr::local_seed(162)
  got <- failures(100L, function(k) {
    g <- random_grid2()
    region <- random_region(g)
    w <- window_from_extent(g, region)
    step <- steps(g)
    # Random points of the region, its corners, and points 2e-7 of a cell
    # from the lines near its bounds, where those are in the region.
    qx <- (region[1:2] - g$extent[1]) / step[1]
    qy <- (g$extent[4] - region[3:4]) / step[2]
    x <- c(stats::runif(300, region[1], region[2]), region[1:2],
           x_line(g, rep(c(floor(qx), ceiling(qx)), 2)) +
             rep(c(-2e-7, 2e-7), each = 4L) * step[1])
    y <- c(stats::runif(300, region[3], region[4]), region[3:4],
           y_line(g, rep(c(floor(qy), ceiling(qy)), 2)) -
             rep(c(-2e-7, 2e-7), each = 4L) * step[2])
    x <- x[x >= region[1] & x <= region[2]]
    y <- y[y >= region[3] & y <= region[4]]
    # Each x with some y of the region, and each y with some x.
    pick <- function(v, n) v[sample.int(length(v), n, replace = TRUE)]
    xy <- data.frame(x = c(x, pick(x, length(y))),
                     y = c(pick(y, length(x)), y))
    # Points within the tolerance of a line, and a margin, are on it.
    off_lines <- function(v, min, s) {
      q <- (v - min) / s
      abs(q - round(q)) > 1.5e-7
    }
    keep <- off_lines(xy$x, g$extent[1], step[1]) &
      off_lines(xy$y, g$extent[4], -step[2])
    col <- col_from_x(g, xy$x[keep])
    row <- row_from_y(g, xy$y[keep])
    inside <- !is.na(w[["col"]]) &
      col >= w[["col"]] & col < w[["col"]] + w[["ncol"]] &
      row >= w[["row"]] & row < w[["row"]] + w[["nrow"]]
    # Points off the grid are in no cell.
    outside <- !is.na(col) & !is.na(row) & !inside
    if (any(outside)) {
      i <- which(outside)[1]
      sprintf("%s: point (%s) in row %s, column %s, outside window (%s)",
              describe_region(g, region),
              digits17(c(xy$x[keep][i], xy$y[keep][i])), row[i], col[i],
              digits17(w))
    }
  })
  expect_no_failures(got, 100L, "out windows")
})

test_that("in windows lie in the region, out windows hold it, near moves bounds half a cell at most", {
  withr::local_seed(163)
  got <- failures(100L, function(k) {
    g <- random_grid2()
    region <- random_region(g)
    e <- g$extent
    step <- rep(steps(g), each = 2L)
    # The region within the grid, where the windows are clipped.
    within <- c(max(region[1], e[1]), min(region[2], e[2]),
                max(region[3], e[3]), min(region[4], e[4]))
    extent_of <- function(snap) {
      extent_from_window(g, window_from_extent(g, region, snap))
    }
    out <- extent_of("out")
    inner <- extent_of("in")
    near <- align_extent(g, region, "near")
    # Margins of 2e-7 of a cell: the tolerance, and the rounding of the
    # differences taken here.
    slack <- 2e-7 * step
    sign <- c(-1, 1, -1, 1)
    problems <- c(
      "out does not hold the region" = !anyNA(out) &&
        any(sign * (out - within) < -slack),
      "out is a cell too large" = !anyNA(out) &&
        any(sign * (out - within) > step + slack),
      "in reaches past the region" = !anyNA(inner) &&
        any(sign * (inner - region) > slack),
      "in is a cell too small" = !anyNA(inner) &&
        any(sign * (inner - within) < -step - slack),
      "near moved a bound more than half a cell" = !anyNA(near) &&
        any(abs(near - region) > 0.5 * step + slack)
    )
    if (any(problems)) {
      sprintf("%s: %s", describe_region(g, region),
              paste(names(problems)[problems], collapse = "; "))
    }
  })
  expect_no_failures(got, 100L, "windows against their regions")
})

test_that("crops agree with the parent grid cell by cell", {
  withr::local_seed(164)
  got <- failures(100L, function(k) {
    g <- random_grid2()
    # Small enough that every cell of the crop is tried.
    g$dimension <- pmin(g$dimension, 60L)
    region <- random_region(g)
    snap <- sample(snaps, 1L)
    w <- window_from_extent(g, region, snap)
    cells <- cells_in_extent(g, region, snap)
    problem <- if (!identical(cells, window_cells(w, g$dimension[1]))) {
      "cells are not the window's, row by row"
    } else if (w[["ncol"]] > 0) {
      sub <- crop_grid(g, region, snap)
      centres <- xy_from_cell(sub, seq_along(cells) - 1)
      if (!identical(sub, window_tile(g, w))) {
        "the crop is not the window's grid"
      } else if (!identical(cell_from_xy(g, centres), cells)) {
        "the crop's centres lie in other cells"
      }
    }
    if (!is.null(problem)) {
      sprintf("%s: %s", describe_region(g, region, snap), problem)
    }
  })
  expect_no_failures(got, 100L, "crops")
})

test_that("the extent of a window gives the window back in every mode", {
  withr::local_seed(165)
  got <- failures(100L, function(k) {
    g <- random_grid2()
    d <- g$dimension
    col <- sample.int(d[1], 2L, replace = TRUE) - 1
    row <- sample.int(d[2], 2L, replace = TRUE) - 1
    w <- c(col = min(col), row = min(row), ncol = abs(diff(col)) + 1,
           nrow = abs(diff(row)) + 1)
    e <- extent_from_window(g, w)
    back <- vapply(snaps, function(snap) {
      identical(window_from_extent(g, e, snap), w) &&
        identical(align_extent(g, e, snap), e)
    }, TRUE)
    if (!identical(e, window_extent(g, w)) || !all(back)) {
      sprintf("%s, window (%s)", describe_grid(g), digits17(w))
    }
  })
  expect_no_failures(got, 100L, "windows and their extents")
})
