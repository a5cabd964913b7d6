# Grids, extents and points in the conventions users hold them in: each call
# gives the right answer or a kelbim_error in the user's terms.

d <- c(4, 3)
e <- c(0, 4, 0, 3)

test_that("grids, points and axes in users' conventions", {
  # Points on the 4 x 3 grid over (0, 4) x (0, 3): (1.5, 2.5) in cell 1,
  # (3.5, 0.5) in cell 11.
  lat <- c(2.5, 0.5)
  lon <- c(1.5, 3.5)
  pts <- data.frame(x = lon, y = lat, id = 1:2)
  cases <- case_table(
    # Names are read by name, in any order.
    list(call = quote(cell_from_xy(c(nrow = 3, ncol = 4), e, lon, lat)), value = c(1, 11)),
    list(call = quote(cell_from_xy(d, c(ymin = 0, xmin = 0, ymax = 3, xmax = 4), lon, lat)),
         value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, data.frame(lat = lat, lon = lon))), value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, cbind(y = lat, x = lon))), value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, pts)), value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, cbind(id = 1:2, X = lon, Y = lat))), value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, data.frame(lat = lat, long = lon, n = 1))),
         value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, data.frame(a = lon, b = lat))), value = c(1, 11)),
    list(call = quote(cell_from_xy(d, e, cbind(1, 1, 1))), class = "points",
      message = paste0("`x` must have two columns, or columns named ", xy_names, "; it has 3 in all.")),
    list(call = quote(cell_from_xy(d, e, data.frame(a = 1, b = 2, c = 3))), class = "points",
      message = paste0("`x` must have two columns, or columns named ", xy_names, "; it has 3 in all, named \"a\", \"b\", \"c\".")),
    list(call = quote(cell_from_xy(d, e, cbind(x = 1, y = 1, lon = 1, lat = 1))),
         class = "points", message = "`x` has columns named \"x\", \"y\", \"lon\", \"lat\": which are x and y is ambiguous."),
    list(call = quote(cell_from_xy(d, e, cbind(lat = 1, lon2 = 1))),
         class = "points", message = "`x` has columns named \"lat\", \"lon2\": which are x and y is ambiguous."),
    list(call = quote(cell_from_xy(d, e, data.frame(x = "a", y = 1))),
         class = "coordinates", message = "`x[[\"x\"]]` must be numeric, not a character vector."),
    list(call = quote(cell_from_xy(d, e, cbind(1, 1), 1)),
         class = "points", message = "`x` is a matrix or data frame of points, so `y` must be left out."),
    list(call = quote(cell_from_xy(d, e, 1, data.frame(1, 2))),
         class = "points", message = "`y` is a matrix or data frame of points, so `x` must be left out."),
    list(call = quote(cell_from_xy(d, e, 1)),
         class = "points", message = "`x` must be a matrix or data frame of points when `y` is missing, not a double vector."),
    list(call = quote(cell_from_xy(c(4, 3))), class = "missing", message = "`extent` is missing, with no default."),
    list(call = quote(cell_from_xy(d, e)), class = "missing", message = "`x` is missing, with no default."),
    list(call = quote(row_from_cell(d)), class = "missing", message = "`cell` is missing, with no default."),
    list(call = quote(cell_from_rowcol(d, cbind(row = 1, col = 2))), value = 6),
    list(call = quote(cell_from_rowcol(d, cbind(col = 2:3, row = 1))), value = c(6, 7)),
    list(call = quote(cell_from_rowcol(d, data.frame(row = 1, col = 2.5))),
         class = "whole", message = "`row[[\"col\"]]` must hold whole numbers only; element 1 is 2.5."),
    list(call = quote(cell_from_rowcol(d, cbind(row = 1, col = 2.5))),
         argument = "row[, \"col\"]", element = 1, class = "whole", message = "`row[, \"col\"]` must hold whole numbers only; element 1 is 2.5."),
    # The argument the user passed, in the user's terms (the counts and
    # ranges refused: test-errors.R).
    list(call = quote(coord_from_index(5, c(max = 10, min = 0), 0)), value = 1),
    list(call = quote(x_from_col(c(ncol = 4, nrow = 3), list(1), 0)), class = "extent",
      message = "`extent` must be numeric or an extent object, not an object of type list."),
    # A grid whole from a list, and the arguments after it moved up.
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), lon, lat)), value = c(1, 11)),
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), cbind(lon, lat))),
         value = c(1, 11)),
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), x = lon, y = lat)),
         value = c(1, 11)),
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), lon, y = lat)),
         value = c(1, 11)),
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), x = lon, lat)),
         value = c(1, 11)),
    # Passed on in a caller's `...`, named or not.
    list(call = quote((function(...) cell_from_xy(list(dimension = d, extent = e), ...))(y = lat, lon)),
         value = c(1, 11)),
    list(call = quote((function(...) cell_from_xy(list(dimension = d, extent = e), ...))(lon, lat)),
         value = c(1, 11)),
    list(call = quote(xy_from_cell(list(dimension = d, extent = e), 1)),
         value = cbind(x = 1.5, y = 2.5)),
    list(call = quote(cell_from_rowcol(list(dimension = d, extent = e), 1, 2)), value = 6),
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), e, lon, lat)),
         class = "grid", message = "Too many arguments: 3 given after the grid, which takes 2."),
    list(call = quote(cell_from_xy(list(dimension = d, extent = e), extent = e, lon, lat)),
         class = "grid", message = "`extent` must be left out when `dimension` is an object of type list, which holds the extent."),
    list(call = quote(row_from_y(list(dim = d, extent = e), 1)),
         class = "grid", message = "`dimension`, a list, must have the elements `dimension` and `extent`; its names: \"dim\", \"extent\"."),
    # A bad grid says so before what moves after it is read as polygons.
    list(call = quote(zonal_summary(list(d, e), e, cbind(c(0, 1, 0), c(0, 0, 1)), 1:12)),
         class = "grid", message = "`dimension`, a list, must have the elements `dimension` and `extent`; its names: none."),
    list(call = quote(row_from_y(list(dimension = d, extent = c(0, 4, 3, 0)), 1)),
         argument = "dimension$extent", element = 3, class = "extent", message = "`dimension$extent` must have ymin < ymax, both finite; they are 3 and 0.")
  )
  expect_cases(cases, "calls in users' conventions")
})

test_that("the plot functions take what the computing functions take", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  cases <- case_table(
    list(call = quote(plot_grid(x = c(1, 2), y = 1)),
         value = data.frame(x = c(1, 2), y = c(1, 1), cell = c(9, 10))),
    list(call = quote(plot_grid(x = numeric(0), y = numeric(0))),
         value = data.frame(x = double(), y = double(), cell = double())),
    list(call = quote(plot_grid(list(dimension = c(2, 1), extent = c(0, 2, 0, 1)),
                         cbind(lat = 0.5, lon = 1.5))),
         value = data.frame(x = 1.5, y = 0.5, cell = 1)),
    list(call = quote(plot_axis(5, c(0, 10), coord = numeric(0))),
         value = data.frame(coord = double(), index = double())),
    list(call = quote(plot_axis(5, c(0, 10), coord = 1L)),
         value = data.frame(coord = 1, index = 4)),
    list(call = quote(plot_grid(c(2^31 - 1, 1))), class = "plot",
      message = "`dimension` describes 2147483647 cells, too many to draw legibly; the plot functions draw at most 10000."),
    list(call = quote(plot_grid(c(4, 3), c(0, 4, 3, 3))), class = "extent",
      message = "`extent` must have ymin < ymax, both finite; they are 3 and 3."),
    list(call = quote(plot_grid(x = "a", y = 1)),
         class = "coordinates", message = "`x` must be numeric, not a character vector.")
  )
  expect_cases(cases, "plot calls")
})
