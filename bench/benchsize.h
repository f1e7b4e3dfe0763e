// The size a benchmark program runs at: its full size, or, when
// DROVAN_BENCH_SMALL is set, the smallest that still takes every path, so
// that a test can start every benchmark program in about a second.
#ifndef DROVAN_BENCH_BENCHSIZE_H
#define DROVAN_BENCH_BENCHSIZE_H

#include <cstdlib>

inline long benchSize(long full, long smallest) {
  return std::getenv("DROVAN_BENCH_SMALL") ? smallest : full;
}

// The exit status of a program with a time target: at the smallest size
// only starting counts, so a loaded machine fails nothing.
inline int benchStatus(bool targetMet) { return targetMet || std::getenv("DROVAN_BENCH_SMALL") ? 0 : 1; }

#endif
