// cQelDictionary: string names to Any values, in ascending name order.
//
// The names live in a red-black tree (cQelBalancedTree) made at the first
// insertion; the dictionary compares names with or without case from its
// creation on. Iteration hands out tree nodes, or detached name/value pairs
// (cQelDictionaryElement) in the language forms, either through an explicit
// iterator or through the dictionary's own internal one.
#ifndef DROVAN_CORELANG_DICTARY_H
#define DROVAN_CORELANG_DICTARY_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "corelang/tree.h"

#include <cstdint>

constexpr short kQelIDDictionary = 39;
constexpr short kQelIDDictionaryElement = 48;

class cQelDictionaryElement;

class cQelDictionary : public cQelObject {
public:
  // caseInsensitive: 1 when names compare ignoring case.
  explicit cQelDictionary(short caseInsensitive);

  static cQelDictionary *create(std::int32_t caseSensitive);

  virtual Any Lookup(const char *name);
  virtual std::int32_t EntryExists(const char *name);
  virtual void Insert(const char *name, Any value);
  virtual void InsertNew(const char *name, Any value);
  virtual void Remove(const char *name);
  virtual cQelObjectTree *GetFirstEntry(cQelTreeIterator *iterator);
  virtual cQelObjectTree *GetNextEntry(cQelTreeIterator *iterator);
  virtual std::int32_t GetSize();
  virtual std::int32_t caseSensitive();
  virtual std::int32_t entryExists(const char *name);
  virtual cQelDictionaryElement *first(cQelTreeIterator *iterator);
  virtual void insert(const char *name, Any value);
  virtual void insertNew(const char *name, Any value);
  virtual Any lookup(const char *name);
  virtual cQelDictionaryElement *next(cQelTreeIterator *iterator);
  virtual void remove(const char *name);
  virtual std::int32_t size();
  virtual cQelTreeIterator *iter();

  void CopyParts() override;

  // The tree, null until the first insertion; its root is null once the
  // last name was removed.
  cQelBalancedTree *d_tree;
  // The internal iterator, null when no internal iteration runs.
  cQelTreeIterator *d_iterator;
  // The case flag until the tree exists; the tree carries it afterwards.
  short d_caseInsensitive;

private:
  void Store(const char *name, Any value, int overwrite);
};

class cQelDictionaryElement : public cQelObject {
public:
  cQelDictionaryElement(char *name, Any value);

  virtual char *name();
  virtual Any value();

  char *del_name;
  Any del_value;
};

cQelDictionary *Qel_Dictionary(std::int32_t caseSensitive);
cQelDictionaryElement *Qel_DictionaryElement(char *name, Any value);

#endif
