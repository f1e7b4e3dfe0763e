/*
 * Turns symbol references into 32-bit identifiers that survive from one run to another, and keeps
 * sets of code spaces as bits. For a save, Qel_NumberSymbols first walks the global symbol lists
 * and stamps each symbol with its kind and position. Qel_PersistentID then swaps those positions
 * for indices into the names of gQel_SaveState, and Qel_SymFromPersistentID goes the other way,
 * from index to name to symbol. Numbering must therefore come before the first reference is
 * written, and the structure list must keep its order and membership in between.
 */
#include "corelang/persist.h"

#include <cstring>

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/members.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"

// Null until a save or restore installs its state; Qel_PersistentID and nameAt assert that it is
// set.
cQelSaveState *gQel_SaveState = nullptr;

namespace {

// Maps code spaces counted from 1 to bit positions counted from 0: space 1 is bit 0, space 64 is
// bit 63. The check also keeps the callers' shifts within the width of the set.
int32_t checkedIndex(int32_t index) {
  if (index < 1 || index > kQelMaxLoadedCodeSpaces)
    Qel_RuntimeError("Internal error - bad code space index %d", index);
  return index - 1;
}

bool inGlobalsArea(const cQelGlobalSym *g) {
  const char *p = static_cast<const char *>(g->gsym_address);
  return gQel_LangGlobals && p >= gQel_LangGlobals && p < gQel_LangGlobals + kQelLangGlobalsBytes;
}

// Both bounds are exclusive. The answer depends on the current gQel_NextStructID, so that must not
// move between numberStructs and nthStruct.
bool isUserStruct(const cQelStructSym *s) { return s->dsym_type > gQel_NextStructID && s->dsym_type < 1000; }

template <typename T>
T *first(cQelSym *list) {
  return static_cast<T *>(list);
}
template <typename T>
T *nextOf(T *sym) {
  return static_cast<T *>(sym->sym_next);
}

// An identifier whose indices must fit their bits.
int32_t pid(int32_t kind, uint32_t rest) {
  // The kind takes the top four bits, so a larger rest would run into it and change the kind.
  QEL_ASSERT(rest < (1u << 28), "persist", 1);
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 28) | rest);
}

// Numbers arguments and locals together from 1 in list order. The limit keeps k inside its own low
// bits, so it cannot carry into the procedure's number held in base.
void numberLocals(cQelProcSym *proc, int32_t kind, uint32_t base, uint32_t limit) {
  uint32_t k = 0;
  for (cQelSym *l = proc->psym_argsandlocals; l; l = l->sym_next) {
    ++k;
    QEL_ASSERT(k < limit, "persist", 2);
    l->sym_persistid = pid(kind, base + k);
  }
}

// User structures and the others are counted separately, each from 1, so a position means
// something only together with its kind.
void numberStructs(bool user) {
  uint32_t s = 0;
  for (auto *c = first<cQelStructSym>(*Qel_StructSymsHead()); c; c = nextOf(c)) {
    if (isUserStruct(c) != user)
      continue;
    ++s;
    QEL_ASSERT(s < 0x4000, "persist", 3);
    c->sym_persistid = pid(user ? kQelPidUserStruct : kQelPidStruct, s);
    uint32_t m = 0;
    for (cQelSym *f = Qel_ClassFields(c); f; f = f->sym_next)
      f->sym_persistid = pid(user ? kQelPidUserField : kQelPidField, (s << 14) + (++m & 0x3FFF));
    m = 0;
    for (auto *p = first<cQelProcSym>(Qel_ClassMethods(c)); p; p = nextOf(p)) {
      ++m;
      QEL_ASSERT(m < 0x4000, "persist", 4);
      p->sym_persistid = pid(user ? kQelPidUserMethod : kQelPidMethod, (s << 14) + m);
      // Method locals pack the class into 10 bits and the method into 8.
      if (user && p->typeID() == kQelUserProcSymID && p->psym_argsandlocals) {
        QEL_ASSERT(s < 0x400 && m < 0x100, "persist", 5);
        // The three parts fill the 28 bits exactly (10 + 8 + 10). Class 2, method 3, first local
        // gives 524288 + 3072 + 1 = 527361.
        numberLocals(p, kQelPidMethodLocal, (s << 18) + (m << 10), 0x400);
      }
    }
  }
}

// The structure counted n-th among user structures (or the others).
cQelStructSym *nthStruct(bool user, int32_t n) {
  // Must count just as numberStructs does, since n is a position given out there. k advances only
  // on structures of the wanted sort; an n of 0 or past the end yields null.
  int32_t k = 0;
  for (auto *c = first<cQelStructSym>(*Qel_StructSymsHead()); c; c = nextOf(c))
    if (isUserStruct(c) == user && ++k == n)
      return c;
  return nullptr;
}

const std::string &nameAt(int32_t index) {
  QEL_ASSERT(gQel_SaveState && index >= 0 && index < static_cast<int32_t>(gQel_SaveState->names.size()),
             "persist", 6);
  return gQel_SaveState->names[static_cast<std::size_t>(index)];
}

} // namespace

void Qel_CSDepSet(CSDeps &deps, int32_t index) { deps |= CSDeps{1} << checkedIndex(index); }
void Qel_CSDepClear(CSDeps &deps, int32_t index) { deps &= ~(CSDeps{1} << checkedIndex(index)); }
int32_t Qel_CSDepTest(const CSDeps &deps, int32_t index) { return (deps >> checkedIndex(index)) & 1 ? 1 : 0; }

cQelSaveState::cQelSaveState(const int16_t *selected) {
  for (int32_t i = 1; i <= kQelMaxLoadedCodeSpaces && selected; ++i) {
    if (!selected[i])
      continue;
    CodeSpace *cs = Qel_CodeSpaceEntry(i);
    QEL_ASSERT(cs && cs->kind == kQelCodeSpaceWorkspace, "persist", 7);
    selection[i] = 1;
  }
  selection[kQelCoreCodeSpace] = 1;
}

// A null name shares the entry of the empty one. The counter rises before use and each new name is
// appended at once, so names[index] stays the text of that index. The highest index is 16382,
// which fits the 14 bits of an identifier's half.
int16_t cQelSaveState::nameIndex(const char *name) {
  std::string key = name ? name : "";
  auto it = dictionary.find(key);
  if (it != dictionary.end())
    return it->second;
  QEL_ASSERT(counter < 16382, "persist", 8);
  int16_t index = ++counter;
  dictionary.emplace(key, index);
  names.push_back(key);
  return index;
}

void Qel_NumberSymbols() {
  uint32_t area = 0, other = 0;
  for (auto *g = first<cQelGlobalSym>(*Qel_GlobalSymsHead()); g; g = nextOf(g))
    if (inGlobalsArea(g))
      g->sym_persistid = pid(kQelPidAreaGlobal, ++area);
  for (auto *g = first<cQelGlobalSym>(*Qel_GlobalSymsHead()); g; g = nextOf(g))
    if (!inGlobalsArea(g))
      g->sym_persistid = pid(kQelPidGlobal, ++other);
  numberStructs(true);
  numberStructs(false);
  uint32_t s = 0;
  for (auto *e = first<cQelEnumSym>(*Qel_EnumSymsHead()); e; e = nextOf(e)) {
    ++s;
    QEL_ASSERT(s < 0x4000, "persist", 9);
    // An enumeration has a high part of 0, while its values carry its number there: the second
    // value of enumeration 3 gets (3 << 14) + 2 = 49154. Qel_PersistentID relies on this to refuse
    // references to single values.
    e->sym_persistid = pid(kQelPidEnum, s);
    uint32_t m = 0;
    for (cQelSym *v = e->esym_values; v; v = v->sym_next)
      v->sym_persistid = pid(kQelPidEnum, (s << 14) + (++m & 0x3FFF));
  }
  uint32_t n = 0;
  for (auto *p = first<cQelUserProcSym>(*Qel_UserProcSymsHead()); p; p = nextOf(p)) {
    p->sym_persistid = pid(kQelPidUserProc, ++n & 0x3FFF);
    numberLocals(p, kQelPidLocal, (n & 0x3FFF) << 14, 0x4000);
  }
  n = 0;
  for (cQelSym *p = *Qel_CppProcSymsHead(); p; p = p->sym_next)
    p->sym_persistid = pid(kQelPidCppProc, ++n & 0x3FFF);
  n = 0;
  for (auto *f = first<cQelSrcFile>(gQel_SrcFiles); f; f = nextOf(f)) {
    ++n;
    f->sym_persistid = pid(kQelPidSrcFile, n & 0x3FFF);
    uint32_t m = 0;
    for (cQelSym *sp = f->sf_procs; sp; sp = sp->sym_next)
      sp->sym_persistid = pid(kQelPidSrcProc, ((n & 0x3FFF) << 14) + (++m & 0x3FFF));
  }
}

int32_t Qel_PersistentID(cQelSym *sym) {
  if (!sym)
    return 0;
  QEL_ASSERT(gQel_SaveState, "persist", 10);
  int32_t id = sym->sym_persistid;
  int32_t kind = Qel_PidKind(id);
  // Locals keep their positions, with no name entered in the table.
  if (kind == kQelPidLocal || kind == kQelPidMethodLocal)
    return id;
  QEL_ASSERT(kind <= kQelPidMethodLocal, "persist", 11);
  QEL_ASSERT(kind != kQelPidEnum || (sym->typeID() == kQelEnumSymID && Qel_PidHigh(id) == 0), "persist", 12);
  int32_t low = gQel_SaveState->nameIndex(sym->sym_name);
  int32_t high = Qel_PidHigh(id);
  // A method's high part is still its class's position, so the class is found by counting and
  // replaced by its name's index. Method 3 of class 2, with names at indices 5 and 6, is written
  // with high 6 and low 5.
  if (kind == kQelPidUserMethod || kind == kQelPidMethod) {
    cQelStructSym *owner = nthStruct(kind == kQelPidUserMethod, high);
    QEL_ASSERT(owner, "persist", 13);
    high = gQel_SaveState->nameIndex(owner->sym_name);
  }
  return Qel_MakePid(kind, high, low);
}

cQelSym *Qel_SymFromPersistentID(int32_t id) {
  int32_t kind = Qel_PidKind(id);
  QEL_ASSERT(kind < kQelPidLocal, "persist", 14);
  // Points into the names vector, so no name may be added until the last lookup below is done.
  const char *name = nameAt(Qel_PidLow(id)).c_str();
  switch (kind) {
  case kQelPidEnum: QEL_ASSERT(Qel_PidHigh(id) == 0, "persist", 15); return Qel_EnumSymLookup(name);
  case kQelPidUserStruct:
  case kQelPidStruct: return Qel_StructSymLookup(name);
  case kQelPidUserProc: return Qel_UserProcSymLookup(name);
  case kQelPidCppProc: return Qel_CppProcSymLookup(name);
  case kQelPidAreaGlobal:
  case kQelPidGlobal: return Qel_GlobalSymLookup(name);
  default: break;
  }
  // Only the two method kinds get here: their name is unique just within a class, so the class is
  // looked up first. An unknown class, or a name that now belongs to something else, gives null.
  cQelSym *owner = Qel_StructSymLookup(nameAt(Qel_PidHigh(id)).c_str());
  if (!owner || owner->typeID() != kQelStructSymID)
    return nullptr;
  Qel_MakeMembers(static_cast<cQelStructSym *>(owner));
  return Qel_SymLookup(reinterpret_cast<cQelSym **>(&static_cast<cQelStructSym *>(owner)->ssym_methods),
                       name);
}

std::string Qel_PersistentIDName(int32_t id) {
  int32_t kind = Qel_PidKind(id);
  // Beyond this kind the low bits are positions, not name indices.
  QEL_ASSERT(kind <= kQelPidMethod, "persist", 16);
  if (kind == kQelPidUserMethod || kind == kQelPidMethod)
    return nameAt(Qel_PidHigh(id)) + "::" + nameAt(Qel_PidLow(id));
  return nameAt(Qel_PidLow(id));
}
