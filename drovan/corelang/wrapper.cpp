// Wrappers of native pointers and containers of one value.
#include "corelang/wrapper.h"

#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/sym.h"

#include <cstddef>

namespace {

constexpr int kBuckets = 50;

// One wrapped pointer. Entries are appended to their chain and never removed.
struct WrapEntry {
  void *pointer;
  cQelWrapper *wrapper;
  WrapEntry *next;
  short typeID;
};

// The chains hang from a registered root and their entries are collected
// blocks that the collector scans, so every wrapper in the table stays
// alive: the table may hand it out again at any time.
struct WrapTable {
  WrapEntry *buckets[kBuckets];
  std::int32_t bucketsInUse;
};

WrapTable gTable;
bool gTableRegistered = false;

WrapTable &table() {
  if (!gTableRegistered) {
    Qel_MemRegisterCoreRoot(&gTable, sizeof gTable);
    gTableRegistered = true;
  }
  return gTable;
}

// Instance size of a class for a wrapper stamped with it.
std::size_t instanceSize(short typeID) {
  cQelSym *symbol = (typeID > 0 && typeID < kQelTypeTableSize) ? gQel_ObjectSymbols[typeID] : nullptr;
  QEL_ASSERT(symbol != nullptr && Qel_IsClassType(typeID), "wrapper", __LINE__);
  auto bytes = static_cast<std::size_t>(static_cast<cQelStructSym *>(symbol)->ssym_fieldbytes);
  return bytes > sizeof(cQelWrapper) ? bytes : sizeof(cQelWrapper);
}

} // namespace

int Qel_WrapperBucket(const void *pointer) {
  auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
  std::uint16_t h = 0;
  for (int i = 0; i < 4; ++i) {
    h = static_cast<std::uint16_t>(h ^ ((bits >> (8 * i)) & 0xFF));
    h = static_cast<std::uint16_t>(h << 1);
  }
  return h % kBuckets;
}

cQelWrapper *Qel_WrapObject(void *pointer, short typeID, int forceNew) {
  if (!pointer)
    return nullptr;
  WrapTable &t = table();
  int bucket = Qel_WrapperBucket(pointer);
  if (!forceNew) {
    for (WrapEntry *e = t.buckets[bucket]; e; e = e->next)
      if (e->pointer == pointer &&
          (e->typeID == typeID ||
           Qel_IDIsKindOfID(static_cast<std::uint16_t>(e->typeID), static_cast<std::uint16_t>(typeID))))
        return e->wrapper;
  }
  std::size_t size = instanceSize(typeID);
  auto *wrapper = new (size - sizeof(cQelWrapper)) cQelWrapper(pointer);
  wrapper->SetTypeID(typeID);

  auto *entry = static_cast<WrapEntry *>(Qel_MemCsAllocate(sizeof(WrapEntry), 0, 1));
  QEL_ASSERT(entry != nullptr, "wrapper", __LINE__);
  entry->pointer = pointer;
  entry->wrapper = wrapper;
  entry->typeID = typeID;
  WrapEntry **link = &t.buckets[bucket];
  if (!*link)
    ++t.bucketsInUse;
  while (*link)
    link = &(*link)->next;
  *link = entry;
  return wrapper;
}

void *Qel_UnwrapObject(cQelWrapper *wrapper) { return wrapper ? wrapper->WrappedObject() : nullptr; }

// ---- cQelContainer ------------------------------------------------------------

namespace {

cQelContainer *newContainer(std::uintptr_t bits) {
  auto *container = new (0, 1) cQelContainer(bits);
  container->SetTypeID(kQelIDContainer);
  return container;
}

} // namespace

cQelContainer *Qel_Container(std::int32_t value) { return newContainer(static_cast<std::uint32_t>(value)); }

cQelContainer *Qel_Container(void *pointer) {
  return newContainer(reinterpret_cast<std::uintptr_t>(pointer));
}
