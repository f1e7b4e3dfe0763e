// Dictionaries over red-black trees.
#include "corelang/dictary.h"

#include "corelang/error.h"
#include "corelang/expglob.h"

namespace {

// A value tagged with type code 0 never comes from correct code.
void checkValue(Any value) { QEL_ASSERT(!(value.isTagged() && value.typeCode() == 0), "dictary", __LINE__); }

} // namespace

// The tree stays null until the first Store, so a null d_tree is a normal empty dictionary and
// must be tested for before use.
cQelDictionary::cQelDictionary(short caseInsensitive)
    : d_tree(nullptr), d_iterator(nullptr), d_caseInsensitive(caseInsensitive) {}

cQelDictionary *cQelDictionary::create(std::int32_t caseSensitive) {
  // The stored flag is the inverse of the argument: 0 gives d_caseInsensitive 1, and 1 or another
  // nonzero value gives 0.
  auto *dictionary = new cQelDictionary(caseSensitive == 0 ? 1 : 0);
  dictionary->SetTypeID(kQelIDDictionary);
  return dictionary;
}

cQelDictionary *Qel_Dictionary(std::int32_t caseSensitive) { return cQelDictionary::create(caseSensitive); }

// A missing name yields a default Any, the same answer as an entry that holds one; EntryExists
// tells the two apart.
Any cQelDictionary::Lookup(const char *name) {
  if (!d_tree)
    return Any();
  cQelObjectTree *node = d_tree->Find(name);
  return node ? node->ot_value : Any();
}

std::int32_t cQelDictionary::EntryExists(const char *name) {
  if (!name || !d_tree)
    return 0;
  return d_tree->Find(name) != nullptr;
}

void cQelDictionary::Store(const char *name, Any value, int overwrite) {
  checkValue(value);
  // A null name is stored under an empty key, whereas EntryExists answers 0 for null without
  // searching.
  if (!name)
    name = "";
  if (!d_tree) {
    d_tree = Qel_NewBalancedTree(name, value, d_caseInsensitive);
    d_iterator = nullptr;
    return;
  }
  // A tree without a root is replaced, not inserted into. The new tree takes the old tree's case
  // flag, so caseSensitive() keeps its answer.
  if (!d_tree->root()) {
    d_tree = Qel_NewBalancedTree(name, value, d_tree->bt_caseFlag);
    return;
  }
  d_tree->InsertEntry(name, value, overwrite);
}

void cQelDictionary::Insert(const char *name, Any value) { Store(name, value, 1); }

void cQelDictionary::InsertNew(const char *name, Any value) { Store(name, value, 0); }

void cQelDictionary::Remove(const char *name) {
  if (d_tree)
    d_tree->DeleteEntry(name);
}

cQelObjectTree *cQelDictionary::GetFirstEntry(cQelTreeIterator *iterator) {
  // A caller's iterator is only advanced, never rewound, so with one that is partly used this
  // returns the next entry and not the first.
  if (iterator)
    return static_cast<cQelObjectTree *>(iterator->GetNext());
  if (!d_tree || !d_tree->root()) {
    d_iterator = nullptr;
    return nullptr;
  }
  // There is one internal iterator per dictionary, so an inner loop over the same dictionary
  // restarts the outer one. Nested loops need separate iterators from iter().
  d_iterator = cQelTreeIterator::create(d_tree->root());
  return static_cast<cQelObjectTree *>(d_iterator->GetNext());
}

cQelObjectTree *cQelDictionary::GetNextEntry(cQelTreeIterator *iterator) {
  if (iterator)
    return static_cast<cQelObjectTree *>(iterator->GetNext());
  if (!d_iterator)
    Qel_RuntimeError("Invalid call to next() when the iterator is NIL");
  auto *node = static_cast<cQelObjectTree *>(d_iterator->GetNext());
  // Dropping the iterator at the end lets CopyParts succeed again; a loop left early keeps it set.
  if (!node)
    d_iterator = nullptr;
  return node;
}

// No count is kept: each call walks the whole tree, so the cost grows with the entries. The walker
// is local and leaves d_iterator alone.
std::int32_t cQelDictionary::GetSize() {
  if (!d_tree || !d_tree->root())
    return 0;
  cQelTreeIterator walker(d_tree->root());
  std::int32_t n = 0;
  while (walker.GetNext())
    ++n;
  return n;
}

std::int32_t cQelDictionary::caseSensitive() {
  short insensitive = d_tree ? d_tree->bt_caseFlag : d_caseInsensitive;
  return insensitive ? 0 : 1;
}

std::int32_t cQelDictionary::entryExists(const char *name) { return EntryExists(name); }

namespace {

// The element shares the node's name pointer and carries the value held at that moment.
cQelDictionaryElement *elementOf(cQelObjectTree *node) {
  return node ? Qel_DictionaryElement(node->ot_name, node->ot_value) : nullptr;
}

} // namespace

cQelDictionaryElement *cQelDictionary::first(cQelTreeIterator *iterator) {
  return elementOf(GetFirstEntry(iterator));
}

cQelDictionaryElement *cQelDictionary::next(cQelTreeIterator *iterator) {
  return elementOf(GetNextEntry(iterator));
}

void cQelDictionary::insert(const char *name, Any value) { Insert(name, value); }
void cQelDictionary::insertNew(const char *name, Any value) { InsertNew(name, value); }
Any cQelDictionary::lookup(const char *name) { return Lookup(name); }
void cQelDictionary::remove(const char *name) { Remove(name); }
std::int32_t cQelDictionary::size() { return GetSize(); }

// Empty dictionaries give null. Handing that null to first() selects the internal iterator, which
// also reports no entry.
cQelTreeIterator *cQelDictionary::iter() {
  if (!d_tree || !d_tree->root())
    return nullptr;
  return cQelTreeIterator::create(d_tree->root());
}

// A copy made in the middle of an internal iteration could not continue it;
// the program is told so and goes on.
void cQelDictionary::CopyParts() {
  if (d_iterator)
    Qel_RuntimeError("Cannot copy a Dictionary with a non-NIL iterator");
  // The copy needs its own tree, or an insertion into one dictionary would show in the other.
  d_tree = static_cast<cQelBalancedTree *>(Qel_CopyObject(d_tree));
  cQelObject::CopyParts();
}

// ---- cQelDictionaryElement -------------------------------------------------------

cQelDictionaryElement::cQelDictionaryElement(char *name, Any value) : del_name(name), del_value(value) {}

cQelDictionaryElement *Qel_DictionaryElement(char *name, Any value) {
  checkValue(value);
  auto *element = new cQelDictionaryElement(name, value);
  element->SetTypeID(kQelIDDictionaryElement);
  return element;
}

char *cQelDictionaryElement::name() { return del_name; }

Any cQelDictionaryElement::value() { return del_value; }
