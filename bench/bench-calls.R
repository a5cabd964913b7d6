# Times one-element calls of every grid function, the way users and packages
# make them in loops: with the grid as plain vectors, as a list grid and as a
# terra SpatRaster, beside the bare routine and terra's own call for the same
# answer, all in one process. Writes a markdown table.
#
#   Rscript bench/bench-calls.R [OUTPUT.md]
#
# Default output: bench/results-calls.md. Run it against the installed
# package (R_LIBS selects which build); terra is optional. "Over the
# routine" is what a call takes beyond the bare .Call of coord_centre_ for
# one cell, which is what a call costs with nothing to read.
suppressPackageStartupMessages(library(kelbim))
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-calls.md"
load_average <- function() {
  if (!file.exists("/proc/loadavg")) return("unknown")
  paste(strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3], collapse = ", ")
}
load_before <- load_average()

env <- new.env()
with_terra <- requireNamespace("terra", quietly = TRUE)
with(env, {
  coord_centre_ <- getNativeSymbolInfo("coord_centre_", "kelbim")
  d <- c(95, 90)
  e <- c(5.75, 6.54, 49.44, 50.19)
  g <- list(dimension = d, extent = e)
  region <- c(6, 6.05, 49.8, 49.83)
  counted <- list(count_in_cells(d, e, 6, 50), count_in_cells(d, e, 6, 50))
  # One cell of a table, and a small square, over values of every cell.
  one <- data.frame(id = 1L, cell = 100)
  square <- cbind(c(6, 6.01, 6.01, 6), c(50, 50, 50.01, 50.01))
  cell_values <- as.double(seq_len(95 * 90))
  if (with_terra) {
    r <- terra::rast(ncols = 95, nrows = 90, xmin = 5.75, xmax = 6.54,
                     ymin = 49.44, ymax = 50.19)
    v <- terra::ext(region)
  }
})

# For each function: the call with plain vectors, with the list grid `g`,
# with the SpatRaster `r`, and terra's call for the same answer (NULL where
# terra has none), cells counted from 1 there.
cases <- list(
  cell_from_xy = list(quote(cell_from_xy(d, e, 6, 50)),
                      quote(cell_from_xy(g, 6, 50)),
                      quote(cell_from_xy(r, 6, 50)),
                      quote(terra::cellFromXY(r, cbind(6, 50)))),
  xy_from_cell = list(quote(xy_from_cell(d, e, 100)),
                      quote(xy_from_cell(g, 100)),
                      quote(xy_from_cell(r, 100)),
                      quote(terra::xyFromCell(r, 101))),
  row_from_y = list(quote(row_from_y(d, e, 50)), quote(row_from_y(g, 50)),
                    quote(row_from_y(r, 50)), quote(terra::rowFromY(r, 50))),
  col_from_x = list(quote(col_from_x(d, e, 6)), quote(col_from_x(g, 6)),
                    quote(col_from_x(r, 6)), quote(terra::colFromX(r, 6))),
  cell_from_rowcol = list(quote(cell_from_rowcol(d, 3, 4)),
                          quote(cell_from_rowcol(g, 3, 4)),
                          quote(cell_from_rowcol(r, 3, 4)),
                          quote(terra::cellFromRowCol(r, 4, 5))),
  row_from_cell = list(quote(row_from_cell(d, 100)),
                       quote(row_from_cell(g, 100)),
                       quote(row_from_cell(r, 100)),
                       quote(terra::rowFromCell(r, 101))),
  x_from_col = list(quote(x_from_col(d, e, 4)), quote(x_from_col(g, 4)),
                    quote(x_from_col(r, 4)), quote(terra::xFromCol(r, 5))),
  window_from_extent = list(quote(window_from_extent(d, e, region)),
                            quote(window_from_extent(g, region)),
                            quote(window_from_extent(r, v)), NULL),
  cells_in_extent = list(quote(cells_in_extent(d, e, region)),
                         quote(cells_in_extent(g, region)),
                         quote(cells_in_extent(r, v)),
                         quote(terra::cells(r, v))),
  crop_grid = list(quote(crop_grid(d, e, region)),
                   quote(crop_grid(g, region)), quote(crop_grid(r, v)),
                   NULL),
  adjacent_cells = list(quote(adjacent_cells(d, 100)),
                        quote(adjacent_cells(g, 100)),
                        quote(adjacent_cells(r, 100)),
                        quote(terra::adjacent(r, 101, "queen"))),
  cell_from_cell = list(quote(cell_from_cell(d, e, 100, g)),
                        quote(cell_from_cell(g, 100, g)),
                        quote(cell_from_cell(r, 100, r)), NULL),
  aggregate_grid = list(quote(aggregate_grid(d, e, 2)),
                        quote(aggregate_grid(g, 2)),
                        quote(aggregate_grid(r, 2)), NULL),
  # One point, counted into the matrix of all 95 x 90 cells that is its
  # result.
  count_in_cells = list(quote(count_in_cells(d, e, 6, 50)),
                        quote(count_in_cells(g, 6, 50)),
                        quote(count_in_cells(r, 6, 50)), NULL),
  # The areas of all 95 x 90 cells of longitude and latitude, their
  # result, 90 rows computed and spread.
  cell_areas = list(quote(cell_areas(d, e, TRUE)),
                    quote(cell_areas(g, TRUE)), quote(cell_areas(r)),
                    quote(terra::values(terra::cellSize(r, unit = "m"),
                                        mat = FALSE))),
  # Two counts of all 95 x 90 cells added into a third.
  add_counts = list(quote(add_counts(counted)), NULL, NULL, NULL),
  # One element: the one tile of a size larger than the grid.
  tile_windows = list(quote(tile_windows(d, 100)),
                      quote(tile_windows(g, 100)),
                      quote(tile_windows(r, 100)), NULL),
  # Zonal summaries of one cell and of one small square.
  summarise_cells = list(quote(summarise_cells(d, e, one, cell_values)),
                         quote(summarise_cells(g, one, cell_values)),
                         quote(summarise_cells(r, one, cell_values)), NULL),
  zonal_summary = list(quote(zonal_summary(d, e, square, cell_values)),
                       quote(zonal_summary(g, square, cell_values)),
                       quote(zonal_summary(r, square, cell_values)), NULL)
)

# Paired samples, each the mean time of `calls` calls, the two sides timed
# back to back in turn (bench/timing.R): "over" is the median over samples
# of a call's time less the bare routine's, so that a slow spell of the
# machine slows both alike; the whole calls are medians of their samples.
bare <- quote(.Call(coord_centre_, 1L, c(0, 1)))
paired <- function(call, calls) {
  if (is.null(call)) return(c(NA_real_, NA_real_))
  t <- time_samples(call, bare, env, calls = calls, reps = 15)
  c(median(t$a) * 1e6, median(t$a - t$b) * 1e6)
}

base <- median(time_samples(bare, bare, env, calls = 20000, reps = 5)$a) * 1e6
rows <- character()
for (name in names(cases)) {
  c <- cases[[name]]
  if (!with_terra) c[3:4] <- list(NULL)
  for (k in 1:4) if (!is.null(c[[k]])) eval(c[[k]], env)
  over <- c(paired(c[[1]], 20000)[2], paired(c[[2]], 20000)[2])
  # SpatRaster: met when no slower than terra's call, the two timed in
  # pairs, where terra has one.
  t <- c(paired(c[[3]], 500)[1], NA)
  faster <- NA
  if (!is.null(c[[3]]) && !is.null(c[[4]])) {
    s <- time_samples(c[[3]], c[[4]], env, calls = 500, reps = 15)
    t <- c(median(s$a), median(s$b)) * 1e6
    faster <- median(s$a - s$b) <= 0
  }
  met <- c(over <= 3, faster)
  shown <- ifelse(is.na(met), "—", ifelse(met, "yes", "**no**"))
  rows <- c(rows, sprintf(
    "| `%s` | %.1f µs (%s) | %.1f µs (%s) | %s (%s) | %s |", name,
    over[1], shown[1], over[2], shown[2],
    if (is.na(t[1])) "—" else sprintf("%.1f µs", t[1]), shown[3],
    if (is.na(t[2])) "—" else sprintf("%.1f µs", t[2])))
  cat(rows[length(rows)], "\n")
}

lines <- c(
  sprintf("Machine: %s, %d cores; %s; %s.", processor(),
          parallel::detectCores(), R.version.string,
          format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")),
  sprintf("kelbim %s, bench %s%s.", packageVersion("kelbim"),
          packageVersion("bench"),
          if (with_terra) paste0(", terra ", packageVersion("terra")) else ""),
  sprintf("Load average (1, 5, 15 min) before: %s; after: %s.", load_before,
          load_average()),
  "",
  sprintf(paste("One-element calls on a grid of 95 x 90 cells, each timed",
                "in 15 samples paired with the bare routine,",
                "`.Call(coord_centre_, 1L, c(0, 1))`, which takes %.2f µs",
                "(the timing loop's own cost included). The plain and list",
                "columns give the median over samples of what a call takes",
                "beyond the routine, in samples of 20000 calls (goal: 3 µs);",
                "the SpatRaster and terra columns the median time of the",
                "whole call, in samples of 500 calls, the SpatRaster call",
                "paired with terra's for the same answer (goal: no slower",
                "than terra's by the median over samples of the",
                "difference)."), base),
  "",
  "| function | plain vectors, over the routine (≤ 3 µs) | list grid, over the routine (≤ 3 µs) | SpatRaster (≤ terra) | terra's call |",
  "|---|---|---|---|---|",
  rows
)
writeLines(lines, out)
cat(lines, sep = "\n")
