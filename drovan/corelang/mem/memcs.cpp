// Guarded entry points: block queries and the allocation call.
#include "corelang/mem/memprivate.h"

#include <cstring>

using namespace qelmem;

namespace qelmem {

// Cheap test made before any hash lookup. The range check comes first because the last line reads
// the block's header. Multiples of 64 KB are refused too: 0x120010 passes, 0x120008 and 0x120000
// do not.
bool blockShapeOk(uintptr_t block) {
  if (block < gHeap.lowest || block > gHeap.highest || (block & 15) || !(block & 0xFFFF))
    return false;
  // Compares all three low bits, so a block that still carries kMarked is refused like a free one.
  return (headerOf(block)->flags & 7) == kAllocated;
}

Area *areaOfBlock(uintptr_t block) {
  BlockHeader *header = headerOf(block);
  // The link is a signed distance from the block, hence the signed arithmetic.
  auto *area = reinterpret_cast<Area *>(static_cast<intptr_t>(block) + header->link);
  // The hash must vouch for the computed pointer before its fields are read.
  if (!areaInHash(area) || block < area->regionStart || block >= area->regionEnd)
    return nullptr;
  // One bit per 16 bytes: offset 0x230 is unit 35, so word 1, bit 3. Only block starts have their
  // bit set, which rejects addresses inside a payload.
  uint32_t unit = static_cast<uint32_t>((block - area->regionStart) >> 4);
  return (area->bitmap[unit >> 5] & (1u << (unit & 31))) ? area : nullptr;
}

Solo *soloOfBlock(uintptr_t block) {
  BlockHeader *header = headerOf(block);
  auto *solo = reinterpret_cast<Solo *>(static_cast<intptr_t>(block) + header->link);
  if (!soloInHash(solo) || solo->block != block)
    return nullptr;
  return solo;
}

} // namespace qelmem

namespace {

// Size of a vouched-for block: Area size field or Solo payload; 0 when
// nothing vouches for it.
uint32_t vouchedSize(uintptr_t block) {
  uint16_t flags = headerOf(block)->flags;
  if (flags & kSizeMask)
    return areaOfBlock(block) ? (flags & kSizeMask) : 0;
  Solo *solo = soloOfBlock(block);
  return solo ? solo->payload : 0;
}

uint32_t checkedSize(void *address, const char *bad, const char *outside) {
  auto block = reinterpret_cast<uintptr_t>(address);
  if (!blockShapeOk(block))
    memFatal(bad);
  uint32_t size = vouchedSize(block);
  if (!size)
    memFatal(outside);
  return size;
}

} // namespace

void *Qel_MemCsAllocate(unsigned size, int pointerFree, int zeroFill) {
  MEM_ASSERT("memcs", gHeap.initialized);
  MEM_ASSERT("memcs", size > 0 && zeroFill == 1);
  // Weak hooks run during a collection with this flag set, so they cannot allocate through here.
  MEM_ASSERT("memcs", !gHeap.collecting);
  return allocate(size, pointerFree != 0);
}

int Qel_MemCsIsBlock(void *address) {
  MEM_ASSERT("memcs", gHeap.initialized);
  auto block = reinterpret_cast<uintptr_t>(address);
  return blockShapeOk(block) && vouchedSize(block) != 0;
}

// For an Area block the result includes the 4-byte header; for a Solo it is the payload alone.
unsigned Qel_MemCsBlockSize(void *block) {
  MEM_ASSERT("memcs", gHeap.initialized);
  return checkedSize(block, "Attempt to get size of a bad pointer",
                     "Attempt to get size of a pointer outside memory system");
}

int Qel_MemCsIsAtomic(void *block) {
  MEM_ASSERT("memcs", gHeap.initialized);
  // Called for its checks only; the size is dropped.
  checkedSize(block, "Attempt to get atomicity of a bad pointer",
              "Attempt to get atomicity of a pointer outside memory system");
  return (headerOf(reinterpret_cast<uintptr_t>(block))->flags & kAtomic) ? 1 : 0;
}

void *Qel_MemCsBlockCopy(void *block) {
  MEM_ASSERT("memcs", gHeap.initialized);
  uint32_t size = checkedSize(block, "Attempt to do a block copy of a bad pointer",
                              "Attempt to do a block copy of a pointer outside memory system");
  uint16_t flags = headerOf(reinterpret_cast<uintptr_t>(block))->flags;
  // An Area size of 32 gives 28 bytes to copy; a Solo's size is already its payload.
  uint32_t payload = (flags & kSizeMask) ? size - 4 : size;
  void *copy = allocate(payload, (flags & kAtomic) != 0);
  std::memcpy(copy, block, payload);
  return copy;
}
