# Grids of cells 1/2 wide from whole bounds: with coordinates on the lattice
# of 1/8, the reference decisions in R are exact.
d <- c(20, 16)
e <- c(-1, 9, -2, 6)

test_that("the centre rule is an exact point-in-polygon decision, whatever the order or direction of the rings", {
  set.seed(23)
  for (i in 1:40) {
    outer <- random_star(sample(3:9, 1), -2, 10)
    hole <- shrunk(outer, sample(c(1 / 4, 1 / 2, 3 / 4), 1))
    features <- list(list(outer, hole), list(random_star(4, 0, 5)))
    expected <- brute_centre(d, e, features)
    expect_identical(cells_in_polygons(d, e, features), expected)
    # Reversed and rotated rings give the same cells.
    turned <- lapply(features, lapply, function(m) {
      m <- m[nrow(m):1, , drop = FALSE]
      m[c(2:nrow(m), 1), , drop = FALSE]
    })
    expect_identical(cells_in_polygons(d, e, turned), expected)
  }
})

test_that("adversarial polygons: centres on vertices and edges, grid lines, spikes, closed rings", {
  cases <- list(
    square_on_centres = list(cbind(c(0.25, 2.25, 2.25, 0.25), c(0.25, 0.25, 2.25, 2.25))),
    square_on_lines = list(cbind(c(0, 2, 2, 0), c(0, 0, 2, 2))),
    closed = list(cbind(c(0, 2, 2, 0, 0), c(0, 0, 2, 2, 0))),
    diamond = list(cbind(c(1.25, 3.25, 1.25, -0.75), c(-0.75, 1.25, 3.25, 1.25))),
    spike = list(cbind(c(0, 4, 4, 6.25, 4, 4, 0), c(0, 0, 1.25, 1.25, 1.25, 3, 3))),
    holes = list(cbind(c(0, 6, 6, 0), c(0, 0, 5, 5)),
                 cbind(c(1.25, 2.25, 2.25, 1.25), c(1.25, 1.25, 2.25, 2.25)),
                 cbind(c(3.25, 4.75, 4), c(3.25, 3.25, 4.25))),
    off_grid = list(cbind(c(20, 21, 21), c(20, 20, 21))),
    degenerate = list(cbind(c(1.25, 3.25, 5.25), c(1.25, 1.25, 1.25)))
  )
  for (name in names(cases)) {
    expect_identical(cells_in_polygons(d, e, list(cases[[name]])),
                     brute_centre(d, e, list(cases[[name]])), label = name)
  }
  # The square on centres keeps the centres on its left and bottom edges.
  sq <- cells_in_polygons(d, e, cases$square_on_centres)
  expect_identical(nrow(sq), 16L)
  expect_identical(nrow(cells_in_polygons(d, e, cases$off_grid)), 0L)
})

test_that("tilings give each centre of their union to exactly one tile", {
  set.seed(4)
  for (i in 1:10) {
    tiles <- random_tiling()
    got <- cells_in_polygons(d, e, tiles)
    expect_identical(got, brute_centre(d, e, tiles))
    expect_false(anyDuplicated(got$cell) > 0)
    # The union is the rectangle (0, 8) x (0, 6): 16 x 12 centres.
    expect_identical(length(got$cell), 192L)
    f <- cells_in_polygons(d, e, tiles, rule = "fraction")
    sums <- tapply(f$fraction, f$cell, sum)
    expect_true(all(abs(sums - 1) < 1e-9))
  }
})

test_that("touched cells: edges on grid lines touch nothing beyond them, edges through cells touch them", {
  g <- c(4, 3)
  ext <- c(0, 4, 0, 3)
  cases <- list(
    list(cbind(c(1, 3, 3, 1), c(1, 1, 2, 2)), c(5, 6)),
    list(cbind(c(0.5, 1.5, 1.5, 0.5), c(1, 1, 2, 2)), c(4, 5)),
    list(cbind(c(1, 2, 1), c(1, 1, 2)), 5),
    # A triangle that meets cell 6 at its corner only.
    list(cbind(c(0, 2, 0), c(0, 0, 2)), c(4, 8, 9)),
    list(cbind(c(-1, 5, 5, -1), c(-1, -1, 4, 4)), 0:11),
    # Spikes out and back, along a row and across cells, have no area and
    # touch nothing.
    list(cbind(c(0.5, 1.5, 1.5, 3.5, 1.5, 1.5, 0.5),
               c(0.5, 0.5, 1.2, 1.2, 1.2, 1.5, 1.5)), c(4, 5, 8, 9)),
    list(cbind(c(0.5, 1.5, 1.5, 2.5, 3, 2.5, 1.5, 1.5, 0.5),
               c(0.5, 0.5, 1, 2, 2.5, 2, 1, 1.5, 1.5)), c(4, 5, 8, 9))
  )
  for (case in cases) {
    got <- cells_in_polygons(g, ext, case[[1]], "touched")
    expect_identical(got$cell, as.double(case[[2]]))
    f <- cells_in_polygons(g, ext, case[[1]], "fraction")
    expect_identical(f$cell, got$cell)
    expect_true(all(f$fraction > 0 & f$fraction <= 1))
  }
  tri <- cells_in_polygons(g, ext, cbind(c(0, 2, 0), c(0, 0, 2)), "fraction")
  expect_identical(tri$fraction, c(0.5, 1, 0.5))
  spiked <- cells_in_polygons(g, ext, cases[[6]][[1]], "fraction")
  expect_identical(spiked$fraction, rep(0.25, 4))
})

test_that("fractions add up to the area of the polygon on the grid", {
  set.seed(5)
  for (i in 1:20) {
    # Within the extent, so that the whole area is on the grid.
    outer <- random_star(sample(3:8, 1), 0, 6)
    f <- cells_in_polygons(d, e, list(outer), "fraction")
    touched <- cells_in_polygons(d, e, list(outer), "touched")
    expect_identical(f$cell, touched$cell)
    expect_true(all(f$fraction > 0 & f$fraction <= 1))
    # The area the fractions give, against the ring's: each fraction is
    # rounded on its own, so their sum is within a few units in the last
    # place of the area.
    expect_equal(sum(f$fraction) * 0.25, ring_area(outer), tolerance = 1e-12,
                 label = sprintf("ring %d's area by its fractions", i))
    centre <- cells_in_polygons(d, e, list(outer))
    expect_true(all(centre$cell %in% touched$cell))
  }
  ring <- cbind(c(0.1, 7.3, 5.9, 0.4), c(0.2, 0.7, 5.1, 4.4))
  hole <- cbind(c(2, 3, 3, 2), c(2, 2, 3.3, 3.3))
  f <- cells_in_polygons(d, e, list(ring, hole), "fraction")
  expect_equal(sum(f$fraction) * 0.25, abs(ring_area(ring)) - abs(ring_area(hole)),
               tolerance = 1e-12)
})

test_that("fractions are the same bits whatever vertex a ring starts at and whichever way it turns", {
  # Off the lattice, so that the areas of a row round: they must add up in
  # an order that is the edges' own.
  set.seed(41)
  turned <- function(m) {
    k <- sample(nrow(m), 1)
    m <- m[c(k:nrow(m), seq_len(k - 1)), , drop = FALSE]
    if (k %% 2 == 0) m[nrow(m):1, , drop = FALSE] else m
  }
  differ <- integer()
  for (i in 1:60) {
    ring <- random_star(sample(4:12, 1), -2, 9, lattice = FALSE)
    hole <- shrunk(ring, runif(1, 0.2, 0.8))
    f <- cells_in_polygons(d, e, list(list(ring, hole)), "fraction")
    g <- cells_in_polygons(d, e, list(list(turned(ring), turned(hole))),
                           "fraction")
    if (!identical(g, f)) differ <- c(differ, i)
  }
  # The polygons whose fractions changed with the rings' starts.
  expect_identical(differ, integer())
})

test_that("far and tiny coordinates give the cells and fractions of the same shape at moderate ones", {
  # Products of such coordinates overflow or underflow doubles. Every
  # decision is exact for any finite double, a ring's direction included,
  # and areas come from the pieces of edges within the grid.
  g <- c(4, 3)
  ext <- c(0, 4, 0, 3)
  box <- function(x0, x1, y0, y1) cbind(c(x0, x1, x1, x0), c(y0, y0, y1, y1))
  turned <- function(m) m[nrow(m):1, ]
  big <- .Machine$double.xmax
  tiny <- 2^-1074
  # Each case: a label, the shape far out, the same shape at moderate
  # coordinates, and the extent of the far one's grid where it differs.
  cases <- list()
  for (a in c(1e154, 1e300, 1e308, big)) {
    cases <- c(cases, list(
      list(sprintf("square %g", a), box(-a, a, -a, a), box(-10, 10, -10, 10)),
      list(sprintf("left of 2.5, %g", a), box(-a, 2.5, -a, a),
           box(-10, 2.5, -10, 10)),
      list(sprintf("above 1.25, %g", a), box(-a, a, 1.25, a),
           box(-10, 10, 1.25, 10)),
      # Edges along y = x, through the grid's corners, and y = x / 2.
      list(sprintf("diagonal, %g", a), cbind(c(-a, a, -a), c(-a, a, a)),
           cbind(c(-10, 10, -10), c(-10, 10, 10))),
      list(sprintf("slope 1/2, %g", a), cbind(c(-a, a, -a), c(-a / 2, a / 2, a)),
           cbind(c(-8, 8, -8), c(-4, 4, 8))),
      list(sprintf("hole, %g", a), list(box(-a, a, -a, a), box(1, 2.5, 0.5, 2)),
           list(box(-10, 10, -10, 10), box(1, 2.5, 0.5, 2))),
      # A far hole around the grid, turning either way.
      list(sprintf("far hole, %g", a),
           list(box(-a, a, -a, a), turned(box(-a / 2, a / 2, -a / 2, a / 2))),
           list(box(-20, 20, -20, 20), box(-10, 10, -10, 10))),
      list(sprintf("far hole turned, %g", a),
           list(turned(box(-a, a, -a, a)), box(-a / 2, 2.5, -a / 2, a / 2)),
           list(box(-20, 20, -20, 20), box(-10, 2.5, -10, 10)))
    ))
  }
  tri <- cbind(c(0.5, 3.75, 1.25), c(0.25, 1.5, 2.875))
  cases <- c(cases, list(
    list("tiny inside", box(1e-300, 2.5, tiny, 2.5), box(0, 2.5, 0, 2.5)),
    list("tiny outside", box(-1e-300, 2.5, -tiny, 2.5), box(0, 2.5, 0, 2.5)),
    list("far and tiny", cbind(c(-1e308, 1e308, 0), c(1e-300, -tiny, 1e308)),
         box(-10, 10, 0, 10)),
    # Grids at large and tiny scales, the last with cells of subnormal size.
    list("grid times 2^1000", tri * 2^1000, tri, ext * 2^1000),
    list("grid times 2^600", tri * 2^600, tri, ext * 2^600),
    list("grid times 2^-600", tri * 2^-600, tri, ext * 2^-600),
    list("grid times 2^-1070", tri * 2^-1070, tri, ext * 2^-1070),
    list("far on a tiny grid", box(-1e308, 2.5 * 2^-1070, -big, big),
         box(-10, 2.5, -10, 10), ext * 2^-1070),
    list("tiny on a far grid", box(tiny, 2.5 * 2^1000, -tiny, 1e308),
         box(0, 2.5, 0, 10), ext * 2^1000)
  ))
  wrong <- character()
  for (case in cases) {
    far_ext <- if (length(case) > 3) case[[4]] else ext
    for (rule in c("centre", "touched", "fraction")) {
      got <- cells_in_polygons(g, far_ext, case[[2]], rule)
      if (!identical(got, cells_in_polygons(g, ext, case[[3]], rule))) {
        wrong <- c(wrong, paste(case[[1]], rule))
      }
    }
  }
  expect_identical(wrong, character())
  # A polygon that covers a cell covers all of it.
  expect_identical(cells_in_polygons(g, ext, box(-big, big, -big, big),
                                     "fraction")$fraction, rep(1, 12))
})

test_that("on grids at any scale the cells and fractions are the same bits", {
  # Scaling by a power of two changes no decision, and areas are taken in a
  # frame of their own where the grid's cells are about 1 wide, so even
  # fractions keep their bits. Scales beyond 2^500 and below 2^-400 take
  # the predicates' whole-number path.
  set.seed(12)
  wrong <- character()
  for (i in 1:30) {
    # A ring and its hole on the lattice of 1/8, whose points stay exact
    # doubles down to 2^-1071.
    outer <- random_star(sample(3:9, 1), -1, 5)
    polygon <- list(unclass(outer)[, 1:2] * 2, shrunk(outer) * 2)
    for (k in c(1010, 600, -600, -1071)) {
      s <- 2^k
      for (rule in c("centre", "touched", "fraction")) {
        if (!identical(cells_in_polygons(d, e * s, lapply(polygon, `*`, s), rule),
                       cells_in_polygons(d, e, polygon, rule))) {
          wrong <- c(wrong, sprintf("ring %d, 2^%d, %s", i, k, rule))
        }
      }
    }
  }
  expect_identical(wrong, character())
})

test_that("a ring's direction is exact where it turns back at its lowest point", {
  # A spike out to the ring's lowest point and back: the turn there is
  # none, and the sign of the ring's area decides, as outer ring and hole,
  # either way round.
  sq <- cbind(c(1, 3, 3, 1), c(1, 1, 3, 3))
  spiked <- cbind(c(1, 0, 1, 3, 3, 1), c(1, 0, 1, 1, 3, 3))
  outer <- cbind(c(-1, 9, 9, -1), c(-2, -2, 6, 6))
  for (m in list(spiked, spiked[6:1, ])) {
    expect_identical(cells_in_polygons(d, e, m, "fraction"),
                     cells_in_polygons(d, e, sq, "fraction"))
    expect_identical(cells_in_polygons(d, e, list(outer, m), "fraction"),
                     cells_in_polygons(d, e, list(outer, sq), "fraction"))
  }
  # A ring out along a line and back has no area and holds nothing.
  flat <- cbind(c(0, 1, 3, 1), c(0, 1, 3, 1))
  expect_identical(nrow(cells_in_polygons(d, e, flat, "touched")), 0L)
})

test_that("polygons come as sf, sfc, SpatVector, matrices and lists alike", {
  ring <- cbind(c(0.1, 7.3, 5.9, 0.4, 0.1), c(0.2, 0.7, 5.1, 4.4, 0.2))
  hole <- cbind(c(2, 2, 3, 3, 2), c(2, 3.3, 3.3, 2, 2))
  expected <- cells_in_polygons(d, e, list(list(ring, hole), list(ring)),
                                "fraction")
  skip_without_peer("sf")
  sfc <- sf::st_sfc(sf::st_polygon(list(ring, hole)),
                    sf::st_multipolygon(list(list(ring))))
  expect_identical(cells_in_polygons(d, e, sfc, "fraction"), expected)
  expect_identical(cells_in_polygons(d, e, sf::st_sf(a = 1:2, geometry = sfc),
                                     "fraction"), expected)
  skip_without_peer("terra")
  v <- terra::vect(sfc)
  r <- terra::rast(ncols = d[1], nrows = d[2], extent = terra::ext(e))
  expect_identical(cells_in_polygons(r, v, rule = "fraction"), expected)
})

test_that("nc.shp: no county twice in a cell, terra agrees on centres, fractions sum to areas", {
  skip_without_peer("sf")
  skip_without_peer("terra")
  nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
  v <- terra::vect(nc)
  r <- terra::rast(terra::ext(v), ncols = 500, nrows = 200,
                   crs = terra::crs(v))
  got <- cells_in_polygons(r, nc)
  expect_false(anyDuplicated(got$cell) > 0)
  theirs <- terra::cells(r, v)
  key <- paste(got$id, got$cell)
  differ <- setdiff(union(key, paste(theirs[, 1], theirs[, 2] - 1)),
                    intersect(key, paste(theirs[, 1], theirs[, 2] - 1)))
  # terra's rasteriser decides centres on boundaries by its own rounding.
  expect_lt(length(differ), 0.001 * nrow(got))
  f <- cells_in_polygons(r, nc, rule = "fraction")
  sums <- tapply(f$fraction, f$cell, sum)
  expect_true(all(sums <= 1 + 1e-9))
  g <- terra::geom(v)
  key <- paste(g[, "geom"], g[, "part"], g[, "hole"])
  rings <- split(seq_len(nrow(g)), factor(key, unique(key)))
  area <- vapply(rings, function(i) {
    abs(ring_area(g[i, c("x", "y")])) * if (g[i[1], "hole"] > 0) -1 else 1
  }, 1)
  feature <- g[vapply(rings, `[`, 1L, 1L), "geom"]
  cell_area <- prod(terra::res(r))
  # Each county's area as its fractions give it, against its rings' area:
  # the two round apart, and differ by a part in 1e9 at most.
  expect_equal(as.vector(tapply(f$fraction, f$id, sum)) * cell_area,
               as.vector(tapply(area, feature, sum)), tolerance = 1e-9)
  # terra weighs the cells of a longitude/latitude grid by their area on
  # the globe, up to some 7e-5 apart from the plane's; kelbim's grids are
  # planes, and on a plane terra's weights are kelbim's fractions.
  planar <- v
  terra::crs(planar) <- ""
  flat <- terra::rast(terra::ext(v), ncols = 500, nrows = 200, crs = "")
  exact <- as.data.frame(terra::cells(flat, planar, exact = TRUE))
  m <- match(paste(f$id, f$cell), paste(exact[, 1], exact[, 2] - 1))
  expect_false(anyNA(m))
  expect_lt(max(abs(f$fraction - exact[m, 3])), 1e-6)
})

test_that("bad polygons and rules are refused with classed errors", {
  sq <- cbind(c(0, 1, 1), c(0, 0, 1))
  cases <- list(
    list(quote(cells_in_polygons(d, e, "a")), "kelbim_error_polygons"),
    list(quote(cells_in_polygons(d, e, cbind(1:3, 1:3, 1:3))), "kelbim_error_polygons"),
    list(quote(cells_in_polygons(d, e, list(list(sq, matrix(letters[1:4], 2))))), "kelbim_error_polygons"),
    list(quote(cells_in_polygons(d, e, rbind(sq, c(NA, 1)))), "kelbim_error_polygons"),
    list(quote(cells_in_polygons(d, e, rbind(sq, c(1, Inf)))), "kelbim_error_polygons"),
    list(quote(cells_in_polygons(d, e, sq, rule = "centroid")), "kelbim_error_rule"),
    list(quote(cells_in_polygons(d, e, sq, rule = 1)), "kelbim_error_rule"),
    list(quote(cells_in_polygons(d, e)), "kelbim_error_missing")
  )
  for (case in cases) {
    expect_error(eval(case[[1]]), class = case[[2]])
    expect_error(eval(case[[1]]), class = "kelbim_error")
  }
  expect_error(cells_in_polygons(d, e, list(list(sq, rbind(sq, c(1, NaN))))),
               "feature 1 has a point at NaN")
  skip_without_peer("sf")
  line <- sf::st_sfc(sf::st_linestring(sq))
  expect_error(cells_in_polygons(d, e, line), "LINESTRING geometries",
               class = "kelbim_error_polygons")
})
