# Times cell_areas() against terra's cellSize() on a global grid of
# longitude and latitude, and on a planar one, and writes a markdown table.
#
#   Rscript bench/bench-areas.R [OUTPUT.md [SCALE]]
#
# Defaults: bench/results-areas.md and SCALE = 1, where the goal is judged:
# cell_areas() at least 50 times as fast as cellSize(r, unit = "m") on a
# global grid of 4320 x 2160 cells (5 arc-minutes). SCALE multiplies the
# number of cells (tools/bench-smoke runs it at 1e-3). Run it against the
# installed package (R_LIBS selects which build). Each sample times kelbim
# and the other back to back, the one that goes first alternating, and the
# table reports the median of the per-sample ratios kelbim / other, so that
# a slow spell of the machine slows both sides of a sample alike.
# cellSize() gives a SpatRaster whose values are in terra's own memory; the
# rows timed with terra::values() take them out as the vector cell_areas()
# gives. A new R vector of that size, cell_areas()'s as numeric()'s, may set
# off a full garbage collection of R's heap, as R's heuristics decide, which
# its times include.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
})
# The timing helpers live beside this script.
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-areas.md"
scale <- if (length(args) >= 2) as.numeric(args[[2]]) else 1
judged <- scale == 1

inputs <- function() {
  env <- new.env()
  with(env, {
    # 4320 x 2160 cells at SCALE = 1, twice as many columns as rows.
    nrow <- max(2L, as.integer(round(2160 * sqrt(scale))))
    ncol <- 2L * nrow
    dimension <- c(ncol, nrow)
    globe <- c(-180, 180, -90, 90)
    r <- rast(ncols = ncol, nrows = nrow, xmin = -180, xmax = 180,
              ymin = -90, ymax = 90, crs = "EPSG:4326")
    # The same cells in metres of a projection, for the planar areas.
    planar <- c(-2e7, 2e7, -1e7, 1e7)
    p <- rast(ncols = ncol, nrows = nrow, xmin = planar[1], xmax = planar[2],
              ymin = planar[3], ymax = planar[4], crs = "EPSG:3857")
    cells <- as.double(ncol) * nrow
  })
  env
}

jobs <- list(
  list(name = "cell_areas(d, e, TRUE)",
       against = "terra cellSize(r, unit = \"m\")", goal = 1 / 50,
       ours = quote(cell_areas(dimension, globe, lonlat = TRUE)),
       theirs = quote(cellSize(r, unit = "m"))),
  list(name = "cell_areas(r)", against = "terra cellSize(r, unit = \"m\")",
       goal = 1 / 50,
       ours = quote(cell_areas(r)),
       theirs = quote(cellSize(r, unit = "m"))),
  list(name = "cell_areas(r)",
       against = "terra values(cellSize(r, unit = \"m\"), mat = FALSE)",
       goal = NA,
       ours = quote(cell_areas(r)),
       theirs = quote(values(cellSize(r, unit = "m"), mat = FALSE))),
  list(name = "cell_areas(p)",
       against = "terra cellSize(p, unit = \"m\", transform = FALSE), planar",
       goal = NA,
       ours = quote(cell_areas(p)),
       theirs = quote(cellSize(p, unit = "m", transform = FALSE))),
  # What the result's allocation and first writes cost alone.
  list(name = "cell_areas(d, e, TRUE)", against = "numeric(cells)",
       goal = NA,
       ours = quote(cell_areas(dimension, globe, lonlat = TRUE)),
       theirs = quote(numeric(cells)))
)

# Both sides give the same planar areas, and longitude/latitude areas within
# terra's difference (cells bounded by geodesics, some 5e-5 of the area at 1
# degree and more on coarser grids); checked outside the timing.
check_agreement <- function(env) {
  with(env, {
    stopifnot(identical(
      cell_areas(p),
      values(cellSize(p, unit = "m", transform = FALSE), mat = FALSE)))
    ours <- cell_areas(dimension, globe, lonlat = TRUE)
    stopifnot(identical(cell_areas(r), ours))
    theirs <- values(cellSize(r, unit = "m"), mat = FALSE)
    difference <- max(abs(theirs / ours - 1))
    stopifnot(difference < 1e-3)
  })
}

env <- inputs()
check_agreement(env)
rows <- list()
for (j in jobs) {
  reps <- 11
  t <- time_samples(j$ours, j$theirs, env, calls = 1, reps = reps)
  ratio <- median(t$a / t$b)
  rows[[length(rows) + 1]] <- data.frame(
    fun = j$name, reps = reps, against = j$against, ratio = ratio,
    speedup = 1 / ratio,
    goal = if (is.na(j$goal)) "" else sprintf("%.3g", j$goal),
    met = if (!judged || is.na(j$goal)) "" else {
      ifelse(ratio <= j$goal, "yes", "**no**")
    },
    ours = format(as_bench_time(median(t$a))),
    theirs = format(as_bench_time(median(t$b))),
    mem = format(as_bench_bytes(allocated(j$ours, env))),
    mem_theirs = format(as_bench_bytes(allocated(j$theirs, env)))
  )
  cat(sprintf("%-24s ratio %.4f (%.1fx faster) against %s\n", j$name, ratio,
              1 / ratio, j$against))
}
tab <- do.call(rbind, rows)

lines <- c(
  machine_line(),
  sprintf("kelbim %s, terra %s, bench %s. Median of the paired ratios.",
          packageVersion("kelbim"), packageVersion("terra"),
          packageVersion("bench")),
  sprintf(paste("A grid of %d x %d cells, %s doubles (%s): the globe, and",
                "the same numbers of cells over (%s) m in EPSG:3857 for",
                "planar areas. terra's areas of the globe's cells differ",
                "from kelbim's by up to %.2g of the area."),
          env$dimension[1], env$dimension[2],
          format(env$cells, big.mark = ","),
          format(as_bench_bytes(8 * env$cells)),
          paste(env$planar, collapse = ", "), env$difference),
  paste("cellSize() keeps its values in terra's own memory; a new R vector",
        "of this size, cell_areas()'s as numeric()'s, may set off a full",
        "garbage collection of R's heap, as R's heuristics decide, which its",
        "times include."),
  "",
  paste("| function | against | samples | time ratio (median) | speed-up",
        "| goal (ratio) | goal met | kelbim time | other time | kelbim memory",
        "| other memory |"),
  "|---|---|---|---|---|---|---|---|---|---|---|",
  sprintf("| `%s` | %s | %d | %.4f | %.1fx | %s | %s | %s | %s | %s | %s |",
          tab$fun, gsub("|", "\\|", tab$against, fixed = TRUE), tab$reps,
          tab$ratio, tab$speedup, tab$goal, tab$met, tab$ours, tab$theirs,
          tab$mem, tab$mem_theirs)
)
writeLines(lines, out)
cat(lines, sep = "\n")
