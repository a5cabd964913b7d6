# Converters for the arguments of the grid functions. The grid routines read
# the dimension as integers and everything else as doubles; these helpers
# turn what users type into those types, refuse what cannot be converted
# without changing its value, and leave the checks of the values that the
# library makes itself (a dimension below 1, a bad extent) to the library.

as_dimension <- function(dimension, call) {
  check_numeric(dimension, "dimension", call)
  if (length(dimension) != 2L) {
    abort(sprintf("`dimension` must have length 2, not %d.",
                  length(dimension)), call)
  }
  if (is.integer(dimension)) {
    return(dimension)
  }
  dimension <- as_double(dimension)
  bad <- which(dimension != trunc(dimension) |
                 abs(dimension) > .Machine$integer.max)
  if (length(bad) > 0L) {
    i <- bad[1L]
    abort(sprintf(paste("`dimension` must hold whole numbers within R's",
                        "integer range; element %d is %s."),
                  i, format(dimension[i], digits = 17L)), call)
  }
  as.integer(dimension)
}

as_extent <- function(extent, call) {
  check_numeric(extent, "extent", call)
  if (length(extent) != 4L) {
    abort(sprintf("`extent` must have length 4, not %d.", length(extent)),
          call)
  }
  as_double(extent)
}

# The dimension of a grid whose cells are numbered. Doubles count cells
# exactly only up to 2^53; beyond, two cells could share a number. A
# dimension that the library refuses anyway is left to it.
as_countable <- function(dimension, call) {
  dimension <- as_dimension(dimension, call)
  if (anyNA(dimension) || any(dimension < 1L)) {
    return(dimension)
  }
  cells <- as.double(dimension[1L]) * dimension[2L]
  if (cells > 2^53) {
    abort(sprintf(paste("A grid of %d columns and %d rows has more cells than",
                        "doubles can number exactly (2^53)."),
                  dimension[1L], dimension[2L]), call)
  }
  dimension
}

# Row, column and cell numbers as doubles: a grid may have more cells than
# R's integers count. Numbers that are not whole are refused.
as_numbers <- function(x, arg, call) {
  check_numeric(x, arg, call)
  if (!is.double(x)) {
    return(as.double(x))
  }
  if (.Call(first_fraction_, x) > 0) {
    abort_fraction(x, arg, call)
  }
  x
}

# Two vectors that go together element by element, such as x and y: of equal
# length, or one of them of length 1.
check_pair <- function(a, b, args, call) {
  na <- length(a)
  nb <- length(b)
  if (na != nb && na != 1L && nb != 1L) {
    abort(sprintf(paste("`%s` and `%s` must have the same length, or one of",
                        "them length 1; not %.0f and %.0f."),
                  args[1L], args[2L], na, nb), call)
  }
  invisible(a)
}
