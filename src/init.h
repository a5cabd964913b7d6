#ifndef KELBIM_INIT_H
#define KELBIM_INIT_H

#define R_NO_REMAP
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

// The .Call routine that R_init_kelbim registers under `name`, with the
// number of arguments it takes; nullptr for a name it does not register.
const R_CallMethodDef *call_routine_named(const char *name);

#endif
