// Loading of compiled libraries and their phase initialisation.
#include "corelang/libload.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "corelang/anydeps.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/errout.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"

// Loads shared objects as code spaces and runs the callbacks they queue in three phases. Both
// loading routes open a code space registration around dlopen, so that whatever the module's
// initialisers push is charged to its number, and drain the three lists afterwards. A code space
// whose callback threw is then undone, symbols first and module last. gQel_CodeSpace ties these
// steps together: it is read when a callback is queued and set again when that callback runs. The
// signature functions fold names into one word and compare a library's value with the base.
int32_t gQel_Signature = 0;
int16_t gQel_CreatingSignature = 0;
int32_t gQel_BaseSignature = 0;
int16_t gQel_DLLCount = 0;
int16_t gQel_LibErrorsOK = 0;

_cppRegProcList *gQel_Phase0 = nullptr;
_cppRegProcList *gQel_Phase1 = nullptr;
_cppRegProcList *gQel_Phase2 = nullptr;

namespace {

// Puts the entry at the head, which is what makes a phase run newest first. The code space is
// taken from gQel_CodeSpace at the time of the call, so a library must register while its
// registration is open.
void push(_cppRegProcList **list, QelPhaseCallback callback) {
  auto *entry = static_cast<_cppRegProcList *>(Qel_EnvAllocPtr(sizeof(_cppRegProcList), 1));
  if (!entry)
    Qel_RuntimeError("Out of memory registering library phases");
  entry->callback = callback;
  entry->codeSpace = gQel_CodeSpace;
  entry->next = *list;
  *list = entry;
}

bool isFailed(const std::vector<int16_t> &failed, int16_t codeSpace) {
  for (int16_t cs : failed)
    if (cs == codeSpace)
      return true;
  return false;
}

// The pointer belongs to the code space entry; a caller that goes on to unload the code space must
// copy the text first.
const char *codeSpaceLabel(int16_t codeSpace) {
  CodeSpace *cs = Qel_CodeSpaceEntry(codeSpace);
  return cs && cs->name ? cs->name : "?";
}

// Runs one phase's list, newest first, each callback under its own trap with
// its code space current. A library's first failure is shown; its later
// callbacks are skipped.
void runPhase(_cppRegProcList **list, std::vector<int16_t> &failed) {
  // The list is detached before any callback runs, so a callback that registers phases builds a
  // fresh list and leaves the one being walked alone.
  _cppRegProcList *entry = *list;
  *list = nullptr;
  while (entry) {
    _cppRegProcList *next = entry->next;
    // A null callback or a failed code space skips only the call; the entry is still freed below.
    if (entry->callback && !isFailed(failed, entry->codeSpace)) {
      gQel_CodeSpace = entry->codeSpace;
      QelPhaseCallback callback = entry->callback;
      // A non-null result is the exception that ended the callback. The failed list is shared by
      // the three phases, so a failure in the first also skips that library's callbacks in the
      // second and third.
      if (cQelException *e = Qel_Protect([&] { callback(); })) {
        failed.push_back(entry->codeSpace);
        char *text = e->GetText();
        std::string message = std::string("Failure to load library ") + codeSpaceLabel(entry->codeSpace) +
                              ":\n" + (text ? text : "");
        qelrt::showError(message.c_str());
      }
    }
    Qel_EnvFreePtr(entry);
    entry = next;
  }
  // Callbacks registered while this phase ran (a library loading another)
  // stay for the next run.
}

// Removes every symbol of a list charged to a code space.
void dropSymbols(cQelSym **head, int16_t codeSpace, bool typed) {
  // typed may be true only for lists of cQelDataSym, because the cast below reads dsym_type. The
  // next link is saved first, as the deletion takes the symbol away.
  cQelSym *s = *head;
  while (s) {
    cQelSym *next = s->sym_next;
    if (s->sym_codespace == codeSpace) {
      // The table entry goes after the deletion, which reads it.
      uint16_t id = typed ? static_cast<cQelDataSym *>(s)->dsym_type : 0;
      Qel_SymDelete(head, s);
      // The slot is cleared only while it still points at this symbol; one that holds another
      // symbol under the same id is kept. s is compared as an address here, not read.
      if (typed && id < kQelTypeTableSize && gQel_ObjectSymbols[id] == s)
        gQel_ObjectSymbols[id] = nullptr;
    }
    s = next;
  }
}

// Enumerators are hashed by name: they leave the hash with their list.
void dropEnumerators(cQelSym **enums, int16_t codeSpace) {
  for (cQelSym *s = *enums; s; s = s->sym_next) {
    auto *e = static_cast<cQelEnumSym *>(s);
    cQelSym **values = reinterpret_cast<cQelSym **>(&e->esym_values);
    // Each deletion moves the head of the values on, which is what ends this loop. The enum itself
    // stays, so this must run before the enums of the code space are dropped.
    while (*values && e->sym_codespace == codeSpace)
      Qel_SymDelete(values, *values);
  }
}

// Members a library added to classes of other code spaces.
void dropForeignMembers(int16_t codeSpace) {
  ++gQel_SymtabVersion;
  Qel_DropPendingMembersOf(codeSpace);
  for (cQelSym *s = *Qel_StructSymsHead(); s; s = s->sym_next) {
    // Classes of the code space itself are dropped whole later, and other symbols in this list
    // have no ssym_ members to cast to.
    if (s->sym_codespace == codeSpace || s->typeID() != kQelStructSymID)
      continue;
    auto *cls = static_cast<cQelStructSym *>(s);
    dropSymbols(reinterpret_cast<cQelSym **>(&cls->ssym_methods), codeSpace, false);
    dropSymbols(reinterpret_cast<cQelSym **>(&cls->ssym_fields), codeSpace, false);
    if (cls->ssym_constructor && cls->ssym_constructor->sym_codespace == codeSpace)
      cls->ssym_constructor = nullptr;
  }
}

// A name ending ".dll" stands for the shared object of the same name.
std::string systemLibraryName(const char *path) {
  // "libs/foo.dll" becomes "libs/foo.so", and the ending is matched in either case. A file that
  // exists under the .dll name keeps its name.
  std::string name = path;
  std::size_t n = name.size();
  // The length test comes first, so the pointer to the last four characters cannot fall before the
  // start.
  if (n < 4 || strcasecmp(name.c_str() + n - 4, ".dll") != 0)
    return name;
  struct stat st;
  if (stat(qelrt::cp1252ToUtf8(name.c_str()).c_str(), &st) == 0)
    return name;
  return name.substr(0, n - 4) + ".so";
}

bool isLibraryName(const char *name) {
  // The ending is case-sensitive and must come last: "foo.so.1" and a bare ".so" are both refused.
  std::size_t n = std::strlen(name);
  return n > 3 && std::strcmp(name + n - 3, ".so") == 0;
}

} // namespace

// ---- Phases -----------------------------------------------------------------------------

int32_t Qel_RegisterPhases(QelPhaseCallback first, QelPhaseCallback second, QelPhaseCallback third) {
  // All three lists get an entry even for null callbacks. Qel_EnvLoadLibrary relies on this: it
  // detects a registration by the changed head of gQel_Phase0.
  push(&gQel_Phase0, first);
  push(&gQel_Phase1, second);
  push(&gQel_Phase2, third);
  return 1;
}

int16_t Qel_DoPhaseInitialization() {
  int16_t saved = gQel_CodeSpace;
  std::vector<int16_t> failed;
  runPhase(&gQel_Phase0, failed);
  runPhase(&gQel_Phase1, failed);
  runPhase(&gQel_Phase2, failed);
  gQel_CodeSpace = saved;
  if (failed.empty())
    return 1;
  // Each failed code space is unloaded once, in ascending order. A failure charged to a number
  // outside this range is shown and makes the result 0, but nothing is unloaded for it.
  std::vector<int16_t> ordered;
  for (int16_t cs = 1; cs <= kQelMaxLoadedCodeSpaces; ++cs)
    if (isFailed(failed, cs))
      ordered.push_back(cs);
  for (int16_t cs : ordered) {
    // Copied now, since the unloading deletes the registration that holds the name.
    std::string name = codeSpaceLabel(cs);
    int16_t unloaded = 0;
    // Each unloading has its own trap, so one that throws leaves unloaded at 0 and the remaining
    // libraries still get their turn.
    if (cQelException *e = Qel_Protect([&] { unloaded = Qel_UnloadFailedLibrary(cs); }))
      qelrt::showError(e->GetText());
    if (unloaded)
      qelrt::consolePrintf("Library %s unloaded due to name conflict errors\n", name.c_str());
  }
  gQel_CodeSpace = saved;
  return 0;
}

// ---- The interface signature ----------------------------------------------------------

void Qel_AddStringToSignature(const char *name) {
  static_assert(std::endian::native == std::endian::little, "groups of four are read as little-endian words");
  uint32_t folded = 0;
  const auto *bytes = reinterpret_cast<const unsigned char *>(name ? name : "");
  std::size_t n = std::strlen(reinterpret_cast<const char *>(bytes));
  std::size_t i = 0;
  // Whole groups eight bytes at a time, two groups in the halves of one
  // word: every built-in name passes here at start.
  uint64_t pairs = 0;
  // A name of 13 characters takes one round here, one group of four below and one last byte. XOR
  // does not care about order, so folding the two halves afterwards equals folding group by group.
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    pairs ^= word;
  }
  folded = static_cast<uint32_t>(pairs) ^ static_cast<uint32_t>(pairs >> 32);
  if (i + 4 <= n) {
    uint32_t group;
    std::memcpy(&group, bytes + i, 4);
    folded ^= group;
    i += 4;
  }
  uint32_t last = 0;
  // The last one to three bytes form a word with zeros on top: "abc" gives 0x00636261, the layout
  // a little-endian read would give.
  switch (n - i) {
  case 3: last |= static_cast<uint32_t>(bytes[i + 2]) << 16; [[fallthrough]];
  case 2: last |= static_cast<uint32_t>(bytes[i + 1]) << 8; [[fallthrough]];
  case 1: last |= bytes[i]; break;
  default: break;
  }
  folded ^= last;
  // XOR makes the signature independent of the order of the names; folding the same name twice
  // restores the value before.
  gQel_Signature = static_cast<int32_t>(static_cast<uint32_t>(gQel_Signature) ^ folded);
}

void Qel_CheckVersion(int32_t signature) {
  // The comparison is with the base value, so names folded into gQel_Signature later do not turn a
  // library away.
  if (gQel_LibErrorsOK || signature == gQel_BaseSignature)
    return;
  Qel_RuntimeError(
      "Drovan has version %d but the shared library has version %d.\nRebuild the shared library or "
      "set preference LibErrorsOK to ignore this error.\n",
      static_cast<int>(gQel_BaseSignature), static_cast<int>(signature));
}

// ---- Loading ------------------------------------------------------------------------------

int16_t Qel_EnvLoadLibrary(const char *path) {
  char *full = Qel_EnvFullPathName(path);
  std::string fullPath = full ? full : path;
  // This must come before dlopen: static initialisers run inside it, and push charges their
  // callbacks to the current code space.
  int16_t number = Qel_BeginCodeSpaceRegistration(fullPath.c_str(), kQelCodeSpaceLibrary);
  if (!number)
    return 0; // refused: nothing may load without a code space of its own
  _cppRegProcList *before = gQel_Phase0;
  // The system's form of the path: file names are UTF-8 outside.
  std::string system = qelrt::cp1252ToUtf8(fullPath.c_str());
  // RTLD_NOLOAD yields a handle only for a module already in the process. Its static initialisers
  // do not run again, so the numbered entries below are what can register it anew.
  void *module = dlopen(system.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
  bool ok = true;
  if (module) {
    qelrt::consolePrintf("CodeSpace '%s' is already loaded\n", fullPath.c_str());
  } else {
    // RTLD_NOW makes an unresolved function fail here instead of at its first call, and
    // RTLD_GLOBAL lets libraries loaded later bind to this one's symbols.
    module = dlopen(system.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!module) {
      int code = errno;
      const char *why = dlerror();
      qelrt::errorPrintf("Unable to load %s - error %d\n", fullPath.c_str(), code);
      if (why)
        qelrt::errorPrintf("%s\n", why);
      ok = false;
    }
  }
  if (ok && module) {
    // Whether the initialisers registered anything is decided before the
    // user registration adds its own entry to every list.
    bool initialisersRegistered = gQel_Phase0 != before;
    if (auto user = reinterpret_cast<QelPhaseCallback>(dlsym(module, "Qel_UserRegistration")))
      Qel_RegisterPhases(nullptr, nullptr, user);
    if (!initialisersRegistered) {
      // Numbering starts at 1 and stops at the first gap: with _1, _2 and _4 exported, _4 is not
      // called. The calls are made while the registration is still open, so their callbacks get
      // this code space.
      for (int i = 1;; ++i) {
        char entry[40];
        std::snprintf(entry, sizeof entry, "Qel_RegisterPhases_%d", i);
        auto fn = reinterpret_cast<QelPhaseCallback>(dlsym(module, entry));
        if (!fn)
          break;
        fn();
      }
    }
    // Kept for Qel_EnvUnloadLibrary, which closes it.
    Qel_CodeSpaceEntry(number)->module = module;
  }
  Qel_EndCodeSpaceRegistration();
  if (!ok)
    Qel_DeleteCodeSpaceRegistration(fullPath.c_str());
  return ok ? 1 : 0;
}

void Qel_EnvLoadUserLibraries() {
  if (!gQel_QELHome || !*gQel_QELHome)
    return;
  std::string folder = gQel_QELHome;
  if (folder.back() != '/')
    folder += '/';
  folder += "libs/";
  std::vector<std::string> names;
  if (DIR *dir = opendir(qelrt::cp1252ToUtf8(folder.c_str()).c_str())) {
    while (dirent *entry = readdir(dir)) {
      if (entry->d_name[0] == '.' || !isLibraryName(entry->d_name))
        continue;
      struct stat st;
      std::string path = folder + qelrt::utf8ToCp1252(entry->d_name);
      // stat follows links, so a link to a regular file counts as a library while a folder named
      // "x.so" does not.
      if (stat(qelrt::cp1252ToUtf8(path.c_str()).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        names.push_back(path);
    }
    closedir(dir);
  }
  if (names.empty())
    return;
  // Directory order is arbitrary on Linux; name order keeps runs repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string &path : names) {
    qelrt::consolePrintf("Loading user library %s...", path.c_str());
    qelrt::consoleFlush();
    if (Qel_EnvLoadLibrary(path.c_str())) {
      qelrt::consolePrintf("succeeded.\n");
      ++gQel_DLLCount;
    } else {
      qelrt::consolePrintf("failed.\n");
    }
  }
  // Run once after all the loads, so that every library's first phase comes before any second
  // phase.
  Qel_DoPhaseInitialization();
}

int16_t Qel_EnvUnloadLibrary(const char *path) {
  int16_t number = 0;
  if (!path || !Qel_LocateCodeSpace(path, &number))
    return 0;
  CodeSpace *cs = Qel_CodeSpaceEntry(number);
  if (!cs || !cs->module)
    return 0;
  if (dlclose(cs->module) != 0)
    return 0;
  // With the handle cleared, a second call returns 0 instead of closing the module twice.
  cs->module = nullptr;
  return 1;
}

int16_t Qel_LoadLibrary(const char *path) {
  if (!path)
    return 0;
  std::string name = systemLibraryName(path);
  char *full = Qel_EnvFullPathName(name.c_str());
  std::string fullPath = full ? full : path;
  if (Qel_LocateCodeSpace(fullPath.c_str(), nullptr)) {
    Qel_RuntimeWarning("CodeSpace '%s' is already loaded", fullPath.c_str());
    return 0;
  }
  if (!Qel_EnvLoadLibrary(fullPath.c_str())) {
    if (Qel_LocateCodeSpace(fullPath.c_str(), nullptr))
      Qel_DeleteCodeSpaceRegistration(fullPath.c_str());
    return 0;
  }
  ++gQel_DLLCount;
  // The lists are shared, so the result is 0 when any callback waiting in them failed, not just
  // one of this library.
  return Qel_DoPhaseInitialization();
}

int16_t Qel_UnloadFailedLibrary(int16_t codeSpace) {
  CodeSpace *cs = Qel_CodeSpaceEntry(codeSpace);
  if (!cs || !cs->name || codeSpace > kQelMaxLoadedCodeSpaces)
    return 0;
  // Symbols go while the module is still loaded, so that none is left pointing into it.
  // Enumerators must go before the enums that own them.
  dropSymbols(Qel_CppProcSymsHead(), codeSpace, false);
  dropSymbols(Qel_UserProcSymsHead(), codeSpace, false);
  dropSymbols(Qel_GlobalSymsHead(), codeSpace, false);
  dropForeignMembers(codeSpace);
  dropEnumerators(Qel_EnumSymsHead(), codeSpace);
  dropSymbols(Qel_EnumSymsHead(), codeSpace, true);
  dropSymbols(Qel_StructSymsHead(), codeSpace, true);
  Qel_MemCsUnRegisterRoot(codeSpace);
  // A copy, because the entry that owns the name is deleted below. That happens even when dlclose
  // fails; the result tells only whether the module was closed.
  std::string name = cs->name;
  int16_t unloaded = Qel_EnvUnloadLibrary(name.c_str());
  Qel_DeleteCodeSpaceRegistration(name.c_str());
  return unloaded;
}
