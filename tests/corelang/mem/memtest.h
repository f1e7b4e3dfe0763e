// Shared helpers of the collected-memory tests.
#ifndef TESTS_CORELANG_MEM_MEMTEST_H
#define TESTS_CORELANG_MEM_MEMTEST_H

#include "corelang/mem/memcs.h"
#include "corelang/mem/memprivate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace memtest {

// Recorded by main: every test runs above it.
extern void *gStackBase;

struct HeapSizes {
  unsigned hard, threshold, initial;
};
constexpr HeapSizes kSmallHeap = {400000, 200000, 350000};
constexpr HeapSizes kLargeHeap = {512u << 20, 2516582, 4194304};

// Starts a fresh heap (releasing the previous one, which must give back all
// its raw memory) with the checks on and messages off.
void freshHeap(const HeapSizes &sizes);

// Allocation whose address is kept only in disguise, so that no stack word
// or register keeps the block alive.
uintptr_t hiddenAlloc(unsigned size, int pointerFree);
void *reveal(uintptr_t hidden); // opaque, so no revealed copy outlives its use
// Queries and stores through a disguised address, so that the caller's
// frame and registers never hold the real one.
bool isBlock(uintptr_t hidden);
void storeRevealed(uintptr_t *slot, uintptr_t hidden, uintptr_t offset = 0);
// Clears the stack below the caller, then collects.
void cleanCollect();

class MemTest : public ::testing::Test {
protected:
  void SetUp() override { freshHeap(kSmallHeap); }
  void TearDown() override;
};

class LargeHeapTest : public MemTest {
protected:
  void SetUp() override { freshHeap(kLargeHeap); }
};

} // namespace memtest

#endif
