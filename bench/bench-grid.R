# Times cell_from_xy() and xy_from_cell() against terra's cellFromXY() and
# xyFromCell() on the same grid and the same points or cells, and writes a
# markdown table.
#
#   Rscript bench/bench-grid.R [OUTPUT.md [N ...]]
#
# Defaults: bench/results-grid.md and n = 1e5, 1e7 (the goals are at 1e7).
# Run it against the installed package (R_LIBS selects which build). Each
# sample times kelbim and terra back to back, the one that goes first
# alternating, and the table reports the median of the per-sample ratios
# kelbim / terra, so that a slow spell of the machine slows both sides of a
# sample alike. terra numbers cells from 1 and kelbim from 0: terra gets the
# cells plus one, computed before the timing.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
})
# The timing helpers live beside this script.
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-grid.md"
sizes <- if (length(args) >= 2) as.numeric(args[-1]) else c(1e5, 1e7)
# At least 3x faster than terra: a ratio of at most 1/3.
goal <- 1 / 3

# Samples of kelbim's time and terra's, seconds per call, taken back to back
# in alternating order: a matrix with the columns ours and theirs.
compare <- function(ours, theirs, env, n) {
  t <- time_samples(ours, theirs, env, calls = max(1, round(1e6 / n)),
                    reps = if (n >= 1e6) 11 else 51)
  cbind(ours = t$a, theirs = t$b)
}

# A grid of n cells, 4 columns for every 2.5 rows over the whole globe, its
# terra raster, n random points over the extent and a little beyond, and the
# n cells in random order.
inputs <- function(n) {
  env <- new.env()
  with(env, {
    ncol <- as.integer(round(sqrt(n * 1.6)))
    nrow <- as.integer(round(n / ncol))
    dimension <- c(ncol, nrow)
    extent <- c(-180, 180, -90, 90)
    r <- rast(ncols = ncol, nrows = nrow, xmin = -180, xmax = 180,
              ymin = -90, ymax = 90)
    set.seed(42)
    xy <- cbind(x = runif(n, -181, 181), y = runif(n, -91, 91))
    cell <- as.double(sample.int(ncol * nrow) - 1L)
    cell1 <- cell + 1
  })
  env
}

jobs <- list(
  list(name = "cell_from_xy", against = "terra cellFromXY",
       ours = quote(cell_from_xy(dimension, extent, xy)),
       theirs = quote(cellFromXY(r, xy))),
  list(name = "xy_from_cell", against = "terra xyFromCell",
       ours = quote(xy_from_cell(dimension, extent, cell)),
       theirs = quote(xyFromCell(r, cell1)))
)

# Both sides must name the same cells and, up to terra's own rounding, the
# same centres; checked outside the timing. terra gives NaN for a point off
# the grid, kelbim NA.
check_agreement <- function(env) {
  cells <- eval(jobs[[1]]$ours, env)
  theirs <- eval(jobs[[1]]$theirs, env)
  theirs[is.nan(theirs)] <- NA
  stopifnot(identical(cells + 1, theirs))
  centres <- eval(jobs[[2]]$ours, env)
  stopifnot(isTRUE(all.equal(unname(centres),
                             unname(eval(jobs[[2]]$theirs, env)))))
}

rows <- list()
for (n in sizes) {
  env <- inputs(n)
  check_agreement(env)
  for (j in jobs) {
    t <- compare(j$ours, j$theirs, env, n)
    ratio <- median(t[, "ours"] / t[, "theirs"])
    rows[[length(rows) + 1]] <- data.frame(
      fun = j$name, n = format(n, scientific = TRUE),
      grid = sprintf("%d x %d", env$ncol, env$nrow), against = j$against,
      ratio = ratio, speedup = 1 / ratio,
      met = if (n == 1e7) ifelse(ratio <= goal, "yes", "**no**") else "",
      ours = format(as_bench_time(median(t[, "ours"]))),
      theirs = format(as_bench_time(median(t[, "theirs"]))),
      mem = format(as_bench_bytes(allocated(j$ours, env))),
      mem_theirs = format(as_bench_bytes(allocated(j$theirs, env)))
    )
    cat(sprintf("%-13s n=%-6g ratio %.3f (%.2fx faster)\n", j$name, n, ratio,
                1 / ratio))
  }
  rm(env)
}
tab <- do.call(rbind, rows)

write_results(out, goal, c(
  paste("| function | n | grid | against | time ratio (median) | speed-up",
        "| goal met | kelbim time | terra time | kelbim memory",
        "| terra memory |"),
  "|---|---|---|---|---|---|---|---|---|---|---|",
  sprintf("| `%s` | %s | %s | %s | %.3f | %.2fx | %s | %s | %s | %s | %s |",
          tab$fun, tab$n, tab$grid, tab$against, tab$ratio, tab$speedup,
          tab$met, tab$ours, tab$theirs, tab$mem, tab$mem_theirs)
))
