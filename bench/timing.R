# Timing helpers for the benchmark scripts in this directory.
suppressPackageStartupMessages(library(bench))

# Seconds per evaluation of `call`, over `calls` evaluations; the call is
# built once so that the loop evaluates nothing else.
time_call <- function(call, env, calls) {
  # Results of earlier calls are freed now rather than by a collection that
  # lands inside the timing. A minor collection frees them; a full one would
  # cost far more than a short call.
  gc(verbose = FALSE, full = FALSE)
  start <- hires_time()
  for (k in seq_len(calls)) eval(call, env)
  (hires_time() - start) / calls
}

# Times of `a` and of `b` in `reps` samples, each sample timing both back to
# back, the one that goes first alternating from one sample to the next, so
# that a slow spell of the machine slows both sides of a sample alike.
time_samples <- function(a, b, env, calls, reps) {
  ta <- tb <- numeric(reps)
  for (r in seq_len(reps)) {
    if (r %% 2 == 1) {
      ta[r] <- time_call(a, env, calls)
      tb[r] <- time_call(b, env, calls)
    } else {
      tb[r] <- time_call(b, env, calls)
      ta[r] <- time_call(a, env, calls)
    }
  }
  list(a = ta, b = tb)
}

processor <- function() {
  if (!file.exists("/proc/cpuinfo")) return(Sys.info()[["machine"]])
  info <- readLines("/proc/cpuinfo")
  field <- function(name) {
    sub(".*:\\s*", "", grep(paste0("^", name, "\\s*:"), info, value = TRUE)[1])
  }
  sprintf("%s (family %s, model %s)", field("model name"), field("cpu family"),
          field("model"))
}

# Bytes that R records for one evaluation of `expr` in env.
allocated <- function(expr, env) {
  m <- eval(substitute(bench_memory(e), list(e = expr)), env)
  as.numeric(m$mem_alloc)
}

# The first line of a results file: the machine, R, the time of the run and
# the load average then.
machine_line <- function() {
  load <- if (file.exists("/proc/loadavg")) {
    paste(strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3], collapse = ", ")
  } else {
    "unknown"
  }
  sprintf("Machine: %s, %d cores; %s; %s; load average %s.", processor(),
          parallel::detectCores(), R.version.string,
          format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC"), load)
}

# Writes a results file of a comparison with terra and prints it: the
# machine, the versions and the goal, then the lines of the table.
write_results <- function(out, goal, table) {
  lines <- c(
    machine_line(),
    sprintf("kelbim %s, terra %s, bench %s. Goal at n = 1e7: ratio <= %.3f.",
            packageVersion("kelbim"), packageVersion("terra"),
            packageVersion("bench"), goal),
    "",
    table
  )
  writeLines(lines, out)
  cat(lines, sep = "\n")
}
