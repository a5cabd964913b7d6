# The examples of vignette("past-one-machine") at small sizes: points read
# from a CSV file in chunks, counted by two local workers, and a raster
# read tile by tile through terra's windowed reads.

d <- c(36, 18)
e <- c(-180, 180, -90, 90)

# A CSV file of n points with columns lon, lat and mass, some off the grid.
points_csv <- function(n) {
  points <- data.frame(lon = stats::runif(n, -190, 190),
                       lat = stats::runif(n, -95, 95), mass = stats::rexp(n))
  file <- withr::local_tempfile(fileext = ".csv", .local_envir = parent.frame())
  utils::write.csv(points, file, row.names = FALSE)
  file
}

# A function that the vignette's code defines, as the package installs that
# code, evaluated here: count_csv() reads a CSV file in chunks with
# read.csv() from an open connection, each chunk added to the count of those
# before it.
vignette_function <- function(name, env = parent.frame()) {
  file <- system.file("doc", "past-one-machine.R", package = "kelbim")
  skip_if(!nzchar(file), "the vignette's code is not installed")
  for (x in parse(file, keep.source = FALSE)) {
    if (is.call(x) && identical(x[[1L]], as.name("<-")) &&
        identical(x[[2L]], as.name(name))) {
      return(eval(x[[3L]], env))
    }
  }
  stop("the vignette defines no ", name)
}

test_that("a CSV file read in chunks gives the count of one call", {
  count_csv <- vignette_function("count_csv")
  set.seed(51)
  # Chunks that divide the rows, that do not, one chunk, and one row each.
  cases <- list(c(1000, 250), c(1000, 300), c(10, 1000), c(7, 1))
  problems <- unlist(lapply(cases, function(case) {
    file <- points_csv(case[1])
    all <- utils::read.csv(file)
    want <- count_in_cells(d, e, all$lon, all$lat, w = all$mass)
    got <- count_csv(file, d, e, chunk = case[2])
    if (!identical(got, want)) {
      sprintf("%d points in chunks of %d: %s", case[1], case[2],
              difference(got, want))
    }
  }))
  expect_no_failures(problems, length(cases), "count_csv")
})

test_that("two local workers' counts add up to one call's", {
  skip_if_light()
  skip_on_cran()
  skip_if(nzchar(Sys.getenv("KELBIM_UNDER_VALGRIND")), "workers under valgrind")
  count_csv <- vignette_function("count_csv")
  set.seed(52)
  files <- c(points_csv(3000), points_csv(2000))
  cl <- tryCatch(parallel::makePSOCKcluster(2), error = function(e) NULL)
  skip_if(is.null(cl), "a local cluster does not start here")
  on.exit(parallel::stopCluster(cl), add = TRUE)
  parallel::clusterCall(cl, .libPaths, .libPaths())
  parallel::clusterEvalQ(cl, library(kelbim))
  # Each worker counts one file, in chunks and weighted, and whole.
  weighted <- parallel::clusterApply(cl, files, count_csv, dimension = d,
                                     extent = e, chunk = 700)
  counts <- parallel::clusterApply(cl, files, function(file, d, e) {
    p <- utils::read.csv(file)
    count_in_cells(d, e, p$lon, p$lat)
  }, d = d, e = e)
  pids <- unlist(parallel::clusterEvalQ(cl, Sys.getpid()))
  added <- function(parts) {
    m <- Reduce(`+`, parts)
    attr(m, "left_out") <- sum(vapply(parts, attr, 0, "left_out"))
    m
  }
  all <- do.call(rbind, lapply(files, utils::read.csv))
  expect_length(unique(c(pids, Sys.getpid())), 3)
  # Counts add up exactly; weighted sums, grouped by worker, to rounding.
  expect_identical(added(counts), count_in_cells(d, e, all$lon, all$lat))
  expect_identical(weighted[[2]], count_csv(files[2], d, e, chunk = 2000))
  expect_equal(added(weighted),
               count_in_cells(d, e, all$lon, all$lat, w = all$mass),
               tolerance = 1e-14)
})

test_that("a raster read tile by tile maps each tile's cells to the grid's", {
  skip_without_peer("terra")
  set.seed(53)
  r <- terra::rast(ncols = 70, nrows = 45, xmin = 0, xmax = 7, ymin = 0,
                   ymax = 4.5)
  terra::values(r) <- stats::runif(terra::ncell(r))
  tif <- withr::local_tempfile(fileext = ".tif")
  terra::writeRaster(r, tif)
  r <- terra::rast(tif)
  every <- terra::values(r)[, 1]
  check <- function(size, overlap) {
    tiles <- tile_windows(r, size, overlap)
    seen <- numeric(terra::ncell(r))
    high <- list()
    terra::readStart(r)
    on.exit(terra::readStop(r))
    for (i in seq_len(nrow(tiles))) {
      w <- tiles[i, ]
      v <- terra::readValues(r, row = w[["row"]] + 1, nrows = w[["nrow"]],
                             col = w[["col"]] + 1, ncols = w[["ncol"]])
      tile <- crop_grid(r, extent_from_window(r, w))
      cells <- cell_from_cell(tile, seq_along(v) - 1, r)
      # Each value read is the raster's value of the cell it maps to.
      if (!identical(v, every[cells + 1])) return("values and cells differ")
      seen[cells + 1] <- seen[cells + 1] + 1
      high[[i]] <- cell_from_cell(tile, which(v > 0.99) - 1, r)
    }
    high <- unlist(high)
    if (overlap == 0 &&
        (!all(seen == 1) || !identical(sort(high), which(every > 0.99) - 1))) {
      return("tiles without overlap miss cells or hold them twice")
    }
    if (!all(seen >= 1)) "tiles with overlap miss cells"
  }
  cases <- list(list(c(16, 16), 0), list(c(70, 1), 0), list(c(100, 100), 0),
                list(c(9, 13), 2))
  problems <- unlist(lapply(cases, function(case) {
    problem <- check(case[[1]], case[[2]])
    if (!is.null(problem)) {
      sprintf("size %s, overlap %d: %s", toString(case[[1]]), case[[2]],
              problem)
    }
  }))
  expect_no_failures(problems, length(cases), "tiles read with terra")
})
