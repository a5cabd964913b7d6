# Helpers of the tests of neighbours, maps between grids and counts.

# Rows of a matrix as strings, for naming a failing case.
show_rows <- function(m) {
  paste(apply(m, 1L, function(r) paste(r, collapse = " ")), collapse = " | ")
}

# The cells and centres of a grid: cells from 0, row by row from the top.
grid_cells <- function(dimension) seq_len(prod(dimension)) - 1

# A random grid of random_grid2() with at most `most` columns and rows.
small_grid <- function(most = 60L) {
  g <- random_grid2()
  g$dimension <- sample.int(most, 2L, replace = TRUE)
  g
}

# A terra raster of grid g, local (no wrap) unless lonlat.
as_raster <- function(g, crs = "local") {
  terra::rast(ncols = g$dimension[1], nrows = g$dimension[2],
              xmin = g$extent[1], xmax = g$extent[2], ymin = g$extent[3],
              ymax = g$extent[4], crs = crs)
}
