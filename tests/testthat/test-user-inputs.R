# What users pass, read as they mean it: tables of points whose columns are
# named in any case, the points of sf and terra, regions of no width, grids
# whose width overflows a double, and wrap as the grid says.

d <- c(4, 3)
e <- c(0, 4, 0, 3)

# The cell of each point that plot_grid() labels.
plot_cells <- function(...) {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  plot_grid(...)$cell
}

# The refusal of a grid whose cells are wider than the largest double.
inf_cells <- "`extent` gives cells Inf wide over 4 columns; a grid needs cells of a finite width above 0."

test_that("the forms users met give the right answer or a classed refusal", {
  wide <- c(-1e308, 1e308, 0, 3)
  expect_cases(case_table(
    # (0.5, 2.5) is in cell 0, whatever the columns' names and order.
    list(call = quote(cell_from_xy(d, e, data.frame(Lat = 2.5, Lon = 0.5))), value = 0),
    list(call = quote(cell_from_xy(d, e, data.frame(Latitude = 2.5,
                                             Longitude = 0.5))), value = 0),
    list(call = quote(cell_from_xy(d, e, data.frame(decimalLatitude = 2.5,
                                             decimalLongitude = 0.5))), value = 0),
    list(call = quote(cell_from_xy(d, e, data.frame(northing = 2.5,
                                             easting = 0.5))), value = 0),
    # A region of one point, in sf's bbox order too, is the cell that holds
    # it; a point on the inner corner (1, 2) is in the cell below and right.
    list(call = quote(cells_in_extent(d, e, c(1, 1, 2, 2))), value = 5),
    list(call = quote(cells_in_extent(d, e, c(xmin = 1, ymin = 2, xmax = 1,
                                       ymax = 2))), value = 5),
    list(call = quote(cells_in_extent(d, e, c(1, 1, 2, 2), snap = "in")), value = double()),
    list(call = quote(cells_in_extent(d, e, c(2, 1, 0, 3))), class = "extent", message =
      "`region` must have xmin <= xmax, both finite; they are 2 and 1."),
    list(call = quote(crop_grid(d, e, c(xmin = 0, xmax = 1, ymin = 3, ymax = 2))), class = "extent", message =
           "`region` must have ymin <= ymax, both finite; they are 3 and 2."),
    # A grid whose width overflows a double is refused, not answered wrong.
    list(call = quote(cell_from_xy(c(4, 3), c(-1e308, 1e308, 0, 3), 1, 1)), class = "extent", message = inf_cells),
    list(call = quote(xy_from_cell(d, wide, 10)), class = "extent", message = inf_cells),
    # aggregate_grid() takes columns first.
    list(call = quote(aggregate_grid(c(95, 90), c(0, 95, 0, 90), c(2, 3))$dimension), value =
         c(ncol = 48, nrow = 30))
  ), "the forms users met")
})

test_that("coordinate columns are found by name in any case, order and company", {
  spellings <- list(
    c("x", "y"), c("X", "Y"), c("lon", "lat"), c("Lon", "Lat"),
    c("LON", "LAT"), c("long", "lat"), c("lng", "Lat"),
    c("longitude", "latitude"), c("Longitude", "Latitude"),
    c("LONGITUDE", "LATITUDE"), c("easting", "northing"),
    c("Easting", "Northing"), c("EAST", "NORTH"),
    c("decimalLongitude", "decimalLatitude"),
    c("decimal_longitude", "decimal_latitude"), c("POINT_X", "POINT_Y"),
    c("xcoord", "ycoord"), c("X_COORD", "Y_COORD"), c("coord_x", "coord_y"),
    c("x_coordinate", "y_coordinate"), c("coords.x1", "coords.x2")
  )
  xs <- c(0.5, 3.5, 1, 4, 9)
  ys <- c(2.5, 0.5, 2, 0, 1)
  want <- cell_from_xy(d, e, xs, ys)
  id <- seq_along(xs)
  layouts <- list(
    `x, y` = function(n) stats::setNames(data.frame(xs, ys), n),
    `y, x` = function(n) stats::setNames(data.frame(ys, xs), rev(n)),
    `among others` = function(n) {
      stats::setNames(data.frame(id, ys, id * 2, xs),
                      c("id", n[2], "value", n[1]))
    },
    matrix = function(n) {
      m <- cbind(ys, id, xs)
      colnames(m) <- c(n[2], "id", n[1])
      m
    }
  )
  problems <- character()
  for (n in spellings) {
    for (layout in names(layouts)) {
      got <- tryCatch(cell_from_xy(d, e, layouts[[layout]](n)),
                      error = conditionMessage)
      if (!identical(got, want)) {
        problems <- c(problems, sprintf("%s/%s, %s: got %s", n[1], n[2],
                                        layout, paste(got, collapse = " ")))
      }
    }
  }
  expect_no_failures(problems, length(spellings) * length(layouts),
                     "tables of points by name")
  # Other functions that take points read them the same way.
  pts <- data.frame(Name = "a", LAT = ys, LON = xs)
  expect_identical(count_in_cells(d, e, pts), count_in_cells(d, e, xs, ys))
  expect_identical(cell_from_rowcol(d, data.frame(Column = 1:2, ROW = 2:1)),
                   cell_from_rowcol(d, 2:1, 1:2))
})

test_that("columns named as no coordinates go by position; ambiguous ones are refused", {
  ambiguous <- function(names) {
    list(class = "points", message = paste0(
      "`x` has columns named ",
      paste0("\"", names, "\"", collapse = ", "),
      ": which are x and y is ambiguous."))
  }
  expect_cases(case_table(
    list(call = quote(cell_from_xy(d, e, data.frame(a = 0.5, b = 2.5))), value = 0),
    list(call = quote(cell_from_xy(d, e, cbind(value = 0.5, count = 2.5))), value = 0),
    c(list(call = quote(cell_from_xy(d, e, data.frame(x = 1, y = 1, Lon = 1, Lat = 1)))),
         ambiguous(c("x", "y", "Lon", "Lat"))),
    c(list(call = quote(cell_from_xy(d, e, data.frame(X = 1, x = 1, y = 1)))),
         ambiguous(c("X", "x", "y"))),
    c(list(call = quote(cell_from_xy(d, e, data.frame(lat = 1, LAT = 1, lon = 1)))),
         ambiguous(c("lat", "LAT", "lon"))),
    c(list(call = quote(cell_from_xy(d, e, data.frame(Latitude = 1, value = 1)))),
         ambiguous(c("Latitude", "value")))
  ), "ambiguous and positional tables")
})

test_that("sf and terra points are read through their packages, empty ones NA", {
  skip_without_peer("sf")
  skip_without_peer("terra")
  r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, crs = "local")
  xy <- cbind(x = c(0.5, 3.5, 1, 2, 4, 5), y = c(2.5, 0.5, 2, 0, 3, 1))
  theirs <- terra::cellFromXY(r, xy) - 1
  theirs[is.na(theirs)] <- NA
  df <- data.frame(name = letters[1:6], xy)
  sfc <- sf::st_as_sf(df, coords = c("x", "y"))
  vect <- terra::vect(xy)
  expect_identical(cell_from_xy(r, sfc), theirs)
  expect_identical(cell_from_xy(r, sf::st_geometry(sfc)), theirs)
  expect_identical(cell_from_xy(d, e, vect), theirs)
  expect_identical(count_in_cells(d, e, sfc), count_in_cells(d, e, xy))
  empty <- sf::st_sfc(sf::st_point(c(0.5, 2.5)), sf::st_point(),
                      sf::st_point(c(3.5, 0.5)))
  expect_identical(cell_from_xy(r, empty), c(0, NA, 11))
  expect_identical(cell_from_xy(r, sf::st_sfc()), double())
  expect_identical(plot_cells(r, vect), theirs)

  square <- sf::st_as_sfc(sf::st_bbox(c(xmin = 0, xmax = 1, ymin = 0,
                                        ymax = 1)))
  mixed <- sf::st_sfc(sf::st_point(c(1, 1)),
                      sf::st_multipoint(rbind(c(1, 1), c(2, 2))))
  lines <- terra::vect("LINESTRING (0 0, 1 1)")
  multi <- terra::vect("MULTIPOINT ((1 2), (3 1))")
  geometry <- function(object, type) {
    list(class = "points", message = sprintf(paste(
      "`x`, a <%s> object, holds %s geometries; points are taken as sf's",
      "POINT or terra's \"points\" geometries only."), object, type))
  }
  expect_cases(case_table(
    c(list(call = quote(cell_from_xy(r, square))), geometry("sfc_POLYGON", "POLYGON")),
    c(list(call = quote(cell_from_xy(d, e, mixed))),
         geometry("sfc_GEOMETRY", "MULTIPOINT")),
    c(list(call = quote(count_in_cells(d, e, lines))), geometry("SpatVector", "lines")),
    c(list(call = quote(cell_from_xy(r, multi))),
         geometry("SpatVector", "multipoints"))
  ), "geometries other than points")
})

test_that("a region of no width is the cells that hold it under out, none otherwise", {
  set.seed(22)
  check <- function(k) {
    g <- small_grid(12L)
    n <- g$dimension
    # Points on lines, on the edges, inside cells and off the grid.
    pick <- function(line, lo, hi, count) {
      k <- sample(c(-1, 0:count, count + 1), 1)
      switch(sample(3, 1), line(g, k), stats::runif(1, lo, hi),
             line(g, k) + (line(g, 1) - line(g, 0)) * 0.5)
    }
    x <- pick(x_line, g$extent[1], g$extent[2], n[1])
    y <- pick(y_line, g$extent[3], g$extent[4], n[2])
    y2 <- y_line(g, sample(0:n[2], 1))
    cell <- cell_from_xy(g, x, y)
    col <- col_from_x(g, x)
    out <- window_from_extent(g, c(g$extent[1:2], min(y, y2), max(y, y2)))
    none <- win(NA, NA, 0, 0)
    point <- if (is.na(cell)) none else win(cell %% n[1], cell %/% n[1], 1, 1)
    segment <- if (y == y2) {
      point
    } else if (is.na(col) || out[["ncol"]] == 0) {
      none
    } else {
      win(col, out[["row"]], 1, out[["nrow"]])
    }
    got <- list(
      point = cells_in_extent(g, c(x, x, y, y)),
      point_window = window_from_extent(g, c(x, x, y, y)),
      point_crop = if (!is.na(cell)) crop_grid(g, c(x, x, y, y)),
      segment = window_from_extent(g, c(x, x, min(y, y2), max(y, y2))),
      inside = window_from_extent(g, c(x, x, y, y), "in"),
      near = window_from_extent(g, c(x, x, min(y, y2), max(y, y2)), "near"),
      aligned = align_extent(g, c(x, x, y, y), "in")
    )
    want <- list(
      point = if (is.na(cell)) double() else cell,
      point_window = point,
      point_crop = if (!is.na(cell)) window_tile(g, point),
      segment = segment,
      inside = none,
      near = none,
      aligned = c(xmin = NA_real_, xmax = NA_real_, ymin = NA_real_,
                  ymax = NA_real_)
    )
    if (!identical(got, want)) {
      sprintf("%s, x %s, y %s to %s: got %s", describe_grid(g), digits17(x),
              digits17(y), digits17(y2), deparse1(got))
    }
  }
  expect_no_failures(failures(300, check), 300, "regions of no width")
})

test_that("every function that reads an extent refuses cells of no finite width", {
  # Each grid, and what its refusal says of it.
  grids <- list(
    list(d, c(-1e308, 1e308, 0, 3), "cells Inf wide over 4 columns"),
    list(d, c(0, 4, -1.5e308, 1e308), "cells Inf wide over 3 rows"),
    list(c(1e6, 3), c(0, 1e-318, 0, 3), "cells 0 wide over 1e+06 columns"),
    list(d, c(0, 4, 0, 2^-1074), "cells 0 wide over 3 rows")
  )
  # Every function of kelbim's table of functions that reads an extent,
  # with the grid as vectors and whole, and as the grid to map to.
  table <- kelbim:::grid_functions
  reads_extent <- table$name[vapply(table$name, function(name) {
    "extent" %in% names(formals(getExportedValue("kelbim", name)))
  }, NA)]
  cases <- list()
  for (g in grids) {
    refusal <- function(argument) {
      sprintf("`%s` gives %s; a grid needs cells of a finite width above 0.",
              argument, g[[3L]])
    }
    whole <- list(dimension = g[[1L]], extent = g[[2L]])
    for (name in reads_extent) {
      for (form in list(list(g[1:2], "extent"), list(list(whole),
                                                   "dimension$extent"))) {
        # plot_grid() refuses the grid before it draws.
        args <- if (name == "plot_grid") form[[1L]] else {
          kelbim:::example_args(name, form[[1L]])
        }
        call <- as.call(c(as.name(name), args))
        cases <- c(cases, list(list(call = call, class = "extent",
                                    argument = form[[2L]],
                                    message = refusal(form[[2L]]))))
      }
    }
    cases <- c(cases, list(list(
      call = as.call(list(quote(cell_from_cell), d, e, 0, whole)),
      class = "extent", argument = "to$extent", message = refusal("to$extent")
    )))
  }
  expect_cases(do.call(case_table, cases), "grids whose cells have no finite width")
  # Blocks that reach past the largest double make no coarser grid.
  expect_cases(case_table(
    list(call = quote(aggregate_grid(c(3, 3), c(0, 1.7e308, 0, 3), 2)), class = "fact", message = paste(
      "`fact` makes blocks that reach past the largest double: the coarser",
      "grid's xmax would be Inf."))
  ), "blocks past the largest double")
  # Wide grids whose width is a double are read as any other. The bounds
  # are powers of two, the same double on every platform; R reads a decimal
  # such as 8e307 in the platform's long double, a bit apart on some, and a
  # bound a bit apart moves the rows of so wide a grid. The points lie far
  # from every row's and column's bounds.
  big <- list(dimension = d, extent = c(-1, 1, -1, 1) * 2^1022)
  expect_identical(cell_from_xy(big, c(-0.9, 0.9, 0.1) * 2^1022,
                                c(0.9, -0.9, -0.1) * 2^1022),
                   c(0, 11, 6))
  expect_true(all(is.finite(xy_from_cell(big, 0:11))))
  expect_identical(cell_from_xy(big, xy_from_cell(big, 0:11)), as.double(0:11))
})

test_that("wrap follows the grid: global longitude/latitude objects wrap, others do not", {
  west <- function(grid, ...) adjacent_cells(grid, 0, "rook", ...)[[1, "W"]]
  expect_identical(west(c(36, 18)), NA_real_)
  expect_identical(west(list(dimension = c(36, 18),
                             extent = c(-180, 180, -90, 90))), NA_real_)
  expect_identical(west(c(36, 18), wrap = TRUE), 35)
  skip_without_peer("terra")
  rasters <- list(
    global = terra::rast(ncols = 36, nrows = 18),
    from_0 = terra::rast(ncols = 36, nrows = 9, xmin = 0, xmax = 360,
                         ymin = 0, ymax = 90),
    regional = terra::rast(ncols = 36, nrows = 18, xmin = -180, xmax = 170),
    planar = terra::rast(ncols = 36, nrows = 18, xmin = -180, xmax = 180,
                         crs = "local")
  )
  problems <- character()
  for (name in names(rasters)) {
    r <- rasters[[name]]
    cells <- c(0, 35, 36, 71, 40)
    theirs <- terra::adjacent(r, cells + 1, "queen") - 1
    theirs[is.na(theirs)] <- NA
    got <- adjacent_cells(r, cells)
    if (!identical(unname(got), unname(theirs))) {
      problems <- c(problems, sprintf("%s: got %s, terra %s", name,
                                      show_rows(got), show_rows(theirs)))
    }
  }
  expect_no_failures(problems, length(rasters), "wrap against terra")
  expect_identical(west(rasters$global, wrap = FALSE), NA_real_)
  skip_without_peer("raster")
  expect_identical(west(raster::raster(rasters$global)), 35)
  expect_identical(west(raster::raster(rasters$planar)), NA_real_)
  skip_without_peer("stars")
  as_stars <- function(r) stars::st_as_stars(terra::setValues(r, 0))
  expect_identical(west(as_stars(rasters$global)), 35)
  expect_identical(west(as_stars(rasters$regional)), NA_real_)
})
