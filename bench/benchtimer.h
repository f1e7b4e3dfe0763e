// Runs a statement text in the core and prints how long it took, with the
// label and what the text printed. Shared by the benchmarks that drive the
// language through the tests' core main.
#ifndef DROVAN_BENCH_BENCHTIMER_H
#define DROVAN_BENCH_BENCHTIMER_H

#include <chrono>
#include <cstdio>
#include <string>

#include "support/userlibs.h"

inline double timed(const char *label, const std::string &text) {
  auto start = std::chrono::steady_clock::now();
  std::string out = Qel_TestRunText(text);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-44s %9.1f ms  %s\n", label, ms, out.c_str());
  return ms;
}

#endif
