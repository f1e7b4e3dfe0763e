// Symbol tables: the lists rooted in gQel, the 500-bucket name hash, the
// lookups, and the allocation of slots, offsets and type identifiers.
#include "corelang/symbol.h"

#include "corelang/compdeps.h"
#include "corelang/datatype.h"
#include "corelang/langcpp.h"
#include "corelang/lex.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/namefilter.h"
#include "corelang/namehash.h"
#include "corelang/parmsyms.h"
#include "corelang/symindex.h"
#include "drovan/registration.h"
#include "lowmem/lowregion.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

char *gQel_GlobalAddress = nullptr;
int16_t gQel_LocalOffset = 0;
cQelGlobalSym *gQel_FreeGlobalSyms = nullptr;
cQelEnumSym *gQel_FreeEnumSyms = nullptr;
cQelStructSym *gQel_FreeStructSyms = nullptr;
cQelStructSym *gQel_FreeObjectSyms = nullptr;
cQelLabelSym *gQel_LabelSyms = nullptr;
cQelEnumSym *gQel_TypeEnum = nullptr;
int16_t gQel_BrowserDataChanged = 0;
int16_t gQel_BlockDepth = 0;
cQelUserProcSym *gQel_ProcNowDefining = nullptr;
// Bumped by nothing yet: the method caches of objects compare with it.
std::int32_t gQel_SymtabVersion = 1;

namespace {

struct HashNode {
  cQelSym *sym;
  HashNode *next;
};

HashNode *gHash[QEL_HASH_BUCKETS];

// The nodes come from blocks of many, kept for reuse: start-up hashes some
// 700 symbols, and an allocation each cost more than the rest of the add.
HashNode *gFreeNodes = nullptr;
constexpr std::size_t kNodesPerBlock = 256;

HashNode *newNode() {
  if (!gFreeNodes) {
    auto *block = static_cast<HashNode *>(Qel_EnvAllocPtr(kNodesPerBlock * sizeof(HashNode), 1));
    if (!block)
      Qel_Fatal("Out of memory for the symbol hash");
    for (std::size_t i = 0; i < kNodesPerBlock; ++i)
      block[i].next = i + 1 < kNodesPerBlock ? &block[i + 1] : nullptr;
    gFreeNodes = block;
  }
  HashNode *node = gFreeNodes;
  gFreeNodes = node->next;
  return node;
}

void freeNode(HashNode *node) {
  node->sym = nullptr;
  node->next = gFreeNodes;
  gFreeNodes = node;
}

// A list head of any symbol type, as the lists are walked.
template <typename T>
cQelSym **head(T *&field) {
  return reinterpret_cast<cQelSym **>(&field);
}

bool isHashedList(cQelSym **list) { return list == Qel_StructSymsHead() || list == Qel_EnumSymsHead(); }

// The last symbol of lists extended lately, so that registering thousands of
// members does not walk a list on every append. An entry holds while the list
// still starts with the symbol it started with and its last symbol is still
// last; deleting that symbol, or a collection (which may give the addresses
// to new symbols), drops it. Only the lists of gQel and those inside
// collected objects are remembered: others (the source files, lists held in
// locals) are also cut by hand.
struct TailEntry {
  cQelSym **list;
  cQelSym *first;
  cQelSym *last;
};
constexpr unsigned kTailBits = 6;
TailEntry gTails[1u << kTailBits];
bool gTailsWatched = false;

void forgetTails(int (*)(const void *)) { std::memset(gTails, 0, sizeof gTails); }

TailEntry *tailEntry(cQelSym **list) {
  bool remembered = lowmem::contains(list) || list == Qel_GlobalSymsHead() || list == Qel_EnumSymsHead() ||
                    list == Qel_StructSymsHead() || list == Qel_UserProcSymsHead() ||
                    list == Qel_CppProcSymsHead();
  if (!remembered)
    return nullptr;
  if (!gTailsWatched) {
    Qel_MemAddWeakHook(forgetTails);
    gTailsWatched = true;
  }
  auto key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list) >> 3);
  return &gTails[(key * 0x9E3779B1u) >> (32 - kTailBits)];
}

void forgetTail(cQelSym *sym) {
  for (TailEntry &entry : gTails)
    if (entry.last == sym)
      entry = {};
}

// Changes with every change of the name hash: an answer kept from before
// (TypeIDCache) holds only while it is the same.
uint32_t gHashGeneration = 0;

void hashAdd(cQelSym *sym) {
  ++gHashGeneration;
  HashNode *node = newNode();
  node->sym = sym;
  node->next = nullptr;
  HashNode **link = &gHash[Qel_SymHash(sym->sym_name ? sym->sym_name : "")];
  while (*link)
    link = &(*link)->next;
  *link = node;
}

void hashRemove(cQelSym *sym) {
  ++gHashGeneration;
  HashNode **link = &gHash[Qel_SymHash(sym->sym_name ? sym->sym_name : "")];
  for (; *link; link = &(*link)->next) {
    if ((*link)->sym == sym) {
      HashNode *node = *link;
      *link = node->next;
      freeNode(node);
      return;
    }
  }
}

cQelSym *hashLookup(const char *name) {
  for (HashNode *n = gHash[Qel_SymHash(name)]; n; n = n->next)
    if (n->sym->sym_name && std::strcmp(n->sym->sym_name, name) == 0)
      return n->sym;
  return nullptr;
}

// The free lists and the class-type enumeration live in static memory, where
// only registered roots keep what they point at alive.
void registerRoots() {
  static bool done = false;
  if (done || !Qel_MemCsIsInitialized())
    return;
  done = true;
  Qel_MemRegisterCoreRoot(&gQel_FreeGlobalSyms, sizeof gQel_FreeGlobalSyms);
  Qel_MemRegisterCoreRoot(&gQel_FreeEnumSyms, sizeof gQel_FreeEnumSyms);
  Qel_MemRegisterCoreRoot(&gQel_FreeStructSyms, sizeof gQel_FreeStructSyms);
  Qel_MemRegisterCoreRoot(&gQel_FreeObjectSyms, sizeof gQel_FreeObjectSyms);
  Qel_MemRegisterCoreRoot(&gQel_LabelSyms, sizeof gQel_LabelSyms);
  Qel_MemRegisterCoreRoot(&gQel_TypeEnum, sizeof gQel_TypeEnum);
}

bool isEnumerator(cQelSym *sym) { return sym->typeID() == kQelEnumeratorSymID; }

// The link that holds the symbol in the list, or null; prev becomes the
// symbol before it (null for the first).
cQelSym **linkTo(cQelSym **list, const cQelSym *sym, cQelSym *&prev) {
  cQelSym **link = list;
  prev = nullptr;
  while (*link && *link != sym) {
    prev = *link;
    link = &(*link)->sym_next;
  }
  return *link ? link : nullptr;
}

void deleteAt(cQelSym **list, cQelSym **link, cQelSym *prev, cQelSym *sym);

// The first enumerator of the enumeration with the name, from the name hash.
cQelSym *ownEnumeratorLookup(const cQelEnumSym *enumeration, const char *name) {
  for (HashNode *n = gHash[Qel_SymHash(name)]; n; n = n->next)
    if (isEnumerator(n->sym) && static_cast<cQelEnumeratorSym *>(n->sym)->ensym_owner == enumeration &&
        n->sym->sym_name && std::strcmp(n->sym->sym_name, name) == 0)
      return n->sym;
  return nullptr;
}

cQelSym *listLookup(cQelSym **list, const char *name) { return Qel_SymIndexFind(list, name); }

// The name of the cClassType enumerator of a class: "<name>Type" for an
// object class, "c<Name>Type" for a data type. A short one is made without
// the heap: about 200 classes are added at start.
class ClassTypeName {
public:
  explicit ClassTypeName(const cQelStructSym *cls) {
    const char *name = cls->sym_name ? cls->sym_name : "";
    bool object = cls->dsym_type >= kQelTypeObject;
    std::size_t n = std::strlen(name);
    std::size_t size = (object ? 0 : 1) + n + 4;
    char *out = short_;
    if (size >= sizeof short_) {
      long_.resize(size);
      out = long_.data();
    }
    if (!object)
      *out++ = 'c';
    std::memcpy(out, name, n);
    if (!object && n && static_cast<unsigned char>(out[0]) < 0x80)
      out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    std::memcpy(out + n, "Type", 4);
    if (long_.empty())
      short_[size] = '\0';
  }
  const char *c_str() const { return long_.empty() ? short_ : long_.c_str(); }

private:
  char short_[64];
  std::string long_;
};

void addClassTypeEnumerator(cQelStructSym *cls) {
  if (!gQel_TypeEnum)
    return;
  // As a registered enumerator, so that it counts in the interface signature.
  ClassTypeName name(cls);
  if (gQel_TypeEnum->sym_name) {
    Qel_AddCppEnumerator(gQel_TypeEnum, name.c_str(), cls->dsym_type);
    return;
  }
  // A cClassType taken out of the tables: the table reports it.
  const cQelEnumTypeReg table[] = {
      dvreg::moreOf(gQel_TypeEnum->sym_name),
      dvreg::enumerator(name.c_str(), cls->dsym_type),
      dvreg::enumEnd(),
  };
  Qel_EnumTypeReg(table);
}

void deleteClassTypeEnumerator(cQelStructSym *cls) {
  if (!gQel_TypeEnum)
    return;
  ClassTypeName name(cls);
  cQelSym **values = reinterpret_cast<cQelSym **>(&gQel_TypeEnum->esym_values);
  // Through the name hash, which holds the enumerators in the order they
  // were added, as the list does: a placeholder replaced at start-up would
  // otherwise compare its name with every class's enumerator before it.
  // The walk to its link confirms that it is in the list.
  cQelSym *e = ownEnumeratorLookup(gQel_TypeEnum, name.c_str());
  cQelSym *prev = nullptr;
  cQelSym **link = e ? linkTo(values, e, prev) : nullptr;
  if (!link) {
    e = listLookup(values, name.c_str());
    link = e ? linkTo(values, e, prev) : nullptr;
  }
  if (link)
    deleteAt(values, link, prev, e);
}

} // namespace

cQelObject *gQel_ClassSymsHead = nullptr;

namespace {
// The list of structs and classes starts with the basic types, data symbols
// that are no classes; the language's ciStructSyms names the first class.
void findClassSymsHead() {
  cQelSym *s = gQel ? static_cast<cQelSym *>(gQel->StructSyms) : nullptr;
  while (s && s->typeID() != kQelStructSymID)
    s = s->sym_next;
  gQel_ClassSymsHead = s;
}
} // namespace

cQelSym **Qel_GlobalSymsHead() { return head(gQel->GlobalSyms); }
cQelSym **Qel_EnumSymsHead() { return head(gQel->EnumSyms); }
cQelSym **Qel_StructSymsHead() { return head(gQel->StructSyms); }
cQelSym **Qel_UserProcSymsHead() { return head(gQel->UserProcSyms); }
cQelSym **Qel_CppProcSymsHead() { return head(gQel->CppProcSyms); }

namespace {
uint32_t signExtended(char c) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}
} // namespace

int16_t Qel_SymHash(const char *name) {
  // Two bytes a step, ((h ^ a) << 1 ^ b) << 1 in one: every struct,
  // enumeration and enumerator registered is hashed, and most looked up.
  uint32_t h = 0;
  const char *p = name;
  for (; p[0] && p[1]; p += 2)
    h = (h << 2) ^ (signExtended(p[0]) << 2) ^ (signExtended(p[1]) << 1);
  if (*p)
    h = (h ^ signExtended(*p)) << 1;
  return static_cast<int16_t>((h & 0xFFFF) % QEL_HASH_BUCKETS);
}

// ---- Lists ---------------------------------------------------------------------------

void Qel_SymAppend(cQelSym **list, cQelSym *sym) {
  QEL_ASSERT(list && sym, "symbol", 1);
  registerRoots();
  sym->sym_next = nullptr;
  // The end of the list from its index, else from the last append to it,
  // else by a walk.
  cQelSym **link = Qel_SymIndexTail(list);
  TailEntry *tail = tailEntry(list);
  if (!link && tail && tail->list == list && *list && *list == tail->first && !tail->last->sym_next)
    link = &tail->last->sym_next;
  if (!link) {
    link = list;
    while (*link)
      link = &(*link)->sym_next;
  }
  *link = sym;
  Qel_SymIndexAppended(list, sym);
  if (tail)
    *tail = {list, *list, sym};
  if (list == Qel_GlobalSymsHead() || list == Qel_CppProcSymsHead() || list == Qel_UserProcSymsHead())
    Qel_NameFilterAdd(sym->sym_name);
  bool structs = list == Qel_StructSymsHead();
  if (structs || list == Qel_EnumSymsHead() || isEnumerator(sym)) {
    hashAdd(sym);
    if (structs) {
      addClassTypeEnumerator(static_cast<cQelStructSym *>(sym));
      findClassSymsHead();
    }
    gQel_BrowserDataChanged = 1;
  }
}

int32_t Qel_SymCount(cQelSym *list) {
  int32_t n = 0;
  for (; list; list = list->sym_next)
    ++n;
  return n;
}

namespace {
void deleteAt(cQelSym **list, cQelSym **link, cQelSym *prev, cQelSym *sym) {
  bool structs = list == Qel_StructSymsHead();
  Qel_SymIndexRemoving(list, prev, sym);
  *link = sym->sym_next;
  forgetTail(sym);
  if (isHashedList(list) || isEnumerator(sym))
    hashRemove(sym);
  sym->sym_doccomment = nullptr;
  sym->sym_userdata = nullptr;
  sym->sym_extname = nullptr;
  if (structs)
    deleteClassTypeEnumerator(static_cast<cQelStructSym *>(sym));
  sym->sym_next = nullptr;
  if (list == Qel_GlobalSymsHead()) {
    auto *g = static_cast<cQelGlobalSym *>(sym);
    char *slot = static_cast<char *>(g->gsym_address);
    if (gQel_LangGlobals && slot >= gQel_LangGlobals && slot < gQel_LangGlobals + kQelLangGlobalsBytes) {
      g->sym_name = nullptr;
      std::memset(slot, 0, 8);
      g->sym_next = gQel_FreeGlobalSyms;
      gQel_FreeGlobalSyms = g;
    }
  } else if (list == Qel_EnumSymsHead()) {
    auto *e = static_cast<cQelEnumSym *>(sym);
    e->sym_name = nullptr;
    e->esym_values = nullptr;
    e->sym_next = gQel_FreeEnumSyms;
    gQel_FreeEnumSyms = e;
  } else if (structs) {
    auto *c = static_cast<cQelStructSym *>(sym);
    cQelStructSym **freeList = nullptr;
    if (Qel_IsSourceClass(c->dsym_type))
      freeList = &gQel_FreeStructSyms;
    else if (Qel_IsLibraryClass(c->dsym_type))
      freeList = &gQel_FreeObjectSyms;
    QEL_ASSERT(freeList, "symbol", 4);
    Qel_DropPendingMembers(c);
    c->sym_name = nullptr;
    c->ssym_fields = nullptr;
    c->ssym_methods = nullptr;
    c->ssym_super = nullptr;
    c->ssym_constructor = nullptr;
    c->ssym_viewer = nullptr;
    c->sym_next = *freeList;
    *freeList = c;
  }
}
} // namespace

void Qel_SymDelete(cQelSym **list, cQelSym *sym) {
  QEL_ASSERT(list && *list, "symbol", 2);
  cQelSym *prev = nullptr;
  cQelSym **link = linkTo(list, sym, prev);
  QEL_ASSERT(link, "symbol", 3);
  deleteAt(list, link, prev, sym);
  if (list == Qel_StructSymsHead())
    findClassSymsHead();
}

// ---- Lookups ---------------------------------------------------------------------------

cQelSym *Qel_SymLookup(cQelSym **list, const char *name) {
  if (isHashedList(list))
    return hashLookup(name);
  return listLookup(list, name);
}

cQelSym *Qel_SymLookupIf(cQelSym **list, const char *name, bool (*match)(const cQelSym *, const void *),
                         const void *data) {
  return Qel_SymIndexFindIf(list, name, match, data);
}

cQelGlobalSym *Qel_GlobalSymLookup(const char *name) {
  return static_cast<cQelGlobalSym *>(listLookup(Qel_GlobalSymsHead(), name));
}

cQelLocalSym *Qel_LocalSymLookup(cQelUserProcSym *proc, const char *name) {
  return proc ? static_cast<cQelLocalSym *>(listLookup(head(proc->psym_argsandlocals), name)) : nullptr;
}

cQelSym *Qel_StructSymLookup(const char *name) { return hashLookup(name); }
cQelSym *Qel_EnumSymLookup(const char *name) { return hashLookup(name); }
cQelSym *Qel_KnownNameLookup(const char *name) { return hashLookup(name); }

cQelSym *Qel_EnumeratorSymLookup(const char *name) {
  cQelSym *sym = hashLookup(name);
  return sym && sym->sym_datatype == kQelEnumeratorSymID ? sym : nullptr;
}

cQelFieldSym *Qel_FieldSymLookup(cQelStructSym *cls, const char *name) {
  QEL_ASSERT(cls, "symbol", 5);
  for (; cls; cls = cls->ssym_super) {
    Qel_MakeMembers(cls);
    cQelSym *f = listLookup(head(cls->ssym_fields), name);
    if (!f)
      continue;
    // A field of the procedure symbols may be read by offset, past
    // argsAndLocals(): whatever procedure it is read from has its list.
    // So may a class's member lists.
    if (cls->dsym_type == kQelProcSymID)
      Qel_MakeAllParameterSyms();
    if (cls->dsym_type == kQelStructSymID)
      Qel_MakeAllMembers();
    return static_cast<cQelFieldSym *>(f);
  }
  return nullptr;
}

cQelProcSym *Qel_MethodLookup(cQelStructSym *cls, const char *name) {
  for (; cls; cls = cls->ssym_super)
    if (cQelSym *m = Qel_OwnMethodLookup(cls, name))
      return static_cast<cQelProcSym *>(m);
  return nullptr;
}

cQelProcSym *Qel_OwnMethodLookup(cQelStructSym *cls, const char *name) {
  Qel_MakeMembers(cls);
  return static_cast<cQelProcSym *>(listLookup(head(cls->ssym_methods), name));
}

cQelUserProcSym *Qel_UserProcSymLookup(const char *name) {
  return static_cast<cQelUserProcSym *>(listLookup(Qel_UserProcSymsHead(), name));
}

cQelCppProcSym *Qel_CppProcSymLookup(const char *name) {
  return static_cast<cQelCppProcSym *>(listLookup(Qel_CppProcSymsHead(), name));
}

cQelProcSym *Qel_ProcSymLookup(const char *name) {
  if (cQelProcSym *p = Qel_CppProcSymLookup(name))
    return p;
  return Qel_UserProcSymLookup(name);
}

cQelLabelSym *Qel_LabelSymLookup(const char *name) {
  return static_cast<cQelLabelSym *>(listLookup(head(gQel_LabelSyms), name));
}

cQelGlobalSym *Qel_FindGlobalSymFromAddress(void *address) {
  for (cQelSym *s = *Qel_GlobalSymsHead(); s; s = s->sym_next)
    if (static_cast<cQelGlobalSym *>(s)->gsym_address == address)
      return static_cast<cQelGlobalSym *>(s);
  return nullptr;
}

cQelLocalSym *Qel_FindLocalSymFromOffset(cQelUserProcSym *proc, int16_t offset) {
  if (!proc)
    return nullptr;
  for (cQelSym *s = proc->psym_argsandlocals; s; s = s->sym_next)
    if (static_cast<cQelLocalSym *>(s)->lsym_offset == offset)
      return static_cast<cQelLocalSym *>(s);
  return nullptr;
}

bool Qel_IsClassSym(int32_t t) {
  if (t < 17 || t >= kQelTypeTableSize || !gQel_ObjectSymbols || !gQel_ObjectSymbols[t])
    return false;
  return gQel_ObjectSymbols[t]->typeID() == kQelStructSymID;
}

bool Qel_IsSourceClass(int32_t t) { return Qel_IsClassSym(t) && t > gQel_NextStructID && t < 1000; }

bool Qel_IsLibraryClass(int32_t t) { return Qel_IsClassSym(t) && t >= kQelTypeObject && t < gQel_NextObjID; }

bool Qel_IsEnumeration(int32_t t) {
  if (t < 0 || t >= kQelTypeTableSize || !gQel_ObjectSymbols || !gQel_ObjectSymbols[t])
    return false;
  return gQel_ObjectSymbols[t]->typeID() == kQelEnumSymID;
}

cQelStructSym *Qel_FindStructSymFromStructType(uint16_t typeCode) {
  int id = typeCode & 0x3FFF;
  if (id >= kQelTypeObject && Qel_IsClassSym(id) && !(typeCode & 0xC000))
    return static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]);
  if (typeCode & 0xC000)
    return Qel_IsClassSym(kQelTypeArray) ? static_cast<cQelStructSym *>(gQel_ObjectSymbols[kQelTypeArray])
                                         : nullptr;
  return nullptr;
}

cQelProcSym *Qel_FindMethodFromType(int16_t methodCode, int16_t typeID, int16_t flag) {
  QEL_ASSERT(Qel_IsClassSym(typeID), "symbol", 6);
  for (auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[typeID]); cls; cls = cls->ssym_super) {
    if (!flag && !Qel_IsSourceClass(cls->dsym_type))
      return nullptr;
    for (cQelSym *m = Qel_ClassMethods(cls); m; m = m->sym_next)
      if (static_cast<cQelProcSym *>(m)->psym_methodcode == methodCode)
        return static_cast<cQelProcSym *>(m);
  }
  return nullptr;
}

cQelProcSym *Qel_FindMethod(int16_t methodCode, cQelObject *object, int16_t flag) {
  QEL_ASSERT(object, "symbol", 7);
  return Qel_FindMethodFromType(methodCode, Qel_GetObjectID(object), flag);
}

cQelProcSym *Qel_ProcSymFromID(uint16_t typeCode) {
  cQelSym *sym = cIDToSym(typeCode);
  if (!sym || sym->typeID() != kQelStructSymID)
    return nullptr;
  for (cQelSym *m = Qel_ClassMethods(static_cast<cQelStructSym *>(sym)); m; m = m->sym_next)
    if (static_cast<cQelProcSym *>(m)->psym_flags & kQelProcInit)
      return static_cast<cQelProcSym *>(m);
  return nullptr;
}

cQelSym *Qel_SymSearch(const char *name) {
  if (gQel_BlockDepth == 2)
    if (cQelSym *s = Qel_LocalSymLookup(gQel_ProcNowDefining, name))
      return s;
  if (cQelSym *s = Qel_GlobalSymLookup(name))
    return s;
  if (cQelSym *s = Qel_UserProcSymLookup(name))
    return s;
  if (cQelSym *s = Qel_CppProcSymLookup(name))
    return s;
  return hashLookup(name);
}

// ---- Names and identifiers -------------------------------------------------------------

namespace {
// Names of the basic types and the two root classes for identifiers whose
// symbols are not registered (yet): values print with their type names even
// before the built-in class table exists.
struct BasicName {
  short id;
  const char *name;
};
const BasicName kBasicNames[] = {
    {kQelTypeUnknown, "unknown"},     {kQelTypeVoid, "void"}, {kQelTypeChar, "char"},
    {kQelTypeShort, "short"},         {kQelTypeLong, "long"}, {kQelTypeFloat, "float"},
    {kQelTypeDouble, "double"},       {kQelTypeAny, "any"},   {kQelTypeString, "string"},
    {kQelTypeArrayBody, "arraybody"}, {kQelTypeProc, "proc"}, {kQelTypeObject, "cObject"},
    {kQelTypeArray, "cArray"},
};

const char *unregisteredName(int id) {
  for (const BasicName &b : kBasicNames)
    if (b.id == id)
      return b.name;
  return nullptr;
}

int16_t idOfKnown(cQelSym *sym) {
  if (sym->sym_datatype == kQelEnumeratorSymID)
    return static_cast<int16_t>(static_cast<cQelEnumeratorSym *>(sym)->ensym_value & 0xFFFF);
  return static_cast<int16_t>(static_cast<cQelDataSym *>(sym)->dsym_type);
}
} // namespace

int16_t Qel_NameToID(const char *name) {
  cQelSym *sym = hashLookup(name);
  if (sym)
    return idOfKnown(sym);
  for (const BasicName &b : kBasicNames)
    if (!gQel_ObjectSymbols || !gQel_ObjectSymbols[b.id])
      if (std::strcmp(b.name, name) == 0)
        return b.id;
  Qel_RuntimeError("Reference to unknown type: %s", name);
}

int16_t Qel_StructSymToID(const char *name, int16_t flag) { return Qel_FindOrAddObjectType(name, flag); }

namespace {
// The identifiers of type names lately looked up. A registration table names
// the same few types entry after entry, some 700 lookups at start; an
// answer is kept with its name's text and holds while the name hash is
// unchanged. The slot is chosen by the name's address (a table's entries
// share their type names' text), and the text decides.
class TypeIDCache {
public:
  bool find(const char *name, int16_t &id) const {
    const Entry &e = slot(name);
    if (!e.used || e.generation != gHashGeneration || std::strcmp(e.name, name) != 0)
      return false;
    id = e.id;
    return true;
  }
  void keep(const char *name, int16_t id) {
    std::size_t n = std::strlen(name);
    if (n >= sizeof(Entry::name))
      return;
    Entry &e = slot(name);
    std::memcpy(e.name, name, n + 1);
    e.id = id;
    e.generation = gHashGeneration;
    e.used = true;
  }

private:
  struct Entry {
    char name[40];
    uint32_t generation = 0;
    int16_t id = 0;
    bool used = false;
  };
  static constexpr std::size_t kSlots = 64;
  Entry entries_[kSlots];

  static std::size_t index(const char *name) { return (reinterpret_cast<uintptr_t>(name) >> 3) % kSlots; }
  const Entry &slot(const char *name) const { return entries_[index(name)]; }
  Entry &slot(const char *name) { return entries_[index(name)]; }
};

TypeIDCache gTypeIDs;
} // namespace

int16_t Qel_EnumSymToID(const char *name, int16_t) {
  QEL_ASSERT(name, "symbol", 8);
  int16_t id = 0;
  if (gTypeIDs.find(name, id))
    return id;
  cQelSym *sym = hashLookup(name);
  id = sym ? idOfKnown(sym) : 0;
  gTypeIDs.keep(name, id);
  return id;
}

char *Qel_SymNameString(uint16_t typeCode) {
  int id = typeCode & 0x3FFF;
  int dims = typeCode >> 14;
  if (id >= kQelTypeTableSize)
    return nullptr;
  char *element;
  if (gQel_ObjectSymbols && gQel_ObjectSymbols[id])
    element = gQel_ObjectSymbols[id]->SymName();
  else if (const char *basic = unregisteredName(id))
    element = const_cast<char *>(basic);
  else
    return nullptr;
  if (dims == 0)
    return element;
  static const char *const kSuffix[] = {"", "[*]", "[*,*]", "[*,*,*]"};
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, "%s%s", element, kSuffix[dims]);
  return Qel_CopyString(buffer);
}

const char *Qel_TypeNameFromID(uint16_t typeCode, int16_t external) {
  cQelSym *sym = cIDToSym(typeCode & 0x3FFF);
  if (!sym)
    return "";
  return external ? Qel_ExternalName(sym, 0) : sym->SymName();
}

namespace {

// Method names to their numbers. Registration looks up every method of
// every class, thousands at start-up, so the names are indexed rather than
// searched. The table only grows at its end (Qel_MethodNumber); a table
// that shrank was started again, and is indexed again from the start;
// every name added goes through here first, so a shrink is always seen
// before the names it dropped could be replaced.
// The index holds numbers with their names' hashes, in open addressing at
// most half full: the names themselves are the table's. Keeping the hash
// lets a probe pass other names without comparing them and a rebuild move
// them without hashing them again.
struct MethodNameIndex {
  struct Slot {
    int32_t number; // -1 when empty
    uint32_t hash;
  };
  // Room for the built-in and library methods at start (some 1,300) without
  // a rebuild on the way.
  static constexpr size_t kFirstSize = 4096;
  std::vector<Slot> slots; // a power of two long
  int32_t indexed = 0;
  int32_t filled = 0;

  static uint32_t hashOf(const char *name) { return Qel_NameHash(name); }

  // The slot of the name, or of the empty place where it would go.
  size_t probe(const char *name, uint32_t hash) const {
    size_t mask = slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot &s = slots[at];
      if (s.number < 0 || (s.hash == hash && std::strcmp(gQel_MethodNames[s.number], name) == 0))
        return at;
    }
  }

  // The hash of the name last numbered by Qel_MethodNumber, which hashed it
  // already: the catch-up takes it instead of hashing the name again.
  struct Hint {
    int32_t number = -1;
    const char *name = nullptr;
    uint32_t hash = 0;
  } hint;

  uint32_t hashAt(int32_t number) const {
    const char *name = gQel_MethodNames[number];
    if (hint.number == number && hint.name == name)
      return hint.hash;
    return hashOf(name);
  }

  void add(int32_t number) {
    if (2 * (filled + 1) > static_cast<int32_t>(slots.size()))
      rebuild(slots.empty() ? kFirstSize : 2 * slots.size());
    uint32_t hash = hashAt(number);
    size_t at = probe(gQel_MethodNames[number], hash);
    if (slots[at].number >= 0)
      return; // a name twice keeps its first number
    slots[at] = {number, hash};
    ++filled;
  }

  void rebuild(size_t size) {
    std::vector<Slot> old(size, Slot{-1, 0});
    old.swap(slots);
    size_t mask = slots.size() - 1;
    for (const Slot &s : old) {
      if (s.number < 0)
        continue;
      size_t at = s.hash & mask;
      while (slots[at].number >= 0)
        at = (at + 1) & mask;
      slots[at] = s;
    }
  }

  int32_t find(const char *name, uint32_t hash) {
    if (gQel_MethodNameCount < indexed) {
      slots.clear();
      indexed = filled = 0;
      hint = {};
    }
    for (; indexed < gQel_MethodNameCount; ++indexed)
      if (gQel_MethodNames[indexed])
        add(indexed);
    if (slots.empty())
      return -1;
    return slots[probe(name, hash)].number;
  }
};

MethodNameIndex gMethodNameIndex;

} // namespace

int32_t Qel_MethodNameToNumber(const char *name) { return gMethodNameIndex.find(name, Qel_NameHash(name)); }

int32_t Qel_MethodNameToNumberHashed(const char *name, uint32_t hash) {
  return gMethodNameIndex.find(name, hash);
}

void Qel_MethodNameHashHint(int32_t number, const char *name, uint32_t hash) {
  gMethodNameIndex.hint = {number, name, hash};
}

char *Qel_ExternalName(cQelSym *sym, int16_t proxy) {
  if (sym->sym_extname)
    return sym->sym_extname;
  short kind = sym->typeID();
  if (kind == kQelStructSymID) {
    uint16_t id = static_cast<cQelStructSym *>(sym)->dsym_type;
    if (id >= kQelTypeObject && id < gQel_NextObjID && id < kQelFirstLibraryID) {
      const char *name = sym->sym_name;
      QEL_ASSERT(name && name[0] == 'c', "symbol", 9);
      const char *rest = name;
      while (*rest >= 'a' && *rest <= 'z')
        ++rest;
      std::string out = (proxy && (sym->sym_flags & 1)) ? "cQelProxy" : "cQel";
      out += rest;
      return Qel_CopyString(out.c_str());
    }
  }
  if (kind == kQelUserProcSymID && sym->sym_name && std::strcmp(sym->sym_name, "main") == 0 &&
      static_cast<cQelProcSym *>(sym)->psym_methodcode == 0)
    return Qel_CopyString("appmain");
  if (kind == kQelCppProcSymID) {
    auto *cpp = static_cast<cQelCppProcSym *>(sym);
    if (cpp->cpsym_staticclass) {
      std::string out = Qel_ExternalName(cpp->cpsym_staticclass, proxy);
      out += "::";
      out += sym->sym_name ? sym->sym_name : "";
      return Qel_CopyString(out.c_str());
    }
  }
  return sym->sym_name;
}

// ---- Allocation --------------------------------------------------------------------------

void Qel_SymInitGlobalsArea(char *area) {
  gQel_LangGlobals = area;
  gQel_GlobalAddress = area;
}

void *Qel_SymAllocateGlobal(int32_t, int16_t) {
  if (gQel_FreeGlobalSyms)
    return gQel_FreeGlobalSyms->gsym_address;
  QEL_ASSERT(gQel_LangGlobals, "symbol", 10);
  if (!gQel_GlobalAddress)
    gQel_GlobalAddress = gQel_LangGlobals;
  // A full area refuses the declaration; the system itself goes on.
  if (gQel_GlobalAddress + 8 > gQel_LangGlobals + kQelLangGlobalsBytes)
    Qel_CompileError("Ran out of globals space (at most %d global variables)", kQelLangGlobalsBytes / 8);
  void *slot = gQel_GlobalAddress;
  gQel_GlobalAddress += 8;
  return slot;
}

int16_t Qel_SymAllocateLocal(cQelUserProcSym *proc, int32_t, int16_t) {
  QEL_ASSERT(proc, "symbol", 11);
  int16_t offset = gQel_LocalOffset;
  gQel_LocalOffset = static_cast<int16_t>(gQel_LocalOffset + 8);
  return offset;
}

int16_t Qel_SymAllocateStructID() {
  if (gQel_FreeStructSyms)
    return static_cast<int16_t>(gQel_FreeStructSyms->dsym_type);
  int16_t id = gQel_NextStructID--;
  if (id < gQel_NextObjID)
    Qel_CompileError("Attempt to allocate too many struct ids");
  return id;
}

int16_t Qel_SymAllocateObjectID() {
  if (gQel_FreeObjectSyms)
    return static_cast<int16_t>(gQel_FreeObjectSyms->dsym_type);
  int16_t id = gQel_NextObjID++;
  if (gQel_NextStructID < id)
    Qel_CompileError("Attempt to allocate too many object ids");
  return id;
}

int16_t Qel_SymAllocateEnumID() {
  if (gQel_FreeEnumSyms)
    return static_cast<int16_t>(gQel_FreeEnumSyms->dsym_type);
  int16_t id = gQel_NextEnumID++;
  if (id >= kQelTypeTableSize)
    Qel_CompileError("Attempt to allocate too many enum ids");
  return id;
}

int16_t Qel_SymAllocateField(cQelStructSym *cls, uint16_t typeCode) {
  int o = cls->ssym_fieldbytes;
  int s = Qel_SizeOfDatatype(typeCode);
  if (s > 1 && (o & 1))
    o += 1;
  if (s > 2 && (o % 4))
    o += 2;
  if (s > 4 && (o % 8))
    o += 4;
  cls->ssym_fieldbytes = static_cast<int16_t>(o + s);
  return static_cast<int16_t>(o);
}

void Qel_AppendGotoLabel(cQelLabelSym *label) {
  cQelLabelSym *got = Qel_NewLabelSym("", gQel_PC);
  char context[1024];
  Qel_LexContextN(context, sizeof context);
  got->lbl_context = Qel_CopyString(context);
  got->lbl_line = static_cast<uint16_t>(gQel_LexLineNumber);
  got->lbl_char = static_cast<uint16_t>(gQel_LexCharNumber);
  cQelLabelSym **link = &label->lbl_gotos;
  while (*link)
    link = &(*link)->lbl_gotos;
  *link = got;
}

void Qel_SymResetTables() {
  ++gHashGeneration;
  forgetTails(nullptr);
  Qel_SymIndexClear();
  Qel_NameFilterClear();
  for (auto &bucket : gHash) {
    while (bucket) {
      HashNode *n = bucket;
      bucket = n->next;
      freeNode(n);
    }
  }
  if (gQel) {
    gQel->GlobalSyms = gQel->EnumSyms = gQel->StructSyms = nullptr;
    gQel->UserProcSyms = gQel->CppProcSyms = nullptr;
  }
  gQel_ClassSymsHead = nullptr;
  gQel_FreeGlobalSyms = nullptr;
  gQel_FreeEnumSyms = nullptr;
  gQel_FreeStructSyms = nullptr;
  gQel_FreeObjectSyms = nullptr;
  gQel_LabelSyms = nullptr;
  gQel_TypeEnum = nullptr;
  gQel_GlobalAddress = gQel_LangGlobals;
}
