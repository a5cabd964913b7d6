# kelbim's input errors. Each is a condition of class "kelbim_error", and of
# a subclass for the kind of argument at fault ("kelbim_error_extent", ...),
# that names the exported function the user called and carries the fields
# `argument` (the argument's name, or the part of it at fault) and `element`
# (the element at fault, from 1, or NA for the argument as a whole). Errors
# that are not about input (out of memory, an interrupt, an error in a user
# object's method) are never caught or relabelled here.
#
# Every message comes from the table below, by the kind of argument and the
# problem: the native readers (src/read.h) report both, and so do the R
# readers (R/read.R). `{field}` in a message stands for a field of the
# report; values are shown with all their digits.

fault_messages <- matrix(ncol = 3L, byrow = TRUE, dimnames = list(NULL,
  c("kind", "problem", "message")), c(
  "count", "type", "`{argument}` must be a number, not {type}.",
  "count", "length", "`{argument}` must be a single number, not {value} numbers.",
  "count", "whole", "`{argument}` must be a whole number, not {value}.",
  "count", "large", "`{argument}` must be at most {limit}, not {value}.",
  "count", "small", "`{argument}` must be a count of {limit} or more, not {value}.",
  "range", "type", "`{argument}` must be numeric, not {type}.",
  "range", "length", "`{argument}` must have length 2, c(min, max), not {value}.",
  "range", "order", "`{argument}` must be c(min, max), both finite with min < max, not c({value}, {limit}).",
  "range", "names", "`{argument}` must be named c(min, max), or not named; its names are {names}.",
  "dimension", "type", "`{argument}` must be numeric, not {type}.",
  "dimension", "length", "`{argument}` must have length 2, c(ncol, nrow), not {value}.",
  "dimension", "whole", "`{argument}` must hold whole numbers; {name} (element {element}) is {value}.",
  "dimension", "large", "`{argument}` must hold counts of at most {limit}; {name} (element {element}) is {value}.",
  "dimension", "small", "`{argument}` must hold counts of 1 or more; {name} (element {element}) is {value}.",
  "dimension", "cells", "A grid of {value} columns and {limit} rows has more cells than doubles can number exactly (2^53).",
  "dimension", "names", "`{argument}` must be named c(ncol, nrow), in any order, or not named; its names are {names}.",
  "extent", "type", "`{argument}` must be numeric or an extent object, not {type}.",
  "extent", "length", "`{argument}` must have length 4, c(xmin, xmax, ymin, ymax), not {value}.",
  "extent", "order", "`{argument}` must have {name} < {other}, both finite; they are {value} and {limit}.",
  "extent", "names", "`{argument}` must be named c(xmin, xmax, ymin, ymax), in any order, or not named; its names are {names}.",
  "whole", "type", "`{argument}` must be numeric, not {type}.",
  "whole", "whole", "`{argument}` must hold whole numbers only; element {element} is {value}.",
  "coordinates", "type", "`{argument}` must be numeric, not {type}.",
  "pairs", "recycle", "`{argument}` and `{other}` must have the same length, or one of them length 1; not {value} and {limit}.",
  "points", "type", "`{argument}` must be a matrix or data frame of points when `{other}` is missing, not {type}.",
  "points", "with", "`{argument}` is a matrix or data frame of points, so `{other}` must be left out.",
  "points", "columns", "`{argument}` must have two columns, or columns named {names}; it has {value} columns{named}.",
  "points", "layout", "`{argument}` must be a numeric matrix holding the two columns of points asked for, not {type}.",
  "points", "names", "`{argument}` has columns named {names}: which are {other} is ambiguous.",
  "grid", "object", "`{argument}` must be c(ncol, nrow), a raster or list(dimension = , extent = ), not {type}.",
  "grid", "list", "`{argument}`, a list, must have the elements `dimension` and `extent`; its names are {names}.",
  "grid", "extent", "`extent` must be left out when `{argument}` is {type}, which holds the extent.",
  "grid", "rotated", "`{argument}` is a rotated or sheared grid; kelbim takes only grids whose rows and columns run along the axes.",
  "grid", "irregular", "`{argument}` is an irregular grid; kelbim takes only grids of equal cells.",
  "grid", "flipped", "`{argument}` is a grid whose rows run from the bottom; kelbim takes grids whose first row is at the top.",
  "grid", "arguments", "Too many arguments: {value} given after the grid, which takes {limit}.",
  "plot", "size", "`{argument}` describes {value} cells, too many to draw legibly; the plot functions draw at most {limit}.",
  "missing", "missing", "`{argument}` is missing, with no default."
))

# The messages of regions of a grid (R/region.R, src/region.cpp).
fault_messages <- rbind(fault_messages, matrix(ncol = 3L, byrow = TRUE, c(
  "extent", "step", "`{argument}` gives cells {value} wide over {limit} {other}; a grid needs cells of a finite width above 0.",
  "snap", "type", "`{argument}` must be \"out\", \"in\" or \"near\", not {type}.",
  "snap", "length", "`{argument}` must be a single string, \"out\", \"in\" or \"near\", not {value} strings.",
  "snap", "value", "`{argument}` must be \"out\", \"in\" or \"near\".",
  "window", "type", "`{argument}` must be numeric, c(col, row, ncol, nrow), not {type}.",
  "window", "length", "`{argument}` must have length 4, c(col, row, ncol, nrow), not {value}.",
  "window", "names", "`{argument}` must be named c(col, row, ncol, nrow), in any order, or not named; its names are {names}.",
  "window", "whole", "`{argument}` must hold whole numbers; element {element} is {value}.",
  "window", "large", "`{argument}` must hold numbers of at most {limit}; element {element} is {value}.",
  "window", "small", "`{argument}` must hold numbers of {limit} or more; element {element} is {value}.",
  "window", "columns", "`{argument}` must lie on the grid: its last column is {value}, and the grid's is {limit}.",
  "window", "rows", "`{argument}` must lie on the grid: its last row is {value}, and the grid's is {limit}.",
  "region", "empty", "`{argument}` holds no cell of the grid with snap = \"{other}\", so there is no grid to crop.",
  "region", "long", "`{argument}` holds {value} cells with snap = \"{other}\", more than an R vector can hold ({limit})."
)))

# Stops with the kelbim_error of a fault: `fault` is a list with the kind
# and problem that pick its message, the argument's name, and the fields the
# message uses. `labels` maps the names of arguments as the routines know
# them to what the user passed (say x = "x$lon" for a data frame's column).
abort_fault <- function(fault, call, labels = NULL, parent = NULL) {
  row <- fault_messages[, "kind"] == fault$kind &
    fault_messages[, "problem"] == fault$problem
  argument <- fault$argument
  if (!is.null(labels) && argument %in% names(labels)) {
    argument <- labels[[argument]]
  }
  element <- if (is.null(fault$element) || fault$element == 0) {
    NA_real_
  } else {
    fault$element
  }
  fields <- fault
  fields$object <- NULL
  fields$argument <- argument
  fields$type <- fields$type %||% describe(fault$object)
  fields$names <- fields$names %||% names(fault$object)
  fields$name <- fields$name %||% element_name(fault$kind, element)
  if (fault$kind == "extent" && fault$problem == "order") {
    fields$other <- c("xmax", NA, "ymax")[element]
  }
  message <- fill(fault_messages[row, "message"], fields)
  stop(errorCondition(
    message,
    class = c(paste0("kelbim_error_", fault$kind), "kelbim_error"),
    call = call, argument = argument, element = element, parent = parent
  ))
}

# The name of an element of a dimension or extent.
element_name <- function(kind, element) {
  names <- switch(kind,
    dimension = c("ncol", "nrow"),
    extent = c("xmin", "xmax", "ymin", "ymax"),
    NULL
  )
  if (is.null(names) || is.na(element)) "" else names[element]
}

# The message with each {field} replaced by that field: numbers with all
# their digits, vectors of names quoted and joined.
fill <- function(message, fields) {
  for (name in names(fields)) {
    value <- fields[[name]]
    if (is.null(value) || !grepl(paste0("{", name, "}"), message, fixed = TRUE)) {
      next
    }
    shown <- if (is.numeric(value)) {
      format(value, digits = 17L)
    } else if (name == "names") {
      paste(encodeString(value, quote = "\""), collapse = ", ")
    } else {
      paste(value, collapse = ", ")
    }
    message <- gsub(paste0("{", name, "}"), shown, message, fixed = TRUE)
  }
  message
}

# Raised from R's side of the argument layer.
abort_input <- function(kind, problem, argument, call, ...) {
  abort_fault(list(kind = kind, problem = problem, argument = argument, ...),
              call)
}

# What a routine returned: its result, or, when it found a bad argument, the
# error that its fault report describes. The routines' results are never
# lists.
answer <- function(result, call, labels = NULL) {
  if (is.list(result)) abort_fault(result, call, labels)
  result
}

# What x is, in a message: "NULL", "a character vector", "a <factor> object".
describe <- function(x) {
  if (is.null(x)) {
    "NULL"
  } else if (is.object(x)) {
    sprintf("a <%s> object", class(x)[1L])
  } else if (is.atomic(x)) {
    sprintf("a %s vector", typeof(x))
  } else if (is.function(x)) {
    "a function"
  } else {
    sprintf("an object of type %s", typeof(x))
  }
}

`%||%` <- function(a, b) if (is.null(a)) b else a

# The messages of neighbours, maps between grids and counts (R/neighbours.R,
# R/maps.R, R/count.R).
fault_messages <- rbind(fault_messages, matrix(ncol = 3L, byrow = TRUE, c(
  "directions", "type", "`{argument}` must be \"queen\", \"rook\" or \"bishop\", not {type}.",
  "directions", "length", "`{argument}` must be a single string, \"queen\", \"rook\" or \"bishop\", not {value} strings.",
  "directions", "value", "`{argument}` must be \"queen\", \"rook\" or \"bishop\".",
  "flag", "type", "`{argument}` must be TRUE or FALSE, not {type}.",
  "flag", "length", "`{argument}` must be a single TRUE or FALSE, not {value} values.",
  "flag", "value", "`{argument}` must be TRUE or FALSE, not NA.",
  "fact", "type", "`{argument}` must be numeric, c(columns, rows) or one number for both, not {type}.",
  "fact", "length", "`{argument}` must have length 1 or 2, c(columns, rows), not {value}.",
  "fact", "whole", "`{argument}` must hold whole numbers; element {element} is {value}.",
  "fact", "large", "`{argument}` must hold factors of at most {limit}; element {element} is {value}.",
  "fact", "small", "`{argument}` must hold factors of 1 or more; element {element} is {value}.",
  "fact", "grid", "`{argument}` makes a grid of {value} {other}, more than R's integer maximum, {limit}.",
  "weights", "type", "`{argument}` must be NULL or numeric, not {type}.",
  "weights", "length", "`{argument}` must hold one weight for each of the {limit} points, not {value} weights.",
  "grid", "to", "`{argument}` must be a grid whole, a raster or list(dimension = , extent = ), not {type}."
)))

# The messages of points in sf and terra objects (R/points.R), regions of no
# width (src/region.cpp) and extents read as regions.
fault_messages <- rbind(fault_messages, matrix(ncol = 3L, byrow = TRUE, c(
  "points", "geometry", "`{argument}`, {type}, holds {other} geometries; points are taken as sf's POINT or terra's \"points\" geometries only.",
  "extent", "bounds", "`{argument}` must have {other}, both finite; they are {value} and {limit}.",
  "fact", "bound", "`{argument}` makes blocks that reach past the largest double: the coarser grid's {other} would be {value}."
)))
