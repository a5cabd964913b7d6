# Debian's clang++ at -O3 for this processor, told to fuse multiply-adds
# across statements whatever the sources' pragmas say.
CXX = clang++ -std=gnu++14
CXX11 = clang++
CXX14 = clang++
CXX17 = clang++
CXXFLAGS = -g -O3 -march=native -ffp-contract=fast
CXX11FLAGS = -g -O3 -march=native -ffp-contract=fast
CXX14FLAGS = -g -O3 -march=native -ffp-contract=fast
CXX17FLAGS = -g -O3 -march=native -ffp-contract=fast
