# Ctrl-C during a long call: a child R runs each call in
# tryCatch(interrupt = ) and writes a file as it enters the call, as the
# handler runs (or as the call ends unstopped), and once the expressions
# after them have run; this session sends it SIGINT during each call. The
# child's clock is this session's, so that the files' times give how long
# the call took to stop.

# The child's script: a polygon of a 2e5-vertex zigzag, whose rows each
# cross 2e5 edges (about 15 s to follow unstopped), followed by
# cells_in_polygons() and by zonal_summary(); then kelbim_cell_from_xy()
# through kelbimclient's C, with the interrupt sent by the child itself just
# before, so that it is pending as the call's first check comes.
interrupt_child <- c(
  "args <- commandArgs(TRUE)",
  "library(kelbim, lib.loc = args[2])",
  "mark <- function(name) writeLines(format(as.numeric(Sys.time()), digits = 16), file.path(args[1], name))",
  "x <- seq(0, 1, length.out = 2e5)",
  "zigzag <- cbind(c(x, 1, 0), c(rep(c(0.1, 0.9), length.out = 2e5), 0, 0))",
  "stopped <- function(name, expr) tryCatch({",
  "  mark(paste0(name, '.enter')); expr; mark(paste0(name, '.finished'))",
  "}, interrupt = function(c) mark(paste0(name, '.caught')))",
  "stopped('polygons', cells_in_polygons(c(200, 200), c(0, 1, 0, 1), zigzag, rule = 'fraction'))",
  "stopped('zonal', zonal_summary(c(200, 200), c(0, 1, 0, 1), zigzag, as.double(1:40000), fun = c('sum', 'median')))",
  "loadNamespace('kelbimclient', lib.loc = args[3])",
  "got <- NULL",
  "stopped('client', {",
  "  tools::pskill(Sys.getpid(), tools::SIGINT)",
  "  got <- .Call('client_cell_from_xy', c(10, 10), c(0, 10, 0, 10), rep(5, 3e6), 5, PACKAGE = 'kelbimclient')",
  "})",
  "if (!is.null(got)) mark('client.returned')",
  "after <- sum(1:10)",
  "Sys.sleep(0.2)",
  "mark(paste0('next.', after))"
)

test_that("Ctrl-C stops a long call within half a second, caught as an interrupt at the call", {
  skip_on_cran()
  skip_on_os("windows")
  skip_if_light()
  local_client()
  marks <- tempfile("interrupts")
  dir.create(marks)
  on.exit(unlink(marks, recursive = TRUE), add = TRUE)
  script <- file.path(marks, "child.R")
  writeLines(interrupt_child, script)
  rscript <- file.path(R.home("bin"), "Rscript")
  pid_file <- file.path(marks, "pid")
  system(sprintf(
    "%s --vanilla %s %s %s %s >/dev/null 2>&1 & echo $! > %s",
    shQuote(rscript), shQuote(script), shQuote(marks),
    shQuote(dirname(system.file(package = "kelbim"))),
    shQuote(file.path(client_dir(), "lib")), shQuote(pid_file)
  ), wait = FALSE)
  at <- function(name) file.path(marks, name)
  wait_for <- function(names, seconds) {
    until <- Sys.time() + seconds
    while (!any(file.exists(at(names))) && Sys.time() < until) Sys.sleep(0.01)
    any(file.exists(at(names)))
  }
  expect_true(wait_for("pid", 5))
  pid <- as.integer(readLines(at("pid")))
  on.exit(tools::pskill(pid, tools::SIGKILL), add = TRUE)
  time_of <- function(name) as.numeric(readLines(at(name)))
  for (call in c("polygons", "zonal")) {
    expect_true(wait_for(paste0(call, ".enter"), 30), label = call)
    Sys.sleep(0.25)
    sent <- as.numeric(Sys.time())
    tools::pskill(pid, tools::SIGINT)
    ended <- paste0(call, c(".caught", ".finished"))
    expect_true(wait_for(ended, 5), label = call)
    expect_true(file.exists(at(ended[1])), label = call)
    if (file.exists(at(ended[1]))) {
      expect_lt(time_of(ended[1]) - sent, 0.5, label = call)
    }
  }
  # The interrupt came back through kelbim.h within the call, and none was
  # left pending to stop the expressions after it.
  expect_true(wait_for("next.55", 10))
  expect_true(file.exists(at("client.caught")))
  expect_false(file.exists(at("client.returned")))
})
