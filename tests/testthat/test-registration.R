test_that("the axis routines lead the table, and R calls every routine right", {
  calls <- getDLLRegisteredRoutines("kelbim")$.Call
  arity <- vapply(calls, function(r) r$numParameters, 0L)
  expect_identical(arity[1:3], c(coord_centre_ = 2L, coord_from_index_ = 3L,
                                 index_from_coord_ = 3L))
  # Every .Call in the package's R code names a registered routine and
  # passes it as many arguments as it takes.
  ns <- asNamespace("kelbim")
  found <- character()
  walk <- function(e) {
    if (is.call(e)) {
      if (identical(e[[1L]], quote(.Call))) {
        name <- as.character(e[[2L]])
        found <<- c(found, sprintf("%s/%d", name, length(e) - 2L))
      }
      # A routine that only the layer calls: its arguments are the
      # function's own, which another test counts.
      if (identical(e[[1L]], quote(layer)) && is.symbol(e[[2L]]) &&
          !identical(e[[2L]], quote(routine))) {
        name <- as.character(e[[2L]])
        found <<- c(found, sprintf("%s/%d", name, arity[name]))
      }
      for (part in as.list(e)[-1L]) if (!missing(part)) walk(part)
    }
  }
  for (name in ls(ns, all.names = TRUE)) {
    f <- get(name, envir = ns)
    if (is.function(f)) walk(body(f))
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
  # layer(routine, ...) calls the routine with the function's own arguments,
  # and, where the function takes points (x and y, or row and col), the two
  # columns of a matrix of them besides.
  arity <- vapply(getDLLRegisteredRoutines("kelbim")$.Call,
                  function(r) r$numParameters, 0L)
  layered <- function(e) {
    if (!is.call(e)) {
      return(NULL)
    }
    here <- if (identical(e[[1L]], quote(layer)) && is.symbol(e[[2L]])) {
      as.character(e[[2L]])
    }
    parts <- Filter(function(p) !identical(p, quote(expr = )), as.list(e)[-1L])
    unique(c(here, unlist(lapply(parts, layered))))
  }
  checked <- character()
  problems <- character()
  for (name in getNamespaceExports("kelbim")) {
    f <- getExportedValue("kelbim", name)
    args <- names(formals(f))
    points <- all(c("x", "y") %in% args) || all(c("row", "col") %in% args)
    for (routine in layered(body(f))) {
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
