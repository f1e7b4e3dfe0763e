// VornCollectionEntry: the definition of one field of a collection: its
// name, data type, place in the edit form (also the index of its value in
// every record), in the record details and in the list, its list width and
// a few flags. Every operation is virtual and receives the dispatch flag
// first, so that a language subclass may override it.
#ifndef TALLYHALL_VORNCOLLECTIONENTRY_H
#define TALLYHALL_VORNCOLLECTIONENTRY_H

#include <cstdint>

#include "base/tallyhall.h"

class VornCollectionEntry : public cQelObject {
public:
  VornCollectionEntry(char *name, std::int32_t type, std::int32_t editIndex, std::int32_t detailIndex,
                      std::int32_t listIndex, std::int32_t width, std::int32_t userDefined);
  // A new definition of the native class.
  static VornCollectionEntry *create(char *name, std::int32_t type, std::int32_t editIndex,
                                     std::int32_t detailIndex, std::int32_t listIndex, std::int32_t width,
                                     std::int32_t userDefined);

  virtual char *name(std::int32_t dispatch);
  virtual std::int32_t type(std::int32_t dispatch);
  virtual std::int32_t editIndex(std::int32_t dispatch);
  virtual std::int32_t detailIndex(std::int32_t dispatch);
  virtual std::int32_t listIndex(std::int32_t dispatch);
  virtual std::int32_t width(std::int32_t dispatch);
  virtual std::int32_t hidden(std::int32_t dispatch);
  virtual std::int32_t userDefined(std::int32_t dispatch);
  virtual std::int32_t pendingDelete(std::int32_t dispatch);
  virtual char *picklist(std::int32_t dispatch);
  virtual void setName(std::int32_t dispatch, char *name);
  virtual void setType(std::int32_t dispatch, std::int32_t type);
  virtual void setEditIndex(std::int32_t dispatch, std::int32_t index);
  virtual void setDetailIndex(std::int32_t dispatch, std::int32_t index);
  virtual void setListIndex(std::int32_t dispatch, std::int32_t index);
  virtual void setWidth(std::int32_t dispatch, std::int32_t width);
  virtual void setHidden(std::int32_t dispatch, std::int32_t flag);
  virtual void setUserDefined(std::int32_t dispatch, std::int32_t flag);
  virtual void setPendingDelete(std::int32_t dispatch, std::int32_t flag);
  virtual void setPicklist(std::int32_t dispatch, char *picklistID);
  virtual std::int32_t cannotBeHidden(std::int32_t dispatch);
  virtual std::int32_t isClickableURL(std::int32_t dispatch);
  virtual std::int32_t isIDNumber(std::int32_t dispatch);
  virtual char *typeAsShortString(std::int32_t dispatch);
  virtual VornCollectionEntry *clone(std::int32_t dispatch);

  char *m_Name;
  std::int32_t m_Type;
  std::int32_t m_EditIndex;
  std::int32_t m_DetailIndex;
  std::int32_t m_ListIndex;
  std::int32_t m_ListWidth;
  std::int32_t m_Hidden = 0;
  std::int32_t m_UserDefined;
  std::int32_t m_PendingDelete = 0;
  char *m_Picklist;
};

// The widest list column a field may ask for, in characters: wider than
// any screen, and yet the list's column pixels and their sums keep well
// within 32 bits.
inline constexpr std::int32_t kTallyMostListWidth = 1000;

#endif
