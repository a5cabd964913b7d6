# Helpers of the polygon and line tests (test-polygons.R, test-lines.R).
# Coordinates in these tests are multiples of 1/8 and grids have cells of
# 1/2 from whole bounds, so that R's doubles compute every product and sum
# below exactly.

# Whether each centre (cx, cy) is inside a polygon, a list of rings, by the
# even-odd rule, a centre on the boundary counting as inside when the
# interior lies immediately right of it, or below it on a horizontal edge:
# the parity of the edges that cross the line just below cy at or left of
# cx.
inside_polygon <- function(rings, cx, cy) {
  inside <- logical(length(cx))
  for (ring in rings) {
    n <- nrow(ring)
    for (k in seq_len(n)) {
      a <- ring[k, ]
      b <- ring[if (k == n) 1L else k + 1L, ]
      if (a[2] == b[2]) next
      lo <- if (a[2] < b[2]) a else b
      hi <- if (a[2] < b[2]) b else a
      crosses <- lo[2] < cy & cy <= hi[2]
      left <- (cy - lo[2]) * (hi[1] - lo[1]) <= (cx - lo[1]) * (hi[2] - lo[2])
      inside <- xor(inside, crosses & left)
    }
  }
  inside
}

# The cells of a grid whose centres are inside each feature, a list of
# lists of rings, as cells_in_polygons(rule = "centre") gives them.
brute_centre <- function(d, e, features) {
  cells <- seq_len(d[1] * d[2]) - 1
  xy <- xy_from_cell(d, e, cells)
  out <- lapply(seq_along(features), function(i) {
    keep <- inside_polygon(features[[i]], xy[, 1], xy[, 2])
    data.frame(id = rep(i, sum(keep)), cell = cells[keep])
  })
  out <- do.call(rbind, out)
  out$id <- as.integer(out$id)
  rownames(out) <- NULL
  out
}

# A random ring of n vertices on the lattice of 1/8 within (lo, hi): often
# on cell centres and grid lines, and crossing itself.
random_ring <- function(n, lo, hi) {
  cbind(sample(seq(lo, hi, by = 1 / 8), n, TRUE),
        sample(seq(lo, hi, by = 1 / 8), n, TRUE))
}

# A random ring of n vertices that neither crosses nor touches itself: points
# in (lo, hi) on both axes, on the lattice of 1/8 or anywhere, in the order
# of their directions from a centre that each turns less than half a turn
# from the one before, so that the ring goes once round the centre,
# counter-clockwise. The centre is its attribute "centre".
random_star <- function(n, lo, hi, lattice = TRUE) {
  on <- seq(lo, hi, by = 1 / 8)
  repeat {
    ring <- if (lattice) {
      cbind(sample(on, n, TRUE), sample(on, n, TRUE))
    } else {
      cbind(stats::runif(n, lo, hi), stats::runif(n, lo, hi))
    }
    centre <- colMeans(ring)
    if (lattice) centre <- round(centre * 8) / 8
    dx <- ring[, 1] - centre[1]
    dy <- ring[, 2] - centre[2]
    o <- order(atan2(dy, dx))
    dx <- dx[o]
    dy <- dy[o]
    turn <- dx * c(dy[-1], dy[1]) - dy * c(dx[-1], dx[1])
    # Off the lattice the turns are rounded: a margin keeps them clear of 0.
    if (all(turn > if (lattice) 0 else 1e-9 * (hi - lo)^2)) {
      return(structure(ring[o, , drop = FALSE], centre = centre))
    }
  }
}

# A ring from random_star() shrunk towards its centre: a hole within it.
shrunk <- function(ring, by = 1 / 2) {
  centre <- attr(ring, "centre")
  cbind(centre[1] + (ring[, 1] - centre[1]) * by,
        centre[2] + (ring[, 2] - centre[2]) * by)
}

# The area of a ring, positive when it turns counter-clockwise.
ring_area <- function(m) {
  x <- m[, 1]
  y <- m[, 2]
  sum(x * c(y[-1], y[1]) - c(x[-1], x[1]) * y) / 2
}

# A tiling of (0, 8) x (0, 6) by 4 x 3 quadrilaterals whose shared corners
# move by multiples of 1/4, onto cell centres and grid lines.
random_tiling <- function() {
  jitter <- function(n) sample(seq(-0.75, 0.75, by = 0.25), n, TRUE)
  gx <- outer(0:4 * 2, rep(1, 4))
  gy <- outer(rep(1, 5), 0:3 * 2)
  inner_x <- 2:4
  inner_y <- 2:3
  gx[inner_x, ] <- gx[inner_x, ] + jitter(length(gx[inner_x, ]))
  gy[, inner_y] <- gy[, inner_y] + jitter(length(gy[, inner_y]))
  tiles <- list()
  for (i in 1:4) for (j in 1:3) {
    corners <- rbind(c(i, j), c(i + 1, j), c(i + 1, j + 1), c(i, j + 1))
    tiles[[length(tiles) + 1L]] <- list(cbind(gx[corners], gy[corners]))
  }
  tiles
}

# The cell of each point (x, y) by a grid's own lines, xmin + k * step and
# ymax - k * step with each product rounded and the outer lines the
# extent's, and the tie rule: a point on an inner line belongs to the cell
# below it and right of it. A coordinate within 1e-7 of a cell of a line is
# on that line. NA off the extent.
lines_cell <- function(d, e, x, y) {
  sx <- (e[2] - e[1]) / d[1]
  sy <- (e[4] - e[3]) / d[2]
  xs <- e[1] + seq_len(d[1] - 1) * sx
  ys <- e[4] - seq_len(d[2] - 1) * sy
  on_line <- function(v, lines, step) {
    vapply(v, function(u) {
      k <- which.min(abs(u - lines))
      if (abs(u - lines[k]) <= 1e-7 * step) lines[k] else u
    }, 0)
  }
  x <- on_line(x, c(e[1], xs, e[2]), sx)
  y <- on_line(y, c(e[3], ys, e[4]), sy)
  col <- findInterval(x, xs)
  row <- findInterval(-y, -ys)
  off <- x < e[1] | x > e[2] | y < e[3] | y > e[4]
  ifelse(off, NA_real_, as.double(row) * d[1] + col)
}

# Whether the segment from a to b holds a point of each box x0 <= x < x1,
# y0 < y <= y1 (x <= x1 too where `right`, y >= y0 where `bottom`), decided
# exactly: coordinates are whole numbers small enough that every product
# below is exact. The segment is a + t (b - a), 0 <= t <= 1; each side of
# the box bounds t by a fraction n / d (d > 0), closed or open.
segment_meets <- function(a, b, x0, x1, y0, y1, right, bottom) {
  k <- length(x0)
  lo_n <- rep(0, k)
  lo_d <- rep(1, k)
  lo_open <- rep(FALSE, k)
  hi_n <- rep(1, k)
  hi_d <- rep(1, k)
  hi_open <- rep(FALSE, k)
  ok <- rep(TRUE, k)
  # v0 + t dv >= bound (`above`) or <= bound, strictly where `open`.
  side <- function(v0, dv, bound, above, open) {
    if (dv == 0) {
      holds <- if (above) v0 > bound | (v0 == bound & !open)
               else v0 < bound | (v0 == bound & !open)
      ok <<- ok & holds
      return()
    }
    n <- (bound - v0) * sign(dv)
    d <- abs(dv)
    if (above == (dv > 0)) {
      later <- n * lo_d > lo_n * d | (n * lo_d == lo_n * d & open)
      lo_n <<- ifelse(later, n, lo_n)
      lo_d <<- ifelse(later, d, lo_d)
      lo_open <<- ifelse(later, open, lo_open)
    } else {
      sooner <- n * hi_d < hi_n * d | (n * hi_d == hi_n * d & open)
      hi_n <<- ifelse(sooner, n, hi_n)
      hi_d <<- ifelse(sooner, d, hi_d)
      hi_open <<- ifelse(sooner, open, hi_open)
    }
  }
  side(a[1], b[1] - a[1], x0, TRUE, FALSE)
  side(a[1], b[1] - a[1], x1, FALSE, !right)
  side(a[2], b[2] - a[2], y0, TRUE, !bottom)
  side(a[2], b[2] - a[2], y1, FALSE, FALSE)
  gap <- hi_n * lo_d - lo_n * hi_d
  ok & (gap > 0 | (gap == 0 & !lo_open & !hi_open))
}
