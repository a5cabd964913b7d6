# Geometries of no features or with empty ones, answered with the cells they
# have: none for an empty feature, whose number the others keep around it.

# A data frame of cells as cells_in_polygons() and cells_along_lines() give
# it, the column fraction under "fraction".
cell_rows <- function(id = integer(), cell = double(), fraction = NULL) {
  out <- data.frame(id = id, cell = cell)
  if (!is.null(fraction)) out$fraction <- fraction
  out
}

test_that("no features give an empty data frame of the result's columns", {
  d <- c(4, 3)
  e <- c(0, 4, 0, 3)
  none <- cell_rows()
  fractions <- cell_rows(fraction = double())
  cases <- list(
    list(call = quote(cells_in_polygons(d, e, list())), value = none),
    list(call = quote(cells_along_lines(d, e, list())), value = none),
    list(call = quote(cells_in_polygons(d, e, list(), "fraction")),
         value = fractions)
  )
  if (requireNamespace("sf", quietly = TRUE)) {
    nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"),
                      quiet = TRUE)
    r <- list(dimension = c(100, 40), extent = unname(sf::st_bbox(nc))[c(1, 3, 2, 4)])
    lines <- sf::st_cast(sf::st_geometry(nc)[1:2], "MULTILINESTRING")
    cases <- c(cases, list(
      list(call = quote(cells_in_polygons(r, nc[0, ])), value = none),
      list(call = quote(cells_in_polygons(r, sf::st_geometry(nc)[0])),
           value = none),
      list(call = quote(cells_in_polygons(r, nc[0, ], "touched")),
           value = none),
      list(call = quote(cells_in_polygons(r, nc[0, ], "fraction")),
           value = fractions),
      list(call = quote(cells_along_lines(r, lines[0])), value = none)
    ))
    if (requireNamespace("terra", quietly = TRUE)) {
      v <- terra::vect(nc)
      cases <- c(cases, list(
        list(call = quote(cells_in_polygons(r, v[0, ])), value = none),
        list(call = quote(cells_in_polygons(r, v[0, ], "fraction")),
             value = fractions),
        list(call = quote(cells_along_lines(r, terra::vect(lines)[0, ])),
             value = none)
      ))
    }
  }
  expect_cases(do.call(case_table, cases), "results of no features")
})

test_that("an empty feature has no cells, and the others keep their ids", {
  skip_without_peer("sf")
  nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
  r <- list(dimension = c(100, 40), extent = unname(sf::st_bbox(nc))[c(1, 3, 2, 4)])
  # Counties 1, 2 and 3 with the second emptied, and the lines around them.
  holed <- nc[1:3, ]
  sf::st_geometry(holed)[2] <- sf::st_multipolygon()
  around <- sf::st_cast(sf::st_geometry(nc)[1:3], "MULTILINESTRING")
  around[2] <- sf::st_multilinestring()
  renumbered <- function(got) {
    got$id <- c(1L, 3L)[got$id]
    got
  }
  outer <- lapply(sf::st_geometry(nc)[c(1, 3)], function(p) p[[1L]][[1L]])
  line1 <- sf::st_coordinates(around[1])[, 1:2]
  line3 <- sf::st_coordinates(around[3])[, 1:2]
  counties <- renumbered(cells_in_polygons(r, nc[c(1, 3), ]))
  touched <- renumbered(cells_in_polygons(r, nc[c(1, 3), ], "touched"))
  fractions <- renumbered(cells_in_polygons(r, nc[c(1, 3), ], "fraction"))
  borders <- renumbered(cells_along_lines(r, around[c(1, 3)]))
  first <- cells_along_lines(r, line1)
  cases <- list(
    list(call = quote(cells_in_polygons(r, holed)), value = counties),
    list(call = quote(cells_in_polygons(r, sf::st_geometry(holed))),
         value = counties),
    list(call = quote(cells_in_polygons(r, holed, "touched")), value = touched),
    list(call = quote(cells_in_polygons(r, holed, "fraction")),
         value = fractions),
    list(call = quote(cells_along_lines(r, around)), value = borders),
    list(call = quote(cells_along_lines(r, sf::st_sf(geometry = around))),
         value = borders),
    # A feature NULL or a line of no points in a list: no cells, as a
    # polygon feature NULL or of no rings.
    list(call = quote(cells_along_lines(r, list(line1, NULL, line3))),
         value = borders),
    list(call = quote(cells_along_lines(r, list(line1, line1[0, ], line3))),
         value = borders),
    list(call = quote(cells_along_lines(r, list(line1, NULL))), value = first),
    list(call = quote(cells_along_lines(r, list(NULL))), value = cell_rows()),
    list(call = quote(cells_in_polygons(r, list(list(outer[[1]]), NULL,
                                                list(outer[[2]])))),
         value = cells_in_polygons(r, list(list(outer[[1]]), list(),
                                           list(outer[[2]]))))
  )
  if (requireNamespace("terra", quietly = TRUE)) {
    cases <- c(cases, list(
      list(call = quote(cells_in_polygons(r, terra::vect(holed))),
           value = counties),
      list(call = quote(cells_in_polygons(r, terra::vect(holed), "fraction")),
           value = fractions),
      list(call = quote(cells_along_lines(r, terra::vect(around))),
           value = borders)
    ))
  }
  expect_cases(do.call(case_table, cases), "empty features")
  expect_true(nrow(counties) > 0 && all(c(1L, 3L) %in% counties$id))
  # Every feature empty: no cells.
  sf::st_geometry(holed)[c(1, 3)] <- sf::st_multipolygon()
  expect_identical(cells_in_polygons(r, holed, "fraction"),
                   cell_rows(fraction = double()))
})

test_that("a ring or line that is no matrix is refused by its place", {
  d <- c(4, 3)
  e <- c(0, 4, 0, 3)
  ring <- cbind(c(0, 3, 3), c(0, 0, 3))
  expect_cases(case_table(
    list(call = quote(cells_in_polygons(d, e, list(list(ring, NULL)))),
         class = "polygons", argument = "polygons[[1]][[2]]",
         message = "`polygons[[1]][[2]]` must be a numeric matrix of two columns, x and y, not NULL."),
    list(call = quote(cells_along_lines(d, e, list(ring, data.frame(x = 1, y = 2)))),
         class = "lines", argument = "lines[[2]]",
         message = "`lines[[2]]` must be a numeric matrix of two columns, x and y, not a <data.frame> object."),
    list(call = quote(cells_along_lines(d, e, list(NULL, "a"))),
         class = "lines",
         message = "`lines[[2]]` must be a numeric matrix of two columns, x and y, not a character vector."),
    list(call = quote(cells_along_lines(d, e, list(ring, ring[, 1, drop = FALSE]))),
         class = "lines",
         message = "`lines[[2]]` must be a numeric matrix of two columns, x and y; it is a double vector with 1 columns.")
  ), "rings and lines that are no matrices")
})
