test_that("the axis and grid routines and the R layer's helpers are registered", {
  routines <- getDLLRegisteredRoutines("kelbim")
  calls <- routines$.Call
  expect_identical(
    vapply(calls, function(r) r$numParameters, 0L),
    c(coord_centre_ = 2L, coord_from_index_ = 3L, index_from_coord_ = 3L,
      axis_count_ = 2L, whole_integers_ = 1L, coord_from_whole_index_ = 3L,
      row_from_y_ = 3L, col_from_x_ = 3L, cell_from_xy_ = 4L,
      cell_from_xy_matrix_ = 3L, cell_from_rowcol_ = 3L, row_from_cell_ = 2L,
      col_from_cell_ = 2L, x_from_col_ = 3L, y_from_row_ = 3L,
      xy_from_cell_ = 3L, first_fraction_ = 1L)
  )
  expect_length(routines$.C, 0)
  expect_length(routines$.Fortran, 0)
  expect_length(routines$.External, 0)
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
