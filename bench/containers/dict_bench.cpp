// Times string-keyed dictionary inserts and lookups: N names "key1" ... "keyN"
// inserted with their numbers, then each looked up once, in that order and
// then in a shuffled order. The names are made in the loop, as a script
// would make them. Usage: dict_bench [N] (default 500000). The times include
// the collections that the growing heap runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "benchsize.h"
#include "corelang/dictary.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"

namespace {

cQelDictionary *gDictionary;

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char *what, double s, long n) {
  std::printf("%-18s %8.3f s  %7.1f ns/op\n", what, s, s * 1e9 / static_cast<double>(n));
}

int run(long n) {
  gDictionary = Qel_Dictionary(1);
  Qel_MemRegisterRoot(&gDictionary, sizeof gDictionary);
  char name[32];

  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "key%ld", i);
    gDictionary->Insert(name, Any(static_cast<int>(i)));
  }
  double insertTime = seconds(start);

  start = std::chrono::steady_clock::now();
  long long sum = 0;
  for (long i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "key%ld", i);
    sum += gDictionary->Lookup(name).payloadLong();
  }
  double lookupTime = seconds(start);

  std::vector<long> order(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i)
    order[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  start = std::chrono::steady_clock::now();
  long long shuffledSum = 0;
  for (long i : order) {
    std::snprintf(name, sizeof name, "key%ld", i);
    shuffledSum += gDictionary->Lookup(name).payloadLong();
  }
  double shuffledTime = seconds(start);

  long long expected = static_cast<long long>(n) * (n + 1) / 2;
  if (sum != expected || shuffledSum != expected) {
    std::fprintf(stderr, "wrong sums: %lld %lld, expected %lld\n", sum, shuffledSum, expected);
    return 1;
  }
  std::printf("%ld string keys\n", n);
  report("insert", insertTime, n);
  report("lookup", lookupTime, n);
  report("lookup, shuffled", shuffledTime, n);
  report("insert + lookup", insertTime + lookupTime, 2 * n);
  std::printf("collections: %d\n", static_cast<int>(Qel_MemCsNumCollect()));
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  long n = argc > 1 ? std::atol(argv[1]) : benchSize(500000, 1000);
  int stackBase = 0;
  char *args[] = {argv[0], nullptr};
  Qel_StartCoreForTests(1, args, &stackBase);
  return run(n);
}
