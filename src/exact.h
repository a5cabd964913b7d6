#ifndef KELBIM_EXACT_H
#define KELBIM_EXACT_H

// Included first by every source that does cell arithmetic, so that what
// follows it in the file is compiled under these rules.
//
// A fused multiply-add rounds a product and a sum once instead of twice, and
// the cell arithmetic must be rounded after each operation on every platform
// and under any optimisation flags (GCC fuses across statements by default
// when the target has FMA). Contraction is switched off here for the rest of
// the including file, and rounded() below keeps it off where flags override
// these pragmas.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// Every product passes through rounded() before it is added to anything.
// The empty asm claims to change its operand, so the compiler has to round
// the product to double and cannot fuse it into the sum, even under flags
// that override the pragmas above (clang's -ffp-contract=fast). It emits no
// instruction. Elsewhere the pragmas alone hold.
#if defined(__GNUC__) && defined(__x86_64__)
#define KELBIM_OPAQUE(v) __asm__("" : "+x"(v))
#elif defined(__GNUC__) && defined(__aarch64__)
#define KELBIM_OPAQUE(v) __asm__("" : "+w"(v))
#else
#define KELBIM_OPAQUE(v) static_cast<void>(v)
#endif

namespace {

inline double rounded(double v) {
  KELBIM_OPAQUE(v);
  return v;
}

} // namespace

#endif
