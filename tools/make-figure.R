#!/usr/bin/env Rscript
# Draws man/figures/axis.png and grid.png, the figures that the README
# shows, with the installed package: Rscript tools/make-figure.R
grDevices::png("man/figures/axis.png", width = 1400, height = 700, res = 200)
kelbim::plot_axis(5, c(0, 10))
invisible(grDevices::dev.off())
grDevices::png("man/figures/grid.png", width = 1400, height = 1100, res = 200)
kelbim::plot_grid(c(4, 3), c(0, 4, 0, 3))
invisible(grDevices::dev.off())
