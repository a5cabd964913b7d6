# Properties over random grids (helper-grid.R), each as one expectation that
# lists the grids where it fails.

# Points for a grid: random ones over and around the extent, the edges, and
# coordinates on or next to inner bounds as the bound formula places them.
grid_points <- function(g, n = 200L) {
  e <- g$extent
  around <- function(min, max, cells) {
    w <- max - min
    bounds <- min + sample.int(cells, 20L, replace = TRUE) * (w / cells)
    c(stats::runif(n, min - 0.05 * w, max + 0.05 * w), min, max, bounds,
      vapply(bounds, ulp_above, 0), vapply(bounds, ulp_below, 0))
  }
  x <- around(e[1], e[2], g$dimension[1])
  y <- around(e[3], e[4], g$dimension[2])
  list(x = x, y = sample(y, length(x), replace = TRUE))
}

test_that("rows and columns are the axis rule, columns on the mirrored axis", {
  withr::local_seed(11)
  got <- failures(200L, function(k) {
    g <- random_grid2()
    p <- grid_points(g)
    e <- g$extent
    x <- c(p$x, NA, NaN, -0, 0)
    y <- c(p$y, NA, NaN, -0, 0)
    cols <- col_from_x(g$dimension, e, x)
    rows <- row_from_y(g$dimension, e, y)
    mirrored <- index_from_coord(g$dimension[1], c(-e[2], -e[1]), -x)
    axis <- index_from_coord(g$dimension[2], e[3:4], y)
    if (!identical(raw_bits(cols), raw_bits(mirrored)) ||
        !identical(raw_bits(rows), raw_bits(axis))) {
      describe_grid(g)
    }
  })
  expect_no_failures(got, 200L,
                     "rows and columns are the axis rule, columns on the mirrored axis")
})

test_that("the cell of a point is its row times ncol plus its column", {
  withr::local_seed(12)
  got <- failures(200L, function(k) {
    g <- random_grid2()
    p <- grid_points(g)
    cells <- cell_from_xy(g$dimension, g$extent, p$x, p$y)
    want <- row_from_y(g$dimension, g$extent, p$y) * g$dimension[1] +
      col_from_x(g$dimension, g$extent, p$x)
    if (!identical(cells, want)) describe_grid(g)
  })
  expect_no_failures(got, 200L,
                     "the cell of a point is its row times ncol plus its column")
})

test_that("the centre of every cell lies in that cell", {
  withr::local_seed(13)
  got <- failures(200L, function(k) {
    g <- random_grid2()
    cells <- prod(g$dimension)
    cell <- unique(c(0, cells - 1, sample.int(cells, min(cells, 500L)) - 1))
    xy <- xy_from_cell(g$dimension, g$extent, cell)
    back <- cell_from_xy(g$dimension, g$extent, xy)
    if (!identical(back, cell)) {
      i <- which(back != cell | is.na(back))[1]
      sprintf("%s: cell %.0f has its centre (%s) in cell %s", describe_grid(g),
              cell[i], digits17(xy[i, ]), back[i])
    }
  })
  expect_no_failures(got, 200L,
                     "the centre of every cell lies in that cell")
})

test_that("centres are the axis centres, rows counted from the top", {
  withr::local_seed(14)
  got <- failures(200L, function(k) {
    g <- random_grid2()
    e <- g$extent
    nc <- g$dimension[1]
    nr <- g$dimension[2]
    col <- c(sample.int(nc, min(nc, 300L)) - 1, -1, nc)
    row <- c(sample.int(nr, min(nr, 300L)) - 1, -1, nr)
    cell <- cell_from_rowcol(g$dimension, row[1], col)
    ok <- identical(raw_bits(x_from_col(g$dimension, e, col)),
                    raw_bits(coord_from_index(nc, e[1:2], col))) &&
      identical(raw_bits(y_from_row(g$dimension, e, row)),
                raw_bits(coord_from_index(nr, e[3:4], nr - 1 - row))) &&
      identical(unname(xy_from_cell(g$dimension, e, cell)),
                cbind(x_from_col(g$dimension, e, col),
                      ifelse(is.na(cell), NA, y_from_row(g$dimension, e, row[1]))))
    if (!ok) describe_grid(g)
  })
  expect_no_failures(got, 200L,
                     "centres are the axis centres, rows counted from the top")
})

test_that("rows and columns of a cell give that cell back", {
  withr::local_seed(15)
  got <- failures(200L, function(k) {
    # Up to 2^53 cells, far beyond R's integers.
    d <- if (k %% 2 == 0) {
      sample.int(2000L, 2L, replace = TRUE)
    } else {
      c(sample.int(.Machine$integer.max, 1L), sample.int(2^21, 1L))
    }
    cells <- as.double(d[1]) * d[2]
    cell <- unique(c(0, cells - 1, floor(stats::runif(300, 0, cells))))
    row <- row_from_cell(d, cell)
    col <- col_from_cell(d, cell)
    if (!identical(cell_from_rowcol(d, row, col), cell) ||
        !all(row >= 0 & row < d[2] & col >= 0 & col < d[1])) {
      sprintf("grid %d x %d", d[1], d[2])
    }
  })
  expect_no_failures(got, 200L,
                     "rows and columns of a cell give that cell back")
})
