# Whether a grid object joins its first and last columns: one whose
# coordinates are longitude and latitude and whose columns span 360
# degrees, as terra's adjacent() takes it.

# Within this many degrees of 360, columns go once round the globe, as terra
# takes them: within a thousandth of a degree.
round_the_globe <- 0.0015

# Whether the grid object x goes round the globe, by its own package's
# account of its coordinates: terra says so itself; raster and stars say
# whether they are longitude/latitude, and `grid`, x as the grid functions
# have read it, list(dimension, extent), says how wide. Plain vectors and
# lists say nothing, and do not wrap.
wraps_round <- function(x, grid) {
  if (inherits(x, "SpatRaster")) {
    # terra's is.lonlat(x, global = TRUE), through the methods it calls.
    lonlat <- spat_call(x, "isLonLat", "isGlobalLonLat")
    if (is.null(lonlat)) {
      return(isTRUE(terra::is.lonlat(x, global = TRUE, warn = FALSE)))
    }
    return(identical(lonlat, c(TRUE, TRUE)))
  }
  if (!isTRUE(object_lonlat(x))) {
    return(FALSE)
  }
  extent <- grid$extent
  abs((extent[[2L]] - extent[[1L]]) - 360) < round_the_globe
}

# Whether the grid object x has coordinates of longitude and latitude, by
# its own package's account: TRUE or FALSE, or NA for an object without a
# coordinate reference system, or one that is not a raster or stars object.
object_lonlat <- function(x) {
  if (inherits(x, "SpatRaster")) {
    terra::is.lonlat(x, warn = FALSE)
  } else if (inherits(x, "BasicRaster")) {
    if (is.na(raster::projection(x))) NA else raster::isLonLat(x)
  } else if (inherits(x, "stars")) {
    sf::st_is_longlat(x)
  } else {
    NA
  }
}
