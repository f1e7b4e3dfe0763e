// cdDBaseReader: reads dBase tables without ever writing them. More
// tolerant than cdDBase: any version byte, a guessed byte order, the
// last-update date, and placeholders for the memo, general and picture
// fields it cannot read.
#ifndef LATTICORE_DB_DBASEREADER_H
#define LATTICORE_DB_DBASEREADER_H

#include <cstdint>

#include "dbaseint.h"
#include "dbfile.h"
#include "dbtable.h"
#include "drovan/values.h"

class cQelArray;
class cQelDateTime;
class cQelWindow;

class cdDBaseReader : public cdDBaseTable {
public:
  cdDBaseReader();
  void CopyParts() override;

  virtual int32_t open(const char *fname, cQelWindow *parent);
  virtual void close();
  virtual int32_t isOpen();
  virtual cQelDateTime *updateTime();
  virtual cQelArray *firstRecord();
  virtual cQelArray *nextRecord();
  virtual cQelArray *oneRecord();
  virtual char *firstTextRecord();
  virtual char *nextTextRecord();
  void unopenedError() override;

  int32_t myIterationInProgress = 0;
  cQelDateTime *myUpdateTime = nullptr;
  DbFile myFile;
  DbFile myMemoFile;

protected:
  bool tableOpen() override { return myFile.isOpen(); }

private:
  void forget();
  Any memoValue(const std::string &text);
};

#endif
