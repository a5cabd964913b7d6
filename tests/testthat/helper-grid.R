# Grids for the grid tests. g43: 4 columns by 3 rows over (-180, 180) x
# (-90, 90), so steps of 90 and 60: column bounds at -180, -90, 0, 90, 180,
# row bounds at 90, 30, -30, -90; cells 0 to 3 along the top row.
g43 <- list(dimension = c(4, 3), extent = c(-180, 180, -90, 90))

# The neighbouring doubles of a nonzero finite x, one unit in the last place
# above and below it.
ulp_above <- function(x) {
  e <- floor(log2(abs(x)))
  # Below a power of two the doubles are twice as dense.
  if (x < 0 && abs(x) == 2^e) x + 2^(e - 53) else x + 2^(e - 52)
}
ulp_below <- function(x) -ulp_above(-x)

# Runs check(k) for k in 1..n and returns the messages of the failures, for
# expect_no_failures(); check returns NULL when case k holds.
failures <- function(n, check) {
  out <- character()
  for (k in seq_len(cases(n))) {
    problem <- check(k)
    if (!is.null(problem)) out <- c(out, problem)
  }
  out
}

# A random grid: up to 2000 columns and rows, an extent whose widths span
# many magnitudes and whose cells are far wider than the spacing of doubles
# near its edges.
random_grid2 <- function() {
  side <- function() {
    min <- stats::runif(1, -1e4, 1e4)
    c(min, min + 10^stats::runif(1, -2, 6))
  }
  list(dimension = sample.int(2000L, 2L, replace = TRUE),
       extent = c(side(), side()))
}

describe_grid <- function(g) {
  sprintf("grid %d x %d over (%s)", g$dimension[1], g$dimension[2],
          digits17(g$extent))
}

# Skips a test that needs one of the packages whose objects kelbim reads, when
# it is not installed or when the suite runs under valgrind, where loading
# their libraries takes many minutes (tools/harden/valgrind).
skip_without_peer <- function(package) {
  skip_if(nzchar(Sys.getenv("KELBIM_UNDER_VALGRIND")),
          paste("loading", package, "under valgrind"))
  skip_if_not_installed(package)
}

# One expectation that the results in the list `got` have the bits of those
# in `want`, by name.
expect_same_bits <- function(got, want, what) {
  problems <- unlist(Map(function(name, a, b) {
    d <- difference(a, b, bits = TRUE)
    if (!is.null(d)) paste0(name, ": ", d)
  }, names(want), got[names(want)], want))
  expect_no_failures(problems, length(want), what)
}

# The pairs of coordinate names that a table of points may bear, as a
# refusal lists them.
xy_names <- paste0("\"", vapply(kelbim:::point_names$xy, paste, "",
                                collapse = "/"), "\"", collapse = ", ")
