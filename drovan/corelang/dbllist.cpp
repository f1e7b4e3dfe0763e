// Doubly linked circular lists with a header element.
#include "corelang/dbllist.h"

#include "corelang/error.h"
#include "corelang/expglob.h"

#include <cmath>

// ---- cQelDoubleList ----------------------------------------------------------

cQelDoubleList::cQelDoubleList(short isHeader)
    : dl_isHeader(isHeader), dl_previous(nullptr), dl_next(nullptr) {
  // An empty list is a header linked to itself, so insertion needs no special case for it.
  // Elements start with null links, which is what marks them as unattached.
  if (isHeader) {
    dl_previous = this;
    dl_next = this;
  }
}

cQelDoubleList *cQelDoubleList::create() {
  auto *header = new cQelDoubleList(1);
  header->SetTypeID(kQelIDDoubleList);
  return header;
}

cQelDoubleList *Qel_DoubleListHeader() { return cQelDoubleList::create(); }

short cQelDoubleList::IsHeader() { return dl_isHeader; }

// A header counts as linked even when its list is empty, since it points at itself.
short cQelDoubleList::IsLinked() { return dl_next != nullptr; }

short cQelDoubleList::Count() {
  QEL_ASSERT(dl_isHeader, "dbllist", __LINE__);
  short n = 0;
  // Walks the whole ring, so the cost grows with the list. It starts after the header, which is
  // therefore not counted.
  for (cQelDoubleList *e = dl_next; e && e != this; e = e->dl_next)
    ++n;
  return n;
}

// The neighbour through a link: null at the header. A plain list object met
// inside a list is a structural fault: only subclasses are elements.
cQelDoubleList *cQelDoubleList::neighbour(cQelDoubleList *link) {
  // One link is enough to test, because insertion sets both and Unlink clears both.
  if (!dl_next)
    Qel_RuntimeError("Attempt to use unattached DoubleList element");
  // Reporting the header as null turns the ring into a sequence with an end, which the loops over
  // GetNext rely on to stop.
  if (link->dl_isHeader)
    return nullptr;
  QEL_ASSERT(link->typeID() != kQelIDDoubleList, "dbllist", __LINE__);
  return link;
}

cQelDoubleList *cQelDoubleList::GetNext() { return neighbour(dl_next); }

cQelDoubleList *cQelDoubleList::GetPrevious() { return neighbour(dl_previous); }

namespace {

// Linking an element that a ring holds would tie two rings into one broken
// ring. A copy of a held element keeps its original's links without being
// in that ring; it counts as free.
bool heldByAList(const cQelDoubleList *item) { return item->dl_next && item->dl_next->dl_previous == item; }

} // namespace

void cQelDoubleList::InsertAfter(cQelDoubleList *item) {
  if (!item)
    Qel_RuntimeError("Attempt to insert NIL in DoubleList");
  if (item->dl_isHeader)
    Qel_RuntimeError("Attempt to insert header in already-existing DoubleList");
  if (!dl_next)
    Qel_RuntimeError("Attempt to insert after an unattached DoubleList element");
  if (heldByAList(item))
    Qel_RuntimeError("Attempt to insert an element that is already in a DoubleList");
  // The new element takes over the old neighbour first, and dl_next is overwritten last; the other
  // way round, the rest of the ring could no longer be reached. On an empty list dl_next is the
  // header itself, so both of its links end up at item.
  item->dl_previous = this;
  item->dl_next = dl_next;
  dl_next->dl_previous = item;
  dl_next = item;
}

void cQelDoubleList::InsertBefore(cQelDoubleList *item) {
  if (!item)
    Qel_RuntimeError("Attempt to insert NIL in DoubleList list");
  if (item->dl_isHeader)
    Qel_RuntimeError("Attempt to insert header element in an already-existing DoubleList");
  if (!dl_next)
    Qel_RuntimeError("Attempt to insert before an unattached DoubleList element");
  if (heldByAList(item))
    Qel_RuntimeError("Attempt to insert an element that is already in a DoubleList");
  // Mirror image of InsertAfter. Called on the header, it appends at the end of the list, because
  // the header's previous element is the last one.
  item->dl_next = this;
  item->dl_previous = dl_previous;
  dl_previous->dl_next = item;
  dl_previous = item;
}

// Equal keys keep their insertion order: the new element goes after them.
void cQelDoubleList::InsertAscending(cQelDoubleList *item) {
  if (!item)
    Qel_RuntimeError("Attempt to insert NIL in DoubleList list");
  double key = item->CompareDouble();
  // The walk begins after this element, so it must be called on the header to consider the whole
  // list. Inserting 2 into 1, 2, 3 passes 1 and 2 and stops before 3. With no greater key the
  // element goes to the end, and so does one whose key is not a number, as no comparison with it
  // holds.
  for (cQelDoubleList *e = GetNext(); e; e = e->GetNext()) {
    if (e->CompareDouble() > key) {
      e->InsertBefore(item);
      return;
    }
  }
  InsertBefore(item);
}

void cQelDoubleList::InsertDescending(cQelDoubleList *item) {
  if (!item)
    Qel_RuntimeError("Attempt to insert NIL in DoubleList list");
  double key = item->CompareDouble();
  // Equal keys are passed over here too: inserting 2 into 3, 2, 1 stops before 1, behind the older
  // 2. A key that is not a number goes before the first element instead.
  for (cQelDoubleList *e = GetNext(); e; e = e->GetNext()) {
    double other = e->CompareDouble();
    if (!(other >= key)) { // less than the key, or unordered with it
      e->InsertBefore(item);
      return;
    }
  }
  InsertBefore(item);
}

cQelDoubleList *cQelDoubleList::Unlink() {
  if (dl_isHeader)
    Qel_RuntimeError("Attempt to unlink the DoubleList header");
  // An element in no list has no neighbours to repair.
  if (!dl_next || !dl_previous)
    Qel_RuntimeError("Attempt to unlink an unattached DoubleList element");
  // Joins the two neighbours, then clears the element's own links so that it can be inserted
  // again. A loop that unlinks as it goes has to fetch the next element first, since GetNext
  // raises an error on an unattached one. The element is returned, not deleted.
  dl_previous->dl_next = dl_next;
  dl_next->dl_previous = dl_previous;
  dl_next = nullptr;
  dl_previous = nullptr;
  return this;
}

cQelDoubleList *cQelDoubleList::CopyList() {
  QEL_ASSERT(dl_isHeader, "dbllist", __LINE__);
  // Inserting before the new header appends, so the copies keep the order. A copy may still carry
  // its original's links; heldByAList lets it through, and the insertion overwrites them.
  cQelDoubleList *header = Qel_DoubleListHeader();
  for (cQelDoubleList *e = GetNext(); e; e = e->GetNext())
    header->InsertBefore(static_cast<cQelDoubleList *>(e->Copy()));
  return header;
}

// The lower-case methods only forward to the capitalised ones; the method entries at the end of
// the file call these.
void cQelDoubleList::insertAfter(cQelDoubleList *item) { InsertAfter(item); }
void cQelDoubleList::insertBefore(cQelDoubleList *item) { InsertBefore(item); }
short cQelDoubleList::isHeader() { return IsHeader(); }
cQelDoubleList *cQelDoubleList::next() { return GetNext(); }
cQelDoubleList *cQelDoubleList::previous() { return GetPrevious(); }
cQelDoubleList *cQelDoubleList::unlink() { return Unlink(); }

// ---- cQelAnyList ---------------------------------------------------------------

cQelAnyList::cQelAnyList(Any value) : cQelDoubleList(0), al_value(value) {}

cQelAnyList *cQelAnyList::create(Any value) {
  // The element starts unattached, and its own type id is what lets it pass the check in
  // neighbour, which rejects plain list objects.
  auto *element = new cQelAnyList(value);
  element->SetTypeID(kQelIDAnyList);
  return element;
}

cQelAnyList *Qel_AnyListOfPointer(void *pointer) {
  cQelAnyList *element = cQelAnyList::create(Any());
  element->SetValueAsObject(pointer);
  return element;
}

void cQelAnyList::SetValueAsObject(void *pointer) { al_value = Qel_PointerToAnyVar(pointer); }

// Returns the payload without checking what kind of value is held, so it is meant for elements
// filled through SetValueAsObject.
void *cQelAnyList::ValueAsObject() { return al_value.payloadPointer(); }

Any cQelAnyList::value() { return al_value; }

// ---- Method entries ------------------------------------------------------------

namespace {

// For these entries a null receiver is an assertion failure, while the insert and unlink entries
// raise a runtime error with a message of their own.
cQelDoubleList *receiver(cQelDoubleList *self) {
  QEL_ASSERT(self != nullptr, "dbllist", __LINE__);
  return self;
}

} // namespace

void Qel_DoubleList_insertAfter(cQelDoubleList *self, cQelDoubleList *item) {
  if (!self)
    Qel_RuntimeError("Attempt to insert after NIL DoubleList");
  // The class-qualified call runs this class's own method even when the object's class overrides
  // it; the plain call leaves the choice to the object. The other entries choose the same way.
  if (Qel_StaticallyBound())
    self->cQelDoubleList::insertAfter(item);
  else
    self->insertAfter(item);
}

void Qel_DoubleList_insertBefore(cQelDoubleList *self, cQelDoubleList *item) {
  if (!self)
    Qel_RuntimeError("Attempt to insert before NIL DoubleList");
  if (Qel_StaticallyBound())
    self->cQelDoubleList::insertBefore(item);
  else
    self->insertBefore(item);
}

short Qel_DoubleList_isHeader(cQelDoubleList *self) {
  receiver(self);
  return Qel_StaticallyBound() ? self->cQelDoubleList::isHeader() : self->isHeader();
}

cQelDoubleList *Qel_DoubleList_next(cQelDoubleList *self) {
  receiver(self);
  return Qel_StaticallyBound() ? self->cQelDoubleList::next() : self->next();
}

cQelDoubleList *Qel_DoubleList_previous(cQelDoubleList *self) {
  receiver(self);
  return Qel_StaticallyBound() ? self->cQelDoubleList::previous() : self->previous();
}

cQelDoubleList *Qel_DoubleList_unlink(cQelDoubleList *self) {
  if (!self)
    Qel_RuntimeError("Attempt to unlink NIL DoubleList");
  return Qel_StaticallyBound() ? self->cQelDoubleList::unlink() : self->unlink();
}

Any Qel_AnyList_value(cQelAnyList *self) {
  QEL_ASSERT(self != nullptr, "dbllist", __LINE__);
  return Qel_StaticallyBound() ? self->cQelAnyList::value() : self->value();
}
