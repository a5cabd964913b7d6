#!/usr/bin/env Rscript
# tools/stage-times.R [--check]: writes the times of tools/README.md's stage
# table, and the whole run's time before it, from tools/last-run.txt, which
# every whole run of tools/run-tests writes. With --check it writes nothing
# and fails when tools/README.md says other times than the file.
tools <- dirname(normalizePath(sub("^--file=", "", grep(
  "^--file=", commandArgs(), value = TRUE)[1])))
source(file.path(tools, "write-or-check.R"))
check <- check_requested("tools/stage-times.R")

run <- utils::read.table(file.path(tools, "last-run.txt"), comment.char = "#",
                         col.names = c("stage", "seconds", "outcome"),
                         stringsAsFactors = FALSE)
if (any(run$outcome != "passed")) {
  stop("tools/last-run.txt is from a run that failed; times come from a run ",
       "that passed", call. = FALSE)
}
duration <- function(s) {
  if (s < 180) sprintf("%d s", s) else sprintf("%.1f min", s / 60)
}

readme <- file.path(tools, "README.md")
lines <- readLines(readme, warn = FALSE)
new <- lines
for (k in seq_len(nrow(run))) {
  stage <- run$stage[k]
  if (stage == "all") next
  at <- which(startsWith(new, sprintf("| `%s` |", stage)))
  if (length(at) != 1) {
    stop("tools/README.md has no single row for stage ", stage, call. = FALSE)
  }
  new[at] <- sub("\\| [^|]*\\|$", sprintf("| %s |", duration(run$seconds[k])),
                 new[at])
}
whole <- run$seconds[run$stage == "all"]
pattern <- "took [0-9.]+ minutes \\([0-9]+ s\\)"
at <- grep(pattern, new)
if (length(at) != 1) {
  stop("tools/README.md must say once how long the whole run took",
       call. = FALSE)
}
new[at] <- sub(pattern, sprintf("took %.1f minutes (%d s)", whole / 60, whole),
               new[at])

write_or_check(readme, new, check, "tools/README.md's stage times",
               "tools/stage-times.R")
