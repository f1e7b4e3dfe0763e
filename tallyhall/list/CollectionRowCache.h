// The displayed rows that a collection window made, by record position, for
// its next build of the list to take again. Rebuilding the list of a big
// collection (another subset, the whole list again) made a row, its default
// key and its sort key for every record each time, and the whole-heap
// collections of the collected memory that this set off fell in the
// rebuilds.
//
// A row is taken again only while it still stands for the same record at
// the same position, with its default key; its sort key is checked by the
// caller (CollectionSortKeyMaker's remake), so that an edit, another sort
// order, or records added or removed show.
#ifndef TALLYHALL_COLLECTIONROWCACHE_H
#define TALLYHALL_COLLECTIONROWCACHE_H

#include <cstdint>

class cQelArray;
class CollectionSortStruct;

// Lives inside the window's own collected object: the collector scans that
// object's memory, so the rows stay as long as the window, and no longer.
class CollectionRowCache {
public:
  // Before a build over `records` (n of them): a new table when the
  // records are another collection's.
  void prepare(cQelArray *records, std::int32_t n);
  // The row kept for the record at `at`, or null when there is none or it
  // no longer stands for `record` there.
  CollectionSortStruct *rowFor(std::int32_t at, const cQelArray *record) const;
  void keep(std::int32_t at, CollectionSortStruct *row);

private:
  cQelArray *records_ = nullptr;
  cQelArray *rows_ = nullptr;
  cQelArray *defaultKeys_ = nullptr; // each row's as it was made
};

#endif
