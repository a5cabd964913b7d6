#' Areas of cells
#'
#' The area of each cell of a grid, one number per cell in kelbim's order
#' of cells (`cell = row * ncol + col`, rows from the top).
#'
#' With `lonlat = FALSE` the coordinates are planar and a cell's area is
#' its width times its height, the steps `(xmax - xmin) / ncol` and
#' `(ymax - ymin) / nrow`, the product rounded once: the same for every
#' cell, in the square of the coordinates' unit. The lines between cells,
#' `xmin + k * step`, are doubles rounded each on its own, so the area
#' between two of them can differ from the steps' product by a few units
#' in the last place; every cell is given the steps' product all the same.
#'
#' With `lonlat = TRUE` the coordinates are longitude and latitude in
#' degrees, and a cell's area is in square metres on the WGS84 ellipsoid
#' (a = 6378137 m, f = 1 / 298.257223563): the area of the quadrangle
#' bounded by the cell's two parallels and two meridians, from the
#' authalic latitude's closed form. The parallels are the row's lines as
#' doubles, `ymax - k * step` but for the extent's own bounds, as
#' [window_from_extent()] places them; the meridians are the column step
#' `(xmax - xmin) / ncol` apart, so that all cells of a row have the same
#' area. The result is within half a unit in the last place, and a hair,
#' of that quadrangle's exact area (in tests against 256-bit arithmetic,
#' on grids of 1 degree to 1 arc-second, it is the exact area rounded);
#' rows mirrored about the equator have the same area, and the cells of a
#' grid of the whole globe add up to the ellipsoid's area,
#' 510065621724088.5 m^2, to within 1e-14 of it (2e-17 at 1 degree and
#' 1.6e-15 at 5 arc-minutes, as R's `sum()` adds them). The computation uses
#' sums, products and quotients of doubles only, each rounded on its own,
#' with sines and the inverse hyperbolic tangent evaluated by kelbim's own
#' series, so the bits do not depend on the platform's mathematical
#' library.
#'
#' Latitudes must lie within -90 and 90. Longitudes are not limited: each
#' cell's width in degrees is taken as it is, so a grid wider than 360
#' degrees (a rounding's worth wider, as files often are, or more) gives
#' each cell the area of its own width, and its cells together more than
#' the globe's.
#'
#' A grid object says whether it is longitude/latitude: a terra
#' `SpatRaster` by `terra::is.lonlat()`, a raster object by
#' `raster::isLonLat()`, a stars object by `sf::st_is_longlat()`. Left out,
#' `lonlat` is what the object says; given, it must agree with the object,
#' or the call is refused. An object without a coordinate reference system
#' says nothing, and takes `lonlat` as given (`FALSE` by default), as plain
#' vectors and `list(dimension = , extent = )` do.
#'
#' terra's `cellSize(r, unit = "m")` (terra 1.7.3) gives other areas for
#' longitude/latitude cells: it joins each cell's corners by geodesics
#' rather than along its parallels, so that its cells near the poles come
#' out smaller and those near the equator larger than the quadrangles
#' between parallels. On a global grid of 1 degree its areas differ from
#' these by up to 5.1e-5 of the area, in the rows at the poles (2.6e-5 at
#' the equator); on one of 5 arc-minutes by up to 3.5e-7. For planar grids
#' `cellSize(r, transform = FALSE)` gives the same numbers as this.
#'
#' @inheritParams cell_from_xy
#' @param lonlat `TRUE` for coordinates of longitude and latitude, in
#'   degrees, whose cells are measured on the WGS84 ellipsoid; `FALSE` for
#'   planar coordinates. For a grid object, left out to take what the object
#'   says.
#' @return A double vector of `ncol * nrow` areas, cells row by row from
#'   the top-left one: in square metres with `lonlat = TRUE`, in the square
#'   of the coordinates' unit otherwise.
#' @family grid functions
#' @export
#' @examples
#' # Planar: every cell is 0.5 by 2.
#' cell_areas(c(4, 3), c(0, 2, 0, 6))
#'
#' # One-degree cells of longitude and latitude, in km^2: a row at the
#' # equator, one at 60 degrees north and one at the pole.
#' d <- c(360, 180)
#' e <- c(-180, 180, -90, 90)
#' a <- cell_areas(d, e, lonlat = TRUE)
#' a[cell_from_rowcol(d, c(90, 30, 0), 0) + 1] / 1e6
#'
#' # The cells of the globe add up to the ellipsoid's area, in km^2.
#' print(sum(a) / 1e6, digits = 15)
#'
#' # Rows mirrored about the equator have the same area.
#' identical(a[cell_from_rowcol(d, 0:89, 0) + 1],
#'           a[cell_from_rowcol(d, 179:90, 0) + 1])
cell_areas <- function(dimension, extent, lonlat = FALSE) {
  .Call(layer_call_, cell_areas_, cell_areas, environment())
}

# `lonlat` for the grid `x` as the user gave it: what a grid object says
# where `values`, the arguments given, leave lonlat out, and the value given
# where the object agrees or says nothing; refused where it disagrees.
read_lonlat <- function(x, values, call) {
  said <- if (is.object(x)) object_lonlat(x) else NA
  if (!"lonlat" %in% names(values)) {
    return(if (is.na(said)) FALSE else said)
  }
  given <- values$lonlat
  if (is.na(said) || !is.logical(given) || length(given) != 1L ||
        is.na(given) || given == said) {
    return(given)
  }
  abort_input("lonlat", "object", "lonlat", call, object = x,
              value = given, other = if (said) {
                "has coordinates of longitude and latitude"
              } else {
                "has coordinates that are not longitude and latitude"
              })
}
