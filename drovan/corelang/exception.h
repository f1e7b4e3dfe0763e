// cQelException: the object every raise carries; the language's "cException".
#ifndef DROVAN_CORELANG_EXCEPTION_H
#define DROVAN_CORELANG_EXCEPTION_H

#include <cstdint>

#include "corelang/object.h"
#include "corelang/qellimits.h"

// Major codes for exceptions.
enum cMajExceptCode : int32_t {
  cMajExNone = 0,
  cMajExCompile = 1,
  cMajExRuntime = 2,
  cMajExInterrupt = 3,
  cMajExUser = 5,
};

// Minor codes for exceptions.
enum cMinExceptCode : int32_t {
  cMinExUndefined = 0,
  cMinExCompile = 1000000,
  cMinExRuntime = 2000000,
  cMinExInterrupt = 3000000,
  cMinExUser = 5000000,
};

// The language's type identifier of "cException".
constexpr short kQelTypeException = 55;

class cQelException : public cQelObject {
public:
  cQelException(int32_t major, int32_t minor, const char *text);

  // Allocates in the collected memory, constructs and stamps type 55.
  static cQelException *create(int32_t major, int32_t minor, const char *text);

  void CopyParts() override;

  // The native interface.
  virtual void SetCodes(int32_t major, int32_t minor);
  virtual void AllocateText(int32_t length);
  virtual void SetText(const char *text);
  virtual void SetTruncatedText(const char *text);
  virtual void AllocateContext(int32_t length);
  virtual void SetContext(const char *text);
  virtual void SetTruncatedContext(const char *text);
  virtual void SetReported(int16_t reported);
  virtual int32_t GetMajor();
  virtual int32_t GetMinor();
  virtual char *GetText();
  virtual int32_t GetTextLen();
  virtual char *GetContext();
  virtual int32_t GetContextLen();
  virtual int16_t WasReported();
  // The language's methods.
  virtual char *context();
  virtual void contextSet(const char *text);
  virtual int32_t majorCode();
  virtual void majorCodeSet(int32_t major);
  virtual int32_t minorCode();
  virtual void minorCodeSet(int32_t minor);
  virtual char *text();
  virtual void textSet(const char *text);
  virtual void userDataSet(Any value);
  virtual Any userData();

  int32_t myMajorCode;
  int32_t myMinorCode;
  int16_t myReported;
  int32_t myTextLen;
  char *myText;
  int32_t myContextLen;
  char *myContext;
  Any myUserData;

private:
  // Stores text into a buffer of the given capacity, growing it up to limit
  // (no limit when negative) and cutting the copy at the capacity.
  static void store(char *&buffer, int32_t &capacity, const char *text, int32_t limit);
};

// A fresh exception (2, 2000000, empty text); fatal before the collected
// memory exists.
cQelException *Qel_Exception();
// Before the language throws an exception object: a major code cMajExNone
// becomes cMajExUser (with a warning); the reported flag is cleared.
void Qel_CheckException(cQelException *exception);
// Registers the language class "cException" (called by the class table).
void Qel_FinishExceptionSyms();

#endif
