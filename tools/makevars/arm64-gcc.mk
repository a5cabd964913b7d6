# GCC's cross compilers for arm64 at the flags of the arm64 R's Makeconf
# (-O2), for tools/test-arm64. arm64 has fused multiply-add, and GCC fuses
# across statements there even at -O2 unless the sources forbid it. CC too:
# the tests build small native fixtures of their own with R CMD.
CC = aarch64-linux-gnu-gcc
CXX = aarch64-linux-gnu-g++ -std=gnu++14
CXX11 = aarch64-linux-gnu-g++
CXX14 = aarch64-linux-gnu-g++
CXX17 = aarch64-linux-gnu-g++
CXX20 = aarch64-linux-gnu-g++
