#include <dlfcn.h>

#define R_NO_REMAP
#include <Rinternals.h>

/* Looks up a check in the already loaded library at `path` and runs it. */
SEXP call_check(SEXP path, SEXP name, SEXP x) {
  void *lib = dlopen(CHAR(STRING_ELT(path, 0)), RTLD_NOW | RTLD_NOLOAD);
  if (lib == NULL) Rf_error("%s is not loaded", CHAR(STRING_ELT(path, 0)));
  void *sym = dlsym(lib, CHAR(STRING_ELT(name, 0)));
  dlclose(lib);
  if (sym == NULL) Rf_error("%s is not exported", CHAR(STRING_ELT(name, 0)));
  void (*check)(SEXP);
  *(void **) &check = sym;
  check(x);
  return R_NilValue;
}
