#!/usr/bin/env Rscript
# Calls each registered routine through .Call with every combination of
# arguments from the pool in pool.R, and with every wrong number of them.
# A call of one of the three routines that native code calls too must end in
# a fresh double vector without attributes, of the length the routine
# documents, or in an R error with a known message; a call of any other
# routine in a fresh result (a double vector, or a grid as a list of two)
# or a fault report that R words, never in an error. No call may warn, and a
# normal call right after it must still give the right answer.
#
# Usage: Rscript tools/harden/sweep.R [ROUTINE...] (default: all).
# Exits non-zero when any call misbehaved.
library(kelbim)
script <- grep("^--file=", commandArgs(), value = TRUE)[[1]]
here <- dirname(sub("^--file=", "", script))
source(file.path(here, "pool.R"))

# A warning fails the call it comes from: it becomes an error that no known
# message matches. (R notes an unbalanced protection stack on stderr instead,
# where tools/harden/sweep looks for it.)
options(warn = 2)

# Every routine in the registration table, with its number of arguments. The
# first three, which native code calls too, raise the library's fixed
# messages; every other is a routine of R's functions, which reports a bad
# argument in a fault report (a list of class kelbim_fault) and never raises.
registered <- getDLLRegisteredRoutines("kelbim")$.Call
arities <- vapply(registered, function(r) r$numParameters, 0L)
axis_routines <- c("coord_centre_", "coord_from_index_", "index_from_coord_")
stopifnot(identical(names(arities)[1:3], axis_routines))
layer_routines <- setdiff(names(arities), axis_routines)

# The routines of R's functions are swept over smaller pools, chosen by the
# routine's number of arguments so that each makes at most some tens of
# thousands of calls: one or two objects of each kind, valid and bad counts,
# ranges, dimensions, extents, regions and windows, a grid whole, a mode of
# snapping, and a vector of every kind of double as coordinates and numbers.
axis_pool <- seq_along(pool)
pool <- c(pool, list(
  `c(4L, 3L)` = c(4L, 3L),
  `c(3L, 0L)` = c(3L, 0L),
  `c(0, 4, 0, 3)` = c(0, 4, 0, 3),
  `c(0, 4, 3, 3)` = c(0, 4, 3, 3),
  `c(2L, 1L)` = c(2L, 1L),
  `c(-1, 2.5, 0.5, 9)` = c(-1, 2.5, 0.5, 9),
  `c(-1e308, 1e308, -1e308, 1e308)` = c(-1e308, 1e308, -1e308, 1e308),
  `c(1L, 1L, 2L, 2L)` = c(1L, 1L, 2L, 2L),
  `"in"` = "in",
  `list(dimension = c(4L, 3L), extent = c(0, 4, 0, 3))` =
    list(dimension = c(4L, 3L), extent = c(0, 4, 0, 3)),
  tile = list(dimension = c(2, 2), extent = c(1, 3, 0, 2),
              parent = list(dimension = c(4L, 3L), extent = c(0, 4, 0, 3)),
              window = c(1, 1, 2, 2)),
  `tile off its parent` = list(
    dimension = c(2, 2), extent = c(1, 3, 0, 2),
    parent = list(dimension = c(4L, 3L), extent = c(0, 4, 0, 3)),
    window = c(3, 1, 2, 2))
))
pool_of <- function(names) {
  picked <- match(names, names(pool))
  picked[!is.na(picked)]
}
whole <- "list(dimension = c(4L, 3L), extent = c(0, 4, 0, 3))"
points <- "c(0, 1, 0.5, NaN, NA, -Inf, Inf, -0, 1e308)"
# Up to three arguments: 21^3 calls, a flag and tiles among them.
layer_pool <- pool_of(c(
  "NULL", "TRUE", "c(TRUE, FALSE, NA)", "integer(0)", "3L", "c(4L, 3L)",
  "c(3L, 0L)", "double(0)", "c(0, 1)", "c(1, 0)", "c(0, 4, 0, 3)",
  "c(0, 4, 3, 3)", points, "matrix(1:4, 2)", "c(2L, 1L)",
  "c(1L, 1L, 2L, 2L)", "\"a\"", "list(0, 1)", whole, "tile",
  "tile off its parent"
))
# Four: 12^4 calls, regions on, across and beyond the grid among them.
four_pool <- pool_of(c(
  "NULL", "c(4L, 3L)", "c(3L, 0L)", "c(0, 4, 0, 3)", "c(0, 4, 3, 3)",
  "c(-1, 2.5, 0.5, 9)", "c(-1e308, 1e308, -1e308, 1e308)", points,
  "matrix(1:4, 2)", "c(2L, 1L)", "\"in\"", whole
))
# Five: 9^5 calls.
small_pool <- pool_of(c(
  "NULL", "c(4L, 3L)", "c(3L, 0L)", "c(0, 4, 0, 3)", "c(0, 4, 3, 3)",
  points, "matrix(1:4, 2)", "c(2L, 1L)", "\"a\""
))
# Six or more: 5^6 or 5^7 calls, which still hold a valid grid, points of
# every kind of double, a matrix and NULL.
tiny_pool <- pool_of(c(
  "NULL", "c(4L, 3L)", "c(0, 4, 0, 3)", points, "matrix(1:4, 2)"
))
# Eight or nine: 3^8 or 3^9 calls, a valid grid and NULL.
least_pool <- tiny_pool[1:3]
# With one object of each kind (under valgrind, where each call costs a
# hundredfold), fewer still.
if (nzchar(Sys.getenv("KELBIM_SWEEP_KINDS"))) {
  layer_pool <- c(small_pool, pool_of(whole))
  four_pool <- pool_of(c(
    "NULL", "c(4L, 3L)", "c(0, 4, 0, 3)", "c(-1, 2.5, 0.5, 9)",
    "c(-1e308, 1e308, -1e308, 1e308)", "c(2L, 1L)", "\"in\"", whole
  ))
  tiny_pool <- tiny_pool[1:3]
}
swept_pool <- function(routine) {
  if (routine %in% axis_routines) {
    return(axis_pool)
  }
  switch(min(arities[[routine]], 8L),
    layer_pool, layer_pool, layer_pool, four_pool, small_pool, tiny_pool,
    tiny_pool, least_pool
  )
}

# A call that is known to be right, for each routine of the registration
# table: its arguments and its result. The routines of exported functions
# take the arguments of the example call in kelbim's table of functions
# (R/functions.R), as the argument layer reads them, and give the result
# they give before the sweep; the routines that no function hands the layer
# have their calls here.
native_reference <- list(
  coord_centre_ = list(list(4L, c(0, 1)), c(0.125, 0.375, 0.625, 0.875)),
  coord_from_index_ = list(list(10L, c(0, 100), c(0L, 9L, 10L)), c(5, 95, NA)),
  index_from_coord_ = list(
    list(10L, c(0, 100), c(95, 100.1, NaN)),
    c(0, NA, NaN)
  ),
  # The native layer: NULL for a function that is not a grid function's.
  layer_call_ = list(list(getNativeSymbolInfo("cell_from_xy_", "kelbim"),
                          function(a) NULL, new.env()), NULL)
)
functions <- kelbim:::grid_functions
functions <- functions[!is.na(functions$routine), ]
reference <- c(native_reference, stats::setNames(lapply(functions$name,
  function(name) {
    args <- kelbim:::routine_args(name, kelbim:::example_args(name))
    routine <- functions$routine[functions$name == name]
    result <- do.call(.Call, c(list(routine), args, list(PACKAGE = "kelbim")),
                      quote = TRUE)
    if (inherits(result, "kelbim_fault")) {
      stop("the table's example of ", name, " is refused", call. = FALSE)
    }
    list(args, result)
  }), functions$routine))

missing_reference <- setdiff(names(arities), names(reference))
if (length(missing_reference) > 0L) {
  stop("no reference call for ", toString(missing_reference))
}
unknown_reference <- setdiff(names(reference), names(arities))
if (length(unknown_reference) > 0L) {
  stop("a reference call for no registered routine: ",
       toString(unknown_reference))
}
wrong_arity <- names(reference)[lengths(lapply(reference, `[[`, 1L)) !=
                                  arities[names(reference)]]
if (length(wrong_arity) > 0L) {
  stop("a reference call with the wrong number of arguments for ",
       toString(wrong_arity))
}

# The errors a call may end in: the library's own checks, R's accessors
# refusing another storage type, R's allocator refusing a negative count, and
# .Call refusing a wrong number of arguments.
known_error <- paste(c(
  "^bad dimension ncol or nrow is < 1 or missing$",
  "^bad extent, xmax <= xmin, ymax <= ymin, or missing values$",
  "^extent must be numeric length 4$",
  "^bad extent, [xy]max <= [xy]min or missing values$",
  "^dimension must be numeric length 2$",
  "^bad dimension n(col|row) is < 1 or missing$",
  paste0(
    "^(INTEGER|REAL)\\(\\) can only be applied to a '(integer|numeric)', ",
    "not a '[A-Za-z]+'$"
  ),
  "^LENGTH or similar applied to [a-z]+ object$",
  "^negative length vectors are not allowed$",
  "^Incorrect number of arguments \\([0-9]+\\), expecting [0-9]+ for '[a-z_]+'$"
), collapse = "|")

# The same few messages come back thousands of times; each is matched once.
seen_errors <- new.env()
is_known_error <- function(message) {
  known <- seen_errors[[message]]
  if (is.null(known)) {
    known <- grepl(known_error, message)
    assign(message, known, envir = seen_errors)
  }
  known
}

# What the routines may rely on in each pool object, worked out once.
int_storage <- vapply(pool, typeof, "") %in% c("integer", "logical")
real_storage <- vapply(pool, typeof, "") == "double"
sizes <- lengths(pool)
first_int <- vapply(seq_along(pool), function(i) {
  if (int_storage[[i]] && sizes[[i]] >= 1) {
    as.integer(unclass(pool[[i]])[[1]])
  } else {
    NA_integer_
  }
}, 0L)
good_range <- vapply(seq_along(pool), function(i) {
  x <- pool[[i]]
  real_storage[[i]] && sizes[[i]] >= 2 && all(is.finite(x[1:2])) &&
    x[[1]] < x[[2]]
}, TRUE)
# The addresses of each pool object and of the elements of a list, none of
# which a result may be.
addresses <- lapply(pool, function(x) {
  c(rlang::obj_address(x),
    if (is.list(x)) vapply(x, rlang::obj_address, ""))
})

# The length of the result for the pool objects picked as the arguments, or
# NA where the call must end in an error: the library coerces nothing,
# refuses short count and range vectors, and checks the count and the range
# values in all but coord_centre_.
expected_length <- function(routine, pick) {
  n <- pick[[1]]
  range <- pick[[2]]
  if (!int_storage[[n]] || sizes[[n]] < 1) return(NA)
  if (!real_storage[[range]] || sizes[[range]] < 2) return(NA)
  count <- first_int[[n]]
  if (routine == "coord_centre_") {
    return(if (is.na(count) || count < 0) NA else count)
  }
  if (is.na(count) || count < 1 || !good_range[[range]]) return(NA)
  x <- pick[[3]]
  fits <- if (routine == "coord_from_index_") {
    int_storage[[x]]
  } else {
    real_storage[[x]]
  }
  if (fits) sizes[[x]] else NA
}

call_routine <- function(routine, args) {
  do.call(.Call, c(list(routine), args, list(PACKAGE = "kelbim")), quote = TRUE)
}

# What a routine of R's functions may give: a fault report (a list of class
# kelbim_fault) that R's side turns into a kelbim_error with a whole message;
# a table of cells or a zonal summary, each column an integer or double;
# a fresh double vector without attributes but the dimensions, dimnames or
# names of its result, or left_out and weighted; or a grid, list(dimension,
# extent), of two such named doubles, or a tile, which adds its parent, a
# grid, and its window; the same when called again. It never raises, but
# for a wrong number of arguments.
report_fields <- c("kind", "problem", "argument", "other", "name", "element",
                   "value", "limit", "object", "choices", "bytes", "memory")
result_attributes <- c("dim", "dimnames", "names", "left_out", "weighted",
                       "id", "fraction")
fault_problem <- function(v) {
  if (!identical(names(unclass(v)), report_fields)) {
    return(paste("gave a fault report with the fields",
                 toString(names(unclass(v)))))
  }
  err <- tryCatch(kelbim:::abort_fault(v, quote(f())), error = identity)
  message <- conditionMessage(err)
  if (!inherits(err, "kelbim_error") ||
      inherits(err, "kelbim_error_internal") || length(message) != 1L ||
      grepl("{", message, fixed = TRUE)) {
    return(paste("gave a report R cannot word:", message))
  }
  NULL
}
double_problem <- function(v, pick) {
  if (typeof(v) != "double" || is.object(v) ||
      !all(names(attributes(v)) %in% result_attributes)) {
    return(paste0("gave a ", typeof(v), " with attributes (",
                  toString(names(attributes(v))), ")"))
  }
  if (rlang::obj_address(v) %in% unlist(addresses[pick])) {
    return("returned one of its arguments")
  }
  NULL
}
# A grid, list(dimension, extent), or a tile, with its parent, a grid, and
# its window too (crop_grid()).
grid_problem <- function(v, pick) {
  parts <- c("dimension", "extent")
  tile <- identical(names(v), c(parts, "parent", "window"))
  if (is.object(v) || !(identical(names(v), parts) || tile) ||
      !identical(names(attributes(v)), "names") ||
      !identical(names(v$dimension), c("ncol", "nrow")) ||
      !identical(names(v$extent), c("xmin", "xmax", "ymin", "ymax")) ||
      (tile && (!identical(names(v$window), c("col", "row", "ncol", "nrow")) ||
                !identical(names(v$parent), parts)))) {
    return("gave a list that is neither a fault report nor a grid")
  }
  double_problem(v$dimension, pick) %||% double_problem(v$extent, pick) %||%
    if (tile) {
      double_problem(v$window, pick) %||% grid_problem(v$parent, pick)
    }
}

layer_problem <- function(routine, pick, args, out) {
  if (length(pick) != arities[[routine]]) {
    return(if (is.null(out$error) || !is_known_error(out$error)) {
      paste("wrong number of arguments:", out$error %||% "no error")
    })
  }
  if (!is.null(out$error)) {
    return(paste("raised:", out$error))
  }
  v <- out$value
  if (inherits(v, "kelbim_fault")) {
    return(fault_problem(v))
  }
  # The native layer finds no function of the routine's here.
  if (routine == "layer_call_") {
    return(if (!is.null(v)) "read arguments for no function of the routine's")
  }
  problem <- if (is.list(v) && identical(names(v)[1], "id")) {
    # A zonal summary, or a table of cells, which is a data frame: an
    # integer column of ids, then double columns.
    if ((is.object(v) && !identical(class(v), "data.frame")) ||
        !is.integer(v$id) ||
        !all(vapply(v[-1], is.double, NA)) ||
        !all(lengths(v) == length(v$id))) {
      "gave a summary with columns of other types or lengths"
    }
  } else if (is.list(v)) {
    grid_problem(v, pick)
  } else {
    double_problem(v, pick)
  }
  if (is.null(problem) && !identical(call_routine(routine, args), v)) {
    problem <- "gave another result when called again"
  }
  problem
}

`%||%` <- function(a, b) if (is.null(a)) b else a

# NULL when the call behaved, otherwise what went wrong.
judge <- function(routine, pick) {
  args <- pool[pick]
  if (routine %in% layer_routines) {
    out <- tryCatch(list(value = call_routine(routine, args)),
      error = function(e) list(error = conditionMessage(e))
    )
    ref <- reference[[routine]]
    problem <- layer_problem(routine, pick, args, out)
    if (is.null(problem) &&
      !identical(call_routine(routine, ref[[1]]), ref[[2]])) {
      problem <- "a normal call after it went wrong"
    }
    return(problem)
  }
  expected <- if (length(pick) == arities[[routine]]) {
    expected_length(routine, pick)
  } else {
    NA
  }
  out <- tryCatch(list(value = call_routine(routine, args)),
    error = function(e) list(error = conditionMessage(e))
  )
  ref <- reference[[routine]]
  problem <- if (!is.null(out$error)) {
    if (!is.na(expected)) {
      paste("failed where a result of length", expected, "was due:", out$error)
    } else if (!is_known_error(out$error)) {
      paste("unknown error:", out$error)
    }
  } else if (is.na(expected)) {
    "gave a result where an error was due"
  } else if (typeof(out$value) != "double" ||
    !is.null(attributes(out$value)) || length(out$value) != expected) {
    paste0(
      "gave a ", typeof(out$value), " of length ", length(out$value),
      " with attributes (", toString(names(attributes(out$value))),
      ") for a plain double of length ", expected
    )
  } else if (rlang::obj_address(out$value) %in% unlist(addresses[pick])) {
    "returned one of its arguments"
  } else if (!identical(call_routine(routine, args), out$value)) {
    "gave another result when called again"
  }
  if (is.null(problem) &&
    !identical(call_routine(routine, ref[[1]]), ref[[2]])) {
    problem <- "a normal call after it went wrong"
  }
  problem
}

# Under valgrind a call costs a hundredfold, and valgrind's report is the
# judge of what matters there: with KELBIM_SWEEP_CALLS_ONLY set, a call only
# has to come back to R, with a value or an error.
calls_only <- nzchar(Sys.getenv("KELBIM_SWEEP_CALLS_ONLY"))
come_back <- function(routine, pick) {
  tryCatch(call_routine(routine, pool[pick]), error = function(e) NULL)
  NULL
}

# Every combination of pool objects as the routine's arguments, then each
# pool object repeated for every wrong number of arguments.
picks <- function(routine) {
  arity <- arities[[routine]]
  objects <- swept_pool(routine)
  grid <- as.matrix(expand.grid(rep(list(objects), arity)))
  right <- lapply(seq_len(nrow(grid)), function(r) unname(grid[r, ]))
  wrong <- unlist(lapply(setdiff(0:4, arity), function(k) {
    lapply(objects, function(i) rep(i, k))
  }), recursive = FALSE)
  c(right, wrong)
}

sweep <- function(routine) {
  # On stderr, where R also notes an unbalanced protection stack, so that
  # tools/harden/sweep can tell which routine unbalanced it.
  message("sweeping ", routine)
  # Serialised, since a copy of an environment is never identical to it.
  before <- serialize(pool, NULL)
  passed <- 0L
  failed <- 0L
  for (pick in picks(routine)) {
    problem <- if (calls_only) {
      come_back(routine, pick)
    } else {
      judge(routine, pick)
    }
    if (is.null(problem)) {
      passed <- passed + 1L
    } else {
      failed <- failed + 1L
      if (failed <= 20L) {
        cat(sprintf("%s(%s): %s\n", routine,
          paste(names(pool)[pick], collapse = ", "), problem))
      }
    }
  }
  ref <- reference[[routine]]
  if (!identical(call_routine(routine, ref[[1]]), ref[[2]])) {
    failed <- failed + 1L
    cat(routine, "went wrong after the sweep\n")
  }
  if (!identical(serialize(pool, NULL), before)) {
    failed <- failed + 1L
    cat(routine, "changed an argument it was given\n")
  }
  cat(sprintf("%s: %d calls behaved, %d did not\n", routine, passed, failed))
  c(passed, failed)
}

routines <- commandArgs(trailingOnly = TRUE)
if (length(routines) == 0) routines <- names(arities)
totals <- Reduce(`+`, lapply(routines, sweep))
if (totals[[2]] > 0) quit(status = 1)
