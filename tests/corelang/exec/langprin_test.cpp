// Console rendering of values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "corelang/array.h"
#include "corelang/langprin.h"
#include "corelang/runtime.h"

namespace {

std::string printed(const std::function<void()> &print) {
  testing::internal::CaptureStdout();
  print();
  qelrt::consoleFlush();
  return testing::internal::GetCapturedStdout();
}

TEST(Append, ScalarsAndAbsentValues) {
  EXPECT_EQ(printed([] { Qel_AppendAny(Any()); }), "unknown");
  EXPECT_EQ(printed([] { Qel_AppendPointer(nullptr, 1); }), "NIL");
  EXPECT_EQ(printed([] { Qel_AppendString(nullptr); }), "");
  EXPECT_EQ(printed([] { Qel_AppendLong(42); }), "42");
  EXPECT_EQ(printed([] { Qel_AppendDouble(0.5); }), "0.5");
  EXPECT_EQ(printed([] { Qel_AppendAny(Any(1.5f)); }), "1.5");
  EXPECT_EQ(printed([] { Qel_AppendAny(Any(-7)); }), "-7");
}

TEST(Append, ArraysWithAndWithoutTheirElements) {
  cQelArray *a = Qel_Array(kQelTypeLong, 3);
  for (int i = 0; i < 3; ++i)
    a->set(i + 1, i);
  EXPECT_EQ(printed([&] { Qel_AppendPointer(a, 1); }),
            "(1-dimensional array of long) [3]\n [0] = 1\n [1] = 2\n [2] = 3");
  int16_t saved = gQel_ExpandAppends;
  gQel_ExpandAppends = 0;
  EXPECT_EQ(printed([&] { Qel_AppendPointer(a, 1); }), "(1-dimensional array of long) [3]");
  gQel_ExpandAppends = saved;
}

TEST(Append, CyclesAndDeepNestingEndTheExpansion) {
  // An array holding itself is written unexpanded where it comes back.
  cQelArray *self = Qel_Array(kQelTypeAny, 1);
  self->set(Any::fromDouble(Qel_PointerToAny(reinterpret_cast<char *>(self), kQelTypeAny | 0x4000)), 0);
  EXPECT_EQ(printed([&] { Qel_AppendPointer(self, 1); }),
            "(1-dimensional array of any) [1]\n [0] = (1-dimensional array of any) [1]");
  // A chain of 100,000 arrays, each in the next: the expansion stops at a
  // bounded depth instead of at the end of the machine stack.
  Any inner(1);
  cQelArray *outer = nullptr;
  for (int i = 0; i < 100000; ++i) {
    outer = Qel_Array(kQelTypeAny, 1);
    outer->set(inner, 0);
    inner = Any::fromDouble(Qel_PointerToAny(reinterpret_cast<char *>(outer), kQelTypeAny | 0x4000));
  }
  std::string text = printed([&] { Qel_AppendPointer(outer, 1); });
  size_t levels = 0;
  for (size_t at = 0; (at = text.find("[0] = ", at)) != std::string::npos; ++at)
    ++levels;
  EXPECT_EQ(levels, 64u);
  // The bound is on the depth of the current path, so it is free again.
  EXPECT_EQ(printed([&] { Qel_AppendPointer(self, 1); }),
            "(1-dimensional array of any) [1]\n [0] = (1-dimensional array of any) [1]");
}

} // namespace
