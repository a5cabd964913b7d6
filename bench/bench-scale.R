# Counts 1e8 points on a grid of 4000 x 2000 cells, the points made chunk by
# chunk and never all in memory, by one process and by two workers of a
# socket cluster (parallel), each counting half the chunks and the session
# adding their matrices; and writes the times and the peak memory of each
# process as a markdown table.
#
#   Rscript bench/bench-scale.R [OUTPUT.md [SCALE]]
#
# Defaults: bench/results-scale.md and SCALE = 1. SCALE multiplies the
# number of points. Run it against the installed package (R_LIBS selects
# which build). Each count runs in worker processes started for it, so that
# the peak of each process's resident memory (VmHWM in /proc/self/status,
# Linux) is that count's alone; it is compared with what the count holds:
# one chunk of points, the matrix it adds to and the new matrix that each
# call returns.
suppressPackageStartupMessages({
  library(kelbim)
  library(parallel)
})
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-scale.md"
scale <- if (length(args) >= 2) as.numeric(args[[2]]) else 1

n_points <- 1e8 * scale
chunk <- min(1e6, n_points)
chunks <- ceiling(n_points / chunk)
dimension <- c(4000, 2000)
extent <- c(-180, 180, -90, 90)

# Runs in a worker: counts the chunks numbered `ks`, each made from its own
# seed, so that any split of the chunks counts the same points. Points fall
# over the globe and a little beyond. Returns the count, the seconds spent
# making points and counting them, and the process's peak resident memory
# before and after, in bytes.
count_chunks <- function(ks, n_points, chunk, dimension, extent) {
  peak <- function() {
    status <- readLines("/proc/self/status")
    kb <- as.numeric(gsub("[^0-9]", "", grep("^VmHWM:", status, value = TRUE)))
    kb * 1024
  }
  before <- peak()
  made <- 0
  counting <- 0
  counts <- NULL
  for (k in ks) {
    start <- proc.time()[["elapsed"]]
    set.seed(k)
    n <- min(chunk, n_points - (k - 1) * chunk)
    x <- stats::runif(n, -181, 181)
    y <- stats::runif(n, -91, 91)
    middle <- proc.time()[["elapsed"]]
    counts <- kelbim::count_in_cells(dimension, extent, x, y, counts = counts)
    made <- made + (middle - start)
    counting <- counting + (proc.time()[["elapsed"]] - middle)
  }
  list(counts = counts, made = made, counting = counting, before = before,
       peak = peak())
}

# One count by `workers` processes, the chunks dealt out in turn: the
# seconds from handing out the work to the added matrix, the results of
# each worker, and the matrix.
run <- function(workers) {
  started <- hires_time()
  cl <- makePSOCKcluster(workers)
  on.exit(stopCluster(cl))
  start_up <- as.numeric(hires_time() - started)
  clusterCall(cl, .libPaths, .libPaths())
  clusterEvalQ(cl, library(kelbim))
  shares <- split(seq_len(chunks), rep_len(seq_len(workers), chunks))
  start <- hires_time()
  parts <- clusterApply(cl, shares, count_chunks, n_points = n_points,
                        chunk = chunk, dimension = dimension, extent = extent)
  counts <- Reduce(`+`, lapply(parts, `[[`, "counts"))
  attr(counts, "left_out") <- sum(vapply(parts, function(p) {
    attr(p$counts, "left_out")
  }, 0))
  seconds <- as.numeric(hires_time() - start)
  list(seconds = seconds, start_up = start_up, parts = parts, counts = counts)
}

one <- run(1)
two <- run(2)
stopifnot(identical(one$counts, two$counts),
          sum(one$counts) + attr(one$counts, "left_out") == n_points)

mib <- function(bytes) sprintf("%.0f MiB", bytes / 2^20)
matrix_bytes <- 8 * prod(dimension)
chunk_bytes <- 2 * 8 * chunk
rows <- unlist(lapply(list(list("one process", one), list("two workers", two)),
                      function(r) {
  name <- r[[1]]
  res <- r[[2]]
  vapply(seq_along(res$parts), function(i) {
    p <- res$parts[[i]]
    sprintf(paste("| %s | worker %d of %d | %s | %.1f s | %.1f s | %.1f s",
                  "| %s | %s | %s |"),
            name, i, length(res$parts),
            format(sum(p$counts) + attr(p$counts, "left_out"),
                   big.mark = ",", scientific = FALSE),
            res$seconds, p$made, p$counting, mib(p$before), mib(p$peak),
            mib(p$peak - p$before))
  }, "")
}))

lines <- c(
  machine_line(),
  sprintf(paste("kelbim %s. %s points over the globe and a little beyond, made",
                "%s at a time (%s of x and y), counted on a grid of %d x %d",
                "cells (a matrix of %s)."),
          packageVersion("kelbim"),
          format(n_points, big.mark = ",", scientific = FALSE),
          format(chunk, big.mark = ",", scientific = FALSE), mib(chunk_bytes),
          dimension[1], dimension[2], mib(matrix_bytes)),
  sprintf(paste("Wall time from handing out the chunks to the added matrix:",
                "one process %.1f s, two workers %.1f s (%.2fx); starting the",
                "cluster took %.1f s and %.1f s more."),
          one$seconds, two$seconds, one$seconds / two$seconds, one$start_up,
          two$start_up),
  sprintf(paste("The points, %s of x and y, are never in memory. Each call",
                "returns a new matrix, so a worker holds two matrices and a",
                "chunk at once, %s, and the matrices of earlier calls until",
                "R's collector frees them: the peak grows by the same for",
                "%s points as for %s, %s and %s."),
          mib(16 * n_points), mib(2 * matrix_bytes + chunk_bytes),
          format(n_points, big.mark = ",", scientific = FALSE),
          format(n_points / 2, big.mark = ",", scientific = FALSE),
          mib(one$parts[[1]]$peak - one$parts[[1]]$before),
          mib(two$parts[[1]]$peak - two$parts[[1]]$before)),
  paste("The session that adds the workers' matrices holds them and their",
        "sum, three matrices."),
  "",
  paste("| count | process | points counted | wall time, all | making points |",
        "counting | peak memory at start | peak memory at end | growth |"),
  "|---|---|---|---|---|---|---|---|---|",
  rows
)
writeLines(lines, out)
cat(lines, sep = "\n")
