#ifndef KELBIM_CHECKS_H
#define KELBIM_CHECKS_H

#define R_NO_REMAP
#include <R_ext/Visibility.h>
#include <Rinternals.h>

// Each check returns when its vector describes a valid grid part and
// otherwise ends the R call with a fixed message; none returns a status.
extern "C" {

attribute_visible void check_size(SEXP n);
attribute_visible void check_range(SEXP range);
attribute_visible void check_extent(SEXP extent);
attribute_visible void check_dimension(SEXP dimension);

// The length half of check_size and check_range, for the routine that checks
// no values but must still not read past the end of a short vector.
void check_size_length(SEXP n);
void check_range_length(SEXP range);
}

#endif
