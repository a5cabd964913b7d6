# Times what the R functions add to their routines: small calls, where the
# checks and conversions in R are all there is to see, and whole-number double
# indices at n = 1e7, where their conversion to integers is. Writes a
# markdown table.
#
#   Rscript bench/bench-calls.R [OUTPUT.md]
#
# Default output: bench/results-calls.md. Run it against the installed
# package (R_LIBS selects which build). As in bench/bench.R, the R function
# and the routine are timed back to back, the one that goes first
# alternating, and each figure is the median over samples of the difference
# (small calls) or the ratio (n = 1e7) within a sample, so that a slow spell
# of the machine slows both sides alike.
suppressPackageStartupMessages(library(kelbim))
# The timing helpers live beside this script.
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-calls.md"

# Other work on the machine slows R's evaluator for small calls, and the
# figures with it; the load average says how busy it was.
load_average <- function() {
  if (!file.exists("/proc/loadavg")) return("unknown")
  paste(strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3], collapse = ", ")
}
load_before <- load_average()

routine <- function(name) getNativeSymbolInfo(name, "kelbim")

env <- new.env()
with(env, {
  coord_centre_ <- routine("coord_centre_")
  coord_from_index_ <- routine("coord_from_index_")
  index_from_coord_ <- routine("index_from_coord_")
  range <- c(0, 100)
})

# Small calls: the R function, the routine on the arguments it reads, and
# the goal for the difference in microseconds.
small <- list(
  list("`coord_centre(10L, range)`", quote(coord_centre(10L, range)),
       quote(.Call(coord_centre_, 10L, range)), 2),
  list("`coord_centre(10, range)`", quote(coord_centre(10, range)),
       quote(.Call(coord_centre_, 10L, range)), 2),
  list("`coord_from_index(10L, range, 3L)`",
       quote(coord_from_index(10L, range, 3L)),
       quote(.Call(coord_from_index_, 10L, range, 3L)), 2),
  list("`coord_from_index(10, range, 3L)`",
       quote(coord_from_index(10, range, 3L)),
       quote(.Call(coord_from_index_, 10L, range, 3L)), 2),
  list("`coord_from_index(10, range, 3)`",
       quote(coord_from_index(10, range, 3)),
       quote(.Call(coord_from_index_, 10L, range, 3L)), 5),
  list("`index_from_coord(10L, range, 3.5)`",
       quote(index_from_coord(10L, range, 3.5)),
       quote(.Call(index_from_coord_, 10L, range, 3.5)), 2),
  list("`index_from_coord(10, range, 3.5)`",
       quote(index_from_coord(10, range, 3.5)),
       quote(.Call(index_from_coord_, 10L, range, 3.5)), 2)
)

# Fastest single call of `call` out of many, in seconds: on a busy machine
# the fastest calls are the ones that nothing else interrupted.
fastest <- function(call) {
  m <- eval(substitute(bench::mark(call, min_iterations = 1e5, check = FALSE),
                       list(call = call)), env)
  as.numeric(m$min)
}

rows <- list()
for (s in small) {
  stopifnot(identical(eval(s[[2]], env), eval(s[[3]], env)))
  t <- time_samples(s[[2]], s[[3]], env, calls = 20000, reps = 51)
  extra <- median(t$a - t$b) * 1e6
  least <- (fastest(s[[2]]) - fastest(s[[3]])) * 1e6
  rows[[length(rows) + 1]] <- sprintf(
    "| %s | %.2f µs | %.2f µs | %.2f µs | %.2f µs | ≤ %g µs | %s |", s[[1]],
    median(t$b) * 1e6, median(t$a) * 1e6, extra, least, s[[4]],
    if (extra <= s[[4]]) "yes" else "**no**")
  cat(s[[1]], sprintf("+%.2f us (fastest calls +%.2f us)\n", extra, least))
}

# Whole-number double indices at n = 1e7 against the routine on the same
# indices as integers. The indices are a shuffle, materialised.
big <- 1e7
with(env, {
  n <- as.integer(big)
  set.seed(42)
  idx <- sample.int(n) - 1L
  didx <- as.double(idx)
})
wrapper <- quote(coord_from_index(n, range, didx))
direct <- quote(.Call(coord_from_index_, n, range, idx))
stopifnot(identical(eval(wrapper, env), eval(direct, env)))
t <- time_samples(wrapper, direct, env, calls = 1, reps = 21)
ratio <- median(t$a / t$b)

# Every allocation that R records for one call; the routine makes its result.
allocations <- function(call) {
  m <- eval(substitute(bench_memory(call), list(call = call)), env)
  m$memory[[1]]$bytes[!is.na(m$memory[[1]]$bytes)]
}
mine <- allocations(wrapper)
theirs <- allocations(direct)
input <- as.numeric(object.size(env$didx))
describe <- function(b) {
  paste(format(as_bench_bytes(sort(b, decreasing = TRUE))), collapse = ", ")
}
# Allocations beyond the routine's own of half the input's size or more.
large <- sum(mine >= input / 2) - sum(theirs >= input / 2)
cat(sprintf("n = 1e7 ratio %.3f; allocations %s\n", ratio, describe(mine)))

tunables <- Sys.getenv("GLIBC_TUNABLES")
lines <- c(
  sprintf("Machine: %s, %d cores; %s; %s.", processor(),
          parallel::detectCores(), R.version.string,
          format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")),
  sprintf("kelbim %s, bench %s%s.", packageVersion("kelbim"),
          packageVersion("bench"),
          if (nzchar(tunables)) paste0("; GLIBC_TUNABLES=", tunables) else ""),
  sprintf("Load average (1, 5, 15 min) before: %s; after: %s.", load_before,
          load_average()),
  "",
  paste("Small calls (`range` is `c(0, 100)`): time per call, the timing",
        "loop's own cost included, median of 51 samples of 20000 calls;",
        "added: the median over samples of the difference, and the",
        "difference between the fastest single calls of each out of 1e5,",
        "which a busy machine disturbs least. The goal is judged on the",
        "median."),
  "",
  "| call | routine (`.Call`) | R function | added | added, fastest calls | goal | met |",
  "|---|---|---|---|---|---|---|",
  unlist(rows),
  "",
  "Whole-number double indices, n = 1e7, median of 21 paired samples:",
  "",
  "| call | against | time ratio | goal | met | R function time | routine time | allocations (R function) | allocations (routine) | large allocations added |",
  "|---|---|---|---|---|---|---|---|---|---|",
  sprintf("| `coord_from_index(n, range, didx)` | `.Call(coord_from_index_, n, range, idx)` | %.3f | ≤ 1.50 | %s | %s | %s | %s | %s | %d (goal ≤ 1) |",
          ratio, if (ratio <= 1.5) "yes" else "**no**",
          format(as_bench_time(median(t$a))), format(as_bench_time(median(t$b))),
          describe(mine), describe(theirs), large)
)
writeLines(lines, out)
cat(lines, sep = "\n")
