// Lists: order, ordered insertion, copies, errors and method entries.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "containertest.h"
#include "corelang/dbllist.h"
#include "corelang/expglob.h"

namespace {

// An element ordered by a key (list elements are subclasses).
class cKeyed : public cQelDoubleList {
public:
  cKeyed(double key, int tag) : cQelDoubleList(0), key(key), tag(tag) {}
  // Ordered insertion compares elements by this value; tag takes no part in the order and tells
  // equal keys apart.
  double CompareDouble() override { return key; }
  double key;
  int tag;
};

// Reads the tags from the first element to the last. The walk stops because GetNext gives null
// after the last element instead of returning to the header. The cast is unchecked, so the list
// may hold nothing but cKeyed blocks.
std::vector<int> tags(cQelDoubleList *header) {
  std::vector<int> out;
  for (cQelDoubleList *e = header->GetNext(); e; e = e->GetNext())
    out.push_back(static_cast<cKeyed *>(e)->tag);
  return out;
}

TEST(DoubleList, NewHeaderIsEmptyAndAppendsKeepOrder) {
  cQelDoubleList *header = Qel_DoubleListHeader();
  EXPECT_EQ(header->typeID(), kQelIDDoubleList);
  EXPECT_EQ(header->IsHeader(), 1);
  EXPECT_EQ(header->Count(), 0);
  EXPECT_EQ(header->GetNext(), nullptr);
  EXPECT_EQ(header->GetPrevious(), nullptr);

  cQelAnyList *a = cQelAnyList::create(Any(1)), *b = cQelAnyList::create(Any(2)),
              *c = cQelAnyList::create(Any(3));
  EXPECT_EQ(a->typeID(), kQelIDAnyList);
  EXPECT_EQ(a->IsLinked(), 0);
  // Inserting before the header appends, because the header sits behind the last element as well
  // as in front of the first.
  header->InsertBefore(a);
  header->InsertBefore(b);
  header->InsertBefore(c);
  EXPECT_EQ(header->Count(), 3);
  std::vector<std::int32_t> values;
  for (cQelDoubleList *e = header->GetNext(); e; e = e->GetNext())
    values.push_back(static_cast<cQelAnyList *>(e)->value().getLong());
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(c->GetPrevious(), b);
  // The header is not handed out as a neighbour: the first element has no previous one, while the
  // header's own previous is the last element.
  EXPECT_EQ(a->GetPrevious(), nullptr);
  EXPECT_EQ(header->GetPrevious(), c);

  // Unlink returns the element itself, detached but intact, so it can be linked in again below.
  EXPECT_EQ(b->Unlink(), b);
  EXPECT_EQ(b->IsLinked(), 0);
  EXPECT_EQ(header->Count(), 2);
  EXPECT_EQ(a->GetNext(), c);
  a->InsertAfter(b); // back in the middle
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetNext(), c);
}

TEST(DoubleList, OrderedInsertionKeepsEqualKeysInArrivalOrder) {
  cQelDoubleList *up = Qel_DoubleListHeader(), *down = Qel_DoubleListHeader();
  // The tag is the arrival index, so the keys 3, 1, 2, 2 carry tags 0, 1, 2, 3. Ascending gives
  // keys 1, 2, 2, 3, which is tags 1, 2, 3, 0; descending gives tags 0, 2, 3, 1. The two 2s stay
  // as tag 2 before tag 3 in both directions.
  const double keys[] = {3, 1, 2, 2};
  for (int i = 0; i < 4; ++i) {
    up->InsertAscending(new cKeyed(keys[i], i));
    down->InsertDescending(new cKeyed(keys[i], i));
  }
  EXPECT_EQ(tags(up), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(tags(down), (std::vector<int>{0, 2, 3, 1}));
}

TEST(DoubleList, CopyListCopiesEveryElementInOrder) {
  cQelDoubleList *header = Qel_DoubleListHeader();
  for (int i = 0; i < 3; ++i)
    header->InsertBefore(new cKeyed(i, i));
  for (cQelDoubleList *e = header->GetNext(); e; e = e->GetNext())
    e->SetTypeID(kQelIDAnyList); // any copyable class
  cQelDoubleList *copy = header->CopyList();
  EXPECT_EQ(copy->Count(), 3);
  // Reading tags from the copies works only if the copy carries the fields of the subclass too,
  // not just those of the list base.
  EXPECT_EQ(tags(copy), (std::vector<int>{0, 1, 2}));
  EXPECT_NE(copy->GetNext(), header->GetNext());
  EXPECT_EQ(header->Count(), 3);
  EXPECT_EQ(tags(header), (std::vector<int>{0, 1, 2}));
}

// Each body breaks one rule of linking and is run on its own under protection. loose is never
// attached and header stays empty throughout, so the checks after the loop show that a refused
// operation changes neither.
TEST(DoubleList, ErrorsAreRunTimeErrors) {
  cQelDoubleList *header = Qel_DoubleListHeader();
  cQelAnyList *loose = cQelAnyList::create(Any());
  cQelAnyList *other = cQelAnyList::create(Any());
  struct Case {
    std::function<void()> body;
    const char *message;
  } cases[] = {
      {[&] { loose->InsertAfter(other); }, "Attempt to insert after an unattached DoubleList element"},
      {[&] { loose->InsertBefore(other); }, "Attempt to insert before an unattached DoubleList element"},
      {[&] { header->InsertAfter(nullptr); }, "Attempt to insert NIL in DoubleList"},
      {[&] { header->InsertBefore(nullptr); }, "Attempt to insert NIL in DoubleList list"},
      {[&] { header->InsertAfter(Qel_DoubleListHeader()); },
       "Attempt to insert header in already-existing DoubleList"},
      {[&] { header->InsertBefore(Qel_DoubleListHeader()); },
       "Attempt to insert header element in an already-existing DoubleList"},
      {[&] { header->Unlink(); }, "Attempt to unlink the DoubleList header"},
      {[&] { loose->GetNext(); }, "Attempt to use unattached DoubleList element"},
      {[&] { loose->GetPrevious(); }, "Attempt to use unattached DoubleList element"},
      // An element in no list has no neighbours: an error, not a crash.
      {[&] { loose->Unlink(); }, "Attempt to unlink an unattached DoubleList element"},
      {[&] { Qel_DoubleList_insertAfter(nullptr, loose); }, "Attempt to insert after NIL DoubleList"},
      {[&] { Qel_DoubleList_insertBefore(nullptr, loose); }, "Attempt to insert before NIL DoubleList"},
      {[&] { Qel_DoubleList_unlink(nullptr); }, "Attempt to unlink NIL DoubleList"},
  };
  for (auto &c : cases)
    EXPECT_EQ(raised(c.body), c.message);
  EXPECT_EQ(header->Count(), 0);
  EXPECT_EQ(loose->IsLinked(), 0);
}

TEST(DoubleList, StructuralFaultsFireTheAssertion) {
  cQelDoubleList *header = Qel_DoubleListHeader();
  auto *plain = new cQelDoubleList(0);
  plain->SetTypeID(kQelIDDoubleList); // a plain list object is no element
  header->InsertBefore(plain);
  // The insertion itself goes through; the fault shows when GetNext meets the element. Only the
  // start of the message is compared, since the rest of the assertion text is not part of the
  // test.
  EXPECT_EQ(raised([&] { header->GetNext(); }).rfind("Assert failed in dbllist", 0), 0u);
  auto *element = cQelAnyList::create(Any());
  // Count belongs to the header, so asking an element for it is a fault.
  EXPECT_EQ(raised([&] { element->Count(); }).rfind("Assert failed in dbllist", 0), 0u);
}

TEST(AnyList, PointerValues) {
  cQelObject *target = cQelObject::create(); // window lists hold objects
  cQelAnyList *element = Qel_AnyListOfPointer(target);
  Any value = element->value();
  EXPECT_EQ(value.typeCode(), kQelTypeUnknown);
  EXPECT_EQ(value.payloadPointer(), target);
  EXPECT_EQ(element->ValueAsObject(), value.payloadPointer());
  cQelAnyList *number = cQelAnyList::create(Any(7));
  // ValueAsObject hands back the payload bits without looking at the type, so the number 7 comes
  // out as the address 7. Such a result must not be dereferenced.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(number->ValueAsObject()), 7u);
}

// A subclass overriding a language form, as a compiled library would.
class cCounting : public cQelAnyList {
public:
  cCounting() : cQelAnyList(Any()) {}
  // Counts the call and then lets the base do the work, so the result is the same whichever way
  // the call is bound and only the counter tells the two apart.
  cQelDoubleList *next() override {
    ++overrides;
    return cQelAnyList::next();
  }
  int overrides = 0;
};

TEST(DoubleList, MethodEntriesFollowTheDispatchWord) {
  cQelDoubleList *header = Qel_DoubleListHeader();
  auto *element = new cCounting();
  Qel_DoubleList_insertBefore(header, element);
  // The element is alone in the list, so next is null; the counter shows that the entry went
  // through the override.
  EXPECT_EQ(Qel_DoubleList_next(element), nullptr);
  EXPECT_EQ(element->overrides, 1);
  // The zero holds for one call. The entry below bypasses the override, so the count stays at 1,
  // and it sets the word back to 1; a second static call would need its own zero.
  gQel->VirtualDispatch = 0; // a statically bound call
  EXPECT_EQ(Qel_DoubleList_next(element), nullptr);
  EXPECT_EQ(element->overrides, 1);
  EXPECT_EQ(gQel->VirtualDispatch, 1);
  EXPECT_EQ(Qel_DoubleList_isHeader(header), 1);
  EXPECT_EQ(Qel_DoubleList_unlink(element), element);
  EXPECT_EQ(header->Count(), 0);
}

} // namespace
