#!/usr/bin/env Rscript
# Calls each registered routine through .Call with every combination of
# arguments from the pool in pool.R, and with every wrong number of them.
# Every call must end in a fresh double vector without attributes, of the
# length the routine documents, or in an R error with a known message, and
# never in a warning; a normal call right after it must still give the right
# answer.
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

arities <- c(coord_centre_ = 2L, coord_from_index_ = 3L, index_from_coord_ = 3L,
             row_from_y_ = 3L, col_from_x_ = 3L, cell_from_xy_ = 4L,
             cell_from_xy_matrix_ = 3L, cell_from_rowcol_ = 3L,
             row_from_cell_ = 2L, col_from_cell_ = 2L, x_from_col_ = 3L,
             y_from_row_ = 3L, xy_from_cell_ = 3L, first_fraction_ = 1L,
             axis_count_ = 2L, whole_integers_ = 1L,
             coord_from_whole_index_ = 3L)
grid_routines <- names(arities)[4:14]
# The R layer's fast path: routines that may answer NULL, "go the long way".
shortcut_routines <- names(arities)[15:17]

# The grid routines are swept over a smaller pool, so that the routine of
# four arguments makes 11^4 calls rather than 47^4: one or two objects of
# each kind, a valid and a bad dimension and extent, and a vector of every
# kind of double as coordinates and numbers.
axis_pool <- seq_along(pool)
pool <- c(pool, list(
  `c(4L, 3L)` = c(4L, 3L),
  `c(3L, 0L)` = c(3L, 0L),
  `c(0, 4, 0, 3)` = c(0, 4, 0, 3),
  `c(0, 4, 3, 3)` = c(0, 4, 3, 3)
))
grid_pool <- match(c(
  "NULL", "c(TRUE, FALSE, NA)", "integer(0)", "c(4L, 3L)", "c(3L, 0L)",
  "double(0)", "c(0, 4, 0, 3)", "c(0, 4, 3, 3)",
  "c(0, 1, 0.5, NaN, NA, -Inf, Inf, -0, 1e308)", "\"a\"", "list(0, 1)"
), names(pool))
# With one object of each kind (under valgrind), the grid routines keep a
# valid and a bad dimension and extent, a vector of every kind of double and
# one they refuse: 7^4 calls for the routine of four arguments.
if (nzchar(Sys.getenv("KELBIM_SWEEP_KINDS"))) {
  grid_pool <- match(c(
    "NULL", "c(4L, 3L)", "c(3L, 0L)", "c(0, 4, 0, 3)", "c(0, 4, 3, 3)",
    "c(0, 1, 0.5, NaN, NA, -Inf, Inf, -0, 1e308)", "\"a\""
  ), names(pool))
}
grid_pool <- grid_pool[!is.na(grid_pool)]
swept_pool <- function(routine) {
  if (routine %in% grid_routines) grid_pool else axis_pool
}

# A call that is known to be right, for each routine.
reference <- list(
  coord_centre_ = list(list(4L, c(0, 1)), c(0.125, 0.375, 0.625, 0.875)),
  coord_from_index_ = list(list(10L, c(0, 100), c(0L, 9L, 10L)), c(5, 95, NA)),
  index_from_coord_ = list(
    list(10L, c(0, 100), c(95, 100.1, NaN)),
    c(0, NA, NaN)
  ),
  row_from_y_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(3, 0, 3.1)), c(0, 2, NA)),
  col_from_x_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(0, 4, 4.1)), c(0, 3, NA)),
  cell_from_xy_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(1, 4), c(2, 0)),
                       c(5, 11)),
  cell_from_xy_matrix_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(1, 4, 2, 0)),
                              c(5, 11)),
  cell_from_rowcol_ = list(list(c(4L, 3L), c(1, 2), c(1, 4)), c(5, NA)),
  row_from_cell_ = list(list(c(4L, 3L), c(5, 12)), c(1, NA)),
  col_from_cell_ = list(list(c(4L, 3L), c(5, 12)), c(1, NA)),
  x_from_col_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(1, 4)), c(1.5, NA)),
  y_from_row_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(0, 3)), c(2.5, NA)),
  xy_from_cell_ = list(list(c(4L, 3L), c(0, 4, 0, 3), c(5, 12)),
                       cbind(x = c(1.5, NA), y = c(1.5, NA))),
  first_fraction_ = list(list(c(1, 2.5)), 2),
  axis_count_ = list(list(10, c(0, 100)), 10L),
  whole_integers_ = list(list(c(1, -0, 3e9)), c(1L, 0L, NA)),
  coord_from_whole_index_ = list(list(10L, c(0, 100), c(0, 9, 10, -1)),
                                 c(5, 95, NA, NA))
)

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
  "^x must be a double vector$",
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
addresses <- vapply(pool, rlang::obj_address, "")

# The length of the result for the pool objects picked as the arguments, or
# NA where the call must end in an error: the library coerces nothing,
# refuses short count and range vectors, and checks the count and the range
# values in all but coord_centre_.
expected_length <- function(routine, pick) {
  if (routine %in% grid_routines) return(expected_grid_length(routine, pick))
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

# The same for the grid routines: the dimension is checked first, then the
# extent, and every other argument is read as doubles. Pairs recycle as R
# does; a matrix of points is read in halves.
good_dimension <- vapply(seq_along(pool), function(i) {
  int_storage[[i]] && sizes[[i]] == 2 && !anyNA(pool[[i]]) &&
    all(pool[[i]] >= 1)
}, TRUE)
good_extent <- vapply(seq_along(pool), function(i) {
  x <- pool[[i]]
  real_storage[[i]] && sizes[[i]] == 4 && all(is.finite(x)) &&
    x[[1]] < x[[2]] && x[[3]] < x[[4]]
}, TRUE)
expected_grid_length <- function(routine, pick) {
  if (routine == "first_fraction_") {
    return(if (real_storage[[pick[[1]]]]) 1L else NA)
  }
  if (!good_dimension[[pick[[1]]]]) return(NA)
  with_extent <- !routine %in% c("cell_from_rowcol_", "row_from_cell_",
                                 "col_from_cell_")
  if (with_extent && !good_extent[[pick[[2]]]]) return(NA)
  values <- pick[-seq_len(1L + with_extent)]
  if (!all(real_storage[values])) return(NA)
  len <- sizes[values]
  switch(routine,
    cell_from_xy_ = ,
    cell_from_rowcol_ = if (min(len) == 0) 0L else max(len),
    cell_from_xy_matrix_ = len %/% 2L,
    xy_from_cell_ = 2L * len,
    len
  )
}

# The attributes a result must have: none, but for the matrix of centres.
expected_attributes <- function(routine, value) {
  if (routine == "xy_from_cell_") {
    list(dim = c(length(value) %/% 2L, 2L), dimnames = list(NULL, c("x", "y")))
  }
}

call_routine <- function(routine, args) {
  do.call(.Call, c(list(routine), args, list(PACKAGE = "kelbim")), quote = TRUE)
}

# What the fast path's routines may answer: a count, or NULL, from
# axis_count_ (which hands back an integer count it was given); integers, or
# NULL for a fraction, from whole_integers_; coord_from_index_'s centres, or
# NULL for a fraction, from coord_from_whole_index_.
has_fraction <- vapply(seq_along(pool), function(i) {
  real_storage[[i]] && any(is.finite(pool[[i]]) & pool[[i]] != trunc(pool[[i]]))
}, TRUE)
shortcut_problem <- function(routine, pick, out) {
  if (length(pick) != arities[[routine]]) {
    return(if (is.null(out$error) || !is_known_error(out$error)) "wrong arity")
  }
  v <- out$value
  switch(routine,
    axis_count_ = if (!is.null(out$error)) {
      paste("error:", out$error)
    } else if (!is.null(v) && !(is.integer(v) && length(v) == 1L && v >= 1L)) {
      "gave something other than a count or NULL"
    },
    whole_integers_ = if (!is.null(out$error)) {
      if (real_storage[[pick[[1]]]] || !is_known_error(out$error)) {
        paste("error:", out$error)
      }
    } else if (!(is.null(v) && has_fraction[[pick[[1]]]]) &&
      !(is.integer(v) && is.null(attributes(v)) &&
        length(v) == sizes[[pick[[1]]]])) {
      "gave something other than integers of its input's length or NULL"
    },
    coord_from_whole_index_ = {
      expected <- expected_length("index_from_coord_", pick)
      if (!is.null(out$error)) {
        if (!is.na(expected) || !is_known_error(out$error)) {
          paste("error:", out$error)
        }
      } else if (is.na(expected)) {
        "gave a result where an error was due"
      } else if (!(is.null(v) && has_fraction[[pick[[3]]]]) &&
        !(is.double(v) && is.null(attributes(v)) && length(v) == expected)) {
        "gave something other than centres of its input's length or NULL"
      }
    }
  )
}

# NULL when the call behaved, otherwise what went wrong.
judge <- function(routine, pick) {
  args <- pool[pick]
  if (routine %in% shortcut_routines) {
    out <- tryCatch(list(value = call_routine(routine, args)),
      error = function(e) list(error = conditionMessage(e))
    )
    ref <- reference[[routine]]
    problem <- shortcut_problem(routine, pick, out)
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
    !identical(attributes(out$value),
               expected_attributes(routine, out$value)) ||
    length(out$value) != expected) {
    paste0(
      "gave a ", typeof(out$value), " of length ", length(out$value),
      " with attributes (", toString(names(attributes(out$value))),
      ") for a plain double of length ", expected
    )
  } else if (rlang::obj_address(out$value) %in% addresses[pick]) {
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
