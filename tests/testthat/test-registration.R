# The table of exported functions (R/functions.R) is what the registration,
# the help page's index and the checks' lists are made from: these tests
# fail when a function, a routine or a place derived from the table is
# missing from it.

table <- kelbim:::grid_functions
registered <- getDLLRegisteredRoutines("kelbim")$.Call
arity <- vapply(registered, function(r) r$numParameters, 0L)
# The routines that no exported function hands to the layer: the three
# that native code calls too (kelbim.h), and the native layer itself.
native_only <- c("coord_centre_", "coord_from_index_", "index_from_coord_",
                 "layer_call_")

# Every call within the expression e, e itself first when it is one.
calls_within <- function(e) {
  if (!is.call(e)) {
    return(list())
  }
  parts <- Filter(function(p) !identical(p, quote(expr = )), as.list(e)[-1L])
  c(list(e), unlist(lapply(parts, calls_within), recursive = FALSE))
}

test_that("the table has a row for every exported function and no other", {
  expect_setequal(table$name, getNamespaceExports("kelbim"))
  expect_false(anyDuplicated(table$name) > 0)
  expect_true(all(table$kind %in% c("axis", "grid", "counts", "draw")))
  # Each group's index ends with a line of its own.
  for (group in unique(table$group)) {
    expect_true(utils::tail(table$index[table$group == group], 1L) != "",
                label = group)
  }
})

test_that("the registration holds the table's routines, each of the arguments the layer passes", {
  routines <- table$routine[!is.na(table$routine)]
  expect_false(anyDuplicated(routines) > 0)
  expect_setequal(names(arity), c(routines, native_only))
  expect_identical(arity[native_only[1:3]],
                   c(coord_centre_ = 2L, coord_from_index_ = 3L,
                     index_from_coord_ = 3L))
  # The layer calls a routine with its function's arguments, and where the
  # function takes points (x and y, or row and col) the two columns of a
  # matrix of them besides; and each function hands the layer its row's
  # routine, and its own frame, in the body it was written with.
  problems <- character()
  for (k in which(!is.na(table$routine))) {
    name <- table$name[k]
    routine <- table$routine[k]
    f <- getExportedValue("kelbim", name)
    args <- names(formals(f))
    points <- all(c("x", "y") %in% args) || all(c("row", "col") %in% args)
    if (arity[[routine]] != length(args) + points) {
      problems <- c(problems, sprintf("%s passes %s %d arguments; it takes %d",
                                      name, routine, length(args) + points,
                                      arity[[routine]]))
    }
    handed <- Filter(function(e) {
      (identical(e[[1L]], quote(.Call)) &&
         identical(e[[2L]], quote(layer_call_))) ||
        identical(e[[1L]], quote(layer))
    }, calls_within(body(f)))
    for (e in handed) {
      native <- identical(e[[1L]], quote(.Call))
      if (!identical(e[[3L]], as.name(routine)) ||
          (native && (!identical(e[[4L]], as.name(name)) ||
                        !identical(e[[5L]], quote(environment()))))) {
        problems <- c(problems, sprintf("%s hands the layer %s", name,
                                        deparse1(e)))
      }
    }
    if (length(handed) == 0L) {
      problems <- c(problems, sprintf("%s hands the layer nothing", name))
    }
  }
  expect_identical(problems, character())
  # Every other .Call in the package's R code names a registered routine
  # and passes it as many arguments as it takes.
  ns <- asNamespace("kelbim")
  found <- character()
  for (name in ls(ns, all.names = TRUE)) {
    f <- get(name, envir = ns)
    if (!is.function(f)) next
    for (e in calls_within(body(f))) {
      if (identical(e[[1L]], quote(.Call)) && is.symbol(e[[2L]])) {
        found <- c(found, sprintf("%s/%d", as.character(e[[2L]]),
                                  length(e) - 2L))
      }
    }
  }
  expect_identical(setdiff(found, sprintf("%s/%d", names(arity), arity)),
                   character())
  routines <- getDLLRegisteredRoutines("kelbim")
  expect_length(routines$.C, 0)
  expect_length(routines$.Fortran, 0)
  expect_length(routines$.External, 0)
})

test_that("each row's example call gives what its routine gives called bare", {
  problems <- character()
  for (k in which(!is.na(table$routine))) {
    name <- table$name[k]
    args <- kelbim:::example_args(name)
    got <- do.call(getExportedValue("kelbim", name), args)
    bare <- do.call(.Call, c(list(registered[[table$routine[k]]]),
                             kelbim:::routine_args(name, args)))
    if (inherits(bare, "kelbim_fault")) {
      problems <- c(problems, sprintf("%s: the example is refused", name))
    }
    if (!identical(got, bare)) {
      problems <- c(problems, sprintf("%s: not its routine's result", name))
    }
  }
  expect_identical(problems, character())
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
