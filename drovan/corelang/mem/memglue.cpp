// The allocation entry points the rest of the system calls, and the ties of
// the collected memory to its neighbours (switches, errors, console, the
// interpreter's stacks).
#include "corelang/mem/memprivate.h"

#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/errout.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/object.h"
#include "corelang/parser.h"
#include "corelang/prefs.h"
#include "corelang/procsym.h"
#include "corelang/profile.h"
#include "corelang/runtime.h"
#include "corelang/upper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace qelmem;

int32_t gQel_GcTimesInvoked = 0;
int32_t gQel_GcTotalTicks = 0;

namespace qelmem {

bool (*gLimitPrompt)(const char *, const char *, char *, unsigned) = nullptr;

void memAssertFailed(const char *tag, int line) { Qel_MemAssert(tag, static_cast<int16_t>(line)); }

void qelAssertFailed(const char *tag, int line) { Qel_Assert(tag, static_cast<int16_t>(line)); }

void memFatal(const char *message) { Qel_Fatal("%s", message); }

void memRuntimeError(const char *format, ...) {
  va_list args;
  va_start(args, format);
  Qel_VRuntimeError(format, args);
}

bool paranoia() { return gQel->MemParanoia != 0; }
bool collectPreCheck() { return gQel->MemCollectPreCheck != 0; }
bool collectPostCheck() { return gQel->MemCollectPostCheck != 0; }
bool collectMessages() { return gQel->MemCollectMessages != 0; }
bool soloAllocMessages() { return gQel->MemSoloAllocMessages != 0; }
bool windowsEnabled() { return gQel->WindowsEnabled != 0; }
// The preferences store is not part of every program; without it the
// preference ".BatchMode" has its default, false.
// The preference ".BatchMode": no one to ask for a higher limit.
bool batchMode() { return Qel_GetBooleanPreference(".BatchMode") != 0; }

int16_t currentCodeSpace() { return gQel_CodeSpace; }

int32_t objectTypeId(uintptr_t block) { return reinterpret_cast<const cQelObject *>(block)->typeID(); }

void interpreterRoot(int which, uintptr_t &start, uint32_t &length) {
  start = 0;
  length = 0;
  switch (which) {
  case 2: // the language stack, the slot at the stack pointer included
    if (gQel_LangStack && gQel_SP >= gQel_LangStack) {
      start = reinterpret_cast<uintptr_t>(gQel_LangStack);
      length = static_cast<uint32_t>(gQel_SP - gQel_LangStack + 8);
    }
    break;
  case 4: // the lexer's token stack
    if (gQel_TokenStack) {
      start = reinterpret_cast<uintptr_t>(gQel_TokenStack);
      length = static_cast<uint32_t>(QEL_LEX_TOKENSTACK * sizeof(tokenentry));
    }
    break;
  case 3: // the parser's value stack, while a parse is under way
    Qel_ParserValueStackRoot(start, length);
    break;
  default: break;
  }
}

void consoleWrite(const char *text) { qelrt::consolePrintf("%s", text); }

void warningWrite(const char *text) { qelrt::errorOutput(text); }

bool promptLimit(const char *message, const char *defaultAnswer, char *answer, unsigned size) {
  if (gLimitPrompt)
    return gLimitPrompt(message, defaultAnswer, answer, size);
  // The windowing classes' prompt dialog; without them the answer is Cancel.
  const char *text = Qel_Upper().promptForText(
      nullptr, 20, 20, const_cast<char *>("Increase Memory Limit"), const_cast<char *>(message),
      const_cast<char *>("OK"), const_cast<char *>("Cancel"), const_cast<char *>(defaultAnswer));
  if (!text)
    return false;
  std::snprintf(answer, size, "%s", text);
  return true;
}

void profileCollectStart() {
  if (!gQel->ProfilerOn)
    return;
  ++gQel_GcTimesInvoked;
  // The time so far is the running procedure's; the collection's own goes
  // to the collector.
  Qel_ProfileCharge(gQel_Proc);
}

void profileCollectEnd() {
  if (!gQel->ProfilerOn)
    return;
  int32_t now = Qel_EnvGetTickCount();
  gQel_GcTotalTicks += now - gQel_CurrentTickCount;
  gQel_CurrentTickCount = now;
  gQel_HasStats = 1;
}

void notifyCollected() {
  qelrt::collectionDone();
  gQel_InstCounter = gQel_InstLimit;
}

void beep() { qelrt::beep(1); }

} // namespace qelmem

void Qel_MemSetLimitPrompt(bool (*prompt)(const char *message, const char *defaultAnswer, char *answer,
                                          unsigned answerSize)) {
  gLimitPrompt = prompt;
}

// ---- Allocation entry points ------------------------------------------------

namespace {

__attribute__((noinline)) void checkBlock(void *block, unsigned size) {
  QEL_ASSERT(Qel_IsMemoryBlock(block), "memglue", __LINE__);
  QEL_ASSERT(Qel_MemCsBlockSize(block) >= size, "memglue", __LINE__);
}

// In line: every allocation passes here, and the checks are mostly off.
inline void checkResult(void *block, unsigned size) {
  if (__builtin_expect(paranoia(), 0))
    checkBlock(block, size);
}

bool numericElement(int16_t elementType) { return elementType >= 10 && elementType <= 14; }

} // namespace

// The guarded allocation, bound inside the library.
inline void *guardedAllocate(unsigned size, int pointerFree) {
  MEM_ASSERT("memglue", gHeap.initialized);
  MEM_ASSERT("memglue", !gHeap.collecting);
  return allocate(size, pointerFree != 0);
}

cQelObject *Qel_MemObjectAlloc(unsigned size, int isObject, int pointerFree) {
  QEL_ASSERT(size != 0, "memglue", __LINE__);
  void *block = guardedAllocate(size, pointerFree);
  if (isObject)
    headerOf(reinterpret_cast<uintptr_t>(block))->flags |= kObjectMark;
  checkResult(block, size);
  return static_cast<cQelObject *>(block);
}

char *Qel_MemStringAlloc(unsigned length) {
  QEL_ASSERT(length != 0, "memglue", __LINE__);
  void *block = guardedAllocate(length, 1);
  checkResult(block, length);
  return static_cast<char *>(block);
}

char *Qel_MemStringAllocForFill(unsigned length) {
  QEL_ASSERT(length != 0, "memglue", __LINE__);
  MEM_ASSERT("memglue", gHeap.initialized);
  MEM_ASSERT("memglue", !gHeap.collecting);
  void *block = allocateForFill(length, true);
  checkResult(block, length);
  return static_cast<char *>(block);
}

void *Qel_MemArrayAlloc(unsigned length, int16_t elementType) {
  QEL_ASSERT(length != 0, "memglue", __LINE__);
  void *block = guardedAllocate(length, numericElement(elementType));
  checkResult(block, length);
  return block;
}

void *Qel_MemArrayRealloc(cQelArray *array, unsigned length, int16_t elementType) {
  if (array->mDimensionality == 1 && array->mElementSize > 0 && array->mBody) {
    unsigned have = static_cast<unsigned>(array->mElementSize) * static_cast<unsigned>(array->mNext[0]);
    if (have > 0 && have < length && (have - 1) / 4 == (length - 1) / 4) {
      std::memset(array->mBody + have, 0, length - have);
      array->mNext[0] = static_cast<int32_t>(length / array->mElementSize);
      return array->mBody;
    }
  }
  return Qel_MemArrayAlloc(length, elementType);
}

void *Qel_MemQELCodeAlloc(unsigned size) {
  QEL_ASSERT(size != 0, "memglue", __LINE__);
  void *block = guardedAllocate(size, 1);
  checkResult(block, size);
  return block;
}

cQelObject *Qel_MemObjectClone(cQelObject *object) {
  auto *copy = static_cast<cQelObject *>(Qel_MemCsBlockCopy(object));
  if (paranoia()) {
    QEL_ASSERT(Qel_IsMemoryBlock(copy), "memglue", __LINE__);
    QEL_ASSERT(Qel_MemCsBlockSize(copy) >= Qel_MemCsBlockSize(object), "memglue", __LINE__);
    QEL_ASSERT(copy->typeID() == object->typeID(), "memglue", __LINE__);
  }
  return copy;
}

// Before set-up and after the release nothing is a block.
int Qel_IsMemoryBlock(void *address) { return gHeap.initialized ? Qel_MemCsIsBlock(address) : 0; }
