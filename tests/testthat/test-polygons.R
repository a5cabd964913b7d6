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
    expect_equal(sum(f$fraction) * 0.25, ring_area(outer), tolerance = 1e-12)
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

test_that("polygons come as sf, sfc, SpatVector, matrices and lists alike", {
  ring <- cbind(c(0.1, 7.3, 5.9, 0.4, 0.1), c(0.2, 0.7, 5.1, 4.4, 0.2))
  hole <- cbind(c(2, 2, 3, 3, 2), c(2, 3.3, 3.3, 2, 2))
  expected <- cells_in_polygons(d, e, list(list(ring, hole), list(ring)),
                                "fraction")
  expect_identical(cells_in_polygons(list(dimension = d, extent = e),
                                     list(list(ring, hole), list(ring)),
                                     "fraction"), expected)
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
  r <- terra::rast(terra::ext(v), ncols = 500, nrows = 200)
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
  expect_true(all(abs(tapply(f$fraction, f$id, sum) * cell_area -
                        tapply(area, feature, sum)) < 1e-9 * tapply(area, feature, sum)))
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
    list(quote(cells_in_polygons(d, c(1, 0, 0, 1), sq)), "kelbim_error_extent"),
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
