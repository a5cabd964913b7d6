# cell_from_cell(), aggregate_grid() and disaggregate_grid(): the bits of
# placing centres, each cell in its block, the edges of the factors, and
# terra's grids.

# Cells of a grid to try: every cell of a small grid, or a sample, and
# numbers that name no cell.
some_cells <- function(dimension) {
  count <- prod(dimension)
  inside <- if (count <= 3000) seq_len(count) - 1 else sample.int(count, 3000) - 1
  c(inside, -1, count, NA, NaN, Inf)
}

test_that("cell_from_cell() is cell_from_xy() of the centres, bit for bit", {
  set.seed(21)
  check <- function(k) {
    from <- random_grid2()
    # `to` overlaps `from`, or lies within it, or beyond it.
    to <- random_grid2()
    if (k %% 3 == 0) {
      to$extent <- from$extent + c(-1, 1, -1, 1) * diff(from$extent)[c(1, 1, 3, 3)] / 3
    }
    cells <- some_cells(from$dimension)
    got <- cell_from_cell(from, cells, to)
    want <- cell_from_xy(to, xy_from_cell(from, cells))
    d <- difference(got, want, cells, bits = TRUE)
    if (!is.null(d)) paste(describe_grid(from), "to", describe_grid(to), d)
  }
  expect_no_failures(failures(200, check), 200, "cell_from_cell")
})

test_that("from a grid to its aggregate, each cell goes to its block", {
  set.seed(22)
  check <- function(k) {
    g <- random_grid2()
    # Factors of 1, within the grid, and beyond it.
    fact <- c(sample.int(3 * g$dimension[1], 1), sample.int(3 * g$dimension[2], 1))
    if (k %% 10 == 0) fact <- c(1, 1)
    coarse <- aggregate_grid(g, fact)
    cells <- some_cells(g$dimension)
    block <- pmin(fact, g$dimension)
    row <- cells %/% g$dimension[1]
    col <- cells %% g$dimension[1]
    want <- (row %/% block[2]) * coarse$dimension[["ncol"]] + col %/% block[1]
    want[is.na(cells) | cells < 0 | cells >= prod(g$dimension)] <- NA_real_
    got <- cell_from_cell(g, cells, coarse)
    d <- difference(got, want, cells)
    if (!is.null(d)) paste(describe_grid(g), "fact", toString(fact), d)
  }
  expect_no_failures(failures(200, check), 200, "cells to blocks")
})

# Each row: a grid, a factor, and the coarser grid, or the finer one.
factor_cases <- data.frame(
  dimension = I(list(c(1, 1), c(1, 1), c(5, 1), c(1, 5), c(5, 7), c(5, 7),
                     c(5, 7), c(4, 6), c(4, 6))),
  extent = I(list(c(0, 1, 0, 1), c(0, 1, 0, 1), c(0, 10, 0, 2),
                  c(0, 2, 0, 10), c(0, 5, 0, 7), c(0, 5, 0, 7),
                  c(0, 5, 0, 7), c(-2, 2, 1, 4), c(-2, 2, 1, 4))),
  fact = I(list(1, c(3, 2), c(2, 1), c(1, 2), 1, c(2, 3), c(9, 100), 2,
                c(4, 3))),
  coarse = I(list(
    # 1 x 1 stays one cell, whatever the factor.
    c(1, 1, 0, 1, 0, 1), c(1, 1, 0, 1, 0, 1),
    # One row and one column: a partial block widens the far edge.
    c(3, 1, 0, 12, 0, 2), c(1, 3, 0, 2, -2, 10),
    # A factor of 1 gives the grid; partial blocks at the right and bottom;
    # a factor larger than the grid gives one cell over the grid.
    c(5, 7, 0, 5, 0, 7), c(3, 3, 0, 6, -2, 7), c(1, 1, 0, 5, 0, 7),
    # Blocks that fill the grid keep its extent.
    c(2, 3, -2, 2, 1, 4), c(1, 2, -2, 2, 1, 4)
  )),
  fine = I(list(
    c(1, 1, 0, 1, 0, 1), c(3, 2, 0, 1, 0, 1), c(10, 1, 0, 10, 0, 2),
    c(1, 10, 0, 2, 0, 10), c(5, 7, 0, 5, 0, 7), c(10, 21, 0, 5, 0, 7),
    c(45, 700, 0, 5, 0, 7), c(8, 12, -2, 2, 1, 4), c(16, 18, -2, 2, 1, 4)
  ))
)

as_grid <- function(v) {
  list(dimension = c(ncol = v[[1]], nrow = v[[2]]),
       extent = c(xmin = v[[3]], xmax = v[[4]], ymin = v[[5]], ymax = v[[6]]))
}

test_that("1 x 1, one row, one column, factors of 1 and beyond the grid", {
  problems <- character()
  for (k in seq_len(nrow(factor_cases))) {
    case <- factor_cases[k, ]
    args <- list(case$dimension[[1]], case$extent[[1]], case$fact[[1]])
    coarse <- do.call(aggregate_grid, args)
    fine <- do.call(disaggregate_grid, args)
    shown <- paste(vapply(args, deparse1, ""), collapse = ", ")
    if (!identical(coarse, as_grid(case$coarse[[1]]))) {
      problems <- c(problems, paste0("aggregate_grid(", shown, ") gives ",
                                     deparse1(unlist(coarse))))
    }
    if (!identical(fine, as_grid(case$fine[[1]]))) {
      problems <- c(problems, paste0("disaggregate_grid(", shown, ") gives ",
                                     deparse1(unlist(fine))))
    }
  }
  expect_no_failures(problems, 2 * nrow(factor_cases), "grids of factors")
})

test_that("aggregate and disaggregate give terra's grids", {
  skip_without_peer("terra")
  set.seed(23)
  check <- function(k) {
    g <- small_grid(80L)
    fact <- sample.int(100L, 2L, replace = TRUE)
    r <- as_raster(g)
    # terra reads two factors rows first.
    theirs <- terra::aggregate(r, fact = rev(fact))
    ours <- aggregate_grid(g, fact)
    e <- as.vector(terra::ext(theirs))[c("xmin", "xmax", "ymin", "ymax")]
    filled <- ours$dimension * pmin(fact, g$dimension) == g$dimension
    # Where blocks fill the grid, its own edge stays, which terra computes.
    want_extent <- ifelse(c(TRUE, filled[1], filled[2], TRUE),
                          g$extent, e)
    names(want_extent) <- names(e)
    fine <- disaggregate_grid(g, fact)
    theirs_fine <- terra::disagg(r, fact = rev(fact))
    fine_extent <- as.vector(terra::ext(theirs_fine))[c("xmin", "xmax", "ymin", "ymax")]
    problems <- c(
      if (!identical(unname(ours$dimension), dim(theirs)[2:1])) "aggregate dimension",
      if (!identical(ours$extent, want_extent)) {
        paste("aggregate extent", digits17(ours$extent), "for", digits17(want_extent))
      },
      if (!identical(unname(fine$dimension), dim(theirs_fine)[2:1])) "disaggregate dimension",
      if (!identical(unname(fine$extent), unname(fine_extent))) "disaggregate extent"
    )
    if (length(problems) > 0) {
      paste(describe_grid(g), "fact", toString(fact), paste(problems, collapse = "; "))
    }
  }
  expect_no_failures(failures(40, check), 40, "aggregate and disaggregate against terra")
})

test_that("the grid to map to comes by name, and terra's cells agree", {
  # Every form of both grids gives the same bits: test-grid-forms.R.
  from <- list(dimension = c(7, 5), extent = c(-1.3, 2.9, 10.1, 10.6))
  # No centre of `from` on a bound of `to`, where terra's centres and rule
  # need not agree with kelbim's.
  to <- list(dimension = c(3, 2), extent = c(-1.05, 2.05, 10.02, 10.53))
  cells <- c(0:34, -1, NA)
  want <- cell_from_cell(from$dimension, from$extent, cells, to)
  expect_identical(cell_from_cell(from, cells, to = to), want)
  expect_identical(cell_from_cell(from, to = to, cell = cells), want)
  skip_without_peer("terra")
  r_from <- as_raster(from)
  r_to <- as_raster(to)
  # terra's cells are kelbim's plus one.
  inside <- 0:34
  theirs <- terra::cellFromXY(r_to, terra::xyFromCell(r_from, inside + 1)) - 1
  theirs[is.nan(theirs)] <- NA
  expect_identical(cell_from_cell(r_from, inside, r_to), theirs)
})
