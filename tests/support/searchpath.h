// A search path of a test's own, taken down with the test.
#ifndef DROVAN_TESTS_SUPPORT_SEARCHPATH_H
#define DROVAN_TESTS_SUPPORT_SEARCHPATH_H

#include "corelang/spath.h"

#include <cstdlib>

// Starts the test with no search path and, on leaving, frees the one the
// test built (the path lives outside the collected memory) and puts the
// previous one back.
class ScopedSearchPath {
public:
  ScopedSearchPath() : saved_(gQel_SearchPath) { gQel_SearchPath = nullptr; }
  ~ScopedSearchPath() {
    if (cQelSearchPath *path = gQel_SearchPath) {
      for (int i = 0; i < path->count; ++i) {
        std::free(path->directories[i]->dir);
        std::free(path->directories[i]);
      }
      std::free(path->directories);
      std::free(path);
    }
    gQel_SearchPath = saved_;
  }
  ScopedSearchPath(const ScopedSearchPath &) = delete;
  ScopedSearchPath &operator=(const ScopedSearchPath &) = delete;

private:
  cQelSearchPath *saved_;
};

#endif
