# The native routines read their arguments in R's storage types as they come
# and convert nothing. These helpers turn what users type (10 for 10L, whole
# doubles for indices, integer ranges) into those types, and refuse what
# cannot be converted without changing its value.

as_count <- function(n, call) {
  check_numeric(n, "n", call)
  if (length(n) != 1L) {
    abort(sprintf("`n` must have length 1, not %d.", length(n)), call)
  }
  if (!is.na(n) && (n != trunc(n) || abs(n) > .Machine$integer.max)) {
    abort(sprintf("`n` must be a whole number within R's integer range, not %s.",
                 format(n, digits = 17L)), call)
  }
  as_whole(n, "n", call)
}

as_range <- function(range, call) {
  check_numeric(range, "range", call)
  if (length(range) != 2L) {
    abort(sprintf("`range` must have length 2, not %d.", length(range)), call)
  }
  as_double(range)
}

# Indices beyond R's integer range name no cell, so they become NA, which
# the routine answers with NA.
as_index <- function(index, call) {
  check_numeric(index, "index", call)
  as_whole(index, "index", call)
}

# Coordinates, read as the doubles they hold.
as_coords <- function(x, arg, call) {
  check_numeric(x, arg, call)
  as_double(x)
}

as_double <- function(x) {
  if (is.double(x)) x else as.double(x)
}

# Whole numbers to integers in one pass and one allocation, without a
# coercion warning: values beyond R's integer range become NA.
as_whole <- function(x, arg, call) {
  if (is.integer(x)) {
    return(x)
  }
  if (is.logical(x)) {
    return(rep(NA_integer_, length(x)))
  }
  whole <- .Call(whole_integers_, x)
  if (is.null(whole)) {
    abort_fraction(x, arg, call)
  }
  whole
}

# Refuses x, which holds a number that is not whole, naming the first. The
# library finds it in one pass that allocates nothing.
abort_fraction <- function(x, arg, call) {
  i <- .Call(first_fraction_, x)
  abort(sprintf("`%s` must hold whole numbers only; element %.0f is %s.",
                arg, i, format(x[[i]], digits = 17L)), call)
}

# Numbers, or missing values alone (R writes a bare NA as logical); classed
# objects such as factors and dates are refused, not reinterpreted.
check_numeric <- function(x, arg, call) {
  plain <- !is.object(x)
  if (plain && (is.numeric(x) || (is.logical(x) && all(is.na(x))))) {
    return(invisible(x))
  }
  abort(sprintf("`%s` must be numeric, not %s.", arg, describe(x)), call)
}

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
