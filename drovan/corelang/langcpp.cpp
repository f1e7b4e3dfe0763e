// Registration of native classes, functions, globals and enumerations, and
// the code-space table.
#include "corelang/langcpp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/libload.h"
#include "corelang/members.h"
#include "corelang/namefilter.h"
#include "corelang/parmsyms.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"

// Turns registration tables and direct calls from native code into compiler symbols, stamped with
// the code space current in gQel_CodeSpace. Qel_TypeReg walks a table: functions and globals
// become symbols at once, while class members are normally checked, numbered and put aside per
// class through Qel_DeferMembers. Qel_TypeRegMembers later makes symbols of such entries by the
// same typeRegEntry path. While gQel_CreatingSignature is set, names, types and sizes are also
// folded into gQel_Signature, so the immediate and the deferred path must feed it the same values
// in the same order. A class has to be made with Qel_MakeID before a table can open it.
int16_t gQel_DoCppParmNames = 1;
const char *gQel_CppReturnString = "-Return Value-";
const char *gQel_CppThisString = "this";
int16_t gQel_NoDeprecatedSymbols = 0;
// When this is 0, Qel_TypeReg makes class members at once, through typeRegEntry, instead of
// leaving them to wait for the first reading of their class.
int16_t gQel_DeferClassMembers = 1;

namespace {

constexpr const char *kCoreCodeSpaceName = "_QEL_";

// The code space current before the open registration began.
int16_t gSavedCodeSpace = 0;

// Identifiers whose class symbol is only a placeholder made by a lookup by
// name; Qel_MakeID may replace those, and only those.
bool gPlaceholder[kQelTypeTableSize];

CodeSpace *table() { return static_cast<CodeSpace *>(gQel_CodeSpaceMap); }

// ---- The interface signature -------------------------------------------------------

void sigName(const char *name) {
  if (gQel_CreatingSignature)
    Qel_AddStringToSignature(name ? name : "");
}

void sigNumber(int32_t value) {
  if (gQel_CreatingSignature)
    gQel_Signature =
        static_cast<int32_t>(static_cast<uint32_t>(gQel_Signature) ^ static_cast<uint32_t>(value));
}

// 16-bit values enter sign-extended.
void sigShort(uint16_t value) { sigNumber(static_cast<int16_t>(value)); }

// ---- Name checks ---------------------------------------------------------------------

cQelSym *existingName(const char *name) {
  // The known names are asked first because a hit there ends the search before the filter or the
  // symbol lists are touched.
  if (cQelSym *s = Qel_KnownNameLookup(name))
    return s;
  // The lists of globals and procedures are walked, name by name, only for
  // a name that one of them may have.
  if (!Qel_NameFilterMayHave(name))
    return nullptr;
  if (cQelSym *s = Qel_GlobalSymLookup(name))
    return s;
  return Qel_ProcSymLookup(name);
}

// Names are not compared while the built-ins register (they are known to
// be distinct, and start-up is faster without it).
void checkNewName(const char *name) {
  if (gQel_CreatingSignature || !name)
    return;
  cQelSym *existing = existingName(name);
  if (!existing)
    return;
  // The type identifier of a symbol also indexes gQel_ObjectSymbols, so the entry found there
  // describes what sort of symbol holds the name, and its own name goes into the message.
  cQelSym *kind = gQel_ObjectSymbols ? gQel_ObjectSymbols[existing->typeID()] : nullptr;
  const char *kindName = kind && kind->sym_name ? kind->sym_name : "symbol";
  // There is no else: this relies on Qel_RuntimeError not returning, as control would otherwise
  // run on into Qel_Fatal. A clash after the initial load is an ordinary runtime error, one during
  // start-up is fatal.
  if (gQel_InitialLoadComplete)
    Qel_RuntimeError("%s already in use as a name (%s)", name, kindName);
  Qel_Fatal("%s already in use as a name (%s)", name, kindName);
}

bool isRegisteredClass(int32_t id) {
  return id >= kQelTypeObject && id < gQel_NextObjID && Qel_IsClassSym(id);
}

bool keepsName(const char *name) { return gQel_DoCppParmNames && name && *name; }

// The local symbol of a parameter, when names are kept. A native
// procedure's is made when its list is first read (corelang/parmsyms.h).
cQelLocalSym *parameterSym(cQelProcSym *proc, const char *name, uint16_t type) {
  if (!keepsName(name))
    return nullptr;
  // The offset comes from the number of parameters recorded so far, so the symbol has to be made
  // before its parameter is added. The return value, made at count 0, gets 8; a method's "this",
  // at count 1, gets 16; the first declared parameter of a method, at count 2, gets 24.
  auto offset = static_cast<int16_t>(8 * (proc->psym_nparams + 1));
  // When Qel_DeferParameterSym takes the name, null goes to AddParameter in place of a symbol,
  // just as it does when names are not kept.
  if (proc->typeID() == kQelCppProcSymID &&
      Qel_DeferParameterSym(static_cast<cQelCppProcSym *>(proc), name, offset))
    return nullptr;
  return Qel_NewLocalSym(name, type, offset);
}

// A void-typed value marks a parameter as having no default. It differs from a typed nil default,
// which carries the parameter's own type.
Any noDefault() { return Any::tagged(kQelTypeVoid, 0); }

cQelCppProcSym *newProc(const char *name, uint16_t type, void *address) {
  cQelCppProcSym *proc = Qel_NewCppProcSym(name, type, address);
  proc->sym_codespace = gQel_CodeSpace;
  // The return value is entered as the first parameter, ahead of "this" and the declared ones.
  // Code that counts or indexes parameters has to allow for it.
  proc->AddParameter(parameterSym(proc, gQel_CppReturnString, type), type, noDefault());
  return proc;
}

// ---- Tables ----------------------------------------------------------------------------

// The identifier of the class or enumeration named, for the entry named.
uint16_t idByName(const char *typeName, const char *name) {
  if (!typeName || !*typeName)
    Qel_RuntimeError("No type or typename specified when registering %s", name);
  // Zero and negative results both mean the name was not found, so they are stopped here before
  // the cast to unsigned could turn them into a plausible identifier.
  int16_t found = Qel_EnumSymToID(typeName, 0);
  if (found <= 0)
    Qel_RuntimeError("Typename lookup failed for type %s, symbol %s", typeName, name);
  return static_cast<uint16_t>(found);
}

// The type of a table entry, with the entry's dimension bits.
uint16_t resolveType(const cQelTypeReg &e) {
  // The low 14 bits are the identifier and the top two the dimensions, so 0x8012 splits into
  // 0x0012 and 0x8000. The dimensions are put aside first because the identifier may be swapped
  // for another one below.
  uint16_t id = e.type & 0x3FFF;
  uint16_t dims = e.type & 0xC000;
  // The kQelReg codes stand in for identifiers that are held in variables or found by name at run
  // time, which a constant table cannot contain. Other identifiers pass through as they are.
  switch (id) {
  case kQelRegTypeByName: id = idByName(e.aux, e.name); break;
  case kQelRegTypeBoolean: id = static_cast<uint16_t>(gQel_BooleanID); break;
  case kQelRegTypeClassType: id = static_cast<uint16_t>(gQel_ClassTypeID); break;
  case kQelRegTypeReturnStatus: id = static_cast<uint16_t>(gQel_ReturnStatusID); break;
  case kQelRegTypeMajorExcept: id = static_cast<uint16_t>(gQel_MajorExceptID); break;
  case kQelRegTypeMinorExcept: id = static_cast<uint16_t>(gQel_MinorExceptID); break;
  default: break;
  }
  return static_cast<uint16_t>((id & 0x3FFF) | dims);
}

// A parameter's default from its text, read as its code says; type is the
// parameter's own.
Any defaultFromText(const cQelTypeReg &e, uint16_t type) {
  // For a parameter entry, low says how to read the default and entry points to its text. An
  // enumeration default also needs its type's name, which is in text. Numbers that cannot be
  // parsed come out as 0.
  int16_t code = e.low;
  const char *text = static_cast<const char *>(e.entry);
  switch (code) {
  case kQelRegDefaultTypedNil: return Any::tagged(static_cast<short>(type), 0);
  case kQelRegDefaultBoolean: return Any(static_cast<short>(gQel_BooleanID), std::atoi(text));
  case kQelRegDefaultEnum: return Any(static_cast<short>(idByName(e.text, e.name)), std::atoi(text));
  case kQelTypeChar: return Any(text[0]);
  case kQelTypeShort: return Any(static_cast<short>(std::atoi(text)));
  case kQelTypeLong: {
    long v = 0;
    std::sscanf(text, "%ld", &v);
    return Any(static_cast<int>(static_cast<int32_t>(v)));
  }
  case kQelTypeFloat: {
    float v = 0;
    std::sscanf(text, "%f", &v);
    return Any(v);
  }
  case kQelTypeDouble: {
    double v = 0;
    std::sscanf(text, "%lg", &v);
    return Any(v);
  }
  case kQelTypeString: return Any(static_cast<const char *>(Qel_CopyString(text)));
  // A code without a case of its own gives a zero value tagged with that code, and the text is not
  // looked at. defaultTypeCode follows the same cases and has to be changed together with this
  // switch.
  default: return Any::tagged(code, 0);
  }
}

// What typeRegEntry carries from one table entry to the next. The entries have no links between
// them, so a parameter, flag or external name finds its owner through proc and last.
struct TableState {
  cQelStructSym *cls = nullptr;
  cQelProcSym *proc = nullptr;
  cQelSym *last = nullptr; // what an external name or flags apply to
  int16_t group = 0;       // of the procedures without their own
  cQelProcSym *pendingVarargs = nullptr;
};

void addProcedure(TableState &st, const cQelTypeReg &e, uint16_t type) {
  // The varargs kinds are the plain kinds moved up by kQelRegVarargsOffset, beyond kQelRegGlobal.
  // Taking the offset off lets both forms share the switch below.
  int16_t kind = e.kind > kQelRegGlobal ? static_cast<int16_t>(e.kind - kQelRegVarargsOffset) : e.kind;
  void *address = const_cast<void *>(e.entry);
  cQelCppProcSym *proc = nullptr;
  if (kind != kQelRegFunction && !st.cls)
    Qel_RuntimeError("No class for method %s", e.name);
  switch (kind) {
  case kQelRegFunction: proc = Qel_AddCppFunction(e.name, type, address); break;
  case kQelRegMethod: proc = Qel_AddCppMethod(st.cls, e.name, type, address); break;
  case kQelRegVirtualMethod: proc = Qel_AddCppVirtualMethod(st.cls, e.name, type, address); break;
  default: proc = Qel_AddCppInitMethod(st.cls, address); break;
  }
  if (e.low & kQelRegProcStatic) {
    if (!st.cls)
      Qel_RuntimeError("No class for static method %s", e.name);
    Qel_AddCppStaticMethodSym(proc, st.cls);
  }
  if (e.text && *e.text)
    proc->AddDoc(e.text, e.group ? e.group : st.group);
  st.proc = proc;
  st.last = proc;
  // The varargs parameter must come last, and Qel_AddCppParm refuses parameters behind it. It is
  // therefore held back until an entry arrives that cannot belong to this procedure's list.
  if (e.kind > kQelRegGlobal)
    st.pendingVarargs = proc;
}

void addParameter(TableState &st, const cQelTypeReg &e, uint16_t type) {
  if (!st.proc)
    Qel_RuntimeError("No function for parameter %s", e.name);
  // It is the pointer, not the text, that says whether there is a default: an entry pointing to an
  // empty string still gives the parameter one.
  if (e.entry)
    Qel_AddCppParmWithDefault(st.proc, type, defaultFromText(e, type), e.name);
  else
    Qel_AddCppParm(st.proc, type, e.name);
}

// Whether the entry only annotates the symbol before it (or the ones after),
// and so leaves a procedure's parameter list open.
bool annotates(int16_t kind) {
  return kind == kQelRegExternalName || kind == kQelRegAddFlags || kind == kQelRegDocGroup;
}

// resolved is the entry's type when it was resolved at registration.
void typeRegEntry(TableState &st, const cQelTypeReg &e, const uint16_t *resolved = nullptr) {
  // An entry that is neither a parameter nor an annotation closes the open list. This stands
  // before the test for the table's end so that a varargs procedure in last place is completed
  // too.
  if (e.kind != kQelRegParameter && !annotates(e.kind) && st.pendingVarargs) {
    Qel_AddCppVarargs(st.pendingVarargs);
    st.pendingVarargs = nullptr;
  }
  if (e.kind == kQelRegEnd)
    return;
  if (e.kind == kQelRegDocGroup) {
    st.group = e.low;
    return;
  }
  if (e.kind == kQelRegAddFlags || e.kind == kQelRegExternalName) {
    // Flags and external names go to the symbol registered last, which may be a class, field,
    // global or procedure. After a class is closed, last is null until another symbol follows, and
    // an annotation there is an error.
    if (!st.last)
      Qel_RuntimeError("No symbol for %s", e.kind == kQelRegAddFlags ? "flags" : "external name");
    if (e.kind == kQelRegAddFlags)
      Qel_AddCppAddFlag(st.last, static_cast<uint16_t>(e.low));
    else
      Qel_AddCppExternalName(st.last, e.name);
    return;
  }
  if (!e.name)
    Qel_RuntimeError("No name specified when registering types");
  switch (e.kind) {
  case kQelRegBeginClass: {
    // A table does not create the class it opens; the symbol must be there already, and an
    // enumeration or other symbol of that name is refused.
    cQelSym *s = Qel_StructSymLookup(e.name);
    if (!s || s->typeID() != kQelStructSymID)
      Qel_RuntimeError("Typename lookup failed for type %s, symbol %s", e.name, e.name);
    st.cls = static_cast<cQelStructSym *>(s);
    st.last = s;
    return;
  }
  case kQelRegEndClass: {
    int16_t type = st.cls ? static_cast<int16_t>(st.cls->dsym_type) : 0;
    // In a closing entry, name is passed on as the header and aux is not an address but a line
    // number stored in a pointer, hence the cast through intptr_t.
    Qel_AddCppType(type, e.name, static_cast<int32_t>(reinterpret_cast<intptr_t>(e.aux)));
    // With no class current, a member entry that follows raises an error instead of landing in the
    // class just closed.
    st.cls = nullptr;
    st.last = nullptr;
    return;
  }
  default: break;
  }
  // Members that waited bring the type resolved at registration. It cannot be resolved again,
  // since their rebuilt entries have a null aux and so no type name to look up.
  uint16_t type = resolved ? *resolved : resolveType(e);
  switch (e.kind) {
  case kQelRegFunction:
  case kQelRegMethod:
  case kQelRegVirtualMethod:
  case kQelRegConstructor:
  case kQelRegFunction + kQelRegVarargsOffset:
  case kQelRegMethod + kQelRegVarargsOffset:
  case kQelRegVirtualMethod + kQelRegVarargsOffset:
  case kQelRegConstructor + kQelRegVarargsOffset: addProcedure(st, e, type); return;
  case kQelRegField:
  case kQelRegReadOnlyField:
  case kQelRegProtectedField:
    if (!st.cls)
      Qel_RuntimeError("No class for field %s", e.name);
    if (e.kind == kQelRegProtectedField)
      st.last = Qel_AddCppProtectedField(st.cls, e.name, type, e.low);
    else
      st.last = Qel_AddCppField(st.cls, e.name, type, e.low, e.kind == kQelRegReadOnlyField ? 1 : 0);
    return;
  case kQelRegGlobal: {
    cQelGlobalSym *g =
        Qel_AddCppGlobal(e.name, type, const_cast<void *>(e.entry), (e.low & kQelRegGlobalReadOnly) ? 1 : 0);
    // For a global, text is its external name, whereas for a procedure the same field holds the
    // documentation.
    if (e.text)
      Qel_AddCppExternalName(g, e.text);
    if (e.low & kQelRegGlobalProcVisible)
      g->gsym_procvisible = 1;
    st.last = g;
    return;
  }
  case kQelRegParameter: addParameter(st, e, type); return;
  default: Qel_Assert("langcpp", 3153);
  }
}

} // namespace

// ---- Code spaces ---------------------------------------------------------------------

void *Qel_NewCodeSpaceMap() {
  void *map = Qel_EnvAllocPtr(sizeof(CodeSpace) * kQelCodeSpaceCount, 1);
  if (!map)
    Qel_DisplayFatalError("Not enough memory to start");
  return map;
}

CodeSpace *Qel_CodeSpaceEntry(int32_t number) {
  if (!table() || number < 1 || number > kQelCodeSpaceCount)
    return nullptr;
  return &table()[number - 1];
}

int16_t Qel_BeginCodeSpaceRegistration(const char *name, int16_t kind) {
  QEL_ASSERT(table() && name, "langcpp", 2790);
  // The core registration overwrites its fixed entry and returns before gSavedCodeSpace is set, so
  // the core stays current afterwards.
  if (kind == kQelCodeSpaceCore) {
    CodeSpace &core = table()[kQelCoreCodeSpace - 1];
    Qel_EnvFreePtr(core.name);
    core = CodeSpace{Qel_EnvStrDup(name), 0, kQelCodeSpaceCore, 0, nullptr, 0};
    gQel_CodeSpace = kQelCoreCodeSpace;
    return kQelCoreCodeSpace;
  }
  // There is room for one saved number, so registrations cannot be nested: a second begin before
  // the end would lose the first value. Saving before the checks means that an end after a refused
  // begin puts back the number that is still current.
  gSavedCodeSpace = gQel_CodeSpace;
  if (Qel_LocateCodeSpace(name, nullptr)) {
    Qel_RuntimeWarning("CodeSpace '%s' is already loaded", name);
    return 0;
  }
  // The lowest free entry is taken, so the number of a deleted code space comes back into use. A
  // number alone does not identify a code space beyond its lifetime.
  for (int16_t n = 1; n <= kQelMaxLoadedCodeSpaces; ++n) {
    CodeSpace &cs = table()[n - 1];
    if (cs.name)
      continue;
    cs = CodeSpace{Qel_EnvStrDup(name), 0, kind, 0, nullptr, 0};
    gQel_CodeSpace = n;
    return n;
  }
  Qel_RuntimeWarning("Maximum number of codespaces (%ld) already loaded",
                     static_cast<long>(kQelMaxLoadedCodeSpaces));
  return 0;
}

void Qel_EndCodeSpaceRegistration() { gQel_CodeSpace = gSavedCodeSpace; }

void Qel_DeleteCodeSpaceRegistration(const char *name) {
  QEL_ASSERT(table() && name, "langcpp", 2830);
  // The core code space is never removed from the table here: its dependencies are cleared, but
  // its name, kind and number stay valid.
  if (std::strcmp(name, kCoreCodeSpaceName) == 0) {
    CodeSpace &core = table()[kQelCoreCodeSpace - 1];
    QEL_ASSERT(core.kind == kQelCodeSpaceCore, "langcpp", 2836);
    core.deps = 0;
    return;
  }
  for (int16_t n = 1; n <= kQelMaxLoadedCodeSpaces; ++n) {
    CodeSpace &cs = table()[n - 1];
    if (!cs.name || std::strcmp(cs.name, name) != 0)
      continue;
    // The environment word must be handed over before the entry is reset, because the reset wipes
    // it.
    qelrt::codeSpaceDeleted(cs.envWord);
    Qel_EnvFreePtr(cs.name);
    cs = CodeSpace{};
    // Nobody depends on a code space that is gone.
    CSDeps bit = CSDeps{1} << (n - 1);
    // The bit is cleared in the whole table because the number can be given out again. Deleting
    // code space 3 clears bit value 4 everywhere; otherwise the next holder of number 3 would seem
    // to have dependents it never had.
    for (int32_t i = 0; i < kQelCodeSpaceCount; ++i)
      table()[i].deps &= ~bit;
    return;
  }
  Qel_RuntimeError("CodeSpace '%s' not loaded", name);
}

int16_t Qel_LocateCodeSpace(const char *name, int16_t *number) {
  if (!table() || !name)
    return 0;
  // The search covers the core entry as well and ignores case. The result is the kind, with 0 for
  // a miss, so a registered kind must not be 0 or callers would take the code space as absent.
  for (int16_t n = 1; n <= kQelCodeSpaceCount; ++n) {
    CodeSpace &cs = table()[n - 1];
    if (!cs.name || strcasecmp(cs.name, name) != 0)
      continue;
    if (number)
      *number = n;
    return cs.kind;
  }
  return 0;
}

cQelArray *Qel_ListCodeSpaces(cQelArray *isLibrary) {
  char *names[kQelCodeSpaceCount + 1];
  int32_t count = 0;
  for (int32_t i = 0; i < kQelCodeSpaceCount; ++i)
    if (table()[i].name)
      names[count++] = table()[i].name;
  // Qel_StringsToArray gets no count, so the list is closed with a null; the array has one spare
  // place for it even when the table is full.
  names[count] = nullptr;
  cQelArray *list = count ? Qel_StringsToArray(names) : Qel_Array(kQelTypeString, 0);
  if (!isLibrary)
    return list;
  // adjustSize takes a change, not a new size: from 5 elements to 3 it is given -2. The second
  // loop skips the same empty entries as the first, so flag and name share an index.
  isLibrary->adjustSize(count - isLibrary->nElements(), 0, 0);
  int32_t at = 0;
  for (int32_t i = 0; i < kQelCodeSpaceCount; ++i)
    if (table()[i].name)
      isLibrary->getLong(at++) = table()[i].kind == kQelCodeSpaceLibrary ? 1 : 0;
  return list;
}

char *Qel_CodeSpaceName(int16_t number) {
  if (number < 1 || number > kQelMaxLoadedCodeSpaces || !table())
    Qel_Assert("langcpp", 2933);
  return table()[number - 1].name;
}

void Qel_CSDepsAdd(int16_t codeSpace, int16_t dependsOn) {
  // Dependence on itself and on numbers outside the loadable range is silently ignored. Otherwise
  // the number picks the bit one below it: dependence on 3 sets 1 << 2, which is 4.
  if (codeSpace == dependsOn || dependsOn < 1 || dependsOn > kQelMaxLoadedCodeSpaces)
    return;
  if (CodeSpace *cs = Qel_CodeSpaceEntry(codeSpace))
    cs->deps |= CSDeps{1} << (dependsOn - 1);
}

// ---- Class identifiers --------------------------------------------------------------

cQelStructSym *Qel_AddCppObject(const char *name, int16_t id, cQelStructSym *super, int16_t size) {
  checkNewName(name);
  cQelStructSym *cls = Qel_NewStructSym(name, static_cast<uint16_t>(id), super);
  cls->ssym_isclass = id >= kQelTypeObject ? 1 : 0;
  cls->ssym_fieldbytes = size;
  cls->sym_codespace = gQel_CodeSpace;
  Qel_SymAppend(Qel_StructSymsHead(), cls);
  sigName(name);
  sigShort(static_cast<uint16_t>(id));
  sigShort(static_cast<uint16_t>(size));
  return cls;
}

cQelStructSym *Qel_MakeID(const char *name, int16_t id, int16_t superID, int32_t size,
                          const char *description, int16_t group, const char *prefix) {
  QEL_ASSERT(name && id > 0 && id < kQelTypeTableSize, "objsyms", 30);
  cQelSym *existing = gQel_ObjectSymbols[id];
  // A call with size 0 for a class that is already registered is a mere lookup. A placeholder does
  // not qualify, so it goes on to be replaced by the real class.
  if (existing && size == 0 && !gPlaceholder[id] && isRegisteredClass(id))
    return static_cast<cQelStructSym *>(existing);
  // The size is stored as a 16-bit signed number, so 0x7FFF is the largest that survives the cast
  // below.
  if (size < 0 || size > 0x7FFF)
    Qel_Assert("objsyms", 32);
  cQelStructSym *super = nullptr;
  if (superID != 0) {
    // Two ranges are accepted, one from 10 up to gQel_NextObjID and one above gQel_NextStructID to
    // the end of the table. Identifiers between the two counters are refused before the table is
    // read.
    bool valid = superID >= 10 &&
                 (superID < gQel_NextObjID || (superID > gQel_NextStructID && superID < kQelTypeTableSize));
    cQelSym *s = valid ? gQel_ObjectSymbols[superID] : nullptr;
    if (!s || s->typeID() != kQelStructSymID)
      Qel_RuntimeError("Attempt to register class with unknown or invalid superclasss");
    super = static_cast<cQelStructSym *>(s);
  }
  // The prefix and the name, cut to the buffer as snprintf would: some 150
  // classes are made here at start, where snprintf cost 800 instructions each.
  char fullName[256];
  // The prefix is served first and the name gets what is left of 255 characters. After a prefix of
  // 200, at most 55 characters of the name are kept, and the terminator still fits.
  std::size_t head = prefix ? strnlen(prefix, sizeof fullName - 1) : 0;
  std::size_t tail = strnlen(name, sizeof fullName - 1 - head);
  if (head)
    std::memcpy(fullName, prefix, head);
  std::memcpy(fullName + head, name, tail);
  fullName[head + tail] = '\0';
  int16_t codeSpace = gQel_CodeSpace;
  if (existing) {
    if (!gPlaceholder[id])
      Qel_RuntimeError("Attempt to register class %s a second time", fullName);
    // The class keeps the code space its placeholder was made in, even if another is current now.
    // The placeholder has to leave the list before Qel_AddCppObject runs, or the name check there
    // could find it and report a clash.
    codeSpace = existing->sym_codespace;
    Qel_SymDelete(Qel_StructSymsHead(), existing);
    gQel_ObjectSymbols[id] = nullptr;
    gPlaceholder[id] = false;
  }
  cQelStructSym *cls = Qel_AddCppObject(fullName, id, super, static_cast<int16_t>(size));
  // Qel_AddCppObject has just stamped the current code space, so the one chosen above is put in
  // afterwards.
  cls->sym_codespace = codeSpace;
  cls->AddDoc(description ? description : "", group);
  gQel_ObjectSymbols[id] = cls;
  return cls;
}

int16_t Qel_FindOrAddObjectType(const char *name, int16_t create) {
  cQelSym *s = Qel_StructSymLookup(name);
  if (s && s->typeID() == kQelStructSymID) {
    int16_t id = static_cast<int16_t>(static_cast<cQelStructSym *>(s)->dsym_type);
    if (id >= kQelTypeObject && id < gQel_NextObjID)
      return id;
  }
  // A miss without create returns 1, not 0, so a caller cannot recognise it by testing for zero.
  if (!create)
    return 1;
  checkNewName(name);
  int16_t id = Qel_SymAllocateObjectID();
  // Nothing but the name is known yet, so the root class serves as superclass. Qel_MakeID later
  // puts a new symbol with the real superclass and size under the same identifier.
  auto *root = static_cast<cQelStructSym *>(gQel_ObjectSymbols[kQelTypeObject]);
  cQelStructSym *placeholder = Qel_NewStructSym(name, static_cast<uint16_t>(id), root);
  placeholder->ssym_isclass = 1;
  placeholder->sym_codespace = gQel_CodeSpace;
  Qel_SymAppend(Qel_StructSymsHead(), placeholder);
  gQel_ObjectSymbols[id] = placeholder;
  gPlaceholder[id] = true;
  sigName(name);
  return id;
}

// ---- Functions, methods and parameters ------------------------------------------------

cQelCppProcSym *Qel_AddCppFunction(const char *name, uint16_t type, void *address) {
  checkNewName(name);
  cQelCppProcSym *proc = newProc(name, type, address);
  Qel_SymAppend(Qel_CppProcSymsHead(), proc);
  sigName(name);
  sigShort(type);
  return proc;
}

cQelCppProcSym *Qel_AddCppMethod(cQelStructSym *cls, const char *name, uint16_t type, void *address) {
  QEL_ASSERT(cls, "langcpp", 2420);
  // After the members a table left waiting, as if those were made already.
  Qel_MakeOwnMembers(cls);
  cQelCppProcSym *proc = newProc(name, type, address);
  proc->AddParameter(parameterSym(proc, gQel_CppThisString, cls->dsym_type), cls->dsym_type, noDefault());
  proc->psym_methodcode = Qel_MethodNumber(name);
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&cls->ssym_methods), proc);
  ++gQel_SymtabVersion;
  sigName(name);
  sigShort(type);
  return proc;
}

cQelCppProcSym *Qel_AddCppVirtualMethod(cQelStructSym *cls, const char *name, uint16_t type, void *address) {
  cQelCppProcSym *proc = Qel_AddCppMethod(cls, name, type, address);
  proc->psym_flags |= kQelProcVirtual;
  return proc;
}

cQelCppProcSym *Qel_AddCppInitMethod(cQelStructSym *cls, void *address) {
  QEL_ASSERT(cls && isRegisteredClass(cls->dsym_type), "langcpp", 2474);
  Qel_MakeOwnMembers(cls);
  if (cls->ssym_constructor)
    Qel_RuntimeError("Attempt to redefine allocation routine for class \"%.40s\"", cls->sym_name);
  // A constructor is a method that bears its class's name and returns its class's type. It
  // therefore also has "this" as its second parameter, and gets its method number by the class
  // name.
  cQelCppProcSym *proc = Qel_AddCppMethod(cls, cls->sym_name, cls->dsym_type, address);
  proc->psym_flags |= kQelProcInit;
  cls->ssym_constructor = proc;
  return proc;
}

void Qel_AddCppParm(cQelProcSym *proc, uint16_t type, const char *name) {
  QEL_ASSERT(proc, "langcpp", 2500);
  // Parameters with defaults must form the tail of the list; once one has been added,
  // Qel_AddCppParm refuses and Qel_AddCppParmWithDefault alone can extend it, until varargs close
  // it.
  if (proc->psym_ndefaults > 0)
    Qel_RuntimeError("Attempt to add parameters without defaults after parameters with defaults");
  if (proc->psym_flags & kQelProcVarArgs)
    Qel_RuntimeError("Attempt to add parameters after varargs position");
  proc->AddParameter(parameterSym(proc, name, type), type, noDefault());
  sigName(name);
  sigShort(type);
}

void Qel_AddCppParmWithDefault(cQelProcSym *proc, uint16_t type, Any defaultValue, const char *name) {
  QEL_ASSERT(proc, "langcpp", 2520);
  if (proc->psym_flags & kQelProcVarArgs)
    Qel_RuntimeError("Attempt to add parameters after varargs position");
  proc->AddParameter(parameterSym(proc, name, type), type, defaultValue);
  // Here the name enters the signature only if names are kept, while Qel_AddCppParm enters it
  // regardless. deferFollower repeats this difference, and a change to one without the other would
  // make the signature depend on whether members are deferred.
  sigName(keepsName(name) ? name : "");
  sigShort(type);
}

void Qel_AddCppVarargs(cQelProcSym *proc) {
  QEL_ASSERT(proc, "langcpp", 2540);
  uint16_t type = static_cast<uint16_t>(0x4000 | kQelTypeAny);
  // Unlike the declared parameters, this one adds nothing to the signature. The flag set next is
  // what makes later attempts to add parameters fail.
  proc->AddParameter(parameterSym(proc, "varargs", type), type, noDefault());
  proc->psym_flags |= kQelProcVarArgs;
}

void Qel_AddCppStaticMethodSym(cQelCppProcSym *proc, cQelStructSym *cls) { proc->cpsym_staticclass = cls; }

void Qel_AddCppExternalName(cQelSym *sym, const char *text) {
  sym->sym_extname = text ? Qel_CopyString(text) : nullptr;
}

void Qel_AddCppAddFlag(cQelSym *sym, uint16_t mask) { sym->sym_flags |= mask; }

void Qel_AddCppClearFlag(cQelSym *sym, uint16_t mask) { sym->sym_flags &= static_cast<uint16_t>(~mask); }

int16_t Qel_AddCppTestFlag(cQelSym *sym, uint16_t mask) {
  // Bit 4 is taken out of the question, not out of the symbol: with gQel_NoDeprecatedSymbols set,
  // mask 4 becomes 0 and gives 0, while mask 6 still tests bit 2.
  if (gQel_NoDeprecatedSymbols)
    mask &= static_cast<uint16_t>(~4u);
  return (sym->sym_flags & mask) ? 1 : 0;
}

void Qel_AddCppType(int16_t type, const char *header, int32_t line) { qelrt::addCppType(type, header, line); }

// ---- Globals, fields and enumerations ------------------------------------------------

cQelGlobalSym *Qel_AddCppGlobal(const char *name, uint16_t type, void *address, int16_t readOnly) {
  checkNewName(name);
  // Word code names a global by a 32-bit address: a library loaded above
  // 4 GiB could register its globals but never use them.
  if (reinterpret_cast<uintptr_t>(address) > 0xFFFFFFFFu)
    Qel_RuntimeError("Global %s lies above 4 GiB, out of reach of compiled code: "
                     "link its library to load below 4 GiB",
                     name);
  cQelGlobalSym *g = Qel_NewGlobalSym(name, type, address);
  g->gsym_readonly = readOnly ? 1 : 0;
  g->sym_codespace = gQel_CodeSpace;
  Qel_SymAppend(Qel_GlobalSymsHead(), g);
  sigName(name);
  sigShort(type);
  return g;
}

namespace {
// A field lies within its class's bytes, whether it is added now or waits.
void checkFieldFits(cQelStructSym *cls, int16_t offset, uint16_t type, int16_t assertLine) {
  // A field may end exactly at the class's size: 4 bytes at offset 12 fit a class of 16, at offset
  // 13 they do not. The size must thus be set before fields are registered.
  if (offset < 0 || offset + Qel_SizeOfDatatype(type) > cls->ssym_fieldbytes)
    Qel_Assert("langcpp", assertLine);
}

cQelFieldSym *addField(cQelStructSym *cls, const char *name, uint16_t type, int16_t offset, uint16_t access,
                       int16_t assertLine) {
  QEL_ASSERT(cls, "langcpp", assertLine);
  // Members still waiting are made first, so the new field comes after them in the list, in the
  // order of registration.
  Qel_MakeOwnMembers(cls);
  checkFieldFits(cls, offset, type, assertLine);
  cQelFieldSym *f = Qel_NewFieldSym(name, type, offset);
  f->fsym_access = access;
  f->fsym_owner = cls->dsym_type;
  f->sym_codespace = gQel_CodeSpace;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&cls->ssym_fields), f);
  sigName(name);
  sigShort(type);
  sigShort(static_cast<uint16_t>(offset));
  return f;
}
} // namespace

cQelFieldSym *Qel_AddCppField(cQelStructSym *cls, const char *name, uint16_t type, int16_t offset,
                              int16_t readOnly) {
  // The access value is 0 for an ordinary field, 1 for read-only and 2 for protected.
  cQelFieldSym *f = addField(cls, name, type, offset, readOnly ? 1 : 0, 2356);
  // The read-only flag goes into the signature after the offset, and protected fields have no such
  // number. deferMember keeps to the same sequence.
  sigShort(static_cast<uint16_t>(readOnly));
  return f;
}

cQelFieldSym *Qel_AddCppProtectedField(cQelStructSym *cls, const char *name, uint16_t type, int16_t offset) {
  return addField(cls, name, type, offset, 2, 2382);
}

cQelEnumSym *Qel_AddCppEnum(const char *name, int16_t id) {
  QEL_ASSERT(id > 0 && id < kQelTypeTableSize, "langcpp", 2600);
  checkNewName(name);
  cQelEnumSym *e = Qel_NewEnumSym(name, static_cast<uint16_t>(id));
  // An enumeration counts as built in when it is registered while the signature is being made;
  // those of code spaces loaded later do not.
  e->esym_builtin = gQel_CreatingSignature ? 1 : 0;
  e->sym_codespace = gQel_CodeSpace;
  Qel_SymAppend(Qel_EnumSymsHead(), e);
  gQel_ObjectSymbols[id] = e;
  sigName(name);
  sigShort(static_cast<uint16_t>(id));
  return e;
}

cQelEnumeratorSym *Qel_AddCppEnumerator(cQelEnumSym *enumeration, const char *name, int32_t value) {
  QEL_ASSERT(enumeration, "langcpp", 2620);
  // An enumerator's name is checked against the same names as classes and functions, not just
  // within its enumeration, so two enumerations cannot share one.
  checkNewName(name);
  cQelEnumeratorSym *v = Qel_NewEnumeratorSym(name, value);
  v->ensym_owner = enumeration;
  v->sym_codespace = gQel_CodeSpace;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&enumeration->esym_values), v);
  sigName(name);
  sigNumber(value);
  return v;
}

// ---- Tables ----------------------------------------------------------------------------

namespace {
cQelEnumSym *enumerationNamed(const char *name) {
  cQelSym *s = name ? Qel_EnumSymLookup(name) : nullptr;
  if (!s || s->typeID() != kQelEnumSymID)
    Qel_RuntimeError("Typename lookup failed for enumeration %s", name ? name : "");
  return static_cast<cQelEnumSym *>(s);
}
} // namespace

// ---- Members made when their class is first read --------------------------------------

namespace {

bool isMember(int16_t kind) {
  switch (kind) {
  case kQelRegMethod:
  case kQelRegVirtualMethod:
  case kQelRegConstructor:
  case kQelRegMethod + kQelRegVarargsOffset:
  case kQelRegVirtualMethod + kQelRegVarargsOffset:
  case kQelRegConstructor + kQelRegVarargsOffset:
  case kQelRegField:
  case kQelRegReadOnlyField:
  case kQelRegProtectedField: return true;
  default: return false;
  }
}

bool isField(int16_t kind) {
  return kind == kQelRegField || kind == kQelRegReadOnlyField || kind == kQelRegProtectedField;
}

// The waiting entries of one class. Most classes have a few dozen, kept in
// the registering table's frame; a longer one moves to the heap. Some 500
// tables register at start: a vector grown for each cost more than their
// deferral, and one kept from table to table held heap pages that later
// allocations would have reused.
class PendingEntries {
public:
  PendingEntries() = default;
  // data_ points into the object's own inFrame_ until the first growth, so a memberwise copy would
  // go on using the storage of the object it came from.
  PendingEntries(const PendingEntries &) = delete;
  PendingEntries &operator=(const PendingEntries &) = delete;

  void push_back(const QelPendingMember &m) {
    if (size_ == capacity_)
      grow();
    data_[size_++] = m;
  }
  // The capacity stays, so a heap block obtained for one long class serves the later classes of
  // the same table.
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const QelPendingMember *data() const { return data_; }
  const QelPendingMember *begin() const { return data_; }
  const QelPendingMember *end() const { return data_ + size_; }

private:
  static constexpr std::size_t kInFrame = 128;

  void grow() {
    auto bigger = std::make_unique_for_overwrite<QelPendingMember[]>(2 * capacity_);
    // The copy must come before heap_ is replaced, since from the second growth on data_ points
    // into the block that the replacement frees. Capacity goes from 128 to 256 to 512, and
    // pointers from data() or begin() do not outlast a push_back that grows.
    std::copy(data_, data_ + size_, bigger.get());
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ *= 2;
  }

  QelPendingMember inFrame_[kInFrame];
  std::unique_ptr<QelPendingMember[]> heap_;
  QelPendingMember *data_ = inFrame_;
  std::size_t size_ = 0;
  std::size_t capacity_ = kInFrame;
};

// The members of the current class a table defers, with the parameters
// and annotations that follow each.
struct Deferral {
  cQelStructSym *cls = nullptr;
  PendingEntries entries;
  bool open = false; // parameters and annotations belong to the last member
  bool defaults = false;
};

void keep(Deferral &d) {
  // The entries are reused straight after this call and vanish with the registering table's frame,
  // so Qel_DeferMembers must not hold on to the pointer it is given.
  if (d.cls && !d.entries.empty())
    Qel_DeferMembers(d.cls, d.entries.data(), d.entries.size(), gQel_CodeSpace);
  d.entries.clear();
  d.open = false;
}

// The type a parameter's default is recorded as depending on (AddParameter).
uint16_t defaultTypeCode(const cQelTypeReg &e, uint16_t type) {
  // Gives the type that defaultFromText would put on the value, without building the value. The
  // dependency can so be recorded at registration, although the default itself is made later.
  switch (e.low) {
  case kQelRegDefaultTypedNil: return type;
  case kQelRegDefaultBoolean: return static_cast<uint16_t>(gQel_BooleanID);
  case kQelRegDefaultEnum: return idByName(e.text, e.name);
  default: return static_cast<uint16_t>(e.low);
  }
}

// What registering the member would number or check, done now: its method
// number and share of the signature come in table order whatever class is
// read first.
void deferMember(TableState &st, Deferral &d, const cQelTypeReg &e) {
  // One batch belongs to one class, so what was gathered for the previous class is handed over
  // before the first member of another is added.
  if (d.cls != st.cls) {
    keep(d);
    d.cls = st.cls;
  }
  uint16_t type = resolveType(e);
  cQelStructSym *cls = st.cls;
  if (isField(e.kind)) {
    // The assertion numbers are those Qel_AddCppProtectedField and Qel_AddCppField use, so a field
    // that does not fit reports the same place whether it is deferred or not.
    checkFieldFits(cls, e.low, type, e.kind == kQelRegProtectedField ? 2382 : 2356);
    sigName(e.name);
    sigShort(type);
    sigShort(static_cast<uint16_t>(e.low));
    if (e.kind != kQelRegProtectedField)
      sigShort(e.kind == kQelRegReadOnlyField ? 1 : 0);
  } else {
    int16_t kind = e.kind > kQelRegGlobal ? static_cast<int16_t>(e.kind - kQelRegVarargsOffset) : e.kind;
    const char *name = e.name;
    uint16_t procType = type;
    if (kind == kQelRegConstructor) {
      // A constructor can already exist in three places: made as a symbol, among the entries
      // gathered here, or handed over earlier and still waiting. Leaving one out would let a
      // second constructor through until the members are made.
      bool kept = std::any_of(d.entries.begin(), d.entries.end(),
                              [](const QelPendingMember &m) { return Qel_IsConstructorEntry(m.kind); });
      if (cls->ssym_constructor || kept || Qel_ConstructorWaits(cls))
        Qel_RuntimeError("Attempt to redefine allocation routine for class \"%.40s\"", cls->sym_name);
      name = cls->sym_name;
      procType = cls->dsym_type;
    }
    Qel_MethodNumber(name);
    sigName(name);
    sigShort(procType);
    d.defaults = false;
  }
  // The table's group is settled now because Qel_TypeRegMembers starts with a fresh state whose
  // group is 0, and the group entries themselves are not kept.
  int16_t group = e.group ? e.group : st.group;
  d.entries.push_back(QelPendingMember{e.name, e.entry, e.text, type, e.low, group, e.kind});
  d.open = true;
}

void deferFollower(Deferral &d, const cQelTypeReg &e) {
  uint16_t type = 0;
  if (e.kind == kQelRegParameter) {
    type = resolveType(e);
    // The order of defaults is checked here as Qel_AddCppParm would do it, so a faulty table fails
    // when it is registered and not when the class is first read.
    if (!e.entry && d.defaults)
      Qel_RuntimeError("Attempt to add parameters without defaults after parameters with defaults");
    if (e.entry) {
      d.defaults = true;
      Qel_SymRecordTypeDependency(defaultTypeCode(e, type));
      sigName(keepsName(e.name) ? e.name : "");
    } else {
      sigName(e.name);
    }
    sigShort(type);
  }
  d.entries.push_back(QelPendingMember{e.name, e.entry, e.text, type, e.low, e.group, e.kind});
}

bool follows(int16_t kind) {
  return kind == kQelRegParameter || kind == kQelRegAddFlags || kind == kQelRegExternalName;
}

} // namespace

void Qel_TypeReg(const cQelTypeReg *table) {
  QEL_ASSERT(table, "langcpp", 3100);
  TableState st;
  Deferral d;
  for (const cQelTypeReg *e = table;; ++e) {
    // This test comes first because the symbol of a deferred member does not exist yet. Passed to
    // typeRegEntry, its parameters and flags would go to whatever symbol was made before it.
    if (d.open && follows(e->kind)) {
      deferFollower(d, *e);
      continue;
    }
    // A member without a name or outside a class is not deferred; it falls through to
    // typeRegEntry, which raises the error for it.
    if (gQel_DeferClassMembers && isMember(e->kind) && e->name && st.cls) {
      deferMember(st, d, *e);
      continue;
    }
    // A group entry may stand between a member and its parameters without closing the member.
    // Other entries that get here, such as a function, take the parameters after them for
    // themselves.
    if (e->kind != kQelRegDocGroup)
      d.open = false;
    // The batch is handed over before typeRegEntry changes or clears the current class. A function
    // or global in the middle of a class does not cause this, and the members after it join the
    // same batch.
    if (e->kind == kQelRegBeginClass || e->kind == kQelRegEndClass || e->kind == kQelRegEnd)
      keep(d);
    typeRegEntry(st, *e);
    if (e->kind == kQelRegEnd)
      return;
  }
}

void Qel_TypeRegMembers(cQelStructSym *cls, const QelPendingMember *entries, std::size_t count) {
  TableState st;
  // The class is set directly, as the kept entries include no opening entry to set it.
  st.cls = cls;
  st.last = cls;
  for (std::size_t i = 0; i < count; ++i) {
    const QelPendingMember &m = entries[i];
    // The group was settled at registration and the type is passed resolved, so aux, which is not
    // kept, can be null.
    cQelTypeReg e{m.kind, m.group, m.low, m.type, m.name, nullptr, m.entry, m.text};
    typeRegEntry(st, e, &m.type);
  }
  // The empty entry plays the part of the table's end: it completes a varargs procedure that is
  // last among the members.
  typeRegEntry(st, cQelTypeReg{});
}

void Qel_EnumTypeReg(const cQelEnumTypeReg *table) {
  QEL_ASSERT(table, "langcpp", 2950);
  cQelEnumSym *current = nullptr;
  // Kind 0 ends the table, 1 opens a new enumeration under a fresh identifier, 2 adds an
  // enumerator to the current one, and 3 makes an existing enumeration current so that it can be
  // extended.
  for (const cQelEnumTypeReg *e = table; e->kind != 0; ++e) {
    if (e->kind == 1) {
      current = Qel_AddCppEnum(e->name, Qel_SymAllocateEnumID());
      if ((e->description && *e->description) || e->group)
        current->AddDoc(e->description ? e->description : "", e->group);
    } else if (e->kind == 2) {
      if (!current)
        Qel_RuntimeError("No enumeration for enumerator %s", e->name);
      Qel_AddCppEnumerator(current, e->name, e->value);
    } else if (e->kind == 3) {
      current = enumerationNamed(e->name);
    } else {
      Qel_Assert("langcpp", 2963);
    }
  }
}
