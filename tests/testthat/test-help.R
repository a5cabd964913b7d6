# Roxygen writes markdown into the Rd files as plain text when markdown is
# off, and the help then shows it as typed. Each page of the installed
# package is rendered as ?topic shows it and searched for what markdown
# leaves behind.
test_that("every help page renders without raw markdown", {
  pages <- tools::Rd_db("kelbim")
  expect_true(length(pages) > 0L)
  markers <- c(
    bold = "\\*\\*",
    code = "`[^`]*`",
    link = "\\[[[:alnum:]._:]+\\(\\)\\]"
  )
  failed <- character()
  for (name in names(pages)) {
    text <- capture.output(tools::Rd2txt(pages[[name]], out = stdout()))
    for (marker in names(markers)) {
      hits <- grep(markers[[marker]], text, value = TRUE)
      if (length(hits) > 0L) {
        failed <- c(failed, sprintf("%s (%s): %s", name, marker, trimws(hits)))
      }
    }
  }
  expect_no_failures(failed, length(pages), "help pages free of raw markdown")
})
