## ---- include = FALSE---------------------------------------------------------
knitr::opts_chunk$set(collapse = TRUE, comment = "#>")
library(kelbim)

## ----grid, echo = FALSE, fig.width = 7, fig.height = 5.5, out.width = "100%"----
plot_grid(c(4, 3), c(0, 4, 0, 3))

## -----------------------------------------------------------------------------
d <- c(4, 3)
e <- c(0, 4, 0, 3)
cell_from_xy(d, e, x = c(1, 2, 0, 4, 4.3), y = c(2, 0.5, 3, 0, 2.5))

## -----------------------------------------------------------------------------
row_from_y(d, e, c(3, 2.5, 2, 0, -0.1))
index_from_coord(3, c(0, 3), c(3, 2.5, 2, 0, -0.1))

## -----------------------------------------------------------------------------
col_from_x(d, e, c(0, 0.5, 1, 4, 4.1))

## -----------------------------------------------------------------------------
cell_from_rowcol(d, row = c(0, 1, 2), col = c(0, 2, 3))
row_from_cell(d, c(0, 6, 11, 12))
col_from_cell(d, c(0, 6, 11, 12))

## -----------------------------------------------------------------------------
print(cell_from_rowcol(c(1e5, 5e4), row = 49999, col = 99999), digits = 15)

## ---- error = TRUE------------------------------------------------------------
row_from_cell(c(2^31 - 1, 2^23), 0)

## -----------------------------------------------------------------------------
x_from_col(d, e, 0:3)
y_from_row(d, e, 0:2)
xy_from_cell(d, e, c(0, 6, 11))

## ---- error = TRUE------------------------------------------------------------
xy_from_cell(d, e, c(-1, 12, NA, Inf))
xy_from_cell(d, e, c(1, 2.5))

## ----regions, echo = FALSE, fig.width = 7, fig.height = 5.5, out.width = "100%"----
d <- c(8, 6)
e <- c(0, 8, 0, 6)
region <- c(1, 5.3, 1.3, 5)
modes <- c("out", "in", "near")
colours <- c(out = "#1f5fa8", `in` = "#b8412c", near = "#2e8540")
old <- par(mar = c(0.5, 0.5, 2.5, 0.5))
plot.new()
plot.window(xlim = c(-0.6, 8.6), ylim = c(-1, 6.5), asp = 1)
title("A region and its windows: out, in and near")
# The grid lines, by the formulas above.
x_lines <- e[1] + 0:d[1] * ((e[2] - e[1]) / d[1])
y_lines <- e[4] - 0:d[2] * ((e[4] - e[3]) / d[2])
segments(x_lines, e[3], x_lines, e[4], col = "grey75")
segments(e[1], y_lines, e[2], y_lines, col = "grey75")
rect(e[1], e[3], e[2], e[4], lwd = 2)
text(0:7 + 0.5, 6.3, 0:7, col = "grey40", cex = 0.8)
text(-0.3, 5:0 + 0.5, 0:5, col = "grey40", cex = 0.8)
rect(region[1], region[3], region[2], region[4], col = "#f2c94c80",
     border = "#b8860b", lwd = 2)
# Each window drawn a little inside its lines, so that all three show.
inset <- c(out = -0.06, `in` = 0.12, near = 0.06)
for (m in modes) {
  w <- extent_from_window(d, e, window_from_extent(d, e, region, m))
  rect(w["xmin"] + inset[m], w["ymin"] + inset[m], w["xmax"] - inset[m],
       w["ymax"] - inset[m], border = colours[m], lwd = 2.5,
       lty = c(out = 1, `in` = 2, near = 3)[m])
}
legend("bottom", ncol = 4, bty = "n", cex = 0.85,
       legend = c("region", paste0('snap = "', modes, '"')),
       col = c("#b8860b", colours), lwd = c(2, 2.5, 2.5, 2.5),
       lty = c(1, 1, 2, 3))
par(old)

## -----------------------------------------------------------------------------
d <- c(8, 6)
e <- c(0, 8, 0, 6)
region <- c(1, 5.3, 1.3, 5)
window_from_extent(d, e, region, snap = "out")
window_from_extent(d, e, region, snap = "in")
window_from_extent(d, e, region, snap = "near")

## -----------------------------------------------------------------------------
extent_from_window(d, e, c(col = 1, row = 1, ncol = 4, nrow = 3))
align_extent(d, e, c(-1.5, 5.3, 1.3, 5))
cells_in_extent(d, e, region, snap = "in")
sub <- crop_grid(d, e, region, snap = "in")
sub
# The tile's cells are the parent's.
cell_from_xy(d, e, xy_from_cell(sub, 0:11))

## ---- error = TRUE------------------------------------------------------------
window_from_extent(d, e, c(9, 10, 1, 2))
cells_in_extent(d, e, c(2.2, 2.8, 1, 2), snap = "in")
crop_grid(d, e, c(2.2, 2.8, 1, 2), snap = "in")

## -----------------------------------------------------------------------------
tenth <- list(dimension = c(10, 10), extent = c(0, 1, 0, 1))
print(c(line_3 = 0 + 3 * 0.1, typed = 0.3), digits = 17)
window_from_extent(tenth, c(0.3, 0.5, 0.2, 0.9), snap = "out")
window_from_extent(tenth, c(0.3 - 1e-6, 0.5, 0.2, 0.9), snap = "out")

## -----------------------------------------------------------------------------
d6 <- c(6, 4)
adjacent_cells(d6, c(0, 12, 15))
adjacent_cells(d6, c(0, 12, 15), wrap = TRUE)

## ----neighbours, echo = FALSE, fig.width = 7, fig.height = 3, out.width = "100%"----
draw_neighbours <- function(dimension, cells, wrap, title) {
  ncol <- dimension[1]
  nrow <- dimension[2]
  plot.new()
  plot.window(c(0, ncol), c(0, nrow), asp = 1)
  colours <- c("#1b6ca8", "#b8412c", "#3d8c40")
  for (k in seq_along(cells)) {
    near <- adjacent_cells(dimension, cells[k], wrap = wrap)
    near <- near[!is.na(near)]
    shade <- function(cell, alpha) {
      col <- cell %% ncol
      row <- cell %/% ncol
      rect(col, nrow - row - 1, col + 1, nrow - row, border = NA,
           col = adjustcolor(colours[k], alpha.f = alpha))
    }
    for (cell in near) shade(cell, 0.3)
    shade(cells[k], 0.9)
  }
  segments(0:ncol, 0, 0:ncol, nrow, col = "grey60")
  segments(0, 0:nrow, ncol, 0:nrow, col = "grey60")
  all <- seq_len(ncol * nrow) - 1
  text(all %% ncol + 0.5, nrow - all %/% ncol - 0.5, all, cex = 0.8)
  title(title, cex.main = 0.95, font.main = 1)
}
op <- par(mfrow = c(1, 2), mar = c(0.5, 0.5, 2, 0.5))
draw_neighbours(d6, c(0, 12, 15), FALSE, "wrap = FALSE")
draw_neighbours(d6, c(0, 12, 15), TRUE, "wrap = TRUE")
par(op)

## -----------------------------------------------------------------------------
coarse <- aggregate_grid(c(5, 7), c(0, 5, 0, 7), c(2, 3))
coarse
matrix(cell_from_cell(c(5, 7), c(0, 5, 0, 7), 0:34, coarse), 7, 5,
       byrow = TRUE)

## ----density, fig.width = 7, fig.height = 4.2, out.width = "100%"-------------
set.seed(17)
dg <- c(80, 45)
eg <- c(-180, 180, -90, 90)
lon <- c(rnorm(4000, -60, 25), rnorm(6000, 70, 35))
lat <- c(rnorm(4000, 20, 15), rnorm(6000, -10, 20))
counts <- count_in_cells(dg, eg, lon, lat)
attr(counts, "left_out")
image(x_from_col(dg, eg, 0:79), rev(y_from_row(dg, eg, 0:44)),
      t(counts[nrow(counts):1, ]), col = hcl.colors(20, "YlOrRd", rev = TRUE),
      xlab = "longitude", ylab = "latitude", asp = 1)

## ----terra, eval = requireNamespace("terra", quietly = TRUE)------------------
elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
xy <- data.frame(Longitude = c(5.9, 6.2), Latitude = c(49.6, 50.1))
terra::cellFromXY(elev, as.matrix(xy))
cell_from_xy(elev, xy) + 1

e <- terra::ext(6.006, 6.05, 49.7, 49.73)
terra::cells(elev, e)
cells_in_extent(elev, e, snap = "near") + 1
cells_in_extent(elev, e) + 1

dim(terra::aggregate(elev, c(2, 3)))
aggregate_grid(elev, c(3, 2))$dimension

