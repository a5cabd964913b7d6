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

