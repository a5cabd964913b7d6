# The routine that the call `e` hands to the layer, by name: the second
# argument of .Call(layer_call_, routine, ...) or of layer(result, routine);
# NULL for any other call.
layered_routine <- function(e) {
  to_layer <- (identical(e[[1L]], quote(.Call)) &&
                 identical(e[[2L]], quote(layer_call_))) ||
    identical(e[[1L]], quote(layer))
  if (to_layer && length(e) >= 3L && is.symbol(e[[3L]]) &&
      !identical(e[[3L]], quote(routine))) {
    as.character(e[[3L]])
  }
}

# Every call within the expression e, e itself first when it is one.
calls_within <- function(e) {
  if (!is.call(e)) {
    return(list())
  }
  parts <- Filter(function(p) !identical(p, quote(expr = )), as.list(e)[-1L])
  c(list(e), unlist(lapply(parts, calls_within), recursive = FALSE))
}

test_that("the axis routines lead the table, and R calls every routine right", {
  calls <- getDLLRegisteredRoutines("kelbim")$.Call
  arity <- vapply(calls, function(r) r$numParameters, 0L)
  expect_identical(arity[1:3], c(coord_centre_ = 2L, coord_from_index_ = 3L,
                                 index_from_coord_ = 3L))
  # Every .Call in the package's R code names a registered routine and
  # passes it as many arguments as it takes.
  ns <- asNamespace("kelbim")
  found <- character()
  for (name in ls(ns, all.names = TRUE)) {
    f <- get(name, envir = ns)
    if (!is.function(f)) next
    for (e in calls_within(body(f))) {
      if (identical(e[[1L]], quote(.Call))) {
        found <- c(found, sprintf("%s/%d", as.character(e[[2L]]),
                                  length(e) - 2L))
      }
      # A routine that the layer calls: its arguments are the function's
      # own, which another test counts.
      routine <- layered_routine(e)
      if (!is.null(routine)) {
        found <- c(found, sprintf("%s/%d", routine, arity[routine]))
      }
    }
  }
  registered <- sprintf("%s/%d", names(arity), arity)
  expect_identical(setdiff(found, registered), character())
  # And each routine but the three that native code calls has its R caller.
  expect_identical(setdiff(registered[-(1:3)], found), character())
  routines <- getDLLRegisteredRoutines("kelbim")
  expect_length(routines$.C, 0)
  expect_length(routines$.Fortran, 0)
  expect_length(routines$.External, 0)
})

test_that("the layer passes each routine as many arguments as it takes", {
  # The layer calls the routine with the function's own arguments,
  # and, where the function takes points (x and y, or row and col), the two
  # columns of a matrix of them besides.
  arity <- vapply(getDLLRegisteredRoutines("kelbim")$.Call,
                  function(r) r$numParameters, 0L)
  native <- function(e) {
    identical(e[[1L]], quote(.Call)) && identical(e[[2L]], quote(layer_call_))
  }
  checked <- character()
  problems <- character()
  for (name in getNamespaceExports("kelbim")) {
    f <- getExportedValue("kelbim", name)
    args <- names(formals(f))
    points <- all(c("x", "y") %in% args) || all(c("row", "col") %in% args)
    within <- calls_within(body(f))
    routines <- unique(unlist(lapply(within, layered_routine)))
    if (length(routines) > 1L) {
      problems <- c(problems, sprintf("%s hands the layer %s", name,
                                      toString(routines)))
    }
    # The native layer reads the function's formals from the function
    # itself, which must be the one whose frame it reads.
    for (given in Filter(native, within)) {
      if (!identical(given[[4L]], as.name(name)) ||
          !identical(given[[5L]], quote(environment()))) {
        problems <- c(problems, sprintf("%s hands the native layer %s", name,
                                        deparse1(given)))
      }
    }
    for (routine in routines) {
      checked <- c(checked, name)
      passed <- length(args) + points
      if (!routine %in% names(arity) || arity[[routine]] != passed) {
        problems <- c(problems, sprintf("%s passes %s %d arguments; it takes %s",
                                        name, routine, passed, arity[routine]))
      }
    }
  }
  expect_identical(problems, character())
  # Every exported function but the two that draw goes through the layer.
  expect_setequal(checked, setdiff(getNamespaceExports("kelbim"),
                                   c("plot_axis", "plot_grid")))
})

test_that("symbols outside the table cannot be called through .Call", {
  for (name in c("check_size", "check_range", "check_extent",
                 "check_dimension", "R_init_kelbim")) {
    # R looks the name up in the registration alone and does not find it.
    expect_false(is.loaded(name, PACKAGE = "kelbim", type = "Call"))
    expect_error(.Call(name, 1L, PACKAGE = "kelbim"))
  }
  expect_true(is.loaded("coord_centre_", PACKAGE = "kelbim", type = "Call"))
})

test_that("the library exports the init entry, routines and checks only", {
  skip_on_cran()
  skip_if_not(Sys.info()[["sysname"]] == "Linux", "reads an ELF symbol table")
  nm <- Sys.which("nm")
  skip_if(nm == "", "nm is not installed")
  path <- getLoadedDLLs()[["kelbim"]][["path"]]
  table <- system2(nm, c("-D", "--defined-only", shQuote(path)), stdout = TRUE)
  symbols <- sort(sub("^.* ", "", table))
  expect_identical(symbols, sort(c(
    "R_init_kelbim", "coord_centre_", "coord_from_index_",
    "index_from_coord_", "check_size", "check_range", "check_extent",
    "check_dimension"
  )))
})
