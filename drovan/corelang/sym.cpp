// The symbol classes other than procedures: construction, reuse, documentation,
// and the answers of the language-visible symbol classes.
#include "corelang/sym.h"

#include "corelang/compdeps.h"
#include "corelang/coreimage.h"
#include "corelang/langcpp.h"
#include "corelang/members.h"
#include "corelang/symbol.h"
#include "corelang/symname.h"

#include <cstring>

// Gives symbols their state, whether new or taken back from a free list, and answers questions
// about them. The allocators in symbol.cpp choose a slot or type identifier, peeking at the head
// of a free list first; the factories here then pop that head and reset it through ReInit or
// ReInitSSym, or build a new symbol. Construction and reset both stamp the current code space and
// compile count from shared globals, so these must be right before a symbol is made. Globals,
// locals, fields and subclasses also report the type they use as a dependency of that code space.
int16_t gQel_DoDoc = 1;
int32_t gQel_CompCount = 0;
int16_t gQel_LangNestingDepth = 0;
int16_t gQel_LangNestingCounters[QEL_MAX_NESTING];

namespace {
char *copyOrNull(const char *text) { return text ? Qel_CopyString(text) : nullptr; }
char *sharedOrNull(const char *name) { return name ? Qel_SharedName(name) : nullptr; }
} // namespace

// ---- cQelSym --------------------------------------------------------------------------

cQelSym::cQelSym(const char *name, uint16_t datatype)
    : sym_name(sharedOrNull(name)), sym_doccomment(gQel_NullString), sym_datatype(datatype),
      sym_codespace(gQel_CodeSpace), sym_compinfo(gQel_CompCount) {}

// A reused symbol runs no constructor, so each base field is put back by hand. A field added to
// the class needs a line here too, or it keeps the value of the deleted symbol.
void cQelSym::ReInit(const char *name, uint16_t datatype) {
  sym_name = sharedOrNull(name);
  sym_datatype = datatype;
  sym_doccomment = gQel_NullString;
  sym_docgroup = 0;
  sym_codespace = gQel_CodeSpace;
  sym_compinfo = gQel_CompCount;
  sym_next = nullptr;
  sym_persistid = 0;
  sym_flags = 0;
  sym_userdata = nullptr;
  sym_extname = nullptr;
}

// Symbols on the free lists have a null name, so reaching this fallback usually means a deleted
// symbol is still in use. The result may be a literal, so callers must not write to it.
char *cQelSym::SymName() {
  if (!sym_name) {
    qelcomp::ConsolePrintf("\nFound null in SymName!!! (This = 0x%lx)\n",
                           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
    return const_cast<char *>("(*** NULL SYM NAME ***)");
  }
  return sym_name;
}

// A description in the core's image (the registration tables') is not
// copied: read as a string it is the same text, and nothing writes to it.
void cQelSym::AddDoc(const char *text, int16_t group) {
  if (!text || !*text || !gQel_DoDoc)
    sym_doccomment = gQel_NullString;
  else
    sym_doccomment = Qel_InCoreImage(text) ? const_cast<char *>(text) : Qel_CopyString(text);
  // The group is stored even when the text is dropped.
  sym_docgroup = group;
}

cQelFieldSym *cQelStructSym::fields() { return Qel_ClassFields(this); }
cQelProcSym *cQelStructSym::methods() { return Qel_ClassMethods(this); }

void cQelSym::CompInfoSet() { sym_compinfo = gQel_CompCount; }

void cQelSym::CopyParts() {
  cQelObject::CopyParts();
  // Each pointer still refers to the source's string on entry and is replaced by a copy. The null
  // string stays shared because other code recognises it by address.
  sym_name = copyOrNull(sym_name);
  sym_doccomment =
      sym_doccomment && sym_doccomment != gQel_NullString ? Qel_CopyString(sym_doccomment) : sym_doccomment;
  sym_extname = copyOrNull(sym_extname);
  // Copying the next symbol runs its CopyParts in turn, so the whole rest of the list is copied,
  // one level of recursion per symbol.
  if (sym_next)
    sym_next = static_cast<cQelSym *>(Qel_CopyObject(sym_next));
}

cQelSym *Qel_CopySymAlone(cQelSym *sym) {
  QEL_ASSERT(sym, "sym", 1);
  auto *clone = static_cast<cQelSym *>(Qel_MemObjectClone(sym));
  // Must come before CopyParts, which would otherwise follow the link and copy the rest of the
  // list.
  clone->sym_next = nullptr;
  clone->ClearUpPointers();
  clone->CopyParts();
  return clone;
}

// ---- Subclasses ---------------------------------------------------------------------

cQelGlobalSym::cQelGlobalSym(const char *name, uint16_t datatype, void *address)
    : cQelSym(name, datatype), gsym_address(address) {
  Qel_SymRecordTypeDependency(datatype);
}

void cQelGlobalSym::ReInit(const char *name, uint16_t datatype) {
  cQelSym::ReInit(name, datatype);
  // gsym_address is left alone: the symbol keeps its slot through deletion and reuse.
  gsym_readonly = 0;
  gsym_procvisible = 0;
  Qel_SymRecordTypeDependency(datatype);
}

cQelLocalSym::cQelLocalSym(const char *name, uint16_t datatype, int16_t offset)
    : cQelSym(name, datatype), lsym_offset(offset) {
  Qel_SymRecordTypeDependency(datatype);
}

cQelDataSym::cQelDataSym(const char *name, uint16_t kind, uint16_t type)
    : cQelSym(name, kind), dsym_type(type) {}

void cQelDataSym::ReInit(const char *name, uint16_t type) {
  // The second argument is the type identifier here, while the base ReInit would store it as
  // sym_datatype. The kind is passed instead, so that it survives the reset.
  uint16_t kind = sym_datatype;
  cQelSym::ReInit(name, kind);
  dsym_type = type;
  dsym_forward = 0;
}

cQelEnumSym::cQelEnumSym(const char *name, uint16_t type) : cQelDataSym(name, kQelEnumSymID, type) {}

void cQelEnumSym::ReInit(const char *name, uint16_t type) {
  cQelDataSym::ReInit(name, type);
  esym_values = nullptr;
  esym_builtin = 0;
}

// Walks the values in list order, so of several enumerators with one value the first wins. Returns
// the symbol's own name, not a copy, or null when no value matches.
char *cQelEnumSym::GetEnumerator(int32_t value) {
  for (cQelEnumeratorSym *e = esym_values; e; e = static_cast<cQelEnumeratorSym *>(e->sym_next))
    if (e->ensym_value == value)
      return e->sym_name;
  return nullptr;
}

Any cQelEnumSym::enumerator(int32_t value) { return Qel_EnumToAnyVar(value, dsym_type); }

cQelStructSym::cQelStructSym(const char *name, uint16_t type, cQelStructSym *super)
    : cQelDataSym(name, kQelStructSymID, type), ssym_super(super), ssym_asstringproc(kQelInherit),
      ssym_viewer(static_cast<cQelViewer *>(kQelInherit)) {
  if (super) {
    // Own fields are laid out after the inherited ones. With 12 inherited bytes,
    // Qel_SymAllocateField moves an 8-byte field up to offset 16 and leaves the total at 24. The
    // superclass's size is read once, so its fields must be complete by now.
    ssym_fieldbytes = super->ssym_fieldbytes;
    Qel_SymRecordTypeDependency(super->dsym_type);
  }
}

void cQelStructSym::ReInitSSym(const char *name, uint16_t type, cQelStructSym *super) {
  cQelDataSym::ReInit(name, type);
  ssym_super = super;
  ssym_asstringproc = kQelInherit;
  // Deletion left the viewer null, which would mean "no viewer" and stop the search in Viewer; the
  // marker makes the class inherit again.
  ssym_viewer = static_cast<cQelViewer *>(kQelInherit);
  ssym_fields = nullptr;
  ssym_methods = nullptr;
  ssym_fieldbytes = 0;
  ssym_constructor = nullptr;
  ssym_isclass = 0;
  ssym_access = 0;
  if (super) {
    ssym_fieldbytes = super->ssym_fieldbytes;
    Qel_SymRecordTypeDependency(super->dsym_type);
  }
}

// A class answers with its own procedure, else its nearest ancestor's.
void *cQelStructSym::StringProc() {
  // Null counts as an answer of its own and ends the search; only the marker passes the question
  // up. A root class that still holds the marker gives null.
  if (ssym_asstringproc != kQelInherit)
    return ssym_asstringproc;
  return ssym_super ? ssym_super->StringProc() : nullptr;
}

cQelViewer *cQelStructSym::Viewer() {
  if (ssym_viewer != static_cast<cQelViewer *>(kQelInherit))
    return ssym_viewer;
  return ssym_super ? ssym_super->Viewer() : nullptr;
}

cQelEnumeratorSym::cQelEnumeratorSym(const char *name, int32_t value)
    : cQelSym(name, kQelEnumeratorSymID), ensym_value(value) {}

cQelFieldSym::cQelFieldSym(const char *name, uint16_t datatype, int16_t offset)
    : cQelSym(name, datatype), fsym_offset(offset) {
  Qel_SymRecordTypeDependency(datatype);
}

cQelLabelSym::cQelLabelSym(const char *name, int16_t pc) : cQelSym(name, kQelTypeVoid), lbl_pc(pc) {
  // The nesting is copied because the compiler's counters move on. Qel_AppendGotoLabel creates its
  // entries through this constructor too, so each goto keeps the nesting at its own place.
  lbl_depth = static_cast<uint16_t>(gQel_LangNestingDepth);
  for (int i = 0; i < QEL_MAX_NESTING; ++i)
    lbl_nesting[i] = static_cast<uint16_t>(gQel_LangNestingCounters[i]);
}

// ---- Factories ----------------------------------------------------------------------

namespace {
template <typename T>
T *stamp(T *sym, short id) {
  // List and lookup code tells symbols apart by typeID(). Reused symbols skip this step, as they
  // keep the identifier from their first creation.
  sym->SetTypeID(id);
  return sym;
}
} // namespace

cQelGlobalSym *Qel_NewGlobalSym(const char *name, uint16_t datatype, void *address) {
  cQelGlobalSym *head = gQel_FreeGlobalSyms;
  // Qel_SymAllocateGlobal returns the head's address without unlinking it, so a match means this
  // slot was just handed out. The symbol must be created before the next allocation, which would
  // otherwise return the same slot.
  if (head && head->gsym_address == address) {
    gQel_FreeGlobalSyms = static_cast<cQelGlobalSym *>(head->sym_next);
    head->ReInit(name, datatype);
    return head;
  }
  return stamp(new cQelGlobalSym(name, datatype, address), kQelGlobalSymID);
}

cQelLocalSym *Qel_NewLocalSym(const char *name, uint16_t datatype, int16_t offset) {
  return stamp(new cQelLocalSym(name, datatype, offset), kQelLocalSymID);
}

cQelEnumSym *Qel_NewEnumSym(const char *name, uint16_t type) {
  if (cQelEnumSym *head = gQel_FreeEnumSyms) {
    // The link is read before ReInit clears it.
    gQel_FreeEnumSyms = static_cast<cQelEnumSym *>(head->sym_next);
    head->ReInit(name, type);
    return head;
  }
  return stamp(new cQelEnumSym(name, type), kQelEnumSymID);
}

cQelStructSym *Qel_NewStructSym(const char *name, uint16_t type, cQelStructSym *super) {
  cQelStructSym **freeList;
  // Object identifiers count up and struct identifiers count down, so the range tells which free
  // list applies. An identifier just taken from the counter already lies below it: allocating 300
  // leaves gQel_NextObjID at 301.
  if (type >= kQelTypeObject && type < gQel_NextObjID) {
    freeList = &gQel_FreeObjectSyms;
  } else {
    freeList = &gQel_FreeStructSyms;
    if (*freeList)
      QEL_ASSERT(type > gQel_NextStructID && type <= 999, "sym", 404);
  }
  if (cQelStructSym *head = *freeList) {
    *freeList = static_cast<cQelStructSym *>(head->sym_next);
    head->ReInitSSym(name, type, super);
    return head;
  }
  return stamp(new cQelStructSym(name, type, super), kQelStructSymID);
}

cQelEnumeratorSym *Qel_NewEnumeratorSym(const char *name, int32_t value) {
  return stamp(new cQelEnumeratorSym(name, value), kQelEnumeratorSymID);
}

cQelFieldSym *Qel_NewFieldSym(const char *name, uint16_t datatype, int16_t offset) {
  return stamp(new cQelFieldSym(name, datatype, offset), kQelFieldSymID);
}

cQelLabelSym *Qel_NewLabelSym(const char *name, int16_t pc) { return new cQelLabelSym(name, pc); }

// ---- Identifiers --------------------------------------------------------------------

cQelSym *cIDToSym(int32_t typeID) {
  if (typeID & 0xC000)
    Qel_RuntimeError("array type passed to IDToSym");
  // Identifiers from gQel_NextObjID to gQel_NextStructID, both included, are not handed out yet.
  // With the counters at 300 and 900, 299 and 901 pass while 300 and 900 are refused.
  bool valid =
      typeID >= 10 && (typeID < gQel_NextObjID || (typeID > gQel_NextStructID && typeID < kQelTypeTableSize));
  if (!valid)
    Qel_RuntimeError("Invalid type (%d) passed to IDToSym", typeID);
  return gQel_ObjectSymbols ? gQel_ObjectSymbols[typeID] : nullptr;
}

// The cast is unchecked and enumerations share the table, so the caller must already know that the
// identifier belongs to a class.
cQelStructSym *Qel_IDToStructSym(int32_t typeID) { return static_cast<cQelStructSym *>(cIDToSym(typeID)); }

void Qel_SymRecordTypeDependency(uint16_t typeCode) {
  if (gQel_CodeSpace < 1 || gQel_CodeSpace > kQelCoreCodeSpace || !gQel_ObjectSymbols)
    return;
  // Drops the array dimension bits, so an array depends on its element type: 0x412C gives 0x012C,
  // which is 300. Unlike cIDToSym, this ignores unknown types quietly.
  int id = typeCode & 0x3FFF;
  if (id >= kQelTypeTableSize)
    return;
  cQelSym *sym = gQel_ObjectSymbols[id];
  if (!sym || sym->sym_codespace < 1 || sym->sym_codespace > 64)
    return;
  Qel_CSDepsAdd(gQel_CodeSpace, sym->sym_codespace);
}
