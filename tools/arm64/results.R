#!/usr/bin/env Rscript
# The three routines' results as raw bytes, for comparing builds bit for bit
# (so that -0 and NaN payloads count).
#   results.R reference FILE: makes the cases (a fixed seed) and saves them
#     with the results of the installed build, on the reference platform.
#   results.R compare FILE: runs the saved cases with the installed build and
#     prints how many elements of each routine's results differ, then a last
#     line "mismatches N" with their total.
# The cases are saved rather than made again, since R's own arithmetic on
# another platform (pow() in random_grid) need not give the same inputs.

routines <- c("coord_centre_", "coord_from_index_", "index_from_coord_")

# Each case is a grid and the indices and coordinates to try on it.
make_case <- function(n, range, index, coord) {
  list(n = n, range = range, index = index, coord = coord)
}

random_case <- function() {
  n <- sample.int(2000L, 1L)
  min <- stats::runif(1, -1e4, 1e4)
  width <- 10^stats::runif(1, -2, 6)
  max <- min + width
  step <- width / n
  bounds <- min + (0:n) * step
  eps <- .Machine$double.eps
  make_case(
    n, c(min, max),
    index = c(sample(-2L:(n + 1L)), NA_integer_),
    coord = c(
      bounds, bounds * (1 + eps), bounds * (1 - eps),
      stats::runif(n, min - width / 100, max + width / 100),
      min, max, NA, NaN, -NaN, Inf, -Inf, 0, -0
    )
  )
}

make_cases <- function(count) {
  set.seed(20261215)
  c(
    # Cell 3 of five over (-1, 1) is 0.40000000000000013, rounded after each
    # operation; a fused multiply-add gives 0.4.
    list(make_case(5L, c(-1, 1), c(-1L, 0:5, NA), c(-1, -0.2, 0, 0.4, 1))),
    # max is -0: a coordinate of +0 gives -0.
    list(make_case(2L, c(-1, -0), c(0L, 1L), c(0, -0, -0.5, -1))),
    replicate(count, random_case(), simplify = FALSE)
  )
}

results <- function(case) {
  list(
    coord_centre_ = .Call("coord_centre_", case$n, case$range,
                          PACKAGE = "kelbim"),
    coord_from_index_ = .Call("coord_from_index_", case$n, case$range,
                              case$index, PACKAGE = "kelbim"),
    index_from_coord_ = .Call("index_from_coord_", case$n, case$range,
                              case$coord, PACKAGE = "kelbim")
  )
}

# The region routines, on a grid of the case's axis across and up to 50 of
# its cells down, with 20 regions whose bounds are the case's finite
# coordinates taken in fours at even strides (lines, their neighbouring
# doubles and points between), snapped in every mode: the windows, aligned
# extents, crops and the extents of the windows, each as one vector with NA
# for a fault, and the cells of the first three regions.
region_routines <- c("window_from_extent_", "align_extent_", "crop_grid_",
                     "extent_from_window_", "cells_in_extent_")
routines <- c(routines, region_routines)

region_results <- function(case) {
  d <- c(case$n, min(case$n, 50L))
  e <- c(case$range, case$range)
  v <- case$coord[is.finite(case$coord)]
  v <- v[round(seq(1, length(v), length.out = 80))]
  regions <- lapply(seq(1, 77, by = 4), function(i) {
    c(sort(v[i:(i + 1)]), sort(v[(i + 2):(i + 3)]))
  })
  regions <- Filter(function(r) r[1] < r[2] && r[3] < r[4], regions)
  routine <- function(name, ...) {
    out <- .Call(name, d, e, ..., PACKAGE = "kelbim")
    if (is.list(out)) NA_real_ else out
  }
  each <- function(name) {
    as.double(unlist(lapply(regions, function(r) {
      lapply(c("out", "in", "near"), function(m) routine(name, r, m))
    })))
  }
  windows <- each("window_from_extent_")
  list(
    window_from_extent_ = windows,
    align_extent_ = each("align_extent_"),
    crop_grid_ = each("crop_grid_"),
    extent_from_window_ = as.double(unlist(lapply(
      split(windows, ceiling(seq_along(windows) / 4)),
      function(w) routine("extent_from_window_", w)
    ))),
    cells_in_extent_ = as.double(unlist(lapply(
      utils::head(regions, 3L),
      function(r) routine("cells_in_extent_", r, "out")
    )))
  )
}
results_before_regions <- results
results <- function(case) c(results_before_regions(case), region_results(case))

as_bytes <- function(res) lapply(res, writeBin, raw())

# Elements whose eight bytes differ; a result of another length or type
# differs in every element.
mismatches <- function(got, want) {
  if (identical(got, want)) {
    return(0)
  }
  if (length(got) != length(want)) {
    return(max(length(got), length(want)) %/% 8)
  }
  sum(colSums(matrix(got != want, nrow = 8)) > 0)
}

args <- commandArgs(trailingOnly = TRUE)
mode <- args[1]
file <- args[2]
invisible(loadNamespace("kelbim"))
if (mode == "reference") {
  cases <- make_cases(300)
  saveRDS(list(cases = cases, bytes = lapply(lapply(cases, results), as_bytes)),
          file, compress = FALSE)
} else if (mode == "compare") {
  cat(sprintf("  %s R, kelbim from %s\n", R.version$arch,
              dirname(find.package("kelbim"))))
  ref <- readRDS(file)
  got <- lapply(lapply(ref$cases, results), as_bytes)
  counts <- vapply(routines, function(r) {
    sum(mapply(function(g, w) mismatches(g[[r]], w[[r]]), got, ref$bytes))
  }, numeric(1))
  sizes <- vapply(routines, function(r) {
    sum(vapply(ref$bytes, function(w) length(w[[r]]) %/% 8, numeric(1)))
  }, numeric(1))
  cat(sprintf("  %-18s %6d of %7d elements differ\n", routines, counts, sizes),
      sep = "")
  known <- readBin(got[[1]]$coord_centre_, "double", 5)[4]
  cat(sprintf("  cell 3 of 5 over (-1, 1): %.17g\n", known))
  cat("mismatches", sum(counts), "\n")
} else {
  stop("usage: results.R reference|compare FILE")
}
