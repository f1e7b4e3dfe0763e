// The dBase table file (".dbf") and its reader-writer cdDBase: opens a
// table for reading or for appending records, creates new tables, and keeps
// memo texts in the memo file beside the table (dbasemem.h).
#ifndef LATTICORE_DB_DBASEINT_H
#define LATTICORE_DB_DBASEINT_H

#include <cstdint>
#include <functional>
#include <string>

#include "dbfile.h"
#include "dbtable.h"
#include "drovan/values.h"

class cQelArray;
class cQelWindow;
class cdDBaseMemoReader;
class cdDBaseMemoWriter;

// One field descriptor.
class cdDBaseFieldInfo : public cQelObject {
public:
  cdDBaseFieldInfo();

  char *myFieldName = nullptr;
  char myDataType = 'C';
  int16_t myDisplacement = 0;
  int16_t myFieldLen = 0;
  int16_t myDecimals = 0;
};

enum eCdFileMode : int32_t { kCdRead = 0, kCdWrite = 1 };

class cdDBase : public cdDBaseTable {
public:
  cdDBase();
  void CopyParts() override;

  virtual int32_t create(const char *fname, cQelArray *metaData);
  virtual int32_t open(const char *fname, cQelWindow *parent, int32_t cdMode);
  virtual void close();
  virtual int32_t isOpen();
  virtual char *fileName();
  virtual void reset();
  virtual cQelArray *firstRecord();
  virtual cQelArray *nextRecord();
  virtual cQelArray *oneRecord();
  virtual char *firstTextRecord();
  virtual char *nextTextRecord();
  virtual void putNextRecord(cQelArray *data);
  virtual int32_t deleteFile(const char *fname);
  virtual void putFieldData(cdDBaseFieldInfo *field);
  virtual int32_t hasMemo(cQelArray *metaData);
  virtual void confirmMetaData(cQelArray *metaData);
  virtual char *makeString(const char *str, int32_t length);
  virtual int32_t swapDataBytes();
  virtual char *baseNameGet(const char *fileName);
  void unopenedError() override;

  cQelArray *myBuffer = nullptr;
  char *myFileName = nullptr;
  int32_t myIterationInProgress = 0;
  int32_t myMode = kCdRead;
  int32_t myNumRecordsAdded = 0;
  cdDBaseMemoReader *myMemoReader = nullptr;
  cdDBaseMemoWriter *myMemoWriter = nullptr;
  int32_t myIsSet = 0;
  DbFile myFile;

protected:
  bool tableOpen() override { return myIsSet != 0; }

private:
  void forget();
  std::string fieldText(cdDBaseFieldInfo *field, Any value);
  Any memoValue(const std::string &text);
};

// ---- Shared with the read-only reader ----

// The type text of a version byte, and whether it announces a memo file.
std::string Latti_DBaseTypeText(int version, bool *known, bool *memo);
// Reads descriptors from offset 32 up to the 0x0D byte (or the end of the
// header or of the file) into a new array of cdDBaseFieldInfo.
cQelArray *Latti_ReadDescriptors(DbFile &file, int32_t headerLength);
// Reads the next live record into record (the record length, flag byte
// excluded); false at the end of the table.
bool Latti_ReadLiveRecord(DbFile &file, std::string &record, int32_t recLength);
// What the two table classes read differently: the reader (typed) gives
// whole numbers of no decimals as integers and logical fields as 1 or 0,
// the table class numbers as doubles and logical fields as "T" or "F";
// each gives its own memo, general and picture fields (memo: the field's
// type and text).
struct Latti_FieldReading {
  bool typed = false;
  std::function<Any(char, const std::string &)> memo;
};
// A field's value from its text in a record.
Any Latti_FieldValue(const cdDBaseFieldInfo &f, const std::string &text, const Latti_FieldReading &reading);
// The next live record's fields as values; nullptr at the end of the
// table, which ends the iteration.
cQelArray *Latti_RecordValues(DbFile &file, int32_t recLength, cQelArray *fields, int32_t nFields,
                              int32_t &inProgress, const Latti_FieldReading &reading);
// The text of the next live record of an iteration begun by
// firstTextRecord; at the end the empty string, and the iteration is over.
char *Latti_NextTextRecord(DbFile &file, int32_t recLength, int32_t &inProgress);
// A C field's text: up to a zero byte, without trailing blanks and tabs.
Any Latti_CharValue(std::string text);
// The value of a number text: false when it is neither an integer nor a
// decimal number; *integer tells which.
bool Latti_ParseNumber(const std::string &text, double *value, bool *integer);
// A date-time from the "YYYYMMDD" text of a D field; NIL when it is none.
Any Latti_DateValue(const std::string &text);
// The block number in a memo field, 0 when it holds none.
int32_t Latti_MemoBlock(const std::string &text);

#endif
