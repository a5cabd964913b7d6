# R objects of every kind, for calling the routines with arguments they were
# never meant to get. Counts stay small: coord_centre_ allocates as many
# doubles as the first element of its count says, so no integer here starts
# with a large positive value.
pool <- list(
  `NULL` = NULL,
  `logical(0)` = logical(),
  `TRUE` = TRUE,
  `c(TRUE, FALSE, NA)` = c(TRUE, FALSE, NA),
  `integer(0)` = integer(),
  `0L` = 0L,
  `1L` = 1L,
  `3L` = 3L,
  `-1L` = -1L,
  `NA_integer_` = NA_integer_,
  `c(2L, int.max, -int.max, NA, 0L)` =
    c(2L, .Machine$integer.max, -.Machine$integer.max, NA, 0L),
  `double(0)` = double(),
  `-0` = -0,
  `3` = 3,
  `NaN` = NaN,
  `NA_real_` = NA_real_,
  `Inf` = Inf,
  `-Inf` = -Inf,
  `1e308` = 1e308,
  `c(0, 1)` = c(0, 1),
  `c(1, 0)` = c(1, 0),
  `c(-0, 0)` = c(-0, 0),
  `c(-1e308, 1e308)` = c(-1e308, 1e308),
  `c(0, 1, 0.5, NaN, NA, -Inf, Inf, -0, 1e308)` =
    c(0, 1, 0.5, NaN, NA, -Inf, Inf, -0, 1e308),
  `complex(0)` = complex(),
  `1+2i` = 1 + 2i,
  `c(0i, 1+0i)` = c(0i, 1 + 0i),
  `character(0)` = character(),
  `"a"` = "a",
  `c("0", "1", NA)` = c("0", "1", NA),
  `raw(0)` = raw(),
  `as.raw(1)` = as.raw(1),
  `as.raw(c(0, 255))` = as.raw(c(0, 255)),
  `list()` = list(),
  `list(1L)` = list(1L),
  `list(0, 1)` = list(0, 1),
  `factor(c("b", "a", "b"))` = factor(c("b", "a", "b")),
  `matrix(c(0, 1), 1)` = matrix(c(0, 1), 1),
  `matrix(1:4, 2)` = matrix(1:4, 2),
  `c(a = 2L)` = c(a = 2L),
  `c(min = 0, max = 1)` = c(min = 0, max = 1),
  `function(x) x` = function(x) x,
  `sum` = sum,
  `new.env()` = new.env(),
  `quote(x)` = quote(x)
)

# Under valgrind a call costs a hundredfold. With KELBIM_SWEEP_KINDS set, the
# pool keeps one object of each kind: each storage type that the routines
# read (logical, integer, double), empty, of one element and of several; the
# counts that are usable, negative and NA; the ranges that are usable and
# reversed, and the non-finite values; one vector that they refuse to read,
# one with attributes, and one object that is no vector.
if (nzchar(Sys.getenv("KELBIM_SWEEP_KINDS"))) {
  pool <- pool[c(
    "NULL", "c(TRUE, FALSE, NA)", "integer(0)", "3L", "-1L", "NA_integer_",
    "c(2L, int.max, -int.max, NA, 0L)", "double(0)", "NaN", "c(0, 1)",
    "c(1, 0)", "c(0, 1, 0.5, NaN, NA, -Inf, Inf, -0, 1e308)", "\"a\"",
    "factor(c(\"b\", \"a\", \"b\"))", "new.env()"
  )]
}
