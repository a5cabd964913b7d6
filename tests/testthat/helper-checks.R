# The four checks are exported for native callers but are not .Call
# routines, and R refuses to look them up. The tests reach them the way a
# native caller would: a small library of their own finds each symbol in the
# loaded kelbim library with dlsym and calls it.
check_caller <- function() {
  dir <- file.path(tempdir(), "kelbim-check-caller")
  lib <- file.path(dir, paste0("check_caller", .Platform$dynlib.ext))
  if (!file.exists(lib)) {
    dir.create(dir, showWarnings = FALSE)
    src <- file.path(dir, "check_caller.c")
    file.copy(test_path("native", "check_caller.c"), src, overwrite = TRUE)
    r <- file.path(R.home("bin"), "R")
    status <- system2(r, c("CMD", "SHLIB", "-o", shQuote(lib), shQuote(src)),
      stdout = FALSE, stderr = FALSE
    )
    if (status != 0) {
      return(NULL)
    }
  }
  if (!is.loaded("call_check", PACKAGE = "check_caller")) {
    dyn.load(lib)
  }
  lib
}

skip_if_no_check_caller <- function() {
  skip_on_os("windows")
  skip_on_cran()
  if (is.null(check_caller())) skip("cannot build the check caller")
}

call_check <- function(name, x) {
  kelbim <- getLoadedDLLs()[["kelbim"]][["path"]]
  invisible(.Call("call_check", kelbim, name, x, PACKAGE = "check_caller"))
}
