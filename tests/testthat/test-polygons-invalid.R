# Polygons whose rings cross or whose parts overlap within the grid's extent:
# refused by every rule, naming the feature. Rings that only touch, parts
# that share borders, spikes, and invalid shapes off the grid: followed as
# before. Cells of 1 over (0, 8) x (0, 6), coordinates on the lattice of 1/8.
d <- c(8, 6)
e <- c(0, 8, 0, 6)
rules <- c("centre", "touched", "fraction")
square <- function(x0, x1, y0, y1) cbind(c(x0, x1, x1, x0), c(y0, y0, y1, y1))
# A valid feature to stand before and after the one at fault.
fine <- list(square(0.5, 1.5, 0.5, 1.5))

# Expects each rule to refuse `input` with an error of cells_in_polygons()
# whose message matches `pattern`.
expect_refused <- function(input, pattern, label) {
  for (rule in rules) {
    err <- expect_error(cells_in_polygons(d, e, input, rule),
                        class = "kelbim_error_polygons",
                        label = paste(label, rule))
    expect_match(conditionMessage(err), pattern, label = paste(label, rule))
    expect_identical(conditionCall(err)[[1]], quote(cells_in_polygons))
  }
}

test_that("rings that cross, a hole outside its ring or over its edge, and an edge run twice the same way are refused by every rule", {
  cases <- list(
    bowtie = list(list(cbind(c(1, 7, 1, 7), c(1, 5, 5, 1))),
                  "in feature 2, ring 1 .*crosses itself"),
    # Through one vertex twice, its two loops turning opposite ways.
    figure_eight = list(list(cbind(c(1, 4, 7, 7, 4, 1), c(1, 3, 5, 1, 3, 5))),
                        "feature 2 has winding number -1"),
    hole_outside = list(list(square(1, 4, 1, 5), square(5, 7, 2, 4)),
                        "feature 2 has winding number -1"),
    # Its edges meet the ring's at vertices' levels: the part outside the
    # ring is what tells.
    hole_across_edge = list(list(square(1, 5, 1, 5), square(4, 6, 2, 4)),
                            "feature 2 has winding number -1"),
    hole_across_slanted = list(list(square(1, 5, 1, 5),
                                    cbind(c(4, 6, 6), c(3, 1.5, 4.5))),
                               "in feature 2, rings 1 and 2 .*cross"),
    hole_larger = list(list(square(2, 5, 2, 4), square(1, 6, 1, 5)),
                       "feature 2 has winding number -1"),
    # Along (1, 3) to (7, 3) twice, with a loop on either side of it.
    edge_twice = list(list(cbind(c(1, 7, 4, 1, 7, 4), c(3, 3, 5, 3, 3, 1))),
                      "feature 2 has winding number -1"),
    # Crossing left of the grid, the smaller loop, which turns the wrong way,
    # reaching into it.
    loop_inside = list(list(cbind(c(-7, 2, 2, -7), c(1, 4, 2, 5))),
                       "feature 2 has winding number -1"),
    # Crossing on the grid's left edge, the wrong loop inside.
    crossing_on_edge = list(list(cbind(c(-6, 3, 3, -6), c(1, 4, 2, 5))),
                            "feature 2 has winding number -1"),
    # Crossing at (4, 3), on the level of a vertex, not at one.
    crossing_on_level = list(list(cbind(c(1, 7, 7, 1, 1), c(1, 5, 1, 5, 3))),
                             "feature 2 has winding number -1")
  )
  for (name in names(cases)) {
    expect_refused(list(fine, cases[[name]][[1]], fine), cases[[name]][[2]],
                   name)
  }
})

test_that("parts of one multipolygon that overlap, lie inside one another or repeat are refused, from sf and terra alike", {
  skip_without_peer("sf")
  part <- function(m) list(rbind(m, m[1, ]))
  parts <- function(...) sf::st_multipolygon(lapply(list(...), part))
  cases <- list(
    overlap = parts(square(1, 5, 1, 5), square(3, 7, 1, 5)),
    nested = parts(square(1, 7, 1, 5), square(3, 5, 2, 4)),
    twice = parts(square(1, 7, 1, 5), square(1, 7, 1, 5)),
    # Along each other the same way for a stretch, with area on one side.
    along = parts(square(1, 4, 1, 5), square(1, 7, 3, 5))
  )
  ok <- sf::st_polygon(part(fine[[1]]))
  for (name in names(cases)) {
    sfc <- sf::st_sfc(ok, cases[[name]], ok)
    expect_refused(sfc, "feature 2 has winding number 2", name)
    expect_refused(sf::st_sf(a = 1:3, geometry = sfc),
                   "feature 2 has winding number 2", name)
  }
  skip_without_peer("terra")
  v <- terra::vect(sf::st_sfc(ok, cases$overlap, ok))
  r <- terra::rast(ncols = d[1], nrows = d[2], extent = terra::ext(e))
  err <- expect_error(cells_in_polygons(r, v), class = "kelbim_error_polygons")
  expect_match(conditionMessage(err), "feature 2 has winding number 2")
})

test_that("rings that touch at a point, shared borders, spikes and invalid shapes off the grid are followed as before", {
  # Each case: the polygon, its centre cells, its touched cells and its
  # area within the grid, which the fractions add up to.
  cases <- list(
    # Through (4, 3) twice, both loops counter-clockwise.
    touch_vertex = list(cbind(c(1, 4, 7, 7, 4, 1), c(1, 3, 1, 5, 3, 5)),
                        c(9, 14, 17, 18, 21, 22, 25, 26, 29, 30, 33, 38),
                        c(9, 10, 13, 14, 17:22, 25:30, 33, 34, 37, 38), 12),
    # Back to (4, 1), within its first edge.
    touch_edge = list(cbind(c(1, 7, 7, 1, 4, 1), c(1, 1, 5, 5, 1, 3)),
                      c(9:14, 18:22, 25, 27:30, 33, 34, 36:38),
                      c(9:14, 17:22, 25:30, 33:38), 21),
    spike = list(cbind(c(1, 5, 5, 7.5, 5, 5, 1), c(1, 1, 2.5, 2.5, 2.5, 5, 5)),
                 c(9:12, 17:20, 25:28, 33:36), c(9:12, 17:20, 25:28, 33:36),
                 16),
    # Out to (7.5, 2.5) and back along the way by other vertices: a boundary
    # that touches cells it bounds no area of.
    spike_by_other_vertices = list(
      cbind(c(1, 5, 5, 7.5, 6, 5, 5, 1), c(1, 1, 2.5, 2.5, 2.5, 2.5, 5, 5)),
      c(9:12, 17:20, 25:28, 33:36), c(9:12, 17:20, 25:31, 33:36), 16),
    hole_at_vertex = list(list(square(1, 7, 1, 5), cbind(c(1, 3, 3), c(3, 2, 4))),
                          c(9:14, 17, 19:22, 25, 27:30, 33:38),
                          c(9:14, 17:22, 25:30, 33:38), 22),
    bowtie_right = list(cbind(c(10, 14, 10, 14), c(0, 3, 3, 0)),
                        numeric(), numeric(), 0),
    bowtie_below = list(cbind(c(0, 4, 0, 4), c(-4, -1, -1, -4)),
                        numeric(), numeric(), 0),
    # Crossing at (-3, 3), left of the grid, the loop on it the larger.
    loop_outside = list(cbind(c(-6, 6, 6, -6), c(2, 6, 0, 4)),
                        c(4, 5, 9:13, 16:21, 24:29, 33:37, 44, 45),
                        c(3:5, 8:13, 16:21, 24:29, 32:37, 43:45), 24)
  )
  for (name in names(cases)) {
    case <- cases[[name]]
    expect_identical(cells_in_polygons(d, e, case[[1]])$cell,
                     as.double(case[[2]]), label = name)
    expect_identical(cells_in_polygons(d, e, case[[1]], "touched")$cell,
                     as.double(case[[3]]), label = name)
    f <- cells_in_polygons(d, e, case[[1]], "fraction")
    expect_identical(f$cell, as.double(case[[3]]), label = name)
    expect_true(all(f$fraction > 0 & f$fraction <= 1), label = name)
    expect_equal(sum(f$fraction), case[[4]], tolerance = 1e-12, label = name)
  }
  skip_without_peer("sf")
  part <- function(m) list(rbind(m, m[1, ]))
  parts <- list(
    at_vertex = sf::st_multipolygon(list(part(cbind(c(1, 4, 1), c(1, 3, 5))),
                                         part(cbind(c(4, 7, 7), c(3, 1, 5))))),
    # The second part has a vertex of its own on the border.
    border = sf::st_multipolygon(list(part(square(1, 4, 1, 5)),
                                      part(cbind(c(4, 7, 7, 4, 4),
                                                 c(1, 1, 5, 5, 3)))))
  )
  expect_identical(cells_in_polygons(d, e, sf::st_sfc(parts$at_vertex)),
                   cells_in_polygons(d, e, cases$touch_vertex[[1]]))
  expect_identical(cells_in_polygons(d, e, sf::st_sfc(parts$at_vertex), "fraction"),
                   cells_in_polygons(d, e, cases$touch_vertex[[1]], "fraction"))
  whole <- square(1, 7, 1, 5)
  for (rule in rules) {
    expect_identical(cells_in_polygons(d, e, sf::st_sfc(parts$border), rule),
                     cells_in_polygons(d, e, whole, rule), label = rule)
  }
})

test_that("valid polygons are never refused, wherever the grid's extent cuts them", {
  set.seed(61)
  on <- seq(-1, 9, by = 1 / 8)
  for (i in seq_len(cases(100))) {
    star <- random_star(sample(3:12, 1), 0, 8, lattice = i %% 2 == 0)
    other <- random_star(sample(3:6, 1), 0, 8)
    features <- list(list(star, shrunk(star, runif(1, 0.1, 0.9))), list(other))
    # Extents through the stars, round them and beside them.
    extent <- c(sort(sample(on, 2)), sort(sample(on, 2)))
    dimension <- sample(12, 2, TRUE)
    for (rule in rules) {
      expect_error(cells_in_polygons(dimension, extent, features, rule), NA)
    }
  }
})

# The winding numbers of points (px, py) about a feature, its rings the
# first outer and the rest holes, each made to turn as cells_in_polygons()
# takes them; NA for a point on an edge.
winding_numbers <- function(rings, px, py) {
  w <- numeric(length(px))
  for (i in seq_along(rings)) {
    ring <- rings[[i]]
    turn <- (if (ring_area(ring) < 0) -1 else 1) * (if (i > 1) -1 else 1)
    n <- nrow(ring)
    for (k in seq_len(n)) {
      a <- ring[k, ]
      b <- ring[if (k == n) 1L else k + 1L, ]
      lo <- if (a[2] < b[2]) a else b
      hi <- if (a[2] < b[2]) b else a
      side <- (py - lo[2]) * (hi[1] - lo[1]) - (px - lo[1]) * (hi[2] - lo[2])
      within <- lo[2] <= py & py <= hi[2] &
        pmin(a[1], b[1]) <= px & px <= pmax(a[1], b[1])
      w[within & side == 0] <- NA
      if (a[2] == b[2]) next
      crosses <- lo[2] < py & py <= hi[2] & side > 0
      w <- w + crosses * (if (a[2] < b[2]) turn else -turn)
    }
  }
  w
}

test_that("a random ring is refused where it goes round a point of the grid other than once or not at all, and followed alike by the three rules where it is not", {
  set.seed(62)
  at <- expand.grid(x = seq(1 / 16, 8, by = 1 / 8), y = seq(1 / 16, 6, by = 1 / 8))
  outcomes <- c(accepted = 0, refused = 0)
  for (i in seq_len(cases(150))) {
    rings <- list(random_ring(sample(3:6, 1), -1, 9))
    if (i %% 3 == 0) rings <- c(rings, list(random_ring(3, 0, 8)))
    w <- winding_numbers(rings, at$x, at$y)
    f <- tryCatch(cells_in_polygons(d, e, list(rings), "fraction"),
                  kelbim_error_polygons = function(err) NULL)
    if (any(!is.na(w) & w != 0 & w != 1)) {
      expect_null(f, label = paste("ring", i))
    }
    if (is.null(f)) {
      outcomes["refused"] <- outcomes["refused"] + 1
      expect_error(cells_in_polygons(d, e, list(rings)),
                   class = "kelbim_error_polygons")
      next
    }
    outcomes["accepted"] <- outcomes["accepted"] + 1
    expect_identical(cells_in_polygons(d, e, list(rings)),
                     brute_centre(d, e, list(rings)))
    expect_identical(cells_in_polygons(d, e, list(rings), "touched")$cell,
                     f$cell)
  }
  # Both kinds came up.
  expect_true(all(outcomes > 10))
})
