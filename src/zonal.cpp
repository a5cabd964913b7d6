#include "axis-rule.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "cell-areas.h"
#include "exact-sum.h"
#include "grid-vertices.h"
#include "interrupts.h"
#include "polygon-runs.h"
#include "read.h"
#include "result.h"
#include "value-names.h"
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

// The cells of a zone, by where their values lie in the layers read: runs
// of cells the zone covers whole (coverage 1), and the others one by one
// with their coverage (a fraction, or a fraction times the cell's area).
struct Span {
  R_xlen_t at;
  R_xlen_t n;
};
struct Cover {
  R_xlen_t at;
  double cover;
};

// A run of rows of a table of cells that share an id: from row `first`,
// `n` of them.
struct IdRun {
  int id;
  R_xlen_t first;
  R_xlen_t n;
};

// Sorts v by key(element), a whole number below 2^(11 * digits), by a
// radix sort in digits of 11 bits, the least first, passing over the
// digits that all share: a few passes of counting and moving instead of the
// comparisons of a sort by comparison, elements of one key in the order
// they come. `spare` is scratch space; each pass counts its steps on
// `countdown`.
template <int digits, typename T, typename KeyOf>
void radix_sort(std::vector<T> *v, std::vector<T> *spare, KeyOf key,
                Countdown *countdown) {
  const size_t n = v->size();
  if (n == 0) return;
  spare->resize(n);
  T *a = v->data();
  T *b = spare->data();
  // The counts of each digit's values, all digits at once.
  R_xlen_t count[digits][2048] = {{0}};
  for (size_t i = 0; i < n; i++) {
    const uint64_t k = key(a[i]);
    for (int d = 0; d < digits; d++) count[d][(k >> (11 * d)) & 2047]++;
  }
  for (int d = 0; d < digits; d++) {
    countdown->step(static_cast<int64_t>(n));
    R_xlen_t *c = count[d];
    const int shift = 11 * d;
    if (c[(key(a[0]) >> shift) & 2047] == static_cast<R_xlen_t>(n)) continue;
    R_xlen_t at = 0;
    for (int k = 0; k < 2048; k++) {
      const R_xlen_t m = c[k];
      c[k] = at;
      at += m;
    }
    for (size_t i = 0; i < n; i++) b[c[(key(a[i]) >> shift) & 2047]++] = a[i];
    std::swap(a, b);
  }
  if (a != v->data()) v->swap(*spare);
}

// Sorts runs of ids from 1 to R's integer maximum by id, those of one id in
// the order they come.
void sort_runs(std::vector<IdRun> *runs, std::vector<IdRun> *spare,
               Countdown *countdown) {
  radix_sort<3>(runs, spare,
                [](const IdRun &r) { return static_cast<uint64_t>(r.id); },
                countdown);
}

// A cell of the grid and the place of its values in a zone's own copy of
// them, for values read in windows.
struct Placed {
  int64_t cell;
  R_xlen_t at;
  bool operator<(const Placed &o) const { return cell < o.cell; }
};

// A zone's cells as they are added. Where the values lie in place, a
// cell's values are at its number; where they are read in windows
// (`placing`), at the order in which it came, and `placed` keeps its cell.
// Only cells of coverage exactly 1 join runs, so that the summaries add
// their values without products.
class Zone {
public:
  explicit Zone(bool placing) : placing_(placing) {}

  std::vector<Span> ones;
  std::vector<Cover> parts;
  std::vector<Placed> placed;
  R_xlen_t whole = 0; // the cells in `ones`

  void clear() {
    ones.clear();
    parts.clear();
    placed.clear();
    whole = 0;
  }

  R_xlen_t size() const {
    return whole + static_cast<R_xlen_t>(parts.size());
  }

  // Whether the lists are long enough to be added to the sums and cleared,
  // where the summaries need no cell once added: 16384 entries (runs, and
  // cells apart), or, where values are read in windows, 2^18 cells, whose
  // values a zone's copy then holds: a zone is cut, and the windows of its
  // rows read again where a part ends within one, only when larger than
  // the counties of bench/bench-zonal.R.
  bool full() const {
    return placing_ ? placed.size() >= 262144
                    : ones.size() + parts.size() >= 16384;
  }

  void add(int64_t cell, double cover) {
    R_xlen_t at = static_cast<R_xlen_t>(cell);
    if (placing_) {
      at = size();
      placed.push_back({cell, at});
    }
    if (cover != 1) {
      parts.push_back({at, cover});
      return;
    }
    whole++;
    if (!ones.empty() && ones.back().at + ones.back().n == at) {
      ones.back().n++;
    } else {
      ones.push_back({at, 1});
    }
  }

  // Cells c0 to c1, each covered whole.
  void add_run(int64_t c0, int64_t c1) {
    if (placing_) {
      for (int64_t c = c0; c <= c1; c++) add(c, 1);
      return;
    }
    ones.push_back({static_cast<R_xlen_t>(c0), static_cast<R_xlen_t>(c1 - c0 + 1)});
    whole += static_cast<R_xlen_t>(c1 - c0 + 1);
  }

private:
  bool placing_;
};

// A cell's value with its coverage and weight, for the summaries that go by
// values in order.
struct Valued {
  double value;
  double cover;
  double weight;
};

// A cell's value with its coverage, for the summaries that go by values in
// order without weights.
struct Covered {
  double value;
  double cover;
};

// A place among a zone's cells in order of value (Summaries): how many of
// the cells covered whole, of the others and of those with weights come
// before it.
struct At {
  size_t whole;
  size_t part;
  size_t weighed;
};

// A double's bits made into an unsigned key in the doubles' order: the
// sign bit flipped for a positive double, every bit for a negative one.
struct Key {
  uint64_t k;
};

inline Key key_of(double v) {
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  return {bits >> 63 ? ~bits : bits | (uint64_t{1} << 63)};
}

inline double value_of(Key key) {
  const uint64_t bits = key.k >> 63 ? key.k & ~(uint64_t{1} << 63) : ~key.k;
  double v;
  memcpy(&v, &bits, sizeof v);
  return v;
}

// Sorts the keys of doubles: by comparison where they are few, else by
// radix_sort().
void sort_keys(std::vector<Key> *keys, std::vector<Key> *spare,
               Countdown *countdown) {
  if (keys->size() < 256) {
    std::sort(keys->begin(), keys->end(),
              [](Key a, Key b) { return a.k < b.k; });
    return;
  }
  radix_sort<6>(keys, spare, [](Key k) { return k.k; }, countdown);
}

// The share of one value in a zone, for a column of frac or weighted_frac.
struct Share {
  R_xlen_t zone;
  int column; // the frac column set: a summary and a layer
  double value;
  double share;
};

// frac and weighted_frac give a column for each value met: they are for
// categories, and a layer of more distinct values than this in its zones
// is refused rather than made into as many columns.
const size_t frac_limit = 10000;

// A frac set whose values in the zones are more than frac_limit: at least
// `count` of them, in layer `layer` (from 0) of summary `fun`.
struct TooManyValues {
  double count;
  int layer;
  Fun fun;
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

// Whether a value is NA or NaN, inline: R's ISNAN is a call in C++.
inline bool missing(double v) { return v != v; }

// Adds the values at k0 to k0 + n - 1 of x to e, but NA, and returns how
// many were NA: doubles by ExactSum's blocks, integers added as integers
// and their sum split into two doubles, each exact.
inline R_xlen_t add_run(ExactSum *e, const double *x, R_xlen_t k0,
                        R_xlen_t n) {
  return e->add_values(x + k0, n);
}
inline R_xlen_t add_run(ExactSum *e, const Ints &x, R_xlen_t k0, R_xlen_t n) {
  R_xlen_t absent = 0;
  for (R_xlen_t from = 0; from < n; from += R_xlen_t{1} << 30) {
    const R_xlen_t to = std::min(n, from + (R_xlen_t{1} << 30));
    int64_t sum = 0;
    for (R_xlen_t k = k0 + from; k < k0 + to; k++) {
      if (x.p[k] == NA_INTEGER) {
        absent++;
      } else {
        sum += x.p[k];
      }
    }
    // |sum| < 2^61: a multiple of 2^32 and what lies below, each exact.
    const int64_t low = sum & 0xffffffff;
    e->add(static_cast<double>(sum - low));
    e->add(static_cast<double>(low));
  }
  return absent;
}

inline R_xlen_t add_run(ExactSum *e, const Regions &x, R_xlen_t k0,
                        R_xlen_t n) {
  R_xlen_t absent = 0;
  for (R_xlen_t k = k0; k < k0 + n;) {
    R_xlen_t m;
    const double *p = x.at(k, &m);
    if (m > k0 + n - k) m = k0 + n - k;
    absent += e->add_values(p, m);
    k += m;
  }
  return absent;
}

// Asks for the values x[k0] to x[k0 + n - 1] to be brought into the cache
// ahead of their use, a hint only: a zone's runs are short, each a stream
// that the processor's own prefetching would find only once it has begun.
// A step of a cache line of 64 bytes and the last value reach every line.
KELBIM_INLINE void ask_ahead(const double *x, R_xlen_t k0, R_xlen_t n) {
#if defined(__GNUC__)
  for (R_xlen_t k = k0; k < k0 + n; k += 8) __builtin_prefetch(x + k);
  __builtin_prefetch(x + k0 + n - 1);
#else
  static_cast<void>(x);
  static_cast<void>(k0);
  static_cast<void>(n);
#endif
}
KELBIM_INLINE void ask_ahead(const Ints &x, R_xlen_t k0, R_xlen_t n) {
#if defined(__GNUC__)
  for (R_xlen_t k = k0; k < k0 + n; k += 16) __builtin_prefetch(x.p + k);
  __builtin_prefetch(x.p + k0 + n - 1);
#else
  static_cast<void>(x);
  static_cast<void>(k0);
  static_cast<void>(n);
#endif
}
// Values read by region are in the reader's buffer already.
KELBIM_INLINE void ask_ahead(const Regions &, R_xlen_t, R_xlen_t) {}
// How many cells of a zone's runs are asked for ahead of those added: 4 KB
// of doubles.
const R_xlen_t ask_lead = 512;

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
      need_sums_ = need_sums_ || f == fun_count || f == fun_sum ||
                   f == fun_mean || f == fun_variance || f == fun_stdev ||
                   f == fun_coefficient_of_variation;
      need_range_ = need_range_ || f == fun_min || f == fun_max;
      need_variance_ = need_variance_ || f == fun_variance ||
                       f == fun_stdev || f == fun_coefficient_of_variation;
      need_order_ = need_order_ || f == fun_median || f == fun_quantile ||
                    f == fun_mode || f == fun_majority ||
                    f == fun_minority || f == fun_variety || f == fun_frac ||
                    f == fun_weighted_frac;
      need_order_weights_ = need_order_weights_ || f == fun_weighted_frac;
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
    seen_.assign(frac_sets_.size(), std::vector<Number>());
  }

  // Row z of every column, from the cells of the zone and the values of
  // the layers (and weights, or nullptr) in the views.
  void zone(R_xlen_t z, const Zone &cells, const View &v, const View *w) {
    countdown_.step();
    if (added_) {
      add(cells, v, w);
    } else {
      // The zone whole: its coverage once, which a layer's count is but for
      // cells of NA.
      if (need_sums_) {
        other_.clear();
        other_.add(static_cast<double>(cells.whole));
        for (const Cover &c : cells.parts) other_.add(c.cover);
        count_all_ = other_.value();
      }
      for (int j = 0; j < layers_; j++) add_layer(j, cells, v, w, false);
    }
    close(z, cells, v, w);
  }

  // Whether the summaries asked for are sums and bounds alone, which a
  // zone's cells can be added to in parts, each part then forgotten: no
  // state per cell. Order statistics and variance need every cell.
  bool streams() const { return !need_order_ && !need_variance_; }

  // Adds cells of the current zone to the sums and bounds of every layer,
  // the rest of its cells to come.
  void add(const Zone &cells, const View &v, const View *w) {
    added_ = true;
    for (int j = 0; j < layers_; j++) add_layer(j, cells, v, w, true);
  }

  // Row z of every column, from the sums and bounds added and, for the
  // summaries that need every cell, from `cells`, the whole zone; then
  // ready for the next zone.
  void close(R_xlen_t z, const Zone &cells, const View &v, const View *w) {
    for (int j = 0; j < layers_; j++) layer(z, j, cells, v, w);
    added_ = false;
  }

private:
  // A layer's sums and bounds over the cells added of a zone: the values'
  // sum, the coverage of the cells whose value is not NA (the count), the
  // least and greatest value, and the weights' sums.
  struct Sums {
    ExactSum sum, present, wcount, wsum;
    double lo = INFINITY, hi = -INFINITY;
    bool any = false;
    bool counted = false; // present holds the count, else the zone's coverage is it
    // Whether any cell of positive coverage has a value and a weight, the
    // cells weighted_mean is over.
    bool weighed = false;

    void clear() {
      sum.clear();
      present.clear();
      counted = false;
      wcount.clear();
      wsum.clear();
      lo = INFINITY;
      hi = -INFINITY;
      any = false;
      weighed = false;
    }
  };

  int layers_;
  int weight_layers_;
  R_xlen_t zones_ = 0;
  bool need_sums_ = false, need_range_ = false, need_variance_ = false,
       need_order_ = false, need_weights_ = false,
       need_order_weights_ = false;
  std::vector<Column> columns_;
  std::vector<Column> frac_sets_;
  std::vector<Part> plan_;
  std::vector<Share> shares_;
  std::vector<Flag> totals_;
  // The distinct values of each frac set met so far, in order, and those
  // of the zone at hand not met before.
  std::vector<std::vector<Number>> seen_;
  std::vector<Number> fresh_, merged_;
  // The values of a zone's cells in one layer, in order, for the summaries
  // that go by order: the keys of the cells covered whole (their coverage
  // is 1), the others with their coverage, or, where weighted_frac needs
  // weights, every cell with its coverage and weight.
  std::vector<Key> keys_, spare_;
  std::vector<Covered> covered_;
  std::vector<Valued> weighed_;
  std::vector<Sums> sums_ = std::vector<Sums>(static_cast<size_t>(layers_));
  // Whether cells of the zone at hand were added before its last, and the
  // coverage of a zone whose cells came at once.
  bool added_ = false;
  double count_all_ = 0;
  ExactSum squares_, work_, other_;
  Countdown countdown_;

  // f(x, value) for each cell of the zone covered whole, value its value in
  // the layer that starts at element `offset` of x (x as with_values gives
  // it), and g(x, value, cover) for each of the others.
  template <typename X, typename F, typename G>
  void each_cell(const X &x, R_xlen_t offset, const Zone &cells, F f, G g) {
    for (const Span &s : cells.ones) {
      countdown_.step(s.n);
      const R_xlen_t end = offset + s.at + s.n;
      for (R_xlen_t k = offset + s.at; k < end; k++) f(k, x[k]);
    }
    countdown_.step(static_cast<int64_t>(cells.parts.size()));
    for (const Cover &c : cells.parts) g(offset + c.at, x[offset + c.at], c.cover);
  }

  // Adds the cells of layer j to its sums and bounds, and with `counting`
  // their coverage but for NA to its count (else only where the layer has
  // NA among them, a zone's cells all at once). Each summary's loop runs
  // over the cells only where it is asked for.
  void add_layer(int j, const Zone &cells, const View &v, const View *w,
                 bool counting) {
    Sums &t = sums_[static_cast<size_t>(j)];
    const R_xlen_t offset = static_cast<R_xlen_t>(j) * v.stride;
    if (need_sums_) {
      with_values(v.values, [&](auto x) {
        // The runs asked for some way ahead of those added, each up to
        // ask_lead cells: the processor follows a longer one itself.
        const size_t runs = cells.ones.size();
        size_t asked = 0;
        R_xlen_t lead = 0;
        R_xlen_t absent = 0;
        bool absent_part = false;
        for (size_t i = 0; i < runs; i++) {
          for (; asked < runs && lead < ask_lead; asked++) {
            const Span &a = cells.ones[asked];
            ask_ahead(x, offset + a.at, std::min(a.n, ask_lead));
            lead += a.n;
          }
          const Span &s = cells.ones[i];
          countdown_.step(s.n);
          absent += add_run(&t.sum, x, offset + s.at, s.n);
          lead -= s.n;
        }
        countdown_.step(static_cast<int64_t>(cells.parts.size()));
        for (const Cover &c : cells.parts) {
          const double value = x[offset + c.at];
          if (missing(value)) {
            absent_part = true;
          } else {
            t.sum.add_product(c.cover, value);
          }
        }
        if (counting || absent > 0 || absent_part) {
          t.counted = true;
          t.present.add(static_cast<double>(cells.whole - absent));
          for (const Cover &c : cells.parts) {
            if (!missing(x[offset + c.at])) t.present.add(c.cover);
          }
        }
        return 0;
      });
    }
    if (need_range_) {
      const auto take = [&](double value) {
        value = plain_zero(value);
        t.any = true;
        if (value < t.lo) t.lo = value;
        if (value > t.hi) t.hi = value;
      };
      with_values(v.values, [&](auto x) {
        each_cell(
            x, offset, cells,
            [&](R_xlen_t, double value) {
              if (!missing(value)) take(value);
            },
            [&](R_xlen_t, double value, double cover) {
              if (!missing(value) && cover > 0) take(value);
            });
        return 0;
      });
    }
    if (need_weights_ && w) {
      const R_xlen_t woffset =
          static_cast<R_xlen_t>(weight_layers_ == 1 ? 0 : j) * w->stride - offset;
      with_values(v.values, [&](auto x) {
        return with_values(w->values, [&](auto y) {
          each_cell(
              x, offset, cells,
              [&](R_xlen_t k, double value) {
                const double weight = y[k + woffset];
                if (missing(value) || missing(weight)) return;
                t.weighed = true;
                t.wcount.add(weight);
                t.wsum.add_product(value, weight);
              },
              [&](R_xlen_t k, double value, double cover) {
                const double weight = y[k + woffset];
                if (missing(value) || missing(weight)) return;
                t.weighed = t.weighed || cover > 0;
                t.wcount.add_product(cover, weight);
                t.wsum.add_product(cover, value, weight);
              });
          return 0;
        });
      });
    }
  }

  // The summaries of layer j of zone z, from its sums and bounds and, for
  // variance and the summaries that go by order, the zone's cells.
  void layer(R_xlen_t z, int j, const Zone &cells, const View &v,
             const View *w) {
    Sums &t = sums_[static_cast<size_t>(j)];
    const R_xlen_t offset = static_cast<R_xlen_t>(j) * v.stride;
    const double count =
        !need_sums_ ? 0 : t.counted ? t.present.value() : count_all_;
    const double sum = need_sums_ ? t.sum.value() : 0;
    const double mean = count > 0 ? sum / count : NA_REAL;
    double variance = NA_REAL;
    if (need_variance_ && count > 0) {
      squares_.clear();
      with_values(v.values, [&](auto x) {
        each_cell(
            x, offset, cells,
            [&](R_xlen_t, double value) {
              if (missing(value)) return;
              const double d = plain_zero(value) - mean;
              squares_.add(rounded(d * d));
            },
            [&](R_xlen_t, double value, double cover) {
              if (missing(value)) return;
              const double d = plain_zero(value) - mean;
              squares_.add_product(cover, rounded(d * d));
            });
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
      case fun_min: r = t.any ? t.lo : NA_REAL; break;
      case fun_max: r = t.any ? t.hi : NA_REAL; break;
      case fun_weighted_sum: r = t.wsum.value(); break;
      case fun_weighted_mean:
        // As its formula gives it, NaN or infinite where the weights sum
        // to 0.
        if (t.weighed) r = t.wsum.value() / t.wcount.value();
        break;
      case fun_variance: r = variance; break;
      case fun_stdev: r = missing(variance) ? NA_REAL : sqrt(variance); break;
      case fun_coefficient_of_variation:
        r = missing(variance) ? NA_REAL : sqrt(variance) / mean;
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
    t.clear();
  }

  // The zone's cells of non-NA value and positive coverage in layer j, by
  // value: the keys of those covered whole sorted by a radix sort, the few
  // others apart; or, where weighted_frac needs weights, every cell with
  // its weight (else NA).
  void order(R_xlen_t z, int j, const Zone &cells, const View &v,
             const View *w) {
    keys_.clear();
    covered_.clear();
    weighed_.clear();
    const R_xlen_t offset = static_cast<R_xlen_t>(j) * v.stride;
    const View *ww = need_order_weights_ ? w : nullptr;
    const R_xlen_t woffset =
        ww ? static_cast<R_xlen_t>(weight_layers_ == 1 ? 0 : j) * ww->stride - offset
           : 0;
    const auto weight = [&](R_xlen_t k) {
      return ww ? value_at(ww->values, k + woffset) : NA_REAL;
    };
    if (ww) {
      with_values(v.values, [&](auto x) {
        each_cell(
            x, offset, cells,
            [&](R_xlen_t k, double value) {
              if (!missing(value)) weighed_.push_back({plain_zero(value), 1, weight(k)});
            },
            [&](R_xlen_t k, double value, double cover) {
              if (!missing(value) && cover > 0) {
                weighed_.push_back({plain_zero(value), cover, weight(k)});
              }
            });
        return 0;
      });
      countdown_.step(16 * static_cast<int64_t>(weighed_.size()));
      std::sort(weighed_.begin(), weighed_.end(),
                [](const Valued &a, const Valued &b) { return a.value < b.value; });
    } else {
      with_values(v.values, [&](auto x) {
        each_cell(
            x, offset, cells,
            [&](R_xlen_t, double value) {
              if (!missing(value)) keys_.push_back(key_of(plain_zero(value)));
            },
            [&](R_xlen_t, double value, double cover) {
              if (!missing(value) && cover > 0) {
                covered_.push_back({plain_zero(value), cover});
              }
            });
        return 0;
      });
      sort_keys(&keys_, &spare_, &countdown_);
      countdown_.step(16 * static_cast<int64_t>(covered_.size()));
      std::sort(covered_.begin(), covered_.end(),
                [](const Covered &a, const Covered &b) { return a.value < b.value; });
    }
    for (size_t s = 0; s < frac_sets_.size(); s++) {
      if (frac_sets_[s].layer == j) shares(z, s, frac_sets_[s].fun == fun_weighted_frac);
    }
  }

  // The cells in order of value, as three sorted runs: a place among them
  // is the next cell of each. The value at a place is the least of the
  // three next, and the group of equal values that starts there takes the
  // cells of that value from each run.
  At first() const { return {0, 0, 0}; }
  At last() const { return {keys_.size(), covered_.size(), weighed_.size()}; }
  static size_t rank(At p) { return p.whole + p.part + p.weighed; }
  size_t cells_ordered() const { return rank(last()); }

  double value_at_place(At p) const {
    double v = INFINITY;
    bool found = false;
    if (p.whole < keys_.size()) {
      v = value_of(keys_[p.whole]);
      found = true;
    }
    if (p.part < covered_.size() && (!found || covered_[p.part].value < v)) {
      v = covered_[p.part].value;
      found = true;
    }
    if (p.weighed < weighed_.size() && (!found || weighed_[p.weighed].value < v)) {
      v = weighed_[p.weighed].value;
    }
    return v;
  }

  // Whether the group at p holds cells covered whole alone: the next of
  // them is below the next of the others.
  bool whole_alone(At p) const {
    if (p.whole >= keys_.size()) return false;
    const uint64_t key = keys_[p.whole].k;
    return (p.part >= covered_.size() || key < key_of(covered_[p.part].value).k) &&
           (p.weighed >= weighed_.size() ||
            key < key_of(weighed_[p.weighed].value).k);
  }

  // The end of the group of equal values that starts at p.
  At group_end(At p) const {
    const double v = value_at_place(p);
    // Equal keys are equal values: no -0, no NaN among them.
    const uint64_t key = key_of(v).k;
    while (p.whole < keys_.size() && keys_[p.whole].k == key) p.whole++;
    while (p.part < covered_.size() && covered_[p.part].value == v) p.part++;
    while (p.weighed < weighed_.size() && weighed_[p.weighed].value == v) p.weighed++;
    return p;
  }

  // f(cover, weight) for each cell from place a to place b, the weight NA
  // where the cells carry none.
  template <typename F> void each_between(At a, At b, F f) const {
    for (size_t m = a.whole; m < b.whole; m++) f(1.0, NA_REAL);
    for (size_t m = a.part; m < b.part; m++) f(covered_[m].cover, NA_REAL);
    for (size_t m = a.weighed; m < b.weighed; m++) {
      f(weighed_[m].cover, weighed_[m].weight);
    }
  }

  size_t groups() const {
    size_t n = 0;
    const size_t end = cells_ordered();
    for (At i = first(); rank(i) < end; i = group_end(i)) n++;
    return n;
  }

  // The smallest value whose cumulative coverage, the values in order,
  // reaches q times the total, decided exactly: sums in doubles narrow the
  // groups where the answer may lie to those their rounding leaves in
  // doubt, and exact sums decide among them.
  double quantile(double q) {
    const size_t n = cells_ordered();
    countdown_.step(static_cast<int64_t>(n));
    if (n == 0) return NA_REAL;
    double total = 0;
    each_between(first(), last(), [&](double cover, double) { total += cover; });
    const double target = q * total;
    // Bounds on the rounding of each sum of covers and of the target.
    const double doubt = 2 * (static_cast<double>(n) + 4) * ulp_one * total +
                         4.9406564584124654e-324 * 4;
    // Groups surely below the target end before `from`; the group that
    // surely reaches it starts at `to` (the last group when none does).
    At from = first(), to = first();
    double prefix = 0;
    for (At i = first(); rank(i) < n;) {
      At k;
      if (whole_alone(i)) {
        // A group of whole cells alone, a cover of 1 each: the common case
        // of many values, walked without the others' checks.
        k = i;
        const uint64_t key = keys_[i.whole].k;
        while (k.whole < keys_.size() && keys_[k.whole].k == key) {
          prefix += 1;
          k.whole++;
        }
      } else {
        k = group_end(i);
        each_between(i, k, [&](double cover, double) { prefix += cover; });
      }
      if (prefix < target - doubt) from = k;
      to = i;
      if (prefix >= target + doubt) break;
      i = k;
    }
    if (rank(from) >= rank(to)) return value_at_place(to);
    // The exact cumulative coverage before `from`, less q times the total.
    work_.clear();
    each_between(first(), last(),
                 [&](double cover, double) { work_.add_product(-q, cover); });
    each_between(first(), from, [&](double cover, double) { work_.add(cover); });
    for (At i = from; rank(i) < n;) {
      const At k = group_end(i);
      each_between(i, k, [&](double cover, double) { work_.add(cover); });
      if (rank(i) >= rank(to) || work_.sign() >= 0) return value_at_place(i);
      i = k;
    }
    return value_at_place(to);
  }

  // The sum of the covers of group [i, k), in doubles, and a bound on its
  // rounding.
  double group_sum(At i, At k, double *doubt) const {
    double s = 0;
    double magnitude = 0;
    each_between(i, k, [&](double cover, double) {
      s += cover;
      magnitude += fabs(cover);
    });
    const size_t cells = rank(k) - rank(i);
    const double terms = static_cast<double>(cells);
    *doubt = cells == 1 ? 0 : 2 * (terms + 2) * ulp_one * magnitude + 1e-320;
    return s;
  }

  // Adds the exact sum of the covers of group [i, k) times `sign` to e.
  void add_group(ExactSum *e, At i, At k, double sign) const {
    each_between(i, k, [&](double cover, double) { e->add(sign * cover); });
  }

  // The value of greatest (or least) total coverage, the smallest such
  // value on a tie; coverages compared exactly where doubles leave doubt.
  double most(bool greatest) {
    const size_t n = cells_ordered();
    if (n == 0) return NA_REAL;
    At best = first(), best_end = group_end(first());
    countdown_.step(static_cast<int64_t>(n));
    double best_doubt;
    double best_sum = group_sum(best, best_end, &best_doubt);
    for (At i = best_end; rank(i) < n;) {
      const At k = group_end(i);
      double doubt;
      const double s = group_sum(i, k, &doubt);
      const double d = greatest ? s - best_sum : best_sum - s;
      int better;
      if (d > doubt + best_doubt) {
        better = 1;
      } else if (-d > doubt + best_doubt) {
        better = -1;
      } else {
        work_.clear();
        add_group(&work_, i, k, greatest ? 1 : -1);
        add_group(&work_, best, best_end, greatest ? -1 : 1);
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
    return value_at_place(best);
  }

  // The share of each value of zone z in the total coverage (or coverage
  // times weight, the cells of NA weight left out), each sum rounded once.
  void shares(R_xlen_t z, size_t set, bool weighted) {
    countdown_.step(static_cast<int64_t>(cells_ordered()));
    const auto add_to = [weighted](ExactSum *e, double cover, double weight) {
      if (!weighted) {
        e->add(cover);
      } else if (!ISNAN(weight)) {
        e->add_product(cover, weight);
      }
    };
    work_.clear();
    each_between(first(), last(), [&](double cover, double weight) {
      add_to(&work_, cover, weight);
    });
    const double total = work_.value();
    if (total == 0 || ISNAN(total)) return;
    totals_[set * static_cast<size_t>(zones_) + static_cast<size_t>(z)].set =
        true;
    const size_t n = cells_ordered();
    const auto has_share = [&](At i, At k) {
      bool any = false;
      each_between(i, k, [&](double, double weight) {
        any = any || !weighted || !ISNAN(weight);
      });
      return any;
    };
    // The values of the zone's columns, counted before their shares are
    // made, and those not met in earlier zones.
    const std::vector<Number> &seen = seen_[set];
    fresh_.clear();
    size_t columns = 0;
    for (At i = first(); rank(i) < n; i = group_end(i)) {
      if (!has_share(i, group_end(i))) continue;
      columns++;
      const Number v{value_at_place(i)};
      if (!std::binary_search(seen.begin(), seen.end(), v)) fresh_.push_back(v);
    }
    if (columns > frac_limit || seen.size() + fresh_.size() > frac_limit) {
      throw TooManyValues{static_cast<double>(std::max(columns, seen.size() + fresh_.size())),
                          frac_sets_[set].layer, frac_sets_[set].fun};
    }
    if (!fresh_.empty()) {
      merged_.resize(seen.size() + fresh_.size());
      std::merge(seen.begin(), seen.end(), fresh_.begin(), fresh_.end(),
                 merged_.begin());
      seen_[set].swap(merged_);
    }
    for (At i = first(); rank(i) < n;) {
      const At k = group_end(i);
      if (has_share(i, k)) {
        other_.clear();
        each_between(i, k, [&](double cover, double weight) {
          if (!weighted || !ISNAN(weight)) add_to(&other_, cover, weight);
        });
        shares_.push_back({z, static_cast<int>(set), value_at_place(i),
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

// Doubles in scratch space, for a zone's own copy of the values read in
// windows: grown to the largest zone and reused, freed with the scratch
// space. Not a standard container, so that no instance of a standard
// template is exported with the library.
class Doubles {
public:
  Doubles() = default;
  Doubles(const Doubles &) = delete;
  Doubles &operator=(const Doubles &) = delete;
  ~Doubles() { free(p_); }

  // Room for n doubles, their contents left as they are.
  double *room(size_t n) {
    if (n > size_) {
      const size_t want = std::max(n, size_ + size_ / 2);
      free(p_);
      p_ = static_cast<double *>(malloc(want * sizeof(double)));
      size_ = p_ ? want : 0;
      if (!p_) throw std::bad_alloc();
      prefer_huge_pages(p_, static_cast<R_xlen_t>(want));
    }
    return p_;
  }

private:
  double *p_ = nullptr;
  size_t size_ = 0;
};

// How large a window R's side is asked to read, in values of all layers
// together, and how many values it may read beyond the zone's cells before
// a window is cut in two. A call of terra's readValues costs some 50
// microseconds besides its values, as much as copying some twenty
// thousand values, or faulting in a few thousand where R's copy lands on
// new pages; these two made nc.shp's twelve layers (bench/bench-zonal.R)
// quickest among windows of 2^14 to 2^18 values and waste of 2^11 to 2^14.
const double window_values = 65536;
const double window_waste = 16384;

// Reads the values (and weights, where `lw` is not nullptr) of the cells of
// a zone through R's side, in windows of whole rows of the zone, into the
// zone's own copies `bv` and `bw`, layer after layer, each cell at its
// place; *v and *w are set to view them. The windows are cut row by row:
// a row joins the window above when the window stays within window_values
// and reads no more than window_waste values beyond the zone's cells.
void read_zone(Zone *cells, int64_t ncol, const Layers &lv, const Layers *lw,
               Doubles *bv, Doubles *bw, View *v, View *w, SEXP keep,
               SEXP token) {
  std::vector<Placed> &p = cells->placed;
  if (!std::is_sorted(p.begin(), p.end())) std::sort(p.begin(), p.end());
  const size_t n = p.size();
  const R_xlen_t stride = static_cast<R_xlen_t>(n);
  double *xv = bv->room(std::max<size_t>(n, 1) * static_cast<size_t>(lv.count));
  double *xw = lw ? bw->room(std::max<size_t>(n, 1) * static_cast<size_t>(lw->count))
                  : nullptr;
  *v = {{xv, nullptr, stride * lv.count}, stride, lv.count};
  if (lw) *w = {{xw, nullptr, stride * lw->count}, stride, lw->count};
  const double per_cell = lv.count + (lw ? lw->count : 0);
  size_t i = 0;
  while (i < n) {
    // Sorted, a row's cells run from its first column to its last.
    const int64_t r0 = p[i].cell / ncol;
    int64_t r1 = r0, c0 = 0, c1 = -1;
    double taken = 0;
    size_t j = i;
    while (j < n) {
      const int64_t r = p[j].cell / ncol;
      size_t k = j + 1;
      while (k < n && p[k].cell / ncol == r) k++;
      const int64_t a = p[j].cell % ncol;
      const int64_t b = p[k - 1].cell % ncol;
      const int64_t na = j > i ? std::min(c0, a) : a;
      const int64_t nb = j > i ? std::max(c1, b) : b;
      const double area = static_cast<double>(r - r0 + 1) *
                          static_cast<double>(nb - na + 1);
      const double cells_in = taken + static_cast<double>(k - j);
      if (j > i && (area * per_cell > window_values ||
                    (area - cells_in) * per_cell > window_waste)) {
        break;
      }
      r1 = r;
      c0 = na;
      c1 = nb;
      taken = cells_in;
      j = k;
    }
    const int64_t width = c1 - c0 + 1;
    const auto copy = [&](const Layers &l, int slot, double *to) {
      const View got = view_of(l, static_cast<double>(r0),
                               static_cast<double>(r1 - r0 + 1),
                               static_cast<double>(c0),
                               static_cast<double>(width), keep, slot, token);
      with_values(got.values, [&](auto x) {
        for (size_t m = i; m < j; m++) {
          const int64_t cell = p[m].cell;
          const R_xlen_t from = static_cast<R_xlen_t>(
              (cell / ncol - r0) * width + (cell % ncol - c0));
          for (int layer = 0; layer < l.count; layer++) {
            to[layer * stride + p[m].at] = x[layer * got.stride + from];
          }
        }
        return 0;
      });
    };
    copy(lv, 0, xv);
    if (lw) copy(*lw, 1, xw);
    i = j;
  }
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

// The views of the values and weights of the cells listed of a zone: where
// they lie, or read through R's side into bv and bw.
void zone_views(Zone *cells, const Inputs &in, Doubles *bv, Doubles *bw,
                View *v, View *w, SEXP keep, SEXP token) {
  *v = {in.values.values, in.values.cells, in.values.count};
  *w = {in.weights.values, in.weights.cells, in.weights.count};
  if (in.values.reader != R_NilValue) {
    read_zone(cells, in.grid.ncol, in.values,
              in.weighted ? &in.weights : nullptr, bv, bw, v, w, keep, token);
  }
}

// Where the summaries keep no cell and the lists of a zone's cells are
// full, adds those cells to s and clears the lists.
void add_if_full(Summaries *s, Zone *cells, const Inputs &in, Doubles *bv,
                 Doubles *bw, SEXP keep, SEXP token) {
  if (!s->streams() || !cells->full()) return;
  View v, w;
  zone_views(cells, in, bv, bw, &v, &w, keep, token);
  s->add(*cells, v, in.weighted ? &w : nullptr);
  cells->clear();
}

// Row z of s, from the cells of the zone listed and those added before.
void close_zone(Summaries *s, R_xlen_t z, Zone *cells, const Inputs &in,
                Doubles *bv, Doubles *bw, SEXP keep, SEXP token) {
  View v, w;
  zone_views(cells, in, bv, bw, &v, &w, keep, token);
  s->zone(z, *cells, v, in.weighted ? &w : nullptr);
}

// Weights read in windows where values are not, or the other way round: R's
// side gives both alike.
bool fail_mixed(SEXP weights, Fault *fault) {
  return fail<Kind::layers, Problem::mixed>(fault, "weights", weights);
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
      quantile_label(cols[k].q, label, sizeof label);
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
// in the order of the summaries asked for; a data frame where there are no
// frac columns.
SEXP result_of(const Summaries &s, SEXP made, const Layers &l,
               R_xlen_t zones) {
  const std::vector<Share> &shares = s.shares();
  // The layers of one frac summary share their values, as exactextractr
  // gives them: a column for every value of any layer, for every layer,
  // value by value. `lead[set]` is the first set of set's summary, whose
  // `values` hold them all, in order.
  const std::vector<Column> &sets = s.frac_sets();
  std::vector<size_t> lead(sets.size());
  for (const Part &part : s.plan()) {
    for (size_t set = part.first; part.frac && set < part.first + part.count;
         set++) {
      lead[set] = part.first;
    }
  }
  std::vector<std::vector<Number>> values(sets.size());
  for (const Share &sh : shares) values[lead[sh.column]].push_back({sh.value});
  R_xlen_t extra = 0;
  for (std::vector<Number> &v : values) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  for (size_t set = 0; set < sets.size(); set++) {
    extra += static_cast<R_xlen_t>(values[lead[set]].size());
  }
  const R_xlen_t n = XLENGTH(made) + extra;
  SEXP out = Rf_protect(Rf_allocVector(VECSXP, n));
  SEXP names = Rf_allocVector(STRSXP, n);
  Rf_setAttrib(out, R_NamesSymbol, names);
  SEXP made_names = Rf_getAttrib(made, R_NamesSymbol);
  SET_VECTOR_ELT(out, 0, VECTOR_ELT(made, 0));
  SET_STRING_ELT(names, 0, STRING_ELT(made_names, 0));
  // Where each frac set's column of its summary's first value lies; the
  // column of the summary's value i is `stride` columns on per value.
  std::vector<Place> first(sets.size());
  std::vector<R_xlen_t> stride(sets.size());
  R_xlen_t next = 1;
  char layer[512], name[48];
  for (const Part &part : s.plan()) {
    if (!part.frac) {
      for (size_t k = part.first; k < part.first + part.count; k++, next++) {
        const R_xlen_t from = static_cast<R_xlen_t>(k + 1);
        SET_VECTOR_ELT(out, next, VECTOR_ELT(made, from));
        SET_STRING_ELT(names, next, STRING_ELT(made_names, from));
      }
      continue;
    }
    const R_xlen_t count = static_cast<R_xlen_t>(part.count);
    for (size_t set = part.first; set < part.first + part.count; set++) {
      first[set] = {next + static_cast<R_xlen_t>(set - part.first)};
      stride[set] = count;
    }
    for (Number v : values[part.first]) {
      for (size_t set = part.first; set < part.first + part.count;
           set++, next++) {
        const Column &c = sets[set];
        SEXP col = Rf_allocVector(REALSXP, zones);
        SET_VECTOR_ELT(out, next, col);
        double *p = REAL(col);
        for (R_xlen_t z = 0; z < zones; z++) {
          p[z] = s.has_total(set, z) ? 0 : NA_REAL;
        }
        value_name(v.v, name, sizeof name);
        Rf_setAttrib(col, Rf_install("name"), Rf_mkString(name));
        if (l.count > 1) {
          layer_name(l, c.layer, layer, sizeof layer);
          Rf_setAttrib(col, Rf_install("layer"), Rf_mkString(layer));
        }
        SET_STRING_ELT(names, next, Rf_mkChar(fun_name(c.fun)));
      }
    }
  }
  for (const Share &sh : shares) {
    const std::vector<Number> &v = values[lead[sh.column]];
    const R_xlen_t i =
        std::lower_bound(v.begin(), v.end(), Number{sh.value}) - v.begin();
    const R_xlen_t k = first[sh.column].i + i * stride[sh.column];
    REAL(VECTOR_ELT(out, k))[sh.zone] = sh.share;
  }
  // Frac columns are named by their values as R writes them, which R's
  // side does as it makes the data frame.
  if (extra == 0) make_data_frame(out, zones);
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
  TooManyValues many{0, 0, fun_frac};
  bool too_many = false;
  try {
    f(token, keep);
  } catch (const Unwound &) {
    unwound = true;
  } catch (const std::bad_alloc &) {
    no_memory = true;
  } catch (const BadRead &b) {
    bad_read = true;
    bad = b;
  } catch (const TooManyValues &m) {
    too_many = true;
    many = m;
  }
  if (unwound) R_ContinueUnwind(token);
  if (no_memory) Rf_error("kelbim: out of memory summarising zones");
  if (too_many) {
    Fault fault;
    fail<Kind::fun, Problem::categories>(&fault, "fun", R_NilValue)
        .name(fun_name(many.fun))
        .element(many.layer + 1)
        .value(many.count)
        .limit(static_cast<double>(frac_limit));
    Rf_unprotect(2);
    return fault_report(fault);
  }
  if (bad_read) {
    Fault fault;
    fail<Kind::layers, Problem::read>(&fault, "values", R_NilValue)
        .value(bad.length)
        .limit(bad.expected);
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
    // The runs of rows of one id, and whether their ids rise from one run
    // to the next, as where the cell functions give the table: each run is
    // a zone. Otherwise the runs are ordered by id (and by row), and each
    // id's runs are a zone.
    const auto id_at = [&](R_xlen_t i) { return value_at(t.id, i); };
    R_xlen_t runs = 0;
    bool rising = true;
    Countdown rows;
    for (R_xlen_t i = 0; i < t.rows; i++) {
      rows.step();
      if (i == 0 || id_at(i) != id_at(i - 1)) {
        runs++;
        if (i > 0 && id_at(i) < id_at(i - 1)) rising = false;
      }
    }
    std::vector<IdRun> order;
    R_xlen_t zones = runs;
    if (!rising) {
      order.reserve(static_cast<size_t>(runs));
      for (R_xlen_t i = 0; i < t.rows; i++) {
        rows.step();
        if (i == 0 || id_at(i) != id_at(i - 1)) {
          order.push_back({static_cast<int>(id_at(i)), i, 1});
        } else {
          order.back().n++;
        }
      }
      std::vector<IdRun> spare;
      sort_runs(&order, &spare, &rows);
      zones = 0;
      for (size_t k = 0; k < order.size(); k++) {
        zones += k == 0 || order[k].id != order[k - 1].id;
      }
    }
    Summaries s(in.funs, in.quantiles, in.values.count, in.weights.count);
    s.zones(zones);
    SEXP made = R_NilValue;
    guarded(token, [&]() {
      made = new_columns(&s, zones, in.values);
      SET_VECTOR_ELT(keep, 2, made);
    });
    int *ids = INTEGER(VECTOR_ELT(made, 0));
    const double *areas = areas_of(in, keep, 4, token);
    Zone zone(in.values.reader != R_NilValue);
    Doubles bv, bw;
    R_xlen_t row = 0;
    size_t k = 0;
    for (R_xlen_t z = 0; z < zones; z++) {
      zone.clear();
      const auto take = [&](R_xlen_t i) {
        rows.step();
        const int64_t cell = static_cast<int64_t>(value_at(t.cell, i));
        const double f = t.fraction.length ? value_at(t.fraction, i) : 1.0;
        zone.add(cell, covered(f, areas, cell / ncol));
        if (zone.full()) add_if_full(&s, &zone, in, &bv, &bw, keep, token);
      };
      const double id = rising ? id_at(row) : order[k].id;
      if (rising) {
        for (; row < t.rows && id_at(row) == id; row++) take(row);
      } else {
        for (; k < order.size() && order[k].id == id; k++) {
          const IdRun &run = order[k];
          for (R_xlen_t i = run.first; i < run.first + run.n; i++) take(i);
        }
      }
      ids[z] = static_cast<int>(id);
      close_zone(&s, z, &zone, in, &bv, &bw, keep, token);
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
  // Vertices within a sliver of a cell of a grid line are on it, as
  // cells_in_polygons_ puts them.
  Rf_protect(vertices_on_lines(in.grid, &p));
  // Features are followed as cells_in_polygons_ follows them: one whose
  // rings cross or whose parts overlap within the grid is refused.
  switch (feature_windings(in.grid, p, &fault)) {
  case winding_refused:
    Rf_unprotect(1);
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
  SEXP result = run_work([&](SEXP token, SEXP keep) {
    const GridBorders l = grid_borders(in.grid);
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
    Scratch scratch;
    Zone cells(in.values.reader != R_NilValue);
    Doubles bv, bw;
    // Where the summaries need no cell once added, the cells are added to
    // them as the lists grow, and forgotten.
    const auto flush = [&]() {
      if (cells.full()) add_if_full(&s, &cells, in, &bv, &bw, keep, token);
    };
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
      Feature shape(l, r, fraction, &scratch);
      shape.rings(p, i0, i1);
      shape.scan([&](int64_t row, int64_t a, int64_t b, const auto &part) {
        const int64_t base = row * ncol;
        if (!fraction && !areas) {
          cells.add_run(base + a, base + b);
          flush();
          return;
        }
        if (areas) {
          for (int64_t c = a; c <= b; c++) {
            cells.add(base + c, covered(fraction ? part(c) : 1.0, areas, row));
            flush();
          }
          return;
        }
        // Fractions: the cells between those an edge passes through are
        // covered whole, and go as runs.
        for (int64_t c = a; c <= b;) {
          const double f = part(c);
          if (f != 1) {
            cells.add(base + c, f);
            flush();
            c++;
            continue;
          }
          int64_t e = c + 1;
          while (e <= b && part(e) == 1) e++;
          cells.add_run(base + c, base + e - 1);
          flush();
          c = e;
        }
      });
      close_zone(&s, feature - 1, &cells, in, &bv, &bw, keep, token);
      done = feature;
    });
    empty(zones);
    guarded(token, [&]() {
      SET_VECTOR_ELT(keep, 3, result_of(s, made, in.values, zones));
    });
  });
  Rf_unprotect(1);
  return result;
}

} // extern "C"
