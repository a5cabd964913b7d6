# R's default flags with the SIMD loops compiled out: the one-element loops
# alone, as a platform without SSE2 runs them.
CPPFLAGS += -DKELBIM_NO_SIMD
