// cQelDoubleList: the intrusive, circular, doubly linked list of the system,
// and cQelAnyList, its element that carries an Any.
//
// Every list has one header element; the list is circular through it, and an
// empty header points to itself both ways. Elements are objects of
// subclasses (format specifications, columns, tokens, window lists); a plain
// ciDoubleList object serves only as a header. An element is attached while
// its next pointer is not null.
#ifndef DROVAN_CORELANG_DBLLIST_H
#define DROVAN_CORELANG_DBLLIST_H

#include "corelang/any.h"
#include "corelang/object.h"

#include <cstdint>

// Class identifiers of the language classes built here.
constexpr short kQelIDDoubleList = 34;
constexpr short kQelIDAnyList = 141;

class cQelDoubleList : public cQelObject {
public:
  explicit cQelDoubleList(short isHeader);

  // A new header (ciDoubleList).
  static cQelDoubleList *create();

  virtual short IsHeader();
  virtual short Count();
  virtual cQelDoubleList *GetPrevious();
  virtual cQelDoubleList *GetNext();
  virtual void InsertBefore(cQelDoubleList *item);
  virtual void InsertAfter(cQelDoubleList *item);
  virtual void InsertAscending(cQelDoubleList *item);
  virtual void InsertDescending(cQelDoubleList *item);
  virtual cQelDoubleList *Unlink();
  virtual short IsLinked();
  virtual cQelDoubleList *CopyList();
  // Language forms: each calls the operation above through the virtual table.
  virtual void insertAfter(cQelDoubleList *item);
  virtual void insertBefore(cQelDoubleList *item);
  virtual short isHeader();
  virtual cQelDoubleList *next();
  virtual cQelDoubleList *previous();
  virtual cQelDoubleList *unlink();

  // Fields; myIsHeader, myPrevious and myNext read them.
  short dl_isHeader;
  cQelDoubleList *dl_previous;
  cQelDoubleList *dl_next;

private:
  cQelDoubleList *neighbour(cQelDoubleList *link);
};

class cQelAnyList : public cQelDoubleList {
public:
  explicit cQelAnyList(Any value);

  // A new unattached element holding the value (ciAnyList).
  static cQelAnyList *create(Any value);

  // The value becomes an untyped pointer.
  virtual void SetValueAsObject(void *pointer);
  // The payload as a pointer, whatever the value's type.
  virtual void *ValueAsObject();
  virtual Any value();

  Any al_value;
};

cQelDoubleList *Qel_DoubleListHeader();
// An element whose value is an untyped pointer (window lists).
cQelAnyList *Qel_AnyListOfPointer(void *pointer);

// Method entries of the language classes. They take the receiver as it
// comes from the language (possibly NIL) and follow the dispatch word.
void Qel_DoubleList_insertAfter(cQelDoubleList *self, cQelDoubleList *item);
void Qel_DoubleList_insertBefore(cQelDoubleList *self, cQelDoubleList *item);
short Qel_DoubleList_isHeader(cQelDoubleList *self);
cQelDoubleList *Qel_DoubleList_next(cQelDoubleList *self);
cQelDoubleList *Qel_DoubleList_previous(cQelDoubleList *self);
cQelDoubleList *Qel_DoubleList_unlink(cQelDoubleList *self);
Any Qel_AnyList_value(cQelAnyList *self);

#endif
