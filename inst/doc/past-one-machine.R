## ---- include = FALSE---------------------------------------------------------
knitr::opts_chunk$set(collapse = TRUE, comment = "#>")
library(kelbim)
have_terra <- requireNamespace("terra", quietly = TRUE)

## -----------------------------------------------------------------------------
set.seed(1)
n <- 10000
points <- data.frame(lon = runif(n, -180, 180), lat = runif(n, -90, 90),
                     mass = rexp(n))
csv <- tempfile(fileext = ".csv")
write.csv(points, csv, row.names = FALSE)

## -----------------------------------------------------------------------------
# The points of a CSV file with columns lon, lat and mass counted in cells
# of the grid, `chunk` rows at a time: each chunk's count starts from the
# count of the chunks before it.
count_csv <- function(file, dimension, extent, chunk = 2500) {
  con <- file(file, open = "r")
  on.exit(close(con))
  part <- read.csv(con, nrows = chunk)
  columns <- names(part)
  counts <- NULL
  while (!is.null(part)) {
    counts <- count_in_cells(dimension, extent, part$lon, part$lat,
                             w = part$mass, counts = counts)
    # The file's end stops read.csv() with an error: no more chunks.
    part <- if (nrow(part) == chunk) {
      tryCatch(read.csv(con, nrows = chunk, header = FALSE,
                        col.names = columns),
               error = function(e) NULL)
    }
  }
  counts
}

d <- c(36, 18)
e <- c(-180, 180, -90, 90)
m <- count_csv(csv, d, e)
m[1:3, 1:6]

## -----------------------------------------------------------------------------
all_points <- read.csv(csv)
identical(m, count_in_cells(d, e, all_points$lon, all_points$lat,
                            w = all_points$mass))

## ---- eval = FALSE------------------------------------------------------------
#  counts <- NULL
#  readr::read_csv_chunked(csv, readr::SideEffectChunkCallback$new(
#    function(part, pos) {
#      counts <<- count_in_cells(d, e, part$lon, part$lat, w = part$mass,
#                                counts = counts)
#    }), chunk_size = 1e6)

## -----------------------------------------------------------------------------
shares <- c(tempfile(fileext = ".csv"), tempfile(fileext = ".csv"))
half <- seq_len(n / 2)
write.csv(all_points[half, ], shares[1], row.names = FALSE)
write.csv(all_points[-half, ], shares[2], row.names = FALSE)

library(parallel)
cl <- makePSOCKcluster(2)
# Local workers look for packages where this session does.
invisible(clusterCall(cl, .libPaths, .libPaths()))
invisible(clusterEvalQ(cl, library(kelbim)))
parts <- clusterApply(cl, shares, count_csv, dimension = d, extent = e)
stopCluster(cl)

## -----------------------------------------------------------------------------
together <- add_counts(parts)

## -----------------------------------------------------------------------------
europe <- lapply(shares, function(file) {
  p <- read.csv(file)
  count_in_cells(c(50, 35), c(-10, 40, 35, 70), p$lon, p$lat)
})
attr(add_counts(europe), "left_out")
attr(europe[[1]] + europe[[2]], "left_out")

## -----------------------------------------------------------------------------
one_call <- count_in_cells(d, e, all_points$lon, all_points$lat,
                           w = all_points$mass)
counted <- function(m) count_in_cells(d, e, all_points$lon[m],
                                      all_points$lat[m])
identical(add_counts(list(counted(half), counted(-half))),
          count_in_cells(d, e, all_points$lon, all_points$lat))
all.equal(together, one_call, tolerance = 1e-14)
max(abs(together - one_call))

## ---- eval = requireNamespace("terra", quietly = TRUE)------------------------
r <- terra::rast(ncols = 36, nrows = 18, xmin = -180, xmax = 180,
                 ymin = -90, ymax = 90)
g <- as_grid(r)
g
# What a worker receives: the same list.
identical(unserialize(serialize(g, NULL)), g)

## ---- eval = have_terra, message = FALSE--------------------------------------
library(terra)
r <- rast(ncols = 500, nrows = 300, xmin = 0, xmax = 50, ymin = 0,
          ymax = 30)
values(r) <- runif(ncell(r))
tif <- tempfile(fileext = ".tif")
writeRaster(r, tif)
r <- rast(tif)

tiles <- tile_windows(r, c(128, 128))
head(tiles)

## ---- eval = have_terra-------------------------------------------------------
high <- list()
readStart(r)
for (i in seq_len(nrow(tiles))) {
  w <- tiles[i, ]
  v <- readValues(r, row = w[["row"]] + 1, nrows = w[["nrow"]],
                  col = w[["col"]] + 1, ncols = w[["ncol"]])
  tile <- crop_grid(r, extent_from_window(r, w))
  high[[i]] <- cell_from_cell(tile, which(v > 0.999) - 1, r)
}
readStop(r)
high <- unlist(high)
head(high)

## ---- eval = have_terra-------------------------------------------------------
identical(sort(high), which(values(r)[, 1] > 0.999) - 1)

## ---- eval = have_terra-------------------------------------------------------
polygons <- list(
  list(cbind(c(3.31, 41.77, 27.13, 8.29), c(2.17, 6.43, 27.91, 19.37))),
  list(cbind(c(30.23, 48.97, 44.11), c(12.79, 14.13, 29.37))))
fun <- c("count", "sum", "mean", "max")
parts <- list()
summaries <- list()
readStart(r)
for (i in seq_len(nrow(tiles))) {
  w <- tiles[i, ]
  tile <- crop_grid(r, extent_from_window(r, w))
  v <- readValues(r, row = w[["row"]] + 1, nrows = w[["nrow"]],
                  col = w[["col"]] + 1, ncols = w[["ncol"]])
  cells <- cells_in_polygons(tile, polygons, "fraction")
  cells$cell <- cell_from_cell(tile, cells$cell, r)
  parts[[i]] <- cells
  summaries[[i]] <- zonal_summary(tile, polygons, v, fun)
}
readStop(r)

## ---- eval = have_terra-------------------------------------------------------
cells <- do.call(rbind, parts)
cells <- cells[order(cells$id, cells$cell), ]
row.names(cells) <- NULL
identical(cells, cells_in_polygons(r, polygons, "fraction"))

## ---- eval = have_terra-------------------------------------------------------
all_values <- values(r)[, 1]
same <- vapply(seq_len(nrow(tiles)), function(i) {
  own <- cells_in_extent(r, extent_from_window(r, tiles[i, ])) + 1
  masked <- rep(NA_real_, length(all_values))
  masked[own] <- all_values[own]
  identical(summaries[[i]], zonal_summary(r, polygons, masked, fun))
}, logical(1))
all(same)

## ---- eval = have_terra-------------------------------------------------------
whole <- zonal_summary(r, polygons, all_values, fun)
tile_max <- sapply(summaries, `[[`, "max")
identical(apply(tile_max, 1, max, na.rm = TRUE), whole$max)
tile_sum <- rowSums(sapply(summaries, `[[`, "sum"))
all.equal(tile_sum, whole$sum, tolerance = 1e-14)

