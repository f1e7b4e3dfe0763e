// cdDBaseReader: reads dBase tables without ever writing them. More
// tolerant than cdDBase: any version byte, a guessed byte order, the
// last-update date, and placeholders for the memo, general and picture
// fields it cannot read.
#ifndef LATTICORE_DB_DBASEREADER_H
#define LATTICORE_DB_DBASEREADER_H

#include <cstdint>

#include "dbaseint.h"
#include "dbfile.h"
#include "drovan/values.h"

class cQelArray;
class cQelDateTime;
class cQelWindow;

class cdDBaseReader : public cQelObject {
public:
  cdDBaseReader();
  void CopyParts() override;

  virtual int32_t open(const char *fname, cQelWindow *parent);
  virtual void close();
  virtual int32_t isOpen();
  virtual char *fileType();
  virtual int32_t nRecords();
  virtual int32_t nFields();
  virtual int32_t fieldLength();
  virtual cQelDateTime *updateTime();
  virtual cQelArray *metaData();
  virtual cdDBaseFieldInfo *fieldMetaData(int32_t index);
  virtual cQelArray *firstRecord();
  virtual cQelArray *nextRecord();
  virtual cQelArray *oneRecord();
  virtual char *firstTextRecord();
  virtual char *nextTextRecord();
  virtual void unopenedError();

  char *myFileType = nullptr;
  int32_t myNRecords = 0;
  int32_t myNFields = 0;
  int32_t myRecOffset = 0;
  int32_t myRecLength = 0;
  cQelArray *myFields = nullptr;
  int32_t myIterationInProgress = 0;
  cQelDateTime *myUpdateTime = nullptr;
  DbFile myFile;
  DbFile myMemoFile;

private:
  void requireOpen();
  void forget();
  Any memoValue(const std::string &text);
};

#endif
