# Sourced by tools/performance-table.R and tools/stage-times.R: writes the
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
