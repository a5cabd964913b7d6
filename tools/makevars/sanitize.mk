# AddressSanitizer and UndefinedBehaviorSanitizer, for tools/harden/sanitizers;
# R itself is not instrumented, so the runtime must be preloaded to load it.
CXXFLAGS = -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
CXX11FLAGS = -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
CXX14FLAGS = -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
CXX17FLAGS = -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
LDFLAGS = -fsanitize=address,undefined
