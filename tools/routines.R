#!/usr/bin/env Rscript
# tools/routines.R [--check]: writes src/routines.h, the list of the .Call
# routines that the exported functions hand to the argument layer, from the
# `routine` column of R/functions.R's table, with the headers of src/ that
# declare them; src/init.cpp registers each. With --check it writes nothing
# and fails when src/routines.h is not what the table gives.
tools <- dirname(normalizePath(sub("^--file=", "", grep(
  "^--file=", commandArgs(), value = TRUE)[1])))
root <- dirname(tools)
source(file.path(tools, "write-or-check.R"))
check <- check_requested("tools/routines.R")

# The table alone, without loading the package.
table <- local({
  env <- new.env()
  sys.source(file.path(root, "R", "functions.R"), envir = env)
  env$grid_functions
})
routines <- table$routine[!is.na(table$routine)]
if (anyDuplicated(routines)) {
  stop("R/functions.R names a routine twice: ",
       paste(unique(routines[duplicated(routines)]), collapse = ", "),
       call. = FALSE)
}

# The header that declares each routine, as `SEXP name(`.
headers <- list.files(file.path(root, "src"), pattern = "[.]h$")
headers <- setdiff(headers, "routines.h")
declares <- lapply(headers, function(h) {
  readLines(file.path(root, "src", h), warn = FALSE)
})
header_of <- vapply(routines, function(r) {
  pattern <- sprintf("^SEXP %s[(]", r)
  found <- headers[vapply(declares, function(l) any(grepl(pattern, l)), NA)]
  if (length(found) != 1L) {
    stop(sprintf("%s is declared in %d headers of src/ (%s); it must be in one",
                 r, length(found), paste(found, collapse = ", ")),
         call. = FALSE)
  }
  found
}, "")

width <- max(nchar(routines)) + 4L
new <- c(
  "// The .Call routines of the exported functions, one for each row of the",
  "// table in R/functions.R that names one, in its order, and the headers",
  "// that declare them. Written by tools/routines.R from that table; not",
  "// edited by hand.",
  "#ifndef KELBIM_ROUTINES_H",
  "#define KELBIM_ROUTINES_H",
  "",
  sprintf("#include \"%s\"", unique(header_of)),
  "",
  "// X(routine) for each routine.",
  "#define KELBIM_TABLE_ROUTINES(X) \\",
  sprintf("  %s\\", formatC(sprintf("X(%s)", routines), width = -width)),
  "",
  "#endif"
)
# The last line of the macro ends without a continuation.
last <- length(new) - 2L
new[last] <- sub(" *\\\\$", "", new[last])
file <- file.path(root, "src", "routines.h")
if (!file.exists(file)) invisible(file.create(file))
write_or_check(file, new, check, "src/routines.h's routines",
               "tools/routines.R")
