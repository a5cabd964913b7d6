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
  wrong <- character()
  for (i in seq_len(cases(100))) {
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
    # Each property, named by what its failure would be.
    ok <- c(
      "ids other than 1" = identical(got$id, rep(1L, nrow(got))),
      "a cell twice in a row" = !any(diff(cells) == 0),
      # Every cell that a sampled point falls in is there, in order.
      "a sampled point's cell missing or out of order" =
        identical(cells[cells %in% s], s) && all(s %in% cells),
      "a step to a cell that is no neighbour" = all(k > 0),
      "a corner step where the line meets no corner" = all(corner_ok)
    )
    if (!all(ok)) {
      wrong <- c(wrong, sprintf("line %d: (%g, %g) to (%g, %g): %s", i, a[1],
                                a[2], b[1], b[2],
                                paste(names(ok)[!ok], collapse = "; ")))
    }
  }
  expect_identical(wrong, character())
})

test_that("on any grid a line's points fall in the cells the grid's lines bound", {
  # Grids whose lines are not exact in binary, and points within a few
  # units in the last place of their lines, where the rounding of
  # cell_from_xy() may put a point across a line: they are on the lines.
  set.seed(19)
  near <- function(v) {
    v + sample(-2:2, length(v), TRUE) * .Machine$double.eps * abs(v)
  }
  wrong <- character()
  across <- 0
  for (i in seq_len(cases(150))) {
    d <- c(sample(2:60, 1), sample(2:60, 1))
    xmin <- runif(1, -100, 100) * 10^sample(-3:3, 1)
    ymin <- runif(1, -100, 100)
    e <- c(xmin, xmin + runif(1, 0.01, 50), ymin,
           ymin + runif(1, 0.1, 50) * 10^sample(-3:3, 1))
    x <- near(e[1] + sample(0:d[1], 6, TRUE) * (e[2] - e[1]) / d[1])
    y <- near(e[4] - sample(0:d[2], 6, TRUE) * (e[4] - e[3]) / d[2])
    # Points just beyond the extent are in no cell, and give none.
    want <- lines_cell(d, e, x, y)
    on <- !is.na(want)
    # A line of zero length gives the cell of its point.
    points <- lapply(1:6, function(k) cbind(x[c(k, k)], y[c(k, k)]))
    if (!identical(cells_along_lines(d, e, points)$cell, want[on])) {
      wrong <- c(wrong, sprintf("grid %d, points", i))
    }
    # cell_from_xy() gives the same cell, or the one across a line that the
    # point lies within a few units in the last place of.
    # It leaves out the points just beyond the extent's edges, which are on
    # them.
    rounded <- cell_from_xy(d, e, x, y)
    edge <- pmin(abs(x - e[1]), abs(x - e[2])) <= 1e-7 * (e[2] - e[1]) / d[1] |
      pmin(abs(y - e[3]), abs(y - e[4])) <= 1e-7 * (e[4] - e[3]) / d[2]
    if (any(!is.na(rounded) & !on) || any(is.na(rounded) & on & !edge)) {
      wrong <- c(wrong, sprintf("grid %d, extent", i))
    }
    differ <- which(on & !is.na(rounded) & rounded != want)
    across <- across + length(differ)
    for (k in differ) {
      dr <- row_from_cell(d, rounded[k]) - row_from_cell(d, want[k])
      dc <- col_from_cell(d, rounded[k]) - col_from_cell(d, want[k])
      # The lines between the two cells.
      lx <- e[1] + max(col_from_cell(d, c(rounded[k], want[k]))) *
        ((e[2] - e[1]) / d[1])
      ly <- e[4] - max(row_from_cell(d, c(rounded[k], want[k]))) *
        ((e[4] - e[3]) / d[2])
      ulps <- 8 * .Machine$double.eps
      if (abs(dr) > 1 || abs(dc) > 1 ||
          (dc != 0 && abs(x[k] - lx) > ulps * max(abs(e[1:2]))) ||
          (dr != 0 && abs(y[k] - ly) > ulps * max(abs(e[3:4])))) {
        wrong <- c(wrong, sprintf("grid %d, point %d", i, k))
      }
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
  # The grids put some points across a line from cell_from_xy()'s cell.
  expect_gt(across, 0)
})

test_that("diagonals through corners go corner to corner on any grid, in all four directions", {
  # On (0, 10) x (0, 8) the point rule's formula rounds for rows below the
  # middle, so that its boundaries there miss the corners by a few units in
  # the last place; the grid's lines are exact. A line going down to the
  # right or up to the left passes from a cell to the diagonal one; one
  # going up to the right or down to the left meets each corner's own cell,
  # below and right of it.
  d <- c(10, 8)
  e <- c(0, 10, 0, 8)
  down_right <- c(0, 11, 22, 33, 44, 55, 66, 77, 78)
  up_right <- c(70, 71, 61, 62, 52, 53, 43, 44, 34, 35, 25, 26, 16, 17, 7, 8)
  cases <- list(
    "down right" = list(cbind(c(0, 8), c(8, 0)), down_right),
    "up left" = list(cbind(c(8, 0), c(0, 8)), rev(down_right)),
    "up right" = list(cbind(c(0, 8), c(0, 8)), up_right),
    "down left" = list(cbind(c(8, 0), c(8, 0)), rev(up_right)),
    # Steeper, through corners (1, 6), (2, 4) and (3, 2), to a point on a
    # column line, which belongs to the cell right of it.
    "steep" = list(cbind(c(0, 4), c(8, 0)), c(0, 10, 21, 31, 42, 52, 63, 73,
                                              74))
  )
  for (name in names(cases)) {
    expect_identical(cells_along_lines(d, e, cases[[name]][[1]])$cell,
                     as.double(cases[[name]][[2]]), label = name)
  }
})

test_that("lines through corners of a 1 km grid give just the cells they hold a point of", {
  # Vertices on whole kilometres, on and off the grid, and a grid of 1 km
  # cells across x = 0 and up from y = 0, where the point rule's formula
  # rounds. Each cell that a segment holds a point of, by the grid's lines
  # and the tie rule, is decided in whole numbers; the cells along it must
  # be those, each once.
  set.seed(31)
  d <- c(30, 20)
  origin <- c(-12000, 0)
  e <- c(origin[1], origin[1] + 30000, origin[2], origin[2] + 20000)
  cells <- seq_len(prod(d)) - 1
  col <- col_from_cell(d, cells)
  row <- row_from_cell(d, cells)
  # Bounds of each cell in metres from the origin.
  x0 <- col * 1000
  y1 <- (d[2] - row) * 1000
  wrong <- character()
  for (i in seq_len(cases(400))) {
    a <- c(sample(-3:33, 1), sample(-3:23, 1)) * 1000
    b <- c(sample(-3:33, 1), sample(-3:23, 1)) * 1000
    if (i %% 4 == 0) b <- a + sample(-9:9, 1) * 1000 * c(1, sample(c(-1, 1), 1))
    got <- cells_along_lines(d, e, rbind(a + origin, b + origin))$cell
    held <- segment_meets(a, b, x0, x0 + 1000, y1 - 1000, y1,
                          col == d[1] - 1, row == d[2] - 1)
    if (!identical(sort(got), cells[held])) {
      wrong <- c(wrong, sprintf("(%g, %g) to (%g, %g) km", a[1] / 1000,
                                a[2] / 1000, b[1] / 1000, b[2] / 1000))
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

test_that("far and tiny coordinates give the cells of the same line at moderate ones", {
  # Products of such coordinates overflow or underflow doubles; which side
  # of a line a grid's corner lies on is decided exactly all the same.
  g <- c(4, 3)
  ext <- c(0, 4, 0, 3)
  big <- .Machine$double.xmax
  tiny <- 2^-1074
  # Around y = 0, for lines a tiny way off it: within 1e-7 of a cell, on it,
  # and just beyond that, with slopes of 1e-314.
  gz <- c(4, 2)
  ez <- c(0, 4, -1, 1)
  # Each case: a label, the line far out, the same line at moderate
  # coordinates, and the grid of both where it is not (g, ext).
  cases <- list(
    list("across at 1e308", cbind(c(-1e308, 1e308), c(1.5, 1.5)),
         cbind(c(-1, 5), c(1.5, 1.5))),
    list("along a grid line", cbind(c(-big, big), c(1, 1)),
         cbind(c(-1, 5), c(1, 1))),
    list("back along a grid line", cbind(c(big, -big), c(2, 2)),
         cbind(c(5, -1), c(2, 2))),
    list("diagonal through corners", cbind(c(-2^1020, 2^1020), c(-2^1020, 2^1020)),
         cbind(c(-1, 5), c(-1, 5))),
    list("diagonal down through a corner", cbind(c(-big, big), c(big, -big)),
         cbind(c(-1, 5), c(1, -5))),
    list("slope 1/2", cbind(c(-1e300, 1e300), c(-5e299, 5e299)),
         cbind(c(-2, 6), c(-1, 3))),
    list("just above y = 0", cbind(c(-1e308, 1e308), c(1e-300, 1e-300)),
         cbind(c(-1, 5), c(0, 0)), gz, ez),
    list("above y = 0", cbind(c(-1e308, 1e308), c(2e-7, 2e-7)),
         cbind(c(-1, 5), c(0.5, 0.5)), gz, ez),
    list("just below y = 0", cbind(c(-1e308, 1e308), c(-tiny, -tiny)),
         cbind(c(-1, 5), c(-0.5, -0.5)), gz, ez),
    list("up through (0, 0)", cbind(c(-1e308, 1e308), c(-2e-7, 2e-7)),
         cbind(c(-1, 5), c(-0.25, 1.25)), gz, ez),
    list("down through (0, 0)", cbind(c(-1e308, 1e308), c(2e-7, -2e-7)),
         cbind(c(-1, 5), c(0.25, -1.25)), gz, ez),
    list("down a tiny way across y = 0", cbind(c(-1e308, 1e308), c(tiny, -tiny)),
         cbind(c(-1, 5), c(0, 0)), gz, ez)
  )
  wrong <- character()
  for (case in cases) {
    grid <- if (length(case) > 3) case[4:5] else list(g, ext)
    got <- cells_along_lines(grid[[1]], grid[[2]], case[[2]])
    if (!identical(got, cells_along_lines(grid[[1]], grid[[2]], case[[3]])) ||
        nrow(got) == 0) {
      wrong <- c(wrong, case[[1]])
    }
  }
  expect_identical(wrong, character())
})

test_that("on grids at any scale a line's cells are the same", {
  # Scaling by a power of two changes no decision; scales beyond 2^500 and
  # below 2^-400 take the predicates' whole-number path. Vertices on the
  # lattice of 1/8 often lie on grid lines and corners, where the
  # predicates are 0.
  set.seed(13)
  wrong <- character()
  for (i in 1:60) {
    line <- cbind(sample(seq(-3, 11, by = 1 / 8), 3), sample(seq(-3, 11, by = 1 / 8), 3))
    if (i %% 2 == 0) line[2, ] <- line[1, ] + sample(1:4, 1) * c(1, sample(c(-1, 1), 1)) / 2
    want <- cells_along_lines(d, e, line)
    for (k in c(1015, 600, -600, -1071)) {
      if (!identical(cells_along_lines(d, e * 2^k, line * 2^k), want)) {
        wrong <- c(wrong, sprintf("line %d, 2^%d", i, k))
      }
    }
  }
  expect_identical(wrong, character())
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
