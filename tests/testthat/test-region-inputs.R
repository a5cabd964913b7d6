# What the region functions refuse, and the grids and regions they take in
# every form that the grid functions take them.

test_that("bad regions, modes and windows are refused, naming the argument", {
  d <- c(10, 10)
  e <- c(0, 1, 0, 1)
  r <- c(0.25, 0.5, 0.25, 0.75)
  expect_cases(case_table(
    list(call = quote(window_from_extent(d, e, c(0.25, 0.5, NA, 0.75))), class = "extent",
         argument = "region", element = 3, message = "`region` must have ymin <= ymax, both finite; they are NA and 0.75."),
    list(call = quote(window_from_extent(d, e, c(0, 1, NA, 1))), class = "extent",
         argument = "region", element = 3,
         message = "`region` must have ymin <= ymax, both finite; they are NA and 1."),
    list(call = quote(align_extent(d, e, c(0.5, 0.25, 0, 1))), class = "extent",
         message = "`region` must have xmin <= xmax, both finite; they are 0.5 and 0.25."),
    list(call = quote(crop_grid(d, e, c(0, 1, 0.75, 0.25))), class = "extent",
         message = "`region` must have ymin <= ymax, both finite; they are 0.75 and 0.25."),
    list(call = quote(cells_in_extent(d, e, c(0, Inf, 0, 1))), class = "extent",
         message = "`region` must have xmin <= xmax, both finite; they are 0 and Inf."),
    list(call = quote(cells_in_extent(d, e, c(0, 1, 0))), class = "extent",
         message = "`region` must have length 4, c(xmin, xmax, ymin, ymax), not 3."),
    list(call = quote(window_from_extent(d, e, "0, 1, 0, 1")), class = "extent",
         message = "`region` must be numeric or an extent object, not a character vector."),
    list(call = quote(crop_grid(d, e, c(xmin = 0, xmax = 1, ymin = 0, ymx = 1))),
         class = "extent", message = paste(
           "`region` must be named c(xmin, xmax, ymin, ymax), in any order,",
           "or not named; its names: \"xmin\", \"xmax\", \"ymin\", \"ymx\".")),
    list(call = quote(window_from_extent(d, e)), class = "missing",
         argument = "region", element = NA_real_, message = "`region` is missing, with no default."),
    list(call = quote(window_from_extent(d, e, r, "outside")), class = "snap",
         message = "`snap` must be \"out\", \"in\" or \"near\"."),
    list(call = quote(align_extent(d, e, r, NA_character_)), class = "snap",
         argument = "snap", element = NA_real_, message = "`snap` must be \"out\", \"in\" or \"near\"."),
    list(call = quote(cells_in_extent(d, e, r, NA)), class = "snap",
         message = "`snap` must be \"out\", \"in\" or \"near\", not a logical vector."),
    list(call = quote(crop_grid(d, e, r, c("in", "out"))), class = "snap", message = paste(
      "`snap` must be a single string, \"out\", \"in\" or \"near\", not 2",
      "strings.")),
    list(call = quote(extent_from_window(d, e, c(0, 0, 11, 1))), class = "window",
         message = "`window` must lie on the grid: its last column is 10, and the grid's is 9."),
    list(call = quote(extent_from_window(d, e, c(0, 9, 1, 2))), class = "window",
         message = "`window` must lie on the grid: its last row is 10, and the grid's is 9."),
    list(call = quote(extent_from_window(d, e, c(0.5, 0, 1, 1))), class = "window",
         message = "`window` must hold whole numbers; col (element 1) is 0.5."),
    list(call = quote(extent_from_window(d, e, c(0, -1, 1, 1))), class = "window",
         argument = "window", element = 2, message = "`window` must hold numbers of 0 or more; row (element 2) is -1."),
    list(call = quote(extent_from_window(d, e, c(NA, 0, 1, 1))), class = "window",
         message = "`window` must hold numbers of 0 or more; col (element 1) is NA."),
    list(call = quote(extent_from_window(d, e, c(0, 0, 1))), class = "window",
         message = "`window` must have length 4, c(col, row, ncol, nrow), not 3."),
    list(call = quote(extent_from_window(d, e, list(0, 0, 1, 1))), class = "window",
         message = "`window` must be numeric, c(col, row, ncol, nrow), not an object of type list."),
    list(call = quote(extent_from_window(d, e, c(col = 0, row = 0, n = 1, m = 1))),
         class = "window", message = paste(
           "`window` must be named c(col, row, ncol, nrow), in any order, or",
           "not named; its names: \"col\", \"row\", \"n\", \"m\".")),
    list(call = quote(crop_grid(d, e, c(0.25, 0.375, 0, 1), "in")), class = "region", message = paste(
      "`region` holds no cell of the grid with snap = \"in\", so there is no",
      "grid to crop.")),
    list(call = quote(window_from_extent(c(4, 3), c(-1e308, 1e308, 0, 3), r)),
         class = "extent", message = paste(
           "`extent` gives cells Inf wide over 4 columns; a grid needs cells",
           "of a finite width above 0.")),
    list(call = quote(align_extent(c(4, 3), c(0, 4, 0, 2^-1074), r)), class = "extent",
         message = paste("`extent` gives cells 0 wide over 3 rows; a grid needs cells of",
               "a finite width above 0.")),
    list(call = quote(cells_in_extent(list(dimension = d,
                                    extent = c(-1e308, 1e308, 0, 1)), r)),
         class = "extent", argument = "dimension$extent", message = paste(
           "`dimension$extent` gives cells Inf wide over 10 columns; a grid",
           "needs cells of a finite width above 0."))
  ), "refused region calls")
})

# Every region function on a grid given whole (grid_args = list(g)) or as
# dimension and extent, with the region as given.
every_region_function <- function(grid_args, region) {
  on_grid <- function(f, ...) do.call(f, c(grid_args, list(...)))
  w <- c(col = 1, row = 2, ncol = 3, nrow = 2)
  list(
    window = on_grid(window_from_extent, region),
    window_in = on_grid(window_from_extent, region, "in"),
    extent = on_grid(extent_from_window, w),
    extent_named = on_grid(extent_from_window, w[c(4, 2, 1, 3)]),
    align = on_grid(align_extent, region, snap = "near"),
    crop = unlist(on_grid(crop_grid, region)),
    cells = on_grid(cells_in_extent, region, "out")
  )
}

# Steps that are not exact in binary, and a region with bounds on lines as
# typed and between them.
plain <- list(dimension = c(7, 5), extent = c(-1.3, 2.9, 10.1, 10.6))
region <- c(-0.7, 1.2, 10.2, 10.55)

test_that("grids from lists and named vectors give the bits of plain vectors", {
  want <- every_region_function(plain, region)
  expect_same_bits(every_region_function(list(plain), region), want,
                   "list grid")
  named <- list(dimension = c(nrow = 5, ncol = 7),
                extent = c(ymax = 10.6, xmin = -1.3, ymin = 10.1, xmax = 2.9))
  named_region <- c(ymin = region[3], xmin = region[1], ymax = region[4],
                    xmax = region[2])
  expect_same_bits(every_region_function(named, named_region), want,
                   "named vectors")
})

test_that("terra rasters and extents give the bits of plain vectors", {
  skip_without_peer("terra")
  e <- plain$extent
  r <- terra::rast(ncols = 7, nrows = 5, xmin = e[1], xmax = e[2],
                   ymin = e[3], ymax = e[4], crs = "")
  expect_same_bits(every_region_function(list(r), terra::ext(region)),
                   every_region_function(plain, region),
                   "SpatRaster and SpatExtent")
})

test_that("raster objects and extents give the bits of plain vectors", {
  skip_without_peer("raster")
  e <- plain$extent
  r <- raster::raster(ncols = 7, nrows = 5, xmn = e[1], xmx = e[2],
                      ymn = e[3], ymx = e[4], crs = NA)
  expect_same_bits(every_region_function(list(r), raster::extent(region)),
                   every_region_function(plain, region),
                   "RasterLayer and Extent")
})

test_that("sf boxes give the bits of plain vectors", {
  skip_without_peer("sf")
  bbox <- sf::st_bbox(c(xmin = region[1], ymin = region[3], xmax = region[2],
                        ymax = region[4]))
  expect_same_bits(every_region_function(plain, bbox),
                   every_region_function(plain, region), "sf bbox")
})
