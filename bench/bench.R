# Times kelbim's three routines against one pass over memory, against the same
# formulas written in R and against terra, and writes a markdown table.
#
#   Rscript bench/bench.R [OUTPUT.md [N ...]]
#
# Defaults: bench/results.md and n = 1e3, 1e5, 1e7. Run it against the
# installed package (R_LIBS selects which build). Each pair of expressions is
# timed back to back, the order alternating from one sample to the next, and
# the table reports the median of the per-sample ratios, so that a slow spell
# of the machine slows both sides of a sample alike.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
})
# The timing helpers live beside this script.
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results.md"
sizes <- if (length(args) >= 2) as.numeric(args[-1]) else c(1e3, 1e5, 1e7)

# Short calls are timed in batches so that the clock's own cost and
# resolution do not count; long ones need fewer samples to settle.
batch_size <- function(n) max(1, round(1e6 / n))
samples <- function(n) if (n >= 1e6) 21 else 101

# Median of the ratios time(a) / time(b), and the median times of a and b.
time_pair <- function(a, b, env, n) {
  t <- time_samples(a, b, env, calls = batch_size(n), reps = samples(n))
  list(ratio = median(t$a / t$b), time = median(t$a), other = median(t$b))
}

# Bytes R allocates while evaluating the call once.
bytes <- function(call, env) {
  m <- eval(substitute(bench_memory(call), list(call = call)), env)
  sum(m$memory[[1]]$bytes, na.rm = TRUE)
}

# The inputs of one size. The index vector is materialised: a compact
# sequence such as 0:(n - 1) would be expanded by the first INTEGER() call
# that reads it, and that expansion would be timed with the routine.
inputs <- function(n) {
  env <- new.env()
  with(env, {
    n <- as.integer(n)
    min <- -1234.5
    max <- 5678.25
    range <- c(min, max)
    step <- (max - min) / n
    last <- n - 1
    set.seed(42)
    idx <- sample.int(n) - 1L
    col <- idx + 1L
    x <- runif(n, min, max)
    # One column (row) per cell: terra's columns count from xmin, its rows
    # from ymax, as kelbim's indices do; both count from 1.
    rx <- rast(ncols = n, nrows = 1, xmin = min, xmax = max, ymin = 0, ymax = 1)
    ry <- rast(ncols = 1, nrows = n, xmin = 0, xmax = 1, ymin = min, ymax = max)
  })
  env
}

# Each job: the kelbim call, then what it is timed against, with the goal at
# n = 1e7 for the ratio kelbim / other (NA: no goal).
jobs <- list(
  list(job = "coord_centre_",
       call = quote(.Call("coord_centre_", n, range, PACKAGE = "kelbim")),
       against = list(
         list("numeric(n)", quote(numeric(n)), 1.10),
         list("formula in R", quote((0:last) * step + (step * 0.5 + min)), NA),
         list("terra xFromCol", quote(xFromCol(rx, 1:n)), 0.25)
       )),
  list(job = "coord_from_index_",
       call = quote(.Call("coord_from_index_", n, range, idx,
                          PACKAGE = "kelbim")),
       against = list(
         list("as.double(idx)", quote(as.double(idx)), 1.10),
         list("terra xFromCol", quote(xFromCol(rx, col)), 0.25)
       )),
  list(job = "index_from_coord_",
       call = quote(.Call("index_from_coord_", n, range, x,
                          PACKAGE = "kelbim")),
       against = list(
         list("x + 0", quote(x + 0), 1.25),
         list("x / 3.3", quote(x / 3.3), 0.85),
         list("formula in R", quote({
           k <- pmin(trunc((max - x) / step), last)
           k[x > max | x < min] <- NA
           k
         }), NA),
         list("terra rowFromY", quote(rowFromY(ry, x)), 0.25)
       ))
)

# The jobs must agree before they are timed: the same values from the R
# formulas, and the same cells from terra, which counts from 1.
check_agreement <- function(env) {
  ev <- function(expr) eval(expr, env)
  stopifnot(
    identical(ev(jobs[[1]]$call), ev(jobs[[1]]$against[[2]][[2]])),
    isTRUE(all.equal(ev(jobs[[1]]$call), ev(jobs[[1]]$against[[3]][[2]]))),
    isTRUE(all.equal(ev(jobs[[2]]$call), ev(jobs[[2]]$against[[2]][[2]]))),
    identical(ev(jobs[[3]]$call), ev(jobs[[3]]$against[[3]][[2]])),
    isTRUE(all.equal(ev(jobs[[3]]$call) + 1, ev(jobs[[3]]$against[[4]][[2]])))
  )
}

format_bytes <- function(b) format(as_bench_bytes(b))
format_time <- function(t) format(as_bench_time(t))

rows <- list()
for (n in sizes) {
  env <- inputs(n)
  check_agreement(env)
  for (j in jobs) {
    mine <- bytes(j$call, env)
    for (a in j$against) {
      t <- time_pair(j$call, a[[2]], env, n)
      goal <- if (n == 1e7 && !is.na(a[[3]])) a[[3]] else NA
      rows[[length(rows) + 1]] <- data.frame(
        job = j$job, n = format(n, scientific = TRUE), against = a[[1]],
        ratio = t$ratio, goal = goal, time = format_time(t$time),
        other = format_time(t$other), mem = format_bytes(mine),
        mem_other = format_bytes(bytes(a[[2]], env)),
        result = format_bytes(as.numeric(object.size(double(n))))
      )
      cat(sprintf("%-18s n=%-6g vs %-15s ratio %.3f\n", j$job, n, a[[1]],
                  t$ratio))
    }
  }
  rm(env)
}
tab <- do.call(rbind, rows)

met <- ifelse(is.na(tab$goal), "",
              ifelse(tab$ratio <= tab$goal, "yes", "**no**"))
goal <- ifelse(is.na(tab$goal), "", sprintf("≤ %.2f", tab$goal))
tunables <- Sys.getenv("GLIBC_TUNABLES")
lines <- c(
  sprintf("Machine: %s, %d cores; %s; %s.", processor(),
          parallel::detectCores(), R.version.string,
          format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")),
  sprintf("kelbim %s, terra %s, bench %s%s.", packageVersion("kelbim"),
          packageVersion("terra"), packageVersion("bench"),
          if (nzchar(tunables)) paste0("; GLIBC_TUNABLES=", tunables) else ""),
  "",
  paste("| routine | n | against | time ratio (median) | goal | met",
        "| kelbim time | other time | kelbim memory | other memory",
        "| result size |"),
  "|---|---|---|---|---|---|---|---|---|---|---|",
  sprintf("| `%s` | %s | %s | %.3f | %s | %s | %s | %s | %s | %s | %s |",
          tab$job, tab$n, tab$against, tab$ratio, goal, met, tab$time,
          tab$other, tab$mem, tab$mem_other, tab$result)
)
writeLines(lines, out)
cat(lines, sep = "\n")
