#ifndef KELBIM_CORES_CHECK_H
#define KELBIM_CORES_CHECK_H

// The checks of a core's test program: each counts as passed or failed,
// a failure prints where and what, and finish() prints the line of counts
// and gives the program's exit status.
#include <stdio.h>

namespace check {

struct Counts {
  long passed = 0, failed = 0;
};

inline Counts &counts() {
  static Counts c;
  return c;
}

// Records one check; returns whether it held.
inline bool that(bool ok, const char *file, int line, const char *what) {
  if (ok) {
    counts().passed++;
  } else {
    counts().failed++;
    if (counts().failed <= 20) fprintf(stderr, "%s:%d: failed: %s\n", file, line, what);
  }
  return ok;
}

inline int finish(const char *name) {
  printf("%s: %ld passed, %ld failed\n", name, counts().passed, counts().failed);
  return counts().failed == 0 ? 0 : 1;
}

} // namespace check

#define CHECK(cond) check::that((cond), __FILE__, __LINE__, #cond)

#endif
