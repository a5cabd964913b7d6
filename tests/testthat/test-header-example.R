# The example package of the vignette "Calling kelbim from C", made from the
# vignette's own text, word for word: each code block that follows a
# mention of a file `gridcells/...` is that file. It must install against
# the installed kelbim and give what the vignette says.

# The files of the example: a list of their texts, named by their paths
# within gridcells/.
vignette_files <- function(lines) {
  files <- list()
  file <- NULL
  in_block <- FALSE
  for (line in lines) {
    if (startsWith(line, "```")) {
      if (in_block) {
        if (!is.null(file)) files[[file]] <- block
        file <- NULL
      } else {
        block <- character()
      }
      in_block <- !in_block
    } else if (in_block) {
      block <- c(block, line)
    } else {
      named <- regmatches(line, gregexpr("`gridcells/[^`]+`", line))[[1]]
      if (length(named) > 0) file <- gsub("`|gridcells/", "", named[length(named)])
    }
  }
  files
}

test_that("the example package of the vignette installs and works as it says", {
  skip_on_cran()
  vignette <- system.file("doc", "calling-from-c.Rmd", package = "kelbim")
  skip_if(vignette == "", "the vignettes are not installed")
  files <- vignette_files(readLines(vignette))
  expect_setequal(names(files), c("DESCRIPTION", "NAMESPACE",
                                  "src/columns.c", "R/columns.R"))
  dir <- file.path(tempdir(), "gridcells-example")
  source <- file.path(dir, "source", "gridcells")
  for (name in names(files)) {
    dir.create(dirname(file.path(source, name)), recursive = TRUE,
               showWarnings = FALSE)
    writeLines(files[[name]], file.path(source, name))
  }
  output <- package_build(source, file.path(dir, "build"))
  expect(is.null(output), paste(c("gridcells did not install:", output),
                                collapse = "\n"))
  # By a variable, so that R CMD check takes it for no dependency.
  example <- "gridcells"
  ns <- loadNamespace(example, lib.loc = file.path(dir, "build", "lib"))
  expect_setequal(getNamespaceExports(ns), c("column_of", "cells_of"))
  column_of <- getExportedValue(example, "column_of")
  cells_of <- getExportedValue(example, "cells_of")
  expect_identical(column_of(c(0, 8, 0, 1), 4, c(1, 7, 9)),
                   index_from_coord(4, c(0, 8), c(1, 7, 9)))
  expect_identical(
    cells_of(c(4, 3), c(0, 4, 0, 3), c(0.5, 3.5, 9), c(2.5, 0.5, 1)),
    cell_from_xy(c(4, 3), c(0, 4, 0, 3), c(0.5, 3.5, 9), c(2.5, 0.5, 1))
  )
  expect_error(column_of(c(8, 0, 0, 1), 4, 1),
               "bad extent, xmax <= xmin or missing values", fixed = TRUE)
  err <- expect_error(cells_of(c(4, 3), c(0, 4, 0, 3), "a", 1),
                      class = "kelbim_error_coordinates")
  expect_identical(conditionCall(err), quote(kelbim_cell_from_xy()))
})
