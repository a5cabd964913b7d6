# Results whose size follows from the grid, refused before they are
# allocated when they would take more than the machine can hold.

test_that("results larger than memory are refused, saying how large", {
  # The machine's memory ends each message; the rest is fixed.
  memory <- "^ more than this machine can hold \\([0-9.]+ (GiB|TiB|PiB|EiB)\\)\\.$"
  cases <- list(
    list(call = quote(cells_in_extent(c(1e7, 1e7), c(0, 1, 0, 1),
                                      c(0, 1, 0, 1))),
         class = "region", argument = "region",
         message = "`region` holds 1e+14 cells with snap = \"out\", whose numbers would take 728 TiB,"),
    list(call = quote(cells_in_extent(list(dimension = c(2e9, 4e6),
                                           extent = c(0, 1, 0, 1)),
                                      c(0, 1, 0, 0.5), "in")),
         class = "region", argument = "region",
         message = "`region` holds 4e+15 cells with snap = \"in\", whose numbers would take 28.4 PiB,"),
    list(call = quote(count_in_cells(c(1e7, 1e7), c(0, 1, 0, 1), 0.5, 0.5)),
         class = "dimension", argument = "dimension",
         message = "`dimension` is a grid of 1e+14 cells, whose values, a double each, would take 728 TiB,"),
    list(call = quote(count_in_cells(list(dimension = c(1e7, 1e7),
                                          extent = c(0, 1, 0, 1)),
                                     0.5, 0.5, w = 2)),
         class = "dimension", argument = "dimension",
         message = "`dimension` is a grid of 1e+14 cells, whose values, a double each, would take 728 TiB,"),
    list(call = quote(cell_areas(c(1e7, 1e7), c(0, 1, 0, 1), TRUE)),
         class = "dimension", argument = "dimension",
         message = "`dimension` is a grid of 1e+14 cells, whose values, a double each, would take 728 TiB,"),
    list(call = quote(cells_in_polygons(c(1e7, 1e7), c(0, 1, 0, 1),
                                        cbind(c(0, 1, 1, 0), c(0, 0, 1, 1)))),
         class = "polygons", argument = "polygons",
         message = "`polygons` cover 1e+14 cells of the grid, whose rows would take 1.07 PiB,"),
    list(call = quote(tile_windows(c(1e5, 1e5), 1)),
         class = "size", argument = "size",
         message = "`size` makes 1e+10 tiles, whose windows would take 298 GiB,"),
    list(call = quote(tile_windows(c(2e9, 2e9), 1)), class = "size",
         message = "`size` makes 4e+18 tiles, whose windows would take 111 EiB,"),
    list(call = quote(tile_windows(c(2e9, 2e9), c(1, 2e9), 1)), class = "size",
         message = "`size` makes 2e+09 tiles, whose windows would take 59.6 GiB,")
  )
  problems <- character()
  for (case in cases) {
    got <- tryCatch(eval(case$call), error = identity)
    message <- if (inherits(got, "error")) conditionMessage(got) else ""
    rest <- substring(message, nchar(case$message) + 1L)
    if (!inherits(got, paste0("kelbim_error_", case$class)) ||
        !identical(conditionCall(got), case$call) ||
        (!is.null(case$argument) && !identical(got$argument, case$argument)) ||
        !startsWith(message, case$message) || !grepl(memory, rest)) {
      problems <- c(problems, sprintf("%s\n  got %s", deparse1(case$call),
                                      if (inherits(got, "error")) {
                                        conditionMessage(got)
                                      } else {
                                        "a result"
                                      }))
    }
  }
  expect_no_failures(problems, length(cases), "results too large refused")
})

test_that("results that fit are made, up to the largest asked for here", {
  # 16 MiB and more are checked against the machine; these fit any machine
  # that runs the tests.
  d <- c(2048, 1025)
  e <- c(0, 2048, 0, 1025)
  cells <- cells_in_extent(d, e, e)
  expect_identical(length(cells), 2048L * 1025L)
  expect_identical(cells[c(1, length(cells))], c(0, 2048 * 1025 - 1))
  m <- count_in_cells(d, e, 0.5, 1024.5)
  expect_identical(dim(m), c(1025L, 2048L))
  expect_identical(m[1, 1], 1)
  expect_identical(nrow(tile_windows(d, 1)), 2048L * 1025L)
})

test_that("the bound is the memory available at the call, not the machine's", {
  # Linux tells the memory available (MemAvailable), which other work and
  # the system itself leave; a refusal reports it, not the physical memory.
  # The call asks for more than either, so it allocates nothing.
  skip_if_not(file.exists("/proc/meminfo"), "no /proc/meminfo")
  meminfo <- function(field) {
    line <- grep(paste0("^", field, ":"), readLines("/proc/meminfo"),
                 value = TRUE)
    1024 * as.numeric(sub("^[^:]*: *([0-9]+) kB$", "\\1", line))
  }
  total <- meminfo("MemTotal")
  before <- meminfo("MemAvailable")
  got <- tryCatch(count_in_cells(c(1e7, 1e7), c(0, 1, 0, 1), 0.5, 0.5),
                  kelbim_error_dimension = identity)
  after <- meminfo("MemAvailable")
  shown <- sub("^.*can hold \\(([0-9.]+) ([KMGTPE]i)B\\)\\.$", "\\1 \\2",
               conditionMessage(got))
  parts <- strsplit(shown, " ")[[1]]
  units <- c(Ki = 1, Mi = 2, Gi = 3, Ti = 4, Pi = 5, Ei = 6)
  reported <- as.numeric(parts[[1]]) * 1024^units[[parts[[2]]]]
  # Three significant digits: within half a unit of the third.
  slack <- 0.005 * reported
  expect_true(reported >= min(before, after) - slack &&
                reported <= max(before, after) + slack)
  skip_if(total - max(before, after) < 4 * slack,
          "available and physical memory too close to tell apart")
  expect_true(reported < total - slack)
})

test_that("compact sequences are read where they lie, never expanded", {
  # 1:n is an ALTREP vector of a few bytes, which gives a pointer to its
  # numbers only by expanding itself into 4n bytes. R's heap grows by what
  # each call returns, and by less than half of that expansion besides.
  n <- if (light()) 2^20 else 2^23
  square <- cbind(c(0, 1, 1, 0), c(0, 0, 1, 1))
  cases <- list(
    list(call = quote(zonal_summary(c(n / 1024, 1024), c(0, 1, 0, 1), square,
                                    seq_len(n), fun = c("sum", "max"))),
         result = 0),
    list(call = quote(count_in_cells(c(10, 10), c(0, n, 0, n), seq_len(n),
                                     seq_len(n), w = seq_len(n))),
         result = 0),
    list(call = quote(index_from_coord(10, c(0, n), seq_len(n))),
         result = 8 * n),
    list(call = quote(col_from_cell(c(n / 1024, 1024), 0:(n - 1))),
         result = 8 * n)
  )
  problems <- character()
  for (case in cases) {
    before <- gc(reset = TRUE)[2, 2]
    got <- eval(case$call)
    grown <- (gc()[2, 6] - before) * 2^20
    rm(got)
    if (grown > case$result + 2 * n) {
      problems <- c(problems, sprintf("%s: R's heap grew by %.1f MiB",
                                      deparse1(case$call), grown / 2^20))
    }
  }
  expect_no_failures(problems, length(cases), "compact sequences read")
})

test_that("values read by region give the results of the same values in memory", {
  # Each call is made once with compact sequences (ALTREP, read a block of
  # 1024 at a time), once with the same numbers expanded; runs of more than
  # a block cross their borders.
  square <- cbind(c(0.1, 3.7, 3.2, 0.4), c(0.2, 0.1, 2.9, 2.6))
  grid <- list(dimension = c(50, 30), extent = c(0, 5, 0, 3))
  big <- list(dimension = c(3000, 2), extent = c(0, 3000, 0, 3000))
  funs <- c("count", "sum", "mean", "min", "max", "median", "variance")
  points <- function() {
    m <- 1:4000
    dim(m) <- c(2000, 2)
    colnames(m) <- c("x", "y")
    m
  }
  cases <- list(
    function(f) zonal_summary(grid, square, f(1:1500), fun = funs),
    function(f) zonal_summary(grid, square, f(1:1500), fun = funs,
                              rule = "fraction"),
    function(f) zonal_summary(grid, square, f(2^31 + 0:1499), fun = funs),
    function(f) count_in_cells(big, f(0:2999), f(2999:0), w = f(1:3000)),
    function(f) count_in_cells(big, f(points())),
    function(f) coord_from_index(3000, c(0, 1), f(0:2999)),
    function(f) coord_from_index(3000, c(0, 1), f(2^31 + 0:2999)),
    function(f) index_from_coord(3000, c(0, 3000), f(0:2999)),
    function(f) cell_from_xy(big, f(0:2999), f(2999:0)),
    function(f) xy_from_cell(big, f(0:2999))
  )
  expanded <- function(x) {
    y <- x + 0
    storage.mode(y) <- storage.mode(x)
    y
  }
  for (case in cases) {
    expect_identical(case(identity), case(expanded))
  }
})

test_that("sums keep no state per cell, order statistics a value and a coverage", {
  # The native scratch space is not R's heap: the process's peak resident
  # memory is reset (Linux's clear_refs) and read after the call.
  skip_if(light(), "the memory of valgrind's and the sanitizers' runs")
  skip_if_not(file.exists("/proc/self/clear_refs") &&
                file.access("/proc/self/clear_refs", 2) == 0,
              "no resettable peak of resident memory")
  status <- function(field) {
    line <- grep(paste0("^", field, ":"), readLines("/proc/self/status"),
                 value = TRUE)
    1024 * as.numeric(sub("^[^:]*:[[:space:]]*([0-9]+) kB$", "\\1", line))
  }
  peak_growth <- function(expr) {
    gc()
    writeLines("5", "/proc/self/clear_refs")
    before <- status("VmRSS")
    force(expr)
    status("VmHWM") - before
  }
  n <- 1400
  cells <- n * n
  # A zigzag of teeth across every row: millions of cells covered in part,
  # which the sums took 16 bytes each of.
  x <- seq(1e-4, 1 - 1e-4, length.out = n)
  zigzag <- cbind(c(x, 1 - 1e-4, 1e-4),
                  c(rep(c(1e-4, 1 - 1e-4), length.out = n), 0, 0))
  square <- cbind(c(0, 1, 1, 0), c(0, 0, 1, 1))
  v <- runif(cells)
  grown <- peak_growth(zonal_summary(c(n, n), c(0, 1, 0, 1), zigzag, v,
                                     fun = c("sum", "weighted_mean", "max"),
                                     weights = v))
  expect_lt(grown, 12 * 2^20)
  # Every cell covered whole: 16 bytes each, where they took some 47.
  grown <- peak_growth(zonal_summary(c(n, n), c(0, 1, 0, 1), square, v,
                                     fun = "median"))
  expect_lt(grown, 24 * cells)
})

test_that("frac of more than 10,000 distinct values is refused as no categories", {
  # Continuous values gave a column for each cell: one row of millions of
  # columns after minutes. The count is of one zone's values, or of those
  # met in the zones so far.
  square <- cbind(c(0, 1, 1, 0), c(0, 0, 1, 1))
  two <- data.frame(id = rep(1:2, each = 6000), cell = 0:11999)
  cases <- list(
    list(call = quote(zonal_summary(c(101, 100), c(0, 1, 0, 1), square,
                                    1:10100 / 7, fun = c("mean", "frac"))),
         name = "frac", layer = 1, count = 10100),
    list(call = quote(summarise_cells(c(120, 100), c(0, 1, 0, 1), two,
                                      cbind(a = 1, b = 1:12000),
                                      fun = "weighted_frac",
                                      weights = rep(2, 12000))),
         name = "weighted_frac", layer = 2, count = 12000)
  )
  for (case in cases) {
    err <- tryCatch(eval(case$call), error = identity)
    expect_s3_class(err, "kelbim_error_fun")
    expect_identical(conditionMessage(err), sprintf(paste0(
      "`fun` asks for \"%s\", a column for each distinct value, which is ",
      "for categories: layer %d of the values takes at least %d distinct ",
      "values in the zones, more than 10000."), case$name, case$layer,
      case$count))
  }
  # 10,000 are a column each.
  got <- summarise_cells(c(100, 100), c(0, 1, 0, 1),
                         data.frame(id = 1, cell = 0:9999), 1:10000 / 7,
                         fun = "frac")
  expect_identical(dim(got), c(1L, 10001L))
  expect_identical(unname(unlist(got[1, -1])), rep(1e-4, 10000))
})

test_that("sums added in parts are those of the zone at once", {
  # variance needs every cell, so that asked for beside them, the sums see
  # the zone at once; alone, a zone of many cells is added to them in parts
  # (of 2^18 cells where a raster is read in windows).
  n <- 600
  x <- seq(1e-4, 1 - 1e-4, length.out = n)
  zigzag <- cbind(c(x, 1 - 1e-4, 1e-4),
                  c(rep(c(1e-4, 1 - 1e-4), length.out = n), 0, 0))
  v <- sample(c(1:9 / 7, NA), n * n, replace = TRUE)
  w <- sample(c(1:3, NA), n * n, replace = TRUE)
  sums <- c("count", "sum", "mean", "min", "max", "weighted_sum",
            "weighted_mean")
  at_once <- zonal_summary(c(n, n), c(0, 1, 0, 1), zigzag, v,
                           fun = c(sums, "variance"), weights = w)
  expect_identical(zonal_summary(c(n, n), c(0, 1, 0, 1), zigzag, v,
                                 fun = sums, weights = w),
                   at_once[c("id", sums)])
  skip_if_not_installed("terra")
  r <- terra::rast(ncols = n, nrows = n, xmin = 0, xmax = 1, ymin = 0,
                   ymax = 1, vals = v)
  rw <- terra::rast(r, vals = w)
  at_once <- zonal_summary(r, list(zigzag), fun = c(sums, "variance"),
                           weights = rw)
  expect_identical(zonal_summary(r, list(zigzag), fun = sums, weights = rw),
                   at_once[c("id", sums)])
})
