# Times cells_in_polygons() and cells_along_lines() against terra's cells()
# on sf's nc.shp (100 counties) over grids of their bounding box, and writes
# a markdown table.
#
#   Rscript bench/bench-geometry.R [OUTPUT.md [REPS]]
#
# Defaults: bench/results-geometry.md and 5 samples. Run it against the
# installed package (R_LIBS selects which build). Each sample times kelbim
# and terra back to back, the one that goes first alternating; the table
# reports the medians of the times and of the per-sample ratios. kelbim is
# handed the sf object and the SpatRaster, so its time includes reading
# them; terra is handed its SpatVector. Memory is what R records for one
# call of each.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
  library(sf)
})
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-geometry.md"
reps <- if (length(args) >= 2) as.integer(args[[2]]) else 5L

env <- new.env()
with(env, {
  nc <- st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
  v <- vect(nc)
  lines <- as.lines(v)
  nc_lines <- st_cast(st_geometry(nc), "MULTILINESTRING")
  big <- rast(ext(v), ncols = 5000, nrows = 2000, crs = crs(v))
  small <- rast(ext(v), ncols = 1000, nrows = 400, crs = crs(v))
})

cases <- list(
  list(name = "centre", grid = "5000 x 2000", goal = 10,
       kelbim = quote(cells_in_polygons(big, nc)),
       terra = quote(cells(big, v))),
  list(name = "touched", grid = "5000 x 2000", goal = 5,
       kelbim = quote(cells_in_polygons(big, nc, rule = "touched")),
       terra = quote(cells(big, v, touches = TRUE))),
  list(name = "fraction", grid = "1000 x 400", goal = 10,
       kelbim = quote(cells_in_polygons(small, nc, rule = "fraction")),
       terra = quote(cells(small, v, exact = TRUE))),
  list(name = "lines", grid = "5000 x 2000", goal = 2,
       kelbim = quote(cells_along_lines(big, nc_lines)),
       terra = quote(cells(big, lines)))
)

rows <- vapply(cases, function(case) {
  t <- time_samples(case$kelbim, case$terra, env, 1L, reps)
  ratio <- stats::median(t$b / t$a)
  rows_k <- nrow(eval(case$kelbim, env))
  rows_t <- nrow(eval(case$terra, env))
  sprintf("| %s | %s | %s | %s | %.1fx | %gx | %s | %d | %d | %s | %s |",
          case$name, case$grid,
          format(bench::as_bench_time(stats::median(t$a))),
          format(bench::as_bench_time(stats::median(t$b))), ratio, case$goal,
          if (ratio >= case$goal) "yes" else "no", rows_k, rows_t,
          format(bench::as_bench_bytes(allocated(case$kelbim, env))),
          format(bench::as_bench_bytes(allocated(case$terra, env))))
}, "")

# How far kelbim's fractions lie from terra's exact weights on the grid of
# the fraction row, with nc's coordinates taken as a plane (terra weighs the
# cells of a longitude/latitude grid by their area on the globe) and
# projected to EPSG:32119.
agreement <- vapply(list(plane = env$nc, `EPSG:32119` = st_transform(env$nc, 32119)),
                    function(x) {
  v <- vect(x)
  crs(v) <- ""
  flat <- rast(ext(v), ncols = 1000, nrows = 400, crs = "")
  f <- cells_in_polygons(flat, v, rule = "fraction")
  exact <- as.data.frame(cells(flat, v, exact = TRUE))
  m <- match(paste(f$id, f$cell), paste(exact[, 1], exact[, 2] - 1))
  c(max(abs(f$fraction - exact[m, 3]), na.rm = TRUE), sum(is.na(m)))
}, c(0, 0))

writeLines(c(
  machine_line(), "",
  sprintf("kelbim %s, terra %s, sf %s; medians of %d paired samples.",
          utils::packageVersion("kelbim"), utils::packageVersion("terra"),
          utils::packageVersion("sf"), reps), "",
  "| rule | grid | kelbim | terra | speed-up (median) | goal | met | kelbim rows | terra rows | kelbim memory | terra memory |",
  "|---|---|---|---|---|---|---|---|---|---|---|",
  rows, "",
  sprintf(paste("Fractions against terra's `cells(exact = TRUE)` weights, 1000 x 400",
                "cells: %s: largest difference %.2g, %d of kelbim's cells not in",
                "terra's."), colnames(agreement), agreement[1, ], as.integer(agreement[2, ]))
), out)
cat(readLines(out), sep = "\n")
