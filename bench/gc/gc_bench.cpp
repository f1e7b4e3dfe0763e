// Binary trees of depth 16 to 18, built and dropped repeatedly, beside a
// long-lived tree, on our collector and on the Boehm collector. Prints wall
// time, peak heap and the ratio ours/Boehm.
#include "benchsize.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/mem/memprivate.h"

#include <gc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs one tree workload over two allocators and compares them. Ours and Boehm offer the same two
// static functions, so build and run are compiled once for each and differ only in where nodes
// come from and how the heap size is read. main must set up both collectors before the first run,
// then compares the checksums before it trusts the times. No node is ever freed by hand: a tree is
// garbage once nothing points to it.
struct Node {
  Node *left;
  Node *right;
};

struct Ours {
  static Node *alloc() {
    return static_cast<Node *>(static_cast<void *>(Qel_MemObjectAlloc(sizeof(Node), 0, 0)));
  }
  static size_t heapBytes() { return static_cast<size_t>(qelmem::gHeap.rawBytes); }
};

struct Boehm {
  static Node *alloc() { return static_cast<Node *>(GC_MALLOC(sizeof(Node))); }
  static size_t heapBytes() { return GC_get_heap_size(); }
};

// A tree of depth d has 2^(d+1) - 1 nodes, 7 for depth 2. Leaves never have their links written,
// so alloc must return zeroed memory, or count would follow stray pointers.
template <typename H>
Node *build(int depth) {
  Node *node = H::alloc();
  if (depth > 0) {
    node->left = build<H>(depth - 1);
    node->right = build<H>(depth - 1);
  }
  return node;
}

// Testing left alone is enough, because build sets both links or neither.
long count(const Node *node) { return node->left ? 1 + count(node->left) + count(node->right) : 1; }

struct Result {
  double seconds;
  size_t peak;
  long checksum;
};

template <typename H>
__attribute__((noinline)) Result run() {
  auto start = std::chrono::steady_clock::now();
  size_t peak = 0;
  long checksum = 0;
  const int top = static_cast<int>(benchSize(18, 10));
  // volatile makes the compiler really store the pointer, and the count after the loops still
  // needs the tree, so it stays reachable throughout.
  Node *volatile longLived = build<H>(top - 2);
  for (int depth = top - 2; depth <= top; ++depth) {
    // Halving the repeats as the trees double keeps the work per depth level: with top 18, 16
    // trees of 131,071 nodes, 8 of 262,143 and 4 of 524,287, each about 2.1 million nodes.
    int iterations = 1 << (top - depth + 2);
    for (int i = 0; i < iterations; ++i) {
      Node *tree = build<H>(depth);
      checksum += count(tree);
      // The heap is sampled once per tree, after it is complete, so the peak is the highest of
      // these samples.
      size_t heap = H::heapBytes();
      if (heap > peak)
        peak = heap;
    }
  }
  checksum += count(longLived);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, peak, checksum};
}

} // namespace

int main() {
  int stackBase = 0;
  // Start-up's sizing with the default memory limit.
  gQel->MemParanoia = gQel->MemCollectPreCheck = gQel->MemCollectPostCheck = 0;
  gQel->MemCollectMessages = gQel->MemSoloAllocMessages = 0;
  const unsigned limit = (512u << 20) - 150000, initial = 4194304;
  Qel_MemCsInit(limit, static_cast<unsigned>(initial * 0.6), initial);
  Qel_MemCsSetStackBase(&stackBase);
  GC_INIT();

  Result ours = run<Ours>();
  Result boehm = run<Boehm>();
  // Node counts depend only on the depths, so both runs must agree; a difference means a tree was
  // damaged or cut short.
  if (ours.checksum != boehm.checksum) {
    std::fprintf(stderr, "checksums differ: %ld vs %ld\n", ours.checksum, boehm.checksum);
    return 1;
  }
  const int top = static_cast<int>(benchSize(18, 10));
  std::printf("binary trees %d-%d + long-lived %d (%ld nodes visited)\n", top - 2, top, top - 2,
              ours.checksum);
  std::printf("ours : %7.3f s, peak heap %7.1f MB, %d collections (%.3f s marking and sweeping)\n",
              ours.seconds, ours.peak / 1048576.0, Qel_MemCsNumCollect(), qelmem::gHeap.gcCpuSeconds);
  std::printf("boehm: %7.3f s, peak heap %7.1f MB, %zu collections\n", boehm.seconds, boehm.peak / 1048576.0,
              static_cast<size_t>(GC_get_gc_no()));
  double ratio = ours.seconds / boehm.seconds;
  // The target only changes the printed word; the exit status stays 0 either way.
  std::printf("ratio ours/boehm: time %.2f (target <= 1.50: %s), peak heap %.2f\n", ratio,
              ratio <= 1.5 ? "ok" : "OVER", static_cast<double>(ours.peak) / static_cast<double>(boehm.peak));
  return 0;
}
