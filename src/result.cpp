#include "result.h"

extern "C" {

SEXP new_matrix(R_xlen_t nrow, R_xlen_t ncol, const char *const *colnames) {
  SEXP out = Rf_protect(Rf_allocVector(REALSXP, nrow * ncol));
  SEXP dim = Rf_protect(Rf_allocVector(REALSXP, 2));
  REAL(dim)[0] = static_cast<double>(nrow);
  REAL(dim)[1] = static_cast<double>(ncol);
  Rf_setAttrib(out, R_DimSymbol, dim);
  if (colnames) {
    SEXP names = Rf_protect(Rf_allocVector(STRSXP, ncol));
    for (R_xlen_t j = 0; j < ncol; j++) {
      SET_STRING_ELT(names, j, Rf_mkChar(colnames[j]));
    }
    SEXP dimnames = Rf_protect(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(dimnames, 1, names);
    Rf_setAttrib(out, R_DimNamesSymbol, dimnames);
    Rf_unprotect(2);
  }
  Rf_unprotect(2);
  return out;
}

} // extern "C"
