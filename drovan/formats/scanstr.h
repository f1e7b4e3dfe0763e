// cQelScanString: a cursor over one string with typed reads (cScanString,
// 38): the next character, the next blank-separated or quoted token, the
// token as a long or a double, the next line, and two splitters that answer
// arrays of pieces. In double-byte mode a lead byte and its trail are one
// character.
#ifndef DROVAN_FORMATS_SCANSTR_H
#define DROVAN_FORMATS_SCANSTR_H

#include "corelang/object.h"

#include <cstdint>

constexpr short kQelTypeScanString = 38;

class cQelScanString : public cQelObject {
public:
  // The text is scanned as given, not copied; null scans the empty string.
  cQelScanString(char *text, std::int32_t skipAfter);

  static cQelScanString *create(char *text, std::int32_t skipAfter);

  void CopyParts() override;

  virtual void Reset();
  virtual std::int32_t AtEof();
  // Bytes before the cursor; characters in double-byte mode.
  virtual std::int32_t Getpos();
  virtual void Setpos(std::int32_t position);
  virtual void Skipws();
  // The code of the next character (-1 at the end); a double-byte
  // character's code is lead * 256 + trail as a signed 16-bit value.
  virtual short Getchar();
  // The next blank-separated or quoted token; null at the end.
  virtual char *Getstring();
  // The bytes up to the next line feed; null at the end.
  virtual char *Getline();
  virtual std::int32_t Getint();
  virtual double Getdouble();
  virtual void Skipbytes(std::int32_t count);
  // Null at the end; else exactly maxPieces strings (below 1: as many as
  // the separators make).
  virtual cQelArray *Split(short separator, std::int32_t maxPieces);
  // Exactly maxPieces words (below 1: every word left).
  virtual cQelArray *FindWords(char *punctuation, std::int32_t maxPieces);

  virtual std::int32_t atEof();
  virtual cQelArray *findWords(char *punctuation, std::int32_t maxPieces);
  virtual std::int32_t getChar();
  virtual double getDouble();
  virtual std::int32_t getInt();
  virtual char *getLine();
  virtual char *getString();
  virtual std::int32_t length();
  virtual std::int32_t pos();
  virtual void posSet(std::int32_t position);
  virtual void reset();
  virtual void skipChars(std::int32_t count);
  virtual void skipWhiteSpace();
  virtual cQelArray *split(short separator, std::int32_t maxPieces);
  virtual char *srcString();

  char *mySrcString;
  std::int32_t myCursor;    // byte offset of the next character
  std::int32_t myLength;    // bytes
  std::int32_t mySkipAfter; // a token read skips the white space after it

private:
  // Bytes of the character at a byte offset: 2 for a lead byte with a
  // trail in double-byte mode, else 1.
  std::int32_t widthAt(std::int32_t offset) const;
  // Code of the character at a byte offset.
  std::int32_t codeAt(std::int32_t offset) const;
  std::int32_t charsBefore(std::int32_t offset) const;
};

void Qel_FinishScanStringSyms();

#endif
