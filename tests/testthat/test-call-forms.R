# Every way of writing a call reads the same arguments, on both of the
# argument layer's paths: the native one (src/layer.cpp), which reads plain
# arguments where they lie, and R's (R/read.R, layer()), which reads the
# rest. Each case of the table of call forms below is made for every
# function of the table of functions (R/functions.R) and run three ways: as
# the user calls the function, with the native path alone and with R's path
# alone. All three give the bits of the function's plain call, or the same
# refusal: class and message. The forms the native path is there for, plain
# arguments however they are passed, must not be left to R.

functions <- kelbim:::grid_functions
functions <- functions[!is.na(functions$routine), ]
ns <- asNamespace("kelbim")

# Whether the function's body hands its call to the native layer.
calls_native <- function(e) {
  if (!is.call(e)) {
    return(FALSE)
  }
  if (identical(e[[1L]], quote(.Call)) && identical(e[[2L]], quote(layer_call_))) {
    return(TRUE)
  }
  any(vapply(as.list(e)[-1L], calls_native, NA))
}

# `e` with every call for which `is` is true replaced by `by(call)`.
replaced <- function(e, is, by) {
  if (!is.call(e)) {
    return(e)
  }
  if (is(e)) {
    return(by(e))
  }
  for (k in seq_along(e)[-1L]) {
    if (!identical(e[[k]], quote(expr = ))) e[k] <- list(replaced(e[[k]], is, by))
  }
  e
}

# The function `name` with one path of the layer alone: "r", with the call
# of the native layer replaced by R's layer(), which reads every call; or
# "native", in a closure where the layer() that the native layer hands a
# call to refuses it as "left to R" instead, and makes a fault report the
# error R makes of it.
on_path <- function(name, path) {
  f <- getExportedValue("kelbim", name)
  is_native <- function(e) {
    identical(e[[1L]], quote(.Call)) && identical(e[[2L]], quote(layer_call_))
  }
  env <- new.env(parent = ns)
  if (path == "r") {
    body(f) <- replaced(body(f), is_native, function(e) {
      call("layer", NULL, e[[3L]])
    })
  } else {
    env$layer <- function(result, routine) {
      if (is.null(result)) {
        stop(errorCondition("left to R", class = "left_to_r"))
      }
      kelbim:::abort_fault(result, sys.call(-1L))
    }
  }
  environment(f) <- env
  f
}

# The shortest start of each of `names` that R matches to it alone.
shortest_starts <- function(names) {
  names <- as.vector(names)
  vapply(names, function(name) {
    for (k in seq_len(nchar(name))) {
      start <- substr(name, 1L, k)
      if (sum(startsWith(names, start)) == 1L) return(start)
    }
    name
  }, "")
}

# The call forms. Each takes `f`, the function's formals' names (those
# without a default as its attribute "required"), `grid`, the
# named list of the arguments that stand for the grid (dimension and extent,
# or dimension alone, or none), `whole`, the grid as one list (NULL for the
# functions of an axis), and `args`, the example's other arguments by name,
# in the order of the formals; and gives a call (of the symbol F) as a list
# of its arguments, with `wrap` TRUE for a call made through a caller's
# `...`; or NULL where the form does not apply. `fast`: whether the native
# path must read the call itself; `refused`: whether the call is refused.
form <- function(make, fast = TRUE, refused = FALSE) {
  list(make = make, fast = fast, refused = refused)
}
consecutive <- function(f, grid, args) {
  identical(names(args), setdiff(f, names(grid))[seq_along(args)])
}
call_forms <- list(
  "by position" = form(function(f, grid, whole, args) {
    if (consecutive(f, grid, args)) unname(c(grid, args))
  }),
  "by name" = form(function(f, grid, whole, args) c(grid, args)),
  "by name, in reverse" = form(function(f, grid, whole, args) rev(c(grid, args))),
  "by the starts of names" = form(function(f, grid, whole, args) {
    all <- c(grid, args)
    names(all) <- shortest_starts(f)[names(all)]
    all
  }),
  "by position through a caller's ..." = form(function(f, grid, whole, args) {
    if (consecutive(f, grid, args)) {
      structure(unname(c(grid, args)), wrap = TRUE)
    }
  }),
  "by name through a caller's ..." = form(function(f, grid, whole, args) {
    structure(rev(c(grid, args)), wrap = TRUE)
  }),
  "grid whole, the rest by position" = form(function(f, grid, whole, args) {
    if (!is.null(whole) && consecutive(f, grid, args)) {
      c(list(whole), unname(args))
    }
  }),
  "grid whole, the rest by name" = form(function(f, grid, whole, args) {
    if (!is.null(whole)) c(list(whole), rev(args))
  }),
  "grid whole and by name, the rest by name" = form(function(f, grid, whole, args) {
    if (!is.null(whole)) c(rev(args), list(dimension = whole))
  }),
  "grid whole, the last by name before the others by position" = form(
    function(f, grid, whole, args) {
      n <- length(args)
      if (!is.null(whole) && n >= 2L && consecutive(f, grid, args)) {
        c(list(whole), args[n], unname(args[-n]))
      }
    }),
  "grid whole, the first by position, the rest by name" = form(
    function(f, grid, whole, args) {
      if (!is.null(whole) && length(args) >= 2L &&
          consecutive(f, grid, args[1L])) {
        c(list(whole), unname(args[1L]), args[-1L])
      }
    }),
  "grid whole, by position through a caller's ..." = form(
    function(f, grid, whole, args) {
      if (!is.null(whole) && consecutive(f, grid, args)) {
        structure(c(list(whole), unname(args)), wrap = TRUE)
      }
    }),
  "grid whole, by name through a caller's ..." = form(
    function(f, grid, whole, args) {
      if (!is.null(whole)) structure(c(list(whole), rev(args)), wrap = TRUE)
    }),
  # An argument with a default left empty takes its default: R's to read.
  "grid whole, one left empty" = form(function(f, grid, whole, args) {
    rest <- setdiff(f, names(grid))
    gap <- match(names(args), rest)
    if (!is.null(whole) && length(args) >= 2L && consecutive(f, grid, args[1L])) {
      # The example's first argument, an empty place for each formal
      # between it and the next, and the next.
      between <- gap[2L] - gap[1L] - 1L
      if (between >= 1L) {
        c(list(whole), unname(args[1L]), rep(list(quote(expr = )), between),
          unname(args[2L]))
      }
    }
  }, fast = FALSE),
  "the first argument after the grid missing" = form(function(f, grid, whole, args) {
    first <- setdiff(f, names(grid))[1L]
    if (length(grid) > 0L && first %in% attr(f, "required")) grid
  }, fast = FALSE, refused = TRUE),
  "the first argument after the grid a string" = form(function(f, grid, whole, args) {
    args[[1L]] <- "a"
    unname(c(grid, args))
  }, fast = FALSE, refused = TRUE),
  "grid whole, the extent named too" = form(function(f, grid, whole, args) {
    if (!is.null(whole) && "extent" %in% f) {
      c(list(whole), list(extent = grid$extent), args)
    }
  }, fast = FALSE, refused = TRUE),
  "grid whole, one more by position than there are places" = form(
    function(f, grid, whole, args) {
      if (!is.null(whole) && "extent" %in% f && consecutive(f, grid, args)) {
        free <- length(f) - 2L - length(args)
        c(list(whole), unname(args), rep(list(1), free + 1L))
      }
    }, fast = FALSE, refused = TRUE)
)

# The call of F with the arguments `args`, in the environment `env`, which
# binds F to `fun`; through a caller's `...` when `args` asks for it.
evaluate <- function(args, fun) {
  env <- new.env(parent = globalenv())
  env$F <- fun
  env$through <- function(...) F(...)
  environment(env$through) <- env
  head <- if (isTRUE(attr(args, "wrap"))) quote(through) else quote(F)
  call <- as.call(c(list(head), args))
  tryCatch(eval(call, env), error = identity)
}

# What a call gave, as a comparison sees it: the value, or the refusal's
# class and message.
outcome <- function(got) {
  if (!inherits(got, "error")) {
    return(got)
  }
  list(class = class(got), message = conditionMessage(got))
}

# The grid arguments of a function, by name, and the grid whole.
grid_of <- function(name) {
  f <- names(formals(getExportedValue("kelbim", name)))
  grid <- kelbim:::example_grid
  grid <- grid[intersect(c("dimension", "extent"), f)]
  list(grid = grid, whole = if ("dimension" %in% f) kelbim:::example_grid)
}

# The problems of every form of every function's example call, with the
# grid whole given as `whole` (NULL: the plain list grid).
form_problems <- function(whole = NULL) {
  problems <- character()
  cases <- 0L
  for (k in seq_len(nrow(functions))) {
    # Light runs take every form of a quarter of the functions, as
    # expect_no_failures() counts them.
    if (light() && k %% 4L != 1L) next
    name <- functions$name[k]
    formals <- formals(getExportedValue("kelbim", name))
    f <- structure(names(formals), required = names(formals)[
      vapply(formals, identical, NA, quote(expr = ))])
    g <- grid_of(name)
    if (!is.null(whole) && !is.null(g$whole)) g$whole <- whole
    args <- functions$example[[k]]
    args <- args[order(match(names(args), f))]
    user <- getExportedValue("kelbim", name)
    # Whether lonlat was given, which a grid object's coordinates must then
    # agree with, and the values of a zonal summary, which default to the
    # object's, R's path reads: the native one leaves them to R.
    fast <- is.null(whole) || !any(c("lonlat", "values") %in% f)
    paths <- list(r = on_path(name, "r"))
    if (calls_native(body(user))) paths$native <- on_path(name, "native")
    want <- evaluate(unname(c(g$grid, args)), user)
    for (form in names(call_forms)) {
      made <- call_forms[[form]]$make(f, g$grid, g$whole, args)
      if (is.null(made)) next
      cases <- cases + 1L
      problem <- function(what) {
        problems <<- c(problems, sprintf("%s, %s: %s", name, form, what))
      }
      got <- evaluate(made, user)
      refused <- inherits(got, "error")
      if (refused != call_forms[[form]]$refused) {
        problem(if (refused) conditionMessage(got) else "not refused")
        next
      }
      if (!refused && !identical(got, want, num.eq = FALSE)) {
        problem("not the plain call's bits")
      }
      for (path in names(paths)) {
        through <- evaluate(made, paths[[path]])
        if (inherits(through, "left_to_r")) {
          if (call_forms[[form]]$fast && fast) {
            problem("left to R by the native path")
          }
          next
        }
        if (!identical(outcome(through), outcome(got), num.eq = FALSE)) {
          problem(sprintf("%s's path differs: %s", path,
                          if (inherits(through, "error")) {
                            conditionMessage(through)
                          } else {
                            "another value"
                          }))
        }
      }
    }
  }
  list(problems = problems, cases = if (light()) 4L * cases else cases)
}

test_that("every form of every call reads the same arguments on both paths", {
  found <- form_problems()
  expect_no_failures(found$problems, found$cases, "call forms")
})

test_that("a raster given whole is read the same on both paths", {
  skip_without_peer("terra")
  g <- kelbim:::example_grid
  r <- terra::rast(ncols = g$dimension[1], nrows = g$dimension[2],
                   xmin = g$extent[1], xmax = g$extent[2],
                   ymin = g$extent[3], ymax = g$extent[4], crs = "")
  found <- form_problems(whole = r)
  expect_no_failures(found$problems, found$cases, "call forms with a SpatRaster")
})

test_that("polygons, lines and tables of cells are read the same on both paths", {
  g <- kelbim:::example_grid
  ring <- cbind(c(-1.2, 2.7, 2.1, -0.9), c(10.12, 10.15, 10.58, 10.5))
  hole <- cbind(c(0, 1, 1, 0), c(10.2, 10.2, 10.4, 10.4))
  line <- cbind(c(-1.2, 0.4, 2.8), c(10.58, 10.3, 10.12))
  # Whole numbers in an integer matrix, on a grid ten times as wide.
  whole <- round(ring * 10)
  storage.mode(whole) <- "integer"
  values <- as.double(1:35)
  # Each case: the function, its polygons, lines or cells, whether the
  # native path reads them itself and whether they are refused; a table of
  # cells is summarised over `values`.
  case <- function(name, geometry, fast = TRUE, refused = FALSE) {
    list(name = name, geometry = geometry, fast = fast, refused = refused)
  }
  table <- data.frame(id = c(2, 1, 2), cell = c(0, 5, 34),
                      fraction = c(0.5, 1, 0.25))
  cases <- list(
    case("cells_in_polygons", ring),
    case("cells_in_polygons", list(ring, hole)),
    case("cells_in_polygons", list(list(ring, hole), NULL, list(), list(hole))),
    case("cells_in_polygons", list()),
    case("cells_in_polygons", list(ring[0, ])),
    case("cells_in_polygons", list(list(cbind(c(-1, 1, 0), c(10.2, 10.2, NA)))),
         TRUE, TRUE),
    case("cells_in_polygons", list(list(whole, NA_integer_ * whole)), TRUE, TRUE),
    case("cells_in_polygons", structure(whole, dimnames = list(NULL, c("x", "y")))),
    case("cells_in_polygons", list(list(whole)), TRUE),
    case("cells_in_polygons", cbind(ring, 1), FALSE, TRUE),
    case("cells_in_polygons", list(ring, NULL), FALSE, TRUE),
    case("cells_in_polygons", list(list(ring), ring), FALSE, TRUE),
    case("cells_in_polygons", list(list("a")), FALSE, TRUE),
    case("cells_in_polygons", list(list(matrix(TRUE, 2, 2))), FALSE, TRUE),
    case("cells_in_polygons", list(list(cbind(c(0, 2, 0, 2), c(10.2, 10.5, 10.5, 10.2)))),
         TRUE, TRUE),
    case("cells_along_lines", line),
    case("cells_along_lines", list(line, NULL, line[3:1, ], line[0, ])),
    case("cells_along_lines", list()),
    case("cells_along_lines", list(cbind(c(0, Inf), c(10.2, 10.3))), TRUE, TRUE),
    case("cells_along_lines", list(list(line)), FALSE, TRUE),
    case("cells_along_lines", list(line, "a"), FALSE, TRUE),
    case("summarise_cells", table),
    case("summarise_cells", table[c("cell", "id")]),
    case("summarise_cells", as.list(table)),
    # A column not kelbim's own may be another package's coverage: R reads
    # the table.
    case("summarise_cells", list(cell = 3L, id = 1L, other = "a"), FALSE),
    case("summarise_cells", stats::setNames(table, c("id", "cell", "weights")),
         FALSE),
    case("summarise_cells", cbind(table, coverage_fraction = 1), FALSE, TRUE),
    case("summarise_cells", structure(table, class = c("tbl", "data.frame")), FALSE),
    case("summarise_cells", table[0, ]),
    case("summarise_cells", table[c("id", "fraction")], FALSE, TRUE),
    case("summarise_cells", list(id = NULL, cell = 1), FALSE, TRUE),
    case("summarise_cells", list(id = 1, cell = 1:2), TRUE, TRUE),
    case("summarise_cells", data.frame(id = 1, cell = 35), TRUE, TRUE),
    case("summarise_cells", 1:3, FALSE, TRUE),
    case("zonal_summary", list(list(ring, hole)))
  )
  problems <- character()
  for (k in seq_along(cases)) {
    c <- cases[[k]]
    args <- list(g$dimension, g$extent, c$geometry)
    if (c$name %in% c("summarise_cells", "zonal_summary")) {
      args <- c(args, list(values, c("sum", "mean", "frac")))
    }
    got <- evaluate(args, getExportedValue("kelbim", c$name))
    label <- sprintf("case %d (%s)", k, c$name)
    if (inherits(got, "error") != c$refused) {
      problems <- c(problems, paste(label, if (c$refused) "not refused" else
        conditionMessage(got)))
      next
    }
    want <- evaluate(args, on_path(c$name, "r"))
    native <- evaluate(args, on_path(c$name, "native"))
    if (!identical(outcome(got), outcome(want), num.eq = FALSE)) {
      problems <- c(problems, paste(label, "differs from R's path"))
    }
    if (inherits(native, "left_to_r")) {
      if (c$fast) problems <- c(problems, paste(label, "left to R"))
    } else if (!identical(outcome(native), outcome(want), num.eq = FALSE)) {
      problems <- c(problems, paste(label, "differs on the native path"))
    }
  }
  expect_identical(problems, character())
})
