// Devices and user windows may still point into collected memory while they
// go away: shutdown releases the heap only after them. The device clean-up
// of this program stands in for the graphics layer's and looks at a block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/langmain.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

namespace {
char *gHeld = nullptr;
constexpr char kPattern[] = "still here";
} // namespace

// The device layer's shutdown step, replaced here to watch the order.
void Qel_wCleanupDevices();
void Qel_wCleanupDevices() {
  if (!gHeld)
    return;
  bool live = Qel_IsMemoryBlock(gHeld) && std::memcmp(gHeld, kPattern, sizeof kPattern) == 0;
  std::fprintf(stderr, live ? "devices saw a live heap\n" : "devices saw a released heap\n");
}

namespace {

TEST(ShutdownDeathTest, MemoryIsReleasedAfterTheDevices) {
  EXPECT_EXIT(
      {
        gQel->MemParanoia = 1;
        gHeld = reinterpret_cast<char *>(Qel_MemObjectAlloc(40, 0, 1));
        std::memcpy(gHeld, kPattern, sizeof kPattern);
        Qel_Exit(0);
      },
      testing::ExitedWithCode(0), "devices saw a live heap");
}

} // namespace
