#!/usr/bin/env Rscript
# The results of kelbim's routines and exported functions on fixed random
# grids, compared bit for bit between builds (so that -0 and NaN payloads
# count), for tools/test-emulated.
#   results.R reference FILE: makes the calls (a fixed seed) and saves them
#     with the results of the installed build, on the reference platform.
#   results.R compare FILE LIB...: makes the saved calls with the build
#     installed in each library LIB in turn, in one R process, and prints how
#     many elements of each row's results differ, then a line
#     "mismatches LIB N" with their total.
# The calls are saved rather than made again, since R's own arithmetic on
# another platform (10^x in random_grid) need not give the same inputs. The
# results are saved as bytes in one byte order, so that a big-endian platform
# compares them as a little-endian one does.

# A grid: dimension c(ncol, nrow), extent c(xmin, xmax, ymin, ymax).
grid <- function(dimension, extent) {
  list(dimension = as.integer(dimension), extent = extent)
}
n_col <- function(g) g$dimension[1]
n_row <- function(g) g$dimension[2]
x_range <- function(g) g$extent[1:2]
y_range <- function(g) g$extent[3:4]

# Up to 2000 columns and rows, each axis over a range whose width spans many
# magnitudes but leaves cells far wider than the spacing of doubles near its
# bounds.
random_grid <- function() {
  side <- function() {
    min <- stats::runif(1, -1e4, 1e4)
    c(min, min + 10^stats::runif(1, -2, 6))
  }
  grid(sample.int(2000L, 2L, replace = TRUE), c(side(), side()))
}

# Coordinates along n cells over range: every bound, the doubles next to
# each, points scattered over the range and a little beyond it, and the
# special values.
coords <- function(n, range) {
  width <- range[2] - range[1]
  bounds <- range[1] + (0:n) * (width / n)
  eps <- .Machine$double.eps
  c(
    bounds, bounds * (1 + eps), bounds * (1 - eps),
    stats::runif(n, range[1] - width / 100, range[2] + width / 100),
    range, NA, NaN, -NaN, Inf, -Inf, 0, -0
  )
}

# Every index from -2 to n + 1 in random order, and NA.
indices <- function(n) c(sample(-2L:(n + 1L)), NA_integer_)

# Cell numbers: up to 2000 of the grid's cells, the first and the last, those
# just off the grid, and NA.
cells <- function(g) {
  count <- n_col(g) * n_row(g)
  inside <- if (count <= 2000) seq_len(count) else sample.int(count, 2000L)
  c(inside - 1, 0, count - 1, -1, count, NA)
}

# Equal numbers of x and y coordinates, each of either axis met by a random
# one of the other.
points <- function(g) {
  x <- coords(n_col(g), x_range(g))
  y <- coords(n_row(g), y_range(g))
  list(x = c(x, sample(x, length(y), replace = TRUE)),
       y = c(sample(y, length(x), replace = TRUE), y))
}

# Equal numbers of row and column numbers, as doubles.
rowcols <- function(g) {
  row <- indices(n_row(g))
  col <- indices(n_col(g))
  list(row = as.double(c(row, sample(row, length(col), replace = TRUE))),
       col = as.double(c(sample(col, length(row), replace = TRUE), col)))
}

# One row per call made on each grid: the three routines by their registered
# names, and every function of kelbim's table of functions (R/functions.R)
# but those that draw. A function without a row here gets one from the
# table, its example call (table_rows(), below). All rows draw from one
# stream of random numbers: a row added or changed changes the calls of the
# rows after it, which the next reference records.
calls <- list(
  coord_centre_ = function(g) {
    call(".Call", "coord_centre_", n_col(g), x_range(g), PACKAGE = "kelbim")
  },
  coord_from_index_ = function(g) {
    call(".Call", "coord_from_index_", n_col(g), x_range(g), indices(n_col(g)),
         PACKAGE = "kelbim")
  },
  index_from_coord_ = function(g) {
    call(".Call", "index_from_coord_", n_col(g), x_range(g),
         coords(n_col(g), x_range(g)), PACKAGE = "kelbim")
  },
  coord_centre = function(g) call("coord_centre", n_row(g), y_range(g)),
  coord_from_index = function(g) {
    call("coord_from_index", n_row(g), y_range(g), as.double(indices(n_row(g))))
  },
  index_from_coord = function(g) {
    call("index_from_coord", n_row(g), y_range(g), coords(n_row(g), y_range(g)))
  },
  row_from_y = function(g) {
    call("row_from_y", g$dimension, g$extent, coords(n_row(g), y_range(g)))
  },
  col_from_x = function(g) {
    call("col_from_x", g$dimension, g$extent, coords(n_col(g), x_range(g)))
  },
  cell_from_xy = function(g) {
    p <- points(g)
    call("cell_from_xy", g$dimension, g$extent, p$x, p$y)
  },
  `cell_from_xy, matrix` = function(g) {
    p <- points(g)
    call("cell_from_xy", g$dimension, g$extent, cbind(p$x, p$y))
  },
  cell_from_rowcol = function(g) {
    rc <- rowcols(g)
    call("cell_from_rowcol", g$dimension, rc$row, rc$col)
  },
  row_from_cell = function(g) call("row_from_cell", g$dimension, cells(g)),
  col_from_cell = function(g) call("col_from_cell", g$dimension, cells(g)),
  x_from_col = function(g) {
    call("x_from_col", g$dimension, g$extent, as.double(indices(n_col(g))))
  },
  y_from_row = function(g) {
    call("y_from_row", g$dimension, g$extent, as.double(indices(n_row(g))))
  },
  xy_from_cell = function(g) {
    call("xy_from_cell", g$dimension, g$extent, cells(g))
  },
  window_from_extent = function(g) {
    call("window_from_extent", g$dimension, g$extent, region(g), "near")
  },
  extent_from_window = function(g) {
    call("extent_from_window", g$dimension, g$extent, window(g))
  },
  align_extent = function(g) {
    call("align_extent", g$dimension, g$extent, region(g), "out")
  },
  crop_grid = function(g) {
    call("crop_grid", g$dimension, g$extent, region(g), "out")
  },
  cells_in_extent = function(g) {
    call("cells_in_extent", g$dimension, g$extent, region(g), "in")
  },
  adjacent_cells = function(g) {
    call("adjacent_cells", g$dimension, cells(g), "queen", TRUE)
  },
  cell_from_cell = function(g) {
    call("cell_from_cell", g$dimension, g$extent, cells(g), random_grid())
  },
  aggregate_grid = function(g) {
    call("aggregate_grid", g$dimension, g$extent, sample.int(7L, 2L))
  },
  disaggregate_grid = function(g) {
    call("disaggregate_grid", g$dimension, g$extent, sample.int(7L, 2L))
  },
  count_in_cells = function(g) {
    # At most 50 by 50 cells, so that the matrix stays small.
    small <- grid(pmin(g$dimension, 50L), g$extent)
    p <- points(small)
    call("count_in_cells", small$dimension, small$extent, p$x, p$y)
  },
  `count_in_cells, counts` = function(g) {
    # Weighted, added to the weighted count of the points in reverse.
    small <- grid(pmin(g$dimension, 50L), g$extent)
    p <- points(small)
    w <- stats::runif(length(p$x))
    counts <- kelbim::count_in_cells(small$dimension, small$extent, rev(p$x),
                                     rev(p$y), w = w)
    call("count_in_cells", small$dimension, small$extent, p$x, p$y, w = w,
         counts = counts)
  },
  add_counts = function(g) {
    # Weighted counts of two shares of the points, added together.
    small <- grid(pmin(g$dimension, 50L), g$extent)
    p <- points(small)
    w <- stats::runif(length(p$x))
    half <- seq_len(length(p$x) %/% 2)
    count <- function(k) {
      kelbim::count_in_cells(small$dimension, small$extent, p$x[k], p$y[k],
                             w = w[k])
    }
    call("add_counts", list(count(half), count(-half)))
  },
  tile_windows = function(g) {
    call("tile_windows", g$dimension, sample.int(300L, 2L, replace = TRUE),
         sample(0:3, 2L, replace = TRUE))
  },
  cells_in_polygons = function(g) {
    # A trapezoid of random coordinates on at most 50 by 50 cells, slanted
    # sides from its wide bottom to its narrower top, and a triangle
    # within it, a hole: a valid polygon, which is not refused.
    small <- grid(pmin(g$dimension, 50L), g$extent)
    p <- points(small)
    rule <- sample(c("centre", "touched", "fraction"), 1L)
    x <- sort(sample(unique(p$x[is.finite(p$x)]), 6L))
    y <- sort(sample(unique(p$y[is.finite(p$y)]), 4L))
    rings <- list(cbind(x[c(1, 6, 5, 2)], y[c(1, 1, 4, 4)]),
                  cbind(x[c(3, 4, 3)], y[c(2, 2, 3)]))
    call("cells_in_polygons", small$dimension, small$extent, rings, rule)
  },
  zonal_summary = function(g) {
    # Two features on at most 50 by 50 cells, a trapezoid and a triangle
    # within it, as cells_in_polygons' row makes them (valid, so not
    # refused); values of a random magnitude, integers, and weights.
    small <- grid(pmin(g$dimension, 50L), g$extent)
    p <- points(small)
    x <- sort(sample(unique(p$x[is.finite(p$x)]), 6L))
    y <- sort(sample(unique(p$y[is.finite(p$y)]), 4L))
    rings <- list(cbind(x[c(1, 6, 5, 2)], y[c(1, 1, 4, 4)]),
                  cbind(x[c(3, 4, 3)], y[c(2, 2, 3)]))
    n <- prod(small$dimension)
    # Six digits within 10^-15 to 10^15, which as.character() writes
    # alike everywhere, for frac's names: R's own formatting of doubles
    # far from 1 differs in the last digits between x86-64 and ppc64el.
    # summarise_cells' row sums values near the ends of the range.
    values <- cbind(signif(stats::runif(n) * 10^stats::runif(1, -15, 15), 6),
                    sample(c(1:5, NA), n, replace = TRUE))
    call("zonal_summary", small$dimension, small$extent, list(rings[1], rings[2]),
         values, c("count", "sum", "mean", "min", "max", "weighted_mean",
                   "stdev", "median", "quantile", "majority", "minority",
                   "variety", "frac"),
         sample(c("centre", "touched", "fraction"), 1L),
         weights = stats::runif(n), quantiles = c(0, 0.3, 1))
  },
  summarise_cells = function(g) {
    # Random cells of three ids with random fractions, summed where doubles
    # in order would cancel.
    small <- grid(pmin(g$dimension, 50L), g$extent)
    n <- prod(small$dimension)
    cells <- data.frame(id = sample.int(3L, 200L, replace = TRUE),
                        cell = sample.int(n, 200L, replace = TRUE) - 1,
                        fraction = stats::runif(200L))
    values <- stats::rnorm(n) * 10^sample(c(-300, 0, 300), n, replace = TRUE)
    call("summarise_cells", small$dimension, small$extent, cells, values,
         c("count", "sum", "mean", "variance", "median", "mode"),
         area = TRUE)
  },
  cell_areas = function(g) {
    # At most 20 by 50 cells, so that the vector stays small: they are all
    # alike.
    call("cell_areas", pmin(g$dimension, c(20L, 50L)), g$extent)
  },
  `cell_areas, lonlat` = function(g) {
    # Rows between random latitudes, or from pole to pole, three columns
    # of any width.
    lat <- sort(stats::runif(2, -90, 90))
    if (stats::runif(1) < 0.2) lat <- c(-90, 90)
    call("cell_areas", c(3L, n_row(g)), c(x_range(g), lat), TRUE)
  },
  cells_along_lines = function(g) {
    # 20 random points of a grid's coordinates, finite ones.
    p <- points(g)
    line <- cbind(p$x, p$y)
    line <- line[is.finite(rowSums(line)), , drop = FALSE]
    call("cells_along_lines", g$dimension, g$extent,
         line[sample.int(nrow(line), 20L), , drop = FALSE])
  },
  # Draws no random numbers.
  as_grid = function(g) call("as_grid", g$dimension, g$extent)
)

# A region of at most about 20 by 20 cells within the grid, its bounds on
# grid lines, a unit in the last place off them, or between them.
region <- function(g) {
  side <- function(n, range) {
    step <- (range[2] - range[1]) / n
    lines <- range[1] + (0:n) * step
    first <- sample.int(n, 1L)
    last <- min(n + 1L, first + sample.int(20L, 1L))
    bounds <- lines[c(first, last)]
    eps <- .Machine$double.eps
    nudge <- sample(c(0, eps, -eps), 2L, replace = TRUE)
    between <- sample(c(0, 0.3 * step), 2L, replace = TRUE)
    sort(bounds * (1 + nudge) + c(between[1], -between[2]))
  }
  x <- side(n_col(g), x_range(g))
  y <- side(n_row(g), y_range(g))
  if (x[1] == x[2] || y[1] == y[2]) return(g$extent)
  c(x, y)
}

# A window of at most 20 by 20 cells within the grid.
window <- function(g) {
  col <- sample.int(n_col(g), 1L) - 1
  row <- sample.int(n_row(g), 1L) - 1
  c(col = col, row = row, ncol = min(n_col(g) - col, sample.int(20L, 1L)),
    nrow = min(n_row(g) - row, sample.int(20L, 1L)))
}

# The rows of the functions of the table without a row in `calls`, after
# them: each the function's example call, the same on every grid, which
# draws no random numbers.
table_rows <- function() {
  functions <- kelbim:::grid_functions
  names <- setdiff(functions$name[functions$kind != "draw"], names(calls))
  rows <- lapply(names, function(name) {
    force(name)
    function(g) as.call(c(as.name(name), kelbim:::example_args(name)))
  })
  stats::setNames(rows, names)
}

# Fails unless every function of the table but those that draw has a row,
# every row calls a routine or a function of the table, and every routine
# of the registration table is reached by a row: called through .Call by
# its name, or the routine of a function that a row calls.
check_rows <- function(made) {
  called <- unique(vapply(made, function(cl) as.character(cl[[1]]), ""))
  functions <- kelbim:::grid_functions
  exports <- functions$name
  missing <- setdiff(exports[functions$kind != "draw"], called)
  unknown <- setdiff(called, c(exports, ".Call"))
  routines <- names(getDLLRegisteredRoutines("kelbim")$.Call)
  direct <- unlist(lapply(made, function(cl) {
    if (identical(cl[[1]], ".Call") || identical(cl[[1]], quote(.Call))) cl[[2]]
  }))
  through <- functions$routine[exports %in% called]
  # The native layer, which every function's call goes through.
  unreached <- setdiff(routines, c(direct, through, "layer_call_"))
  if (length(missing) > 0 || length(unknown) > 0 || length(unreached) > 0) {
    stop(
      if (length(missing) > 0) {
        paste0("exported but in no row of results.R: ",
               paste(sort(missing), collapse = ", "), ". ")
      },
      if (length(unknown) > 0) {
        paste0("called by results.R but not exported: ",
               paste(sort(unknown), collapse = ", "), ". ")
      },
      if (length(unreached) > 0) {
        paste0("registered but reached by no row of results.R: ",
               paste(sort(unreached), collapse = ", "), ".")
      },
      call. = FALSE
    )
  }
}

make_grids <- function(count) {
  set.seed(20261215)
  c(
    # Cell 3 of five over (-1, 1) is 0.40000000000000013, rounded after each
    # operation; a fused multiply-add gives 0.4.
    list(grid(c(5, 5), c(-1, 1, -1, 1))),
    # max is -0: a coordinate of +0 gives -0.
    list(grid(c(2, 2), c(-1, -0, -1, -0))),
    replicate(count, random_grid(), simplify = FALSE)
  )
}

# A result as the bytes of its elements, little-endian on every platform,
# one column per element, and what else it is: its type and attributes.
as_bits <- function(result) {
  # A grid, list(dimension, extent), as one vector.
  if (is.list(result)) result <- unlist(result)
  if (!is.atomic(result)) stop("results.R compares vectors only", call. = FALSE)
  size <- if (is.double(result)) 8L else 4L
  list(
    bytes = matrix(writeBin(as.vector(result), raw(), size = size,
                            endian = "little"), nrow = size),
    shape = list(typeof(result), attributes(result))
  )
}

# Elements whose bytes differ; a result of another type, length or
# attributes differs in every element.
mismatches <- function(got, want) {
  if (identical(got, want)) {
    return(0)
  }
  if (!identical(got$shape, want$shape) ||
    !identical(dim(got$bytes), dim(want$bytes))) {
    return(max(ncol(got$bytes), ncol(want$bytes)))
  }
  sum(colSums(got$bytes != want$bytes) > 0)
}

# The results of the calls, evaluated where `functions` holds kelbim's
# exported functions.
run <- function(made, functions) {
  lapply(made, function(cl) as_bits(eval(cl, functions)))
}

# kelbim's exported functions, in an environment whose parent is base (where
# .Call is).
exported <- function() {
  functions <- new.env(parent = baseenv())
  for (name in getNamespaceExports("kelbim")) {
    assign(name, getExportedValue("kelbim", name), envir = functions)
  }
  functions
}

# Loads the build in library `lib` and compares its results with the
# reference's, then unloads it, shared library and all, so that the next
# build's is the one that runs.
compare <- function(ref, lib) {
  loadNamespace("kelbim", lib.loc = lib)
  dll <- normalizePath(getLoadedDLLs()[["kelbim"]][["path"]])
  cat(sprintf("  %s R, kelbim from %s\n", R.version$arch, dll))
  if (!startsWith(dll, normalizePath(lib))) {
    stop("kelbim's shared library is not the one in ", lib, call. = FALSE)
  }
  check_rows(ref$calls[[1]])
  functions <- exported()
  got <- lapply(ref$calls, run, functions)
  rows <- names(ref$calls[[1]])
  counts <- vapply(rows, function(r) {
    sum(mapply(function(g, w) mismatches(g[[r]], w[[r]]), got, ref$bits))
  }, numeric(1))
  sizes <- vapply(rows, function(r) {
    sum(vapply(ref$bits, function(w) ncol(w[[r]]$bytes), numeric(1)))
  }, numeric(1))
  cat(sprintf("  %-22s %7d of %8d elements differ\n", rows, counts, sizes),
      sep = "")
  known <- eval(ref$calls[[1]]$coord_centre_)[4]
  cat(sprintf("  cell 3 of 5 over (-1, 1): %.17g\n", known))
  cat("mismatches", lib, sum(counts), "\n")
  unloadNamespace("kelbim")
  library.dynam.unload("kelbim", file.path(lib, "kelbim"))
}

args <- commandArgs(trailingOnly = TRUE)
mode <- args[1]
file <- args[2]
if (mode == "reference" && length(args) == 2) {
  loadNamespace("kelbim")
  calls <- c(calls, table_rows())
  made <- lapply(make_grids(100), function(g) lapply(calls, function(f) f(g)))
  check_rows(made[[1]])
  saveRDS(list(calls = made, bits = lapply(made, run, exported())), file,
          compress = FALSE)
} else if (mode == "compare" && length(args) > 2) {
  ref <- readRDS(file)
  for (lib in args[-(1:2)]) compare(ref, lib)
} else {
  stop("usage: results.R reference FILE | compare FILE LIB...")
}
