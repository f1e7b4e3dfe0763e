// cQelSpec: a format specification, which writes one value as text of a
// given width into an output buffer, and its three simple kinds: constant
// text, true/false texts and strings with case conversion.
//
// Specs are elements of a doubly linked list so that a format (format.h)
// can hold them in order. Every writer honours the buffer contract of
// Qel_SafeCopy: it never writes at or past the limit, always terminates,
// and returns the terminator's position, or null once the buffer is full;
// a null position makes every later write a no-op.
#ifndef DROVAN_FORMATS_SPEC_H
#define DROVAN_FORMATS_SPEC_H

#include "corelang/any.h"
#include "corelang/dbllist.h"

#include <cstdint>

constexpr short kQelTypeFormat = 57;
constexpr short kQelTypeSpec = 58;
constexpr short kQelTypeBoolSpec = 59;
constexpr short kQelTypeCharsSpec = 60;
constexpr short kQelTypeStringSpec = 61;

// Registration flag of the format classes and their functions.
constexpr short kQelFormatRegFlag = 4;

class cQelSpec : public cQelDoubleList {
public:
  cQelSpec();

  // Writes the text of value between start and limit. The base asks a
  // language override of apply for the text when dispatch is set, and is
  // abstract otherwise.
  virtual char *Pad(const char *text, char *start, char *limit);
  virtual char *Apply(std::int32_t dispatch, Any value, char *start, char *limit);

  // A new spec of the standard name (format.cpp), or null.
  static cQelSpec *cfMakeSpec(const char *name);

  std::int16_t myWidth; // 0: the text as it is
  char myPadChar;       // ' '
  char myOverChar;      // '*'
  std::int16_t myPadOnLeft;
  std::int16_t myTruncate; // cut a long text instead of showing overflow
};

class cQelCharsSpec : public cQelSpec {
public:
  // The first length characters of text (-1: all; null: the empty text).
  cQelCharsSpec(const char *text, std::int32_t length);
  static cQelCharsSpec *create(const char *text, std::int32_t length);

  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;
  void CopyParts() override;

  char *myString;
};

class cQelBoolSpec : public cQelSpec {
public:
  cQelBoolSpec(const char *trueText, const char *falseText);
  static cQelBoolSpec *create(const char *trueText, const char *falseText);

  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;
  void CopyParts() override;

  char *myTrueStr;  // null: "True"
  char *myFalseStr; // null: "False"
};

// Case rules of cQelStringSpec.
enum : std::int16_t {
  kQelCaseAsIs = 1,
  kQelCaseUpper = 2,
  kQelCaseLower = 3,
  kQelCaseFirstUpper = 4,
};

class cQelStringSpec : public cQelSpec {
public:
  cQelStringSpec();
  static cQelStringSpec *create();

  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;

  std::int16_t myCase;
};

cQelCharsSpec *Qel_NewCharsSpec(const char *text);
cQelBoolSpec *Qel_NewBoolSpec(const char *trueText, const char *falseText);
cQelStringSpec *Qel_NewStringSpec();

// The raise of "Unexpected object of type %d in <where>" for a value of
// the wrong type.
[[noreturn]] void Qel_SpecUnexpected(Any value, const char *where);

void Qel_FinishSpecSyms();
void Qel_FinishCharsSpecSyms();
void Qel_FinishBoolSpecSyms();
void Qel_FinishStringSpecSyms();

#endif
