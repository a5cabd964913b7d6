# The argument layer, R's side. Each kind of argument is read in one place:
#
#   count, range (by name too),    the native readers (src/read.h), which
#   whole numbers, coordinates,    check and convert plain vectors where they
#   and the values of dimension    lie and report faults without raising
#   and extent
#   names of dimension and extent  by_name(), below
#   grid objects (rasters,         read_grid() and grid_object(), below
#   stars, lists)
#   extent objects (SpatExtent,    extent_object(), below
#   raster Extent, sf bbox)
#   points as a matrix or a        read_points(), below
#   data frame, and by name
#   missing arguments, and the     read_args(), below
#   arguments after a grid object
#
# Faults from either side become errors through R/errors.R's table. An
# exported function calls read_args() (grid functions) and read_points()
# where it takes points, hands the rest to its routine as it is, and passes
# the routine's result through answer(); it checks nothing itself.

# The arguments of the grid function that calls it, with the grid read whole
# and the arguments after it read as given: a list of `dimension` and
# `extent` as the routines read them, `call`, the user's call, `missing`,
# the names of the `optional` arguments that are missing, `labels`, the
# names of the grid's parts as the user sees them where they differ from
# `dimension` and `extent`, and the value of each of the others. An
# argument with a default takes it. When `dimension` is a grid object,
# `extent` comes from it, and the arguments that the user gave by position
# after it move up one place: the value given as `extent` is the first of
# `rest`, and so on.
read_args <- function(rest, optional = character(), extent = TRUE,
                      frame = parent.frame(), call = sys.call(-1L),
                      caller = parent.frame(2L),
                      defaults = formals(sys.function(-1L))) {
  # Evaluated here, before any call that would shift the frames they count.
  force(frame)
  force(call)
  force(caller)
  force(defaults)
  given <- function(name) !eval(call("missing", as.name(name)), frame)
  absent <- function(name) {
    !given(name) && identical(defaults[[name]], quote(expr = ))
  }
  if (absent("dimension")) {
    abort_input("missing", "missing", "dimension", call)
  }
  dimension <- get("dimension", envir = frame)
  grid <- grid_object(dimension, call)
  formal <- c("dimension", if (extent) "extent", rest)
  # target[i] is the argument that the value of formal[i] is for, NA for
  # none.
  target <- formal
  if (!is.null(grid) && extent) {
    target <- shifted(formal, call, caller, dimension)
  }
  args <- list(call = call)
  for (i in seq_along(formal)[-1L]) {
    # A default fills its argument only when no value given by position has
    # moved there.
    if (!is.na(target[i]) && !absent(formal[i]) &&
        (given(formal[i]) || !target[i] %in% names(args))) {
      # list() keeps a NULL value as an element.
      args[target[i]] <- list(get(formal[i], envir = frame))
    }
  }
  wanted <- c(if (extent && is.null(grid)) "extent", rest)
  lacking <- setdiff(wanted, c(names(args), optional))
  if (length(lacking) > 0L) {
    abort_input("missing", "missing", lacking[1L], call)
  }
  args$missing <- setdiff(optional, names(args))
  if (is.null(grid)) {
    grid <- list(dimension = by_name(dimension, c("ncol", "nrow"), "dimension",
                                     "dimension", call))
    if (extent) grid$extent <- read_extent(args$extent, "extent", call)
  }
  args$dimension <- grid$dimension
  args$extent <- if (extent) grid$extent
  args$labels <- grid$labels
  args
}

# Where each formal argument's value goes when the grid comes whole from
# `dimension`: the arguments the user named stay, and those given by
# position move up one place, into the places that `extent` leaves.
shifted <- function(formal, call, caller, dimension) {
  # The call as the user wrote it, with `...` spelt out: names where the user
  # gave them, "" for the arguments given by position.
  written <- match.call(function(...) NULL, call, expand.dots = TRUE,
                        envir = caller)
  given <- names(as.list(written)[-1L]) %||% character(length(written) - 1L)
  named <- formal[pmatch(given[given != ""], formal, duplicates.ok = TRUE)]
  if ("extent" %in% named) {
    abort_input("grid", "extent", "dimension", call, object = dimension)
  }
  by_position <- setdiff(formal, named)
  used <- by_position[seq_len(sum(given == ""))]
  places <- setdiff(by_position, "extent")
  if (length(used) > length(places)) {
    abort_input("grid", "arguments", "dimension", call,
                value = length(used) - 1L, limit = length(places) - 1L)
  }
  target <- formal
  target[match(used, formal)] <- places[seq_along(used)]
  target[formal == "extent" & !formal %in% used] <- NA
  target
}

# A grid object as list(dimension, extent), read through the accessors of
# the package it comes from, or NULL when x is a plain vector.
grid_object <- function(x, call, argument = "dimension") {
  if (is.atomic(x) && !is.object(x)) {
    return(NULL)
  }
  fault <- function(problem, ...) {
    abort_input("grid", problem, argument, call, object = x, ...)
  }
  if (inherits(x, "SpatRaster")) {
    # Versions of terra before is.rotated() read no rotated grids.
    if ("is.rotated" %in% getNamespaceExports("terra") &&
        any(getExportedValue("terra", "is.rotated")(x))) {
      fault("rotated")
    }
    return(list(dimension = c(terra::ncol(x), terra::nrow(x)),
                extent = as.vector(terra::ext(x))[c("xmin", "xmax", "ymin",
                                                    "ymax")]))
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
  if (is.list(x) && !is.object(x)) {
    if (!all(c("dimension", "extent") %in% names(x))) {
      fault("list", names = names(x) %||% character())
    }
    labels <- paste0(argument, c("$dimension", "$extent"))
    return(list(
      dimension = by_name(x$dimension, c("ncol", "nrow"), "dimension",
                          labels[1L], call),
      extent = read_extent(x$extent, labels[2L], call),
      labels = c(dimension = labels[1L], extent = labels[2L])
    ))
  }
  fault("object")
}

# The grid of a stars object, through stars' own description of its
# dimensions: the x and y dimensions of a regular grid, north up.
stars_grid <- function(x, fault) {
  dims <- stars::st_dimensions(x)
  raster <- attr(dims, "raster")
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

# An extent as c(xmin, xmax, ymin, ymax): from a terra SpatExtent, a raster
# Extent or an sf bbox, or a numeric vector, by name when it has names. The
# native reader checks its values.
read_extent <- function(x, argument, call) {
  if (inherits(x, "SpatExtent")) {
    x <- as.vector(x)
  } else if (inherits(x, "Extent")) {
    x <- c(xmin = x@xmin, xmax = x@xmax, ymin = x@ymin, ymax = x@ymax)
  } else if (inherits(x, "bbox")) {
    x <- unclass(x)
  }
  by_name(x, c("xmin", "xmax", "ymin", "ymax"), "extent", argument, call)
}

# x in the order of `expected` when it is named, refusing names that are
# unknown, missing or given twice; as it is when it has no names.
by_name <- function(x, expected, kind, argument, call) {
  given <- names(x)
  if (is.null(given) || is.object(x) || !is.atomic(x)) {
    return(x)
  }
  if (length(given) != length(expected) || anyDuplicated(given) ||
      !all(given %in% expected)) {
    abort_input(kind, "names", argument, call, names = given)
  }
  x[expected]
}

# The points of a function that takes them as two vectors, `a` and `b`
# (x and y, or row and col), or as a matrix or data frame `a` with `b`
# missing. A list: `a` and `b`, the vectors or the data frame's columns, or
# the matrix and NULL; `columns`, NULL or the matrix's two columns; and
# `labels`, which name what the routines call `a` and `b`, and the grid's
# parts, as the user sees them. Their values are left to the native readers.
read_points <- function(args, names, pairs, call) {
  a <- args[[names[1L]]]
  table <- function(x) is.data.frame(x) || (is.matrix(x) && ncol(x) != 1L)
  if (!names[2L] %in% args$missing) {
    b <- args[[names[2L]]]
    if (table(a)) {
      abort_input("points", "with", names[1L], call, other = names[2L])
    }
    if (table(b)) {
      abort_input("points", "with", names[2L], call, other = names[1L])
    }
    return(list(a = a, b = b, columns = NULL, labels = args$labels))
  }
  if (names[1L] == "x" && is_geometry(a)) {
    xy <- geometry_points(a, names[1L], call)
    return(list(a = xy$x, b = xy$y, columns = NULL, labels = args$labels))
  }
  if (!is.data.frame(a) && !is.matrix(a)) {
    abort_input("points", "type", names[1L], call, object = a,
                other = names[2L])
  }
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
  out$labels <- c(args$labels, stats::setNames(labels, names))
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

# Stops at the first argument of the calling function that is missing and
# has no default. The axis functions call it only when missing() says that
# one is, which costs them next to nothing otherwise.
abort_missing <- function(frame = parent.frame(), call = sys.call(-1L),
                          defaults = formals(sys.function(-1L))) {
  force(call)
  for (name in names(defaults)) {
    if (identical(defaults[[name]], quote(expr = )) &&
        eval(call("missing", as.name(name)), frame)) {
      abort_input("missing", "missing", name, call)
    }
  }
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
