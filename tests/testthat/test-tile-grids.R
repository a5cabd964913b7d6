# A tile is its parent's grid: on a tile that crop_grid() makes, every
# function of the table of functions (R/functions.R) gives its parent's
# answer for the window's cells, renumbered to the tile, bit for bit.

# A random parent whose steps are not exact in binary, a random tile of it
# (every third a tile of a tile), the tile's window on the parent, and
# points, cells, regions, polygons and lines to ask about.
random_tile <- function() {
  d <- sample(3:24, 2L, replace = TRUE) + 0
  side <- function(lo, hi) {
    min <- round(stats::runif(1, lo, hi), 2)
    c(min, min + round(stats::runif(1, 0.3, 9), 2))
  }
  g <- as_grid(d, c(side(-170, 160), side(-80, 70)))
  pick <- function(n) {
    first <- sample(0:(n - 1), 1L)
    c(first, sample(seq_len(n - first), 1L))
  }
  window <- function(d) {
    across <- pick(d[1])
    down <- pick(d[2])
    c(col = across[1], row = down[1], ncol = across[2], nrow = down[2])
  }
  w <- window(d)
  t <- crop_grid(g, extent_from_window(g, w))
  if (stats::runif(1) < 1 / 3) {
    inner <- window(t$dimension)
    t <- crop_grid(t, extent_from_window(t, inner))
    w <- inner + c(w[["col"]], w[["row"]], 0, 0)
  }
  # Points inside cells, on the parent's lines and an ulp either side of
  # them, on and off the edges.
  near_lines <- function(line, n, lo, hi, count) {
    on <- line(g, sample(0:n, count, replace = TRUE))
    c(stats::runif(count, lo, hi), on, vapply(on, ulp_above, 0),
      vapply(on, ulp_below, 0))
  }
  e <- g$extent
  x <- near_lines(x_line, d[1], e[1] - 0.1, e[2] + 0.1, 30L)
  y <- near_lines(y_line, d[2], e[3] - 0.1, e[4] + 0.1, 30L)
  x <- sample(x)
  y <- sample(y)
  inside <- function(lo, hi, n) stats::runif(n, lo, hi)
  polygon <- function() {
    cbind(inside(e[1], e[2], 1) + c(0, 1, 0.3) * (e[2] - e[1]) / 2,
          inside(e[3], e[4], 1) + c(0, 0.2, 1) * (e[4] - e[3]) / 2)
  }
  list(g = g, t = t, w = w, x = x, y = y,
       cells = c(sample(0:(prod(t$dimension) - 1), 20L, replace = TRUE),
                 -1, prod(t$dimension), NA),
       region = sort(sample(x, 2L)), region_y = sort(sample(y, 2L)),
       snap = sample(c("out", "in", "near"), 1L),
       polygons = list(list(polygon()), list(polygon()), list(rbind(
         c(x_line(g, 0), y_line(g, 0)), c(x_line(g, d[1]), y_line(g, 1)),
         c(x_line(g, 1), y_line(g, d[2]))))),
       lines = cbind(inside(e[1] - 0.5, e[2] + 0.5, 6),
                     inside(e[3] - 0.5, e[4] + 0.5, 6)),
       values = stats::runif(prod(d), -1, 1) / 3)
}

# The tile's cell of each cell of the parent: NA outside the window.
tile_cell <- function(s, cell) {
  w <- s$w
  row <- cell %/% s$g$dimension[[1]] - w[["row"]]
  col <- cell %% s$g$dimension[[1]] - w[["col"]]
  on <- !is.na(cell) & row >= 0 & row < w[["nrow"]] & col >= 0 &
    col < w[["ncol"]]
  ifelse(on, row * w[["ncol"]] + col, NA_real_)
}

# The parent's cell of each cell of the tile, as the issue writes it: NA
# where the tile has no such cell.
parent_cell <- function(s, k) {
  w <- s$w
  n <- w[["ncol"]] * w[["nrow"]]
  ok <- !is.na(k) & k >= 0 & k < n
  ifelse(ok, (w[["row"]] + k %/% w[["ncol"]]) * s$g$dimension[[1]] +
           w[["col"]] + k %% w[["ncol"]], NA_real_)
}

# The rows of a table of cells whose cells are the tile's, renumbered.
tile_rows <- function(s, table) {
  table$cell <- tile_cell(s, table$cell)
  table <- table[!is.na(table$cell), , drop = FALSE]
  row.names(table) <- NULL
  table
}

# A row or column of the parent as the tile's: `first` and `count` its run.
tile_index <- function(i, first, count) {
  ifelse(!is.na(i) & i >= first & i < first + count, i - first, NA_real_)
}

# The window of the parent's cells that are the tile's, on the tile.
tile_window <- function(s, pw) {
  w <- s$w
  c0 <- max(pw[["col"]], w[["col"]])
  c1 <- min(pw[["col"]] + pw[["ncol"]], w[["col"]] + w[["ncol"]])
  r0 <- max(pw[["row"]], w[["row"]])
  r1 <- min(pw[["row"]] + pw[["nrow"]], w[["row"]] + w[["nrow"]])
  if (is.na(c0) || !(c1 > c0 && r1 > r0)) {
    return(c(col = NA_real_, row = NA_real_, ncol = 0, nrow = 0))
  }
  c(col = c0 - w[["col"]], row = r0 - w[["row"]], ncol = c1 - c0,
    nrow = r1 - r0)
}

# The parent's tile of window w of the tile's cells.
parent_tile <- function(s, w) {
  crop_grid(s$g, extent_from_window(s$g, w + c(s$w[["col"]], s$w[["row"]],
                                                0, 0)))
}

# What an error's class is, or the value.
refused <- function(expr) {
  tryCatch(expr, kelbim_error = function(e) class(e)[1])
}

# For each grid function of the table, its answer on the tile and the
# parent's answer renumbered: list(tile, parent).
tile_answers <- list(
  row_from_y = function(s) list(
    row_from_y(s$t, s$y),
    tile_index(row_from_y(s$g, s$y), s$w[["row"]], s$w[["nrow"]])),
  col_from_x = function(s) list(
    col_from_x(s$t, s$x),
    tile_index(col_from_x(s$g, s$x), s$w[["col"]], s$w[["ncol"]])),
  cell_from_xy = function(s) list(
    cell_from_xy(s$t, s$x, s$y), tile_cell(s, cell_from_xy(s$g, s$x, s$y))),
  cell_from_rowcol = function(s) {
    row <- sample(-1:(s$w[["nrow"]]), 20L, replace = TRUE)
    col <- sample(-1:(s$w[["ncol"]]), 20L, replace = TRUE)
    on <- row >= 0 & row < s$w[["nrow"]] & col >= 0 & col < s$w[["ncol"]]
    list(cell_from_rowcol(s$t, row, col), tile_cell(s, ifelse(on,
      cell_from_rowcol(s$g, row + s$w[["row"]], col + s$w[["col"]]), NA)))
  },
  row_from_cell = function(s) list(
    row_from_cell(s$t, s$cells),
    row_from_cell(s$g, parent_cell(s, s$cells)) - s$w[["row"]]),
  col_from_cell = function(s) list(
    col_from_cell(s$t, s$cells),
    col_from_cell(s$g, parent_cell(s, s$cells)) - s$w[["col"]]),
  x_from_col = function(s) {
    col <- -1:(s$w[["ncol"]])
    list(x_from_col(s$t, col), x_from_col(s$g, ifelse(
      col >= 0 & col < s$w[["ncol"]], col + s$w[["col"]], NA)))
  },
  y_from_row = function(s) {
    row <- -1:(s$w[["nrow"]])
    list(y_from_row(s$t, row), y_from_row(s$g, ifelse(
      row >= 0 & row < s$w[["nrow"]], row + s$w[["row"]], NA)))
  },
  xy_from_cell = function(s) list(
    xy_from_cell(s$t, s$cells), xy_from_cell(s$g, parent_cell(s, s$cells))),
  as_grid = function(s) list(as_grid(s$t), parent_tile(s, c(
    col = 0, row = 0, s$w[c("ncol", "nrow")]))),
  window_from_extent = function(s) {
    r <- c(s$region, s$region_y)
    list(window_from_extent(s$t, r, s$snap),
         tile_window(s, window_from_extent(s$g, r, s$snap)))
  },
  extent_from_window = function(s) {
    w <- c(col = 0, row = 0, ncol = 1, nrow = 1) * s$w
    list(extent_from_window(s$t, w),
         extent_from_window(s$g, w + c(s$w[["col"]], s$w[["row"]], 0, 0)))
  },
  align_extent = function(s) {
    r <- c(s$region, s$region_y)
    list(align_extent(s$t, r, s$snap), align_extent(s$g, r, s$snap))
  },
  crop_grid = function(s) {
    r <- c(s$region, s$region_y)
    w <- tile_window(s, window_from_extent(s$g, r, s$snap))
    list(refused(crop_grid(s$t, r, s$snap)),
         if (w[["ncol"]] == 0) "kelbim_error_region" else parent_tile(s, w))
  },
  cells_in_extent = function(s) {
    r <- c(s$region, s$region_y)
    cells <- tile_cell(s, cells_in_extent(s$g, r, s$snap))
    list(cells_in_extent(s$t, r, s$snap), as.double(cells[!is.na(cells)]))
  },
  adjacent_cells = function(s) {
    directions <- sample(c("rook", "queen", "bishop"), 1L)
    wrap <- stats::runif(1) < 0.5
    parent <- adjacent_cells(s$g, parent_cell(s, s$cells), directions, wrap)
    parent[] <- tile_cell(s, parent)
    list(adjacent_cells(s$t, s$cells, directions, wrap), parent)
  },
  cell_from_cell = function(s) {
    to <- as_grid(c(5, 4), c(s$region, s$region_y) + c(-1, 1, -1, 1))
    cells <- parent_cell(s, 0:(prod(s$t$dimension) - 1))
    list(list(cell_from_cell(s$t, s$cells, to), cell_from_cell(s$g, cells,
                                                               s$t)),
         list(cell_from_cell(s$g, parent_cell(s, s$cells), to),
              tile_cell(s, cell_from_cell(s$g, cells, s$g))))
  },
  aggregate_grid = function(s) {
    # The parent's blocks: a tile whose window starts and ends on their
    # borders is its parent's coarser tile; any other is refused.
    fact <- sample(1:3, 2L, replace = TRUE)
    w <- s$w
    ends <- c(w[["col"]] + w[["ncol"]], w[["row"]] + w[["nrow"]])
    fits <- all(c(w[["col"]], w[["row"]]) %% fact == 0 &
                  (ends %% fact == 0 | ends == s$g$dimension))
    coarse <- aggregate_grid(s$g, fact)
    first <- c(w[["col"]], w[["row"]]) / fact
    list(refused(aggregate_grid(s$t, fact)), if (!fits) {
      "kelbim_error_fact"
    } else {
      crop_grid(coarse, extent_from_window(coarse, c(
        col = first[1], row = first[2], ncol = ceiling(ends[1] / fact[1]) -
          first[1], nrow = ceiling(ends[2] / fact[2]) - first[2])))
    })
  },
  disaggregate_grid = function(s) {
    fact <- sample(1:3, 2L, replace = TRUE)
    fine <- disaggregate_grid(s$g, fact)
    list(disaggregate_grid(s$t, fact),
         crop_grid(fine, extent_from_window(fine, s$w * rep(fact, 2))))
  },
  count_in_cells = function(s) {
    w <- seq_along(s$x) / 4
    tile <- count_in_cells(s$t, s$x, s$y, w)
    parent <- count_in_cells(s$g, s$x, s$y, w)
    rows <- s$w[["row"]] + seq_len(s$w[["nrow"]])
    cols <- s$w[["col"]] + seq_len(s$w[["ncol"]])
    cells <- tile_cell(s, cell_from_xy(s$g, s$x, s$y))
    list(tile, structure(unclass(parent)[rows, cols, drop = FALSE],
                         left_out = as.double(sum(is.na(cells))),
                         weighted = TRUE))
  },
  cells_in_polygons = function(s) {
    rules <- c("centre", "touched", "fraction")
    list(lapply(rules, function(r) cells_in_polygons(s$t, s$polygons, r)),
         lapply(rules, function(r) {
           tile_rows(s, cells_in_polygons(s$g, s$polygons, r))
         }))
  },
  cells_along_lines = function(s) {
    # A stretch off the tile is one off the grid: a cell is never twice in
    # a row.
    parent <- tile_rows(s, cells_along_lines(s$g, s$lines))
    again <- diff(parent$cell) == 0 & diff(parent$id) == 0
    again <- c(FALSE, again)[seq_len(nrow(parent))]
    parent <- parent[!again, , drop = FALSE]
    row.names(parent) <- NULL
    list(cells_along_lines(s$t, s$lines), parent)
  },
  tile_windows = function(s) {
    # The tiles of a tile are tiles of its parent.
    size <- sample(1:5, 2L, replace = TRUE)
    tiles <- tile_windows(s$t, size)
    list(lapply(seq_len(nrow(tiles)), function(i) {
      crop_grid(s$t, extent_from_window(s$t, tiles[i, ]))
    }), lapply(seq_len(nrow(tiles)), function(i) parent_tile(s, tiles[i, ])))
  },
  cell_areas = function(s) {
    cells <- parent_cell(s, 0:(prod(s$t$dimension) - 1)) + 1
    list(list(cell_areas(s$t), cell_areas(s$t, lonlat = TRUE)),
         list(cell_areas(s$g)[cells], cell_areas(s$g, lonlat = TRUE)[cells]))
  },
  zonal_summary = function(s) {
    # The parent's values outside the window are missing, which the
    # summaries leave out as they leave out the missing values of a tile.
    fun <- c("count", "sum", "mean", "min", "max", "median", "variance",
             "frac")
    cells <- parent_cell(s, 0:(prod(s$t$dimension) - 1)) + 1
    masked <- rep(NA_real_, length(s$values))
    masked[cells] <- s$values[cells]
    list(zonal_summary(s$t, s$polygons, s$values[cells], fun),
         zonal_summary(s$g, s$polygons, masked, fun))
  },
  summarise_cells = function(s) {
    cells <- cells_in_polygons(s$t, s$polygons, "fraction")
    on_parent <- cells
    on_parent$cell <- parent_cell(s, cells$cell)
    values <- s$values[parent_cell(s, 0:(prod(s$t$dimension) - 1)) + 1]
    fun <- c("count", "sum", "mean", "quantile")
    list(summarise_cells(s$t, cells, values, fun, quantiles = 0.3),
         summarise_cells(s$g, on_parent, s$values, fun, quantiles = 0.3))
  }
)

test_that("every grid function on a tile gives its parent's answer renumbered", {
  table <- kelbim:::grid_functions
  expect_setequal(names(tile_answers), table$name[table$kind == "grid"])
  withr::local_seed(381)
  for (name in names(tile_answers)) {
    got <- failures(30L, function(k) {
      s <- random_tile()
      answers <- tile_answers[[name]](s)
      if (!identical(answers[[1]], answers[[2]])) {
        sprintf("%s, window %s", describe_grid(s$g),
                paste(s$w, collapse = " "))
      }
    })
    expect_no_failures(got, 30L, name)
  }
})

# The parent's cell of each of a tile's cells, by cell_from_cell() from the
# tile to the parent, and the tile's cell of each parent cell.
tile_of_window <- function(g, w) {
  list(g = g, w = w, t = crop_grid(g, extent_from_window(g, w)))
}

test_that("tiles of grids whose steps are not exact place points as the parent does", {
  # 57 x 41 cells over (-1.3, 4.4) x (2.05, 6.15), in 20 tiles; and a
  # global grid of 1 degree in 4, where the point rule counted from each
  # tile's own max end.
  grids <- list(as_grid(c(57, 41), c(-1.3, 4.4, 2.05, 6.15)),
                as_grid(c(360, 180), c(-180, 180, -90, 90)))
  sizes <- list(c(12, 12), c(180, 90))
  for (i in seq_along(grids)) {
    g <- grids[[i]]
    tiles <- tile_windows(g, sizes[[i]])
    # Every point on the parent's lines, and an ulp either side of them.
    on_x <- x_line(g, 0:g$dimension[[1]])
    on_y <- y_line(g, 0:g$dimension[[2]])
    x <- c(on_x, vapply(on_x, ulp_above, 0), vapply(on_x, ulp_below, 0))
    y <- c(on_y, vapply(on_y, ulp_above, 0), vapply(on_y, ulp_below, 0))
    xy <- expand.grid(x = x, y = y)
    parent <- cell_from_xy(g, xy$x, xy$y)
    found <- rep(NA_real_, nrow(xy))
    for (k in seq_len(nrow(tiles))) {
      s <- tile_of_window(g, tiles[k, ])
      cells <- cell_from_xy(s$t, xy$x, xy$y)
      expect_identical(cells, tile_cell(s, parent))
      all_cells <- 0:(prod(s$t$dimension) - 1)
      expect_identical(xy_from_cell(s$t, all_cells),
                       xy_from_cell(g, parent_cell(s, all_cells)))
      found[!is.na(cells)] <- parent_cell(s, cells[!is.na(cells)])
    }
    # The tiles place every point of the parent, each in one tile.
    expect_identical(found, parent)
  }
  # A list of a tile's own dimension and extent, typed by a user, keeps its
  # own lines, which miss the parent's where the division rounds.
  g <- grids[[1]]
  s <- tile_of_window(g, c(col = 12, row = 12, ncol = 12, nrow = 12))
  own <- s$t[c("dimension", "extent")]
  expect_identical(x_from_col(own, 0:11),
                   coord_centre(12, unname(own$extent[1:2])))
  expect_false(identical(x_line(own, 0:12), x_line(g, 12:24)))
  expect_identical(x_from_col(s$t, 0:11), x_from_col(g, 12:23))
})

test_that("polygons' fractions and zonal summaries tile by tile are the whole call's", {
  g <- as_grid(c(97, 43), c(-3.7, 5.3, 1.1, 4.4))
  polygons <- list(
    list(cbind(c(-3.6, 1.07, 5.2, 2.33, -1.1), c(1.2, 1.13, 2.9, 4.37, 3.3)),
         cbind(c(-1, 0.31, 1.2), c(2.1, 2.95, 2.2))),
    list(cbind(c(0.11, 4.9, 4.1), c(3.01, 3.3, 1.17))))
  values <- sin(seq_len(prod(g$dimension)) / 7)
  fun <- c("count", "sum", "mean", "max", "frac")
  whole <- cells_in_polygons(g, polygons, "fraction")
  tiles <- tile_windows(g, c(25, 16))
  parts <- lapply(seq_len(nrow(tiles)), function(k) {
    s <- tile_of_window(g, tiles[k, ])
    cells <- parent_cell(s, 0:(prod(s$t$dimension) - 1))
    masked <- rep(NA_real_, length(values))
    masked[cells + 1] <- values[cells + 1]
    expect_identical(zonal_summary(s$t, polygons, values[cells + 1], fun),
                     zonal_summary(g, polygons, masked, fun))
    part <- cells_in_polygons(s$t, polygons, "fraction")
    part$cell <- cell_from_cell(s$t, part$cell, g)
    part
  })
  parts <- do.call(rbind, parts)
  parts <- parts[order(parts$id, parts$cell), ]
  row.names(parts) <- NULL
  expect_identical(parts, whole)
})

test_that("a tile must be its window's on its parent", {
  g <- as_grid(c(7, 5), c(-1.3, 2.9, 10.1, 10.6))
  tile <- crop_grid(g, extent_from_window(g, c(1, 2, 3, 2)))
  bad <- list(
    parent = within(tile, parent <- NULL),
    parent = within(tile, parent <- c(7, 5)),
    parent = within(tile, parent <- tile),
    window = within(tile, window <- NULL),
    window = within(tile, window <- c(col = 5, row = 2, ncol = 3, nrow = 2)),
    dimension = within(tile, dimension <- c(ncol = 3, nrow = 3)),
    extent = within(tile, extent[["xmax"]] <- ulp_above(extent[["xmax"]])),
    extent = within(tile, extent <- extent_from_window(g, c(2, 2, 3, 2))))
  for (k in seq_along(bad)) {
    expect_error(cell_from_xy(bad[[k]], 0, 10.3), class = "kelbim_error_grid",
                 regexp = paste0("its ", names(bad)[k], " is not"))
  }
  # The parent's blocks, which the tile's window must not cut.
  expect_error(aggregate_grid(tile, 2), class = "kelbim_error_fact",
               regexp = "the tile cuts: its columns")
  expect_identical(aggregate_grid(tile, c(1, 2)), crop_grid(
    aggregate_grid(g, c(1, 2)), extent_from_window(aggregate_grid(g, c(1, 2)),
                                                   c(1, 1, 3, 1))))
})

test_that("sf's nc.shp over 1000 x 400 cells in tiles of 256: each tile's fractions and sums are the whole call's", {
  skip_without_peer("sf")
  nc <- sf::st_read(system.file("shape/nc.shp", package = "sf"), quiet = TRUE)
  g <- as_grid(c(1000, 400), sf::st_bbox(nc))
  whole <- cells_in_polygons(g, nc, "fraction")
  values <- cos(seq_len(prod(g$dimension)) / 13)
  tiles <- tile_windows(g, c(256, 256))
  parts <- lapply(seq_len(nrow(tiles)), function(k) {
    s <- tile_of_window(g, tiles[k, ])
    part <- cells_in_polygons(s$t, nc, "fraction")
    # The tile's cells and fractions are the parent's rows of its cells.
    expect_identical(part, tile_rows(s, whole))
    # Its sums, the parent's over the window's cells.
    cells <- parent_cell(s, 0:(prod(s$t$dimension) - 1)) + 1
    masked <- rep(NA_real_, length(values))
    masked[cells] <- values[cells]
    expect_identical(zonal_summary(s$t, nc, values[cells], "sum"),
                     zonal_summary(g, nc, masked, "sum"))
    part
  })
  expect_identical(sum(vapply(parts, nrow, 0L)), nrow(whole))
})
