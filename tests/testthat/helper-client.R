# kelbimclient, a small package in fixtures/, calls every check and routine
# through kelbim's public header, as another package's C and C++ would. It is
# built and installed once per R session, into a library under tempdir(),
# against the kelbim that is loaded here: R_LIBS puts that kelbim's library
# first, so LinkingTo finds its header. The compiler settings are whatever
# R_MAKEVARS_USER says, the same as for that kelbim under tools/with-build.

client_dir <- function() file.path(tempdir(), "kelbimclient")

# Builds and installs kelbimclient unless that was tried before in this
# session, and returns NULL when it is installed or the output of the failed
# build.
client_build <- function() {
  # Built from a copy, so that no object file lands in the fixture.
  package_build(test_path("fixtures", "kelbimclient"), client_dir())
}

# Builds and installs the package whose sources are in `source` (a folder
# named as the package) from a copy in `dir`, into dir/lib, against the
# kelbim that is loaded here, unless that was tried before in this session.
# NULL when it is installed, else the output of the failed build.
package_build <- function(source, dir) {
  name <- basename(source)
  lib <- file.path(dir, "lib")
  log <- file.path(dir, "install.log")
  if (file.exists(file.path(lib, name))) {
    return(NULL)
  }
  if (file.exists(log)) {
    return(readLines(log))
  }
  dir.create(lib, recursive = TRUE, showWarnings = FALSE)
  file.copy(source, dir, recursive = TRUE)
  kelbim_lib <- dirname(system.file(package = "kelbim"))
  libs <- paste(c(kelbim_lib, .libPaths()), collapse = .Platform$path.sep)
  # Set here rather than through system2's env, which Windows ignores. R CMD
  # check's R_TESTS names a startup file for its own R processes only.
  saved <- Sys.getenv(c("R_LIBS", "R_TESTS"), unset = NA)
  on.exit(restore_envvars(saved), add = TRUE)
  Sys.setenv(R_LIBS = libs, R_TESTS = "")
  r <- file.path(R.home("bin"), "R")
  output <- suppressWarnings(system2(r,
    c(
      "CMD", "INSTALL", "--no-test-load", "--no-docs", "--no-multiarch",
      "-l", shQuote(lib), shQuote(file.path(dir, name))
    ),
    stdout = TRUE, stderr = TRUE
  ))
  writeLines(output, log)
  if (!is.null(attr(output, "status"))) {
    unlink(file.path(lib, name), recursive = TRUE)
    return(output)
  }
  NULL
}

# Puts back environment variables as Sys.getenv(unset = NA) read them.
restore_envvars <- function(saved) {
  for (name in names(saved)) {
    if (is.na(saved[[name]])) {
      Sys.unsetenv(name)
    } else {
      do.call(Sys.setenv, as.list(saved[name]))
    }
  }
}

# Loads kelbimclient, building it first if need be. A failed build ends the
# test with an error that carries the compiler's output: a broken header or
# registration must fail the suite, never skip.
local_client <- function() {
  output <- client_build()
  if (!is.null(output)) {
    stop(
      "kelbimclient did not build against kelbim's header:\n",
      paste(output, collapse = "\n"),
      call. = FALSE
    )
  }
  # By a variable, not a literal: R CMD check would take a literal name for
  # an undeclared dependency and look it up in the repositories.
  client <- "kelbimclient"
  loadNamespace(client, lib.loc = file.path(client_dir(), "lib"))
  invisible()
}

# Runs the check `name` (say "check_size") on x through kelbimclient's C.
call_check <- function(name, x) {
  invisible(.Call(paste0("client_", name), x, PACKAGE = "kelbimclient"))
}

# Runs the routine `name` (say "coord_centre_") through kelbimclient's C++.
call_client_routine <- function(name, ...) {
  .Call(paste0("client_", sub("_$", "", name)), ..., PACKAGE = "kelbimclient")
}
