# kelbim's input errors. Each is a condition of class "kelbim_error", and of
# a subclass for the kind of argument at fault ("kelbim_error_extent", ...),
# that names the exported function the user called and carries the fields
# `argument` (the argument's name, or the part of it at fault) and `element`
# (the element at fault, from 1, or NA for the argument as a whole). Errors
# that are not about input (out of memory, an interrupt, an error in a user
# object's method) are never caught or relabelled here.
#
# Every message comes from the one table of inst/faults.def, by the kind of
# argument and the problem: the native readers (src/read.h) report both in a
# fault report, and so do the R readers (R/read.R). The C++ readers see the
# same table as enumerations (src/faults.h), so that a fault they can raise
# has a message. `{field}` in a message stands for a field of the report, or
# for one derived from the argument itself: `type`, what it is, and `names`,
# its names. `bytes` and `memory`, sizes in bytes, are shown in KiB, MiB,
# GiB, ... A report that names a pair the table lacks, or lacks a field its
# message needs, is kelbim's own fault: it becomes an error of class
# "kelbim_error_internal", never a garbled message.

# The table of messages, read once a session: a character matrix of the
# columns kind, problem and message, a row for each kind of each FAULT entry.
fault_messages <- function() {
  if (is.null(fault_table$messages)) {
    path <- system.file("faults.def", package = "kelbim", mustWork = TRUE)
    fault_table$messages <- read_fault_table(path)$messages
  }
  fault_table$messages
}

fault_table <- new.env(parent = emptyenv())

# The entries of a file laid out as inst/faults.def: `kinds` and `problems`,
# the names declared, and `rows`, a character matrix of the columns problem,
# kinds and message, a row for each FAULT entry; `messages`, those rows a
# kind at a time.
read_fault_table <- function(path) {
  lines <- readLines(path, encoding = "UTF-8")
  declared <- function(what) {
    entries <- grep(paste0("^", what, "\\("), lines, value = TRUE)
    sub(paste0("^", what, "\\(([a-z_]+)\\)$"), "\\1", entries)
  }
  entry <- "^FAULT\\(([a-z_]+), \"([a-z_ ]+)\", (\".*\")\\)$"
  faults <- grep("^FAULT\\(", lines, value = TRUE)
  if (!all(grepl(entry, faults))) {
    stop("malformed entries in ", path, ": ",
         paste(faults[!grepl(entry, faults)], collapse = "; "))
  }
  rows <- cbind(
    problem = sub(entry, "\\1", faults),
    kinds = sub(entry, "\\2", faults),
    # A C string literal, which R reads as its own.
    message = vapply(sub(entry, "\\3", faults), function(literal) {
      eval(str2lang(literal), baseenv())
    }, "", USE.NAMES = FALSE)
  )
  kinds <- strsplit(rows[, "kinds"], " ", fixed = TRUE)
  times <- lengths(kinds)
  messages <- cbind(
    kind = unlist(kinds, use.names = FALSE),
    problem = rep(rows[, "problem"], times),
    message = rep(rows[, "message"], times)
  )
  list(kinds = declared("KIND"), problems = declared("PROBLEM"), rows = rows,
       messages = messages)
}

# Stops with the kelbim_error of a fault: `fault` is a fault report, or a
# list of the same fields from R's side, with the kind and problem that pick
# its message, the argument's name, and the fields the message uses.
# `labels` maps the names of arguments as the routines know them to what the
# user passed (say x = "xy$lon" for a data frame's column).
abort_fault <- function(fault, call, labels = NULL, parent = NULL) {
  fields <- unclass(fault)
  argument <- fields[["argument"]]
  if (!is.null(labels) && !is.null(argument) && argument %in% names(labels)) {
    argument <- labels[[argument]]
  }
  element <- fields[["element"]]
  no_element <- length(element) != 1L || is.na(element) || element == 0
  element <- if (no_element) NA_real_ else element
  object <- fields[["object"]]
  fields$object <- NULL
  fields$argument <- argument
  fields$element <- element
  if (is.null(fields[["type"]])) fields$type <- describe(object)
  if (is.null(fields[["names"]])) fields$names <- names(object) %||% character()
  messages <- fault_messages()
  row <- which(messages[, "kind"] %in% fields[["kind"]] &
                 messages[, "problem"] %in% fields[["problem"]])
  message <- if (length(row) == 1L) fill(messages[row, "message"], fields)
  if (is.null(message)) {
    abort_internal(fields, call)
  }
  stop(errorCondition(
    message,
    class = c(paste0("kelbim_error_", fields$kind), "kelbim_error"),
    call = call, argument = argument, element = element, parent = parent
  ))
}

# The error of a fault that kelbim cannot word: a bug in kelbim, not in the
# user's input.
abort_internal <- function(fields, call) {
  shown <- vapply(fields, function(v) paste(format(v), collapse = " "), "")
  stop(errorCondition(
    paste0("kelbim could not word the error of this call, which is a bug ",
           "in kelbim: please report it with this message. The fault: ",
           paste(names(fields), shown, sep = " = ", collapse = "; "), "."),
    class = c("kelbim_error_internal", "kelbim_error"), call = call
  ))
}

# The message with each {field} replaced by that field: numbers with all
# their digits, sizes in bytes as shown_bytes() shows them, names quoted and joined ("none" for no names), the choices
# of a string quoted and joined by "or". NULL when the
# message needs a field that `fields` lacks.
fill <- function(message, fields) {
  needed <- regmatches(message, gregexpr("\\{[a-z]+\\}", message))[[1L]]
  for (pattern in unique(needed)) {
    value <- fields[[substr(pattern, 2L, nchar(pattern) - 1L)]]
    # An element the report does not give is a field it lacks.
    if (is.null(value) || (pattern == "{element}" && anyNA(value))) {
      return(NULL)
    }
    shown <- if (pattern %in% c("{bytes}", "{memory}")) {
      shown_bytes(value)
    } else if (is.numeric(value)) {
      format(value, digits = 17L)
    } else if (pattern == "{names}") {
      if (length(value) == 0L) "none" else {
        paste(encodeString(value, quote = "\""), collapse = ", ")
      }
    } else if (pattern == "{choices}") {
      quoted <- encodeString(value, quote = "\"")
      n <- length(quoted)
      if (n < 2L) quoted else {
        paste(paste(quoted[-n], collapse = ", "), "or", quoted[n])
      }
    } else {
      paste(value, collapse = ", ")
    }
    message <- gsub(pattern, shown, message, fixed = TRUE)
  }
  message
}

# A number of bytes as people read it: "728 TiB", "23.4 GiB".
shown_bytes <- function(bytes) {
  units <- c("bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB")
  k <- max(0, min(length(units) - 1, floor(log(bytes, 1024))))
  paste(format(signif(bytes / 1024^k, 3L)), units[k + 1L])
}

# Raised from R's side of the argument layer.
abort_input <- function(kind, problem, argument, call, ...) {
  abort_fault(list(kind = kind, problem = problem, argument = argument, ...),
              call)
}

# What x is, in a message: "NULL", "an integer vector", "a <factor> object".
describe <- function(x) {
  what <- if (is.null(x)) {
    return("NULL")
  } else if (is.object(x)) {
    return(sprintf("a <%s> object", class(x)[1L]))
  } else if (is.atomic(x)) {
    sprintf("%s vector", typeof(x))
  } else if (is.function(x)) {
    "function"
  } else {
    sprintf("object of type %s", typeof(x))
  }
  paste(if (grepl("^[aeiou]", what)) "an" else "a", what)
}

`%||%` <- function(a, b) if (is.null(a)) b else a
