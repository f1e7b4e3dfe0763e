// What cdDBase and cdDBaseReader both keep of an open table's header, and
// the accessors that answer it.
#ifndef LATTICORE_DB_DBTABLE_H
#define LATTICORE_DB_DBTABLE_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;
class cdDBaseFieldInfo;

class cdDBaseTable : public cQelObject {
public:
  virtual char *fileType();
  virtual int32_t nRecords();
  virtual int32_t nFields();
  virtual int32_t fieldLength();
  virtual cQelArray *metaData();
  virtual cdDBaseFieldInfo *fieldMetaData(int32_t index);
  // Raised by every accessor while no table is open.
  virtual void unopenedError() = 0;

  char *myFileType = nullptr;
  int32_t myNRecords = 0;
  int32_t myNFields = 0;
  int32_t myRecOffset = 0;
  int32_t myRecLength = 0;
  cQelArray *myFields = nullptr;

protected:
  // indexError: the message for a field index out of range.
  explicit cdDBaseTable(const char *indexError) : myIndexError(indexError) {}
  virtual bool tableOpen() = 0;
  void requireOpen();

private:
  const char *myIndexError;
};

#endif
