#!/usr/bin/env Rscript
# tools/performance-table.R [--check]: writes the README's performance table
# from the tables of bench/results-*.md, between the README's lines
# "<!-- performance table: tools/performance-table.R -->" and
# "<!-- end of performance table -->". With --check it writes nothing and
# fails when the README's table is not the one the results files give.
#
# Each row below names its results file, the row of that file's table it
# reports (by the values of some of its columns), and how the README says
# it. The figures come from the results files only: rerun a benchmark, then
# this script.
root <- normalizePath(file.path(dirname(sub("^--file=", "", grep(
  "^--file=", commandArgs(), value = TRUE)[1])), ".."))
source(file.path(root, "tools", "write-or-check.R"))
check <- check_requested("tools/performance-table.R")

# The markdown tables of a file, each a data frame of strings named by its
# header.
tables_of <- function(file) {
  lines <- readLines(file.path(root, "bench", file), warn = FALSE)
  is_row <- startsWith(lines, "|")
  runs <- rle(is_row)
  ends <- cumsum(runs$lengths)
  starts <- ends - runs$lengths + 1
  out <- list()
  for (k in which(runs$values & runs$lengths >= 3)) {
    rows <- lines[starts[k]:ends[k]]
    cells <- lapply(strsplit(sub("^\\|", "", sub("\\|\\s*$", "", rows)), "|",
                             fixed = TRUE), trimws)
    header <- cells[[1]]
    body <- do.call(rbind, cells[-(1:2)])
    df <- as.data.frame(matrix(body, ncol = length(header)),
                        stringsAsFactors = FALSE)
    names(df) <- header
    out[[length(out) + 1]] <- df
  }
  out
}

# The one row of a file's tables whose columns hold the values given.
pick <- function(file, ...) {
  want <- list(...)
  for (df in tables_of(file)) {
    if (!all(names(want) %in% names(df))) next
    keep <- Reduce(`&`, Map(function(col, value) df[[col]] == value,
                            names(want), want))
    if (sum(keep) == 1) return(as.list(df[keep, ]))
  }
  stop(file, " has no single row with ",
       paste(names(want), unlist(want), sep = " = ", collapse = ", "),
       call. = FALSE)
}

# A ratio kelbim / other with its speed-up, bold where its goal is missed.
ratio <- function(value, met, digits = NULL) {
  r <- as.numeric(value)
  text <- if (is.null(digits)) value else formatC(r, digits = digits, format = "fg")
  speed <- if (r < 1) sprintf(" (%sx)", format(round(1 / r, 1), nsmall = 1)) else ""
  bold(paste0(text, speed), met)
}
bold <- function(text, met) if (met %in% c("no", "**no**")) paste0("**", text, "**") else text
link <- function(file) sprintf("[%s](bench/%s)", file, file)
goal_at_most <- function(value) if (nzchar(value)) paste("≤", value) else ""

axis_row <- function(routine, what, against) {
  r <- pick("results.md", routine = sprintf("`%s`", routine), n = "1e+07",
            against = against)
  c(sprintf("routine `%s`, 1e7 %s", routine, what),
    paste0(r[["kelbim time"]], ", ", r[["kelbim memory"]]),
    sprintf("%s: %s, %s", if (startsWith(against, "terra ")) paste0("terra `", sub("^terra ", "", against), "`") else paste0("`", against, "`"),
            r[["other time"]], r[["other memory"]]),
    bold(if (as.numeric(r[["time ratio (median)"]]) < 0.5)
      ratio(r[["time ratio (median)"]], "") else r[["time ratio (median)"]], r[["met"]]),
    r[["goal"]], link("results.md"))
}

grid_row <- function(fun, verb) {
  r <- pick("results-grid.md", `function` = sprintf("`%s`", fun), n = "1e+07")
  c(sprintf("`%s()`, 1e7 %s, %s cells", fun, verb, r[["grid"]]),
    paste0(r[["kelbim time"]], ", ", r[["kelbim memory"]]),
    sprintf("terra `%s()`: %s, %s", sub("^terra ", "", r[["against"]]),
            r[["terra time"]], r[["terra memory"]]),
    bold(sprintf("%s (%s)", r[["time ratio (median)"]], sub("(\\.\\d)\\d*x$", "\\1x", r[["speed-up"]])),
         if (r[["goal met"]] == "yes") "" else "**no**"),
    "≤ 0.333", link("results-grid.md"))
}

region_row <- function(cells, what, goal) {
  r <- pick("results-region.md", cells = cells)
  c(sprintf("`cells_in_extent()`, %s cells", what),
    paste0(r[["kelbim time"]], ", ", r[["kelbim memory"]]),
    sprintf("terra `cells(r, ext)`: %s, %s", r[["terra time"]], r[["terra memory"]]),
    sprintf("%s (%s)", r[["time ratio to terra (median)"]],
            sub("(\\.\\d)\\d*x$", "\\1x", r[["speed-up"]])),
    goal, link("results-region.md"))
}

neighbours_row <- function(fun, against, what, compared) {
  r <- pick("results-neighbours.md", `function` = sprintf("`%s`", fun),
            against = against)
  c(what, paste0(r[["kelbim time"]], ", ", r[["kelbim memory"]]),
    sprintf("%s: %s, %s", compared, r[["other time"]], r[["other memory"]]),
    bold(sprintf("%s (%s)", formatC(as.numeric(r[["time ratio (median)"]]),
                                    digits = 3, format = "g"),
                 r[["speed-up"]]), r[["goal met"]]),
    goal_at_most(r[["goal (ratio)"]]), link("results-neighbours.md"))
}

geometry_row <- function(rule, what, compared) {
  r <- pick("results-geometry.md", rule = rule)
  speed <- as.numeric(sub("x$", "", r[["speed-up (median)"]]))
  goal <- as.numeric(sub("x$", "", r[["goal"]]))
  c(what, paste0(r[["kelbim"]], ", ", r[["kelbim memory"]]),
    sprintf("%s: %s, %s", compared, r[["terra"]], r[["terra memory"]]),
    bold(sprintf("%s (%s)", formatC(1 / speed, digits = 2, format = "fg"),
                 r[["speed-up (median)"]]), r[["met"]]),
    paste("≤", formatC(1 / goal, digits = 2, format = "fg")),
    link("results-geometry.md"))
}

areas_rows <- function() {
  r <- pick("results-areas.md", `function` = "`cell_areas(d, e, TRUE)`",
            against = "terra cellSize(r, unit = \"m\")")
  v <- pick("results-areas.md", `function` = "`cell_areas(r)`",
            against = "terra values(cellSize(r, unit = \"m\"), mat = FALSE)")
  rbind(
    c("`cell_areas()`, 4320 x 2160 cells of the globe",
      paste0(r[["kelbim time"]], ", ", r[["kelbim memory"]]),
      sprintf("terra `cellSize(r, unit = \"m\")`: %s", r[["other time"]]),
      bold(sprintf("%s (%s)", r[["time ratio (median)"]], r[["speed-up"]]), r[["goal met"]]),
      goal_at_most(r[["goal (ratio)"]]), link("results-areas.md")),
    c("`cell_areas()`, the same",
      paste0(v[["kelbim time"]], ", ", v[["kelbim memory"]]),
      sprintf("terra `values(cellSize(r, unit = \"m\"))`, the same R vector: %s",
              v[["other time"]]),
      sprintf("%s (%s)", v[["time ratio (median)"]], v[["speed-up"]]),
      goal_at_most(v[["goal (ratio)"]]), link("results-areas.md")))
}

scale_row <- function() {
  one <- pick("results-scale.md", count = "one process")
  two <- pick("results-scale.md", count = "two workers", process = "worker 1 of 2")
  t1 <- as.numeric(sub(" s$", "", one[["wall time, all"]]))
  t2 <- as.numeric(sub(" s$", "", two[["wall time, all"]]))
  c("`count_in_cells(counts =)`, 1e8 points in chunks of 1e6, 4000 x 2000 cells, two socket-cluster workers",
    sprintf("%s, peak %s each", two[["wall time, all"]], two[["peak memory at end"]]),
    sprintf("one process: %s, peak %s", one[["wall time, all"]], one[["peak memory at end"]]),
    sprintf("%.3f (%.2fx)", t2 / t1, t1 / t2), "< 1", link("results-scale.md"))
}

# One-element calls: what each costs beyond its own routine called bare,
# and the SpatRaster's against terra's own call.
calls_rows <- function() {
  df <- tables_of("results-calls.md")[[1]]
  column <- function(prefix) df[[grep(prefix, names(df), fixed = TRUE)[1]]]
  value <- function(x) suppressWarnings(as.numeric(sub(" µs.*$", "", x)))
  routine <- value(column("its routine"))
  over <- function(prefix, what) {
    x <- column(prefix)
    timed <- !is.na(value(x))
    met <- grepl("(yes)", x, fixed = TRUE)
    missed <- if (any(timed & !met)) {
      paste0("; over it: ", paste(sprintf("**`%s()` %s µs**",
                                           gsub("`", "", df[[1]][timed & !met]),
                                           sprintf("%.1f", value(x[timed & !met]))),
                                   collapse = ", "))
    } else ""
    c(sprintf("one-element call of a grid function, %s", what),
      sprintf("%.1f to %.1f µs over its routine", min(value(x[met])),
              max(value(x[met]))),
      sprintf("its own routine called bare, %.1f to %.1f µs in the timing loop",
              min(routine[timed]), max(routine[timed])),
      sprintf("%d of %d functions within the goal%s", sum(met), sum(timed),
              missed),
      "≤ 3 µs over the routine", link("results-calls.md"))
  }
  raster <- function(funs, terra) {
    at <- match(sprintf("`%s`", funs), df[[1]])
    ours <- value(column("SpatRaster")[at])
    theirs <- value(column("terra's call")[at])
    met <- all(grepl("(yes)", column("SpatRaster")[at], fixed = TRUE))
    span <- function(x, unit = " µs") {
      if (length(x) == 1) return(paste0(format(x, nsmall = 1), unit))
      sprintf("%s to %s%s", format(signif(min(x), 3)), format(signif(max(x), 3)), unit)
    }
    c(sprintf("one-element call, a SpatRaster: %s",
              paste(sprintf("`%s()`", funs), collapse = ", ")),
      span(ours),
      sprintf("terra `%s`%s: %s", terra, if (length(funs) > 1) " and the like" else "",
              span(theirs)),
      bold(span(signif(ours / theirs, 2), ""), if (met) "" else "**no**"),
      "≤ terra", link("results-calls.md"))
  }
  rbind(over("plain vectors", "plain vectors"), over("list grid", "a list grid"),
        over("a tile", "a tile (`crop_grid()`)"),
        raster(c("cell_from_rowcol", "row_from_cell", "col_from_cell", "adjacent_cells"),
               "cellFromRowCol()"),
        raster("cells_in_extent", "cells(r, ext)"),
        raster(c("cell_from_xy", "xy_from_cell", "row_from_y", "col_from_x",
                 "x_from_col", "y_from_row"), "cellFromXY()"))
}

# Zonal summaries against exactextractr and terra; where kelbim reads a
# SpatRaster, how much of its time terra's reads took.
zonal_row <- function(summary, what, compared) {
  r <- pick("results-zonal.md", summary = summary)
  speed <- as.numeric(sub("x$", "", r[["speed-up (median)"]]))
  goal <- as.numeric(sub("x$", "", r[["goal"]]))
  read <- if (r[["of which read"]] %in% c("", "—")) "" else
    sprintf(", of which %s in terra's reads", r[["of which read"]])
  c(what, paste0(r[["kelbim"]], ", ", r[["kelbim memory"]], read),
    sprintf("%s: %s", compared, r[["rival's time"]]),
    bold(sprintf("%s (%s)", formatC(1 / speed, digits = 2, format = "fg"),
                 r[["speed-up (median)"]]), r[["met"]]),
    paste("≤", formatC(1 / goal, digits = 2, format = "fg")),
    link("results-zonal.md"))
}

zonal_rows <- function() {
  ee <- "exactextractr `exact_extract()`"
  te <- "terra `extract(exact = TRUE)`"
  rbind(
    zonal_row("mean, values in R", "`zonal_summary()`, `\"mean\"`, values in R (a vector), nc.shp over 5000 x 2000 cells", ee),
    zonal_row("mean, 12 layers in R", "`zonal_summary()`, `\"mean\"` of 12 layers in R (a matrix), the same", ee),
    zonal_row("median, values in R", "`zonal_summary()`, `\"median\"`, values in R, the same", ee),
    zonal_row("mean, SpatRaster", "`zonal_summary(r, nc)`, `\"mean\"`, values read from the SpatRaster", ee),
    zonal_row("mean, 12 layers, SpatRaster", "`zonal_summary(r12, nc)`, `\"mean\"` of a SpatRaster of 12 layers", ee),
    zonal_row("median, SpatRaster", "`zonal_summary(r, nc, fun = \"median\")`, the SpatRaster", ee),
    zonal_row("mean, SpatRaster, every tenth county", "`zonal_summary(r, nc10)`, `\"mean\"`, the SpatRaster, every tenth county", te),
    zonal_row("mean, 12 layers, SpatRaster, every tenth county", "`zonal_summary(r12, nc10)`, 12 layers, every tenth county", te))
}

table_rows <- function() {
  rbind(
    calls_rows(),
    axis_row("coord_centre_", "cells", "terra xFromCol"),
    axis_row("coord_centre_", "cells", "numeric(n)"),
    axis_row("coord_from_index_", "indices", "terra xFromCol"),
    axis_row("coord_from_index_", "indices", "as.double(idx)"),
    axis_row("index_from_coord_", "coordinates", "terra rowFromY"),
    axis_row("index_from_coord_", "coordinates", "x + 0"),
    axis_row("index_from_coord_", "coordinates", "x / 3.3"),
    grid_row("cell_from_xy", "points"),
    grid_row("xy_from_cell", "cells"),
    region_row("9998244", "1.0e7", "≤ 0.333"),
    region_row("99856", "1.0e5", ""),
    neighbours_row("adjacent_cells", "terra adjacent(r, cells, \"queen\"), wrapped",
                   "`adjacent_cells()`, 1e6 cells, queen, wrapped",
                   "terra `adjacent(r, cells, \"queen\")`"),
    neighbours_row("cell_from_cell", "terra cellFromXY(to, xyFromCell(r, cells))",
                   "`cell_from_cell()`, 1e7 cells",
                   "terra `cellFromXY(to, xyFromCell(r, cells))`"),
    neighbours_row("count_in_cells", "matrix(tabulate(cell_from_xy() + 1), byrow = TRUE)",
                   "`count_in_cells()`, 2e6 points, 1e7 cells",
                   "`matrix(tabulate(cell_from_xy() + 1), byrow = TRUE)`"),
    neighbours_row("count_in_cells", "terra rasterize(points, r, fun = \"length\")",
                   "`count_in_cells()`, 2e6 points, 1e7 cells",
                   "terra `rasterize(points, r, fun = \"length\")`"),
    neighbours_row("count_in_cells",
                   "matrix(tabulate(cell_from_xy() + 1), byrow = TRUE) after rasterize()",
                   "`count_in_cells()`, the same, after `rasterize()` ran",
                   "the `tabulate()` count"),
    geometry_row("centre", "`cells_in_polygons()`, `\"centre\"`, nc.shp, 5000 x 2000 cells",
                 "terra `cells(r, v)`"),
    geometry_row("touched", "`cells_in_polygons()`, `\"touched\"`, nc.shp, 5000 x 2000 cells",
                 "terra `cells(r, v, touches = TRUE)`"),
    geometry_row("fraction", "`cells_in_polygons()`, `\"fraction\"`, nc.shp, 1000 x 400 cells",
                 "terra `cells(r, v, exact = TRUE)`"),
    geometry_row("lines", "`cells_along_lines()`, nc.shp's borders, 5000 x 2000 cells",
                 "terra `cells(r, as.lines(v))`"),
    areas_rows(),
    zonal_rows(),
    scale_row()
  )
}

rows <- table_rows()
table <- c("| what | kelbim | compared with | ratio (speed-up) | goal | details |",
           "|---|---|---|---|---|---|",
           apply(rows, 1, function(r) paste0("| ", paste(r, collapse = " | "), " |")))

readme <- file.path(root, "README.md")
lines <- readLines(readme, warn = FALSE)
open <- which(lines == "<!-- performance table: tools/performance-table.R -->")
close <- which(lines == "<!-- end of performance table -->")
if (length(open) != 1 || length(close) != 1 || close < open) {
  stop("README.md must hold the performance table's two marker lines once",
       call. = FALSE)
}
new <- c(lines[seq_len(open)], table, lines[close:length(lines)])
write_or_check(readme, new, check, "README.md's performance table rows",
               "tools/performance-table.R")
