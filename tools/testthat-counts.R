# Runs tests/testthat against the installed kelbim and appends the numbers of
# passed and failed expectations to the file named by KELBIM_COUNTS; a test
# that stops with an error counts as a failure.
results <- testthat::test_dir(
  "tests/testthat",
  package = "kelbim",
  load_package = "installed",
  stop_on_failure = FALSE
)
df <- as.data.frame(results)
passed <- sum(df$passed)
failed <- sum(df$failed) + sum(df$error)
counts <- Sys.getenv("KELBIM_COUNTS")
if (nzchar(counts)) cat(passed, failed, "\n", file = counts, append = TRUE)
cat(sprintf("testthat: %d passed, %d failed\n", passed, failed))
