// GoogleTest main for tests that need the core up: the stack base lies in
// this frame, so every test runs above it, and the core is started in the
// order of its own start-up before the first test.
#include <gtest/gtest.h>

#include <cstring>

#include "corelang/langmain.h"
#include "rtdrovan/rtdrovan.h"

namespace {

// Listing the tests must print nothing else: CTest parses that output.
bool onlyListing(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
      return true;
  return false;
}

} // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  int stackBase = 0;
  // The core runs with the run-time library, as in the drovan program.
  rtdrovan::install();
  if (!onlyListing(argc, argv))
    Qel_StartCoreForTests(argc, argv, &stackBase);
  return RUN_ALL_TESTS();
}
