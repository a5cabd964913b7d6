#!/usr/bin/env Rscript
# Draws man/figures/axis.png, the figure that the README shows, with the
# installed package: Rscript tools/make-figure.R
grDevices::png("man/figures/axis.png", width = 1400, height = 700, res = 200)
kelbim::plot_axis(5, c(0, 10))
invisible(grDevices::dev.off())
