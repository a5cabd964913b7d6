#!/usr/bin/env Rscript
# Runs tests/testthat against the kelbim installed on the library path, from
# the repository root, and ends with a line of testthat's counts:
# "testthat: N expectations passed, N failed, N skipped" (skipped tests). A
# test that stops with an error counts as a failed expectation. Exits
# non-zero when any failed.
results <- testthat::test_dir(
  "tests/testthat",
  package = "kelbim",
  load_package = "installed",
  stop_on_failure = FALSE,
  # One line per file: the output goes to a log, where a spinner's frames
  # would each take a line.
  reporter = testthat::ProgressReporter$new(
    update_interval = Inf, show_praise = FALSE
  )
)
df <- as.data.frame(results)
failed <- sum(df$failed) + sum(df$error)
cat(sprintf(
  "testthat: %d expectations passed, %d failed, %d skipped\n",
  sum(df$passed), failed, sum(df$skipped)
))
if (failed > 0) quit(status = 1)
