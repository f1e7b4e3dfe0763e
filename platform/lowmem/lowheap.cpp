#include "lowmem/lowheap.h"

#include "lowmem/lowregion.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lowmem {
namespace {

// Every block carries a 16-byte header, which keeps payloads 16-byte aligned.
struct Header {
  std::uint32_t klass; // size-class index, or kLarge
  std::uint32_t magic;
  std::uint64_t size; // total block bytes (header included)
};
static_assert(sizeof(Header) == 16, "header keeps payloads aligned");

constexpr std::uint32_t kMagic = 0x4C4F5748u; // "LOWH"
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;
constexpr std::size_t kLargestClass = 64u << 10;
constexpr std::size_t kSlabBytes = 256u << 10;
// Classes up to this size are cut from one shared run rather than a slab of
// their own: a process uses a few blocks of many classes, and a slab each
// would touch a page each.
constexpr std::size_t kSharedRunMax = 4096;

struct FreeNode {
  FreeNode *next;
};

struct SizeClass {
  std::size_t blockSize = 0;
  FreeNode *freeList = nullptr;
  char *slabNext = nullptr;
  char *slabEnd = nullptr;
};

struct Heap {
  std::vector<SizeClass> classes;
  std::size_t inUse = 0;
  char *sharedNext = nullptr;
  char *sharedEnd = nullptr;

  Heap() {
    // Steps of 16 up to 512 bytes, then eight classes per doubling, so that no
    // block wastes more than an eighth of its size.
    for (std::size_t s = 32; s <= 512; s += 16)
      classes.push_back({s});
    for (std::size_t base = 512; base < kLargestClass; base *= 2)
      for (std::size_t k = 1; k <= 8; ++k)
        classes.push_back({base + base * k / 8});
  }

  std::uint32_t classFor(std::size_t total) const {
    auto it = std::lower_bound(classes.begin(), classes.end(), total,
                               [](const SizeClass &c, std::size_t t) { return c.blockSize < t; });
    return static_cast<std::uint32_t>(it - classes.begin());
  }
};

Heap &heap() {
  static Heap h;
  return h;
}

Header *headerOf(const void *block) {
  auto *h = reinterpret_cast<Header *>(const_cast<char *>(static_cast<const char *>(block)) - sizeof(Header));
  assert(h->magic == kMagic && "block does not come from the low heap");
  return h;
}

// A block from the free list has been used; one cut from a run has not,
// and reads zero as the pages came (fresh or given back), so that \p used
// tells whether a zeroed block must be cleared.
// The rest of a run too short for the block is left untouched.
char *cutFromRun(char *&next, char *&end, std::size_t blockSize, std::size_t runSize) {
  if (static_cast<std::size_t>(end - next) < blockSize) {
    auto *pages = static_cast<char *>(allocPages(runSize));
    if (!pages)
      return nullptr;
    next = pages;
    end = pages + runSize;
  }
  char *block = next;
  next += blockSize;
  return block;
}

char *carve(Heap &h, SizeClass &c, bool &used) {
  used = c.freeList != nullptr;
  if (c.freeList) {
    FreeNode *node = c.freeList;
    c.freeList = node->next;
    return reinterpret_cast<char *>(node);
  }
  if (c.blockSize <= kSharedRunMax)
    return cutFromRun(h.sharedNext, h.sharedEnd, c.blockSize, kSlabBytes);
  return cutFromRun(c.slabNext, c.slabEnd, c.blockSize, std::max(kSlabBytes, c.blockSize * 4));
}

// `zero` asks for a zeroed block; `keepUndefined` lets a large block come
// with whatever its pages hold (else they read as zero, as fresh pages do).
void *allocate(std::size_t size, bool zero, bool keepUndefined) {
  Heap &h = heap();
  std::size_t total = (size ? size : 1) + sizeof(Header);
  total = (total + 15) & ~std::size_t(15);
  if (total < size) // overflow
    return nullptr;
  Header *header;
  if (total <= kLargestClass) {
    std::uint32_t k = h.classFor(total);
    SizeClass &c = h.classes[k];
    bool used = false;
    auto *raw = carve(h, c, used);
    if (!raw)
      return nullptr;
    zero = zero && used;
    header = reinterpret_cast<Header *>(raw);
    header->klass = k;
    header->size = c.blockSize;
  } else {
    auto *raw = allocPages(total, !keepUndefined);
    if (!raw)
      return nullptr;
    header = static_cast<Header *>(raw);
    header->klass = kLarge;
    header->size = (total + kPageSize - 1) & ~(kPageSize - 1);
    zero = false; // the run came zeroed unless asked otherwise
  }
  header->magic = kMagic;
  h.inUse += header->size;
  void *payload = header + 1;
  if (zero)
    std::memset(payload, 0, header->size - sizeof(Header));
  return payload;
}

} // namespace

void *alloc(std::size_t size, bool zero) { return allocate(size, zero, false); }

void *allocUndefined(std::size_t size) { return allocate(size, false, true); }

void free(void *block) {
  if (!block)
    return;
  Heap &h = heap();
  Header *header = headerOf(block);
  header->magic = 0;
  h.inUse -= header->size;
  if (header->klass == kLarge) {
    freePages(header, header->size);
    return;
  }
  SizeClass &c = h.classes[header->klass];
  auto *node = reinterpret_cast<FreeNode *>(header);
  node->next = c.freeList;
  c.freeList = node;
}

void *realloc(void *block, std::size_t size) {
  if (!block)
    return alloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  std::size_t have = usableSize(block);
  if (size <= have && size + sizeof(Header) > have / 2)
    return block; // fits and would not waste more than half
  void *fresh = alloc(size);
  if (!fresh)
    return nullptr;
  std::memcpy(fresh, block, std::min(have, size));
  free(block);
  return fresh;
}

std::size_t usableSize(const void *block) { return headerOf(block)->size - sizeof(Header); }

std::size_t heapInUse() { return heap().inUse; }

} // namespace lowmem
