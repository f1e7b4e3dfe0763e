// Deferred parameter symbols of native procedures. A procedure's entry in
// the list is a run of (slot, name) pairs: one byte, the parameter's frame
// slot (its offset / 8, which also indexes psym_ptypes), then the name and
// its terminating zero, where an empty name stands for the return value
// (slot 0) or the receiver (slot 1); a byte kEnd closes the run.
#include "corelang/parmsyms.h"

#include "corelang/error.h"
#include "corelang/langcpp.h"
#include "corelang/members.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned char kEnd = 0xFF;
constexpr std::size_t kChunkBytes = 16384;

// Runs are appended to the current chunk; a run that must grow and is not
// the last written moves to the end (registration adds a procedure's
// parameters one after another, so this is rare). Chunks live as long as
// the process: a run is small and read once.
char *gTail = nullptr;
char *gLimit = nullptr;
bool gMayBePending = false;
// The run written last, which ends at gTail: its length is known without
// walking it, and it grows in place.
char *gLastRun = nullptr;

std::size_t runLength(const char *run) {
  const char *p = run;
  while (static_cast<unsigned char>(*p) != kEnd) {
    ++p;
    p += std::strlen(p) + 1;
  }
  return static_cast<std::size_t>(p - run);
}

char *room(std::size_t bytes) {
  if (static_cast<std::size_t>(gLimit - gTail) >= bytes)
    return gTail;
  std::size_t size = bytes > kChunkBytes ? bytes : kChunkBytes;
  auto *chunk = static_cast<char *>(std::malloc(size));
  if (!chunk)
    Qel_RuntimeError("Out of memory registering parameters");
  gTail = chunk;
  gLimit = chunk + size;
  return gTail;
}

const char *storedName(const char *name, int16_t slot) {
  if ((slot == 0 && name == gQel_CppReturnString) || (slot == 1 && name == gQel_CppThisString))
    return "";
  return name;
}

const char *givenName(const char *stored, int slot) {
  if (*stored)
    return stored;
  return slot == 0 ? gQel_CppReturnString : gQel_CppThisString;
}

} // namespace

bool Qel_DeferParameterSym(cQelCppProcSym *proc, const char *name, int16_t offset) {
  if (proc->psym_argsandlocals && !proc->cpsym_pendingparms)
    return false;
  QEL_ASSERT(offset >= 0 && offset % 8 == 0 && offset / 8 <= QEL_MAX_PARAMS, "parmsyms", 1);
  const char *text = storedName(name, offset / 8);
  std::size_t add = 1 + std::strlen(text) + 1;
  char *run = proc->cpsym_pendingparms;
  bool last = run && run == gLastRun;
  std::size_t old = !run ? 0 : last ? static_cast<std::size_t>(gTail - 1 - run) : runLength(run);
  char *at;
  if (last && static_cast<std::size_t>(gLimit - gTail) >= add) {
    at = run + old; // the last run written grows in place over its end byte
  } else {
    char *fresh = room(old + add + 1);
    if (old)
      std::memcpy(fresh, run, old);
    run = fresh;
    at = fresh + old;
  }
  *at++ = static_cast<char>(offset / 8);
  std::memcpy(at, text, add - 1);
  at += add - 1;
  *at++ = static_cast<char>(kEnd);
  gTail = at;
  gLastRun = run;
  proc->cpsym_pendingparms = run;
  gMayBePending = true;
  return true;
}

void Qel_MakeParameterSyms(cQelProcSym *proc) {
  if (!proc || proc->typeID() != kQelCppProcSymID)
    return;
  auto *cpp = static_cast<cQelCppProcSym *>(proc);
  const char *p = cpp->cpsym_pendingparms;
  if (!p)
    return;
  // Taken first: the symbols made below may collect, and a run is read once.
  cpp->cpsym_pendingparms = nullptr;
  while (static_cast<unsigned char>(*p) != kEnd) {
    int slot = static_cast<unsigned char>(*p++);
    const char *name = givenName(p, slot);
    p += std::strlen(p) + 1;
    cQelLocalSym *local = Qel_NewLocalSym(name, proc->psym_ptypes[slot], static_cast<int16_t>(8 * slot));
    local->sym_codespace = proc->sym_codespace;
    local->sym_compinfo = proc->sym_compinfo;
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&proc->psym_argsandlocals), local);
  }
}

void Qel_MakeAllParameterSyms() {
  // Every procedure exists before its list is made.
  Qel_MakeAllMembers();
  if (!gMayBePending)
    return;
  gMayBePending = false;
  for (cQelSym *s = *Qel_CppProcSymsHead(); s; s = s->sym_next)
    Qel_MakeParameterSyms(static_cast<cQelProcSym *>(s));
  for (cQelSym *s = *Qel_StructSymsHead(); s; s = s->sym_next) {
    if (s->typeID() != kQelStructSymID)
      continue;
    for (cQelSym *m = Qel_ClassMethods(static_cast<cQelStructSym *>(s)); m; m = m->sym_next)
      Qel_MakeParameterSyms(static_cast<cQelProcSym *>(m));
  }
}
