# Tables of calls and what each should give, a value or a refusal: one
# expectation lists every call that did otherwise.

# What a call should give: a value, or an error of a kelbim_error subclass
# with this whole message.
refusal <- function(class, message) {
  structure(list(class = class, message = message), class = "refusal")
}

# NULL when the call gives what it should, else a line that says what it gave.
outcome_problem <- function(call, want, envir) {
  got <- tryCatch(eval(call, envir), error = identity)
  if (inherits(want, "refusal")) {
    ok <- inherits(got, paste0("kelbim_error_", want$class)) &&
      inherits(got, "kelbim_error") &&
      identical(conditionCall(got), call) &&
      identical(conditionMessage(got), want$message)
  } else {
    ok <- identical(got, want)
  }
  if (ok) return(NULL)
  shown <- if (inherits(got, "error")) {
    sprintf("<%s> in %s: %s", class(got)[1L], deparse1(conditionCall(got)),
            conditionMessage(got))
  } else {
    deparse1(got)
  }
  sprintf("%s\n  got %s", deparse1(call), shown)
}

expect_outcomes <- function(cases, what, envir = parent.frame()) {
  problems <- unlist(Map(outcome_problem, cases$call, cases$want,
                         MoreArgs = list(envir = envir)))
  expect_no_failures(problems, nrow(cases), what)
}

outcomes <- function(...) {
  rows <- list(...)
  data.frame(call = I(lapply(rows, `[[`, 1L)),
             want = I(lapply(rows, `[[`, 2L)))
}
