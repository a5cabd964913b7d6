# A table of calls and what each must give, one row per call, in named
# columns:
#   call      the call as the user types it, quoted;
#   value     what it returns, for a call that must succeed; or
#   class     the subclass of kelbim_error it raises ("count" for
#             kelbim_error_count) and
#   message   the error's whole message;
#   argument, element   optionally, the condition's fields, checked when
#             given.
# Each argument of case_table() is one row, a list with those names.
case_table <- function(...) {
  rows <- list(...)
  known <- c("call", "value", "class", "message", "argument", "element")
  for (row in rows) {
    if (!all(names(row) %in% known) || !"call" %in% names(row) ||
        "value" %in% names(row) == all(c("class", "message") %in% names(row))) {
      stop("a case needs a call and either a value or a class and a message: ",
           deparse1(row))
    }
  }
  # Each cell a list, empty where the row leaves the column out.
  column <- function(name) {
    I(lapply(rows, function(row) if (name %in% names(row)) row[name] else list()))
  }
  data.frame(call = I(lapply(rows, `[[`, "call")), value = column("value"),
             class = column("class"), message = column("message"),
             argument = column("argument"), element = column("element"))
}

# NULL when row k of `cases` gives what it should, evaluated in `envir`,
# else a line naming the call and what it gave.
case_problem <- function(cases, k, envir) {
  call <- cases$call[[k]]
  got <- tryCatch(eval(call, envir), error = identity)
  want <- function(name) cases[[name]][[k]][[1L]]
  ok <- if (is.null(names(cases$value[[k]]))) {
    fields <- c("argument", "element")
    given <- fields[!vapply(fields, function(f) is.null(names(cases[[f]][[k]])),
                            NA)]
    inherits(got, "kelbim_error") &&
      inherits(got, paste0("kelbim_error_", want("class"))) &&
      identical(conditionCall(got), call) &&
      identical(conditionMessage(got), want("message")) &&
      all(vapply(given, function(f) identical(got[[f]], want(f)), NA))
  } else {
    !inherits(got, "error") && identical(got, want("value"))
  }
  if (ok) {
    return(NULL)
  }
  shown <- if (inherits(got, "error")) {
    sprintf("<%s> in %s, argument %s, element %s: %s", class(got)[1L],
            deparse1(conditionCall(got)), deparse1(got$argument),
            deparse1(got$element), conditionMessage(got))
  } else {
    deparse1(got)
  }
  sprintf("%s\n  got %s", deparse1(call), shown)
}

# One expectation for a whole table of cases: it lists every call that gave
# something else than its row says.
expect_cases <- function(cases, what, envir = parent.frame()) {
  problems <- unlist(lapply(seq_len(nrow(cases)), case_problem, cases = cases,
                            envir = envir))
  expect_no_failures(problems, nrow(cases), what)
}
