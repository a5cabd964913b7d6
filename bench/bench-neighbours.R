# Times adjacent_cells(), cell_from_cell() and count_in_cells() against what
# users do with terra for the same answers, on the same grids, cells and
# points, and writes a markdown table.
#
#   Rscript bench/bench-neighbours.R [OUTPUT.md [SCALE]]
#
# Defaults: bench/results-neighbours.md and SCALE = 1, where the goals are
# judged: adjacent_cells() for 1e6 cells, cell_from_cell() for 1e7 cells and
# count_in_cells() for 2e6 points, each on a grid of 1e7 cells. SCALE
# multiplies every size (tools/bench-smoke runs it at 1e-3). Run it against
# the installed package (R_LIBS selects which build). Each sample times
# kelbim and the other back to back, the one that goes first alternating,
# and the table reports the median of the per-sample ratios kelbim / other,
# so that a slow spell of the machine slows both sides of a sample alike.
# terra numbers cells from 1 and kelbim from 0: terra gets the cells plus
# one, computed before the timing.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
})
# The timing helpers live beside this script.
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-neighbours.md"
scale <- if (length(args) >= 2) as.numeric(args[[2]]) else 1
judged <- scale == 1

allocated <- function(expr, env) {
  m <- eval(substitute(bench_memory(e), list(e = expr)), env)
  as.numeric(m$mem_alloc)
}

# A grid of about n cells, 8 columns for every 5 rows over the whole globe,
# as kelbim's dimension and extent and as a terra raster.
global_grid <- function(n) {
  ncol <- max(2L, as.integer(round(sqrt(n * 1.6))))
  nrow <- max(1L, as.integer(round(n / ncol)))
  list(dimension = c(ncol, nrow), extent = c(-180, 180, -90, 90),
       raster = rast(ncols = ncol, nrows = nrow, xmin = -180, xmax = 180,
                     ymin = -90, ymax = 90))
}

inputs <- function() {
  env <- new.env()
  with(env, {
    set.seed(42)
    n_cells <- max(100, round(1e7 * scale))
    g <- global_grid(n_cells)
    dimension <- g$dimension
    extent <- g$extent
    r <- g$raster
    cells_in_grid <- prod(dimension)
    # adjacent_cells(): 1e6 random cells of the grid.
    some <- as.double(sample.int(cells_in_grid, max(10, round(1e6 * scale)),
                                 replace = TRUE) - 1L)
    some1 <- some + 1
    # cell_from_cell(): every cell of the grid, in random order, to a
    # grid of a third as many columns and rows over a shifted extent, which
    # a fifth of the centres miss.
    every <- as.double(sample.int(cells_in_grid) - 1L)
    every1 <- every + 1
    to_extent <- c(-150.123, 209.877, -90.456, 89.544)
    to_dimension <- c(ceiling(dimension[1] / 3), ceiling(dimension[2] / 3))
    to <- list(dimension = to_dimension, extent = to_extent)
    to_r <- rast(ncols = to_dimension[1], nrows = to_dimension[2],
                 xmin = to_extent[1], xmax = to_extent[2],
                 ymin = to_extent[3], ymax = to_extent[4])
    # count_in_cells(): 2e6 random points over the globe and a little beyond.
    n_points <- max(10, round(2e6 * scale))
    xy <- cbind(x = runif(n_points, -181, 181), y = runif(n_points, -91, 91))
    points <- vect(xy, crs = crs(r))
    nrow <- dimension[2]
    ncol <- dimension[1]
  })
  env
}

jobs <- list(
  list(name = "adjacent_cells", size = "some",
       against = "terra adjacent(r, cells, \"queen\"), wrapped", goal = 1 / 5,
       ours = quote(adjacent_cells(dimension, some, wrap = TRUE)),
       theirs = quote(adjacent(r, some1, directions = "queen"))),
  list(name = "cell_from_cell", size = "every",
       against = "terra cellFromXY(to, xyFromCell(r, cells))", goal = 1 / 5,
       ours = quote(cell_from_cell(dimension, extent, every, to)),
       theirs = quote(cellFromXY(to_r, xyFromCell(r, every1)))),
  list(name = "count_in_cells", size = "xy",
       against = "matrix(tabulate(cell_from_xy() + 1), byrow = TRUE)",
       goal = 1 / 1.4,
       ours = quote(count_in_cells(dimension, extent, xy)),
       theirs = quote(matrix(tabulate(cell_from_xy(dimension, extent, xy) + 1,
                                      nrow * ncol),
                             nrow, ncol, byrow = TRUE))),
  list(name = "count_in_cells", size = "xy",
       against = "terra rasterize(points, r, fun = \"length\")", goal = 1 / 50,
       # rasterize() takes a minute or more here: 3 samples.
       reps = 3,
       ours = quote(count_in_cells(dimension, extent, xy)),
       theirs = quote(rasterize(points, r, fun = "length")))
)
# Once rasterize() has run, R's later vectors of this size come from memory
# that the process already holds, and cost no first writes to new pages: the
# count against tabulate() again, in that state.
jobs[[5]] <- jobs[[3]]
jobs[[5]]$against <- paste(jobs[[3]]$against, "after rasterize()")

# Both sides must give the same answer; checked outside the timing. terra
# gives NaN where kelbim gives NA, and rasterize() NA for an empty cell.
check_agreement <- function(env) {
  with(env, {
    ours <- adjacent_cells(dimension, some, wrap = TRUE)
    theirs <- adjacent(r, some1, directions = "queen") - 1
    theirs[is.nan(theirs)] <- NA
    stopifnot(identical(unname(ours), unname(theirs)))
    ours <- cell_from_cell(dimension, extent, every, to)
    theirs <- cellFromXY(to_r, xyFromCell(r, every1)) - 1
    theirs[is.nan(theirs)] <- NA
    stopifnot(identical(ours, theirs))
    ours <- count_in_cells(dimension, extent, xy)
    tabulated <- eval(jobs[[3]]$theirs)
    stopifnot(identical(c(ours), as.double(tabulated)))
  })
}

# The same for rasterize(), after the timings, since it changes the state of
# the process's memory (see above).
check_rasterize <- function(env) {
  with(env, {
    ours <- count_in_cells(dimension, extent, xy)
    theirs <- as.matrix(rasterize(points, r, fun = "length"), wide = TRUE)
    theirs[is.na(theirs)] <- 0
    stopifnot(identical(c(ours), as.double(theirs)))
  })
}

env <- inputs()
check_agreement(env)
rows <- list()
for (j in jobs) {
  n <- length(env[[j$size]]) / if (j$size == "xy") 2 else 1
  reps <- if (is.null(j$reps)) 11 else j$reps
  t <- time_samples(j$ours, j$theirs, env, calls = 1, reps = reps)
  ratio <- median(t$a / t$b)
  rows[[length(rows) + 1]] <- data.frame(
    fun = j$name, n = format(n, scientific = TRUE), reps = reps,
    grid = sprintf("%d x %d", env$dimension[1], env$dimension[2]),
    against = j$against, ratio = ratio, speedup = 1 / ratio,
    goal = sprintf("%.3g", j$goal),
    met = if (judged) ifelse(ratio <= j$goal, "yes", "**no**") else "",
    ours = format(as_bench_time(median(t$a))),
    theirs = format(as_bench_time(median(t$b))),
    mem = format(as_bench_bytes(allocated(j$ours, env))),
    mem_theirs = format(as_bench_bytes(allocated(j$theirs, env)))
  )
  cat(sprintf("%-15s n=%-6g ratio %.4f (%.1fx faster) against %s\n", j$name,
              n, ratio, 1 / ratio, j$against))
}
check_rasterize(env)
tab <- do.call(rbind, rows)
result_size <- format(as_bench_bytes(8 * prod(env$dimension)))

lines <- c(
  sprintf("Machine: %s, %d cores; %s; %s.", processor(),
          parallel::detectCores(), R.version.string,
          format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")),
  sprintf("kelbim %s, terra %s, bench %s. Median of the paired ratios.",
          packageVersion("kelbim"), packageVersion("terra"),
          packageVersion("bench")),
  sprintf("A matrix of the grid's %s cells is %s.",
          format(prod(env$dimension), big.mark = ","), result_size),
  "",
  paste("| function | n | grid | against | samples | time ratio (median) | speed-up",
        "| goal (ratio) | goal met | kelbim time | other time | kelbim memory",
        "| other memory |"),
  "|---|---|---|---|---|---|---|---|---|---|---|---|---|",
  sprintf("| `%s` | %s | %s | %s | %d | %.4f | %.1fx | %s | %s | %s | %s | %s | %s |",
          tab$fun, tab$n, tab$grid, gsub("|", "\\|", tab$against, fixed = TRUE),
          tab$reps,
          tab$ratio, tab$speedup, tab$goal, tab$met, tab$ours, tab$theirs,
          tab$mem, tab$mem_theirs)
)
writeLines(lines, out)
cat(lines, sep = "\n")
