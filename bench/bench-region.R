# Times cells_in_extent() against terra's cells(r, ext) on the same raster
# and region, and writes a markdown table.
#
#   Rscript bench/bench-region.R [OUTPUT.md [N ...]]
#
# Defaults: bench/results-region.md and windows of about n = 1e5 and 1e7
# cells (the goal is at 1e7). Run it against the installed package (R_LIBS
# selects which build). Each sample times kelbim and terra back to back, the
# one that goes first alternating, and the table reports the median of the
# per-sample ratios kelbim / terra. The time of numeric(n), allocating a
# result of the same length, is the floor of any function that returns one:
# it is timed in the same samples against kelbim. terra numbers cells from
# 1 and kelbim from 0: the two must agree on every cell, less one, which is
# checked outside the timing. kelbim gets the grid as plain vectors, as
# bench-grid.R gives it; handed the SpatRaster instead, it reads the grid
# through terra's accessors first, which adds their time (under a
# millisecond) to each call.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
})
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-region.md"
sizes <- if (length(args) >= 2) as.numeric(args[-1]) else c(1e5, 1e7)
# At least 3x faster than terra: a ratio of at most 1/3.
goal <- 1 / 3

# A square grid of 0.1 cells whose window takes about n cells: the region
# spans 31/40 of each side, with bounds between lines and away from the
# centres of cells, where kelbim's "out" and terra take the same cells.
inputs <- function(n) {
  env <- new.env()
  with(env, {
    side <- as.integer(round(sqrt(n) * 40 / 31))
    r <- rast(ncols = side, nrows = side, xmin = 0, xmax = side / 10,
              ymin = 0, ymax = side / 10)
    lo <- round(side * 9 / 80) / 10 + 0.02
    hi <- lo + round(side * 31 / 40) / 10 - 0.04
    region <- c(lo, hi, lo, hi)
    region_ext <- ext(region)
    dimension <- c(side, side)
    extent <- c(0, side / 10, 0, side / 10)
    cells <- length(cells_in_extent(dimension, extent, region))
  })
  env
}

ours <- quote(cells_in_extent(dimension, extent, region))
theirs <- quote(cells(r, region_ext))
floor_call <- quote(numeric(cells))

rows <- list()
for (n in sizes) {
  env <- inputs(n)
  stopifnot(identical(eval(ours, env) + 1, eval(theirs, env)))
  calls <- max(1, round(1e5 / env$cells))
  reps <- if (env$cells >= 1e6) 11 else 51
  t <- time_samples(ours, theirs, env, calls = calls, reps = reps)
  f <- time_samples(ours, floor_call, env, calls = calls, reps = reps)
  ratio <- median(t$a / t$b)
  rows[[length(rows) + 1]] <- data.frame(
    cells = env$cells, grid = sprintf("%d x %d", env$side, env$side),
    ratio = ratio, speedup = 1 / ratio,
    met = if (n == 1e7) ifelse(ratio <= goal, "yes", "**no**") else "",
    ours = format(as_bench_time(median(t$a))),
    theirs = format(as_bench_time(median(t$b))),
    alloc = format(as_bench_time(median(f$b))),
    over_alloc = median(f$a / f$b),
    mem = format(as_bench_bytes(allocated(ours, env))),
    mem_theirs = format(as_bench_bytes(allocated(theirs, env)))
  )
  cat(sprintf("cells_in_extent %g cells: ratio %.3f (%.2fx faster), %.2f x numeric(n)\n",
              env$cells, ratio, 1 / ratio, median(f$a / f$b)))
  rm(env)
}
tab <- do.call(rbind, rows)

write_results(out, goal, c(
  paste("| cells | grid | time ratio to terra (median) | speed-up | goal met",
        "| kelbim time | terra time | numeric(n) time | kelbim / numeric(n)",
        "| kelbim memory | terra memory |"),
  "|---|---|---|---|---|---|---|---|---|---|---|",
  sprintf("| %.0f | %s | %.3f | %.2fx | %s | %s | %s | %s | %.2f | %s | %s |",
          tab$cells, tab$grid, tab$ratio, tab$speedup, tab$met, tab$ours,
          tab$theirs, tab$alloc, tab$over_alloc, tab$mem, tab$mem_theirs)
))
