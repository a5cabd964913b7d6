# Roxygen writes markdown into the Rd files as plain text when markdown is
# off, and the help then shows it as typed. Each page of the installed
# package is rendered as ?topic shows it and searched for what markdown
# leaves behind.
test_that("every help page renders without raw markdown", {
  skip_if_light()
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

# The package's help page is the index a user opens first: every exported
# function is linked from it, and DESCRIPTION names what each family does.
test_that("the package help page links every exported function", {
  page <- tools::Rd_db("kelbim")[["kelbim-package.Rd"]]
  rd <- paste(as.character(page), collapse = "")
  links <- regmatches(rd, gregexpr("\\\\link(\\[=[^]]+\\])?\\{[^}]+\\}", rd))[[1L]]
  # \link[=topic]{text} or \link{topic}.
  linked <- ifelse(startsWith(links, "\\link[="),
                   sub("^\\\\link\\[=([^]]+)\\].*$", "\\1", links),
                   sub("^\\\\link\\{([^}]+)\\}$", "\\1", links))
  missing <- setdiff(getNamespaceExports("kelbim"), linked)
  expect_no_failures(sprintf("%s is not linked from ?kelbim", missing),
                     length(getNamespaceExports("kelbim")),
                     "exported functions linked from ?kelbim")
  description <- utils::packageDescription("kelbim")$Description
  for (word in c("polygons", "lines", "tiles", "counted", "chunks", "workers",
                 "neighbours", "region")) {
    expect_match(description, word, fixed = TRUE, info = word)
  }
})
