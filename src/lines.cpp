#include "axis-rule.h"

#include "lines.h"
#include "read.h"

extern "C" {

SEXP cells_along_lines_(SEXP dimension, SEXP extent, SEXP lines) {
  Fault fault;
  Grid g;
  Rings p;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) || !read_lines(g, &fault) ||
      !read_rings(lines, "lines", false, &p, &fault)) {
    return fault_report(fault);
  }
  return R_NilValue;
}

} // extern "C"
