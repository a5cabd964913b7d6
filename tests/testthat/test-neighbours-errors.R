# Bad input to adjacent_cells(), cell_from_cell(), aggregate_grid(),
# disaggregate_grid() and count_in_cells(): refused with the argument named,
# in a kelbim_error of the argument's kind, in the user's call.

d <- c(4, 3)
e <- c(0, 4, 0, 3)
g <- list(dimension = d, extent = e)

# Each row: a call, the kind of its error, the argument it names and its
# message.
refused <- data.frame(
  call = I(alist(
    adjacent_cells(d, 1, "king"),
    adjacent_cells(d, 1, directions = NA_character_),
    adjacent_cells(d, 1, c("queen", "rook")),
    adjacent_cells(d, 1, 8),
    adjacent_cells(d, 1, factor("queen")),
    adjacent_cells(d, 1, wrap = NA),
    adjacent_cells(d, 1, wrap = "yes"),
    adjacent_cells(d, 1, wrap = c(TRUE, FALSE)),
    adjacent_cells(d, 1.5),
    adjacent_cells(d),
    adjacent_cells(c(0, 3), 1),
    aggregate_grid(d, e, 0),
    aggregate_grid(d, e, c(2, -1)),
    aggregate_grid(d, e, 1.5),
    aggregate_grid(d, e, c(2, NA)),
    aggregate_grid(d, e, c(1, 2, 3)),
    aggregate_grid(d, e, numeric()),
    aggregate_grid(d, e, "2"),
    aggregate_grid(d, e, 3e9),
    aggregate_grid(d, e),
    disaggregate_grid(d, e, 0.5),
    disaggregate_grid(c(2e9, 3), e, 2),
    disaggregate_grid(d, e, c(1, 1e9)),
    count_in_cells(d, e, 1:3, 1:3, w = 1:2),
    count_in_cells(d, e, cbind(1:3, 1:3), w = 1),
    count_in_cells(d, e, 1, 1:3, w = numeric()),
    count_in_cells(d, e, 1, 1, w = "1"),
    count_in_cells(d, e, 1, 1, w = list(1)),
    count_in_cells(d, e, "1", 1),
    count_in_cells(d, e, cbind(1, 2, 3)),
    count_in_cells(d, c(4, 0, 0, 3), 1, 1),
    count_in_cells(g, 1:2, 1:3),
    cell_from_cell(d, e, 1, d),
    cell_from_cell(d, e, 1, data.frame(x = 1)),
    cell_from_cell(d, e, 1, list(dimension = c(0, 3), extent = e)),
    cell_from_cell(d, e, 1, list(dimension = d, extent = c(1, 0, 0, 1))),
    cell_from_cell(d, e, 1, list(dimension = d)),
    cell_from_cell(d, e, 1.5, g),
    cell_from_cell(d, e, 1)
  )),
  kind = c(
    rep("directions", 5), rep("flag", 3), "whole", "missing", "dimension",
    rep("fact", 8), "missing", rep("fact", 3), rep("weights", 5),
    "coordinates", "points", "extent", "pairs", rep("grid", 2), "dimension",
    "extent", "grid", "whole", "missing"
  ),
  argument = c(
    rep("directions", 5), rep("wrap", 3), "cell", "cell", "dimension",
    rep("fact", 9), rep("fact", 3), rep("w", 5), "x", "x", "extent", "x",
    "to", "to", "to$dimension", "to$extent", "to", "cell", "to"
  ),
  message = c(
    "`directions` must be \"queen\", \"rook\" or \"bishop\".",
    "`directions` must be \"queen\", \"rook\" or \"bishop\".",
    "`directions` must be a single string, \"queen\", \"rook\" or \"bishop\", not 2 strings.",
    "`directions` must be \"queen\", \"rook\" or \"bishop\", not a double vector.",
    "`directions` must be \"queen\", \"rook\" or \"bishop\", not a <factor> object.",
    "`wrap` must be TRUE or FALSE, not NA.",
    "`wrap` must be TRUE or FALSE, not a character vector.",
    "`wrap` must be a single TRUE or FALSE, not 2 values.",
    "`cell` must hold whole numbers only; element 1 is 1.5.",
    "`cell` is missing, with no default.",
    "`dimension` must hold counts of 1 or more; ncol (element 1) is 0.",
    "`fact` must hold factors of 1 or more; element 1 is 0.",
    "`fact` must hold factors of 1 or more; element 2 is -1.",
    "`fact` must hold whole numbers; element 1 is 1.5.",
    "`fact` must hold factors of 1 or more; element 2 is NA.",
    "`fact` must have length 1 or 2, c(columns, rows), not 3.",
    "`fact` must have length 1 or 2, c(columns, rows), not 0.",
    "`fact` must be numeric, c(columns, rows) or one number for both, not a character vector.",
    "`fact` must hold factors of at most 2147483647; element 1 is 3e+09.",
    "`fact` is missing, with no default.",
    "`fact` must hold whole numbers; element 1 is 0.5.",
    "`fact` makes a grid of 4e+09 columns, more than R's integer maximum, 2147483647.",
    "`fact` makes a grid of 3e+09 rows, more than R's integer maximum, 2147483647.",
    "`w` must hold a weight for each point, 3 in all, not 2.",
    "`w` must hold a weight for each point, 3 in all, not 1.",
    "`w` must hold a weight for each point, 3 in all, not 0.",
    "`w` must be NULL or numeric, not a character vector.",
    "`w` must be NULL or numeric, not an object of type list.",
    "`x` must be numeric, not a character vector.",
    paste0("`x` must have two columns, or columns named ", xy_names, "; it has 3 in all."),
    "`extent` must have xmin < xmax, both finite; they are 4 and 0.",
    "`x` and `y` must have the same length, or one of them length 1; not 2 and 3.",
    "`to` must be a grid whole, a raster or list(dimension = , extent = ), not a double vector.",
    "`to` must be a grid whole, a raster or list(dimension = , extent = ), not a <data.frame> object.",
    "`to$dimension` must hold counts of 1 or more; ncol (element 1) is 0.",
    "`to$extent` must have xmin < xmax, both finite; they are 1 and 0.",
    "`to`, a list, must have the elements `dimension` and `extent`; its names: \"dimension\".",
    "`cell` must hold whole numbers only; element 1 is 1.5.",
    "`to` is missing, with no default."
  ),
  stringsAsFactors = FALSE
)

test_that("bad arguments are refused, named, in the user's call", {
  problems <- character()
  for (k in seq_len(nrow(refused))) {
    call <- refused$call[[k]]
    err <- tryCatch(eval(call), error = identity)
    ok <- inherits(err, paste0("kelbim_error_", refused$kind[k])) &&
      inherits(err, "kelbim_error") &&
      identical(err$argument, refused$argument[k]) &&
      identical(conditionCall(err), call) &&
      identical(conditionMessage(err), refused$message[k])
    if (!ok) {
      got <- if (inherits(err, "condition")) {
        sprintf("<%s> argument %s: %s", class(err)[1L], toString(err$argument),
                conditionMessage(err))
      } else {
        paste("a value:", deparse1(err))
      }
      problems <- c(problems, paste0(deparse1(call), "\n  got ", got))
    }
  }
  expect_no_failures(problems, nrow(refused), "refused calls")
})
