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
  set.seed(1)
  r <- rast(ext(v), ncols = 5000, nrows = 2000, crs = crs(v))
  values(r) <- runif(ncell(r))
  r12 <- rast(ext(v), ncols = 5000, nrows = 2000, nlyrs = 12, crs = crs(v))
  values(r12) <- runif(ncell(r12) * 12)
  names(r12) <- paste0("b", 1:12)
  # The same values in R: a vector of one layer, a matrix of twelve.
  x <- values(r, mat = FALSE)
  x12 <- values(r12)
  # The reads zonal_summary() makes of the SpatRaster alone: the window of
  # rows and columns each feature spans, all layers at once.
  windows <- lapply(split(cells_in_polygons(r, nc, rule = "fraction")$cell,
                          cells_in_polygons(r, nc, rule = "fraction")$id),
                    function(cells) {
    rows <- range(row_from_cell(r, cells))
    cols <- range(col_from_cell(r, cells))
    c(rows[1] + 1, diff(rows) + 1, cols[1] + 1, diff(cols) + 1)
  })
  read_windows <- function(x) {
    for (w in windows) {
      terra::values(x, row = w[1], nrows = w[2], col = w[3], ncols = w[4],
                    mat = TRUE)
    }
  }
})

cases <- list(
  list(name = "mean, values in R", goal = 5, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, x)),
       other = quote(exactextractr::exact_extract(r, nc, "mean",
                                                  progress = FALSE))),
  list(name = "mean, 12 layers in R", goal = 5, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, x12)),
       other = quote(exactextractr::exact_extract(r12, nc, "mean",
                                                  progress = FALSE))),
  list(name = "median, values in R", goal = 5, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, x, fun = "median")),
       other = quote(exactextractr::exact_extract(r, nc, "median",
                                                  progress = FALSE))),
  list(name = "mean, SpatRaster", goal = 2, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc)),
       other = quote(exactextractr::exact_extract(r, nc, "mean",
                                                  progress = FALSE))),
  list(name = "mean, 12 layers, SpatRaster", goal = 2, rival = "exactextractr",
       kelbim = quote(zonal_summary(r12, nc)),
       other = quote(exactextractr::exact_extract(r12, nc, "mean",
                                                  progress = FALSE))),
  list(name = "median, SpatRaster", goal = 2, rival = "exactextractr",
       kelbim = quote(zonal_summary(r, nc, fun = "median")),
       other = quote(exactextractr::exact_extract(r, nc, "median",
                                                  progress = FALSE))),
  list(name = "mean, SpatRaster", goal = 50, rival = "terra",
       kelbim = quote(zonal_summary(r, nc)),
       other = quote(terra::extract(r, v, fun = mean, exact = TRUE))),
  list(name = "mean, 12 layers, SpatRaster", goal = 50, rival = "terra",
       kelbim = quote(zonal_summary(r12, nc)),
       other = quote(terra::extract(r12, v, fun = mean, exact = TRUE))),
  list(name = "median, SpatRaster", goal = 50, rival = "terra",
       kelbim = quote(zonal_summary(r, nc, fun = "median")),
       other = quote(terra::extract(r, v, fun = median, exact = TRUE)))
)
if (!with_ee) {
  cases <- Filter(function(case) case$rival != "exactextractr", cases)
}

# The reads alone, for the rows that read the SpatRaster.
read_time <- function(name) {
  if (!grepl("SpatRaster", name)) return(NA)
  call <- if (grepl("12 layers", name)) quote(read_windows(r12)) else
    quote(read_windows(r))
  stats::median(vapply(seq_len(reps), function(i) time_call(call, env, 1L), 0))
}

rows <- vapply(cases, function(case) {
  t <- time_samples(case$kelbim, case$other, env, 1L, reps)
  ratio <- stats::median(t$b / t$a)
  read <- read_time(case$name)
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
  sprintf("kelbim %s, terra %s, sf %s, exactextractr %s; medians of %d paired samples.",
          utils::packageVersion("kelbim"), utils::packageVersion("terra"),
          utils::packageVersion("sf"),
          if (with_ee) as.character(utils::packageVersion("exactextractr")) else "not installed",
          reps), "",
  "nc.shp (100 counties) in EPSG:32119 over 5000 x 2000 cells of random values; 12 layers: one SpatRaster of twelve. \"In R\": the values as a vector (a matrix for 12 layers) handed to zonal_summary() with the SpatRaster as the grid; the rival reads the SpatRaster. \"Of which read\": the windows of the SpatRaster that zonal_summary() reads, read alone.", "",
  "| summary | rival | kelbim | of which read | rival's time | speed-up (median) | goal | met | kelbim memory |",
  "|---|---|---|---|---|---|---|---|---|",
  rows
), out)
cat(readLines(out), sep = "\n")
