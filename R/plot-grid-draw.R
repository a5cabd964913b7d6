# The drawing of plot_grid(): a grid drawn so that it can be read at any size
# on the device. Cell numbers, centres, borders and row and column numbers
# are drawn only where they fit the cells as the device shows them;
# coordinate axes are always drawn, and points off the picture are shown by
# an arrow at its edge.

grid_colours <- list(points = "#b8412c", numbers = "#1f5fa8",
                     fill = c("grey93", "grey85"), border = "grey40")

# Draws the grid of ncol by nrow cells over extent, with its cells numbered
# 0 to ncol * nrow - 1 and their centres, and leaves the plot's coordinates
# set to it.
draw_grid <- function(ncol, nrow, extent, cells, centres) {
  g <- list(ncol = ncol, nrow = nrow, xmin = extent[1L], xmax = extent[2L],
            ymin = extent[3L], ymax = extent[4L])
  g$sx <- (g$xmax - g$xmin) / ncol
  g$sy <- (g$ymax - g$ymin) / nrow
  cell_in <- set_up_picture(g)
  # Column numbers above and row numbers right, every k-th where a label
  # for each would crowd them.
  col_step <- label_step(g$sx, graphics::strwidth(ncol - 1, cex = 0.8) * 1.6)
  row_step <- label_step(g$sy, graphics::strheight("0", cex = 0.8) * 1.8)
  cols <- seq(0, ncol - 1, by = col_step)
  rows <- seq(0, nrow - 1, by = row_step)
  draw_cells(g, cells, cols, rows, cell_in)
  draw_axes(g, cols, rows, col_step, row_step)
  draw_cell_numbers(g, cells, centres, cell_in)
}

# Opens the picture of grid g, with room around its extent for points just
# off it, and gives the size of a cell on the device, in inches.
set_up_picture <- function(g) {
  graphics::par(mar = c(5.2, 4.6, 5.4, 4.2), mgp = c(2.4, 0.7, 0))
  graphics::plot.new()
  # Half a cell, or more.
  pad <- max(0.04 * (g$xmax - g$xmin), 0.04 * (g$ymax - g$ymin),
             0.5 * g$sx, 0.5 * g$sy)
  graphics::plot.window(xlim = c(g$xmin - pad, g$xmax + pad),
                        ylim = c(g$ymin - pad, g$ymax + pad), asp = 1,
                        xaxs = "i", yaxs = "i")
  usr <- graphics::par("usr")
  pin <- graphics::par("pin")
  min(g$sx / (usr[2L] - usr[1L]) * pin[1L],
      g$sy / (usr[4L] - usr[3L]) * pin[2L])
}

# The cells of grid g, `cell_in` inches wide on the device: those large
# enough to tell apart each, in a checkerboard; smaller ones as one area
# ruled at the numbered columns `cols` and rows `rows`. Then the extent's
# frame.
draw_cells <- function(g, cells, cols, rows, cell_in) {
  if (cell_in >= 0.08) {
    left <- g$xmin + (seq_len(g$ncol) - 1) * g$sx
    top <- g$ymax - (seq_len(g$nrow) - 1) * g$sy
    graphics::rect(rep(left, g$nrow), rep(top - g$sy, each = g$ncol),
                   rep(left + g$sx, g$nrow), rep(top, each = g$ncol),
                   col = grid_colours$fill[(cells %/% g$ncol +
                                              cells %% g$ncol) %% 2 + 1],
                   border = grid_colours$border, lwd = 0.5)
  } else {
    graphics::rect(g$xmin, g$ymin, g$xmax, g$ymax,
                   col = grid_colours$fill[1L], border = NA)
    graphics::segments(g$xmin + cols * g$sx, g$ymin, g$xmin + cols * g$sx,
                       g$ymax, col = grid_colours$fill[2L])
    graphics::segments(g$xmin, g$ymax - rows * g$sy, g$xmax,
                       g$ymax - rows * g$sy, col = grid_colours$fill[2L])
  }
  graphics::rect(g$xmin, g$ymin, g$xmax, g$ymax, border = "black", lwd = 2)
}

# Coordinates below and left, the numbers `cols` of columns above and
# `rows` of rows right (every `col_step`-th and `row_step`-th), and the
# title, which says the grid's size and extent.
draw_axes <- function(g, cols, rows, col_step, row_step) {
  graphics::axis(1, cex.axis = 0.8)
  graphics::axis(2, las = 1, cex.axis = 0.8)
  graphics::title(xlab = "x", ylab = "y")
  graphics::axis(3, at = g$xmin + (cols + 0.5) * g$sx, labels = cols,
                 col.axis = grid_colours$numbers, font.axis = 2,
                 cex.axis = 0.8, col = grid_colours$numbers, tcl = -0.3)
  graphics::axis(4, at = g$ymax - (rows + 0.5) * g$sy, labels = rows,
                 las = 1, col.axis = grid_colours$numbers, font.axis = 2,
                 cex.axis = 0.8, col = grid_colours$numbers, tcl = -0.3)
  graphics::mtext(if (col_step == 1) "col" else sprintf("col (every %d)",
                                                        col_step),
                  side = 3, line = 1.8, col = grid_colours$numbers,
                  cex = 0.8)
  graphics::mtext(if (row_step == 1) "row" else sprintf("row (every %d)",
                                                        row_step),
                  side = 4, line = 2.4, col = grid_colours$numbers,
                  cex = 0.8)
  graphics::title(sprintf("%d columns by %d rows over (%s, %s) x (%s, %s)",
                          as.integer(g$ncol), as.integer(g$nrow),
                          format(g$xmin), format(g$xmax), format(g$ymin),
                          format(g$ymax)),
                  line = 3.4, cex.main = 1)
}

# The line above the title of a tile: its parent and its window there.
draw_parent <- function(tile) {
  p <- tile$parent
  graphics::mtext(sprintf(
    "tile of the %d x %d grid over (%s, %s) x (%s, %s), from its col %d, row %d",
    as.integer(p$dimension[[1L]]), as.integer(p$dimension[[2L]]),
    format(p$extent[[1L]]), format(p$extent[[2L]]), format(p$extent[[3L]]),
    format(p$extent[[4L]]), as.integer(tile$window[["col"]]),
    as.integer(tile$window[["row"]])), side = 3, line = 4.4, cex = 0.8)
}

# The centres of cells `cell_in` inches wide, where they have room, and
# the cells' numbers at the largest size that fits every cell, if any does,
# with a note below that says how cells are numbered.
draw_cell_numbers <- function(g, cells, centres, cell_in) {
  size <- Filter(function(cex) {
    graphics::strwidth(max(cells), cex = cex) <= 0.9 * g$sx &&
      graphics::strheight("0", cex = cex) <= 0.4 * g$sy
  }, c(0.8, 0.7, 0.6, 0.5))
  if (cell_in >= 0.12) {
    graphics::points(centres[, "x"], centres[, "y"], pch = 19,
                     cex = if (cell_in >= 0.3) 0.5 else 0.25, col = "grey30")
  }
  if (length(size) > 0L) {
    graphics::text(centres[, "x"], centres[, "y"] + 0.22 * g$sy, cells,
                   cex = size[[1L]])
    note <- "cell = row * ncol + col, numbered in each cell"
  } else {
    note <- "cell = row * ncol + col (cells too small on this device to number)"
  }
  graphics::mtext(note, side = 1, line = 3.8, cex = 0.75, col = "grey25")
}

# The step between labels of lines `size` apart (in plot units) that are
# `room` wide: 1 when each has room, else the first of 2, 5, 10, 20, ...
# that spaces them apart.
label_step <- function(size, room) {
  steps <- as.vector(outer(c(1, 2, 5), 10^(0:9)))
  steps[which(steps * size >= room)[1L]]
}

# Draws the points (x, y), each labelled with its cell, or NA. A point
# beyond the picture is an arrow at its edge that points to it, labelled
# with its coordinates. Labels are left out when there are too many points
# to read them.
draw_points <- function(x, y, cell) {
  known <- !is.na(x) & !is.na(y)
  usr <- graphics::par("usr")
  inside <- known & x >= usr[1L] & x <= usr[2L] & y >= usr[3L] & y <= usr[4L]
  labelled <- sum(known) <= 40L
  colour <- grid_colours$points
  graphics::points(x[inside], y[inside], pch = 4, lwd = 2, col = colour)
  if (labelled && any(inside)) {
    # A label goes right of its point, or left where it would reach past the
    # picture into the row numbers.
    label <- ifelse(is.na(cell[inside]), "NA", cell[inside])
    reach <- x[inside] + graphics::strwidth(label, cex = 0.75, font = 2) +
      graphics::strwidth("m", cex = 0.75)
    graphics::text(x[inside], y[inside], label,
                   pos = ifelse(reach > usr[2L], 2, 4), offset = 0.3,
                   cex = 0.75, col = colour, font = 2)
  }
  away <- which(known & !inside)
  if (length(away) == 0L) return(invisible())
  # The edge point nearest each, and an arrow to it from within.
  ex <- pmin(pmax(x[away], usr[1L]), usr[2L])
  ey <- pmin(pmax(y[away], usr[3L]), usr[4L])
  dx <- sign(x[away] - ex) * 0.05 * (usr[2L] - usr[1L])
  dy <- sign(y[away] - ey) * 0.05 * (usr[4L] - usr[3L])
  graphics::arrows(ex - dx, ey - dy, ex, ey, length = 0.08, lwd = 2,
                   col = colour)
  if (labelled) {
    # Beside the arrow's tail across the picture, and beside the middle of
    # an arrow up or down, clear of the frame and the axes.
    shown <- sprintf("(%s, %s)", signif(x[away], 4), signif(y[away], 4))
    across <- dx != 0
    graphics::text(ifelse(across, ex - dx, ex), ifelse(across, ey - dy,
                                                        ey - dy / 2),
                   shown, cex = 0.7, col = colour,
                   pos = ifelse(dx > 0, 2, 4), offset = 0.3, xpd = TRUE)
  }
  invisible()
}
