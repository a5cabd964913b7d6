# Debian's clang++ for KELBIM_TARGET (a GNU triple such as s390x-linux-gnu,
# which tools/test-emulated sets) at the flags of that architecture's R's
# Makeconf (-O2). It finds the headers, libraries and linker of the cross GCC
# by the target's name.
ifndef KELBIM_TARGET
$(error KELBIM_TARGET names no target triple)
endif
CC = clang --target=$(KELBIM_TARGET)
CXX = clang++ --target=$(KELBIM_TARGET) -std=gnu++14
CXX11 = clang++ --target=$(KELBIM_TARGET)
CXX14 = clang++ --target=$(KELBIM_TARGET)
CXX17 = clang++ --target=$(KELBIM_TARGET)
CXX20 = clang++ --target=$(KELBIM_TARGET)
