# Grids and extents from the objects of terra, raster, stars and sf give the
# bits of the same grid given as plain vectors.

# A grid whose steps are not exact in binary: 7 columns and 5 rows over
# (-1.3, 2.9) x (10.1, 10.6).
plain <- list(dimension = c(7, 5), extent = c(-1.3, 2.9, 10.1, 10.6))

# Every grid function on a grid `g`, given whole (grid_args = list(g)) or as
# dimension and extent, with the same points, rows, columns and cells.
every_grid_function <- function(grid_args) {
  x <- c(-1.3, -0.7, 0.5, 1.1, 2.9, 3, NA)
  y <- c(10.6, 10.5, 10.2, 10.1, 10.35, 9, NaN)
  cells <- c(0, 6, 7, 20, 34, 35, NA)
  with_grid <- function(f, ...) do.call(f, c(grid_args, list(...)))
  dimension_only <- function(f, ...) do.call(f, c(grid_args[1L], list(...)))
  list(
    row_from_y = with_grid(row_from_y, y),
    col_from_x = with_grid(col_from_x, x),
    cell_from_xy = with_grid(cell_from_xy, x, y),
    cell_from_xy_matrix = with_grid(cell_from_xy, cbind(x = x, y = y)),
    x_from_col = with_grid(x_from_col, c(0, 3, 6, 7)),
    y_from_row = with_grid(y_from_row, c(0, 2, 4, 5)),
    xy_from_cell = with_grid(xy_from_cell, cells),
    cell_from_rowcol = dimension_only(cell_from_rowcol, c(0, 4, 5), c(6, 0, 0)),
    row_from_cell = dimension_only(row_from_cell, cells),
    col_from_cell = dimension_only(col_from_cell, cells)
  )
}

test_that("a grid from a list gives the bits of the plain call", {
  want <- every_grid_function(plain)
  expect_same_bits(every_grid_function(list(plain)), want, "list grid")
  named <- list(dimension = c(nrow = 5, ncol = 7),
                extent = c(ymax = 10.6, xmin = -1.3, ymin = 10.1, xmax = 2.9))
  expect_same_bits(every_grid_function(list(named)), want, "named list grid")
  expect_same_bits(every_grid_function(named), want, "named vectors")
})

test_that("terra rasters and extents give the bits of the plain call", {
  skip_without_peer("terra")
  e <- plain$extent
  r <- terra::rast(ncols = 7, nrows = 5, xmin = e[1], xmax = e[2],
                   ymin = e[3], ymax = e[4], crs = "")
  want <- every_grid_function(plain)
  expect_same_bits(every_grid_function(list(r)), want, "SpatRaster")
  # The fast read of a SpatRaster's geometry is that of terra's public
  # accessors, which serve where kelbim cannot find terra's C++ object,
  # with and without the extent.
  for (extent in c(TRUE, FALSE)) {
    expect_identical(kelbim:::spatraster_grid(r, stop, extent),
                     kelbim:::spatraster_public(r, extent))
  }
  expect_same_bits(every_grid_function(list(plain$dimension, terra::ext(r))),
                   want, "SpatExtent")
  # Cell numbers are kelbim's, from 0: terra's less one.
  xy <- cbind(c(-1, 0.2, 2.8), c(10.55, 10.3, 10.15))
  expect_identical(cell_from_xy(r, xy), terra::cellFromXY(r, xy) - 1)
  # The arguments after a raster by name, in any order, or passed on in a
  # caller's `...`; a fault names the raster as the user gave it.
  want <- cell_from_xy(r, xy[, 1], xy[, 2])
  expect_identical(cell_from_xy(r, y = xy[, 2], x = xy[, 1]), want)
  expect_identical((function(...) cell_from_xy(r, ...))(y = xy[, 2], xy[, 1]),
                   want)
  expect_identical(cell_from_rowcol(r, col = 3, row = 1), 10)
  err <- expect_error(cell_from_rowcol(r, 1.5, 3), class = "kelbim_error_whole")
  expect_identical(err$call, quote(cell_from_rowcol(r, 1.5, 3)))
})

test_that("raster objects and extents give the bits of the plain call", {
  skip_without_peer("raster")
  e <- plain$extent
  r <- raster::raster(ncols = 7, nrows = 5, xmn = e[1], xmx = e[2],
                      ymn = e[3], ymx = e[4], crs = NA)
  want <- every_grid_function(plain)
  objects <- list(layer = r, stack = raster::stack(r, r),
                  brick = raster::brick(r, nl = 2))
  for (kind in names(objects)) {
    expect_same_bits(every_grid_function(unname(objects[kind])), want, kind)
  }
  expect_same_bits(every_grid_function(list(plain$dimension,
                                            raster::extent(r))),
                   want, "raster Extent")
  rotated <- r
  methods::slot(rotated, "rotated") <- TRUE
  err <- expect_error(row_from_y(rotated, 10.2), class = "kelbim_error_grid")
  expect_match(conditionMessage(err), "rotated or sheared")
})

test_that("stars grids and sf boxes give the bits of the plain call", {
  skip_without_peer("stars")
  skip_without_peer("sf")
  e <- plain$extent
  box <- sf::st_bbox(c(xmin = e[1], ymin = e[3], xmax = e[2], ymax = e[4]))
  s <- stars::st_as_stars(box, nx = 7, ny = 5)
  # stars places the grid by offset and step, from which kelbim computes the
  # far edges: the plain call is made with those.
  d <- stars::st_dimensions(s)
  from_stars <- list(dimension = c(7, 5), extent = c(
    d$x$offset, d$x$offset + 7 * d$x$delta,
    d$y$offset + 5 * d$y$delta, d$y$offset
  ))
  want <- every_grid_function(from_stars)
  expect_same_bits(every_grid_function(list(s)), want, "stars")
  expect_same_bits(every_grid_function(list(plain$dimension, box)),
                   every_grid_function(plain), "sf bbox")

  refused <- list(
    rotated = stars::st_as_stars(box, nx = 7, ny = 5, xlim = e[1:2]),
    irregular = stars::st_as_stars(matrix(1:6, 3),
                                   dimensions = stars::st_dimensions(
                                     x = c(0, 1, 3), y = c(0, 2)))
  )
  attr(attr(refused$rotated, "dimensions"), "raster")$affine <- c(0.1, 0)
  patterns <- c(rotated = "rotated or sheared", irregular = "irregular grid")
  for (kind in names(refused)) {
    err <- expect_error(row_from_y(refused[[kind]], 1),
                        class = "kelbim_error_grid")
    expect_match(conditionMessage(err), patterns[[kind]], fixed = TRUE)
  }
})
