## ---- include = FALSE---------------------------------------------------------
knitr::opts_chunk$set(collapse = TRUE, comment = "#>")
library(kelbim)

## ----helpers------------------------------------------------------------------
# Draws a grid's cells, shading those of `cells` by `shade` (1 = black).
draw <- function(d, e, cells = numeric(), shade = 1, main = "") {
  plot(NA, xlim = e[1:2], ylim = e[3:4], asp = 1, axes = FALSE,
       xlab = "", ylab = "", main = main)
  xy <- xy_from_cell(d, e, cells)
  w <- (e[2] - e[1]) / d[1]
  h <- (e[4] - e[3]) / d[2]
  rect(xy[, 1] - w / 2, xy[, 2] - h / 2, xy[, 1] + w / 2, xy[, 2] + h / 2,
       col = grey(1 - 0.6 * shade), border = NA)
  abline(v = e[1] + 0:d[1] * w, h = e[3] + 0:d[2] * h, col = "grey70")
}

## ----rules, fig.width = 7, fig.height = 2.6, out.width = "100%"---------------
d <- c(10, 8)
e <- c(0, 10, 0, 8)
outer <- cbind(c(0.5, 9, 7.5, 1.5), c(0.5, 1.5, 7.5, 6))
hole <- cbind(c(4, 6, 5), c(3, 3, 5.5))
shape <- list(outer, hole)
op <- par(mfrow = c(1, 3), mar = c(0, 0, 2, 0))
for (rule in c("centre", "touched", "fraction")) {
  got <- cells_in_polygons(d, e, shape, rule = rule)
  draw(d, e, got$cell, if (rule == "fraction") got$fraction else 1,
       main = rule)
  polypath(rbind(outer, NA, hole), border = "red", lwd = 2)
}
par(op)

## ----tiling, fig.width = 4, fig.height = 3.2----------------------------------
left <- cbind(c(0, 5.5, 3.5, 0), c(0, 0, 8, 8))
right <- cbind(c(5.5, 10, 10, 3.5), c(0, 0, 8, 8))
got <- cells_in_polygons(d, e, list(list(left), list(right)))
anyDuplicated(got$cell)
par(mar = c(0, 0, 0, 0))
draw(d, e, got$cell, ifelse(got$id == 1, 0.3, 0.8))
lines(c(5.5, 3.5), c(0, 8), col = "red", lwd = 2)

## ----nc, eval = requireNamespace("sf", quietly = TRUE)------------------------
nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
grid <- list(dimension = c(500, 200), extent = unname(sf::st_bbox(nc))[c(1, 3, 2, 4)])
counties <- cells_in_polygons(grid, nc)
c(cells = nrow(counties), twice = anyDuplicated(counties$cell))

## ----line, fig.width = 4, fig.height = 3.2------------------------------------
path <- cbind(c(0, 6, 9.5), c(8, 2, 6.3))
got <- cells_along_lines(d, e, path)
got$cell
par(mar = c(0, 0, 0, 0))
draw(d, e, got$cell)
lines(path, col = "red", lwd = 2)

## ----zonal, eval = requireNamespace("terra", quietly = TRUE)------------------
r <- terra::rast(ncols = 10, nrows = 8, xmin = 0, xmax = 10, ymin = 0, ymax = 8)
terra::values(r) <- seq_len(terra::ncell(r))
got <- cells_in_polygons(r, list(list(left), list(right)))
tapply(terra::values(r)[got$cell + 1], got$id, mean)

## ----values-per-zone, eval = requireNamespace("terra", quietly = TRUE)--------
elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
lux <- terra::vect(system.file("ex/lux.shp", package = "terra"))
by_zone <- zonal_summary(elev, lux, fun = c("mean", "min", "max"))
head(cbind(name = lux$NAME_2, by_zone))

## ----values-by-area, eval = requireNamespace("terra", quietly = TRUE)---------
by_area <- zonal_summary(elev, lux, fun = c("count", "mean"), area = TRUE)
head(by_area)

## ----twelve-layers, eval = requireNamespace("terra", quietly = TRUE)----------
cells <- cells_in_polygons(elev, lux, rule = "fraction")
set.seed(1)
twelve <- sapply(1:12, function(m) terra::values(elev, mat = FALSE) + m)
colnames(twelve) <- month.abb
means <- summarise_cells(elev, cells, twelve, fun = "mean")
means[1:3, 1:5]

## ----like-quantile, eval = requireNamespace("terra", quietly = TRUE)----------
# With every cell covered whole (rule = "centre"), the median is R's
# quantile(type = 1) of the cells' values.
centre <- zonal_summary(elev, lux, fun = "median", rule = "centre")
inside <- cells_in_polygons(elev, lux, rule = "centre")
heights <- terra::values(elev, mat = FALSE)[inside$cell + 1]
by_type_1 <- tapply(heights, inside$id, function(h) {
  unname(quantile(h, 0.5, type = 1, na.rm = TRUE))
})
identical(centre$median[as.integer(names(by_type_1))], as.numeric(by_type_1))

