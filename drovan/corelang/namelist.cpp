// Sorted name lists.
#include "corelang/namelist.h"

#include "corelang/dbcs.h"
#include "corelang/error.h"

namespace {

// The downcast is unchecked, so these lists may hold only cQelNameList elements; null ends the
// loops below.
cQelNameList *nextName(cQelDoubleList *element) { return static_cast<cQelNameList *>(element->GetNext()); }

} // namespace

cQelNameList *Qel_NameListHeader() { return new cQelNameList(1, nullptr); }

cQelNameList *Qel_NameList(char *name) { return new cQelNameList(0, name); }

void cQelNameList::InsertAlphabetically(cQelNameList *element) {
  QEL_ASSERT(dl_isHeader, "namelist", 27);
  if (!element)
    Qel_RuntimeError("Attempt to insert NIL in DoubleList list");
  if (!element->nl_name) {
    InsertAfter(element);
    return;
  }
  for (cQelNameList *e = nextName(this); e; e = nextName(e)) {
    // Inserting "b" into a, b, c passes the equal "b" and stops at c; nameless elements are passed
    // over uncompared.
    if (e->nl_name && kstrcmp(e->nl_name, element->nl_name) > 0) {
      e->InsertBefore(element);
      return;
    }
  }
  // No name compares greater, or the list is empty: on a circular list, before the header means
  // the tail.
  InsertBefore(element);
}

cQelNameList *cQelNameList::Find(const char *name) {
  QEL_ASSERT(dl_isHeader, "namelist", 59);
  for (cQelNameList *e = nextName(this); e; e = nextName(e)) {
    if (e->nl_name == name)
      return e;
    // A null on just one side gets past the pointer test above, so both are checked before
    // comparing text.
    if (e->nl_name && name && kstrcmp(e->nl_name, name) == 0)
      return e;
  }
  return nullptr;
}
