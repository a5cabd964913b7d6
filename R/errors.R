# kelbim's input errors. Each is a condition of class "kelbim_error", and of
# a subclass for the kind of argument at fault ("kelbim_error_extent", ...),
# that names the exported function the user called and carries the fields
# `argument` (the argument's name, or the part of it at fault) and `element`
# (the element at fault, from 1, or NA for the argument as a whole). Errors
# that are not about input (out of memory, an interrupt, an error in a user
# object's method) are never caught or relabelled here.
#
# Every message comes from the one table below, by the kind of argument and
# the problem: the native readers (src/read.h) report both in a fault report,
# and so do the R readers (R/read.R). `{field}` in a message stands for a
# field of the report, or for one derived from the argument itself: `type`,
# what it is, and `names`, its names. `bytes` and `memory`, sizes in bytes,
# are shown in KiB, MiB, GiB, ... A report that names a pair the table
# lacks, or lacks a field its message needs, is kelbim's own fault: it
# becomes an error of class "kelbim_error_internal", never a garbled message.

fault_messages <- matrix(ncol = 3L, byrow = TRUE, dimnames = list(NULL,
  c("kind", "problem", "message")), c(
  # Axes: the count of cells and the range.
  "count", "type", "`{argument}` must be a number, not {type}.",
  "count", "length", "`{argument}` must be a single number, not {value} numbers.",
  "count", "whole", "`{argument}` must be a whole number, not {value}.",
  "count", "large", "`{argument}` must be at most {limit}, not {value}.",
  "count", "small", "`{argument}` must be a count of {limit} or more, not {value}.",
  "count", "memory", "`{argument}` asks for {value} centres, which would take {bytes}, more than this machine can hold ({memory}).",
  "range", "type", "`{argument}` must be numeric, not {type}.",
  "range", "length", "`{argument}` must have length 2, c(min, max), not {value}.",
  "range", "order", "`{argument}` must be c(min, max), both finite with min < max, not c({value}, {limit}).",
  "range", "names", "`{argument}` must be named c(min, max), or not named; its names: {names}.",
  # Grids: dimension and extent, or a grid whole.
  "dimension", "type", "`{argument}` must be numeric, not {type}.",
  "dimension", "length", "`{argument}` must have length 2, c(ncol, nrow), not {value}.",
  "dimension", "whole", "`{argument}` must hold whole numbers; {name} (element {element}) is {value}.",
  "dimension", "large", "`{argument}` must hold counts of at most {limit}; {name} (element {element}) is {value}.",
  "dimension", "small", "`{argument}` must hold counts of 1 or more; {name} (element {element}) is {value}.",
  "dimension", "memory", "`{argument}` is a grid of {value} cells, whose values, a double each, would take {bytes}, more than this machine can hold ({memory}).",
  "dimension", "cells", "A grid of {value} columns and {limit} rows has more cells than doubles can number exactly (2^53).",
  "dimension", "names", "`{argument}` must be named c(ncol, nrow), in any order, or not named; its names: {names}.",
  "extent", "type", "`{argument}` must be numeric or an extent object, not {type}.",
  "extent", "length", "`{argument}` must have length 4, c(xmin, xmax, ymin, ymax), not {value}.",
  "extent", "order", "`{argument}` must have {name} < {other}, both finite; they are {value} and {limit}.",
  "extent", "names", "`{argument}` must be named c(xmin, xmax, ymin, ymax), in any order, or not named; its names: {names}.",
  "extent", "bounds", "`{argument}` must have {name} <= {other}, both finite; they are {value} and {limit}.",
  "extent", "latitude", "`{argument}` must lie within latitudes -90 and 90 for cells of longitude and latitude; {name} (element {element}) is {value}.",
  "extent", "step", "`{argument}` gives cells {value} wide over {limit} {other}; a grid needs cells of a finite width above 0.",
  "grid", "object", "`{argument}` must be c(ncol, nrow), a raster or list(dimension = , extent = ), not {type}.",
  "grid", "list", "`{argument}`, a list, must have the elements `dimension` and `extent`; its names: {names}.",
  "grid", "extent", "`extent` must be left out when `{argument}` is {type}, which holds the extent.",
  "grid", "rotated", "`{argument}` is a rotated or sheared grid; kelbim takes only grids whose rows and columns run along the axes.",
  "grid", "irregular", "`{argument}` is an irregular grid; kelbim takes only grids of equal cells.",
  "grid", "flipped", "`{argument}` is a grid whose rows run from the bottom; kelbim takes grids whose first row is at the top.",
  "grid", "arguments", "Too many arguments: {value} given after the grid, which takes {limit}.",
  "grid", "whole", "`{argument}` must be a grid whole, a raster or list(dimension = , extent = ), not {type}.",
  # Numbers: indices, rows, columns and cells, coordinates, and points.
  "whole", "type", "`{argument}` must be numeric, not {type}.",
  "whole", "whole", "`{argument}` must hold whole numbers only; element {element} is {value}.",
  "coordinates", "type", "`{argument}` must be numeric, not {type}.",
  "pairs", "recycle", "`{argument}` and `{other}` must have the same length, or one of them length 1; not {value} and {limit}.",
  "points", "type", "`{argument}` must be a matrix or data frame of points when `{other}` is missing, not {type}.",
  "points", "with", "`{argument}` is a matrix or data frame of points, so `{other}` must be left out.",
  "points", "columns", "`{argument}` must have two columns, or columns named {names}; it has {value} in all{named}.",
  "points", "layout", "`{argument}` must be a numeric matrix holding the two columns of points asked for, not {type}.",
  "points", "geometry", "`{argument}`, {type}, holds {other} geometries; points are taken as sf's POINT or terra's \"points\" geometries only.",
  "points", "names", "`{argument}` has columns named {names}: which are {other} is ambiguous.",
  # Regions of a grid.
  "snap", "type", "`{argument}` must be {choices}, not {type}.",
  "snap", "length", "`{argument}` must be a single string, {choices}, not {value} strings.",
  "snap", "value", "`{argument}` must be {choices}.",
  "window", "type", "`{argument}` must be numeric, c(col, row, ncol, nrow), not {type}.",
  "window", "length", "`{argument}` must have length 4, c(col, row, ncol, nrow), not {value}.",
  "window", "names", "`{argument}` must be named c(col, row, ncol, nrow), in any order, or not named; its names: {names}.",
  "window", "whole", "`{argument}` must hold whole numbers; {name} (element {element}) is {value}.",
  "window", "large", "`{argument}` must hold numbers of at most {limit}; {name} (element {element}) is {value}.",
  "window", "small", "`{argument}` must hold numbers of {limit} or more; {name} (element {element}) is {value}.",
  "window", "columns", "`{argument}` must lie on the grid: its last column is {value}, and the grid's is {limit}.",
  "window", "rows", "`{argument}` must lie on the grid: its last row is {value}, and the grid's is {limit}.",
  "region", "empty", "`{argument}` holds no cell of the grid with snap = \"{other}\", so there is no grid to crop.",
  "polygons", "memory", "`{argument}` cover {value} cells of the grid, whose rows would take {bytes}, more than this machine can hold ({memory}).",
  "lines", "memory", "`{argument}` pass through {value} cells of the grid, whose rows would take {bytes}, more than this machine can hold ({memory}).",
  "region", "memory", "`{argument}` holds {value} cells with snap = \"{other}\", whose numbers would take {bytes}, more than this machine can hold ({memory}).",
  # Neighbours, maps between grids and counts.
  "directions", "type", "`{argument}` must be {choices}, not {type}.",
  "directions", "length", "`{argument}` must be a single string, {choices}, not {value} strings.",
  "directions", "value", "`{argument}` must be {choices}.",
  "flag", "type", "`{argument}` must be TRUE or FALSE, not {type}.",
  "flag", "length", "`{argument}` must be a single TRUE or FALSE, not {value} values.",
  "flag", "value", "`{argument}` must be TRUE or FALSE, not NA.",
  "fact", "type", "`{argument}` must be numeric, c(columns, rows) or one number for both, not {type}.",
  "fact", "length", "`{argument}` must have length 1 or 2, c(columns, rows), not {value}.",
  "fact", "names", "`{argument}` must be named c(columns, rows), in any order, or not named, and one number not named; its names: {names}.",
  "fact", "whole", "`{argument}` must hold whole numbers; element {element} is {value}.",
  "fact", "large", "`{argument}` must hold factors of at most {limit}; element {element} is {value}.",
  "fact", "small", "`{argument}` must hold factors of 1 or more; element {element} is {value}.",
  "fact", "bound", "`{argument}` makes blocks that reach past the largest double: the coarser grid's {other} would be {value}.",
  "fact", "grid", "`{argument}` makes a grid of {value} {other}, more than R's integer maximum, {limit}.",
  "weights", "type", "`{argument}` must be NULL or numeric, not {type}.",
  "weights", "length", "`{argument}` must hold a weight for each point, {limit} in all, not {value}.",
  # Tiles, and counts added to.
  "size", "type", "`{argument}` must be numeric, c(columns, rows) or one number for both, not {type}.",
  "size", "length", "`{argument}` must have length 1 or 2, c(columns, rows), not {value}.",
  "size", "names", "`{argument}` must be named c(columns, rows), in any order, or not named, and one number not named; its names: {names}.",
  "size", "whole", "`{argument}` must hold whole numbers; element {element} is {value}.",
  "size", "large", "`{argument}` must hold sizes of at most {limit}; element {element} is {value}.",
  "size", "small", "`{argument}` must hold sizes of 1 or more; element {element} is {value}.",
  "size", "memory", "`{argument}` makes {value} tiles, whose windows would take {bytes}, more than this machine can hold ({memory}).",
  "overlap", "type", "`{argument}` must be numeric, c(columns, rows) or one number for both, not {type}.",
  "overlap", "length", "`{argument}` must have length 1 or 2, c(columns, rows), not {value}.",
  "overlap", "names", "`{argument}` must be named c(columns, rows), in any order, or not named, and one number not named; its names: {names}.",
  "overlap", "whole", "`{argument}` must hold whole numbers; element {element} is {value}.",
  "overlap", "large", "`{argument}` must hold numbers of at most {limit}; element {element} is {value}.",
  "overlap", "small", "`{argument}` must hold numbers of 0 or more; element {element} is {value}.",
  "counts", "type", "`{argument}` must be NULL or a numeric matrix of counts, not {type}.",
  "counts", "shape", "`{argument}` must be a matrix of the grid's {value} rows and {limit} columns, as count_in_cells() gives it.",
  "counts", "left_out", "`{argument}` must have an attribute `left_out` of one number, as count_in_cells() gives it, or none; it is {type}.",
  "counts", "left_count", "`{argument}` must have a `left_out` that counts points, a whole number of 0 or more; it is {value}.",
  "counts", "count", "`{argument}` must hold counts of points, whole numbers of 0 or more, when `w` is NULL; element {element} is {value}.",
  "counts", "list", "`{argument}` must be a list of matrices of counts, as count_in_cells() gives them, not {type}.",
  "counts", "none", "`{argument}` must hold one matrix of counts or more; it is empty.",
  "counts", "item", "`{argument}` must hold numeric matrices of counts, as count_in_cells() gives them; element {element} is {type}.",
  "counts", "items", "`{argument}` must hold counts of one grid, matrices of the first one's {value} rows and {limit} columns; element {element} is not.",
  "counts", "item_left", "`{argument}` must hold matrices whose attribute `left_out`, when they have one, is one number; element {element}'s is {type}.",
  "counts", "item_count", "`{argument}` must hold matrices whose `left_out` counts points, a whole number of 0 or more; element {element}'s is {value}.",
  # Polygons and lines on grids.
  "polygons", "type", "`{argument}` must be an sf or sfc object or a terra SpatVector of polygons, a two-column matrix, a list of rings or a list of such lists, not {type}.",
  "polygons", "geometry", "`{argument}` holds {other} geometries; it must hold polygons (POLYGON or MULTIPOLYGON) only.",
  "polygons", "matrix", "`{argument}` must be a numeric matrix of two columns, x and y, not {type}.",
  "polygons", "columns", "`{argument}` must be a numeric matrix of two columns, x and y; it is {type} with {value} columns.",
  "polygons", "coordinates", "`{argument}` must have finite coordinates; feature {element} has a point at {value}.",
  "polygons", "layout", "`{argument}` is not a list of rings as kelbim lays them out.",
  "polygons", "crossing", "`{argument}` must hold valid polygons, whose rings do not cross within the grid's extent; in feature {element}, rings {value} and {limit} (counting the rings of all its parts in order) cross. Repair it first, with sf::st_make_valid() or terra::makeValid().",
  "polygons", "self", "`{argument}` must hold valid polygons, whose rings do not cross within the grid's extent; in feature {element}, ring {value} (counting the rings of all its parts in order) crosses itself. Repair it first, with sf::st_make_valid() or terra::makeValid().",
  "polygons", "winding", "`{argument}` must hold valid polygons, which go round each point of the grid's extent once or not at all; feature {element} has winding number {value} about some points, next to ring {limit} (counting the rings of all its parts in order): its parts overlap, a ring crosses itself or a hole lies outside its ring. Repair it first, with sf::st_make_valid() or terra::makeValid().",
  "lines", "type", "`{argument}` must be an sf or sfc object or a terra SpatVector of lines, a two-column matrix or a list of them, not {type}.",
  "lines", "geometry", "`{argument}` holds {other} geometries; it must hold lines (LINESTRING or MULTILINESTRING) only.",
  "lines", "matrix", "`{argument}` must be a numeric matrix of two columns, x and y, not {type}.",
  "lines", "columns", "`{argument}` must be a numeric matrix of two columns, x and y; it is {type} with {value} columns.",
  "lines", "coordinates", "`{argument}` must have finite coordinates; line {element} has a point at {value}.",
  "lines", "layout", "`{argument}` is not a list of lines as kelbim lays them out.",
  "rule", "type", "`{argument}` must be {choices}, not {type}.",
  "rule", "length", "`{argument}` must be a single string, {choices}, not {value} strings.",
  "rule", "value", "`{argument}` must be {choices}.",
  # Areas of cells.
  "lonlat", "object", "`{argument}` is {value}, but `dimension`, {type}, {other}.",
  # Coordinate reference systems of a grid and what is placed on it.
  "crs", "match", "`{argument}` is in {value} and `{other}` in {limit}; kelbim does not transform coordinates: bring both to one coordinate reference system first (sf::st_transform(), terra::project()).",
  # Zonal summaries.
  "fun", "type", "`{argument}` must be a character vector of summaries, {choices}, not {type}.",
  "fun", "length", "`{argument}` must name at least one summary: {choices}.",
  "fun", "value", "`{argument}` names \"{name}\" (element {element}), which is no summary; the summaries are {choices}.",
  "quantiles", "missing", "`{argument}` must be given for fun = \"quantile\": probabilities from 0 to 1.",
  "quantiles", "type", "`{argument}` must be numeric, probabilities from 0 to 1, not {type}.",
  "quantiles", "length", "`{argument}` must hold at least one probability.",
  "quantiles", "range", "`{argument}` must hold probabilities from 0 to 1; element {element} is {value}.",
  "layers", "missing", "`{argument}` must be given for the summaries asked for: the values of the grid's cells, as a vector, a matrix or a raster.",
  "layers", "type", "`{argument}` must be a numeric vector or matrix, or a SpatRaster, Raster* or stars object, not {type}.",
  "layers", "length", "`{argument}` must hold one value per cell of the grid, {limit} cells, as a vector or a matrix of one row per cell; it has {value} elements in another shape.",
  "layers", "count", "`{argument}` must have one layer or as many as `values`, {limit}, not {value}.",
  "layers", "grid", "`{argument}` is a grid of {other}, not the grid of the cells summarised, {name}.",
  "layers", "read", "`{argument}` gave {value} values for a window of {limit}.",
  "layers", "mixed", "`{argument}` must be read in windows where `values` is, and in place where it is.",
  "cells", "type", "`{argument}` must be a data frame with the columns `id` and `cell`, and optionally `fraction`, not {type}.",
  "cells", "layout", "`{argument}` must have numeric columns `id`, `cell` and, optionally, `fraction`.",
  "cells", "length", "`{argument}` must have columns of one length; `id` has {value} elements and `cell` or `fraction` {limit}.",
  "cells", "id", "`{argument}` must have ids that are whole numbers from 1; row {element} has {value}.",
  "cells", "cell", "`{argument}` must have cells of the grid, whole numbers from 0 to below {limit}; row {element} has {value}.",
  "cells", "fraction", "`{argument}` must have fractions that are finite and not negative; row {element} has {value}.",
  "area", "type", "`{argument}` must be TRUE, FALSE, {choices}, not {type}.",
  "area", "length", "`{argument}` must be TRUE, FALSE or a single string, {choices}, not {value} strings.",
  "area", "value", "`{argument}` must be TRUE, FALSE, {choices}.",
  # Pictures, and arguments left out.
  "plot", "size", "`{argument}` describes {value} cells, too many to draw legibly; the plot functions draw at most {limit}.",
  "missing", "missing", "`{argument}` is missing, with no default."
))

# Stops with the kelbim_error of a fault: `fault` is a fault report, or a
# list of the same fields from R's side, with the kind and problem that pick
# its message, the argument's name, and the fields the message uses.
# `labels` maps the names of arguments as the routines know them to what the
# user passed (say x = "xy$lon" for a data frame's column).
abort_fault <- function(fault, call, labels = NULL, parent = NULL) {
  fields <- unclass(fault)
  argument <- fields[["argument"]]
  if (!is.null(labels) && !is.null(argument) && argument %in% names(labels)) {
    argument <- labels[[argument]]
  }
  element <- fields[["element"]]
  no_element <- length(element) != 1L || is.na(element) || element == 0
  element <- if (no_element) NA_real_ else element
  object <- fields[["object"]]
  fields$object <- NULL
  fields$argument <- argument
  fields$element <- element
  if (is.null(fields[["type"]])) fields$type <- describe(object)
  if (is.null(fields[["names"]])) fields$names <- names(object) %||% character()
  row <- which(fault_messages[, "kind"] %in% fields[["kind"]] &
                 fault_messages[, "problem"] %in% fields[["problem"]])
  message <- if (length(row) == 1L) fill(fault_messages[row, "message"], fields)
  if (is.null(message)) {
    abort_internal(fields, call)
  }
  stop(errorCondition(
    message,
    class = c(paste0("kelbim_error_", fields$kind), "kelbim_error"),
    call = call, argument = argument, element = element, parent = parent
  ))
}

# The error of a fault that kelbim cannot word: a bug in kelbim, not in the
# user's input.
abort_internal <- function(fields, call) {
  shown <- vapply(fields, function(v) paste(format(v), collapse = " "), "")
  stop(errorCondition(
    paste0("kelbim could not word the error of this call, which is a bug ",
           "in kelbim: please report it with this message. The fault: ",
           paste(names(fields), shown, sep = " = ", collapse = "; "), "."),
    class = c("kelbim_error_internal", "kelbim_error"), call = call
  ))
}

# The message with each {field} replaced by that field: numbers with all
# their digits, sizes in bytes as shown_bytes() shows them, names quoted and joined ("none" for no names), the choices
# of a string quoted and joined by "or". NULL when the
# message needs a field that `fields` lacks.
fill <- function(message, fields) {
  needed <- regmatches(message, gregexpr("\\{[a-z]+\\}", message))[[1L]]
  for (pattern in unique(needed)) {
    value <- fields[[substr(pattern, 2L, nchar(pattern) - 1L)]]
    # An element the report does not give is a field it lacks.
    if (is.null(value) || (pattern == "{element}" && anyNA(value))) {
      return(NULL)
    }
    shown <- if (pattern %in% c("{bytes}", "{memory}")) {
      shown_bytes(value)
    } else if (is.numeric(value)) {
      format(value, digits = 17L)
    } else if (pattern == "{names}") {
      if (length(value) == 0L) "none" else {
        paste(encodeString(value, quote = "\""), collapse = ", ")
      }
    } else if (pattern == "{choices}") {
      quoted <- encodeString(value, quote = "\"")
      n <- length(quoted)
      if (n < 2L) quoted else {
        paste(paste(quoted[-n], collapse = ", "), "or", quoted[n])
      }
    } else {
      paste(value, collapse = ", ")
    }
    message <- gsub(pattern, shown, message, fixed = TRUE)
  }
  message
}

# A number of bytes as people read it: "728 TiB", "23.4 GiB".
shown_bytes <- function(bytes) {
  units <- c("bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB")
  k <- max(0, min(length(units) - 1, floor(log(bytes, 1024))))
  paste(format(signif(bytes / 1024^k, 3L)), units[k + 1L])
}

# Raised from R's side of the argument layer.
abort_input <- function(kind, problem, argument, call, ...) {
  abort_fault(list(kind = kind, problem = problem, argument = argument, ...),
              call)
}

# What x is, in a message: "NULL", "an integer vector", "a <factor> object".
describe <- function(x) {
  what <- if (is.null(x)) {
    return("NULL")
  } else if (is.object(x)) {
    return(sprintf("a <%s> object", class(x)[1L]))
  } else if (is.atomic(x)) {
    sprintf("%s vector", typeof(x))
  } else if (is.function(x)) {
    "function"
  } else {
    sprintf("object of type %s", typeof(x))
  }
  paste(if (grepl("^[aeiou]", what)) "an" else "a", what)
}

`%||%` <- function(a, b) if (is.null(a)) b else a
