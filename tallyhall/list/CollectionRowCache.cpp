// CollectionRowCache.
#include "list/CollectionRowCache.h"

#include <cstring>

#include "base/tallyhall.h"
#include "drovan/arrays.h"

namespace {

// Whether key is the default key of the record at `at`: "%05d" of it.
bool isDefaultKeyOf(const char *key, std::int32_t at) {
  char digits[16];
  char *p = digits + sizeof digits;
  *--p = 0;
  for (std::uint32_t v = static_cast<std::uint32_t>(at); v || p > digits + sizeof digits - 6; v /= 10)
    *--p = static_cast<char>('0' + v % 10);
  return key && std::strcmp(key, p) == 0;
}

} // namespace

void CollectionRowCache::prepare(cQelArray *records, std::int32_t n) {
  if (records != records_ || !rows_) {
    records_ = records;
    rows_ = Qel_Array(gTally_CollectionSortStructID, n);
    return;
  }
  if (rows_->nElements() < n)
    rows_->adjustSize(n - rows_->nElements(), 0, 0);
}

CollectionSortStruct *CollectionRowCache::rowFor(std::int32_t at, const cQelArray *record) const {
  if (!rows_ || at < 0 || at >= rows_->nElements())
    return nullptr;
  auto *row = static_cast<CollectionSortStruct *>(rows_->getPointer(at));
  if (!row || row->myOrigDataRow != at || row->myRecordData != record)
    return nullptr;
  return isDefaultKeyOf(row->myDefaultSortKey, at) ? row : nullptr;
}

void CollectionRowCache::keep(std::int32_t at, CollectionSortStruct *row) {
  if (rows_ && at >= 0 && at < rows_->nElements())
    rows_->set(row, at);
}
