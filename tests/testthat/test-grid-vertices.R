# Vertices within 1e-7 of a cell of a grid line are on that line, for
# polygons under every rule, for lines and for zonal_summary(), as region
# bounds are (test-region-snap.R).

# The polygons of a raster's own cells that each package makes, on grids of
# decimal steps, as terra makes them: corners computed in another order than
# kelbim's lines, some a unit in the last place off them.
cell_polygons <- list(
  terra = function(r) sf::st_as_sf(terra::as.polygons(r, dissolve = FALSE)),
  st_make_grid = function(r) {
    e <- as.vector(terra::ext(r))
    sf::st_make_grid(sf::st_bbox(c(xmin = e[[1]], ymin = e[[3]],
                                   xmax = e[[2]], ymax = e[[4]])),
                     n = c(terra::ncol(r), terra::nrow(r)))
  },
  stars = function(r) {
    sf::st_as_sf(stars::st_as_stars(r), as_points = FALSE, merge = FALSE)
  }
)

test_that("polygons of a grid's own cells give each cell once, whole, with its own value", {
  skip_without_peer("terra")
  skip_without_peer("sf")
  skip_without_peer("stars")
  cases <- list(
    list("terra", c(7, 5), c(0.1, 0.8, 0.3, 0.8)),
    list("st_make_grid", c(7, 5), c(0.1, 0.8, 0.3, 0.8)),
    list("stars", c(7, 5), c(0.1, 0.8, 0.3, 0.8)),
    list("terra", c(7, 7), c(49.2, 50.6, -12, -12 + 7 / 12)),
    list("terra", c(9, 3), c(-23.3, -23.21, -11.4, -11.37)),
    list("terra", c(6, 4), c(712345.67, 712345.73, 4987654.3, 4987654.34)),
    list("st_make_grid", c(8, 7), c(-1.8, -1.72, 10, 11.4)),
    list("st_make_grid", c(3, 5), c(-17.1, -16.5, -4.7, -3.2))
  )
  for (case in cases) {
    d <- case[[2]]
    r <- terra::rast(ncols = d[1], nrows = d[2], xmin = case[[3]][1],
                     xmax = case[[3]][2], ymin = case[[3]][3],
                     ymax = case[[3]][4])
    n <- prod(d)
    terra::values(r) <- seq_len(n)
    e <- unname(as.vector(terra::ext(r)))
    p <- cell_polygons[[case[[1]]]](r)
    what <- paste(case[[1]], describe_grid(list(dimension = d, extent = e)))
    x <- cells_in_polygons(d, e, p, rule = "fraction")
    expect_identical(x$id, seq_len(n), label = what)
    expect_identical(sort(x$cell), as.double(seq_len(n) - 1), label = what)
    expect_identical(x$fraction, rep(1, n), label = what)
    for (rule in c("centre", "touched")) {
      expect_identical(cells_in_polygons(d, e, p, rule = rule),
                       x[c("id", "cell")], label = paste(what, rule))
    }
    values <- as.double(seq_len(n))
    z <- zonal_summary(d, e, p, values, fun = c("min", "max"),
                       rule = "fraction")
    expect_identical(z$min, values[x$cell + 1], label = what)
    expect_identical(z$max, values[x$cell + 1], label = what)
  }
})

test_that("a vertex within 1e-7 of a cell of a line is on it, one beyond is not", {
  d <- c(7, 5)
  e <- c(0.1, 0.8, 0.3, 0.8)
  sx <- (e[2] - e[1]) / d[1]
  sy <- (e[4] - e[3]) / d[2]
  # Column line 2 and row line 3 (from the top) as kelbim places them.
  x2 <- e[1] + 2 * sx
  y3 <- e[4] - 3 * sy
  # A square over columns 2 and 3 and rows 1 and 2, its left edge off line 2
  # by `off` cells and its bottom edge off line 3 by as much (upwards), with
  # the cells it should take whole (1) or in part (< 1) under "fraction".
  # Lines: a vertical one at that x down the grid, and a horizontal one at
  # that y across it, with the column and the row they should run in (a
  # point on a line belongs to the cell right of it and below it).
  square <- function(off) {
    x0 <- x2 + off * sx
    y0 <- y3 + off * sy
    list(cbind(c(x0, e[1] + 4 * sx, e[1] + 4 * sx, x0),
               c(y0, y0, e[4] - sy, e[4] - sy)))
  }
  cases <- data.frame(
    off = c(0.5e-7, -0.5e-7, 0.9e-7, -0.9e-7, 1.5e-7, -1.5e-7),
    cells = c(4, 4, 4, 4, 4, 9),
    whole = c(4, 4, 4, 4, 1, 4),
    col = c(2, 2, 2, 2, 2, 1),
    row = c(3, 3, 3, 3, 2, 3)
  )
  for (i in seq_len(nrow(cases))) {
    k <- cases[i, ]
    what <- paste("off by", k$off, "of a cell")
    x <- cells_in_polygons(d, e, square(k$off), rule = "fraction")
    expect_equal(c(nrow(x), sum(x$fraction == 1)), c(k$cells, k$whole),
                     label = what)
    expect_identical(nrow(cells_in_polygons(d, e, square(k$off),
                                            rule = "touched")),
                     as.integer(k$cells), label = what)
    z <- zonal_summary(d, e, square(k$off), as.double(0:34),
                       fun = c("count", "min"), rule = "fraction")
    expect_identical(z$min, if (k$cells == 9) 8 else 9, label = what)
    expect_identical(z$count == 4, k$cells == 4 && k$whole == 4,
                     label = what)
    x0 <- x2 + k$off * sx
    y0 <- y3 + k$off * sy
    down <- cells_along_lines(d, e, cbind(c(x0, x0), c(0.75, 0.35)))
    expect_identical(down$cell, k$col + 7 * (0:4), label = what)
    across <- cells_along_lines(d, e, cbind(c(0.15, 0.75), c(y0, y0)))
    expect_identical(across$cell, k$row * 7 + 0:6, label = what)
  }
})
