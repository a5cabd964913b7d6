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
