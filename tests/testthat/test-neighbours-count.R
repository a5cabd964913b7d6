# count_in_cells(): the cells of cell_from_xy(), counted in one pass, in a
# matrix as the grid is drawn.

# Points over a grid: on every bound and next to it, scattered over the
# extent and a little beyond, and with missing and infinite coordinates.
points_over <- function(g, n) {
  e <- g$extent
  along <- function(min, max, cells) {
    bounds <- min + (0:cells) * ((max - min) / cells)
    width <- max - min
    c(bounds, bounds * (1 + 2^-52), stats::runif(n, min - width / 50, max + width / 50))
  }
  x <- along(e[1], e[2], g$dimension[1])
  y <- along(e[3], e[4], g$dimension[2])
  m <- max(length(x), length(y))
  x <- c(sample(x, m, replace = TRUE), NA, NaN, Inf, 0)
  y <- c(sample(y, m, replace = TRUE), 0, 1, 1, -Inf)
  list(x = x, y = y)
}

# The count as R writes it from cell_from_xy(): tabulated cells, row by row.
tabulated <- function(g, x, y, w = NULL) {
  cells <- cell_from_xy(g, x, y)
  ncell <- prod(g$dimension)
  counts <- if (is.null(w)) {
    tabulate(cells + 1, ncell)
  } else {
    inside <- !is.na(cells)
    sums <- numeric(ncell)
    for (i in which(inside)) sums[cells[i] + 1] <- sums[cells[i] + 1] + w[i]
    sums
  }
  m <- matrix(as.double(counts), g$dimension[2], g$dimension[1], byrow = TRUE)
  structure(m, left_out = as.double(sum(is.na(cells))),
            weighted = if (!is.null(w)) TRUE)
}

test_that("the count is tabulate() of cell_from_xy(), in rows from the top", {
  set.seed(31)
  check <- function(k) {
    g <- small_grid(40L)
    p <- points_over(g, 500)
    w <- if (k %% 2 == 0) stats::runif(length(p$x)) else NULL
    got <- count_in_cells(g, p$x, p$y, w = w)
    want <- tabulated(g, p$x, p$y, w)
    if (!identical(got, want)) {
      paste(describe_grid(g), if (is.null(w)) "counted" else "weighted",
            difference(got, want), "left out", attr(got, "left_out"),
            "for", attr(want, "left_out"))
    }
  }
  expect_no_failures(failures(100, check), 100, "count_in_cells")
})

# Each row: a grid, points and weights, and the count by rows, "|" between
# rows, with the number left out.
count_cases <- data.frame(
  dimension = I(list(c(1, 1), c(1, 1), c(3, 1), c(1, 3), c(2, 2), c(2, 2),
                     c(2, 2), c(2, 2), c(2, 2))),
  x = I(list(0.5, c(5, NA), c(0, 1, 2, 3, 3.1), c(0.5, 0.5, 0.5, 0.5),
             double(), c(0.5, 1.5), 1, c(0.5, 1.5, 1.5), c(0.5, 0.5))),
  y = I(list(0.5, c(0.5, 0.5), 0.5, c(0, 1, 3, 3.5), double(), c(1.5, 0.5),
             c(0.5, 1.5, NaN), 1.5, c(1.5, 1.5))),
  w = I(list(NULL, NULL, NULL, NULL, NULL, NULL, NULL, c(1, 2, 4),
             c(1, NA))),
  extent = I(list(c(0, 1, 0, 1), c(0, 1, 0, 1), c(0, 3, 0, 1), c(0, 1, 0, 3),
                  c(0, 2, 0, 2), c(0, 2, 0, 2), c(0, 2, 0, 2), c(0, 2, 0, 2),
                  c(0, 2, 0, 2))),
  want = c(
    # One cell, and points off it.
    "1", "0",
    # One row: the edges belong to the cells along them.
    "1 1 2",
    # One column, rows from the top; a point on an inner bound is in the
    # cell below it.
    "1 | 0 | 2",
    # No points; the top-left and bottom-right cells; x recycled.
    "0 0 | 0 0", "1 0 | 0 1", "0 1 | 0 1",
    # Weights summed, and an NA weight makes its cell NA.
    "1 6 | 0 0", "NA 0 | 0 0"
  ),
  left_out = c(0, 2, 1, 1, 0, 0, 1, 0, 0),
  stringsAsFactors = FALSE
)

test_that("1 x 1, one row, one column, no points, weights and NA weights", {
  problems <- character()
  for (k in seq_len(nrow(count_cases))) {
    case <- count_cases[k, ]
    got <- count_in_cells(case$dimension[[1]], case$extent[[1]], case$x[[1]],
                          case$y[[1]], case$w[[1]])
    rows <- strsplit(strsplit(case$want, " | ", fixed = TRUE)[[1]], " ")
    values <- suppressWarnings(as.double(unlist(rows)))
    want <- structure(matrix(values, case$dimension[[1]][2], byrow = TRUE),
                      left_out = case$left_out,
                      weighted = if (!is.null(case$w[[1]])) TRUE)
    if (!identical(got, want)) {
      problems <- c(problems, sprintf("case %d: got %s, left out %s", k,
                                      show_rows(got), attr(got, "left_out")))
    }
  }
  expect_no_failures(problems, nrow(count_cases), "count_in_cells")
})

test_that("points come in every form that cell_from_xy() takes", {
  g <- list(dimension = c(4, 3), extent = c(0, 4, 0, 3))
  x <- c(0.5, 1.5, 3.9, 5, 0.1)
  y <- c(2.5, 0.5, 0.1, 1, 2.9)
  want <- count_in_cells(g$dimension, g$extent, x, y)
  forms <- list(
    matrix = count_in_cells(g$dimension, g$extent, cbind(x, y)),
    unnamed_matrix = count_in_cells(g$dimension, g$extent, unname(cbind(x, y))),
    data_frame = count_in_cells(g, data.frame(id = 1:5, lat = y, lon = x)),
    named = count_in_cells(g, y = y, x = x),
    integers = count_in_cells(c(4L, 3L), c(0L, 4L, 0L, 3L), x, y)
  )
  problems <- unlist(Map(function(name, got) {
    if (!identical(got, want)) name
  }, names(forms), forms))
  expect_no_failures(problems, length(forms), "point forms")
})

test_that("the count is terra's rasterize() of the points with length", {
  skip_without_peer("terra")
  set.seed(32)
  check <- function(k) {
    g <- small_grid(50L)
    e <- g$extent
    n <- 2000
    xy <- cbind(stats::runif(n, e[1], e[2]), stats::runif(n, e[3], e[4]))
    r <- as_raster(g)
    theirs <- terra::rasterize(terra::vect(xy, crs = "local"), r, fun = "length")
    theirs <- terra::as.matrix(theirs, wide = TRUE)
    theirs[is.na(theirs)] <- 0
    got <- count_in_cells(g, xy)
    if (!identical(unclass(got)[seq_along(got)], as.double(theirs))) {
      paste(describe_grid(g), difference(c(got), as.double(theirs)))
    }
  }
  expect_no_failures(failures(20, check), 20, "count_in_cells against terra")
})

test_that("points counted in chunks, each added to the last, are one call", {
  set.seed(33)
  check <- function(k) {
    g <- small_grid(40L)
    p <- points_over(g, 300)
    n <- length(p$x)
    w <- switch(k %% 3 + 1, NULL, stats::rnorm(n) * 10^stats::runif(n, -3, 3),
                sample(c(stats::runif(n), NA), n))
    want <- count_in_cells(g, p$x, p$y, w = w)
    # Chunks of random sizes, some of them empty, in order; the first from
    # nothing, or from a matrix of zeros with no left_out.
    ends <- sort(c(0, sample.int(n, sample.int(6L, 1L), replace = TRUE), n))
    got <- if (k %% 2 == 0) NULL else matrix(0, g$dimension[2], g$dimension[1])
    for (i in seq_len(length(ends) - 1)) {
      part <- if (ends[i] < ends[i + 1]) (ends[i] + 1):ends[i + 1] else integer()
      got <- count_in_cells(g, cbind(x = p$x[part], y = p$y[part]),
                            w = w[part], counts = got)
    }
    if (!identical(got, want)) {
      paste(describe_grid(g), if (is.null(w)) "counted" else "weighted",
            "in", length(ends) - 1, "chunks:", difference(got, want))
    }
  }
  expect_no_failures(failures(60, check), 60, "chunked count_in_cells")
})

test_that("the counts added to are a copy, and left_out adds up", {
  d <- c(2, 2)
  e <- c(0, 2, 0, 2)
  counts <- structure(matrix(c(1, 2, 3, 4), 2), left_out = 5)
  got <- count_in_cells(d, e, c(0.5, 9, 1.5), c(1.5, 0, 0.5), counts = counts)
  expect_identical(got, structure(matrix(c(2, 2, 3, 5), 2), left_out = 6))
  expect_identical(counts, structure(matrix(c(1, 2, 3, 4), 2), left_out = 5))
  # Integer counts, and counts without left_out, start from their values.
  expect_identical(
    count_in_cells(d, e, 0.5, 1.5, counts = matrix(1:4, 2)),
    structure(matrix(c(2, 2, 3, 4), 2), left_out = 0)
  )
})

test_that("counts of another shape or kind are refused", {
  d <- c(4, 3)
  e <- c(0, 4, 0, 3)
  m <- count_in_cells(d, e, 1, 1)
  shape <- paste("`counts` must be a matrix of the grid's 3 rows and 4",
                 "columns, as count_in_cells() gives it.")
  expect_cases(case_table(
    list(call = quote(count_in_cells(d, e, 1, 1, counts = t(m))), class = "counts", message = shape),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = c(m))), class = "counts", message = shape),
    list(call = quote(count_in_cells(c(4, 2), e, 1, 1, counts = m)), class = "counts",
         message = sub("3 rows", "2 rows", shape)),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = matrix("0", 3, 4))),
         class = "counts",
         message = "`counts` must be NULL or a numeric matrix of counts, not a character vector."),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = as.data.frame(m))),
         class = "counts",
         message = "`counts` must be NULL or a numeric matrix of counts, not a <data.frame> object."),
    list(call = quote(count_in_cells(d, e, 1, 1,
                              counts = structure(m, left_out = c(1, 2)))),
         class = "counts",
         message = "`counts` must have an attribute `left_out` of one number, as count_in_cells() gives it, or none; it is a double vector."),
    list(call = quote(count_in_cells(d, e, 1, 1,
                              counts = structure(m, left_out = "0"))),
         class = "counts",
         message = "`counts` must have an attribute `left_out` of one number, as count_in_cells() gives it, or none; it is a character vector.")
  ), "count_in_cells counts refusals")
})

test_that("counts that count no points are refused, weighted sums are not", {
  d <- c(4, 3)
  e <- c(0, 4, 0, 3)
  m <- count_in_cells(d, e, 1, 1)
  with_cell <- function(v, k = 5L) {
    m[k] <- v
    m
  }
  counting <- function(k, v) {
    sprintf("`counts` must hold counts of points, whole numbers of 0 or more, when `w` is NULL; element %d is %s.", k, v)
  }
  left <- function(v) {
    sprintf("`counts` must have a `left_out` that counts points, a whole number of 0 or more; it is %s.", v)
  }
  integers <- matrix(0L, 3, 4)
  integers[12] <- NA
  sums <- structure(with_cell(-1.5, 2L), left_out = 3)
  sums[7] <- NA
  expect_cases(case_table(
    list(call = quote(count_in_cells(d, e, 1, 1, counts = with_cell(-1))),
         class = "counts", argument = "counts", element = 5,
         message = counting(5, "-1")),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = with_cell(0.5, 1L))),
         class = "counts", message = counting(1, "0.5")),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = with_cell(NA))),
         class = "counts", message = counting(5, "NA")),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = with_cell(NaN))),
         class = "counts", message = counting(5, "NaN")),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = with_cell(Inf, 12L))),
         class = "counts", message = counting(12, "Inf")),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = with_cell(2^53 + 2))),
         class = "counts", message = counting(5, "9007199254740994")),
    list(call = quote(count_in_cells(d, e, 1, 1, counts = integers)),
         class = "counts", message = counting(12, "NA")),
    list(call = quote(count_in_cells(d, e, 1, 1,
                                     counts = structure(m, left_out = NA))),
         class = "counts", argument = "counts", message = left("NA")),
    list(call = quote(count_in_cells(d, e, 1, 1,
                                     counts = structure(m, left_out = -1))),
         class = "counts", message = left("-1")),
    list(call = quote(count_in_cells(d, e, 1, 1,
                                     counts = structure(m, left_out = 0.5))),
         class = "counts", message = left("0.5")),
    list(call = quote(count_in_cells(d, e, 1, 1, w = 1,
                                     counts = structure(m, left_out = Inf))),
         class = "counts", message = left("Inf")),
    list(call = quote(count_in_cells(d, e, 1, 1, w = 2,
                                     counts = structure(m, left_out = NA_integer_))),
         class = "counts", message = left("NA")),
    # Weighted, the counts are sums of weights: any numbers, NA too.
    list(call = quote(count_in_cells(d, e, c(1, 9), 1, w = c(0.25, 1),
                                     counts = sums)),
         value = structure(matrix(c(0, -1.5, 0, 0, 0, 1.25, NA, 0, 0, 0, 0, 0),
                                  3), left_out = 4, weighted = TRUE)),
    # Counts in integers, the largest a double counts exactly among them.
    list(call = quote(count_in_cells(d, e, 1, 1, counts = matrix(2L, 3, 4))),
         value = structure(matrix(c(2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2), 3),
                           left_out = 0)),
    list(call = quote(count_in_cells(d, e, 9, 1,
                                     counts = structure(with_cell(2^53),
                                                        left_out = 2^53 - 1))),
         value = structure(with_cell(2^53), left_out = 2^53))
  ), "counts that count no points")
})

test_that("counts added with add_counts() are one call's, left_out too", {
  set.seed(34)
  check <- function(k) {
    g <- small_grid(40L)
    p <- points_over(g, 300)
    n <- length(p$x)
    weighted <- k %% 2 == 0
    w <- if (weighted) stats::rnorm(n) * 10^stats::runif(n, -3, 3)
    # Shares of the points, as workers count them, some of them empty.
    share <- sample.int(sample.int(5L, 1L), n, replace = TRUE)
    parts <- lapply(split(seq_len(n), factor(share, 1:max(share))), function(i) {
      count_in_cells(g, p$x[i], p$y[i], w = w[i])
    })
    got <- add_counts(parts)
    # Counts add up exactly to one call's; weighted sums, grouped by share,
    # to `+` over the shares' matrices in turn.
    want <- if (weighted) {
      structure(Reduce(`+`, lapply(parts, c)), dim = dim(parts[[1]]),
                left_out = sum(vapply(parts, attr, 0, "left_out")),
                weighted = TRUE)
    } else {
      count_in_cells(g, p$x, p$y)
    }
    if (!identical(attr(got, "left_out"), attr(count_in_cells(g, p$x, p$y), "left_out")) ||
        !identical(got, want)) {
      paste(describe_grid(g), if (weighted) "weighted" else "counted", "in",
            length(parts), "shares:", difference(got, want))
    }
  }
  expect_no_failures(failures(60, check), 60, "counts added together")
  # `+` keeps the first matrix's left_out alone.
  d <- c(2, 2)
  e <- c(0, 2, 0, 2)
  a <- count_in_cells(d, e, c(0.5, 9), c(0.5, 9))
  b <- count_in_cells(d, e, c(1.5, -1, -2), c(1.5, 0, 0))
  expect_identical(attr(a + b, "left_out"), 1)
  expect_identical(add_counts(list(a, b)),
                   structure(matrix(c(0, 1, 1, 0), 2), left_out = 3))
  # The matrices added to are left as they were, integers and matrices
  # without left_out read as counts too.
  expect_identical(add_counts(list(matrix(1:4, 2), a)),
                   structure(matrix(c(1, 3, 3, 4), 2), left_out = 1))
  expect_identical(a, structure(matrix(c(0, 1, 0, 0), 2), left_out = 1))
})

test_that("lists that are no counts of one grid are refused", {
  m <- matrix(0, 3, 4)
  matrices <- "`counts` must hold numeric matrices of counts, as count_in_cells() gives them; element"
  expect_cases(case_table(
    list(call = quote(add_counts(m)), class = "counts", argument = "counts",
         message = "`counts` must be a list of matrices of counts, as count_in_cells() gives them, not a double vector."),
    list(call = quote(add_counts(data.frame(m))), class = "counts",
         message = "`counts` must be a list of matrices of counts, as count_in_cells() gives them, not a <data.frame> object."),
    list(call = quote(add_counts(list())), class = "counts",
         message = "`counts` must hold one matrix of counts or more; it is empty."),
    list(call = quote(add_counts(list(m, c(m)))), class = "counts",
         argument = "counts", element = 2,
         message = paste(matrices, "2 is a double vector.")),
    list(call = quote(add_counts(list(m, matrix("0", 3, 4)))), class = "counts",
         message = paste(matrices, "2 is a character vector.")),
    list(call = quote(add_counts(list(NULL, m))), class = "counts",
         message = paste(matrices, "1 is NULL.")),
    list(call = quote(add_counts(list(m, m, t(m)))), class = "counts",
         argument = "counts", element = 3,
         message = "`counts` must hold counts of one grid, matrices of the first one's 3 rows and 4 columns; element 3 is not."),
    list(call = quote(add_counts(list(m, structure(m, left_out = c(1, 2))))),
         class = "counts", element = 2,
         message = "`counts` must hold matrices whose attribute `left_out`, when they have one, is one number; element 2's is a double vector."),
    list(call = quote(add_counts(list(structure(m, left_out = -2), m))),
         class = "counts", element = 1,
         message = "`counts` must hold matrices whose `left_out` counts points, a whole number of 0 or more; element 1's is -2."),
    list(call = quote(add_counts(list(m, structure(m, left_out = NA)))),
         class = "counts",
         message = "`counts` must hold matrices whose `left_out` counts points, a whole number of 0 or more; element 2's is NA."),
    list(call = quote(add_counts()), class = "missing",
         message = "`counts` is missing, with no default.")
  ), "add_counts refusals")
})
