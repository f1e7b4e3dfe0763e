// CollectionRowCache.
#include "list/CollectionRowCache.h"

#include "base/tallyhall.h"
#include "drovan/arrays.h"

// Holds two parallel tables, one of rows and one of the default keys they were made with. Until
// prepare has made them, rowFor returns null and keep stores nothing; a position outside the
// tables is treated the same way.
void CollectionRowCache::prepare(cQelArray *records, std::int32_t n) {
  if (records != records_ || !rows_) {
    records_ = records;
    rows_ = Qel_Array(gTally_CollectionSortStructID, n);
    defaultKeys_ = Qel_Array(kQelTypeString, n);
    return;
  }
  if (rows_->nElements() < n) {
    // The keys grow first because both calls measure the shortfall on rows_: with 5 rows and n =
    // 8, each table gains 3.
    defaultKeys_->adjustSize(n - rows_->nElements(), 0, 0);
    rows_->adjustSize(n - rows_->nElements(), 0, 0);
  }
}

CollectionSortStruct *CollectionRowCache::rowFor(std::int32_t at, const cQelArray *record) const {
  if (!rows_ || at < 0 || at >= rows_->nElements())
    return nullptr;
  auto *row = static_cast<CollectionSortStruct *>(rows_->getPointer(at));
  if (!row || row->myOrigDataRow != at || row->myRecordData != record)
    return nullptr;
  // Compared by address, which reads no key: a default key is made once.
  return row->myDefaultSortKey == defaultKeys_->getString(at) ? row : nullptr;
}

void CollectionRowCache::keep(std::int32_t at, CollectionSortStruct *row) {
  if (!rows_ || at < 0 || at >= rows_->nElements())
    return;
  rows_->set(row, at);
  defaultKeys_->set(row->myDefaultSortKey, at);
}
