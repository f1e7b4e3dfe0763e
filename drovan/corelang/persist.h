// Persistent identifiers and code-space dependency sets.
//
// While a workspace is saved or restored, every symbol carries a numbering
// identifier (kind in bits 28-31, a high index in bits 14-27, a low index in
// bits 0-13). A reference written to a file replaces the numbers by
// string-table indices of names, so that the reader can find the symbol of
// its own run by name.
#ifndef DROVAN_CORELANG_PERSIST_H
#define DROVAN_CORELANG_PERSIST_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "corelang/langcpp.h"

class cQelSym;

// Kinds of identifier.
enum : int32_t {
  kQelPidEnum = 0,
  kQelPidAreaGlobal = 1,
  kQelPidGlobal = 2,
  kQelPidUserStruct = 3,
  kQelPidStruct = 4,
  kQelPidUserProc = 5,
  kQelPidUserMethod = 6,
  kQelPidCppProc = 7,
  kQelPidMethod = 8,
  kQelPidLocal = 9,
  kQelPidMethodLocal = 10,
  kQelPidUserField = 11,
  kQelPidField = 12,
  kQelPidSrcFile = 13,
  kQelPidSrcProc = 14,
  kQelPidMacro = 15,
};

inline int32_t Qel_PidKind(int32_t id) { return static_cast<int32_t>(static_cast<uint32_t>(id) >> 28); }
inline int32_t Qel_PidHigh(int32_t id) { return (id >> 14) & 0x3FFF; }
inline int32_t Qel_PidLow(int32_t id) { return id & 0x3FFF; }
inline int32_t Qel_MakePid(int32_t kind, int32_t high, int32_t low) {
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 28) | (static_cast<uint32_t>(high) << 14) |
                              static_cast<uint32_t>(low));
}

// Dependency sets (code spaces 1-64). An index of 0 or above 64 raises
// "Internal error - bad code space index %d".
void Qel_CSDepSet(CSDeps &deps, int32_t index);
void Qel_CSDepClear(CSDeps &deps, int32_t index);
int32_t Qel_CSDepTest(const CSDeps &deps, int32_t index);

// The state of one save or restore.
struct cQelSaveState {
  // Name to string-table index (saving).
  std::unordered_map<std::string, int16_t> dictionary;
  // Names by index, index 0 the empty name (saving: in the order given out).
  std::vector<std::string> names{std::string()};
  int16_t counter = 0;
  // 66 flags by code space; flag 65 always set.
  int16_t selection[kQelCodeSpaceCount + 1] = {};

  explicit cQelSaveState(const int16_t *selected);
  bool selected(int32_t codeSpace) const {
    return codeSpace >= 0 && codeSpace <= kQelCodeSpaceCount && selection[codeSpace] != 0;
  }
  // The index of a name, given out when new.
  int16_t nameIndex(const char *name);
};

extern cQelSaveState *gQel_SaveState;

// Gives every symbol its numbering identifier (saving).
void Qel_NumberSymbols();
// The identifier a file stores for a reference to the symbol (0 for null).
int32_t Qel_PersistentID(cQelSym *sym);
// The symbol of this run an identifier names, or null; kinds 9 and up are
// an internal error.
cQelSym *Qel_SymFromPersistentID(int32_t id);
// The text an identifier names, for messages ("Class::method" for methods).
std::string Qel_PersistentIDName(int32_t id);

#endif
