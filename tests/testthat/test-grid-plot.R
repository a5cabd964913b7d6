test_that("plot_grid() draws and returns the cells of its points", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  drawn <- plot_grid(c(4, 3), c(0, 4, 0, 3))
  expect_identical(drawn$cell, c(5, 10, 0, 11, 7, 8, NA, NA))
  expect_identical(drawn$cell, cell_from_xy(c(4, 3), c(0, 4, 0, 3), drawn$x,
                                            drawn$y))
  drawn <- plot_grid(c(2, 2), c(-1, 1, -1, 1), x = c(0, 1.2), y = c(0, 0))
  expect_identical(drawn, data.frame(x = c(0, 1.2), y = c(0, 0),
                                     cell = c(3, NA)))
})

test_that("plot_grid() draws large grids and points far off them", {
  grDevices::pdf(NULL, width = 8, height = 7)
  on.exit(grDevices::dev.off())
  far <- plot_grid(c(40, 30), c(-4, 4, -3, 3), x = c(0.1, 60, -1, NA),
                   y = c(0.2, 1, -90, 0))
  expect_identical(far$cell, c(cell_from_xy(c(40, 30), c(-4, 4, -3, 3), 0.1,
                                            0.2), NA, NA, NA))
  # The default points stay apart on blocks of cells of a large grid.
  drawn <- plot_grid(c(95, 90), c(0, 95, 0, 90))
  expect_identical(drawn$cell, cell_from_xy(c(95, 90), c(0, 95, 0, 90),
                                            drawn$x, drawn$y))
  expect_identical(anyDuplicated(drawn$cell[!is.na(drawn$cell)]), 0L)
})

# The labels that a plot drew with text(): where, what and on which side.
drawn_labels <- function(plot) {
  out <- list()
  for (e in plot[[1L]]) {
    f <- e[[2L]][[1L]]
    if (identical(if (is.list(f)) f$name else attr(f, "name"), "C_text")) {
      a <- e[[2L]]
      xy <- a[[2L]]
      out[[length(out) + 1L]] <- data.frame(
        x = xy$x, y = xy$y, label = as.character(a[[3L]]),
        pos = if (is.null(a[[5L]])) NA_real_ else as.double(a[[5L]]))
    }
  }
  do.call(rbind, out)
}

test_that("plot_grid() keeps point labels off the row numbers and the frame", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  grDevices::dev.control("enable")
  # A point just right of the extent, near the row numbers, and one far
  # below it, shown by an arrow.
  plot_grid(c(4, 3), c(0, 4, 0, 3), x = c(4.45, 2), y = c(1.5, -9))
  usr <- graphics::par("usr")
  labels <- drawn_labels(grDevices::recordPlot())
  near <- labels[labels$label == "NA", ]
  expect_identical(near$pos, 2) # left of the point, not into the row numbers
  arrow <- labels[labels$label == "(2, -9)", ]
  # Beside the arrow's middle, between the frame's bottom and the picture's.
  expect_identical(arrow$pos, 4)
  expect_true(arrow$x == 2 && arrow$y < 0 && arrow$y > usr[3L])
})
