# The routines fill their results several elements at a time where the
# processor allows and finish one element at a time. These tests put every
# special value in every position of short vectors, so that each lane and each
# leftover element meets it, and compare the bits of every result with the
# one-element rules written in R, whose vector arithmetic rounds each
# operation to double on its own. Bits, not values: -0 must stay -0 and every
# NaN keep its payload.

rule_centres <- function(n, range) {
  step <- (range[2] - range[1]) / n
  (seq_len(n) - 1L) * step + (step * 0.5 + range[1])
}

rule_index_centres <- function(n, range, index) {
  step <- (range[2] - range[1]) / n
  out <- index * step + (step * 0.5 + range[1])
  out[is.na(index) | index < 0L | index >= n] <- NA_real_
  out
}

rule_indices <- function(n, range, x) {
  min <- range[1]
  max <- range[2]
  step <- (max - min) / n
  k <- trunc((max - x) / step)
  k[!is.na(k) & k >= n] <- n - 1
  k[!is.na(x) & (x > max | x < min)] <- NA_real_
  k
}

# A NaN that is neither R's NA nor the processor's default NaN, and a NaN
# with its sign bit set. The bytes are little-endian, on every platform.
nan_payload <- readBin(as.raw(c(0x39, 0x30, 0, 0, 0, 0, 0xf8, 0x7f)), "double",
                       endian = "little")
nan_negative <- -NaN

# Vectors of lengths 1 to 9 (and a few longer odd ones) filled with ordinary
# values, with one special value in each position in turn.
lengths <- c(1:9, 15L, 17L)
with_special <- function(fill, special, len, pos) {
  x <- rep_len(fill, len)
  x[pos] <- special
  x
}

# Each grid is a count, a range, the ordinary values and the special ones.
# One expectation for all the vectors of all the grids, listing those whose
# result differs from the rule's.
expect_every_lane <- function(routine, rule, grids) {
  name <- deparse(substitute(routine))
  failures <- character()
  cases <- 0L
  check <- function(n, range, v) {
    cases <<- cases + 1L
    got <- routine(n, range, v)
    problem <- difference(got, rule(n, range, v), v, bits = TRUE)
    if (!is.null(problem)) {
      failures <<- c(failures, paste0(
        name, "(", n, ", c(", digits17(range), "), c(", bits17(v), ")): ",
        problem
      ))
    }
  }
  for (g in grids) {
    check(g[[1]], g[[2]], g[[3]][0])
    for (len in lengths) {
      for (pos in seq_len(len)) {
        for (special in g[[4]]) {
          check(g[[1]], g[[2]], with_special(g[[3]], special, len, pos))
        }
      }
    }
  }
  expect_no_failures(failures, cases, paste(name, "against its rule"))
}

test_that("index_from_coord_: every special value in every lane", {
  grids <- list(
    list(10L, c(0, 100), c(95, 5, 37.5, 62.5, 12.5),
         list(NA_real_, NaN, nan_negative, nan_payload, 0, 100, 50, 1e-15,
              -1e-300, 100.00000000000001, Inf, -Inf)),
    list(3L, c(0, 1), c(0.5, 0.1, 0.9),
         list(0, 5e-324, 1e-17, 1, 1 / 3, 2 / 3, NA_real_, NaN)),
    # Here x = +0 gives -0: max - x is -0 - 0.
    list(2L, c(-1, -0), c(-0.25, -0.75), list(0, -0, -1, -0.5, NA_real_)),
    # The largest count: the indices fill the whole of int.
    list(.Machine$integer.max, c(0, 1), c(0.5, 0.25, 1e-9),
         list(0, 5e-324, 1e-300, 1, 2e-9, NaN)),
    # The width overflows: NaN near min, 0 elsewhere.
    list(4L, c(-1e308, 1e308), c(0, 5e307),
         list(-1e308, -9.9e307, 1e308, NA_real_, -Inf)),
    # The step underflows to 0: x = max gives 0 / 0.
    list(3L, c(0, 5e-324), c(0, 5e-324), list(0, 5e-324, 1, NA_real_))
  )
  expect_every_lane(index_from_coord_, rule_indices, grids)
})

test_that("coord_from_index_: every special index in every lane", {
  big <- .Machine$integer.max
  grids <- list(
    list(10L, c(0, 100), c(3L, 7L, 0L, 9L, 5L),
         list(NA_integer_, -1L, 10L, 9L, 0L, big, -big, 11L)),
    list(5L, c(-1, 1), 0:4, list(3L, 5L, -1L, NA_integer_)),
    list(big, c(0, 1), c(0L, 12345L, big - 2L),
         list(big - 1L, big, NA_integer_, -1L)),
    list(4L, c(-1e308, 1e308), c(1L, 2L, 3L), list(0L, 4L, NA_integer_))
  )
  expect_every_lane(coord_from_index_, rule_index_centres, grids)
})

test_that("coord_centre_: every count from 0 to 9 and a few odd ones", {
  ranges <- list(c(0, 1), c(10, 0), c(-1, 1), c(-5, 5), c(2, 2), c(NA, 1),
                 c(0, NaN), c(0, Inf), c(-Inf, 0), c(-1e308, 1e308))
  counts <- c(0:9, 15L, 17L, 1001L)
  failures <- character()
  for (range in ranges) {
    for (n in counts) {
      problem <- difference(coord_centre_(n, range), rule_centres(n, range),
                            bits = TRUE)
      if (!is.null(problem)) {
        failures <- c(failures, paste0(
          "coord_centre_(", n, ", c(", bits17(range), ")): ", problem
        ))
      }
    }
  }
  expect_no_failures(failures, length(ranges) * length(counts),
                     "coord_centre_ against its rule")
})

test_that("mixed vectors of random lengths agree with the rules", {
  withr::local_seed(5)
  grids <- 300
  failures <- list(indices = character(), centres = character())
  add <- function(what, problem, g, v) {
    if (!is.null(problem)) {
      failures[[what]] <<- c(failures[[what]], paste0(
        "grid ", g$n, ", c(", digits17(g$range), "), c(", bits17(v), "): ",
        problem
      ))
    }
  }
  for (k in seq_len(grids)) {
    g <- random_grid()
    min <- g$range[1]
    max <- g$range[2]
    len <- sample(0:40, 1)
    x <- stats::runif(len, min - (max - min) / 10, max + (max - min) / 10)
    pool <- c(NA, NaN, nan_negative, nan_payload, min, max, Inf, -Inf)
    special <- stats::runif(len) < 0.3
    x[special] <- sample(pool, sum(special), replace = TRUE)
    add("indices", difference(index_from_coord_(g$n, g$range, x),
                              rule_indices(g$n, g$range, x), x, bits = TRUE),
        g, x)
    index <- sample(c(-2L, NA, seq_len(g$n + 2L) - 1L), len, replace = TRUE)
    add("centres", difference(coord_from_index_(g$n, g$range, index),
                              rule_index_centres(g$n, g$range, index), index,
                              bits = TRUE),
        g, index)
  }
  expect_no_failures(failures$indices, grids, "index_from_coord_ on mixed x")
  expect_no_failures(failures$centres, grids,
                     "coord_from_index_ on mixed indices")
})

test_that("long vectors agree with the rules to their last element", {
  withr::local_seed(6)
  n <- 1000003L
  range <- c(-3.75, 1234.5)
  x <- c(stats::runif(n, -4, 1235), NA, NaN, range)
  expect_null(difference(index_from_coord_(n, range, x),
                         rule_indices(n, range, x), x, bits = TRUE),
              label = "index_from_coord_ on a long coordinate vector")
  index <- c(sample.int(n + 4L, n) - 3L, NA)
  expect_null(difference(coord_from_index_(n, range, index),
                         rule_index_centres(n, range, index), index,
                         bits = TRUE),
              label = "coord_from_index_ on a long index vector")
  expect_null(difference(coord_centre_(n, range), rule_centres(n, range),
                         bits = TRUE),
              label = "coord_centre_ on a long axis")
})
