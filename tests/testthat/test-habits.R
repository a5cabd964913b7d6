# Calls written in the habits of exactextractr, terra, stars and sf, and
# counts added up: refused in kelbim's words, or read as their users mean
# them.

d <- c(4, 3)
e <- c(0, 4, 0, 3)
tri <- list(list(cbind(c(0, 4, 0), c(0, 0, 3))),
            list(cbind(c(4, 4, 1), c(0, 3, 3))))

test_that("exactextractr's habits are refused by name", {
  unused <- function(what, add) {
    sprintf("`%s` is given, but no summary asked for uses it: add %s to `fun`, or leave `%s` out.",
            what, add, what)
  }
  twice <- function(a, b, k) {
    sprintf("`quantiles` holds %s and %s (element %d), whose columns would have one name: a quantile q is named as exactextractr names it, \"q\" and the whole part of 100 q, two digits at least (q05, q50, q100).",
            a, b, k)
  }
  expect_cases(case_table(
    list(call = quote(zonal_summary(d, e, tri, "mean")), class = "layers",
         argument = "values",
         message = "`values` is \"mean\", which names a summary, as exact_extract() takes it by position: name it, fun = \"mean\"; `values` takes the values of the grid's cells."),
    list(call = quote(summarise_cells(d, e, data.frame(id = 1, cell = 0), "quantile")),
         class = "layers",
         message = "`values` is \"quantile\", which names a summary, as exact_extract() takes it by position: name it, fun = \"quantile\"; `values` takes the values of the grid's cells."),
    list(call = quote(zonal_summary(d, e, tri, 1:12, weights = "area")),
         class = "layers", argument = "weights",
         message = "`weights` is \"area\", as exact_extract() weighs by the cells' areas: area = TRUE weighs the coverage by them (fun = \"mean\", area = TRUE for exact_extract()'s \"weighted_mean\" with weights = \"area\")."),
    list(call = quote(zonal_summary(d, e, tri, 1:12, fun = c("mean", "sum", "mean"))),
         class = "fun", argument = "fun", element = 3,
         message = "`fun` names \"mean\" twice (elements 1 and 3), which would give two columns of one name."),
    list(call = quote(zonal_summary(d, e, tri, 1:12, fun = "quantile",
                                    quantiles = c(0.5, 0.12, 0.125))),
         class = "quantiles", element = 3, message = twice(0.12, 0.125, 3)),
    list(call = quote(zonal_summary(d, e, tri, 1:12, fun = "quantile",
                                    quantiles = c(0, 0.001))),
         class = "quantiles", message = twice(0, 0.001, 2)),
    list(call = quote(zonal_summary(d, e, tri, 1:12, quantiles = 0.5)),
         class = "quantiles", argument = "quantiles",
         message = unused("quantiles", "\"quantile\"")),
    list(call = quote(zonal_summary(d, e, tri, 1:12, fun = "median", quantiles = 0.5)),
         class = "quantiles", message = unused("quantiles", "\"quantile\"")),
    list(call = quote(zonal_summary(d, e, tri, 1:12, fun = "frac", weights = 1:12)),
         class = "layers", argument = "weights",
         message = "`weights` is given, but no summary asked for uses it: add a weighted one to `fun` (\"weighted_mean\", \"weighted_sum\" or \"weighted_frac\"), or leave `weights` out."),
    # Names that only look alike are no summaries.
    list(call = quote(zonal_summary(d, e, tri, c("mean", "sum"))), class = "layers",
         message = "`values` must be a numeric vector or matrix, or a SpatRaster, Raster* or stars object, not a character vector.")
  ), "exactextractr's habits")
})

test_that("quantiles and multi-layer fracs have exactextractr's names", {
  # exactextractr names quantile q by the whole part of 100 q, as doubles
  # compute it: 0.29 * 100 is 28.999999999999996.
  q <- zonal_summary(d, e, tri, as.double(1:12), fun = c("median", "quantile"),
                     quantiles = c(0.05, 0.29, 0.5, 0.999, 1))
  expect_identical(names(q), c("id", "median", "q05", "q28", "q50", "q99", "q100"))
  expect_identical(q$median, q$q50)
  # Every value of any layer, for every layer, value by value; 0 where a
  # layer lacks a value in a zone with values.
  v <- cbind(a = rep(c(1, 2), 6), b = rep(c(2, 3), 6))
  f <- summarise_cells(d, e, data.frame(id = c(1, 1, 2), cell = c(0, 1, 2)), v,
                       fun = c("frac", "mean"))
  expect_identical(f, data.frame(
    id = 1:2, frac_1.a = c(0.5, 1), frac_1.b = c(0, 0), frac_2.a = c(0.5, 0),
    frac_2.b = c(0.5, 1), frac_3.a = c(0, 0), frac_3.b = c(0.5, 0),
    mean.a = c(1.5, 1), mean.b = c(2.5, 2)
  ))
})

test_that("counts stay counts, exact, and sums of weights stay apart", {
  d <- c(2, 2)
  e <- c(0, 2, 0, 2)
  a <- count_in_cells(d, e, c(0.5, 9), c(0.5, 9))
  w <- count_in_cells(d, e, c(0.5, 9), c(0.5, 9), w = c(0.5, 2))
  big <- matrix(2^53 - 1, 2, 2)
  mixed <- function(k, other, first) {
    sprintf("`counts` must hold counts of points alone or sums of weights alone (those whose attribute `weighted` is TRUE, as count_in_cells() gives them with `w`); element %d holds %s and element 1 %s.",
            k, other, first)
  }
  whole <- function(k, v) {
    sprintf("`counts` must hold counts of points, whole numbers of 0 or more, in its matrices without the attribute `weighted`; element %d holds %s.",
            k, v)
  }
  past <- function(where) {
    sprintf("`counts` would make a count of more than 2^53 points in %s, which doubles cannot count exactly.",
            where)
  }
  expect_cases(case_table(
    list(call = quote(add_counts(list(a, w))), class = "counts", element = 2,
         message = mixed(2, "sums of weights", "counts of points")),
    list(call = quote(add_counts(list(w, w, a))), class = "counts", element = 3,
         message = mixed(3, "counts of points", "sums of weights")),
    list(call = quote(add_counts(list(a, matrix(0.5, 2, 2)))), class = "counts",
         element = 2, message = whole(2, "0.5")),
    list(call = quote(add_counts(list(matrix(-1, 2, 2), a))), class = "counts",
         element = 1, message = whole(1, "-1")),
    list(call = quote(add_counts(list(a, matrix(NA_integer_, 2, 2)))),
         class = "counts", message = whole(2, "NA")),
    list(call = quote(add_counts(list(a, big, a))), class = "counts",
         message = past("a cell")),
    list(call = quote(add_counts(list(structure(a, left_out = 2^53), a))),
         class = "counts", message = past("`left_out`")),
    list(call = quote(count_in_cells(d, e, 0.5, 0.5, counts = w)), class = "counts",
         message = "`counts` holds sums of weights (its attribute `weighted` is TRUE, as count_in_cells() gives it with `w`), to which points without weights cannot be added: give their weights as `w`."),
    list(call = quote(count_in_cells(d, e, c(0.5, 0.5), 0.5, counts = big)),
         class = "counts", message = past("a cell")),
    list(call = quote(count_in_cells(d, e, c(5, 5), 0.5,
                                     counts = structure(a, left_out = 2^53 - 1))),
         class = "counts", message = past("`left_out`")),
    # Up to 2^53 itself, and sums of weights with weights.
    list(call = quote(add_counts(list(big, a))),
         value = structure(matrix(c(2^53 - 1, 2^53, 2^53 - 1, 2^53 - 1), 2),
                           left_out = 1)),
    list(call = quote(count_in_cells(d, e, c(0.5, 1.5), 0.5, counts = big)),
         value = structure(matrix(c(2^53 - 1, 2^53, 2^53 - 1, 2^53), 2),
                           left_out = 0)),
    list(call = quote(count_in_cells(d, e, 0.5, 0.5, w = 3, counts = w)),
         value = structure(matrix(c(0, 3.5, 0, 0), 2), left_out = 1,
                           weighted = TRUE)),
    list(call = quote(add_counts(list(w, w))),
         value = structure(matrix(c(0, 1, 0, 0), 2), left_out = 2,
                           weighted = TRUE))
  ), "counts added up")
})

test_that("a finer grid that doubles cannot number is refused", {
  expect_cases(case_table(
    list(call = quote(disaggregate_grid(c(2^26, 2^26), c(0, 1, 0, 1), 2)),
         class = "fact", argument = "fact",
         message = "`fact` makes a grid of 134217728 columns and 134217728 rows, more cells than doubles can number exactly (2^53)."),
    list(call = quote(disaggregate_grid(c(2^26, 2^26), c(0, 1, 0, 1), c(2, 1))),
         value = list(dimension = c(ncol = 2^27, nrow = 2^26),
                      extent = c(xmin = 0, xmax = 1, ymin = 0, ymax = 1)))
  ), "disaggregate_grid past 2^53 cells")
})

test_that("what is no grid says so before a missing extent", {
  grid <- "`dimension` must be c(ncol, nrow), a raster or list(dimension = , extent = ), not"
  expect_cases(case_table(
    list(call = quote(as_grid("a")), class = "grid",
         message = paste(grid, "a character vector.")),
    list(call = quote(cell_from_xy(TRUE, x = 1, y = 1)), class = "grid",
         message = paste(grid, "a logical vector.")),
    list(call = quote(as_grid(c(4, 3))), class = "missing",
         message = "`extent` is missing, with no default.")
  ), "grids before extents")
})

test_that("terra's objects packed to travel are read, and lost ones refused", {
  skip_if_not_installed("terra")
  r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, vals = as.double(1:12), crs = "local")
  p <- terra::vect(list(tri[[1]][[1]], tri[[2]][[1]]), type = "polygons",
                   crs = "local")
  want <- zonal_summary(r, p)
  expect_identical(zonal_summary(terra::wrap(r), terra::wrap(p)), want)
  expect_identical(zonal_summary(d, e, terra::wrap(p), terra::wrap(r)), want)
  expect_identical(cell_from_xy(terra::wrap(r), 0.5, 2.5), 0)
  f <- tempfile(fileext = ".rds")
  on.exit(unlink(f))
  saveRDS(list(r, p), f)
  lost <- readRDS(f)
  gone <- function(argument, type) {
    sprintf("`%s` is a <%s> object whose terra object is no longer there, as after saveRDS() or on its way to another R process (a worker): send terra::wrap() of it, which kelbim reads as it is, or as_grid() of a grid.",
            argument, type)
  }
  r2 <- lost[[1]]
  p2 <- lost[[2]]
  expect_cases(case_table(
    list(call = quote(cell_from_xy(r2, 0.5, 2.5)), class = "grid",
         message = gone("dimension", "SpatRaster")),
    list(call = quote(zonal_summary(r2, p)), class = "grid",
         message = gone("dimension", "SpatRaster")),
    list(call = quote(zonal_summary(d, e, p, r2)), class = "layers",
         message = gone("values", "SpatRaster")),
    list(call = quote(cells_in_polygons(d, e, p2)), class = "polygons",
         message = gone("polygons", "SpatVector")),
    # Named as the argument it is, after a grid given whole.
    list(call = quote(cells_in_polygons(r, p2)), class = "polygons",
         message = gone("polygons", "SpatVector")),
    list(call = quote(cell_from_xy(d, e, p2)), class = "points",
         message = gone("x", "SpatVector"))
  ), "terra objects that lost their pointer")
})

test_that("a bad extent beside a raster of values is an extent's fault", {
  skip_if_not_installed("terra")
  r <- terra::rast(ncols = 4, nrows = 3, xmin = 0, xmax = 4, ymin = 0,
                   ymax = 3, vals = as.double(1:12))
  p <- terra::vect(tri[[1]][[1]], type = "polygons")
  cells <- data.frame(id = 1, cell = 0)
  type <- "`extent` must be numeric or an extent object, not"
  expect_cases(case_table(
    list(call = quote(summarise_cells(d, p, cells, r)), class = "extent",
         message = paste(type, "a <SpatVector> object.")),
    list(call = quote(summarise_cells(d, data.frame(a = 1), cells, r)),
         class = "extent", message = paste(type, "a <data.frame> object.")),
    list(call = quote(summarise_cells(d, sum, cells, r)), class = "extent",
         message = paste(type, "a function.")),
    list(call = quote(summarise_cells(d, c(0, 4, 0, 3, 1), cells, r)),
         class = "extent",
         message = "`extent` must have length 4, c(xmin, xmax, ymin, ymax), not 5."),
    list(call = quote(summarise_cells(d, e, cells, values = 1:12, weights = r,
                                      fun = "weighted_sum")),
         value = data.frame(id = 1L, weighted_sum = 1))
  ), "extents beside rasters")
})

test_that("a CRS without code or name is shown as its PROJ string", {
  skip_if_not_installed("terra")
  wkt <- terra::crs("+proj=longlat +datum=WGS84 +no_defs")
  for (sf in unique(c(FALSE, requireNamespace("sf", quietly = TRUE)))) {
    label <- crs_label(wkt, sf = sf)
    expect_identical(label, "\"+proj=longlat +datum=WGS84 +no_defs\"")
  }
})

test_that("stars proxies, dimensions out of order and without x and y", {
  skip_if_not_installed("stars")
  file <- system.file("tif/L7_ETMs.tif", package = "stars")
  proxy <- stars::read_stars(file, proxy = TRUE)
  s <- stars::read_stars(file)[, , , 1, drop = TRUE]
  yx <- aperm(s, c(2, 1))
  line <- stars::st_as_stars(array(1:5, 5))
  box <- sf::st_as_sfc(sf::st_bbox(s))
  expect_identical(as_grid(proxy), as_grid(stars::read_stars(file)))
  expect_cases(case_table(
    list(call = quote(zonal_summary(proxy, box)), class = "layers",
         message = "`values` is a stars proxy object, whose values stay in their files: read them first with stars::st_as_stars()."),
    list(call = quote(zonal_summary(yx, box)), class = "layers",
         message = "`values` is a stars object of the dimensions \"y\", \"x\"; kelbim reads the x and y dimensions first, x before y: aperm() it to put \"x\" and \"y\" first."),
    list(call = quote(zonal_summary(s, box, values = yx)), class = "layers",
         message = "`values` is a stars object of the dimensions \"y\", \"x\"; kelbim reads the x and y dimensions first, x before y: aperm() it to put \"x\" and \"y\" first."),
    list(call = quote(as_grid(line)), class = "grid",
         message = "`dimension` is a stars object of the dimensions \"X1\", without both an x and a y dimension; kelbim takes rasters of x and y.")
  ), "stars objects refused by name")
})

test_that("polygons with Z and M, and a renamed sf geometry column, are read", {
  skip_if_not_installed("sf")
  ring <- cbind(c(0, 4, 0, 0), c(0, 0, 3, 0))
  want <- zonal_summary(d, e, ring, as.double(1:12))
  for (dim in c("XYZ", "XYM", "XYZM")) {
    zm <- cbind(ring, matrix(1, 4, nchar(dim) - 2))
    g <- sf::st_sfc(sf::st_polygon(list(zm), dim = dim))
    expect_identical(zonal_summary(d, e, g, as.double(1:12)), want, label = dim)
    expect_identical(zonal_summary(d, e, sf::st_sf(a = 1, geometry = g),
                                   as.double(1:12)), want, label = dim)
    line <- sf::st_sfc(sf::st_linestring(zm, dim = dim))
    expect_identical(cells_along_lines(d, e, line),
                     cells_along_lines(d, e, ring), label = dim)
  }
  x <- sf::st_sf(a = 1, geometry = sf::st_sfc(sf::st_polygon(list(ring))))
  renamed <- x
  names(renamed)[2] <- "shape"
  expect_identical(zonal_summary(d, e, renamed, as.double(1:12)), want)
  none <- structure(data.frame(a = 1), sf_column = "geometry",
                    class = c("sf", "data.frame"))
  expect_cases(case_table(
    list(call = quote(cells_in_polygons(list(dimension = d, extent = e), none)),
         class = "polygons",
         message = "`polygons` is an sf object whose attribute `sf_column`, \"geometry\", names no column of geometries, as after its geometry column was renamed: pass sf::st_geometry() of it read anew, or set the name with sf::st_geometry(x) <- \"new name\"."),
    list(call = quote(cells_in_polygons(d, e, none)), class = "polygons",
         message = "`polygons` is an sf object whose attribute `sf_column`, \"geometry\", names no column of geometries, as after its geometry column was renamed: pass sf::st_geometry() of it read anew, or set the name with sf::st_geometry(x) <- \"new name\".")
  ), "sf objects of no geometry column")
})
