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

# Prints doubles with every digit, so that a failing case names the bits.
digits17 <- function(x) paste(sprintf("%.17g", x), collapse = ", ")

# A random axis: a count, and a range whose width spans many magnitudes but
# leaves cells far wider than the spacing of doubles near its bounds.
random_grid <- function() {
  min <- stats::runif(1, -1e4, 1e4)
  width <- 10^stats::runif(1, -2, 6)
  list(n = sample.int(2000L, 1L), range = c(min, min + width))
}
