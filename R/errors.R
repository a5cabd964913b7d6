# kelbim's input errors. Each is a condition of class "kelbim_error" that
# names the exported function the user called, so that callers can catch
# them with tryCatch(kelbim_error = ...) and read where they came from.
#
# The exported functions pass `call = sys.call()` down to the helpers that
# may raise. The argument is a promise, forced only when an error is raised,
# in the exported function's own frame, so the happy path pays nothing for it.

abort <- function(message, call) {
  stop(errorCondition(message, class = "kelbim_error", call = call))
}

# Evaluates `expr`, usually a .Call; an error that the library raises (a bad
# count, range, extent or dimension), or that an exported function called
# from another raises, is raised again as a kelbim_error naming `call`, with
# its message unchanged. Fast paths that have checked their arguments call
# the routines without it: the handler costs more than a small call.
with_kelbim_errors <- function(expr, call) {
  withCallingHandlers(expr, error = function(e) {
    abort(conditionMessage(e), call)
  })
}
