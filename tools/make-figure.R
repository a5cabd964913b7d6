#!/usr/bin/env Rscript
# Draws man/figures/axis.png and grid.png, the figures that the README
# shows, and plot_grid()'s figures of a small grid, a larger one and terra's
# elev.tif at 800 x 700 pixels, with the installed package:
# Rscript tools/make-figure.R
grDevices::png("man/figures/axis.png", width = 1400, height = 700, res = 200)
kelbim::plot_axis(5, c(0, 10))
invisible(grDevices::dev.off())
grDevices::png("man/figures/grid.png", width = 1400, height = 1100, res = 200)
kelbim::plot_grid(c(4, 3), c(0, 4, 0, 3))
invisible(grDevices::dev.off())
figure <- function(name, ...) {
  grDevices::png(file.path("man/figures", name), width = 800, height = 700)
  kelbim::plot_grid(...)
  invisible(grDevices::dev.off())
}
figure("plot-grid-4x3.png", c(4, 3), c(0, 4, 0, 3))
set.seed(1)
figure("plot-grid-40x30.png", c(40, 30), c(-4, 4, -3, 3),
       x = c(stats::rnorm(12), 6, -1), y = c(stats::rnorm(12), 1, -9))
figure("plot-grid-elev.png",
       terra::rast(system.file("ex/elev.tif", package = "terra")))
