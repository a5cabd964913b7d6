# Grid objects of terra, raster and stars as kelbim reads them, beyond the
# bits of every grid function in every form (test-grid-forms.R): terra's
# C++ object against terra's public accessors, cell numbers, arguments
# after an object, and the objects refused.

# A grid whose steps are not exact in binary: 7 columns and 5 rows over
# (-1.3, 2.9) x (10.1, 10.6).
plain <- list(dimension = c(7, 5), extent = c(-1.3, 2.9, 10.1, 10.6))

test_that("terra's C++ object gives the bits of terra's public accessors", {
  skip_without_peer("terra")
  # Rasters made in every way that sets up their geometry: by size and
  # extent, from a file, and by terra's own crop, aggregate, disagg, shift
  # and extend, which compute new extents of their own.
  e <- plain$extent
  r <- terra::rast(ncols = 7, nrows = 5, xmin = e[1], xmax = e[2],
                   ymin = e[3], ymax = e[4], crs = "")
  elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
  rasters <- list(
    made = r,
    file = elev,
    crop = terra::crop(elev, terra::ext(5.9, 6.2, 49.6, 49.9)),
    aggregate = terra::aggregate(terra::rast(elev), 3),
    disagg = terra::disagg(terra::rast(r), c(3, 2)),
    shift = terra::shift(r, dx = 0.1, dy = -1e-3),
    extend = terra::extend(terra::rast(r), c(2, 3)),
    wide = terra::rast(ncols = 100000, nrows = 3, xmin = -1e300,
                       xmax = 1e300, ymin = 2^-1074, ymax = 1, crs = "")
  )
  problems <- character()
  for (name in names(rasters)) {
    x <- rasters[[name]]
    # terra's public accessors: dim() is c(nrow, ncol, nlyr).
    public <- list(dimension = c(terra::ncol(x), terra::nrow(x)),
                   extent = as.vector(terra::ext(x))[c("xmin", "xmax",
                                                       "ymin", "ymax")])
    same <- function(a, b) identical(a, b, num.eq = FALSE)
    if (!same(public$dimension, dim(x)[2:1])) {
      problems <- c(problems, paste(name, ": ncol() and nrow() are not dim()"))
    }
    if (!same(kelbim:::spatraster_grid(x, stop), public) ||
        !same(kelbim:::spatraster_grid(x, stop, extent = FALSE),
              public$dimension)) {
      problems <- c(problems, paste(name, ": the C++ object's grid differs"))
    }
    # The grid the functions read, as as_grid() gives it.
    if (!same(unname(as_grid(x)$dimension), public$dimension) ||
        !same(unname(as_grid(x)$extent), unname(public$extent))) {
      problems <- c(problems, paste(name, ": as_grid() differs"))
    }
  }
  expect_no_failures(problems, length(rasters), "terra's accessors")
})

test_that("terra rasters: cells from 0, arguments after the raster, faults", {
  skip_without_peer("terra")
  e <- plain$extent
  r <- terra::rast(ncols = 7, nrows = 5, xmin = e[1], xmax = e[2],
                   ymin = e[3], ymax = e[4], crs = "")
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

test_that("rotated raster objects are refused", {
  skip_without_peer("raster")
  e <- plain$extent
  r <- raster::raster(ncols = 7, nrows = 5, xmn = e[1], xmx = e[2],
                      ymn = e[3], ymx = e[4], crs = NA)
  rotated <- r
  methods::slot(rotated, "rotated") <- TRUE
  err <- expect_error(row_from_y(rotated, 10.2), class = "kelbim_error_grid")
  expect_match(conditionMessage(err), "rotated or sheared")
})

test_that("rotated and irregular stars grids are refused", {
  skip_without_peer("stars")
  skip_without_peer("sf")
  e <- plain$extent
  box <- sf::st_bbox(c(xmin = e[1], ymin = e[3], xmax = e[2], ymax = e[4]))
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
