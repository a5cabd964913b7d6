# adjacent_cells(): the neighbours of corner, edge and inner cells, with and
# without wrap, on the smallest grids, and terra's adjacent() on random ones.

# Each row: a grid, cells, directions and wrap, and the neighbours, row by
# row of the result, "." for NA.
neighbour_cases <- data.frame(
  dimension = I(list(
    c(1, 1), c(1, 1), c(1, 1), c(5, 1), c(5, 1), c(1, 4), c(1, 4),
    c(2, 3), c(2, 3), c(4, 3), c(4, 3), c(4, 3), c(4, 3), c(4, 3),
    c(4, 3), c(4, 3), c(4, 3), c(3, 3)
  )),
  cell = I(list(
    0, 0, 0, c(0, 2, 4), c(0, 4), c(0, 1, 3), c(0, 3),
    c(0, 3), c(2, 5), c(0, 3, 4, 6, 11), c(0, 3, 4, 6, 11), c(0, 4, 6),
    c(0, 4, 6), c(-1, 12, NA, NaN, Inf, -Inf), double(), 5L, c(7, 7), 4
  )),
  directions = c(
    "queen", "queen", "rook", "queen", "queen", "queen", "rook",
    "queen", "rook", "queen", "queen", "rook", "bishop", "queen",
    "rook", "bishop", "rook", "queen"
  ),
  wrap = c(
    FALSE, TRUE, TRUE, FALSE, TRUE, FALSE, TRUE,
    TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE,
    FALSE, FALSE, FALSE, FALSE
  ),
  want = c(
    # 1 x 1: no neighbours; with wrap the cell is its own west and east.
    ". . . . . . . .",
    ". . . 0 0 . . .",
    ". 0 0 .",
    # One row: only west and east.
    ". . . . 1 . . . | . . . 1 3 . . . | . . . 3 . . . .",
    ". . . 4 1 . . . | . . . 3 0 . . .",
    # One column: north and south; with wrap the cell is its own west and
    # east.
    ". . . . . . 1 . | . 0 . . . . 2 . | . 2 . . . . . .",
    ". 0 0 1 | 2 3 3 .",
    # Two columns with wrap: the other column is west and east.
    ". . . 1 1 3 2 3 | 0 1 0 2 2 4 5 4",
    "0 3 3 4 | 3 4 4 .",
    # Corners, edges and the inside of 4 x 3, with and without wrap.
    paste(". . . . 1 . 4 5 | . . . 2 . 6 7 . | . 0 1 . 5 . 8 9",
          "| 1 2 3 5 7 9 10 11 | 6 7 . 10 . . . ."),
    paste(". . . 3 1 7 4 5 | . . . 2 0 6 7 4 | 3 0 1 7 5 11 8 9",
          "| 1 2 3 5 7 9 10 11 | 6 7 4 10 8 . . ."),
    ". 3 1 4 | 0 7 5 8 | 2 5 7 10",
    ". . 7 5 | 3 1 11 9 | 1 3 9 11",
    # Numbers that name no cell: rows of NA.
    paste(rep(". . . . . . . .", 6), collapse = " | "),
    "",
    "0 2 8 10",
    "3 6 . 11 | 3 6 . 11",
    "0 1 2 3 5 6 7 8"
  ),
  stringsAsFactors = FALSE
)

neighbour_names <- list(
  queen = c("NW", "N", "NE", "W", "E", "SW", "S", "SE"),
  rook = c("N", "W", "E", "S"),
  bishop = c("NW", "NE", "SW", "SE")
)

# The matrix a row of the table describes.
wanted_neighbours <- function(want, count, directions) {
  rows <- strsplit(strsplit(want, " | ", fixed = TRUE)[[1]], " ")
  values <- suppressWarnings(as.double(unlist(rows)))
  names <- neighbour_names[[directions]]
  matrix(values, nrow = count, ncol = length(names), byrow = TRUE,
         dimnames = list(NULL, names))
}

test_that("corners, edges, the inside and numbers of no cell, with and without wrap", {
  problems <- character()
  for (k in seq_len(nrow(neighbour_cases))) {
    case <- neighbour_cases[k, ]
    got <- adjacent_cells(case$dimension[[1]], case$cell[[1]],
                          case$directions, case$wrap)
    want <- wanted_neighbours(case$want, length(case$cell[[1]]),
                              case$directions)
    if (!identical(got, want)) {
      problems <- c(problems, sprintf(
        "%s x %s, cells %s, %s, wrap %s: got %s", case$dimension[[1]][1],
        case$dimension[[1]][2], paste(case$cell[[1]], collapse = " "),
        case$directions, case$wrap, show_rows(got)))
    }
  }
  expect_no_failures(problems, nrow(neighbour_cases), "adjacent_cells")
})

test_that("the neighbours are terra's adjacent(), less one, on random grids", {
  skip_without_peer("terra")
  set.seed(17)
  # Local grids are not wrapped; global longitude/latitude grids are wrapped
  # by terra, and here with wrap = TRUE. terra's grids of one column wrap
  # only to the west, so the global grids have two columns or more.
  compare <- function(k, global) {
    g <- small_grid()
    if (global) {
      g$dimension[1] <- max(2, g$dimension[1])
      g$extent <- c(-180, 180, -90, 90)
    }
    r <- as_raster(g, crs = if (global) "+proj=longlat" else "local")
    cells <- grid_cells(g$dimension)
    directions <- c("queen", "rook", "bishop")[k %% 3 + 1]
    got <- unname(adjacent_cells(g$dimension, cells, directions, wrap = global))
    theirs <- terra::adjacent(r, cells + 1, directions = directions) - 1
    theirs[is.nan(theirs)] <- NA
    if (!identical(got, unname(theirs))) {
      sprintf("%s, %s: %s", describe_grid(g), directions,
              difference(got, unname(theirs)))
    }
  }
  expect_no_failures(failures(25, function(k) compare(k, FALSE)), 25,
                     "adjacent_cells against terra, local grids")
  expect_no_failures(failures(25, function(k) compare(k, TRUE)), 25,
                     "adjacent_cells against terra, global grids with wrap")
})

test_that("cell numbers as integers, doubles and beyond 2^31 give the same neighbours", {
  expect_identical(adjacent_cells(c(4, 3), 5L), adjacent_cells(c(4, 3), 5))
  # 1e5 x 1e5 cells: the last cell's neighbours are beyond R's integers.
  last <- 1e10 - 1
  expect_identical(
    unname(adjacent_cells(c(1e5, 1e5), last, "rook")),
    matrix(c(last - 1e5, last - 1, NA, NA), 1)
  )
})
