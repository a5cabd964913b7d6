# The native routines, called by their registered names as any R code can.
coord_centre_ <- function(n, range) {
  .Call("coord_centre_", n, range, PACKAGE = "kelbim")
}
coord_from_index_ <- function(n, range, index) {
  .Call("coord_from_index_", n, range, index, PACKAGE = "kelbim")
}
index_from_coord_ <- function(n, range, coord) {
  .Call("index_from_coord_", n, range, coord, PACKAGE = "kelbim")
}

messages <- list(
  size = "bad dimension ncol or nrow is < 1 or missing",
  range = "bad extent, xmax <= xmin, ymax <= ymin, or missing values",
  extent_length = "extent must be numeric length 4",
  extent_x = "bad extent, xmax <= xmin or missing values",
  extent_y = "bad extent, ymax <= ymin or missing values",
  dimension_length = "dimension must be numeric length 2",
  dimension_ncol = "bad dimension ncol is < 1 or missing",
  dimension_nrow = "bad dimension nrow is < 1 or missing"
)

# The whole message, character for character, not a pattern within it.
expect_error_message <- function(object, message) {
  err <- expect_error(object)
  expect_identical(conditionMessage(err), message)
}

# 0.40000000000000013: cell 3 of five on (-1, 1), each operation rounded on
# its own (a fused multiply-add gives 0.4). Written in hex since R reads a
# decimal literal in long double, which valgrind emulates in double: there the
# decimal form reads one bit low.
unfused_centre <- 0x1.999999999999cp-2

# Raw bytes, so that -0 and the payload of a NaN count.
raw_bits <- function(x) writeBin(as.vector(x), raw())

# Prints doubles with every digit, so that a failing case names the bits.
digits17 <- function(x) paste(sprintf("%.17g", x), collapse = ", ")

# The same, with the bits of every NaN and NA besides, which carry a sign and
# a payload that its digits do not show.
bits17 <- function(x) {
  shown <- sprintf("%.17g", x)
  nan <- is.na(x) & is.double(x)
  shown[nan] <- paste0(shown[nan], "[", vapply(x[nan], function(v) {
    paste(writeBin(v, raw(), endian = "big"), collapse = "")
  }, ""), "]")
  paste(shown, collapse = ", ")
}

# NULL when got and want agree, else where they first differ: the element,
# the input there when one is given, and how many elements differ in all.
# With bits = TRUE they must agree bit for bit, so that -0 stays -0 and every
# NaN keeps its sign and payload; otherwise as identical() sees them.
difference <- function(got, want, input = NULL, bits = FALSE) {
  show <- if (bits) bits17 else digits17
  same <- if (bits) {
    identical(raw_bits(got), raw_bits(want))
  } else {
    identical(got, want)
  }
  if (same) {
    return(NULL)
  }
  if (length(got) != length(want)) {
    return(paste0("gives ", length(got), " elements for ", length(want)))
  }
  apart <- if (bits) {
    which(colSums(matrix(raw_bits(got), 8L) != matrix(raw_bits(want), 8L)) > 0)
  } else {
    which(!mapply(identical, got, want))
  }
  i <- apart[1]
  paste0(
    "element ", i,
    if (!is.null(input)) paste0(" (input ", show(input[i]), ")"),
    ": got ", show(got[i]), ", want ", show(want[i]),
    if (length(apart) > 1) paste0("; ", length(apart), " elements differ")
  )
}

# One expectation for a whole table of generated cases: `failures` holds a
# line for each case that went wrong, naming its inputs; the message shows
# the first ten.
# Light runs (KELBIM_TESTS_LIGHT, which tools/test-emulated, valgrind and
# the sanitizers set), where R runs ten to thirty times slower: random
# tables draw a quarter of their cases. They run whole in the five native
# suites, and tools/emulated/results.R compares every emulated build's bits
# with x86-64's on a table of its own.
light <- function() nzchar(Sys.getenv("KELBIM_TESTS_LIGHT"))
cases <- function(n) if (light()) as.integer(ceiling(n / 4)) else n

# Tests of R code alone, whose answers neither the processor nor the native
# code's memory use changes, run in the native suites only.
skip_if_light <- function() {
  testthat::skip_if(light(), "R code alone: run in the native suites")
}

expect_no_failures <- function(failures, cases, what) {
  cases <- cases(cases)
  shown <- utils::head(failures, 10)
  expect(
    length(failures) == 0,
    paste0(
      what, ": ", length(failures), " of ", cases, " cases went wrong",
      if (length(failures) > length(shown)) ", the first ten", ":\n",
      paste(shown, collapse = "\n")
    )
  )
}

# A random axis: a count, and a range whose width spans many magnitudes but
# leaves cells far wider than the spacing of doubles near its bounds.
random_grid <- function() {
  min <- stats::runif(1, -1e4, 1e4)
  width <- 10^stats::runif(1, -2, 6)
  list(n = sample.int(2000L, 1L), range = c(min, min + width))
}
