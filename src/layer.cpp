#include "layer.h"

#include <string.h>

#include "init.h"
#include "read.h"

namespace {

// What the layer does with a formal argument, by its name: the grid's two
// parts; the tables it lays out for the routine; `wrap`, which a grid object
// may decide; the arguments whose reading a grid object in `dimension`
// decides (whether lonlat was given, which the object's own must agree
// with; the areas of a zonal summary); the values and weights of a zonal
// summary, which a grid object decides too (the values default to the
// object's) and whose matrices R's side reads; and the rest, passed as
// they are.
enum class Role {
  dimension,
  extent,
  cells,
  polygons,
  lines,
  wrap,
  object_read,
  layers,
  plain
};

// The role of the formal argument `f` (a node of a closure's formals).
Role role_of(SEXP f) {
  struct Named {
    const char *name;
    Role role;
  };
  static constexpr Named roles[] = {
      {"dimension", Role::dimension}, {"extent", Role::extent},
      {"cells", Role::cells},         {"polygons", Role::polygons},
      {"lines", Role::lines},         {"wrap", Role::wrap},
      {"lonlat", Role::object_read},  {"values", Role::layers},
      {"weights", Role::layers},      {"area", Role::object_read}};
  const char *name = CHAR(PRINTNAME(TAG(f)));
  // The first letters compared here settle most without calling strcmp.
  for (const Named &r : roles) {
    if (r.name[0] == name[0] && strcmp(r.name, name) == 0) return r.role;
  }
  return Role::plain;
}

// The value of the formal argument `f` (a node of a closure's formals) in
// the frame `env`: what the call gave it, or its default, each evaluated as
// R evaluates an argument; nullptr when it has neither.
SEXP value_of(SEXP f, SEXP env) {
  SEXP bound = Rf_findVarInFrame(env, TAG(f));
  if (bound == R_MissingArg || bound == R_UnboundValue) return nullptr;
  return TYPEOF(bound) == PROMSXP ? Rf_eval(bound, env) : bound;
}

// `routine` called with the `n` arguments `a`, as .Call calls it.
SEXP call_with(DL_FUNC routine, int n, const SEXP *a) {
  typedef SEXP (*F1)(SEXP);
  typedef SEXP (*F2)(SEXP, SEXP);
  typedef SEXP (*F3)(SEXP, SEXP, SEXP);
  typedef SEXP (*F4)(SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F5)(SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F6)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F7)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F8)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  typedef SEXP (*F9)(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
  // Back through void (*)(void) to the routine's own type.
  void (*f)(void) = reinterpret_cast<void (*)(void)>(routine);
  switch (n) {
  case 1: return reinterpret_cast<F1>(f)(a[0]);
  case 2: return reinterpret_cast<F2>(f)(a[0], a[1]);
  case 3: return reinterpret_cast<F3>(f)(a[0], a[1], a[2]);
  case 4: return reinterpret_cast<F4>(f)(a[0], a[1], a[2], a[3]);
  case 5: return reinterpret_cast<F5>(f)(a[0], a[1], a[2], a[3], a[4]);
  case 6: return reinterpret_cast<F6>(f)(a[0], a[1], a[2], a[3], a[4], a[5]);
  case 7:
    return reinterpret_cast<F7>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
  case 8:
    return reinterpret_cast<F8>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                   a[7]);
  case 9:
    return reinterpret_cast<F9>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                   a[7], a[8]);
  }
  return R_NilValue;
}

// The most arguments call_with() passes.
constexpr int most_arguments = 9;

// A value that the routine may take as it is: not an R object, which R's
// side reads, nor a symbol, call, promise or `...`, which calling the
// routine would evaluate, nor a function or an environment, which no
// routine reads.
bool plain(SEXP v) {
  switch (TYPEOF(v)) {
  case SYMSXP:
  case LANGSXP:
  case PROMSXP:
  case DOTSXP:
  case CLOSXP:
  case BUILTINSXP:
  case SPECIALSXP:
  case ENVSXP:
    return false;
  default:
    return !OBJECT(v);
  }
}

// The value that the routine takes for a formal of role `role`, given
// `value`: a plain value as it is; polygons and lines given as matrices
// laid out as rings, and a table of cells as its columns, each fresh and
// unprotected (`*fresh` then true). nullptr where R's side is to read it: a
// value not plain, another form of polygons, lines or cells, a matrix of
// values or weights, or, after a grid object in `dimension` (`object`), one
// that the object decides.
SEXP routine_value(Role role, SEXP value, bool object, bool *fresh) {
  *fresh = false;
  if (!value || (object && (role == Role::object_read || role == Role::layers))) {
    return nullptr;
  }
  if (role == Role::cells) {
    *fresh = true;
    return cell_table_columns(value);
  }
  if (!plain(value)) return nullptr;
  // A matrix of values or weights may be of the grid's rows and columns,
  // which R's side reads in windows.
  if (role == Role::layers && Rf_getAttrib(value, R_DimSymbol) != R_NilValue) {
    return nullptr;
  }
  if (role == Role::polygons || role == Role::lines) {
    *fresh = true;
    return rings_of_matrices(value, role == Role::polygons);
  }
  return value;
}

// The value of `call`, fresh and unprotected, evaluated in the frame `env`
// as if written in the body of the function whose frame it is.
SEXP evaluated(SEXP call, SEXP env) {
  Rf_protect(call);
  SEXP value = Rf_eval(call, env);
  Rf_unprotect(1);
  return value;
}

// The call of the function whose frame is `env`, as sys.call() in its body
// gives it.
SEXP call_of(SEXP env) {
  return evaluated(Rf_lang1(Rf_install("sys.call")), env);
}

// The `...` of the frame that the function whose frame is `env` was called
// from, as parent.frame() in its body finds it: a pairlist of what it holds,
// each under the name it was given, R_NilValue where it holds nothing; or
// nullptr where there is none.
SEXP callers_dots(SEXP env) {
  SEXP caller = evaluated(Rf_lang1(Rf_install("parent.frame")), env);
  if (TYPEOF(caller) != ENVSXP) return nullptr;
  SEXP dots = Rf_findVarInFrame(caller, R_DotsSymbol);
  if (dots == R_MissingArg) return R_NilValue;
  return TYPEOF(dots) == DOTSXP ? dots : nullptr;
}

// The formal argument among the `n` nodes `formal` of a closure's formals
// that the name `tag` gives, as R matches names: exactly, or else by the
// start of one formal alone; -1 where none.
int formal_named(const SEXP *formal, int n, SEXP tag) {
  const char *name = CHAR(PRINTNAME(tag));
  const size_t length = strlen(name);
  int partial = -1, partials = 0;
  for (int i = 0; i < n; i++) {
    const char *formal_name = CHAR(PRINTNAME(TAG(formal[i])));
    if (strcmp(formal_name, name) == 0) return i;
    if (length > 0 && strncmp(formal_name, name, length) == 0) {
      partial = i;
      partials++;
    }
  }
  return partials == 1 ? partial : -1;
}

// The arguments of the call of the frame `env` (a `...` in it spelt out from
// its caller's) when its first formal, `dimension`, holds a whole grid,
// which stands for the second, the extent. Those the call names keep their
// places; those it gives by position after the grid, each matched by R to
// the next formal not named, move in order into the places not named but
// the grid's and the extent's; the places after them keep their defaults.
// `from[i]` is the formal of the `n` nodes `formal` whose value, as R matched
// the call, formal i takes, or -1 for the extent, which takes none. False
// where R is to read the call: an argument left empty or not matched, the
// extent named, or more given by position than places to move into.
bool grid_places(SEXP env, const SEXP *formal, int n, int *from) {
  SEXP call = Rf_protect(call_of(env));
  SEXP dots = nullptr;
  bool named[most_arguments] = {false};
  int positional = 0;
  bool readable = TYPEOF(call) == LANGSXP;
  for (SEXP a = readable ? CDR(call) : R_NilValue; readable && a != R_NilValue;
       a = CDR(a)) {
    // A `...` in the call stands for what the caller's holds.
    const bool spelt = CAR(a) == R_DotsSymbol && TAG(a) == R_NilValue;
    if (spelt && !dots) dots = callers_dots(env);
    if (spelt && !dots) readable = false;
    for (SEXP d = spelt ? dots : a; readable && d != R_NilValue; d = CDR(d)) {
      if (CAR(d) == R_MissingArg) {
        readable = false;
      } else if (TAG(d) == R_NilValue) {
        positional++;
      } else {
        const int i = formal_named(formal, n, TAG(d));
        if (i < 0) readable = false;
        else named[i] = true;
      }
      if (!spelt) break;
    }
  }
  Rf_unprotect(1);
  if (!readable || named[1]) return false;
  // R matched the values given by position to the formals not named, in
  // order.
  int moved[most_arguments], moves = 0;
  for (int i = 0; i < n && positional > 0; i++) {
    if (named[i]) continue;
    positional--;
    if (i != 0) moved[moves++] = i;
  }
  if (positional > 0) return false;
  for (int i = 0; i < n; i++) from[i] = i;
  from[1] = -1;
  int taken = 0;
  for (int i = 2; i < n; i++) {
    if (!named[i] && taken < moves) from[i] = moved[taken++];
  }
  return taken == moves;
}

// `dimension`, a grid object, in the frame `env` of the function called,
// read by R's reader of grid objects, grid_object() (R/read.R), with the
// extent when `extent`; its faults name the function's call.
SEXP grid_of_object(SEXP env, bool extent) {
  SEXP with_extent = Rf_protect(Rf_ScalarLogical(extent));
  SEXP sys_call = Rf_protect(Rf_lang1(Rf_install("sys.call")));
  SEXP read = Rf_protect(Rf_lang4(Rf_install("grid_object"),
                                  Rf_install("dimension"), sys_call,
                                  with_extent));
  SET_TAG(Rf_nthcdr(read, 3), Rf_install("extent"));
  SEXP grid = evaluated(read, env);
  Rf_unprotect(3);
  return grid;
}

// Whether `dimension`, a grid object read as `grid`, in the frame `env`,
// joins its first and last columns, by R's wraps_round() (R/wrap.R).
SEXP wrap_of_object(SEXP env, SEXP grid) {
  return evaluated(
      Rf_lang3(Rf_install("wraps_round"), Rf_install("dimension"), grid), env);
}

// The result of R's layer() (R/read.R) for the function whose frame is
// `env`, given `result` (NULL, or a fault report) and its routine `r`: R
// reads the call's arguments, or words the fault, as the function itself
// would. The call names the routine by the variable that holds it, which
// is how a traceback shows it.
SEXP read_by_r(SEXP env, SEXP result, const R_CallMethodDef *r) {
  return evaluated(Rf_lang3(Rf_install("layer"), result, Rf_install(r->name)),
                   env);
}

// The routine `r` called with the arguments of the function whose formals
// are `formals` (`n` of them) and whose frame is `env`; nullptr where R is
// to read them.
SEXP called(const R_CallMethodDef *r, SEXP formals, int n, SEXP env) {
  const int takes = r->numArgs;
  SEXP formal[most_arguments];
  Role role[most_arguments];
  SEXP f = formals;
  for (int i = 0; i < n; i++, f = CDR(f)) {
    formal[i] = f;
    role[i] = role_of(f);
  }
  // The grid: plain vectors or a plain list, which the routine reads, or a
  // grid object, which R reads once the other arguments are found plain.
  SEXP values[most_arguments];
  values[0] = value_of(formals, env);
  if (!values[0]) return nullptr;
  const bool gridded = role[0] == Role::dimension;
  const bool object = gridded && OBJECT(values[0]);
  if (!object && !plain(values[0])) return nullptr;
  // A SpatRaster packed to travel (terra::wrap()) is R's to unpack.
  if (object && Rf_inherits(values[0], "PackedSpatRaster")) return nullptr;
  const bool grid_in_dimension =
      gridded && (object || TYPEOF(values[0]) == VECSXP);
  // A grid in `dimension` stands for the extent too: the arguments given by
  // position after it move into the places the extent leaves, which R has
  // not done (grid_places()). Any other call R has matched already.
  const bool extent = n > 1 && role[1] == Role::extent;
  const bool shifts = grid_in_dimension && extent;
  int from[most_arguments];
  if (shifts && !grid_places(env, formal, n, from)) return nullptr;
  // A routine of points takes the columns of a table of points last: none.
  // Each value lies in the frame, so none needs protecting but those that
  // routine_value() makes.
  if (takes > n) values[n] = R_NilValue;
  int wrap = -1, kept = 0;
  for (int i = 1; i < n; i++) {
    SEXP value = R_NilValue;
    if (!shifts) {
      value = value_of(formal[i], env);
    } else if (from[i] >= 0) {
      value = value_of(formal[from[i]], env);
    }
    bool fresh;
    value = routine_value(role[i], value, object, &fresh);
    if (!value) {
      Rf_unprotect(kept);
      return nullptr;
    }
    if (fresh) {
      Rf_protect(value);
      kept++;
    }
    if (value == R_NilValue && role[i] == Role::wrap) wrap = i;
    values[i] = value;
  }
  if (!object) {
    SEXP result = call_with(r->fun, takes, values);
    Rf_unprotect(kept);
    return result;
  }
  // A grid object stands for the grid, and says whether its columns go round
  // the globe where `wrap` is NULL.
  values[0] = Rf_protect(grid_of_object(env, extent));
  kept++;
  if (wrap >= 0) {
    values[wrap] = Rf_protect(wrap_of_object(env, values[0]));
    kept++;
  }
  SEXP result = call_with(r->fun, takes, values);
  Rf_unprotect(kept);
  // A fault names the object's parts: R reads the call again to say so.
  return is_fault(result) ? nullptr : result;
}

} // namespace

extern "C" {

SEXP layer_call_(SEXP routine, SEXP fun, SEXP env) {
  SEXP name = list_element(routine, "name");
  const R_CallMethodDef *r =
      name && TYPEOF(name) == STRSXP && XLENGTH(name) == 1
          ? call_routine_named(CHAR(STRING_ELT(name, 0)))
          : nullptr;
  if (!r || TYPEOF(fun) != CLOSXP || TYPEOF(env) != ENVSXP) {
    return R_NilValue;
  }
  SEXP formals = FORMALS(fun);
  const int n = Rf_length(formals);
  const int takes = r->numArgs;
  if (n < 1 || takes < n || takes > n + 1 || takes > most_arguments) {
    return R_NilValue;
  }
  SEXP result = called(r, formals, n, env);
  if (result && !is_fault(result)) return result;
  Rf_protect(result = result ? result : R_NilValue);
  result = read_by_r(env, result, r);
  Rf_unprotect(1);
  return result;
}

} // extern "C"
