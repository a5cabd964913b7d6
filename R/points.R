# Points as users hold them: the coordinate columns of a table, found by
# their names whatever their case, and the points of sf and terra objects.

# The names that say which columns of a matrix or data frame are which, in
# lower case: a table's names are compared without regard to case. x and y
# come first in each pair, and the pairs of x and y are those that GIS tools,
# spreadsheets and data portals write: sp's coords.x1, Darwin Core's (GBIF)
# decimalLongitude, ArcGIS's POINT_X, QGIS's xcoord.
point_names <- list(
  xy = list(
    c("x", "y"), c("lon", "lat"), c("long", "lat"), c("lng", "lat"),
    c("longitude", "latitude"), c("easting", "northing"),
    c("east", "north"), c("decimallongitude", "decimallatitude"),
    c("decimal_longitude", "decimal_latitude"), c("point_x", "point_y"),
    c("xcoord", "ycoord"), c("x_coord", "y_coord"), c("coord_x", "coord_y"),
    c("x_coordinate", "y_coordinate"), c("coords.x1", "coords.x2")
  ),
  rowcol = list(c("row", "col"), c("row", "column"))
)

# The two columns of a table whose names are `given` that one of `pairs`
# names, compared without regard to case: `columns`, their numbers from 1 in
# the pair's order, or NULL when no pair names two columns and no other
# column; `named`, whether any column bears a name of the pairs, which then
# makes the table's columns ambiguous when `columns` is NULL.
columns_by_name <- function(given, pairs) {
  lower <- tolower(given %||% character())
  found <- Filter(function(pair) all(pair %in% lower), pairs)
  known <- unique(unlist(pairs))
  columns <- if (length(found) == 1L) match(found[[1L]], lower)
  # Two columns under one name ("X" and "x") say nothing of which is which.
  if (!is.null(columns) && anyDuplicated(lower[lower %in% found[[1L]]])) {
    columns <- NULL
  }
  list(columns = columns, named = any(lower %in% known))
}

# Whether x is a collection of geometries whose points the functions take:
# an sf data frame, an sfc, or a terra SpatVector.
is_geometry <- function(x) inherits(x, c("sf", "sfc", "SpatVector"))

# The points of an sf or sfc object of POINT geometries, or of a terra
# SpatVector of points, read by the accessors of the package they come from:
# list(x, y), two double vectors with one element per geometry, NA for an
# empty one. Other geometries are refused, naming their type.
geometry_points <- function(g, argument, call) {
  refuse <- function(type) {
    abort_input("points", "geometry", argument, call, object = g,
                other = type)
  }
  if (inherits(g, "SpatVector")) {
    n <- nrow(g)
    if (n == 0L) return(list(x = double(), y = double()))
    if (terra::geomtype(g) != "points") refuse(terra::geomtype(g))
    part <- terra::geom(g)
    id <- part[, "geom"]
    if (anyDuplicated(id)) refuse("multipoints")
    x <- rep(NA_real_, n)
    y <- rep(NA_real_, n)
    x[id] <- part[, "x"]
    y[id] <- part[, "y"]
    return(list(x = x, y = y))
  }
  sfc <- sf::st_geometry(g)
  if (length(sfc) == 0L) return(list(x = double(), y = double()))
  if (!inherits(sfc, "sfc_POINT")) {
    types <- as.character(sf::st_geometry_type(sfc, by_geometry = TRUE))
    other <- types[types != "POINT"]
    if (length(other) > 0L) refuse(other[1L])
  }
  # One row per point, of NA for an empty one.
  xy <- sf::st_coordinates(sfc)
  list(x = as.double(xy[, "X"]), y = as.double(xy[, "Y"]))
}
