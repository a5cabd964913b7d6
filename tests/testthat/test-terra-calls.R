# The table of "Coming from terra": each kelbim call gives terra's answer for
# the call it stands for, on terra's elev.tif and on a raster of 7 x 5 cells.

test_that("each call of the table gives terra's answer", {
  skip_without_peer("terra")
  elev <- terra::rast(system.file("ex/elev.tif", package = "terra"))
  small <- terra::rast(ncols = 7, nrows = 5, xmin = -3, xmax = 4, ymin = 0,
                       ymax = 10, crs = "local")
  set.seed(21)
  # terra's NaN and NA are kelbim's NA.
  na <- function(v) {
    v[is.na(v)] <- NA
    v
  }
  # The lines of r that the bounds of an extent lie on, whole numbers
  # counted from xmin and from ymax: how terra's extents and kelbim's are
  # compared, since terra computes the lines in another order. v is a
  # SpatRaster, a SpatExtent, or kelbim's named extent.
  lines_of <- function(r, v) {
    if (!is.numeric(v)) v <- as.vector(terra::ext(v))
    e <- as.vector(terra::ext(r))
    res <- terra::res(r)
    unname(round(c((v[c("xmin", "xmax")] - e[["xmin"]]) / res[1],
                   (e[["ymax"]] - v[c("ymax", "ymin")]) / res[2])))
  }
  # A random region within r, wider and taller than a cell and a half, so
  # that it holds a cell under every snap.
  region <- function(r) {
    e <- as.vector(terra::ext(r))
    side <- function(min, max, cell) {
      lo <- stats::runif(1, min, max - 1.5 * cell)
      c(lo, stats::runif(1, lo + 1.5 * cell, max))
    }
    c(side(e[["xmin"]], e[["xmax"]], terra::res(r)[1]),
      side(e[["ymin"]], e[["ymax"]], terra::res(r)[2]))
  }
  rows <- list()
  for (name in c("elev", "small")) {
    r <- list(elev = elev, small = small)[[name]]
    n <- terra::ncell(r)
    e <- as.vector(terra::ext(r))
    xy <- cbind(x = stats::runif(50, e[["xmin"]] - 0.1, e[["xmax"]] + 0.1),
                y = stats::runif(50, e[["ymin"]] - 0.1, e[["ymax"]] + 0.1))
    k <- c(1, n, sample(n, 20))
    i <- c(1, terra::nrow(r), sample(terra::nrow(r), 5))
    j <- c(1, terra::ncol(r), sample(terra::ncol(r), 5))
    rows <- c(rows, list(
      list(name, "cellFromXY", na(terra::cellFromXY(r, xy)),
           cell_from_xy(r, xy) + 1),
      # Centres are computed in another order, so they are compared by the
      # cells that hold them.
      list(name, "xyFromCell", cell_from_xy(r, terra::xyFromCell(r, k)),
           cell_from_xy(r, xy_from_cell(r, k - 1))),
      list(name, "rowFromY", na(terra::rowFromY(r, xy[, "y"])),
           row_from_y(r, xy[, "y"]) + 1),
      list(name, "colFromX", na(terra::colFromX(r, xy[, "x"])),
           col_from_x(r, xy[, "x"]) + 1),
      list(name, "cellFromRowCol", terra::cellFromRowCol(r, i, j),
           cell_from_rowcol(r, i - 1, j - 1) + 1),
      list(name, "rowFromCell", terra::rowFromCell(r, k),
           row_from_cell(r, k - 1) + 1),
      list(name, "colFromCell", terra::colFromCell(r, k),
           col_from_cell(r, k - 1) + 1),
      list(name, "xFromCol", col_from_x(r, terra::xFromCol(r, j)),
           col_from_x(r, x_from_col(r, j - 1))),
      list(name, "yFromRow", row_from_y(r, terra::yFromRow(r, i)),
           row_from_y(r, y_from_row(r, i - 1)))
    ))
    # Planar areas only: terra bounds longitude/latitude cells otherwise.
    if (name == "small") {
      rows <- c(rows, list(list(
        name, "cellSize",
        terra::values(terra::cellSize(r, unit = "m", transform = FALSE),
                      mat = FALSE),
        cell_areas(r))))
    }
    for (directions in c("queen", "rook", "bishop")) {
      rows <- c(rows, list(list(
        name, paste("adjacent", directions),
        unname(na(terra::adjacent(r, k, directions))),
        unname(adjacent_cells(r, k - 1, directions) + 1))))
    }
    for (fact in list(c(2, 3), c(3, 1), 4)) {
      a <- terra::aggregate(r, fact)
      d <- terra::disagg(r, fact)
      rev_fact <- rev(fact)
      rows <- c(rows, list(
        list(name, "aggregate", c(terra::ncol(a), terra::nrow(a)),
             unname(aggregate_grid(r, rev_fact)$dimension)),
        list(name, "disagg", c(terra::ncol(d), terra::nrow(d)),
             unname(disaggregate_grid(r, rev_fact)$dimension))
      ))
    }
    for (m in 1:15) {
      v <- region(r)
      te <- terra::ext(v)
      rows <- c(rows, list(
        list(name, "cells", as.double(terra::cells(r, te)),
             cells_in_extent(r, te, snap = "near") + 1),
        list(name, "crop", lines_of(r, terra::crop(r, te)),
             lines_of(r, crop_grid(r, te, snap = "near")$extent)),
        list(name, "crop out", lines_of(r, terra::crop(r, te, snap = "out")),
             lines_of(r, crop_grid(r, te)$extent)),
        list(name, "align", lines_of(r, terra::align(te, r)),
             lines_of(r, align_extent(r, te, snap = "near"))),
        list(name, "align out", lines_of(r, terra::align(te, r, snap = "out")),
             lines_of(r, align_extent(r, te)))
      ))
    }
  }
  problems <- character()
  for (row in rows) {
    if (!identical(as.double(row[[3]]), as.double(row[[4]])) ||
        !identical(dim(row[[3]]), dim(row[[4]]))) {
      problems <- c(problems, sprintf("%s, %s: terra %s, kelbim %s", row[[1]],
                                      row[[2]], deparse1(row[[3]]),
                                      deparse1(row[[4]])))
    }
  }
  expect_no_failures(problems, length(rows), "the calls that match terra's")
  # The defaults differ: kelbim snaps out where terra takes the nearest line.
  te <- terra::ext(6.006, 6.05, 49.7, 49.73)
  expect_false(identical(as.double(terra::cells(elev, te)),
                         cells_in_extent(elev, te) + 1))
})
