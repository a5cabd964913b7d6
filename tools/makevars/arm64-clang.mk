# Debian's clang++ for arm64 at the flags of the arm64 R's Makeconf (-O2),
# for tools/test-arm64. It finds the headers, libraries and linker of the
# cross GCC by the target's name.
CC = clang --target=aarch64-linux-gnu
CXX = clang++ --target=aarch64-linux-gnu -std=gnu++14
CXX11 = clang++ --target=aarch64-linux-gnu
CXX14 = clang++ --target=aarch64-linux-gnu
CXX17 = clang++ --target=aarch64-linux-gnu
CXX20 = clang++ --target=aarch64-linux-gnu
