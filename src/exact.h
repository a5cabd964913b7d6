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
// The empty asm claims to read and change its operand, so the compiler has
// to hold the product, rounded to double, where the operand says, and cannot
// fuse it into the sum, even under flags that override the pragmas above
// (clang's -ffp-contract=fast). Where the operand is a floating-point
// register it emits no instruction. Elsewhere it is a double in memory, which
// any target can give and which costs a store and a load; on i386's x87 that
// store also rounds the product from extended precision to double. A compiler
// that is neither GCC nor clang gets neither guard.
#if defined(__GNUC__) && defined(__x86_64__)
#define KELBIM_OPAQUE(v) __asm__("" : "+x"(v))
#elif defined(__GNUC__) && defined(__aarch64__)
#define KELBIM_OPAQUE(v) __asm__("" : "+w"(v))
#elif defined(__GNUC__) && defined(__powerpc64__)
#define KELBIM_OPAQUE(v) __asm__("" : "+d"(v))
#elif defined(__GNUC__) && defined(__s390x__)
#define KELBIM_OPAQUE(v) __asm__("" : "+f"(v))
#elif defined(__GNUC__)
#define KELBIM_OPAQUE(v) __asm__("" : "+m"(v))
#else
#define KELBIM_OPAQUE(v) static_cast<void>(v)
#endif

// Always inlined: after `#pragma GCC optimize`, GCC for POWER and s390x
// inlines no function on its own ("optimization level attribute mismatch"),
// and every product would be a call.
#if defined(__GNUC__)
#define KELBIM_INLINE inline __attribute__((always_inline))
#else
#define KELBIM_INLINE inline
#endif

namespace {

KELBIM_INLINE double rounded(double v) {
  KELBIM_OPAQUE(v);
  return v;
}

} // namespace

#endif
