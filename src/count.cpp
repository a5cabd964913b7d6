#include "axis-rule.h"

#include <string.h>

#include "count.h"
#include "grid-rule.h"
#include "read.h"
#include "result.h"

namespace {

// How many points are placed before they are added to the matrix.
const int block = 256;

// The largest count that doubles hold exactly with every count below it,
// 2^53, as the readers take counts (point_count(), read-parts.h).
const double countable = 9007199254740992.0;

// Asks the processor to fetch the line that p is on, to be written.
inline void fetch_ahead(double *p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  static_cast<void>(p);
#endif
}

// Marks the matrix m as sums of weights, when `weighted`, so that counts of
// points are not added to it.
void mark_weighted(SEXP m, bool weighted) {
  if (!weighted) return;
  SEXP mark = Rf_protect(Rf_ScalarLogical(1));
  Rf_setAttrib(m, Rf_install("weighted"), mark);
  Rf_unprotect(1);
}

} // namespace

extern "C" {

SEXP count_in_cells_(SEXP dimension, SEXP extent, SEXP x, SEXP y, SEXP w,
                     SEXP counts, SEXP columns) {
  Fault fault;
  Grid g;
  Values vx;
  Values vy;
  Values vw;
  Values vc;
  bool weighted;
  bool added_to;
  double left;
  if (!read_grid(dimension, extent, &g, &fault) ||
      !read_countable(g, &fault) ||
      !read_room<Kind::dimension>(static_cast<double>(g.ncol) * g.nrow,
                                  8.0 * g.ncol * g.nrow, "dimension",
                                  dimension, &fault) ||
      !read_point_columns(x, "x", y, "y", columns, false, &vx, &vy, &fault) ||
      !read_weights(w, "w", pair_length(vx, vy), &vw, &weighted, &fault) ||
      !read_counts(counts, "counts", g, weighted, &vc, &left, &added_to,
                   &fault)) {
    return fault_report(fault);
  }
  const R_xlen_t nrow = g.nrow;
  SEXP out = Rf_protect(new_matrix(nrow, g.ncol, nullptr));
  SEXP left_out = Rf_protect(Rf_allocVector(REALSXP, 1));
  double *res = REAL(out);
  const R_xlen_t cells = XLENGTH(out);
  prefer_huge_pages(res, cells);
  // The earlier counts are where these points' start: added in the points'
  // order after theirs, as one call over all the points adds them. `most`,
  // the largest count, says whether a count could pass 2^53.
  double most = 0;
  if (added_to) {
    with_values(vc, [&](auto c) {
      in_parts(cells, [&](R_xlen_t from, R_xlen_t to) {
        for (R_xlen_t i = from; i < to; i++) {
          res[i] = c[i];
          if (!weighted && res[i] > most) most = res[i];
        }
      });
      return 0;
    });
  } else {
    in_parts(cells, [&](R_xlen_t from, R_xlen_t to) {
      memset(res + from, 0, sizeof(double) * static_cast<size_t>(to - from));
    });
  }
  const auto place = place_of_point(g);
  // The points' elements of the matrix, column by column, are found a
  // block at a time and then added to, in the points' order. Each addition
  // lands anywhere in the matrix and waits for memory; found together and
  // fetched ahead, many of them are in flight at once, where one loop that
  // finds and adds each point in turn leaves the processor waiting on one
  // or two. Sums add in the points' order all the same.
  R_xlen_t found[block];
  R_xlen_t point[block];
  int pending = 0;
  const auto add_pending = [&](auto weight) {
    for (int j = 0; j < pending; j++) {
      res[found[j]] += weight(point[j], found[j]);
    }
    pending = 0;
  };
  double outside = 0;
  const auto count = [&](auto weight) {
    each_pair(vx, vy, [&](R_xlen_t i, double px, double py) {
      double row;
      double col;
      if (!place(px, py, &row, &col)) {
        outside += 1;
        return;
      }
      const R_xlen_t e =
          static_cast<R_xlen_t>(col) * nrow + static_cast<R_xlen_t>(row);
      fetch_ahead(res + e);
      found[pending] = e;
      point[pending] = i;
      if (++pending == block) add_pending(weight);
    });
    add_pending(weight);
  };
  // A count of 2^53 that a point lands on would round the point away: where
  // the counts could reach it, each point's cell is looked at first.
  const double points = static_cast<double>(pair_length(vx, vy));
  bool full = false;
  if (weighted) {
    with_values(vw, [&](auto w) {
      count([&](R_xlen_t i, R_xlen_t) { return static_cast<double>(w[i]); });
      return 0;
    });
  } else if (most <= countable - points) {
    count([](R_xlen_t, R_xlen_t) { return 1.0; });
  } else {
    count([&](R_xlen_t, R_xlen_t e) {
      full = full || res[e] == countable;
      return 1.0;
    });
  }
  if (full || outside > countable - left) {
    Rf_unprotect(2);
    fail<Kind::counts, Problem::exact>(&fault, "counts", counts)
        .other(full ? "a cell" : "`left_out`");
    return fault_report(fault);
  }
  REAL(left_out)[0] = left + outside;
  Rf_setAttrib(out, Rf_install("left_out"), left_out);
  mark_weighted(out, weighted);
  Rf_unprotect(2);
  return out;
}

SEXP add_counts_(SEXP counts) {
  Fault fault;
  R_xlen_t nrow;
  R_xlen_t ncol;
  double left_out;
  bool weighted;
  if (!read_count_list(counts, "counts", &nrow, &ncol, &left_out, &weighted,
                       &fault)) {
    return fault_report(fault);
  }
  SEXP out = Rf_protect(new_matrix(nrow, ncol, nullptr));
  double *res = REAL(out);
  const R_xlen_t cells = XLENGTH(out);
  // Each cell is the first matrix's plus the others' in turn, as `+` adds
  // them one matrix after another; counts of points, none of more than
  // 2^53.
  const R_xlen_t n = XLENGTH(counts);
  bool full = false;
  for (R_xlen_t k = 0; k < n; k++) {
    with_values(values_of_counts(VECTOR_ELT(counts, k)), [&](auto c) {
      in_parts(cells, [&](R_xlen_t from, R_xlen_t to) {
        if (k == 0) {
          for (R_xlen_t i = from; i < to; i++) res[i] = c[i];
        } else if (weighted) {
          for (R_xlen_t i = from; i < to; i++) res[i] += c[i];
        } else {
          for (R_xlen_t i = from; i < to; i++) {
            full = full || c[i] > countable - res[i];
            res[i] += c[i];
          }
        }
      });
      return 0;
    });
  }
  if (full) {
    Rf_unprotect(1);
    fail<Kind::counts, Problem::exact>(&fault, "counts", counts)
        .other("a cell");
    return fault_report(fault);
  }
  SEXP left = Rf_protect(Rf_ScalarReal(left_out));
  Rf_setAttrib(out, Rf_install("left_out"), left);
  mark_weighted(out, weighted);
  Rf_unprotect(2);
  return out;
}

} // extern "C"
