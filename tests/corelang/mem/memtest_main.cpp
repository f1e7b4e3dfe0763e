// Main of the collected-memory tests: the stack base lies in this frame.
#include "memtest.h"

#include "corelang/expglob.h"

#include <cstring>

#include <sys/personality.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

namespace memtest {

void *gStackBase = nullptr;

static void scrubStack();

void freshHeap(const HeapSizes &sizes) {
  gQel->MemParanoia = 1;
  if (Qel_MemCsIsInitialized())
    Qel_MemCsRelease();
  qelmem::gMarkStackLimit = 0;
  qelmem::gDeferredLimit = qelmem::kDeferredRanges;
  gQel_MemNoCollect = 0;
  gQel_MemNoClobber = 0;
  gQel_OutOfMemCounter = 0;
  gQel->MemCollectPreCheck = 1;
  gQel->MemCollectPostCheck = 1;
  gQel->MemCollectMessages = 0;
  gQel->MemSoloAllocMessages = 0;
  gQel->WindowsEnabled = 0;
  // A fresh heap reuses the addresses of the last one: drop the scan
  // results of earlier tests below us.
  scrubStack();
  Qel_MemCsInit(sizes.hard, sizes.threshold, sizes.initial);
  Qel_MemCsSetStackBase(gStackBase);
}

__attribute__((noinline)) uintptr_t hiddenAlloc(unsigned size, int pointerFree) {
  auto block = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(size, 0, pointerFree));
  return block ^ 0x5A5A5A5Au;
}

__attribute__((noinline)) void *reveal(uintptr_t hidden) {
  return reinterpret_cast<void *>(hidden ^ 0x5A5A5A5Au);
}

__attribute__((noinline)) bool isBlock(uintptr_t hidden) { return Qel_IsMemoryBlock(reveal(hidden)) != 0; }

__attribute__((noinline)) void storeRevealed(uintptr_t *slot, uintptr_t hidden, uintptr_t offset) {
  *slot = reinterpret_cast<uintptr_t>(reveal(hidden)) + offset;
}

// Zeroes the stack below the caller. Two frame sizes, so that the slots a
// frame leaves unwritten (alignment) are covered by the other. Kept out of
// AddressSanitizer: its redzones around the area are never written, so a
// few hundred stale bytes just below the caller would survive the scrub,
// right where the collector's own frames leave slots unwritten.
template <unsigned Bytes>
__attribute__((noinline, no_sanitize_address)) void scrubBelow() {
  char area[Bytes];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory"); // keep the stores
}

__attribute__((noinline)) static void scrub() {
  scrubBelow<32768>();
  scrubBelow<32776>();
}

static void scrubStack() { scrub(); }

__attribute__((noinline)) void cleanCollect() {
  scrub();
  Qel_OutermostCollect();
}

void MemTest::TearDown() {
  // The shutdown check: every block freed, no raw memory left.
  gQel->MemParanoia = 1;
  Qel_MemCsRelease();
  EXPECT_FALSE(Qel_MemCsIsInitialized());
  EXPECT_EQ(qelmem::gHeap.rawCount, 0);
  EXPECT_EQ(qelmem::gHeap.rawBytes, 0u);
}

} // namespace memtest

namespace {

// The collector reads the stack in 4-byte steps, so the low half of every
// stack or library address on it is a candidate. With the addresses
// randomised, about one run in 4,000 has such a half fall on a block a test
// expects freed. Without randomisation every run scans the same words; where
// the system refuses the switch the tests run as they are. Under valgrind
// the addresses are fixed already, and /proc/self/exe is valgrind's tool,
// which cannot be started alone.
void runAtFixedAddresses(char **argv) {
  if (RUNNING_ON_VALGRIND)
    return;
  const int current = personality(0xffffffff);
  if (current == -1 || (current & ADDR_NO_RANDOMIZE))
    return;
  if (personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1)
    return;
  execv("/proc/self/exe", argv);
  personality(static_cast<unsigned long>(current)); // not restarted: go on as we are
}

} // namespace

int main(int argc, char **argv) {
  runAtFixedAddresses(argv);
  testing::InitGoogleTest(&argc, argv);
  int base = 0;
  memtest::gStackBase = &base;
  memtest::freshHeap(memtest::kSmallHeap);
  return RUN_ALL_TESTS();
}
