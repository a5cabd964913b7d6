# Every grid function of kelbim's table of functions (R/functions.R) gives
# the same bits whatever form its grid comes in: dimension and extent as
# plain vectors or named ones in any order, a list grid, as_grid()'s list,
# terra, raster and stars objects, and the extent as a terra, raster or sf
# object. Where a function takes a region or a second grid (`to`), the form
# gives those as its package holds them too.

on_grid <- with(kelbim:::grid_functions, name[kind == "grid"])
plain <- kelbim:::example_grid
example_x <- kelbim:::example_x
example_y <- kelbim:::example_y
ring <- cbind(c(-1.2, 2.7, 2.1, -0.9), c(10.12, 10.15, 10.58, 10.5))
hole <- cbind(c(0, 1, 1, 0), c(10.2, 10.2, 10.4, 10.4))

# Calls of some functions beyond the table's example, each the arguments
# after the grid: other forms of their own arguments.
more_calls <- list(
  cell_from_xy = list(list(cbind(x = example_x, y = example_y))),
  window_from_extent = list(list(region = kelbim:::example_region)),
  extent_from_window = list(list(c(nrow = 2, row = 2, col = 1, ncol = 3))),
  cell_from_cell = list(list(cell = c(0:34, -1, NA), to = list(
    dimension = c(3, 2), extent = c(-1.05, 2.05, 10.02, 10.53)))),
  count_in_cells = list(list(cbind(x = c(-1.3, 0.5, 2.9, 3),
                                   y = c(10.6, 10.2, 10.1, 10.3)))),
  cells_in_polygons = list(list(list(list(ring, hole), list(ring)),
                                "fraction")),
  zonal_summary = list(list(list(list(ring, hole)), cbind(1:35, 35:1),
                            c("mean", "frac"), "touched"))
)

# The calls of each grid function: the arguments after the grid.
calls_of <- function(name) {
  row <- kelbim:::grid_functions[kelbim:::grid_functions$name == name, ]
  c(list(row$example[[1L]]), more_calls[[name]])
}

# A form of the grid: `grid`, the arguments that stand for it, and the
# forms it gives a region and a second grid, `to`.
grid_form <- function(grid, region = identity, to = identity) {
  list(grid = grid, region = region, to = to)
}

# The result of a call of function `name` with the arguments `args` after
# the grid in `form`; the functions that take no extent take the grid's
# dimension alone where the form gives dimension and extent apart.
form_call <- function(name, args, form) {
  f <- getExportedValue("kelbim", name)
  if (!is.null(args$region)) args$region <- form$region(args$region)
  if (!is.null(args$to)) args$to <- form$to(args$to)
  grid <- form$grid
  if (!"extent" %in% names(formals(f)) && length(grid) == 2L) grid <- grid[1L]
  do.call(f, c(grid, args))
}

# One expectation: every call of every grid function gives, in each form of
# `forms`, the bits (identical() to the bit, -0 and NaN payloads included)
# of the same call in the form `reference`.
expect_forms_agree <- function(forms, reference = grid_form(unname(plain))) {
  problems <- character()
  cases <- 0L
  for (name in on_grid) {
    calls <- calls_of(name)
    for (k in seq_along(calls)) {
      want <- form_call(name, calls[[k]], reference)
      for (form in names(forms)) {
        cases <- cases + 1L
        got <- tryCatch(form_call(name, calls[[k]], forms[[form]]),
                        error = identity)
        if (!identical(got, want, num.eq = FALSE, single.NA = FALSE)) {
          problems <- c(problems, sprintf(
            "%s, call %d, %s: %s", name, k, form,
            if (inherits(got, "error")) conditionMessage(got) else {
              paste(utils::capture.output(str(got)), collapse = " ")
            }))
        }
      }
    }
  }
  expect_no_failures(problems, cases, "grid forms")
}

test_that("lists, named vectors and as_grid() give the bits of plain vectors", {
  named <- list(dimension = c(nrow = 5, ncol = 7),
                extent = c(ymax = 10.6, xmin = -1.3, ymin = 10.1, xmax = 2.9))
  named_region <- function(r) c(ymin = r[[3]], xmin = r[[1]], ymax = r[[4]],
                                xmax = r[[2]])
  expect_forms_agree(list(
    "list grid" = grid_form(list(plain)),
    "named list grid" = grid_form(list(named)),
    "named vectors" = grid_form(unname(named), region = named_region),
    "as_grid()" = grid_form(list(as_grid(plain$dimension, plain$extent)))
  ))
})

test_that("terra rasters and extents give the bits of plain vectors", {
  skip_without_peer("terra")
  raster_of <- function(g) {
    terra::rast(ncols = g$dimension[1], nrows = g$dimension[2],
                xmin = g$extent[1], xmax = g$extent[2], ymin = g$extent[3],
                ymax = g$extent[4], crs = "")
  }
  r <- raster_of(plain)
  expect_forms_agree(list(
    SpatRaster = grid_form(list(r), region = terra::ext, to = raster_of),
    SpatExtent = grid_form(list(plain$dimension, terra::ext(r)),
                           region = terra::ext),
    "as_grid(SpatRaster)" = grid_form(list(as_grid(r)))
  ))
})

test_that("raster objects and extents give the bits of plain vectors", {
  skip_without_peer("raster")
  e <- plain$extent
  layer_of <- function(g) {
    raster::raster(ncols = g$dimension[1], nrows = g$dimension[2],
                   xmn = g$extent[1], xmx = g$extent[2], ymn = g$extent[3],
                   ymx = g$extent[4], crs = NA)
  }
  r <- layer_of(plain)
  objects <- list(RasterLayer = r, RasterStack = raster::stack(r, r),
                  RasterBrick = raster::brick(r, nl = 2))
  forms <- lapply(objects, function(object) {
    grid_form(list(object), region = raster::extent, to = layer_of)
  })
  forms[["raster Extent"]] <- grid_form(list(plain$dimension,
                                             raster::extent(r)),
                                        region = raster::extent)
  forms[["as_grid(RasterBrick)"]] <- grid_form(list(as_grid(objects[[3]])))
  expect_forms_agree(forms)
})

test_that("sf boxes and stars grids give the bits of plain vectors", {
  skip_without_peer("sf")
  box_of <- function(e) {
    sf::st_bbox(c(xmin = e[[1]], ymin = e[[3]], xmax = e[[2]],
                  ymax = e[[4]]))
  }
  box <- box_of(plain$extent)
  expect_forms_agree(list(
    "sf bbox" = grid_form(list(plain$dimension, box), region = box_of)
  ))
  skip_without_peer("stars")
  s <- stars::st_as_stars(box, nx = 7, ny = 5)
  # stars places the grid by offset and step, from which kelbim computes
  # the far edges: the plain calls are made with those.
  d <- stars::st_dimensions(s)
  from_stars <- list(c(7, 5), c(d$x$offset, d$x$offset + 7 * d$x$delta,
                                d$y$offset + 5 * d$y$delta, d$y$offset))
  expect_forms_agree(list(
    stars = grid_form(list(s)),
    "as_grid(stars)" = grid_form(list(as_grid(s)))
  ), reference = grid_form(from_stars))
})
