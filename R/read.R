# The argument layer, R's side. Each kind of argument is read in one place:
#
#   counts, ranges, dimensions,     the native readers (src/read.h), which
#   extents, windows, factors (by   read plain vectors and lists where they
#   name too), whole numbers,       lie, names included, and report faults
#   coordinates, choices, flags,    without raising
#   weights, and grid lists,
#   list(dimension =, extent =)
#   grid objects (rasters, stars)   grid_object(), below
#   extent objects (SpatExtent,     extent_object(), below
#   raster Extent, sf bbox)
#   tables of points, by name       read_points(), below
#   polygons and lines (sf, terra,  read_geometry(), R/read-geometry.R;
#   matrices, lists of rings)       matrices, the native layer too
#                                   (rings_of_matrices(), src/read-rings.h)
#   missing arguments, and the      the native layer (src/layer.h); for
#   arguments after a grid in       the calls it leaves to R, layer() and
#   `dimension`                     call_args(), below
#
# An exported function hands its routine, itself and its frame to the
# native layer, layer_call_ (src/layer.h), in one .Call: that reads plain
# vectors and plain lists where they lie, has grid_object() below read a grid
# object, moves the arguments given by position after a grid in `dimension`
# into place, and calls the routine. Where it leaves the call to R (an
# argument missing, an R object among the others, one left empty or too many
# after a grid in `dimension`, a fault about a grid object) or the routine
# reports a fault, it calls layer() in the function's frame and returns what
# that gives. Faults from either side become errors through R/errors.R's
# table.

# The result of `routine` called with the arguments of the function whose
# frame calls layer(), given `result`: NULL, which leaves the call to R, or a
# fault report of the native layer's, raised as an error in the function's
# call. Arguments left out take their defaults or are refused, a grid in
# `dimension` stands for the extent too, and R objects become the plain
# vectors the routine reads. A fault about a grid object is read again, to
# name the object's parts. Functions whose arguments R always reads call it
# with a NULL result; a NULL routine gives the arguments so read.
layer <- function(result, routine) {
  call <- sys.call(-1L)
  if (!is.null(result) && !is.object(result$object)) {
    abort_fault(result, call)
  }
  args <- call_args(sys.function(-1L), parent.frame(), call, parent.frame(2L))
  if (is.null(routine)) {
    return(args)
  }
  invoke(routine, args$values, call, args$labels)
}

# The names of a grid object's parts in faults: the object itself.
object_labels <- c("dimension$dimension" = "dimension",
                   "dimension$extent" = "dimension")

# .Call itself, for the one call that takes whichever routine the layer has
# read arguments for: R's check of native calls names each .Call's routine
# by the symbol written in it, which here would be a variable.
call_routine <- .Call

# The result of `routine` called with the arguments `v`, read; or the error
# that its fault report describes, in the user's call, with the arguments
# named by `labels`.
invoke <- function(routine, v, call, labels = NULL) {
  result <- switch(length(v),
    call_routine(routine, v[[1L]]),
    call_routine(routine, v[[1L]], v[[2L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]], v[[4L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]], v[[4L]], v[[5L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]], v[[4L]], v[[5L]],
                 v[[6L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]], v[[4L]], v[[5L]],
                 v[[6L]], v[[7L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]], v[[4L]], v[[5L]],
                 v[[6L]], v[[7L]], v[[8L]]),
    call_routine(routine, v[[1L]], v[[2L]], v[[3L]], v[[4L]], v[[5L]],
                 v[[6L]], v[[7L]], v[[8L]], v[[9L]])
  )
  if (is.object(result) && inherits(result, "kelbim_fault")) {
    abort_fault(result, call, labels)
  }
  result
}

# The arguments of a call of `fun`, whose frame is `env`, read for its
# routine: a list of `values`, one per argument of the routine (the
# function's own, then the columns of a table of points where it takes
# points), and `labels`, the names by which faults name what the user passed.
# `caller` is the frame the function was called from.
#
# When `dimension` holds a whole grid (a grid object or a grid list),
# `extent` must be left out, and the arguments given by position after the
# grid move up one place, into the places that `extent` leaves; those the
# user named keep their places.
call_args <- function(fun, env, call, caller) {
  formals <- formals(fun)
  names <- names(formals)
  given <- given_args(names, call, caller)
  values <- list()
  for (name in c(given$named, given$at)) {
    values[name] <- list(unpacked(env[[name]]))
  }
  held <- values$dimension
  in_dimension <- names[1L] == "dimension" && !is.null(held) &&
    (!is.atomic(held) || is.object(held))
  read <- if (in_dimension) {
    grid_in_dimension(values, names, given, call)
  } else {
    list(values = values, labels = NULL, object = NULL)
  }
  for (name in names(read$values)) {
    read$values[name] <- list(user_object(read$values[[name]], name, call))
  }
  # The second of a pair of points may be left out for a table of points,
  # and the extent for a grid in `dimension`.
  kind <- NULL
  for (k in names(point_pairs)) if (all(point_pairs[[k]] %in% names)) kind <- k
  pair <- if (!is.null(kind)) point_pairs[[kind]]
  optional <- c(pair[2L], if (in_dimension) "extent")
  if (!in_dimension && !is.null(held) && !is.numeric(held) &&
      isTRUE(names[2L] == "extent") && !"extent" %in% names(values)) {
    # What is no grid is that, before the extent it would need is missing.
    abort_input("grid", "object", "dimension", call, object = held)
  }
  values <- left_out_args(read$values, formals, optional, env, call)
  if (in_dimension && is.object(held)) {
    read_crs(held, values, call)
  }
  read <- object_args(values, names, read$labels, read$object, call, env)
  values <- read$values[names]
  names(values) <- names
  labels <- read$labels
  if (!is.null(pair)) {
    points <- read_points(values, kind, call)
    values[pair] <- points[c("a", "b")]
    values["columns"] <- list(points$columns)
    labels <- c(labels, points$labels)
  }
  list(values = values, labels = labels)
}

# The kinds of argument of the arguments that take objects of terra and sf,
# in faults about them; any other is a grid.
object_kinds <- c(values = "layers", weights = "layers",
                  polygons = "polygons", lines = "lines", x = "points")

# terra's objects packed to travel between R processes (terra::wrap()),
# unpacked; the others as they are.
unpacked <- function(x) {
  if (inherits(x, c("PackedSpatRaster", "PackedSpatVector"))) {
    return(terra::unwrap(x))
  }
  x
}

# The object x, given as `argument` (once the arguments after a grid given
# whole are in their places), as the user means it: an sf object whose
# geometry column was renamed read by its one column of geometries; the
# others as they are. A terra object whose C++ object did not travel with
# it, or an sf object of no single column of geometries, is refused.
user_object <- function(x, argument, call) {
  if (!is.object(x)) {
    return(x)
  }
  kind <- object_kinds[argument]
  if (is.na(kind)) kind <- "grid"
  if (inherits(x, c("SpatRaster", "SpatVector")) && !terra_alive(x)) {
    abort_input(kind, "pointer", argument, call, object = x,
                names = character())
  }
  if (inherits(x, "sf")) {
    column <- attr(x, "sf_column")
    if (!inherits(.subset2(x, column), "sfc")) {
      found <- names(x)[vapply(x, inherits, NA, "sfc")]
      if (length(found) != 1L) {
        abort_input(kind, "column", argument, call, object = x,
                    name = column)
      }
      attr(x, "sf_column") <- found
    }
  }
  x
}

# Whether the C++ object of a terra SpatRaster or SpatVector is there: it is
# lost when the R object is saved and read back, or sent to another R
# process, which leaves a null pointer in its place.
terra_alive <- function(x) {
  p <- attr(x, "pntr")
  if (is.null(p)) p <- attr(x, "ptr")
  pointer <- if (is.environment(p)) p[[".pointer"]]
  typeof(pointer) != "externalptr" ||
    !identical(pointer, methods::new("externalptr"))
}

# The arguments of a call as the user gave them, among the function's
# arguments `names`: `named`, those given by name, and `at`, those given
# by position, in order, each under the name of the argument it is. A value
# left empty, as in f(a, , b), is not given; the caller's `...`, in
# `caller`, is spelt out, each value with the name it was given.
given_args <- function(names, call, caller) {
  written <- as.list(call)[-1L]
  # The values that are symbols, by name: "" for a value left empty and
  # "..." for the caller's dots; NA for the others.
  symbols <- rep(NA_character_, length(written))
  is_symbol <- vapply(written, is.symbol, NA)
  symbols[is_symbol] <- as.character(written[is_symbol])
  if ("..." %in% symbols) {
    written <- as.list(match.call(function(...) NULL, call,
                                  expand.dots = TRUE, envir = caller))[-1L]
    symbols <- rep(NA_character_, length(written))
  }
  given <- names(written)
  if (is.null(given)) given <- character(length(written))
  by_position <- given == ""
  named <- names[pmatch(given[!by_position], names, duplicates.ok = TRUE)]
  at <- names[!names %in% named][seq_len(sum(by_position))]
  at <- at[!symbols[by_position] %in% ""]
  list(named = named, at = at)
}

# The arguments `values` of a call whose `dimension` holds a whole grid:
# `dimension` read as the grid list the routines take, the arguments after
# it moved into place, and what a grid object says of going round the globe
# and of longitude and latitude. A list of those `values`, the `labels` of
# the grid object's parts and the `object` itself.
grid_in_dimension <- function(values, names, given, call) {
  grid <- grid_object(values$dimension, call,
                      extent = "extent" %in% names)
  if ("extent" %in% names) {
    if (!is.object(values$dimension)) {
      # A bad list grid says so before the arguments moved after it are
      # read: a block of one cell gives the grid itself.
      invoke(aggregate_grid_, list(grid, NULL, 1L), call)
    }
    values <- shifted(values, names, given$named, given$at, call, grid)
  }
  labels <- if (is.object(values$dimension)) object_labels
  if ("wrap" %in% names && is.null(values$wrap)) {
    values["wrap"] <- list(wraps_round(values$dimension, grid))
  }
  if ("lonlat" %in% names) {
    values["lonlat"] <- list(read_lonlat(values$dimension, values, call))
  }
  object <- values$dimension
  values$dimension <- grid
  list(values = values, labels = labels, object = object)
}

# `values` with the arguments of `formals` that the user left out: each
# takes its default, and one without a default is refused, but for those
# that may be left out, `optional`.
left_out_args <- function(values, formals, optional, env, call) {
  names <- names(formals)
  for (name in names[!names %in% c(names(values), optional)]) {
    if (identical(formals[[name]], quote(expr = ))) {
      abort_input("missing", "missing", name, call)
    }
    values[name] <- list(env[[name]])
  }
  values
}

# `values` with the R objects among them read as the plain vectors and
# lists the routines take: extent objects, polygons and lines, tables of
# cells, the values of zones, and a grid object as `to`. A list of those
# `values` and the `labels` of the parts of the objects read, `labels`
# among them; `object` is the grid object in `dimension`, or NULL.
object_args <- function(values, names, labels, object, call, env) {
  for (name in names[names %in% c("extent", "region")]) {
    values[name] <- list(extent_object(values[[name]]))
  }
  for (name in names[names %in% c("polygons", "lines")]) {
    values[name] <- list(read_geometry(values[[name]], name, call))
  }
  if ("cells" %in% names) {
    values["cells"] <- list(read_cell_table(values$cells, call))
  }
  if ("values" %in% names) {
    values[c("values", "weights", "area")] <- read_zonal(values, object, call,
                                                         env)
  }
  if ("to" %in% names && is.object(values$to)) {
    values$to <- grid_object(values$to, call, "to")
    labels <- c(labels, "to$dimension" = "to", "to$extent" = "to")
  }
  list(values = values, labels = labels)
}

# The arguments given by position after a grid in `dimension`, each moved
# up one place: `values` holds what R matched to each argument, `named` the
# arguments the user named and `at` those given by position, in order;
# `grid` is that grid, as the routines read it.
shifted <- function(values, names, named, at, call, grid) {
  if ("extent" %in% named) {
    abort_input("grid", "extent", "dimension", call,
                object = values$dimension)
  }
  places <- names[!names %in% c(named, "dimension", "extent")]
  moved <- at[at != "dimension"]
  if (length(moved) > length(places)) {
    # A bad grid says so first: a block of one cell gives the grid itself.
    invoke(aggregate_grid_, list(grid, NULL, 1L), call)
    abort_input("grid", "arguments", "dimension", call,
                value = length(moved), limit = length(places))
  }
  out <- values[unique(c("dimension", named))]
  out[places[seq_along(moved)]] <- values[moved]
  out
}

# A grid list as the routines read it, list(dimension, extent), from a
# raster, stars object or plain list (which stays as it is); NULL when x is
# a plain vector. Without `extent`, a SpatRaster may give its dimension
# alone, which is all that the functions without an extent read.
grid_object <- function(x, call, argument = "dimension", extent = TRUE) {
  if (is.atomic(x) && !is.object(x)) {
    return(NULL)
  }
  if (is.list(x) && !is.object(x)) {
    return(x)
  }
  fault <- function(problem, ...) {
    abort_input("grid", problem, argument, call, object = x, ...)
  }
  if (inherits(x, "SpatRaster")) {
    # Its names, read through the pointer, are not there either.
    if (!terra_alive(x)) fault("pointer", names = character())
    return(spatraster_grid(x, fault, extent))
  }
  if (inherits(x, "BasicRaster")) {
    if (isTRUE(methods::slot(x, "rotated"))) fault("rotated")
    e <- raster::extent(x)
    return(list(dimension = c(raster::ncol(x), raster::nrow(x)),
                extent = c(e@xmin, e@xmax, e@ymin, e@ymax)))
  }
  if (inherits(x, "stars")) {
    return(stars_grid(x, fault))
  }
  fault(if (argument == "to") "not_grid" else "object")
}

# The grid of a terra SpatRaster: list(dimension, extent), or, without
# `extent`, the dimension alone. Its numbers of columns and rows are read
# through methods of the SpatRaster's own C++ object, which terra keeps in
# the slot `pntr` (`ptr` in versions before 1.8), once terra has set them
# up on it; its extent through terra's public accessor, since terra has no
# cheaper exact one. A SpatRaster without either slot is read through the
# public accessors alone.
spatraster_grid <- function(x, fault, extent = TRUE) {
  # Versions of terra before is.rotated() read no rotated grids.
  rotated <- getNamespace("terra")[["is.rotated"]]
  if (!is.null(rotated) && any(rotated(x))) fault("rotated")
  spatraster_public(x, extent, spat_call(x, "ncol", "nrow"))
}

# The results of the methods named in `...` of the C++ object of the
# SpatRaster x, which terra keeps in the slot `pntr` (`ptr` in versions
# before 1.8), each called without arguments, in one vector; NULL where
# there is no such object or method. A method is taken from the object's
# environment where terra has set it up, which is quick, or set up by `$`.
spat_call <- function(x, ...) {
  p <- attr(x, "pntr")
  if (is.null(p)) p <- attr(x, "ptr")
  if (!is.environment(p)) {
    return(NULL)
  }
  out <- NULL
  for (name in c(...)) {
    # .subset2() reads the environment without dispatch on its class.
    f <- .subset2(p, name)
    if (is.null(f)) {
      f <- tryCatch(eval(call("$", p, name)), error = function(e) NULL)
      if (!is.function(f)) {
        return(NULL)
      }
    }
    out <- c(out, f())
  }
  out
}

# The same through terra's public accessors alone, but for a `dimension`
# read already.
spatraster_public <- function(x, extent = TRUE, dimension = NULL) {
  if (is.null(dimension)) dimension <- c(terra::ncol(x), terra::nrow(x))
  if (!extent) {
    return(dimension)
  }
  list(dimension = dimension,
       extent = as.vector(terra::ext(x))[c("xmin", "xmax", "ymin", "ymax")])
}

# The grid of a stars object, through stars' own description of its
# dimensions: the x and y dimensions of a regular grid, north up.
stars_grid <- function(x, fault) {
  dims <- stars::st_dimensions(x)
  raster <- attr(dims, "raster")
  if (anyNA(raster$dimensions) || !all(raster$dimensions %in% names(dims))) {
    fault("dimensions", names = names(dims))
  }
  if (isTRUE(raster$curvilinear)) fault("irregular")
  if (any(raster$affine != 0)) fault("rotated")
  dx <- dims[[raster$dimensions[1L]]]
  dy <- dims[[raster$dimensions[2L]]]
  regular <- function(d) {
    is.null(d$values) && !is.na(d$offset) && !is.na(d$delta)
  }
  if (!regular(dx) || !regular(dy)) fault("irregular")
  if (dx$delta < 0 || dy$delta > 0) fault("flipped")
  ncol <- dx$to - dx$from + 1
  nrow <- dy$to - dy$from + 1
  xmin <- dx$offset + (dx$from - 1) * dx$delta
  ymax <- dy$offset + (dy$from - 1) * dy$delta
  list(dimension = c(ncol, nrow),
       extent = c(xmin, xmin + ncol * dx$delta, ymax + nrow * dy$delta, ymax))
}

# An extent object (terra SpatExtent, raster Extent, sf bbox) as a named
# vector that the native reader reads by name; anything else as it is.
extent_object <- function(x) {
  if (inherits(x, "SpatExtent")) {
    as.vector(x)
  } else if (inherits(x, "Extent")) {
    c(xmin = x@xmin, xmax = x@xmax, ymin = x@ymin, ymax = x@ymax)
  } else if (inherits(x, "bbox")) {
    unclass(x)[c("xmin", "xmax", "ymin", "ymax")]
  } else {
    x
  }
}

# The arguments whose coordinates are placed on a grid: points,
# geometries, a region, and a second grid.
placed_arguments <- c("x", "polygons", "lines", "region", "to")

# Refuses what a call places on the grid object `grid` (points, polygons,
# lines, a region, a second grid, among `values`) when both carry a
# coordinate reference system and the two differ: kelbim compares
# coordinates and never transforms them. A CRS on one side only, or none,
# and plain vectors, which carry none, are taken as they come.
read_crs <- function(grid, values, call) {
  mine <- NULL
  for (name in intersect(placed_arguments, names(values))) {
    theirs <- if (is.object(values[[name]])) crs_of(values[[name]])
    if (is.null(theirs)) next
    if (is.null(mine)) {
      mine <- crs_of(grid)
      if (is.null(mine)) {
        return(invisible())
      }
    }
    if (!same_crs(theirs, mine)) {
      abort_input("crs", "match", name, call, other = "dimension",
                  value = crs_label(theirs), limit = crs_label(mine))
    }
  }
  invisible()
}

# The coordinate reference system of x, as its own package holds it: sf's
# crs object for sf, sfc, bbox and stars objects, the WKT (or PROJ string)
# of terra and raster objects; NULL for none, an empty one, or an object
# that carries none.
crs_of <- function(x) {
  crs <- if (inherits(x, c("sf", "sfc", "bbox", "stars"))) {
    sf::st_crs(x)
  } else if (inherits(x, c("SpatRaster", "SpatVector"))) {
    terra::crs(x)
  } else if (inherits(x, "BasicRaster")) {
    held <- methods::slot(x, "crs")
    comment(held) %||% methods::slot(held, "projargs")
  }
  if (is.null(crs)) {
    return(NULL)
  }
  empty <- if (is.character(crs)) is.na(crs) || !nzchar(crs) else is.na(crs)
  if (!empty) crs
}

# Whether two CRSs as crs_of() gives them are the same: the same WKT, or
# equal by sf's comparison where sf is installed (`sf`), which asks PROJ
# whether they are equivalent. Without sf, both are texts of terra or raster
# objects: terra's same.crs() compares them where terra has it, and
# otherwise the authorities' codes that terra finds for them (EPSG:4326),
# or their names where either lacks one; a CRS of neither, such as a PROJ
# string, differs only from one that is not of longitude and latitude when
# it is, or the other way round.
same_crs <- function(a, b, sf = requireNamespace("sf", quietly = TRUE)) {
  # The same WKT, or WKTs that both end in the same identifier of the CRS
  # itself (ID["EPSG",4267]], which sf and terra write from PROJ, each with
  # its own names of axes), are the same CRS without PROJ parsing either,
  # which takes milliseconds.
  text <- function(crs) if (inherits(crs, "crs")) .subset2(crs, "wkt") else crs
  ta <- text(a)
  tb <- text(b)
  if (identical(ta, tb)) {
    return(TRUE)
  }
  id <- "^.*\\bID\\[(\"[^\"]+\",[0-9]+)\\]\\]\\s*$"
  if (grepl(id, ta) && identical(sub(id, "\\1", ta), sub(id, "\\1", tb))) {
    return(TRUE)
  }
  if (sf) {
    return(isTRUE(sf::st_crs(a) == sf::st_crs(b)))
  }
  same <- getNamespace("terra")[["same.crs"]]
  if (is.function(same) && "same.crs" %in% getNamespaceExports("terra")) {
    return(isTRUE(same(a, b)))
  }
  da <- terra::crs(a, describe = TRUE)
  db <- terra::crs(b, describe = TRUE)
  coded <- function(d) !is.na(d$authority) && !is.na(d$code)
  named <- function(d) !is.na(d$name) && d$name != "unknown"
  if (coded(da) && coded(db)) {
    da$authority == db$authority && da$code == db$code
  } else if (named(da) && named(db)) {
    da$name == db$name
  } else {
    !isFALSE(terra::is.lonlat(a) == terra::is.lonlat(b))
  }
}

# A CRS as crs_of() gives it, in a message: its authority's code and name,
# "EPSG:3857 (WGS 84 / Pseudo-Mercator)", either one where it lacks the
# other, or else its PROJ string, which is one line where WKT is many
# ("+proj=longlat +datum=WGS84 +no_defs"), or the start of its text, on one
# line, where PROJ writes none.
crs_label <- function(crs, sf = requireNamespace("sf", quietly = TRUE)) {
  if (sf) {
    crs <- sf::st_crs(crs)
    code <- if (!is.na(crs$epsg)) paste0("EPSG:", crs$epsg)
    name <- crs$Name
    text <- crs$input
    proj <- crs$proj4string
  } else {
    d <- terra::crs(crs, describe = TRUE)
    code <- if (!is.na(d$authority) && !is.na(d$code)) {
      paste0(d$authority, ":", d$code)
    }
    name <- d$name
    text <- crs
    proj <- tryCatch(terra::crs(crs, proj = TRUE), error = function(e) NULL)
  }
  if (is.null(name) || is.na(name) || name %in% c("", "unknown")) name <- NULL
  if (!is.null(code) && !is.null(name)) {
    return(sprintf("%s (%s)", code, name))
  }
  if (length(proj) != 1L || is.na(proj) || !nzchar(proj)) {
    proj <- strtrim(gsub("\\s+", " ", text), 60L)
  }
  code %||% name %||% encodeString(trimws(proj), quote = "\"")
}

# The pairs of arguments that take points, by the kind of their points
# (R/points.R names the columns that hold each kind in a table).
point_pairs <- list(
  xy = c("x", "y"),
  rowcol = c("row", "col")
)

# The points of a function that takes them as two vectors, `a` and `b`
# (x and y, or row and col), or as a matrix or data frame `a` with `b`
# missing (NULL here). A list: `a` and `b`, the vectors or the data frame's
# columns, or the matrix and NULL; `columns`, NULL or the matrix's two
# columns; and `labels`, which name the columns that the routines call `a`
# and `b` as the user sees them. Their values are left to the native
# readers.
read_points <- function(values, kind, call) {
  names <- point_pairs[[kind]]
  a <- values[[names[1L]]]
  b <- values[[names[2L]]]
  if (!is.null(b) || is.null(a)) {
    # A data frame of points comes alone; the native reader refuses a
    # matrix of them beside a second vector.
    if (is.data.frame(a)) {
      abort_input("points", "with", names[1L], call, other = names[2L])
    }
    if (is.data.frame(b)) {
      abort_input("points", "with", names[2L], call, other = names[1L])
    }
    return(list(a = a, b = b, columns = NULL))
  }
  if (names[1L] == "x" && is_geometry(a)) {
    xy <- geometry_points(a, names[1L], call)
    return(list(a = xy$x, b = xy$y, columns = NULL))
  }
  if (!is.data.frame(a) && !is.matrix(a)) {
    abort_input("points", "type", names[1L], call, object = a,
                other = names[2L])
  }
  pairs <- point_names[[kind]]
  columns <- point_columns(a, names[1L], pairs, call)
  given <- colnames(a)
  shown <- if (is.null(given)) {
    columns
  } else {
    encodeString(given[columns], quote = "\"")
  }
  if (is.data.frame(a)) {
    labels <- sprintf("%s[[%s]]", names[1L], shown)
    out <- list(a = a[[columns[1L]]], b = a[[columns[2L]]], columns = NULL)
  } else {
    labels <- sprintf("%s[, %s]", names[1L], shown)
    out <- list(a = a, b = NULL, columns = columns)
  }
  out$labels <- stats::setNames(labels, names)
  out
}

# The two columns of a table of points: those whose names form one of
# `pairs` (R/points.R), or, when no name is one of theirs, the only two
# columns.
point_columns <- function(a, argument, pairs, call) {
  given <- colnames(a)
  found <- columns_by_name(given, pairs)
  if (!is.null(found$columns)) {
    return(found$columns)
  }
  if (found$named) {
    abort_input("points", "names", argument, call, names = given,
                other = paste(pairs[[1L]], collapse = " and "))
  }
  if (ncol(a) == 2L) {
    return(c(1L, 2L))
  }
  abort_input("points", "columns", argument, call, value = ncol(a),
              names = vapply(pairs, paste, "", collapse = "/"),
              named = if (is.null(given)) "" else {
                paste0(", named ", paste(encodeString(given, quote = "\""),
                                         collapse = ", "))
              })
}

# The plot functions draw every cell and its number: more than this many
# would not be legible, and a grid of millions would take minutes.
drawable_cells <- 10000

# Refuses a grid of ncol by nrow cells (an axis: n by 1) too large to draw.
read_drawable <- function(ncol, nrow, argument, call) {
  cells <- as.double(ncol) * as.double(nrow)
  if (cells > drawable_cells) {
    abort_input("plot", "size", argument, call, value = cells,
                limit = drawable_cells)
  }
}
