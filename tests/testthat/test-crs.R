# Coordinate reference systems: a grid object and the points, geometries,
# region or second grid placed on it are compared where both carry one.

test_that("a CRS that differs from the grid's is refused, naming both", {
  skip_without_peer("sf")
  skip_without_peer("terra")
  nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
  lonlat <- terra::rast(ncols = 90, nrows = 45, crs = "EPSG:4326")
  counties <- terra::rast(terra::ext(terra::vect(nc)), ncols = 100,
                          nrows = 40, crs = "EPSG:4267")
  web <- sf::st_transform(nc, 3857)
  mercator <- terra::rast(terra::vect(web), ncols = 100, nrows = 40)
  pts <- sf::st_as_sf(data.frame(x = c(-8.9e6, -8.5e6), y = c(4.1e6, 4.3e6)),
                      coords = c("x", "y"), crs = 3857)
  lines <- sf::st_cast(sf::st_geometry(nc)[1:2], "MULTILINESTRING")
  differ <- function(argument, theirs, mine) {
    sprintf("`%s` is in %s and `dimension` in %s; kelbim does not transform coordinates: bring both to one coordinate reference system first (sf::st_transform(), terra::project()).",
            argument, theirs, mine)
  }
  m3857 <- "EPSG:3857 (WGS 84 / Pseudo-Mercator)"
  m4326 <- "EPSG:4326 (WGS 84)"
  m4267 <- "EPSG:4267 (NAD27)"
  expect_cases(case_table(
    # Today's silent NA and empty results among them: points in metres on
    # a grid of degrees, polygons in degrees on a grid of metres.
    list(call = quote(cell_from_xy(lonlat, pts)), class = "crs",
         argument = "x", message = differ("x", m3857, m4326)),
    list(call = quote(cell_from_xy(lonlat, terra::vect(pts))), class = "crs",
         message = differ("x", m3857, m4326)),
    list(call = quote(count_in_cells(lonlat, pts)), class = "crs",
         message = differ("x", m3857, m4326)),
    list(call = quote(count_in_cells(lonlat, pts, w = 1:2)), class = "crs",
         message = differ("x", m3857, m4326)),
    list(call = quote(cells_in_polygons(mercator, nc)), class = "crs",
         argument = "polygons", message = differ("polygons", m4267, m3857)),
    list(call = quote(cells_in_polygons(counties, web, "fraction")),
         class = "crs", message = differ("polygons", m3857, m4267)),
    list(call = quote(cells_in_polygons(lonlat, terra::vect(nc))),
         class = "crs", message = differ("polygons", m4267, m4326)),
    list(call = quote(cells_along_lines(mercator, lines)), class = "crs",
         argument = "lines", message = differ("lines", m4267, m3857)),
    list(call = quote(cells_in_extent(counties, sf::st_bbox(web))),
         class = "crs", argument = "region",
         message = differ("region", m3857, m4267)),
    list(call = quote(crop_grid(counties, sf::st_bbox(web))), class = "crs",
         message = differ("region", m3857, m4267)),
    list(call = quote(cell_from_cell(counties, 0, mercator)), class = "crs",
         argument = "to", message = differ("to", m3857, m4267))
  ), "CRSs that differ")
})

test_that("a CRS on one side only, none, or the same one is taken as it comes", {
  skip_without_peer("sf")
  skip_without_peer("terra")
  nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
  g <- list(dimension = c(100, 40),
            extent = unname(sf::st_bbox(nc))[c(1, 3, 2, 4)])
  # The same grid with and without a CRS, the CRS spelt as terra writes it.
  counties <- terra::rast(ncols = 100, nrows = 40, extent = terra::ext(g$extent),
                          crs = terra::crs(terra::vect(nc)))
  bare <- terra::rast(ncols = 100, nrows = 40, extent = terra::ext(g$extent),
                      crs = "")
  unset <- sf::st_set_crs(nc, NA)
  pts <- sf::st_as_sf(data.frame(x = c(-80, -77.5, 0), y = c(35, 36, 0)),
                      coords = c("x", "y"), crs = 4267)
  xy <- sf::st_coordinates(pts)
  cells <- cells_in_polygons(g, nc)
  expect_cases(case_table(
    list(call = quote(cells_in_polygons(counties, nc)), value = cells),
    list(call = quote(cells_in_polygons(counties, terra::vect(nc))),
         value = cells),
    list(call = quote(cells_in_polygons(counties, unset)), value = cells),
    list(call = quote(cells_in_polygons(bare, nc)), value = cells),
    list(call = quote(cells_in_polygons(bare, terra::vect(nc))), value = cells),
    list(call = quote(cell_from_xy(counties, pts)),
         value = cell_from_xy(g, xy)),
    list(call = quote(cell_from_xy(counties, sf::st_transform(pts, 4267))),
         value = cell_from_xy(g, xy)),
    # EPSG:4267 written as a PROJ string.
    list(call = quote(cell_from_xy(counties, sf::st_set_crs(
      sf::st_geometry(unset[0, ]), "+proj=longlat +datum=NAD27 +no_defs"))),
      value = double()),
    list(call = quote(cell_from_xy(counties, xy[, 1], xy[, 2])),
         value = cell_from_xy(g, xy)),
    list(call = quote(cells_in_extent(counties, sf::st_bbox(nc))),
         value = cells_in_extent(g, g$extent))
  ), "CRSs that agree, or are missing")
  skip_without_peer("stars")
  s <- stars::st_as_stars(sf::st_bbox(nc), nx = 100, ny = 40)
  expect_identical(cells_in_polygons(s, nc),
                   cells_in_polygons(s, unset))
  expect_error(cells_in_polygons(s, sf::st_transform(nc, 3857)),
               class = "kelbim_error_crs")
  skip_without_peer("raster")
  r <- raster::raster(counties)
  expect_identical(cells_in_polygons(r, nc), cells)
  expect_error(cells_in_polygons(r, sf::st_transform(nc, 3857)),
               class = "kelbim_error_crs")
})

test_that("without sf, terra compares CRSs by their authorities' codes", {
  skip_without_peer("terra")
  wkt <- function(crs) terra::crs(crs)
  cases <- list(
    list(wkt("EPSG:4326"), wkt("EPSG:4326"), TRUE),
    list(wkt("EPSG:4326"), "EPSG:4326", TRUE),
    list(wkt("EPSG:4326"), wkt("EPSG:3857"), FALSE),
    list(wkt("EPSG:4267"), wkt("EPSG:4326"), FALSE),
    # A PROJ string has neither code nor name: of longitude and latitude
    # or not, it is told from one that is the other.
    list("+proj=longlat +datum=WGS84", wkt("EPSG:3857"), FALSE),
    list("+proj=longlat +datum=WGS84", wkt("EPSG:4326"), TRUE),
    list("+proj=utm +zone=17 +datum=WGS84", wkt("EPSG:3857"), TRUE),
    list(terra::crs(terra::rast()), "EPSG:3857", FALSE)
  )
  got <- vapply(cases, function(k) kelbim:::same_crs(k[[1]], k[[2]], sf = FALSE),
                NA)
  expect_identical(got, vapply(cases, `[[`, NA, 3L))
  expect_identical(kelbim:::crs_label(wkt("EPSG:3857"), sf = FALSE),
                   "EPSG:3857 (WGS 84 / Pseudo-Mercator)")
})
