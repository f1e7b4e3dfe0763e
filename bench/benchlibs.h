// The compiled libraries of the collection benchmarks, loaded into a
// benchmark's own home as the core loads them at start-up. A benchmark
// program in build/bin has the core's home beside it, whose libs/ the core
// has already loaded (latticore and zolmutil): loading those again would
// register their classes a second time, so only the others are loaded.
#ifndef DROVAN_BENCH_BENCHLIBS_H
#define DROVAN_BENCH_BENCHLIBS_H

#include <string>
#include <utility>
#include <vector>

#include "corelang/langcpp.h"
#include "support/userlibs.h"

inline std::string benchLoadCollectionLibraries(TestLibraryHome &home) {
  const std::string started = std::string(gQel_QELHome ? gQel_QELHome : "") + "libs/";
  std::vector<std::pair<const char *, const char *>> missing;
  for (auto library : {std::pair{LATTICORE_PATH, "latticore.so"}, std::pair{ZOLMUTIL_PATH, "zolmutil.so"},
                       std::pair{TALLYHALL_PATH, "tallyhall.so"}}) {
    if (!Qel_LocateCodeSpace(Qel_EnvFullPathName((started + library.second).c_str()), nullptr))
      missing.push_back(library);
  }
  return home.load(missing);
}

#endif
