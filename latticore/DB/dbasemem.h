// The memo file of a dBase table: its texts in entries on 512-byte blocks,
// in a ".DBT" file beside the table; the table's memo field holds the
// entry's block number.
#ifndef LATTICORE_DB_DBASEMEM_H
#define LATTICORE_DB_DBASEMEM_H

#include <cstdint>
#include <string>

#include "dbfile.h"
#include "drovan/values.h"

class cQelArray;

// The memo file of the table with the given base name: base + extension
// as it lies on disk, whatever the case of the extension (the "pyw.dbt"
// of other programs for ".DBT"); base + extension when there is none.
std::string Latti_MemoFileName(const std::string &base, const std::string &extension);
// Whether the entry at offset at begins with the marker of a dBase IV entry.
bool Latti_MemoMarkerAt(DbFile &file, int64_t at);
// The text of a dBase III entry at offset at: no marker or length, the text
// up to its end mark (0x1A, written twice) or the end of the file.
std::string Latti_DBaseIIIText(DbFile &file, int64_t at);

class cdDBaseMemoBase : public cQelObject {
public:
  cdDBaseMemoBase();

  // Opens baseName + ".DBT" (its extension in any case) and reads its
  // header; raises the memo error, naming the file, when it cannot.
  virtual void open(const char *baseName);
  virtual void close();
  virtual void fillMetaData();
  virtual void createFile(const char *name);
  virtual int32_t memoFileExists(const char *baseName);
  virtual void deleteFile(const char *baseName);

  void CopyParts() override;

  int32_t myFirstFreeBlock = 0;
  char *myDBFFileName = nullptr;
  int32_t myBlockLength = 512;
  int32_t myDBASEIII = 0;
  char *myExtension = nullptr;
  DbFile myFile;

protected:
  [[noreturn]] void invalid();
};

class cdDBaseMemoReader : public cdDBaseMemoBase {
public:
  cdDBaseMemoReader();
  void createFile(const char *name) override;
  // The text of the entry at block index into text (a char array).
  virtual void getMemoAt(int32_t index, cQelArray *text);
  // The same text as a string (for the table classes).
  char *memoText(int32_t index);
  std::string memoBytes(int32_t index);
};

class cdDBaseMemoWriter : public cdDBaseMemoBase {
public:
  cdDBaseMemoWriter();
  void open(const char *baseName) override;
  void createFile(const char *name) override;
  void close() override;
  virtual void createMemoFile(const char *baseName);
  // Appends text (a char array); the new entry's block number.
  virtual int32_t appendMemo(cQelArray *text);
  int32_t appendText(const char *text, std::size_t n);

  int32_t myNextOpenBlock = 0;
  int32_t myAppended = 0;
};

#endif
