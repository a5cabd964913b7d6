test_that("the three routines and the R layer's helpers are registered", {
  routines <- getDLLRegisteredRoutines("kelbim")
  calls <- routines$.Call
  expect_identical(
    vapply(calls, function(r) r$name, "", USE.NAMES = FALSE),
    c("coord_centre_", "coord_from_index_", "index_from_coord_",
      "axis_count_", "whole_integers_")
  )
  expect_identical(
    vapply(calls, function(r) r$numParameters, 0L, USE.NAMES = FALSE),
    c(2L, 3L, 3L, 2L, 1L)
  )
  expect_length(routines$.C, 0)
  expect_length(routines$.Fortran, 0)
  expect_length(routines$.External, 0)
})

test_that("symbols outside the table cannot be called through .Call", {
  for (name in c("check_size", "check_range", "check_extent",
                 "check_dimension", "R_init_kelbim")) {
    expect_error(.Call(name, 1L, PACKAGE = "kelbim"), "not available")
  }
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
