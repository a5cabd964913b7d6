# cell_areas(): planar cells are the steps' product; longitude/latitude
# cells the quadrangles of the WGS84 ellipsoid between the rows' lines, as
# 256-bit arithmetic gives them; the grids users hold, and the refusals.

# The lines of the rows of a grid, from the top: ymax - k * step, but for
# the extent's own bounds, as the region functions place them.
row_lines <- function(nrow, extent) {
  step <- (extent[4] - extent[3]) / nrow
  lines <- extent[4] - (0:nrow) * step
  lines[c(1, nrow + 1)] <- extent[c(4, 3)]
  lines
}

# The area of one cell of each row as cell_areas() gives it: the first
# cell of each row.
first_of_rows <- function(areas, ncol) areas[seq(1, length(areas), by = ncol)]

# The exact areas, in 256 bits, of quadrangles of the WGS84 ellipsoid
# between latitudes south and north and meridians width degrees apart, from
# the authalic latitude's q written directly, unlike the library's form.
ellipsoid_areas <- function(south, north, width) {
  bits <- 256
  a <- Rmpfr::mpfr(6378137, bits)
  f <- 1 / Rmpfr::mpfr("298.257223563", bits)
  e2 <- f * (2 - f)
  e <- sqrt(e2)
  radian <- Rmpfr::Const("pi", bits) / 180
  q <- function(p) {
    s <- sin(Rmpfr::mpfr(p, bits) * radian)
    s / (1 - e2 * s^2) + atanh(e * s) / e
  }
  dl <- Rmpfr::mpfr(width, bits) * radian
  a^2 * (1 - e2) / 2 * dl * (q(north) - q(south))
}

test_that("planar cells are the steps' product, every cell alike", {
  set.seed(401)
  check <- function(k) {
    g <- small_grid(30L)
    d <- g$dimension
    e <- g$extent
    want <- rep(((e[2] - e[1]) / d[1]) * ((e[4] - e[3]) / d[2]), prod(d))
    got <- cell_areas(d, e)
    if (!identical(got, want) || !identical(cell_areas(g), want)) {
      paste(describe_grid(g), "gives", toString(utils::head(got)))
    }
  }
  expect_no_failures(failures(100, check), 100, "planar cell_areas")
})

test_that("longitude/latitude rows are the exact quadrangles, rounded", {
  skip_without_peer("Rmpfr")
  arcsec <- 1 / 3600
  # 1 degree to 1 arc-second, near the equator, at mid latitudes and at the
  # poles, whole globes and pieces, lines exact in binary and not.
  grids <- list(
    list(c(360, 180), c(-180, 180, -90, 90)),
    list(c(40, 35), c(-10, 30, 35, 70)),
    list(c(2, 1), c(0, 360, -90, 90)),
    list(c(3, 7), c(-1, 2, -90, 90)),
    list(c(12, 240), c(0, 1, -10, 10)),
    list(c(12, 240), c(0, 1, 30, 50)),
    list(c(12, 240), c(0, 1, 70, 90)),
    list(c(12, 240), c(100, 101, -90, -70)),
    list(c(4, 600), c(0, 4 / 120, -2.5, 2.5)),
    list(c(4, 600), c(0, 4 / 120, 42, 47)),
    list(c(4, 600), c(0, 4 / 120, 85, 90)),
    list(c(2, 900), c(-arcsec, arcsec, -0.125, 0.125)),
    list(c(2, 900), c(-arcsec, arcsec, -60.25, -60)),
    list(c(2, 900), c(-arcsec, arcsec, 89.75, 90)),
    list(c(2, 900), c(-arcsec, arcsec, -90, -89.75)),
    list(c(3, 500), c(0, 3 * arcsec, 44.9, 44.9 + 500 * arcsec)),
    list(c(10, 100), c(5.75, 6.75, 49.44, 59.44)),
    list(c(7, 1000), c(-180, 180, -0.3, 89.7))
  )
  problems <- unlist(lapply(grids, function(grid) {
    d <- grid[[1]]
    e <- grid[[2]]
    got <- first_of_rows(cell_areas(d, e, lonlat = TRUE), d[1])
    lines <- row_lines(d[2], e)
    exact <- ellipsoid_areas(lines[-1], lines[-length(lines)],
                             (e[2] - e[1]) / d[1])
    error <- abs(as.numeric((Rmpfr::mpfr(got, 256) - exact) / exact))
    # Half a unit in the last place of each area, relative to it.
    half_ulp <- 2^(floor(log2(got)) - 53) / got
    if (max(error) > 1e-15 || any(error > half_ulp * 1.001)) {
      sprintf("grid %s over %s: relative error %.3g, row %d", toString(d),
              toString(e), max(error), which.max(error))
    }
  }))
  expect_no_failures(problems, length(grids), "areas against 256 bits")
})

test_that("a row and its mirror image about the equator have one area", {
  set.seed(402)
  # Random rows, from a hair's height to the whole globe's, and exact ones.
  south <- c(stats::runif(300, -90, 90), -90, -90, 0, -1e-300, 45)
  north <- pmin(90, south + c(10^stats::runif(300, -10, 2), 180, 1e-12, 1,
                               1e-300, 45))
  one_row <- function(s, n) cell_areas(c(1, 1), c(0, 1, s, n), TRUE)
  got <- mapply(one_row, south, north)
  mirrored <- mapply(one_row, -north, -south)
  expect_identical(got, mirrored)
  # On grids whose lines mirror, the rows do.
  for (grid in list(list(c(360, 180), 90), list(c(1, 4321), 90),
                    list(c(5, 1000), 10), list(c(1, 3), 1e-6))) {
    d <- grid[[1]]
    y <- grid[[2]]
    rows <- first_of_rows(cell_areas(d, c(0, 1, -y, y), TRUE), d[1])
    lines <- row_lines(d[2], c(0, 1, -y, y))
    mirror <- identical(lines, -rev(lines))
    expect_true(!mirror || identical(rows, rev(rows)))
  }
})

test_that("a global grid's cells add up to the ellipsoid's area", {
  skip_without_peer("Rmpfr")
  bits <- 256
  f <- 1 / Rmpfr::mpfr("298.257223563", bits)
  e2 <- f * (2 - f)
  e <- sqrt(e2)
  a2 <- Rmpfr::mpfr(6378137, bits)^2
  whole <- as.numeric(2 * Rmpfr::Const("pi", bits) * a2 *
                        (1 + (1 - e2) * atanh(e) / e))
  globe <- c(-180, 180, -90, 90)
  # 1 degree, 5 arc-minutes, and rows of 1 arc-second 360 degrees wide.
  sums <- c(sum(cell_areas(c(360, 180), globe, TRUE)),
            sum(cell_areas(c(4320, 2160), globe, TRUE)),
            sum(cell_areas(c(1, 648000), globe, TRUE)),
            sum(cell_areas(c(7, 999), globe, TRUE)))
  expect_lt(max(abs(sums / whole - 1)), 1e-14)
})

test_that("cells run row by row from the top, all of a row alike", {
  d <- c(5, 4)
  e <- c(-50, 50, -80, 0)
  got <- cell_areas(d, e, lonlat = TRUE)
  expect_length(got, 20)
  m <- matrix(got, nrow = 4, byrow = TRUE)
  expect_true(all(m == m[, 1]))
  # Rows from the top: from -20 down to -80, each smaller than the last.
  expect_true(all(diff(m[, 1]) < 0))
  expect_identical(m[1, 1], cell_areas(c(1, 1), c(-50, -30, -20, 0), TRUE))
})

test_that("grid objects say whether they are longitude/latitude", {
  skip_without_peer("terra")
  d <- c(8, 6)
  e <- c(-40, 40, 0, 60)
  lonlat <- cell_areas(d, e, TRUE)
  planar <- cell_areas(d, e)
  r <- terra::rast(ncols = 8, nrows = 6, xmin = -40, xmax = 40, ymin = 0,
                   ymax = 60, crs = "EPSG:4326", vals = 0)
  p <- terra::rast(r)
  terra::crs(p) <- "EPSG:3857"
  none <- terra::rast(r)
  terra::crs(none) <- ""
  got <- list(
    cell_areas(r), cell_areas(r, TRUE), cell_areas(r, lonlat = TRUE),
    cell_areas(p), cell_areas(p, FALSE), cell_areas(none),
    cell_areas(none, lonlat = TRUE),
    cell_areas(list(dimension = d, extent = e), TRUE),
    cell_areas(list(dimension = d, extent = e))
  )
  want <- list(lonlat, lonlat, lonlat, planar, planar, planar, lonlat, lonlat,
               planar)
  expect_identical(got, want)
  skip_without_peer("raster")
  skip_without_peer("stars")
  expect_identical(cell_areas(raster::raster(r)), lonlat)
  expect_identical(cell_areas(stars::st_as_stars(r)), lonlat)
  expect_identical(cell_areas(raster::raster(p)), planar)
})

test_that("terra's cellSize() agrees on planar cells, and nearly on others", {
  skip_without_peer("terra")
  p <- terra::rast(ncols = 30, nrows = 20, xmin = 1234.5, xmax = 98765.4,
                   ymin = -5e5, ymax = 2e5, crs = "EPSG:3857")
  expect_identical(
    terra::values(terra::cellSize(p, unit = "m", transform = FALSE),
                  mat = FALSE),
    cell_areas(p))
  # terra's cells are bounded by geodesics: at 1 degree, within 6e-5.
  r <- terra::rast(ncols = 360, nrows = 180)
  theirs <- terra::values(terra::cellSize(r, unit = "m"), mat = FALSE)
  expect_lt(max(abs(theirs / cell_areas(r) - 1)), 6e-5)
})

test_that("bad latitudes, flags and disagreeing objects are refused", {
  d <- c(4, 3)
  e <- c(0, 4, 0, 3)
  g <- list(dimension = d, extent = c(0, 4, -95, 3))
  latitudes <- function(argument, name, element, value) {
    sprintf(paste("`%s` must lie within latitudes -90 and 90 for cells of",
                  "longitude and latitude; %s (element %d) is %s."),
            argument, name, element, value)
  }
  cases <- list(
    list(call = quote(cell_areas(d, c(0, 4, -91, 3), TRUE)), class = "extent",
         argument = "extent", element = 3,
         message = latitudes("extent", "ymin", 3, "-91")),
    list(call = quote(cell_areas(d, c(0, 4, 0, 90.5), lonlat = TRUE)),
         class = "extent", message = latitudes("extent", "ymax", 4, "90.5")),
    list(call = quote(cell_areas(g, TRUE)), class = "extent",
         message = latitudes("dimension$extent", "ymin", 3, "-95")),
    list(call = quote(cell_areas(d, e, NA)), class = "flag",
         message = "`lonlat` must be TRUE or FALSE, not NA."),
    list(call = quote(cell_areas(d, e, c(TRUE, FALSE))), class = "flag",
         message = "`lonlat` must be a single TRUE or FALSE, not 2 values."),
    list(call = quote(cell_areas(d, e, "yes")), class = "flag",
         message = "`lonlat` must be TRUE or FALSE, not a character vector."),
    list(call = quote(cell_areas(d)), class = "missing",
         message = "`extent` is missing, with no default.")
  )
  expect_cases(do.call(case_table, cases), "cell_areas refusals")
  skip_without_peer("terra")
  r <- terra::rast(ncols = 4, nrows = 3, crs = "EPSG:4326")
  p <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, crs = "EPSG:3857")
  disagree <- function(value, has) {
    sprintf("`lonlat` is %s, but `dimension`, a <SpatRaster> object, %s.",
            value, has)
  }
  expect_cases(case_table(
    list(call = quote(cell_areas(r, FALSE)), class = "lonlat",
         argument = "lonlat",
         message = disagree("FALSE",
                            "has coordinates of longitude and latitude")),
    list(call = quote(cell_areas(p, lonlat = TRUE)), class = "lonlat",
         message = disagree("TRUE", paste("has coordinates that are not",
                                          "longitude and latitude"))),
    list(call = quote(cell_areas(r, NA)), class = "flag",
         message = "`lonlat` must be TRUE or FALSE, not NA.")
  ), "cell_areas of objects refused")
})
