# Debian's clang++ at -O3 for this processor.
CXX = clang++ -std=gnu++14
CXX11 = clang++
CXX14 = clang++
CXX17 = clang++
CXXFLAGS = -g -O3 -march=native
CXX11FLAGS = -g -O3 -march=native
CXX14FLAGS = -g -O3 -march=native
CXX17FLAGS = -g -O3 -march=native
