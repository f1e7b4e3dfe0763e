// Alphabetically ordered lists of names on the circular list of the system.
// The list keeps the name pointers it is given; it never copies a name.
#ifndef DROVAN_CORELANG_NAMELIST_H
#define DROVAN_CORELANG_NAMELIST_H

#include "corelang/dbllist.h"

class cQelNameList : public cQelDoubleList {
public:
  cQelNameList(short isHeader, char *name) : cQelDoubleList(isHeader), nl_name(name) {}

  // Called on the header. A nameless element goes to the front; otherwise
  // before the first named element that compares greater, so equal names
  // keep their insertion order.
  virtual void InsertAlphabetically(cQelNameList *element);
  // Called on the header: the first element with this very name pointer or
  // an equal name; a null name finds the first nameless element.
  virtual cQelNameList *Find(const char *name);
  virtual void SetName(char *name) { nl_name = name; }
  virtual char *GetName() { return nl_name; }

  char *nl_name;
};

cQelNameList *Qel_NameListHeader();
cQelNameList *Qel_NameList(char *name);

#endif
