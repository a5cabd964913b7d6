# What the region functions refuse. The grids and regions they take in
# every form are in test-grid-forms.R.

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
      "grid to crop."))
  ), "refused region calls")
})
