# As cross-clang.mk, at -O3 and told to fuse multiply-adds across statements
# whatever the sources' pragmas say.
include $(dir $(lastword $(MAKEFILE_LIST)))cross-clang.mk
CXXFLAGS = -g -O3 -ffp-contract=fast
CXX11FLAGS = -g -O3 -ffp-contract=fast
CXX14FLAGS = -g -O3 -ffp-contract=fast
CXX17FLAGS = -g -O3 -ffp-contract=fast
