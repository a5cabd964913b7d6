# tile_windows(): windows of tiles that cover a grid, row of tiles by row
# of tiles, with and without overlap, and each window as the region
# functions take it.

# The tiles as R writes them from their definition: the starts of the tiles
# along each axis, each tile size cells from its start, cut at the edge,
# widened by overlap on each side and clipped to the grid.
tiles_by_hand <- function(dimension, size, overlap) {
  axis <- function(n, s, o) {
    start <- seq(0, n - 1, by = s)
    first <- pmax(0, start - o)
    list(first = first, count = pmin(n, start + s + o) - first)
  }
  across <- axis(dimension[1], size[1], overlap[1])
  down <- axis(dimension[2], size[2], overlap[2])
  i <- rep(seq_along(down$first), each = length(across$first))
  j <- rep(seq_along(across$first), times = length(down$first))
  cbind(col = across$first[j], row = down$first[i], ncol = across$count[j],
        nrow = down$count[i])
}

test_that("tiles cover random grids once, row of tiles by row of tiles", {
  set.seed(241)
  check <- function(k) {
    # Grids of one row, one column and one cell among the rest; tiles from
    # one cell to larger than the grid.
    d <- sample(c(1L, 1L, sample.int(40L, 4L)), 2L)
    size <- sample.int(max(d) + 3L, 2L, replace = TRUE)
    got <- tile_windows(d, size)
    want <- tiles_by_hand(d, size, c(0, 0))
    # Every cell of the grid, once, and in each tile's window.
    cells <- unlist(lapply(seq_len(nrow(got)), function(t) {
      w <- got[t, ]
      rows <- w[["row"]] + seq_len(w[["nrow"]]) - 1
      cols <- w[["col"]] + seq_len(w[["ncol"]]) - 1
      rep(rows, each = length(cols)) * d[1] + cols
    }))
    if (!identical(got, want) ||
        !identical(sort(cells), as.double(seq_len(prod(d)) - 1))) {
      sprintf("grid %d x %d, size %d x %d: %s", d[1], d[2], size[1], size[2],
              show_rows(got))
    }
  }
  expect_no_failures(failures(200, check), 200, "tile_windows")
})

test_that("overlap widens each tile on each side, clipped at the edges", {
  set.seed(242)
  check <- function(k) {
    d <- sample.int(30L, 2L, replace = TRUE)
    size <- sample.int(12L, 2L, replace = TRUE)
    overlap <- sample(0:4, 2L, replace = TRUE)
    got <- tile_windows(d, size, overlap)
    own <- tile_windows(d, size)
    want <- tiles_by_hand(d, size, overlap)
    # A tile with overlap holds its own tile, and reaches no farther than
    # the overlap past it.
    start <- got[, 1:2, drop = FALSE]
    end <- start + got[, 3:4, drop = FALSE]
    own_start <- own[, 1:2, drop = FALSE]
    own_end <- own_start + own[, 3:4, drop = FALSE]
    reach <- rep(overlap, each = nrow(got))
    holds <- all(start <= own_start, end >= own_end,
                 own_start - start <= reach, end - own_end <= reach,
                 start >= 0, end[, 1] <= d[1], end[, 2] <= d[2])
    if (!identical(got, want) || !holds) {
      sprintf("grid %d x %d, size %d x %d, overlap %d x %d: %s", d[1], d[2],
              size[1], size[2], overlap[1], overlap[2], show_rows(got))
    }
  }
  expect_no_failures(failures(200, check), 200, "tile_windows with overlap")
})

test_that("one row, one column, one cell, tiles larger than the grid", {
  cases <- list(
    list(c(1, 1), 1, 0, rbind(c(0, 0, 1, 1))),
    list(c(1, 1), c(5, 7), 3, rbind(c(0, 0, 1, 1))),
    list(c(5, 1), 2, 0, rbind(c(0, 0, 2, 1), c(2, 0, 2, 1), c(4, 0, 1, 1))),
    list(c(1, 5), c(1, 2), c(0, 1),
         rbind(c(0, 0, 1, 3), c(0, 1, 1, 4), c(0, 3, 1, 2))),
    list(c(6, 4), c(10, 10), 0, rbind(c(0, 0, 6, 4))),
    list(c(6, 4), 3, c(1, 0), rbind(c(0, 0, 4, 3), c(2, 0, 4, 3),
                                    c(0, 3, 4, 1), c(2, 3, 4, 1))),
    # Integers and one number for both axes; a grid as a list.
    list(c(4L, 2L), 2L, 0L, rbind(c(0, 0, 2, 2), c(2, 0, 2, 2))),
    list(list(dimension = c(4, 2), extent = c(0, 1, 0, 1)), 4, 0,
         rbind(c(0, 0, 4, 2)))
  )
  problems <- unlist(lapply(seq_along(cases), function(k) {
    case <- cases[[k]]
    want <- case[[4]]
    colnames(want) <- c("col", "row", "ncol", "nrow")
    got <- tile_windows(case[[1]], case[[2]], case[[3]])
    if (!identical(got, want)) sprintf("case %d: %s", k, show_rows(got))
  }))
  expect_no_failures(problems, length(cases), "tile_windows cases")
})

test_that("each window is an extent, a grid and cells of the parent", {
  set.seed(243)
  check <- function(k) {
    g <- small_grid(25L)
    d <- g$dimension
    e <- g$extent
    tiles <- tile_windows(g, sample.int(9L, 2L, replace = TRUE),
                          sample(0:2, 1L))
    bad <- character()
    for (t in seq_len(nrow(tiles))) {
      w <- tiles[t, ]
      region <- extent_from_window(d, e, w)
      tile <- crop_grid(d, e, region)
      cells <- cells_in_extent(d, e, region)
      own <- seq_len(prod(tile$dimension)) - 1
      rows <- w[["row"]] + seq_len(w[["nrow"]]) - 1
      cols <- w[["col"]] + seq_len(w[["ncol"]]) - 1
      want <- rep(rows, each = length(cols)) * d[1] + cols
      if (!identical(window_from_extent(d, e, region), w) ||
          !identical(unname(tile$dimension), unname(w[c("ncol", "nrow")])) ||
          !identical(cells, want) ||
          !identical(cell_from_cell(tile, own, g), want)) {
        bad <- c(bad, sprintf("tile %d (%s)", t, toString(w)))
      }
    }
    if (length(bad) > 0) paste(describe_grid(g), toString(bad))
  }
  expect_no_failures(failures(40, check), 40, "tile windows as regions")
})

test_that("bad sizes and overlaps are refused", {
  d <- c(4, 3)
  expect_cases(case_table(
    list(call = quote(tile_windows(d, 0)), class = "size",
         message = "`size` must hold sizes of 1 or more; element 1 is 0."),
    list(call = quote(tile_windows(d, c(2, 1.5))), class = "size",
         argument = "size", element = 2,
         message = "`size` must hold whole numbers; element 2 is 1.5."),
    list(call = quote(tile_windows(d, c(1, 2, 3))), class = "size",
         message = "`size` must have length 1 or 2, c(columns, rows), not 3."),
    list(call = quote(tile_windows(d, "2")), class = "size",
         message = "`size` must be numeric, c(columns, rows) or one number for both, not a character vector."),
    list(call = quote(tile_windows(d, 3e9)), class = "size",
         message = "`size` must hold sizes of at most 2147483647; element 1 is 3e+09."),
    list(call = quote(tile_windows(d, NA)), class = "size",
         message = "`size` must hold sizes of 1 or more; element 1 is NA."),
    list(call = quote(tile_windows(d, 2, -1)), class = "overlap",
         argument = "overlap", element = 1,
         message = "`overlap` must hold numbers of 0 or more; element 1 is -1."),
    list(call = quote(tile_windows(d, 2, c(1, 0.5))), class = "overlap",
         message = "`overlap` must hold whole numbers; element 2 is 0.5."),
    list(call = quote(tile_windows(d, 2, integer())), class = "overlap",
         message = "`overlap` must have length 1 or 2, c(columns, rows), not 0."),
    list(call = quote(tile_windows(d, 2, TRUE)), class = "overlap",
         message = "`overlap` must be numeric, c(columns, rows) or one number for both, not a logical vector."),
    list(call = quote(tile_windows(d)), class = "missing",
         message = "`size` is missing, with no default.")
  ), "tile_windows refusals")
})
