/*
 * Answers questions about an open table's header from the stored fields, after requireOpen has
 * asked the subclass through tableOpen and called unopenedError if there is no table.
 */
#include "dbtable.h"

#include "dbaseint.h"
#include "drovan/arrays.h"
#include "drovan/errors.h"

void cdDBaseTable::requireOpen() {
  if (!tableOpen())
    unopenedError();
}

char *cdDBaseTable::fileType() {
  requireOpen();
  return myFileType;
}

int32_t cdDBaseTable::nRecords() {
  requireOpen();
  return myNRecords;
}

int32_t cdDBaseTable::nFields() {
  requireOpen();
  return myNFields;
}

int32_t cdDBaseTable::fieldLength() {
  requireOpen();
  return myRecLength;
}

cQelArray *cdDBaseTable::metaData() {
  requireOpen();
  return myFields;
}

cdDBaseFieldInfo *cdDBaseTable::fieldMetaData(int32_t index) {
  requireOpen();
  // With 3 fields, indexes 0 to 2 pass and 3 is refused.
  if (index < 0 || index >= myNFields)
    Qel_UserError(myIndexError, nullptr);
  return static_cast<cdDBaseFieldInfo *>(myFields->getPointer(index));
}
