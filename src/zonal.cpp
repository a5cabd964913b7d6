#include "axis-rule.h"

#include <setjmp.h>
#include <stdio.h>

#include <algorithm>
#include <new>
#include <vector>

#include "cell-areas.h"
#include "exact-sum.h"
#include "polygon-runs.h"
#include "read.h"
#include "zonal.h"

namespace {

// 2^-52, the spacing of doubles at 1.
const double ulp_one = 2.220446049250313e-16;

// Numbers in scratch space, each in a type of this library's own, so that
// no instance of a standard template is exported with the library.
struct Number {
  double v;
  bool operator<(const Number &o) const { return v < o.v; }
  bool operator==(const Number &o) const { return v == o.v; }
};
struct Place {
  R_xlen_t i;
};
struct Flag {
  bool set;
};

// A cell of a zone: where its values lie in the layers read, and the part
// of it the zone covers.
struct Cover {
  R_xlen_t at;
  double cover;
};

// A cell's value with its coverage and weight, for the summaries that go by
// values in order.
struct Valued {
  double value;
  double cover;
  double weight;
};

// The share of one value in a zone, for a column of frac or weighted_frac.
struct Share {
  R_xlen_t zone;
  int column; // the frac column set: a summary and a layer
  double value;
  double share;
};

// An R error or interrupt met while R's side reads values: the C++ work is
// unwound first, then R's.
struct Unwound {};

// Values read through a reader that are not what was asked for.
struct BadRead {
  double length;
  double expected;
};

template <typename F> SEXP run_guarded(void *f) {
  (*static_cast<F *>(f))();
  return R_NilValue;
}

void jump_back(void *buffer, Rboolean jump) {
  if (jump) longjmp(*static_cast<jmp_buf *>(buffer), 1);
}

// f() run where R may raise: an R error or interrupt in it becomes a C++
// Unwound, thrown from here, so that the scratch space is freed before R
// goes on with the error through `token`.
template <typename F> void guarded(SEXP token, F f) {
  jmp_buf buffer;
  if (setjmp(buffer)) throw Unwound{};
  R_UnwindProtect(&run_guarded<F>, &f, &jump_back, &buffer, token);
}

// The layers of values as a zone reads them: where they lie, and how many
// cells each layer holds.
struct View {
  Values values;
  R_xlen_t stride;
  int count;
};

inline double at_layer(const View &v, int layer, R_xlen_t i) {
  return value_at(v.values, static_cast<R_xlen_t>(layer) * v.stride + i);
}

// -0 read as 0, so that a value's sign of zero never depends on which cell
// comes first.
inline double plain_zero(double v) { return v == 0 ? 0.0 : v; }

// A column of the result: a summary of one layer, or for quantile of one
// probability and layer; frac and weighted_frac columns are made at the
// end, one per value met.
struct Column {
  Fun fun;
  int layer;
  double q;
  double *out;
};

// The columns of one summary asked for: `count` of the plain columns from
// `first`, or of the frac sets.
struct Part {
  bool frac;
  size_t first;
  size_t count;
};

// The summaries of zones, one zone at a time: each call of zone() writes a
// row of every column.
class Summaries {
public:
  Summaries(const Funs &funs, const Values &quantiles, int layers,
            int weight_layers)
      : layers_(layers), weight_layers_(weight_layers) {
    for (int i = 0; i < funs.count; i++) {
      const Fun f = fun_at(funs, i);
      need_variance_ = need_variance_ || f == fun_variance ||
                       f == fun_stdev || f == fun_coefficient_of_variation;
      need_order_ = need_order_ || f == fun_median || f == fun_quantile ||
                    f == fun_mode || f == fun_majority ||
                    f == fun_minority || f == fun_variety || f == fun_frac ||
                    f == fun_weighted_frac;
      need_weights_ = need_weights_ || f == fun_weighted_sum ||
                      f == fun_weighted_mean || f == fun_weighted_frac;
      if (f == fun_frac || f == fun_weighted_frac) {
        plan_.push_back({true, frac_sets_.size(), static_cast<size_t>(layers)});
        for (int j = 0; j < layers; j++) {
          frac_sets_.push_back({f, j, 0, nullptr});
        }
        continue;
      }
      const R_xlen_t nq = f == fun_quantile ? quantiles.length : 1;
      plan_.push_back({false, columns_.size(),
                       static_cast<size_t>(nq) * static_cast<size_t>(layers)});
      for (R_xlen_t k = 0; k < nq; k++) {
        const double q = f == fun_quantile ? value_at(quantiles, k)
                         : f == fun_median ? 0.5
                                           : 0;
        for (int j = 0; j < layers; j++) columns_.push_back({f, j, q, nullptr});
      }
    }
  }

  std::vector<Column> &columns() { return columns_; }
  const std::vector<Part> &plan() const { return plan_; }
  const std::vector<Column> &frac_sets() const { return frac_sets_; }
  const std::vector<Share> &shares() const { return shares_; }
  // Whether zone z had a share of any value in frac set s: 1, or 0 where
  // its total was 0.
  bool has_total(size_t s, R_xlen_t z) const {
    return totals_[s * static_cast<size_t>(zones_) + static_cast<size_t>(z)].set;
  }
  void zones(R_xlen_t n) {
    zones_ = n;
    totals_.assign(frac_sets_.size() * static_cast<size_t>(n), Flag{false});
  }

  // Row z of every column, from the cells of the zone and the values of
  // the layers (and weights, or nullptr) in the views.
  void zone(R_xlen_t z, const std::vector<Cover> &cells, const View &v,
            const View *w) {
    for (int j = 0; j < layers_; j++) layer(z, j, cells, v, w);
  }

private:
  int layers_;
  int weight_layers_;
  R_xlen_t zones_ = 0;
  bool need_variance_ = false, need_order_ = false, need_weights_ = false;
  std::vector<Column> columns_;
  std::vector<Column> frac_sets_;
  std::vector<Part> plan_;
  std::vector<Share> shares_;
  std::vector<Flag> totals_;
  std::vector<Valued> valued_;
  ExactSum count_, sum_, wcount_, wsum_, squares_, work_, other_;

  // The summaries of layer j of zone z.
  void layer(R_xlen_t z, int j, const std::vector<Cover> &cells,
             const View &v, const View *w) {
    count_.clear();
    sum_.clear();
    wcount_.clear();
    wsum_.clear();
    double ones = 0;
    double lo = INFINITY, hi = -INFINITY;
    bool any = false;
    const int wj = weight_layers_ == 1 ? 0 : j;
    const R_xlen_t offset = static_cast<R_xlen_t>(j) * v.stride;
    with_values(v.values, [&](auto x) {
      for (const Cover &c : cells) {
        const double value = plain_zero(x[offset + c.at]);
        if (ISNAN(value)) continue;
        if (c.cover == 1) {
          ones += 1;
          sum_.add(value);
        } else {
          count_.add(c.cover);
          sum_.add_product(c.cover, value);
        }
        if (c.cover > 0) {
          any = true;
          if (value < lo) lo = value;
          if (value > hi) hi = value;
        }
        if (need_weights_ && w) {
          const double weight = at_layer(*w, wj, c.at);
          if (ISNAN(weight)) continue;
          wcount_.add_product(c.cover, weight);
          wsum_.add_product(c.cover, value, weight);
        }
      }
      return 0;
    });
    count_.add(ones);
    const double count = count_.value();
    const double sum = sum_.value();
    const double mean = count > 0 ? sum / count : NA_REAL;
    double variance = NA_REAL;
    if (need_variance_ && count > 0) {
      squares_.clear();
      with_values(v.values, [&](auto x) {
        for (const Cover &c : cells) {
          const double value = plain_zero(x[offset + c.at]);
          if (ISNAN(value)) continue;
          const double d = value - mean;
          squares_.add_product(c.cover, rounded(d * d));
        }
        return 0;
      });
      variance = squares_.value() / count;
    }
    if (need_order_) order(z, j, cells, v, w);
    for (Column &col : columns_) {
      if (col.layer != j) continue;
      double r = NA_REAL;
      switch (col.fun) {
      case fun_count: r = count; break;
      case fun_sum: r = sum; break;
      case fun_mean: r = mean; break;
      case fun_min: r = any ? lo : NA_REAL; break;
      case fun_max: r = any ? hi : NA_REAL; break;
      case fun_weighted_sum: r = wsum_.value(); break;
      case fun_weighted_mean: {
        const double cw = wcount_.value();
        r = cw != 0 ? wsum_.value() / cw : NA_REAL;
        break;
      }
      case fun_variance: r = variance; break;
      case fun_stdev: r = ISNAN(variance) ? NA_REAL : sqrt(variance); break;
      case fun_coefficient_of_variation:
        r = ISNAN(variance) ? NA_REAL : sqrt(variance) / mean;
        break;
      case fun_median:
      case fun_quantile: r = quantile(col.q); break;
      case fun_mode:
      case fun_majority: r = most(true); break;
      case fun_minority: r = most(false); break;
      case fun_variety: r = static_cast<double>(groups()); break;
      default: break;
      }
      col.out[z] = r;
    }
  }

  // The zone's cells of non-NA value and positive coverage, by value, with
  // their weights (NA where the weight is).
  void order(R_xlen_t z, int j, const std::vector<Cover> &cells,
             const View &v, const View *w) {
    valued_.clear();
    const int wj = weight_layers_ == 1 ? 0 : j;
    const R_xlen_t offset = static_cast<R_xlen_t>(j) * v.stride;
    with_values(v.values, [&](auto x) {
      for (const Cover &c : cells) {
        const double value = plain_zero(x[offset + c.at]);
        if (ISNAN(value) || !(c.cover > 0)) continue;
        const double weight = w ? at_layer(*w, wj, c.at) : NA_REAL;
        valued_.push_back({value, c.cover, weight});
      }
      return 0;
    });
    std::sort(valued_.begin(), valued_.end(),
              [](const Valued &a, const Valued &b) { return a.value < b.value; });
    for (size_t s = 0; s < frac_sets_.size(); s++) {
      if (frac_sets_[s].layer == j) shares(z, s, frac_sets_[s].fun == fun_weighted_frac);
    }
  }

  // The end of the group of equal values that starts at i.
  size_t group_end(size_t i) const {
    size_t k = i + 1;
    while (k < valued_.size() && valued_[k].value == valued_[i].value) k++;
    return k;
  }

  size_t groups() const {
    size_t n = 0;
    for (size_t i = 0; i < valued_.size(); i = group_end(i)) n++;
    return n;
  }

  // The smallest value whose cumulative coverage, the values in order,
  // reaches q times the total, decided exactly: sums in doubles narrow the
  // groups where the answer may lie to those their rounding leaves in
  // doubt, and exact sums decide among them.
  double quantile(double q) {
    const size_t n = valued_.size();
    if (n == 0) return NA_REAL;
    double total = 0;
    for (const Valued &c : valued_) total += c.cover;
    const double target = q * total;
    // Bounds on the rounding of each sum of covers and of the target.
    const double doubt = 2 * (static_cast<double>(n) + 4) * ulp_one * total +
                         4.9406564584124654e-324 * 4;
    // Groups surely below the target end before `from`; the group that
    // surely reaches it starts at `to` (the last group when none does).
    size_t from = 0, to = 0;
    double prefix = 0;
    bool found = false;
    for (size_t i = 0; i < n;) {
      const size_t k = group_end(i);
      for (size_t m = i; m < k; m++) prefix += valued_[m].cover;
      if (prefix < target - doubt) from = k;
      to = i;
      if (prefix >= target + doubt) {
        found = true;
        break;
      }
      i = k;
    }
    static_cast<void>(found);
    if (from >= to) return valued_[to].value;
    // The exact cumulative coverage before `from`, less q times the total.
    work_.clear();
    for (const Valued &c : valued_) work_.add_product(-q, c.cover);
    for (size_t m = 0; m < from; m++) work_.add(valued_[m].cover);
    for (size_t i = from; i < n;) {
      const size_t k = group_end(i);
      for (size_t m = i; m < k; m++) work_.add(valued_[m].cover);
      if (i >= to || work_.sign() >= 0) return valued_[i].value;
      i = k;
    }
    return valued_[to].value;
  }

  // The sum of the covers (or covers times weights) of group [i, k), in
  // doubles, and a bound on its rounding.
  double group_sum(size_t i, size_t k, bool weighted, double *doubt) const {
    double s = 0;
    double magnitude = 0;
    for (size_t m = i; m < k; m++) {
      const double t = weighted ? rounded(valued_[m].cover * valued_[m].weight)
                                : valued_[m].cover;
      s += t;
      magnitude += fabs(t);
    }
    const double terms = static_cast<double>(k - i);
    *doubt = k - i == 1 && !weighted
                 ? 0
                 : 2 * (terms + 2) * ulp_one * magnitude + 1e-320;
    return s;
  }

  // Adds the exact sum of group [i, k) times `sign` to e.
  void add_group(ExactSum *e, size_t i, size_t k, bool weighted,
                 double sign) const {
    for (size_t m = i; m < k; m++) {
      if (weighted) {
        e->add_product(sign * valued_[m].cover, valued_[m].weight);
      } else {
        e->add(sign * valued_[m].cover);
      }
    }
  }

  // The value of greatest (or least) total coverage, the smallest such
  // value on a tie; coverages compared exactly where doubles leave doubt.
  double most(bool greatest) {
    if (valued_.empty()) return NA_REAL;
    size_t best = 0, best_end = group_end(0);
    double best_doubt;
    double best_sum = group_sum(0, best_end, false, &best_doubt);
    for (size_t i = best_end; i < valued_.size();) {
      const size_t k = group_end(i);
      double doubt;
      const double s = group_sum(i, k, false, &doubt);
      const double d = greatest ? s - best_sum : best_sum - s;
      int better;
      if (d > doubt + best_doubt) {
        better = 1;
      } else if (-d > doubt + best_doubt) {
        better = -1;
      } else {
        work_.clear();
        add_group(&work_, i, k, false, greatest ? 1 : -1);
        add_group(&work_, best, best_end, false, greatest ? -1 : 1);
        better = work_.sign();
      }
      if (better > 0) {
        best = i;
        best_end = k;
        best_sum = s;
        best_doubt = doubt;
      }
      i = k;
    }
    return valued_[best].value;
  }

  // The share of each value of zone z in the total coverage (or coverage
  // times weight, the cells of NA weight left out), each sum rounded once.
  void shares(R_xlen_t z, size_t set, bool weighted) {
    work_.clear();
    for (const Valued &c : valued_) {
      if (weighted && ISNAN(c.weight)) continue;
      if (weighted) {
        work_.add_product(c.cover, c.weight);
      } else {
        work_.add(c.cover);
      }
    }
    const double total = work_.value();
    if (total == 0 || ISNAN(total)) return;
    totals_[set * static_cast<size_t>(zones_) + static_cast<size_t>(z)].set =
        true;
    for (size_t i = 0; i < valued_.size();) {
      const size_t k = group_end(i);
      other_.clear();
      bool any = false;
      for (size_t m = i; m < k; m++) {
        if (weighted && ISNAN(valued_[m].weight)) continue;
        any = true;
        if (weighted) {
          other_.add_product(valued_[m].cover, valued_[m].weight);
        } else {
          other_.add(valued_[m].cover);
        }
      }
      if (any) {
        shares_.push_back({z, static_cast<int>(set), valued_[i].value,
                           other_.value() / total});
      }
      i = k;
    }
  }
};

// The layers of a zone in place, or read by R's side through a reader,
// for the window of cells rows r0 to r0 + nr - 1 and columns c0 to c0 + nc
// - 1; `slot` of `keep` holds what was read.
View view_of(const Layers &l, double r0, double nr, double c0, double nc,
             SEXP keep, int slot, SEXP token) {
  if (l.reader == R_NilValue) return {l.values, l.cells, l.count};
  const double want = nr * nc * l.count;
  SEXP got = R_NilValue;
  guarded(token, [&]() {
    // Each argument protected as it is made.
    SEXP a = Rf_protect(Rf_ScalarReal(r0));
    SEXP b = Rf_protect(Rf_ScalarReal(nr));
    SEXP c = Rf_protect(Rf_ScalarReal(c0));
    SEXP d = Rf_protect(Rf_ScalarReal(nc));
    SEXP call = Rf_protect(Rf_lang5(l.reader, a, b, c, d));
    got = Rf_eval(call, R_GlobalEnv);
    SET_VECTOR_ELT(keep, slot, got);
    Rf_unprotect(5);
  });
  const int type = TYPEOF(got);
  if ((type != REALSXP && type != INTSXP) ||
      static_cast<double>(XLENGTH(got)) != want) {
    throw BadRead{type == REALSXP || type == INTSXP
                      ? static_cast<double>(XLENGTH(got))
                      : -1,
                  want};
  }
  Values v = type == REALSXP ? Values{REAL(got), nullptr, XLENGTH(got)}
                             : Values{nullptr, INTEGER(got), XLENGTH(got)};
  return {v, static_cast<R_xlen_t>(nr * nc), l.count};
}

// What a routine reads besides its cells.
struct Inputs {
  Grid grid;
  Layers values;
  Layers weights;
  bool weighted;
  Funs funs;
  Values quantiles;
  Area area;
};

// Weights read in windows where values are not, or the other way round: R's
// side gives both alike.
bool fail_mixed(SEXP weights, Fault *fault) {
  *fault = {"layers", "mixed", "weights", nullptr, weights, 0, 0, 0,
            nullptr, nullptr, 0};
  return false;
}

bool read_inputs(SEXP dimension, SEXP extent, SEXP values, SEXP fun,
                 SEXP weights, SEXP quantiles, SEXP area, Inputs *in,
                 Fault *fault) {
  bool given;
  return read_grid(dimension, extent, &in->grid, fault) &&
         read_countable(in->grid, fault) &&
         read_funs(fun, "fun", &in->funs, fault) &&
         read_layers(values, "values", in->grid, true, 0, &in->values,
                     &given, fault) &&
         read_layers(weights, "weights", in->grid, in->funs.weighted,
                     in->values.count, &in->weights, &in->weighted, fault) &&
         read_quantiles(quantiles, "quantiles", in->funs.quantile,
                        &in->quantiles, fault) &&
         read_area(area, "area", &in->area, fault) &&
         (in->area != area_lonlat || read_latitudes(in->grid, fault)) &&
         (!in->weighted ||
          (in->values.reader == R_NilValue) ==
              (in->weights.reader == R_NilValue) ||
          fail_mixed(weights, fault));
}

// The name of layer j of l, or its number from 1.
void layer_name(const Layers &l, int j, char *buffer, size_t size) {
  if (l.names != R_NilValue && TYPEOF(l.names) == STRSXP &&
      XLENGTH(l.names) == l.count && STRING_ELT(l.names, j) != NA_STRING) {
    snprintf(buffer, size, "%s", CHAR(STRING_ELT(l.names, j)));
  } else {
    snprintf(buffer, size, "%d", j + 1);
  }
}

// The columns of the result, allocated in `out` (a list of the id column
// and one per summary column), their pointers set in s.
SEXP new_columns(Summaries *s, R_xlen_t zones, const Layers &l) {
  std::vector<Column> &cols = s->columns();
  const R_xlen_t n = static_cast<R_xlen_t>(cols.size()) + 1;
  SEXP out = Rf_protect(Rf_allocVector(VECSXP, n));
  SEXP names = Rf_allocVector(STRSXP, n);
  Rf_setAttrib(out, R_NamesSymbol, names);
  SEXP id = Rf_allocVector(INTSXP, zones);
  SET_VECTOR_ELT(out, 0, id);
  SET_STRING_ELT(names, 0, Rf_mkChar("id"));
  for (R_xlen_t z = 0; z < zones; z++) INTEGER(id)[z] = static_cast<int>(z + 1);
  char layer[512];
  char name[1100];
  for (size_t k = 0; k < cols.size(); k++) {
    SEXP col = Rf_allocVector(REALSXP, zones);
    SET_VECTOR_ELT(out, static_cast<R_xlen_t>(k + 1), col);
    cols[k].out = REAL(col);
    char label[64];
    if (cols[k].fun == fun_quantile) {
      snprintf(label, sizeof label, "q%.15g", cols[k].q * 100);
    } else {
      snprintf(label, sizeof label, "%s", fun_name(cols[k].fun));
    }
    layer_name(l, cols[k].layer, layer, sizeof layer);
    if (l.count > 1) {
      snprintf(name, sizeof name, "%s.%s", label, layer);
    } else {
      snprintf(name, sizeof name, "%s", label);
    }
    SET_STRING_ELT(names, static_cast<R_xlen_t>(k + 1), Rf_mkChar(name));
  }
  Rf_unprotect(1);
  return out;
}

// The result: the columns in `made` and the frac columns from the shares,
// in the order of the summaries asked for.
SEXP result_of(const Summaries &s, SEXP made, const Layers &l,
               R_xlen_t zones) {
  const std::vector<Share> &shares = s.shares();
  // The values of each frac set, in order.
  std::vector<std::vector<Number>> values(s.frac_sets().size());
  for (const Share &sh : shares) values[sh.column].push_back({sh.value});
  R_xlen_t extra = 0;
  for (std::vector<Number> &v : values) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    extra += static_cast<R_xlen_t>(v.size());
  }
  const R_xlen_t n = XLENGTH(made) + extra;
  SEXP out = Rf_protect(Rf_allocVector(VECSXP, n));
  SEXP names = Rf_allocVector(STRSXP, n);
  Rf_setAttrib(out, R_NamesSymbol, names);
  SEXP made_names = Rf_getAttrib(made, R_NamesSymbol);
  SET_VECTOR_ELT(out, 0, VECTOR_ELT(made, 0));
  SET_STRING_ELT(names, 0, STRING_ELT(made_names, 0));
  // Where each frac set's first column lies.
  std::vector<Place> first(values.size());
  R_xlen_t next = 1;
  char layer[512];
  for (const Part &part : s.plan()) {
    if (!part.frac) {
      for (size_t k = part.first; k < part.first + part.count; k++, next++) {
        const R_xlen_t from = static_cast<R_xlen_t>(k + 1);
        SET_VECTOR_ELT(out, next, VECTOR_ELT(made, from));
        SET_STRING_ELT(names, next, STRING_ELT(made_names, from));
      }
      continue;
    }
    for (size_t set = part.first; set < part.first + part.count; set++) {
      const Column &c = s.frac_sets()[set];
      layer_name(l, c.layer, layer, sizeof layer);
      first[set] = {next};
      for (Number v : values[set]) {
        SEXP col = Rf_allocVector(REALSXP, zones);
        SET_VECTOR_ELT(out, next, col);
        double *p = REAL(col);
        for (R_xlen_t z = 0; z < zones; z++) {
          p[z] = s.has_total(set, z) ? 0 : NA_REAL;
        }
        Rf_setAttrib(col, Rf_install("value"), Rf_ScalarReal(v.v));
        if (l.count > 1) {
          Rf_setAttrib(col, Rf_install("layer"), Rf_mkString(layer));
        }
        SET_STRING_ELT(names, next, Rf_mkChar(fun_name(c.fun)));
        next++;
      }
    }
  }
  for (const Share &sh : shares) {
    const std::vector<Number> &v = values[sh.column];
    const R_xlen_t k = first[sh.column].i +
                       (std::lower_bound(v.begin(), v.end(), Number{sh.value}) -
                        v.begin());
    REAL(VECTOR_ELT(out, k))[sh.zone] = sh.share;
  }
  Rf_unprotect(1);
  return out;
}

// f() with the routine's C++ work, its faults and R's errors within it
// turned into a result: the result, a fault report, or R's error raised
// once the work is unwound.
template <typename F> SEXP run_work(F f) {
  SEXP token = Rf_protect(R_MakeUnwindCont());
  SEXP keep = Rf_protect(Rf_allocVector(VECSXP, 5));
  bool unwound = false, no_memory = false;
  BadRead bad{0, 0};
  bool bad_read = false;
  try {
    f(token, keep);
  } catch (const Unwound &) {
    unwound = true;
  } catch (const std::bad_alloc &) {
    no_memory = true;
  } catch (const BadRead &b) {
    bad_read = true;
    bad = b;
  }
  if (unwound) R_ContinueUnwind(token);
  if (no_memory) Rf_error("kelbim: out of memory summarising zones");
  if (bad_read) {
    Fault fault = {"layers", "read", "values", nullptr, R_NilValue, 0,
                   bad.length, bad.expected, nullptr, nullptr, 0};
    Rf_unprotect(2);
    return fault_report(fault);
  }
  SEXP out = VECTOR_ELT(keep, 3);
  Rf_unprotect(2);
  return out;
}

// The coverage of a cell of row `row` whose fraction covered is f: f, or
// f times the row's area, rounded once.
inline double covered(double f, const double *areas, int64_t row) {
  return areas ? rounded(f * areas[row]) : f;
}

// The area of a cell of each row, in `slot` of `keep`, or nullptr where
// coverage is not weighed by area.
const double *areas_of(const Inputs &in, SEXP keep, int slot, SEXP token) {
  if (in.area == area_none) return nullptr;
  double *areas = nullptr;
  guarded(token, [&]() {
    SEXP a = Rf_allocVector(REALSXP, in.grid.nrow);
    SET_VECTOR_ELT(keep, slot, a);
    areas = REAL(a);
  });
  row_areas(in.grid, in.area == area_lonlat, areas);
  return areas;
}

} // namespace

extern "C" {

SEXP summarise_cells_(SEXP dimension, SEXP extent, SEXP cells, SEXP values,
                      SEXP fun, SEXP weights, SEXP quantiles, SEXP area) {
  Fault fault;
  Inputs in;
  CellTable t;
  if (!read_inputs(dimension, extent, values, fun, weights, quantiles, area,
                   &in, &fault) ||
      !read_cell_table(cells, "cells", in.grid, &t, &fault)) {
    return fault_report(fault);
  }
  return run_work([&](SEXP token, SEXP keep) {
    const int64_t ncol = in.grid.ncol;
    double most = 0;
    bool sorted = true;
    double row_lo = INFINITY, row_hi = -INFINITY;
    for (R_xlen_t i = 0; i < t.rows; i++) {
      const double id = value_at(t.id, i);
      if (id < most) sorted = false;
      if (id > most) most = id;
      const double row = static_cast<double>(
          static_cast<int64_t>(value_at(t.cell, i)) / ncol);
      row_lo = std::min(row_lo, row);
      row_hi = std::max(row_hi, row);
    }
    const R_xlen_t zones = static_cast<R_xlen_t>(most);
    Summaries s(in.funs, in.quantiles, in.values.count, in.weights.count);
    s.zones(zones);
    SEXP made = R_NilValue;
    guarded(token, [&]() {
      made = new_columns(&s, zones, in.values);
      SET_VECTOR_ELT(keep, 2, made);
    });
    const double *areas = areas_of(in, keep, 4, token);
    // The rows the table spans, read at once where R's side reads them.
    const bool window = in.values.reader != R_NilValue && t.rows > 0;
    const double r0 = window ? row_lo : 0;
    const double nr = window ? row_hi - row_lo + 1 : 0;
    const View v = view_of(in.values, r0, nr, 0, in.grid.ncol, keep, 0, token);
    const View w = in.weighted ? view_of(in.weights, r0, nr, 0, in.grid.ncol,
                                         keep, 1, token)
                               : View{};
    const double first = window ? r0 * static_cast<double>(ncol) : 0;
    // Rows of the table grouped by id: where ids come in order, as the cell
    // functions give them, each id's rows are a run; otherwise an index
    // orders them.
    std::vector<Place> index;
    std::vector<Place> start(static_cast<size_t>(zones) + 1, Place{0});
    for (R_xlen_t i = 0; i < t.rows; i++) {
      start[static_cast<size_t>(value_at(t.id, i))].i++;
    }
    for (size_t z = 1; z < start.size(); z++) start[z].i += start[z - 1].i;
    if (!sorted) {
      index.resize(static_cast<size_t>(t.rows));
      std::vector<Place> next(start.begin(), start.end() - 1);
      for (R_xlen_t i = 0; i < t.rows; i++) {
        const size_t z = static_cast<size_t>(value_at(t.id, i)) - 1;
        index[static_cast<size_t>(next[z].i++)] = {i};
      }
    }
    std::vector<Cover> zone;
    for (R_xlen_t z = 0; z < zones; z++) {
      zone.clear();
      const R_xlen_t a = z == 0 ? 0 : start[static_cast<size_t>(z)].i;
      const R_xlen_t b = start[static_cast<size_t>(z) + 1].i;
      for (R_xlen_t k = a; k < b; k++) {
        const R_xlen_t i = sorted ? k : index[static_cast<size_t>(k)].i;
        const double cell = value_at(t.cell, i);
        const double f = t.fraction.length ? value_at(t.fraction, i) : 1.0;
        const int64_t row = static_cast<int64_t>(cell) / ncol;
        zone.push_back({static_cast<R_xlen_t>(cell - first),
                        covered(f, areas, row)});
      }
      s.zone(z, zone, v, in.weighted ? &w : nullptr);
    }
    guarded(token, [&]() {
      SET_VECTOR_ELT(keep, 3, result_of(s, made, in.values, zones));
    });
  });
}

SEXP zonal_summary_(SEXP dimension, SEXP extent, SEXP polygons, SEXP values,
                    SEXP fun, SEXP rule, SEXP weights, SEXP quantiles,
                    SEXP area) {
  Fault fault;
  Inputs in;
  Rings p;
  Rule r;
  if (!read_inputs(dimension, extent, values, fun, weights, quantiles, area,
                   &in, &fault) ||
      !read_rings(polygons, "polygons", true, &p, &fault) ||
      !read_rule(rule, "rule", &r, &fault)) {
    return fault_report(fault);
  }
  // Features are followed as cells_in_polygons_ follows them: one whose
  // rings cross or whose parts overlap within the grid is refused.
  switch (feature_windings(in.grid, p, &fault)) {
  case winding_refused:
    return fault_report(fault);
  case winding_no_memory:
    Rf_error("kelbim: out of memory following polygons");
  case winding_once:
    break;
  }
  // Features without rings have rows too: the list says how many there are.
  R_xlen_t zones = p.rings > 0 ? p.feature[p.rings - 1] : 0;
  const SEXP features = Rf_getAttrib(polygons, Rf_install("features"));
  if ((TYPEOF(features) == INTSXP || TYPEOF(features) == REALSXP) &&
      XLENGTH(features) == 1) {
    const double n = Rf_asReal(features);
    if (n > zones && n <= 2147483647.0) zones = static_cast<R_xlen_t>(n);
  }
  return run_work([&](SEXP token, SEXP keep) {
    const GridLines l = grid_lines(in.grid);
    const int64_t ncol = in.grid.ncol;
    Summaries s(in.funs, in.quantiles, in.values.count, in.weights.count);
    s.zones(zones);
    SEXP made = R_NilValue;
    guarded(token, [&]() {
      made = new_columns(&s, zones, in.values);
      SET_VECTOR_ELT(keep, 2, made);
    });
    const double *areas = areas_of(in, keep, 4, token);
    const bool fraction = r == rule_fraction;
    const bool window = in.values.reader != R_NilValue;
    Scratch scratch;
    std::vector<Cover> cells;
    R_xlen_t done = 0;
    const auto empty = [&](R_xlen_t until) {
      cells.clear();
      for (; done < until; done++) {
        s.zone(done, cells, View{}, nullptr);
      }
    };
    each_feature(p, [&](int feature, R_xlen_t i0, R_xlen_t i1) {
      empty(feature - 1);
      cells.clear();
      int64_t r0 = INT64_MAX, r1 = -1, c0 = INT64_MAX, c1 = -1;
      Feature shape(l, r, fraction, &scratch);
      shape.rings(p, i0, i1);
      shape.scan([&](int64_t row, int64_t a, int64_t b, const auto &part) {
        const double base = static_cast<double>(row * ncol);
        for (int64_t c = a; c <= b; c++) {
          const double f = fraction ? part(c) : 1.0;
          cells.push_back({static_cast<R_xlen_t>(base + static_cast<double>(c)),
                           covered(f, areas, row)});
        }
        r0 = std::min(r0, row);
        r1 = std::max(r1, row);
        c0 = std::min(c0, a);
        c1 = std::max(c1, b);
      });
      View v{}, w{};
      if (!cells.empty()) {
        const double nr = static_cast<double>(r1 - r0 + 1);
        const double nc = static_cast<double>(c1 - c0 + 1);
        v = view_of(in.values, static_cast<double>(r0), nr,
                    static_cast<double>(c0), nc, keep, 0, token);
        if (in.weighted) {
          w = view_of(in.weights, static_cast<double>(r0), nr,
                      static_cast<double>(c0), nc, keep, 1, token);
        }
        if (window) {
          // The cells' places in the window read: row by row from (r0, c0).
          const int64_t width = c1 - c0 + 1;
          for (Cover &c : cells) {
            const int64_t cell = static_cast<int64_t>(c.at);
            c.at = static_cast<R_xlen_t>((cell / ncol - r0) * width +
                                         (cell % ncol - c0));
          }
        }
      }
      s.zone(feature - 1, cells, v, in.weighted ? &w : nullptr);
      done = feature;
    });
    empty(zones);
    guarded(token, [&]() {
      SET_VECTOR_ELT(keep, 3, result_of(s, made, in.values, zones));
    });
  });
}

} // extern "C"
