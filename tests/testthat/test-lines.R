d <- c(20, 16)
e <- c(-1, 9, -2, 6)

# The cells of points sampled densely along a segment, runs of one cell
# taken once: with coordinates on the lattice of 1/8 and 1024 steps, the
# points are exact.
sampled_cells <- function(a, b) {
  t <- (0:1024) / 1024
  cells <- cell_from_xy(d, e, a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]))
  cells <- cells[!is.na(cells)]
  cells[c(TRUE, diff(cells) != 0)[seq_along(cells)]]
}

# Whether each subsequent pair of cells shares an edge (1), a corner only
# (2) or neither (0).
contact <- function(cells) {
  r <- row_from_cell(d, cells)
  c <- col_from_cell(d, cells)
  dr <- abs(diff(r))
  dc <- abs(diff(c))
  ifelse(dr + dc == 1, 1, ifelse(dr == 1 & dc == 1, 2, 0))
}

test_that("a line's cells are those its points fall in, rook neighbours but through corners", {
  set.seed(7)
  ok <- logical()
  for (i in 1:100) {
    a <- sample(seq(-3, 11, by = 1 / 8), 2)
    b <- sample(seq(-3, 11, by = 1 / 8), 2)
    if (i %% 3 == 0) b[2] <- a[2]
    if (i %% 5 == 0) b[1] <- a[1]
    got <- cells_along_lines(d, e, rbind(a, b))
    cells <- got$cell
    s <- sampled_cells(a, b)
    k <- contact(cells)
    # A corner step happens only where the line goes through a grid corner:
    # the corner shared by the two cells is on the line.
    corner_ok <- vapply(which(k == 2), function(j) {
      corner <- c(max(x_from_col(d, e, col_from_cell(d, cells[j + 0:1]))) - 0.25,
                  max(y_from_row(d, e, row_from_cell(d, cells[j + 0:1]))) - 0.25)
      (b[1] - a[1]) * (corner[2] - a[2]) == (b[2] - a[2]) * (corner[1] - a[1])
    }, TRUE)
    ok[i] <- identical(got$id, rep(1L, nrow(got))) &&
      !any(diff(cells) == 0) &&
      # Every cell that a sampled point falls in is there, in order.
      identical(cells[cells %in% s], s) && all(s %in% cells) &&
      all(k > 0) && all(corner_ok)
  }
  expect_true(all(ok))
})

test_that("on any grid a line's points fall in the cells cell_from_xy() gives them", {
  # Grids whose lines are not exact in binary, and points within a few
  # units in the last place of their lines, where a rule of lines of its own
  # would part from the point rule.
  set.seed(19)
  near <- function(v) {
    v + sample(-2:2, length(v), TRUE) * .Machine$double.eps * abs(v)
  }
  wrong <- character()
  for (i in 1:150) {
    d <- c(sample(2:60, 1), sample(2:60, 1))
    xmin <- runif(1, -100, 100) * 10^sample(-3:3, 1)
    ymin <- runif(1, -100, 100)
    e <- c(xmin, xmin + runif(1, 0.01, 50), ymin,
           ymin + runif(1, 0.1, 50) * 10^sample(-3:3, 1))
    x <- near(e[1] + sample(0:d[1], 6, TRUE) * (e[2] - e[1]) / d[1])
    y <- near(e[4] - sample(0:d[2], 6, TRUE) * (e[4] - e[3]) / d[2])
    # Points just beyond the extent are in no cell, and give none.
    want <- cell_from_xy(d, e, x, y)
    on <- !is.na(want)
    # A line of zero length gives the cell of its point.
    points <- lapply(1:6, function(k) cbind(x[c(k, k)], y[c(k, k)]))
    if (!identical(cells_along_lines(d, e, points)$cell, want[on])) {
      wrong <- c(wrong, sprintf("grid %d, points", i))
    }
    # A line through them all reaches each vertex's cell, in order.
    cells <- cells_along_lines(d, e, cbind(x, y))$cell
    at <- 0
    for (w in want[on]) {
      if (at > 0 && cells[at] == w) next
      found <- match(w, cells[seq_along(cells) > at])
      if (is.na(found)) {
        wrong <- c(wrong, sprintf("grid %d, line", i))
        break
      }
      at <- at + found
    }
  }
  expect_identical(wrong, character())
})

test_that("diagonals through corners, stretches off the grid, parts and points", {
  g <- c(4, 3)
  ext <- c(0, 4, 0, 3)
  cases <- list(
    list(cbind(c(0, 3), c(3, 0)), c(0, 5, 10, 11)),
    list(cbind(c(0, 3), c(0, 3)), c(8, 9, 5, 6, 2, 3)),
    list(cbind(c(3, 0), c(3, 0)), c(3, 2, 6, 5, 9, 8)),
    list(cbind(c(0.5, 0.5, 3.5), c(0.5, 5, 0.5)), c(8, 4, 0, 1, 2, 6, 7, 11)),
    list(cbind(c(-1, 5), c(1.5, 1.5)), 4:7),
    list(cbind(c(-1, 2), c(-1, 2)), c(8, 9, 5, 6)),
    list(cbind(2.5, 2.5), 2),
    list(cbind(c(2.5, 2.5), c(2.5, 2.5)), 2),
    list(cbind(c(5, 6), c(5, 6)), numeric()),
    # Off the grid and back into the same cell.
    list(cbind(c(3.5, 5, 3.5), c(0.5, 0.5, 0.5)), 11)
  )
  for (case in cases) {
    expect_identical(cells_along_lines(g, ext, case[[1]])$cell,
                     as.double(case[[2]]))
  }
  two <- cells_along_lines(g, ext, list(cbind(c(0.5, 1.5), c(0.5, 0.5)),
                                        cbind(c(3.5, 3.5), c(2.5, 0.5))))
  expect_identical(two$id, c(1L, 1L, 2L, 2L, 2L))
  expect_identical(two$cell, c(8, 9, 3, 7, 11))
})

test_that("lines come as sf, sfc, SpatVector, matrices and lists alike", {
  l1 <- cbind(c(0.1, 7.3, 5.9), c(0.2, 0.7, 5.1))
  l2 <- cbind(c(-2, 3), c(1, 1))
  expected <- cells_along_lines(d, e, list(l1, l2))
  skip_without_peer("sf")
  sfc <- sf::st_sfc(sf::st_linestring(l1), sf::st_multilinestring(list(l2)))
  expect_identical(cells_along_lines(d, e, sfc), expected)
  expect_identical(cells_along_lines(d, e, sf::st_sf(geometry = sfc)), expected)
  skip_without_peer("terra")
  r <- terra::rast(ncols = d[1], nrows = d[2], extent = terra::ext(e))
  expect_identical(cells_along_lines(r, terra::vect(sfc)), expected)
})

test_that("bad lines are refused with classed errors", {
  cases <- list(
    quote(cells_along_lines(d, e, 1:4)),
    quote(cells_along_lines(d, e, cbind(1:2, 1:2, 1:2))),
    quote(cells_along_lines(d, e, list(cbind(1:2, 1:2), "a"))),
    quote(cells_along_lines(d, e, cbind(c(1, NA), 1:2)))
  )
  for (case in cases) {
    expect_error(eval(case), class = "kelbim_error_lines")
  }
  expect_error(cells_along_lines(d, e), class = "kelbim_error_missing")
  skip_without_peer("sf")
  expect_error(cells_along_lines(d, e, sf::st_sfc(sf::st_point(c(1, 1)))),
               class = "kelbim_error_lines")
})
