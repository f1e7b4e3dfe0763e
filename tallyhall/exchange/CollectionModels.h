// The built-in collection templates: eleven named, ordered lists of field
// definitions, one per kind of collectable. A template is built the first
// time it is asked for and kept in the global record's CollectionModels for
// the rest of the run, so a second request answers the same object.
#ifndef TALLYHALL_COLLECTIONMODELS_H
#define TALLYHALL_COLLECTIONMODELS_H

#include <cstdint>

#include "base/tallyhall.h"

// One field of a template.
class CollectionModelField : public cQelObject {
public:
  CollectionModelField(char *name, std::int32_t type, std::int32_t width);
  static CollectionModelField *create(const char *name, std::int32_t type, std::int32_t width);

  virtual char *name(std::int32_t dispatch);
  virtual std::int32_t type(std::int32_t dispatch);
  virtual std::int32_t width(std::int32_t dispatch);

  char *m_Name;
  std::int32_t m_Type;
  std::int32_t m_ListWidth;
};

// One template: its name and its fields in order.
class CollectionModel : public cQelObject {
public:
  CollectionModel(char *name, cQelArray *fields);
  static CollectionModel *create(char *name, cQelArray *fields);

  virtual char *name(std::int32_t dispatch);
  virtual cQelArray *fields(std::int32_t dispatch);

  char *m_Name;
  cQelArray *m_Fields;
};

extern std::int16_t gTally_CollectionModelFieldID;
extern std::int16_t gTally_CollectionModelID;

// The eleven template names, in the order the selection dialog offers them.
cQelArray *getTemplateNames();
// The template of that name (letter case ignored), or null for none.
CollectionModel *getCollectionModel(char *name);

#endif
