#' kelbim: exact cell arithmetic for regular grids
#'
#' kelbim does the arithmetic of regular grids in native code, on plain
#' vectors or on the grids of terra, raster and stars: axes, grids, regions,
#' neighbours, counts of points, polygons and lines, and tiles. An axis is
#' `n` cells of equal width over `range = c(min, max)`.
#'
#' `r function_index("axis")`
#'
#' A grid is `dimension = c(ncol, nrow)` cells over
#' `extent = c(xmin, xmax, ymin, ymax)`, with rows counted from the top,
#' columns from the left and cells row by row from the top-left cell, all
#' from 0:
#'
#' `r function_index("grid")`
#'
#' A region is an extent over part of a grid; its bounds go to grid lines by
#' `snap`, `"out"`, `"in"` or `"near"`, and a bound within 1e-7 of a cell of
#' a line is on it:
#'
#' `r function_index("region")`
#'
#' Between cells, grids and points:
#'
#' `r function_index("between")`
#'
#' Polygons, lines and tiles:
#'
#' `r function_index("geometry")`
#'
#' Areas and values per zone:
#'
#' `r function_index("zonal")`
#'
#' Where a polygon's edge or a line meets the grid is decided by exact
#' predicates on the grid lines (`vignette("geometry", package = "kelbim")`).
#'
#' Other packages call kelbim's routines from C through its header
#' `kelbim.h` (`vignette("calling-from-c", package = "kelbim")`).
#'
#' Coming from terra? [coming_from_terra] lists terra's calls and the kelbim
#' calls that give the same answers, and where the defaults differ.
#'
#' Cell indices are **0-based**, unlike most of R. [coord_from_index()]
#' counts cells from the min end of the axis (cell 0 touches `min`), and
#' [index_from_coord()] counts them from the max end (cell 0 touches `max`).
#'
#' Every result is a new double vector, exact to the last bit: each
#' subtraction, division, product and sum is rounded to double on its own,
#' at -O2 or -O3 and even where flags allow fused multiply-add
#' (-ffp-contract=fast), but not under -ffast-math or its parts, which let
#' the compiler reorder arithmetic and replace division.
#'
#' Inputs that cannot describe an axis, or that cannot be converted without
#' changing their value, are refused with an error of class `kelbim_error`
#' that names the function you called, so that
#' `tryCatch(..., kelbim_error = function(e) ...)` catches them alone.
#'
#' @useDynLib kelbim, .registration = TRUE
#' @keywords internal
"_PACKAGE"
