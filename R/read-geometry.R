# Polygons and lines as the routines read them (src/read.h, read_rings):
# list(x, y, start, feature, hole) for polygons, list(x, y, start, feature)
# for lines. `start` holds the first point of each ring (or part of a line)
# from 0, and the number of points after the last; `feature` the feature of
# each ring from 1, in order; `hole` whether a ring is a hole. The objects of
# sf and terra are read through their own accessors, only when handed one;
# the coordinates are checked by the native reader.

# The rings of `x`, polygons (`kind = "polygons"`) or lines (`"lines"`),
# with the attribute `features`, the number of features, those without rings
# among them. An empty feature (an empty sf geometry, a terra geometry of no
# points, NULL in a list) has no rings, and the others keep their numbers;
# no features at all are no rings.
read_geometry <- function(x, kind, call) {
  rings <- geometry_rings(x, kind, call)
  attr(rings, "features") <- if (inherits(x, "SpatVector")) {
    nrow(x)
  } else if (is.matrix(x) || (kind == "polygons" && is.list(x) &&
                              length(x) > 0L && is.matrix(x[[1L]]))) {
    1L
  } else {
    length(if (inherits(x, "sf")) sf::st_geometry(x) else x)
  }
  rings
}

geometry_rings <- function(x, kind, call) {
  polygons <- kind == "polygons"
  wanted <- if (polygons) c("POLYGON", "MULTIPOLYGON") else
    c("LINESTRING", "MULTILINESTRING")
  refuse <- function(problem, ...) {
    abort_input(kind, problem, kind, call, object = x, ...)
  }
  if (inherits(x, "sf")) {
    x <- sf::st_geometry(x)
  }
  if (inherits(x, "sfc")) {
    # GEOS, which sf asks which geometries are empty, takes no M; the
    # coordinates read are x and y alone. sf gives an sfc of Z or M their
    # ranges.
    if (!is.null(attr(x, "z_range")) || !is.null(attr(x, "m_range"))) {
      x <- sf::st_zm(x)
    }
    kept <- which(!sf::st_is_empty(x))
    if (length(kept) < length(x)) x <- x[kept]
    found <- unique(as.character(sf::st_geometry_type(x)))
    if (!all(found %in% wanted)) {
      refuse("geometry", other = setdiff(found, wanted)[1L])
    }
    if (length(found) > 1L) {
      # Mixed single and multi geometries, laid out alike.
      x <- sf::st_cast(x, wanted[2L])
    }
    rings <- sfc_rings(x, polygons)
    rings[[4L]] <- kept[rings[[4L]]]
    return(rings)
  }
  if (inherits(x, "SpatVector")) {
    # A SpatVector of no features has no geometry type.
    if (length(x) == 0L) {
      return(no_rings(polygons))
    }
    type <- terra::geomtype(x)
    if (type != kind) refuse("geometry", other = type)
    g <- terra::geom(x)
    # terra gives an empty feature one point, of NaN coordinates.
    points <- tabulate(g[, "geom"], length(x))
    empty <- is.nan(g[, "x"]) & is.nan(g[, "y"]) & points[g[, "geom"]] == 1L
    if (any(empty)) g <- g[!empty, , drop = FALSE]
    keys <- if (polygons) g[, c("geom", "part", "hole")] else
      g[, c("geom", "part")]
    return(laid_out(g[, "x"], g[, "y"], keys, g[, "geom"],
                    if (polygons) g[, "hole"] > 0))
  }
  if (is.matrix(x)) {
    x <- list(x)
    if (polygons) x <- list(x)
  }
  if (!is.list(x) || is.object(x)) refuse("type")
  if (polygons && length(x) > 0L && is.matrix(x[[1L]])) {
    x <- list(x)
  }
  matrix_rings(x, polygons, kind, call)
}

# The rings of an sfc of polygons or lines, from sf's table of coordinates:
# its last column numbers the features, the others the rings within them.
# An sfc of no features has no rings, and sf gives it no such columns.
sfc_rings <- function(x, polygons) {
  if (length(x) == 0L) {
    return(no_rings(polygons))
  }
  xy <- sf::st_coordinates(x)
  keys <- xy[, -(1:2), drop = FALSE]
  feature <- keys[, ncol(keys)]
  laid_out(xy[, 1L], xy[, 2L], keys, feature,
           if (polygons) keys[, 1L] > 1)
}

# No rings, as a geometry of no features or of empty ones gives them.
no_rings <- function(polygons) {
  rings <- list(double(), double(), 0L, integer())
  if (polygons) rings[[5L]] <- logical()
  rings
}

# Rings from coordinates and a matrix of keys that change where a ring
# starts: the feature and, for polygons, the hole flag of each point.
laid_out <- function(x, y, keys, feature, hole) {
  n <- length(x)
  keys <- as.matrix(keys)
  first <- if (n == 0L) integer() else {
    changed <- rowSums(keys[-1L, , drop = FALSE] != keys[-n, , drop = FALSE])
    c(1L, which(changed > 0) + 1L)
  }
  rings <- list(as.double(x), as.double(y), c(first - 1L, n),
                as.integer(feature[first]))
  if (!is.null(hole)) rings[[5L]] <- as.logical(hole[first])
  rings
}

# The rings of a list of features, each a list of two-column matrices
# (polygons: the outer ring first, then its holes), or of a list of
# two-column matrices, one line each. A feature that is NULL, an empty list
# or a line of no points has no rings.
matrix_rings <- function(x, polygons, kind, call) {
  rings <- if (polygons) unlist(x, recursive = FALSE) else x
  feature <- if (polygons) rep.int(seq_along(x), lengths(x)) else seq_along(x)
  if (!polygons) {
    line <- !vapply(x, is.null, NA)
    rings <- rings[line]
    feature <- feature[line]
  }
  for (i in seq_along(rings)) {
    m <- rings[[i]]
    if (!is.matrix(m) || !is.numeric(m) || ncol(m) != 2L) {
      j <- if (polygons) sprintf("%s[[%d]][[%d]]", kind, feature[i],
                                 i - match(feature[i], feature) + 1L) else
        sprintf("%s[[%d]]", kind, feature[i])
      abort_input(kind, if (is.matrix(m)) "columns" else "matrix", j, call,
                  object = m, value = if (is.matrix(m)) ncol(m))
    }
  }
  sizes <- vapply(rings, nrow, 1L)
  start <- c(0L, cumsum(sizes))
  one <- function(k) unlist(lapply(rings, function(m) m[, k]), use.names = FALSE)
  out <- list(as.double(one(1L)), as.double(one(2L)), as.integer(start),
              as.integer(feature))
  if (polygons) {
    out[[5L]] <- sequence(lengths(x)) > 1L
  }
  out
}
