# Sourced by tools/routines.R, tools/performance-table.R and
# tools/stage-times.R.

# Whether the script `script` was run with --check, its one optional
# argument; anything else stops it with its usage.
check_requested <- function(script) {
  args <- commandArgs(trailingOnly = TRUE)
  check <- identical(args, "--check")
  if (length(args) > 0 && !check) {
    stop("usage: ", script, " [--check]", call. = FALSE)
  }
  check
}

# Writes the
# lines `new` to `file`, or with `check` writes nothing and fails, naming
# the lines that differ, when the file does not already hold them. `what`
# says what the lines are, `script` how to write them.
write_or_check <- function(file, new, check, what, script) {
  lines <- readLines(file, warn = FALSE)
  if (!check) {
    writeLines(new, file)
  } else if (identical(new, lines)) {
    cat(what, "are as", script, "writes them\n")
  } else {
    cat(what, "are not as", script, "writes them; run Rscript", script,
        "\nLines that differ:\n")
    cat(setdiff(new, lines), sep = "\n")
    quit(status = 1)
  }
}
