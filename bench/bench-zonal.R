# Times zonal_summary() against exactextractr's exact_extract() and terra's
# extract(exact = TRUE) on sf's nc.shp, projected to EPSG:32119, over a
# SpatRaster of 5000 x 2000 cells of random values covering its bounding
# box, and writes a markdown table.
#
#   Rscript bench/bench-zonal.R [OUTPUT.md [REPS]]
#
# Defaults: bench/results-zonal.md and 5 samples. Run it against the
# installed package (R_LIBS selects which build). Each sample times kelbim
# and its rival back to back, the one that goes first alternating; the table
# reports the medians of the times and of the per-sample ratios.
#
# Where zonal_summary() reads a SpatRaster, the table says how much of its
# time went into terra's readValues(), timed in runs of their own with the
# function traced; the rest is the polygons' cells, the copies of the
# windows read and the summaries.
#
# terra's extract(exact = TRUE) takes minutes over all 100 counties (144 s
# for one layer here), so its rows time both sides on every tenth county
# alone, and in fewer samples (TERRA_REPS, default 3); terra refuses median
# with exact = TRUE, so it has no median row.
#
# exactextractr is a CRAN package that the tests never use: it is installed
# from CRAN into the benchmark's own library (bench/.lib, or the directory
# in KELBIM_BENCH_LIB) when it is missing there, and its rows are skipped
# where CRAN cannot be reached. It builds against GEOS: on Debian,
# `apt-get install libgeos-dev` first.
suppressPackageStartupMessages({
  library(kelbim)
  library(terra)
  library(sf)
})
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-zonal.md"
reps <- if (length(args) >= 2) as.integer(args[[2]]) else 5L
terra_reps <- as.integer(Sys.getenv("TERRA_REPS", "3"))

bench_lib <- Sys.getenv("KELBIM_BENCH_LIB",
                        file.path(dirname(script), ".lib"))
dir.create(bench_lib, showWarnings = FALSE, recursive = TRUE)
.libPaths(c(.libPaths(), bench_lib))
if (!requireNamespace("exactextractr", quietly = TRUE)) {
  try(utils::install.packages("exactextractr", lib = bench_lib,
                              repos = "https://cloud.r-project.org",
                              quiet = TRUE))
}
with_ee <- requireNamespace("exactextractr", quietly = TRUE)

env <- new.env()
with(env, {
  nc <- st_transform(st_read(system.file("shape/nc.shp", package = "sf"),
                             quiet = TRUE), 32119)
  v <- vect(nc)
  # Every tenth county, for terra's rows.
  tenth <- seq(1, nrow(nc), by = 10)
  nc10 <- nc[tenth, ]
  v10 <- v[tenth]
  set.seed(1)
  r <- rast(ext(v), ncols = 5000, nrows = 2000, crs = crs(v))
  values(r) <- runif(ncell(r))
  r12 <- rast(ext(v), ncols = 5000, nrows = 2000, nlyrs = 12, crs = crs(v))
  values(r12) <- runif(ncell(r12) * 12)
  names(r12) <- paste0("b", 1:12)
  # The same values in R: a vector of one layer, a matrix of twelve.
  x <- values(r, mat = FALSE)
  x12 <- values(r12)
})

ee <- function(what, fun) {
  bquote(exactextractr::exact_extract(.(what), nc, .(fun), progress = FALSE))
}
cases <- list(
  list(name = "mean, values in R", goal = 5, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, x)), other = ee(quote(r), "mean")),
  list(name = "mean, 12 layers in R", goal = 5, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, x12)),
       other = ee(quote(r12), "mean")),
  list(name = "median, values in R", goal = 5, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, x, fun = "median")),
       other = ee(quote(r), "median")),
  list(name = "mean, SpatRaster", goal = 2, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc)), other = ee(quote(r), "mean")),
  list(name = "mean, 12 layers, SpatRaster", goal = 2, rival = "exactextractr",
       kelbim = quote(zonal_summary(r12, nc)),
       other = ee(quote(r12), "mean")),
  list(name = "median, SpatRaster", goal = 2, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, fun = "median")),
       other = ee(quote(r), "median")),
  list(name = "mean, SpatRaster, every tenth county", goal = 50,
       rival = "terra", kelbim = quote(zonal_summary(r, nc10)),
       other = quote(terra::extract(r, v10, fun = mean, exact = TRUE))),
  list(name = "mean, 12 layers, SpatRaster, every tenth county", goal = 50,
       rival = "terra", kelbim = quote(zonal_summary(r12, nc10)),
       other = quote(terra::extract(r12, v10, fun = mean, exact = TRUE)))
)
if (!with_ee) {
  cases <- Filter(function(case) case$rival != "exactextractr", cases)
}

# Seconds spent in terra's readValues() during one evaluation of `call`,
# the median of `n` runs with readValues traced.
read_time <- function(call, n) {
  acc <- new.env()
  enter <- function() acc$start <- hires_time()
  leave <- function() acc$spent <- acc$spent + hires_time() - acc$start
  suppressMessages(trace("readValues", where = asNamespace("terra"),
                         print = FALSE, tracer = bquote(.(enter)()),
                         exit = bquote(.(leave)())))
  on.exit(suppressMessages(untrace("readValues",
                                   where = asNamespace("terra"))))
  stats::median(vapply(seq_len(n), function(i) {
    acc$spent <- 0
    gc(verbose = FALSE, full = FALSE)
    eval(call, env)
    acc$spent
  }, 0))
}

rows <- vapply(cases, function(case) {
  n <- if (case$rival == "terra") terra_reps else reps
  t <- time_samples(case$kelbim, case$other, env, 1L, n)
  ratio <- stats::median(t$b / t$a)
  read <- if (grepl("SpatRaster", case$name)) read_time(case$kelbim, n) else NA
  cat(case$name, case$rival, ratio, "\n")
  sprintf("| %s | %s | %s | %s | %s | %.1fx | %gx | %s | %s |",
          case$name, case$rival,
          format(bench::as_bench_time(stats::median(t$a))),
          if (is.na(read)) "—" else format(bench::as_bench_time(read)),
          format(bench::as_bench_time(stats::median(t$b))), ratio, case$goal,
          if (ratio >= case$goal) "yes" else "no",
          format(bench::as_bench_bytes(allocated(case$kelbim, env))))
}, "")

writeLines(c(
  machine_line(), "",
  sprintf("kelbim %s, terra %s, sf %s, exactextractr %s; medians of %d paired samples (%d for terra's rows).",
          utils::packageVersion("kelbim"), utils::packageVersion("terra"),
          utils::packageVersion("sf"),
          if (with_ee) as.character(utils::packageVersion("exactextractr")) else "not installed",
          reps, terra_reps), "",
  "nc.shp (100 counties) in EPSG:32119 over 5000 x 2000 cells of random values; 12 layers: one SpatRaster of twelve. \"In R\": the values as a vector (a matrix for 12 layers) handed to zonal_summary() with the SpatRaster as the grid; the rival reads the SpatRaster. \"Of which read\": the time zonal_summary() spent in terra's readValues(), from runs with it traced. terra's rows time both sides on every tenth county (10 of 100), since extract(exact = TRUE) takes minutes over all of them; terra refuses median with exact = TRUE.", "",
  "| summary | rival | kelbim | of which read | rival's time | speed-up (median) | goal | met | kelbim memory |",
  "|---|---|---|---|---|---|---|---|---|",
  rows
), out)
cat(readLines(out), sep = "\n")
