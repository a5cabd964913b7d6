# Times small calls of every function of kelbim's table of functions that
# has a routine of its own, the way users and packages make them in loops:
# with the grid as plain vectors, as a list grid, as a tile (crop_grid())
# and as a terra SpatRaster,
# beside its own routine called bare and terra's own call for the same
# answer, all in one process. Writes a markdown table.
#
#   Rscript bench/bench-calls.R [OUTPUT.md]
#
# Default output: bench/results-calls.md. Run it against the installed
# package (R_LIBS selects which build); terra is optional. "Over the
# routine" is what a call takes beyond the bare .Call of its own routine
# with the arguments the layer reads from it: the cost of reading them.
suppressPackageStartupMessages(library(kelbim))
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
source(file.path(dirname(script), "timing.R"))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) >= 1) args[[1]] else "bench/results-calls.md"
load_average <- function() {
  if (!file.exists("/proc/loadavg")) return("unknown")
  paste(strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3], collapse = ", ")
}
load_before <- load_average()

# The calls are the example calls of kelbim's table of functions
# (R/functions.R), on its grid of 7 x 5 cells: each function with a routine
# of its own is timed against that routine called bare with the arguments
# the layer reads from the call.
functions <- kelbim:::grid_functions
functions <- functions[!is.na(functions$routine), ]
env <- new.env()
with_terra <- requireNamespace("terra", quietly = TRUE)
grid <- kelbim:::example_grid
env$d <- grid$dimension
env$e <- grid$extent
env$g <- grid
# A tile of every cell of the grid, which the example arguments fit: read
# with its parent and window, it costs what a list grid does.
env$t <- crop_grid(grid, extent_from_window(grid, c(0, 0, grid$dimension)))
if (with_terra) {
  env$r <- terra::rast(ncols = grid$dimension[1], nrows = grid$dimension[2],
                       xmin = grid$extent[1], xmax = grid$extent[2],
                       ymin = grid$extent[3], ymax = grid$extent[4], crs = "")
}

# terra's call for the same answer as a function's example, where terra
# has one: a function of the example's arguments `a` giving the call, its
# arguments made beforehand (cells, rows and columns counted from 1 there).
terra_calls <- list(
  cell_from_xy = function(a) call("cellFromXY", quote(r), cbind(a$x, a$y)),
  xy_from_cell = function(a) call("xyFromCell", quote(r), a$cell + 1),
  row_from_y = function(a) call("rowFromY", quote(r), a$y),
  col_from_x = function(a) call("colFromX", quote(r), a$x),
  cell_from_rowcol = function(a) {
    call("cellFromRowCol", quote(r), a$row + 1, a$col + 1)
  },
  row_from_cell = function(a) call("rowFromCell", quote(r), a$cell + 1),
  col_from_cell = function(a) call("colFromCell", quote(r), a$cell + 1),
  x_from_col = function(a) call("xFromCol", quote(r), a$col + 1),
  y_from_row = function(a) call("yFromRow", quote(r), a$row + 1),
  cells_in_extent = function(a) {
    call("cells", quote(r), terra::ext(a$region))
  },
  adjacent_cells = function(a) {
    call("adjacent", quote(r), a$cell[!is.na(a$cell)] + 1, "rook")
  }
)

# Each function's calls: bare, its routine with the arguments the layer
# reads; plain, with the grid as vectors; list, with the list grid; tile,
# with the tile; raster, with the SpatRaster; terra, terra's call where it has one.
cases <- lapply(seq_len(nrow(functions)), function(k) {
  name <- functions$name[k]
  example <- functions$example[[k]]
  args <- kelbim:::example_args(name)
  on_grid <- functions$kind[k] == "grid"
  # The arguments after the grid by position, as loops write them (a name
  # after a grid whole leaves the call to R's reading); example_args() drops
  # the extent for the functions that take none.
  example <- unname(example)
  plain <- as.call(c(as.name(name), unname(if (on_grid) {
    kelbim:::example_args(name, list(quote(d), quote(e)))
  } else {
    args
  })))
  list(
    bare = as.call(c(list(quote(.Call), as.name(functions$routine[k])),
                     kelbim:::routine_args(name, args))),
    plain = plain,
    list = if (on_grid) as.call(c(as.name(name), quote(g), example)),
    tile = if (on_grid) as.call(c(as.name(name), quote(t), example)),
    raster = if (on_grid && with_terra) as.call(c(as.name(name), quote(r),
                                                  example)),
    terra = if (with_terra && !is.null(terra_calls[[name]])) {
      cl <- terra_calls[[name]](functions$example[[k]])
      cl[[1L]] <- call("::", quote(terra), cl[[1L]])
      cl
    }
  )
})
names(cases) <- functions$name
for (routine in functions$routine) {
  assign(routine, getNativeSymbolInfo(routine, "kelbim"), envir = env)
}

# Paired samples, each the mean time of `calls` calls, the two sides timed
# back to back in turn (bench/timing.R): "over" is the median over samples
# of a call's time less its own routine's called bare, so that a slow spell
# of the machine slows both alike; the whole calls are medians of their
# samples.
paired <- function(call, bare, calls) {
  if (is.null(call)) return(c(NA_real_, NA_real_))
  t <- time_samples(call, bare, env, calls = calls, reps = 15)
  c(median(t$a) * 1e6, median(t$a - t$b) * 1e6)
}

warm <- function(kinds) {
  for (c in cases) for (k in kinds) if (!is.null(c[[k]])) eval(c[[k]], env)
}
warm(c("bare", "plain", "list", "tile"))

# The small calls first, each function's samples one after another as a
# loop of its calls makes them, before any SpatRaster call. Timed between
# terra's calls, as this script once did, the small calls and their
# routines alike took up to half as long again, and more the later they
# came (zonal_summary_ called bare 9.5 µs, against 6.6 µs timed first); so
# did samples of one function timed between another's.
base <- over <- list()
for (name in names(cases)) {
  c <- cases[[name]]
  base[[name]] <- median(time_samples(c$bare, c$bare, env, calls = 20000,
                                      reps = 3)$a) * 1e6
  over[[name]] <- c(paired(c$plain, c$bare, 20000)[2],
                    paired(c$list, c$bare, 20000)[2],
                    paired(c$tile, c$bare, 20000)[2])
}

warm(c("raster", "terra"))
rows <- character()
for (name in names(cases)) {
  c <- cases[[name]]
  # SpatRaster: met when no slower than terra's call, the two timed in
  # pairs, where terra has one.
  t <- c(paired(c$raster, c$bare, 500)[1], NA)
  faster <- NA
  if (!is.null(c$raster) && !is.null(c$terra)) {
    s <- time_samples(c$raster, c$terra, env, calls = 500, reps = 15)
    t <- c(median(s$a), median(s$b)) * 1e6
    faster <- median(s$a - s$b) <= 0
  }
  met <- c(over[[name]] <= 3, faster)
  shown <- ifelse(is.na(met), "—", ifelse(met, "yes", "**no**"))
  over_grid <- function(i) {
    if (is.na(over[[name]][i])) "—" else {
      sprintf("%.1f µs (%s)", over[[name]][i], shown[i])
    }
  }
  rows <- c(rows, sprintf(
    "| `%s` | %.2f µs | %.1f µs (%s) | %s | %s | %s (%s) | %s |", name,
    base[[name]], over[[name]][1], shown[1], over_grid(2), over_grid(3),
    if (is.na(t[1])) "—" else sprintf("%.1f µs", t[1]), shown[4],
    if (is.na(t[2])) "—" else sprintf("%.1f µs", t[2])))
  cat(rows[length(rows)], "\n")
}

lines <- c(
  sprintf("Machine: %s, %d cores; %s; %s.", processor(),
          parallel::detectCores(), R.version.string,
          format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")),
  sprintf("kelbim %s, bench %s%s.", packageVersion("kelbim"),
          packageVersion("bench"),
          if (with_terra) paste0(", terra ", packageVersion("terra")) else ""),
  sprintf("Load average (1, 5, 15 min) before: %s; after: %s.", load_before,
          load_average()),
  "",
  paste("The example call of each function of kelbim's table of functions",
        "(R/functions.R), on its grid of 7 x 5 cells, each timed in 15",
        "samples paired with its own routine called bare with the arguments",
        "the layer reads from the call, whose time (the timing loop's own",
        "cost included) is the second column. The plain, list and tile columns",
        "give the median over samples of what a call takes beyond the",
        "routine, in samples of 20000 calls (goal: 3 µs), timed before any",
        "SpatRaster call; the SpatRaster and",
        "terra columns the median time of the whole call, in samples of 500",
        "calls, the SpatRaster call paired with terra's for the same answer",
        "(goal: no slower than terra's by the median over samples of the",
        "difference)."),
  "",
  "| function | its routine, bare | plain vectors, over the routine (≤ 3 µs) | list grid, over the routine (≤ 3 µs) | a tile, over the routine (≤ 3 µs) | SpatRaster (≤ terra) | terra's call |",
  "|---|---|---|---|---|---|---|",
  rows
)
writeLines(lines, out)
cat(lines, sep = "\n")
