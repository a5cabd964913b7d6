# GCC's cross compilers for KELBIM_TARGET (a GNU triple such as
# s390x-linux-gnu, which tools/test-emulated sets) at the flags of that
# architecture's R's Makeconf (-O2). GCC fuses multiply-adds across
# statements, even at -O2, wherever the target has them and the sources do
# not forbid it. CC too: the tests build small native fixtures of their own
# with R CMD.
ifndef KELBIM_TARGET
$(error KELBIM_TARGET names no target triple)
endif
CC = $(KELBIM_TARGET)-gcc
CXX = $(KELBIM_TARGET)-g++ -std=gnu++14
CXX11 = $(KELBIM_TARGET)-g++
CXX14 = $(KELBIM_TARGET)-g++
CXX17 = $(KELBIM_TARGET)-g++
CXX20 = $(KELBIM_TARGET)-g++
