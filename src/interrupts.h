#ifndef KELBIM_INTERRUPTS_H
#define KELBIM_INTERRUPTS_H

#define R_NO_REMAP
#include <R_ext/Utils.h>
#include <Rinternals.h>
#include <setjmp.h>
#include <stdint.h>

// Ctrl-C in the routines' long loops. A loop counts its elementary steps
// (a cell written, an edge followed, a value added) on a Countdown, and
// every `steps_between_checks` of them the Countdown asks R whether an
// interrupt is pending: R_CheckUserInterrupt() under R_UnwindProtect(), so
// that R signals the interrupt itself, as at Ctrl-C between expressions:
// tryCatch(interrupt = ) and withCallingHandlers() see it at the user's
// call, and an uncaught one ends the call as Ctrl-C does; the error of a
// time limit (setTimeLimit()), which R_CheckUserInterrupt() raises too,
// goes the same way. R's jump stops at R_UnwindProtect() and comes back as
// the C++ exception Stopped, which unwinds the routine's C++ frames, each
// freeing what it holds; the routine's entry (stoppable() in init.cpp)
// catches it and sends R's jump on with R_ContinueUnwind(). So a routine
// called through the C callables hands the interrupt back to kelbim.h's
// caller as the token of an error. A check runs no R code but R's own, and
// its SEXPs are R's to protect: what a loop holds across a check must be
// protected, as across any allocation. Never checked within a call that R
// makes back to C++ (zonal.cpp's guarded()), through whose R frames no C++
// exception may pass.

// About a million steps: at a nanosecond or a few each, a check every few
// milliseconds, whose microsecond is lost in the loop's own time; a loop
// whose steps cost more counts each as several.
constexpr int64_t steps_between_checks = int64_t{1} << 20;

// R's jump out of a check, on its way: the token of R_UnwindProtect() that
// carries it, protected.
struct Stopped {
  SEXP token;
};

namespace interrupts_detail {

inline SEXP poll(void *) {
  R_CheckUserInterrupt();
  return R_NilValue;
}

inline void back(void *buffer, Rboolean jump) {
  if (jump) longjmp(*static_cast<jmp_buf *>(buffer), 1);
}

} // namespace interrupts_detail

// Asks R for a pending interrupt, and throws Stopped where R jumps. The
// token stays protected: R puts its stack of protected objects back as it
// was when R_UnwindProtect() began.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
inline void check_interrupt() {
  SEXP token = Rf_protect(R_MakeUnwindCont());
  jmp_buf buffer;
  if (setjmp(buffer)) throw Stopped{token};
  R_UnwindProtect(&interrupts_detail::poll, nullptr, &interrupts_detail::back,
                  &buffer, token);
  Rf_unprotect(1);
}

// The steps of a loop, with a check each time steps_between_checks of them
// have passed. One per routine call, or per working space that its loops
// share, so that many short loops add up as one long one.
class Countdown {
public:
  // n steps done.
  void step(int64_t n = 1) {
    left_ -= n;
    if (left_ < 0) {
      left_ = steps_between_checks;
      check_interrupt();
    }
  }

private:
  int64_t left_ = steps_between_checks;
};

// f(from, to) for the parts [from, to) of [0, n), each of at most
// steps_between_checks elements, with a check between them: for a loop
// whose steps are single elements, so that the loop itself is left as it
// is.
template <typename F> void in_parts(int64_t n, F f) {
  for (int64_t from = 0; from < n; from += steps_between_checks) {
    if (from > 0) check_interrupt();
    f(from, n - from < steps_between_checks ? n : from + steps_between_checks);
  }
}

#endif
