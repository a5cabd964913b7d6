#ifndef KELBIM_FAULTS_H
#define KELBIM_FAULTS_H

#define R_NO_REMAP
#include <Rinternals.h>

// The faults that kelbim's readers find in arguments, and the one builder
// that makes them. The kinds of argument, the problems and the messages
// that word each pair are the entries of inst/faults.def, which R's side
// (R/errors.R) reads too: a reader names its fault by two enumerators, and
// a pair that no row of that table words does not compile.

// The kinds of argument: Kind::count, Kind::extent, ...
enum class Kind {
#define KIND(k) k,
#define PROBLEM(p)
#define FAULT(p, kinds, message)
#include "../inst/faults.def"
#undef KIND
#undef PROBLEM
#undef FAULT
};

// What is wrong with an argument: Problem::type, Problem::length, ...
enum class Problem {
#define KIND(k)
#define PROBLEM(p) p,
#define FAULT(p, kinds, message)
#include "../inst/faults.def"
#undef KIND
#undef PROBLEM
#undef FAULT
};

// Their names, as the fault report gives them to R's side.
constexpr const char *kind_names[] = {
#define KIND(k) #k,
#define PROBLEM(p)
#define FAULT(p, kinds, message)
#include "../inst/faults.def"
#undef KIND
#undef PROBLEM
#undef FAULT
};

constexpr const char *problem_names[] = {
#define KIND(k)
#define PROBLEM(p) #p,
#define FAULT(p, kinds, message)
#include "../inst/faults.def"
#undef KIND
#undef PROBLEM
#undef FAULT
};

inline const char *kind_name(Kind k) {
  return kind_names[static_cast<int>(k)];
}

inline const char *problem_name(Problem p) {
  return problem_names[static_cast<int>(p)];
}

// The rows of the table as the compiler sees them: a problem and the names
// of the kinds it is worded for, separated by spaces.
struct FaultRow {
  Problem problem;
  const char *kinds;
};

constexpr FaultRow fault_rows[] = {
#define KIND(k)
#define PROBLEM(p)
#define FAULT(p, kinds, message) {Problem::p, kinds},
#include "../inst/faults.def"
#undef KIND
#undef PROBLEM
#undef FAULT
};

// Whether the words of `words`, separated by spaces, include `word`.
constexpr bool has_word(const char *words, const char *word) {
  for (const char *w = words; *w;) {
    int i = 0;
    while (word[i] && w[i] == word[i]) i++;
    if (!word[i] && (w[i] == ' ' || !w[i])) return true;
    while (*w && *w != ' ') w++;
    while (*w == ' ') w++;
  }
  return false;
}

// Whether a row of the table words problem p of kind k.
constexpr bool has_message(Kind k, Problem p) {
  for (const FaultRow &row : fault_rows) {
    if (row.problem == p &&
        has_word(row.kinds, kind_names[static_cast<int>(k)])) {
      return true;
    }
  }
  return false;
}

// What a reader found wrong. Names and texts are static strings. A fault is
// made by fail() below, whose setters fill the fields its message uses; the
// others keep these defaults.
struct Fault {
  Kind kind = Kind::count;
  Problem problem = Problem::type;
  const char *argument = nullptr; // the argument's name in the R function
  SEXP object = R_NilValue;       // the argument itself
  const char *other = nullptr;    // the second argument of a pair, the other
                                  // bound of a pair of bounds, or nullptr
  double element = 0; // the element at fault, from 1; 0 for the whole
  double value = 0;   // the value at fault, or the length found
  double limit = 0;   // the bound it missed, or the length expected
  const char *name = nullptr; // the name of the element at fault, or nullptr
  const char *const *choices = nullptr; // the strings the argument may be
  int n_choices = 0;                    // how many
  double bytes = 0;  // the bytes a result would take, for a result too large
  double memory = 0; // the most bytes a result may take, then
};

// The fields of a fault being made, set by name, each setter returning the
// setter for the next; it reads as false, the value of a reader that failed.
class FaultFields {
public:
  explicit FaultFields(Fault *fault) : f_(fault) {}
  FaultFields &other(const char *s) {
    f_->other = s;
    return *this;
  }
  FaultFields &element(double e) {
    f_->element = e;
    return *this;
  }
  FaultFields &value(double v) {
    f_->value = v;
    return *this;
  }
  FaultFields &limit(double l) {
    f_->limit = l;
    return *this;
  }
  FaultFields &name(const char *s) {
    f_->name = s;
    return *this;
  }
  FaultFields &choices(const char *const *c, int n) {
    f_->choices = c;
    f_->n_choices = n;
    return *this;
  }
  FaultFields &bytes(double b, double memory) {
    f_->bytes = b;
    f_->memory = memory;
    return *this;
  }
  operator bool() const { return false; }

private:
  Fault *f_;
};

// Makes *fault the fault of problem P of argument `argument` (`object`, the
// argument itself, or R_NilValue), of kind K, every other field empty until
// set through what it returns:
//
//   return fail<Kind::count, Problem::large>(fault, "n", n).value(v);
template <Kind K, Problem P>
FaultFields fail(Fault *fault, const char *argument, SEXP object) {
  static_assert(has_message(K, P),
                "no row of inst/faults.def words this fault");
  *fault = Fault();
  fault->kind = K;
  fault->problem = P;
  fault->argument = argument;
  fault->object = object;
  return FaultFields(fault);
}

#endif
