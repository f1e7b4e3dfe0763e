/*
 * Keeps an exception's codes, text, context and user data, and makes the fresh exceptions that the
 * raise functions fill in. The text and the context each have a collected buffer with its capacity
 * beside it, and the four setters go through store, which reuses the buffer while the new text
 * fits. Both buffers begin as the shared empty string once that exists, so no write may reach it.
 * The accessors in lower case pass on to the same methods.
 */
#include "corelang/exception.h"

#include <cstring>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"

namespace {

// A collected buffer of length + 1 characters.
char *newBuffer(int32_t length) { return Qel_MemStringAlloc(static_cast<unsigned>(length) + 1); }

// The shared empty string, or a fresh one before it exists.
char *emptyText() { return gQel_NullString ? gQel_NullString : newBuffer(0); }

} // namespace

cQelException::cQelException(int32_t major, int32_t minor, const char *text)
    : myMajorCode(major), myMinorCode(minor), myReported(0), myTextLen(0), myText(emptyText()),
      myContextLen(0), myContext(emptyText()), myUserData() {
  if (text && text != gQel_NullString)
    textSet(text);
}

// The constructor leaves the type identifier unset, so exceptions are made through here.
cQelException *cQelException::create(int32_t major, int32_t minor, const char *text) {
  auto *exception = new cQelException(major, minor, text);
  exception->SetTypeID(kQelTypeException);
  return exception;
}

// Capacity leaves out the end character, and a negative limit means none. With capacity 0 and a
// limit of 1000, a text of 3000 gets a buffer for 1000 and is cut there; a text of 5 stored next
// reuses that buffer, and the capacity stays 1000.
void cQelException::store(char *&buffer, int32_t &capacity, const char *text, int32_t limit) {
  if (!text)
    text = "";
  auto length = static_cast<int32_t>(std::strlen(text));
  if (length > capacity && capacity < (limit < 0 ? length : limit)) {
    int32_t grown = limit < 0 || length < limit ? length : limit;
    buffer = newBuffer(grown);
    capacity = grown;
  }
  // The shared empty string is never written.
  if (buffer == gQel_NullString)
    return;
  int32_t copied = length < capacity ? length : capacity;
  std::memcpy(buffer, text, static_cast<std::size_t>(copied));
  buffer[copied] = '\0';
}

// Gives this object buffers of its own in place of the ones it holds. They are sized by capacity,
// not by the current text, so that the stored capacities remain true for later calls of store.
void cQelException::CopyParts() {
  char *text = newBuffer(myTextLen);
  std::memcpy(text, myText, std::strlen(myText) + 1);
  myText = text;
  char *context = newBuffer(myContextLen);
  std::memcpy(context, myContext, std::strlen(myContext) + 1);
  myContext = context;
  cQelObject::CopyParts();
}

void cQelException::SetCodes(int32_t major, int32_t minor) {
  myMajorCode = major;
  myMinorCode = minor;
}

// The old text is not carried over into the new buffer.
void cQelException::AllocateText(int32_t length) {
  myText = newBuffer(length);
  myTextLen = length;
}

void cQelException::SetText(const char *text) { store(myText, myTextLen, text, -1); }

void cQelException::SetTruncatedText(const char *text) {
  store(myText, myTextLen, text, kQelExceptionTextLimit);
}

void cQelException::AllocateContext(int32_t length) {
  myContext = newBuffer(length);
  myContextLen = length;
}

void cQelException::SetContext(const char *text) { store(myContext, myContextLen, text, -1); }

void cQelException::SetTruncatedContext(const char *text) {
  store(myContext, myContextLen, text, kQelExceptionTextLimit);
}

void cQelException::SetReported(int16_t reported) { myReported = reported; }
int32_t cQelException::GetMajor() { return myMajorCode; }
int32_t cQelException::GetMinor() { return myMinorCode; }
char *cQelException::GetText() { return myText; }
// This is the capacity, not the current length: after a text of 40 characters is replaced by one
// of 5 it still gives 40.
int32_t cQelException::GetTextLen() { return myTextLen; }
char *cQelException::GetContext() { return myContext; }
int32_t cQelException::GetContextLen() { return myContextLen; }
int16_t cQelException::WasReported() { return myReported; }

char *cQelException::context() { return GetContext(); }
void cQelException::contextSet(const char *text) { SetContext(text); }
int32_t cQelException::majorCode() { return GetMajor(); }
void cQelException::majorCodeSet(int32_t major) { SetCodes(major, myMinorCode); }
int32_t cQelException::minorCode() { return GetMinor(); }
void cQelException::minorCodeSet(int32_t minor) { SetCodes(myMajorCode, minor); }
char *cQelException::text() { return GetText(); }
void cQelException::textSet(const char *text) { SetText(text); }
void cQelException::userDataSet(Any value) { myUserData = value; }
Any cQelException::userData() { return myUserData; }

cQelException *Qel_Exception() {
  if (!Qel_MemCsIsInitialized())
    Qel_DisplayFatalError("Attempt to create exception object before initialization is complete");
  return cQelException::create(cMajExRuntime, cMinExRuntime, nullptr);
}

void Qel_CheckException(cQelException *exception) {
  if (exception->GetMajor() == cMajExNone) {
    Qel_RuntimeWarning("Illegal attempt to throw an exception with major code cMajExNone -\n"
                       " changing it to cMajExUser");
    exception->SetCodes(cMajExUser, exception->GetMinor());
  }
  // Cleared so that an object thrown a second time is reported again.
  exception->SetReported(0);
}
