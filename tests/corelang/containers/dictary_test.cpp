// Dictionaries: lookups, case, iteration, copies and reachability.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "containertest.h"
#include "corelang/dbllist.h"
#include "corelang/dictary.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"

namespace {

// Passing null uses the iterator kept inside the dictionary: first starts it and next moves it on
// until null. A dictionary that is already being walked this way would lose its place.
std::vector<std::string> namesByFirstNext(cQelDictionary *d) {
  std::vector<std::string> names;
  for (cQelDictionaryElement *e = d->first(nullptr); e; e = d->next(nullptr))
    names.push_back(e->name());
  return names;
}

TEST(Dictionary, EmptyDictionary) {
  cQelDictionary *d = Qel_Dictionary(1);
  EXPECT_EQ(d->typeID(), kQelIDDictionary);
  EXPECT_EQ(d->size(), 0);
  EXPECT_EQ(d->first(nullptr), nullptr);
  EXPECT_TRUE(d->lookup("x").isNil());
  EXPECT_EQ(d->entryExists("x"), 0);
  EXPECT_EQ(d->iter(), nullptr);
  // Removing a name that is not there does nothing and raises no error.
  d->remove("x");
  EXPECT_EQ(d->caseSensitive(), 1);
  // The internal iterator is nil until first finds an entry, and first on an empty dictionary
  // leaves it so.
  EXPECT_EQ(raised([&] { d->next(nullptr); }), "Invalid call to next() when the iterator is NIL");
}

TEST(Dictionary, InsertReplaceKeepAndRemove) {
  cQelDictionary *d = Qel_Dictionary(1);
  d->insert("b", Any(2));
  d->insert("a", Any(1));
  d->insert("c", Any("three"));
  EXPECT_EQ(d->size(), 3);
  EXPECT_EQ(d->lookup("a").getLong(), 1);
  EXPECT_STREQ(d->lookup("c").getString(), "three");
  EXPECT_TRUE(d->lookup("A").isNil());
  // insertNew leaves an existing entry alone, so "a" stays 1; insert then replaces it with 11.
  d->insertNew("a", Any(10));
  EXPECT_EQ(d->lookup("a").getLong(), 1);
  d->insert("a", Any(11));
  EXPECT_EQ(d->lookup("a").getLong(), 11);
  EXPECT_EQ(d->entryExists("b"), 1);
  EXPECT_EQ(d->EntryExists(nullptr), 0);
  d->insert(nullptr, Any(5)); // the empty name
  EXPECT_EQ(d->lookup("").getLong(), 5);
  EXPECT_EQ(d->entryExists(""), 1);
  d->remove("b");
  EXPECT_EQ(d->entryExists("b"), 0);
  // The null name was stored as the empty string, which sorts before the others.
  EXPECT_EQ(namesByFirstNext(d), (std::vector<std::string>{"", "a", "c"}));
}

TEST(Dictionary, CaseInsensitiveKeepsTheFirstSpelling) {
  cQelDictionary *d = Qel_Dictionary(0);
  EXPECT_EQ(d->caseSensitive(), 0);
  d->insert("Name", Any(1));
  // Matches the entry "Name": the value becomes 2, but the stored name keeps its first spelling
  // and the size stays 1.
  d->insert("NAME", Any(2));
  EXPECT_EQ(d->caseSensitive(), 0);
  EXPECT_EQ(d->size(), 1);
  EXPECT_EQ(d->lookup("name").getLong(), 2);
  EXPECT_EQ(namesByFirstNext(d), (std::vector<std::string>{"Name"}));
  // Emptied and filled again: still without case.
  d->remove("nAmE");
  EXPECT_EQ(d->size(), 0);
  EXPECT_EQ(d->first(nullptr), nullptr);
  d->insert("Other", Any(3));
  EXPECT_EQ(d->lookup("OTHER").getLong(), 3);
  EXPECT_EQ(d->caseSensitive(), 0);
}

TEST(Dictionary, IterationIsInAscendingNameOrder) {
  cQelDictionary *d = Qel_Dictionary(1);
  const char *names[] = {"pear", "apple", "fig", "Zebra", "banana", "apples", "cherry"};
  for (const char *n : names)
    d->insert(n, Any(1));
  // Names compare by character code, so "Zebra" comes first (Z is 90, a is 97), and a name comes
  // before a longer one that starts with it, as "apple" before "apples".
  std::vector<std::string> expected = {"Zebra", "apple", "apples", "banana", "cherry", "fig", "pear"};
  EXPECT_EQ(namesByFirstNext(d), expected);
  // Exhausted: next needs first again.
  EXPECT_EQ(raised([&] { d->next(nullptr); }), "Invalid call to next() when the iterator is NIL");

  // Explicit iterators are independent of each other and of the internal one.
  cQelTreeIterator *one = d->iter(), *two = d->iter();
  EXPECT_EQ(one->typeID(), kQelIDTreeIterator);
  EXPECT_STREQ(d->first(one)->name(), "Zebra");
  EXPECT_STREQ(d->next(one)->name(), "apple");
  EXPECT_STREQ(d->first(two)->name(), "Zebra");
  EXPECT_STREQ(d->GetNextEntry(one)->name(), "apples");
  // The internal iterator was used up by the walk above, and the walks with one and two have not
  // started it again.
  EXPECT_EQ(d->d_iterator, nullptr);
}

TEST(Dictionary, ElementsAreDetached) {
  cQelDictionary *d = Qel_Dictionary(1);
  d->insert("k", Any(1));
  cQelDictionaryElement *e = d->first(nullptr);
  EXPECT_EQ(e->typeID(), kQelIDDictionaryElement);
  // The element e was fetched before this, so it must still show the name "k" and the value 1
  // after the entry is replaced and then removed.
  d->insert("k", Any(2));
  d->remove("k");
  EXPECT_STREQ(e->name(), "k");
  EXPECT_EQ(e->value().getLong(), 1);
}

TEST(Dictionary, ValuesTaggedZeroAreFaults) {
  cQelDictionary *d = Qel_Dictionary(1);
  Any bad = Any::tagged(0, 1);
  EXPECT_EQ(raised([&] { d->insert("x", bad); }).rfind("Assert failed in dictary", 0), 0u);
  EXPECT_EQ(raised([&] { Qel_DictionaryElement(nullptr, bad); }).rfind("Assert failed in dictary", 0), 0u);
  // The assertion fires before the entry is linked in, so the failed insert leaves nothing behind.
  EXPECT_EQ(d->size(), 0);
}

TEST(Dictionary, CopyIsDeepAndRefusedDuringAnIteration) {
  ScopedClass listClass("ciAnyList", kQelIDAnyList);
  cQelDictionary *d = Qel_Dictionary(0);
  cQelAnyList *held = cQelAnyList::create(Any(7));
  d->insert("obj", Any(kQelIDAnyList, held));
  d->insert("num", Any(1));
  auto *copy = static_cast<cQelDictionary *>(d->Copy());
  EXPECT_EQ(copy->caseSensitive(), 0);
  EXPECT_EQ(copy->size(), 2);
  // Looking up "OBJ" finds "obj", so the copy ignores case as the original does. The value is a
  // new list element with the same content, not a second reference to held.
  auto *copied = static_cast<cQelAnyList *>(copy->lookup("OBJ").payloadPointer());
  EXPECT_NE(copied, held);
  EXPECT_EQ(copied->value().getLong(), 7);
  copy->insert("more", Any(2));
  EXPECT_EQ(d->size(), 2);

  // In the middle of an internal iteration the copy is an error the program
  // can catch; the dictionary carries on.
  ASSERT_NE(d->first(nullptr), nullptr);
  // first stopped at "num", so the internal iterator is set and Copy refuses. The refusal does not
  // move the iterator: next goes on to "obj", then returns null, which clears it and lets the last
  // Copy succeed.
  EXPECT_EQ(raised([&] { d->Copy(); }), "Cannot copy a Dictionary with a non-NIL iterator");
  EXPECT_STREQ(d->next(nullptr)->name(), "obj");
  EXPECT_EQ(d->next(nullptr), nullptr);
  EXPECT_NE(d->Copy(), nullptr);
}

// Built in a frame of its own, so that no stale stack word names the parts.
struct Held {
  // The first five must survive a collection because the dictionary leads to them; removed and
  // loose must not.
  HiddenAddress name, text, object, list, element, removed, loose;
};

// Registered as a collector root by the test. Whatever fill builds has to be reachable from here,
// as its other references are masked or wiped.
cQelDictionary *gRooted[2];

// Kept out of line so that its locals lie in a frame that is gone on return, where wipeStack can
// overwrite them.
__attribute__((noinline)) Held fill() {
  Held h;
  cQelDictionary *d = Qel_Dictionary(1);
  gRooted[0] = d;
  char *text = Qel_CopyString("a value text");
  cQelObject *object = cQelObject::create();
  cQelDoubleList *list = Qel_DoubleListHeader();
  // Makes a chain: the dictionary holds the list, the list its element, and the element the
  // object. The collector has to follow all of it to keep the object.
  cQelAnyList *element = cQelAnyList::create(Any(kQelTypeObject, object));
  list->InsertBefore(element);
  d->insert("text", Any(text));
  d->insert("list", Any(kQelIDDoubleList, list));
  for (int i = 0; i < 200; ++i) { // enough nodes for several levels
    char name[16];
    std::snprintf(name, sizeof name, "filler%d", i);
    d->insert(name, Any(i));
  }
  // Takes the name block that the tree node holds, not the literal passed to insert.
  h.name = HiddenAddress(d->d_tree->Find("text")->ot_name.get());
  h.text = HiddenAddress(text);
  h.object = HiddenAddress(object);
  h.list = HiddenAddress(list);
  h.element = HiddenAddress(element);
  // Controls: a name no longer in the dictionary, and an object nothing holds.
  d->insert("gone", Any(1));
  // The address has to be taken before the removal, since Find could not reach the node
  // afterwards.
  h.removed = HiddenAddress(d->d_tree->Find("gone")->ot_name.get());
  d->remove("gone");
  h.loose = HiddenAddress(cQelObject::create());
  return h;
}

// Wipes the stack below the caller, where fill left its words.
__attribute__((noinline)) void wipeStack() {
  // volatile keeps the compiler from dropping writes to an array that nobody reads.
  volatile char area[64 * 1024];
  for (char &c : const_cast<char(&)[64 * 1024]>(area))
    c = 0;
}

TEST(Dictionary, HeldObjectsSurviveACollection) {
  Qel_MemRegisterRoot(gRooted, sizeof gRooted);
  Held h = fill();
  // Has to run between fill and the collection: a pointer left on the stack would keep the
  // controls alive and would hide a part that the dictionary fails to hold.
  wipeStack();
  Qel_OutermostCollect();
  EXPECT_FALSE(Qel_IsMemoryBlock(h.loose.get<void>())) << "the collection reclaims what nothing holds";
  EXPECT_FALSE(Qel_IsMemoryBlock(h.removed.get<void>())) << "a removed name is let go";
  for (int i = 0; i < 3; ++i) {
    // If a held block had been freed by mistake, these allocations would likely overwrite it, and
    // the content checks below would notice.
    for (int j = 0; j < 2000; ++j) // reuse whatever was freed
      Qel_MemStringAlloc(24);
    Qel_OutermostCollect();
  }
  for (const HiddenAddress *a : {&h.name, &h.text, &h.object, &h.list, &h.element})
    EXPECT_TRUE(Qel_IsMemoryBlock(a->get<void>()));
  cQelDictionary *d = gRooted[0];
  // The 200 fillers plus "text" and "list"; "gone" was removed.
  EXPECT_EQ(d->size(), 202);
  EXPECT_STREQ(d->lookup("text").getString(), "a value text");
  auto *list = static_cast<cQelDoubleList *>(d->lookup("list").payloadPointer());
  EXPECT_EQ(list, h.list.get<cQelDoubleList>());
  auto *element = static_cast<cQelAnyList *>(list->GetNext());
  EXPECT_EQ(element->value().payloadPointer(), h.object.get<void>());
  EXPECT_EQ(h.object.get<cQelObject>()->typeID(), kQelTypeObject);
  EXPECT_EQ(d->lookup("filler150").getLong(), 150);
}

} // namespace
