// Symbols: every name the language knows is a collected symbol object.
// Procedure symbols are in procsym.h; lists, hash and lookups in symbol.h.
#ifndef DROVAN_CORELANG_SYM_H
#define DROVAN_CORELANG_SYM_H

#include "corelang/object.h"
#include "corelang/qellimits.h"

#include <cstdint>

// Declares the symbol classes, which share one base holding the name, type, documentation and list
// link. Data symbols add a type identifier, and enumerations and classes build on them with lists
// of their members. Symbols are made through the factories, which may hand back a deleted symbol
// reset in place, so a pointer kept past deletion can come to name something else. Most fields are
// public and are changed directly by the list code in symbol.cpp.
class cQelEnumeratorSym;
class cQelFieldSym;
class cQelProcSym;
class cQelViewer;

// Object type identifiers of the symbol classes.
inline constexpr short kQelSymID = 40;
inline constexpr short kQelGlobalSymID = 41;
inline constexpr short kQelLocalSymID = 42;
inline constexpr short kQelDataSymID = 43;
inline constexpr short kQelEnumSymID = 44;
inline constexpr short kQelStructSymID = 45;
// Enumerators carry this value in sym_datatype as well, and the name lookups test it there to tell
// them from types.
inline constexpr short kQelEnumeratorSymID = 46;
inline constexpr short kQelFieldSymID = 47;
inline constexpr short kQelProcSymID = 49;
inline constexpr short kQelUserProcSymID = 50;
inline constexpr short kQelCppProcSymID = 51;

// "Inherit from the superclass" for the as-string procedure and the viewer.
inline void *const kQelInherit = reinterpret_cast<void *>(-1);

extern int16_t gQel_DoDoc;
extern int32_t gQel_CompCount;

// There is a single link, which the free lists use as well, so a symbol can be on only one list at
// a time.
class cQelSym : public cQelObject {
public:
  cQelSym(const char *name, uint16_t datatype);

  void CopyParts() override;

  virtual char *SymName();
  // What the second argument means depends on the class: the value's type for a global, the type
  // identifier for a data symbol.
  virtual void ReInit(const char *name, uint16_t datatype);
  virtual void *UserData() { return sym_userdata; }
  virtual void SetUserData(void *data) { sym_userdata = data; }
  virtual void PrintOut();
  virtual void AddDoc(const char *text, int16_t group);
  virtual void CompInfoSet();
  virtual int32_t CompInfo() { return sym_compinfo; }
  virtual void addDoc(const char *text, int16_t group) { AddDoc(text, group); }
  virtual uint16_t datatype() { return sym_datatype; }
  virtual char *docComment() { return sym_doccomment; }
  virtual int16_t docGroup() { return sym_docgroup; }
  // May be null, unlike SymName, which substitutes a placeholder text.
  virtual char *name() { return sym_name; }
  virtual cQelSym *next() { return sym_next; }

  cQelSym *sym_next = nullptr;
  // The name hash finds its bucket from this text, so it must not change while the symbol is
  // hashed, or removal would search the wrong bucket.
  char *sym_name = nullptr;
  char *sym_doccomment = nullptr;
  int16_t sym_docgroup = 0;
  uint16_t sym_flags = 0;
  int32_t sym_persistid = 0;
  // For globals, locals and fields the type of the value; for data symbols and enumerators the
  // kind of symbol, with a data symbol's own identifier in dsym_type.
  uint16_t sym_datatype = 0;
  int16_t sym_codespace = 0;
  void *sym_userdata = nullptr;
  // When set, Qel_ExternalName returns it as it stands instead of deriving a name.
  char *sym_extname = nullptr;
  int32_t sym_compinfo = 0;

protected:
  void PrintHeader();
};

class cQelGlobalSym : public cQelSym {
public:
  cQelGlobalSym(const char *name, uint16_t datatype, void *address);
  void ReInit(const char *name, uint16_t datatype) override;
  void PrintOut() override;
  virtual int16_t readOnly() { return gsym_readonly; }

  // Still valid on the free list, where the allocator reads it to hand the slot out again.
  void *gsym_address = nullptr;
  uint16_t gsym_readonly = 0;
  uint16_t gsym_procvisible = 0;
};

class cQelLocalSym : public cQelSym {
public:
  cQelLocalSym(const char *name, uint16_t datatype, int16_t offset);
  void PrintOut() override;

  // Qel_SymAllocateLocal gives each local 8 bytes whatever its type, so successive offsets differ
  // by 8.
  int16_t lsym_offset = 0;
};

class cQelDataSym : public cQelSym {
public:
  cQelDataSym(const char *name, uint16_t kind, uint16_t type);
  void ReInit(const char *name, uint16_t type) override;
  void PrintOut() override;
  virtual uint16_t structType() { return dsym_type; }

  // Index of the type in gQel_ObjectSymbols. It outlives deletion, so the allocators can offer the
  // identifier again.
  uint16_t dsym_type = 0;
  uint16_t dsym_forward = 0;
};

class cQelEnumSym : public cQelDataSym {
public:
  cQelEnumSym(const char *name, uint16_t type);
  void ReInit(const char *name, uint16_t type) override;
  void PrintOut() override;
  virtual char *GetEnumerator(int32_t value);
  virtual cQelEnumeratorSym *values() { return esym_values; }
  virtual Any enumerator(int32_t value);

  cQelEnumeratorSym *esym_values = nullptr;
  uint16_t esym_builtin = 0;
};

class cQelStructSym : public cQelDataSym {
public:
  cQelStructSym(const char *name, uint16_t type, cQelStructSym *super);
  void PrintOut() override;
  virtual void SetAsStringProc(void *proc) { ssym_asstringproc = proc; }
  virtual void *StringProc();
  virtual void SetViewer(cQelViewer *viewer) { ssym_viewer = viewer; }
  virtual cQelViewer *Viewer();
  // Classes need this rather than ReInit, which they inherit from cQelDataSym and which leaves the
  // superclass, members and viewer as they were.
  virtual void ReInitSSym(const char *name, uint16_t type, cQelStructSym *super);
  // Makes the members a registration table left waiting first.
  virtual cQelFieldSym *fields();
  virtual cQelProcSym *methods();
  virtual cQelStructSym *superClass() { return ssym_super; }

  // Read directly, this can lack members that are still waiting; fields() makes them first.
  cQelFieldSym *ssym_fields = nullptr;
  // Running total including inherited fields, and so the offset, before alignment, of the next
  // field.
  int16_t ssym_fieldbytes = 0;
  cQelProcSym *ssym_methods = nullptr;
  cQelStructSym *ssym_super = nullptr;
  cQelProcSym *ssym_constructor = nullptr;
  uint16_t ssym_isclass = 0;
  uint16_t ssym_access = 0;
  // The constructor replaces this default with kQelInherit; null means there is no procedure and
  // hides an ancestor's.
  void *ssym_asstringproc = nullptr;
  cQelViewer *ssym_viewer = nullptr;
};

class cQelEnumeratorSym : public cQelSym {
public:
  cQelEnumeratorSym(const char *name, int32_t value);
  void PrintOut() override;
  virtual int32_t value() { return ensym_value; }

  int32_t ensym_value = 0;
  // Left null by the factory. Lookups within one enumeration compare it, since enumerators of
  // different enumerations may share a name.
  cQelEnumSym *ensym_owner = nullptr;
};

class cQelFieldSym : public cQelSym {
public:
  cQelFieldSym(const char *name, uint16_t datatype, int16_t offset);
  void PrintOut() override;
  virtual uint16_t access() { return fsym_access; }
  virtual uint16_t owner() { return fsym_owner; }

  int16_t fsym_offset = 0;
  uint16_t fsym_access = 0;
  uint16_t fsym_owner = 0;
};

class cQelLabelSym : public cQelSym {
public:
  cQelLabelSym(const char *name, int16_t pc);

  // Chain of the gotos to this label, linked through this same field rather than sym_next; new
  // entries go at the end, in source order.
  cQelLabelSym *lbl_gotos = nullptr;
  int16_t lbl_pc = 0;
  char *lbl_context = nullptr;
  uint16_t lbl_line = 0;
  uint16_t lbl_char = 0;
  uint16_t lbl_depth = 0;
  uint16_t lbl_nesting[QEL_MAX_NESTING] = {};
};

// Factories.
cQelGlobalSym *Qel_NewGlobalSym(const char *name, uint16_t datatype, void *address);
cQelLocalSym *Qel_NewLocalSym(const char *name, uint16_t datatype, int16_t offset);
cQelEnumSym *Qel_NewEnumSym(const char *name, uint16_t type);
// The type should come from the matching allocator just before the call, because a reused symbol
// is the head of the free list that allocator looked at.
cQelStructSym *Qel_NewStructSym(const char *name, uint16_t type, cQelStructSym *super);
cQelEnumeratorSym *Qel_NewEnumeratorSym(const char *name, int32_t value);
cQelFieldSym *Qel_NewFieldSym(const char *name, uint16_t datatype, int16_t offset);
cQelLabelSym *Qel_NewLabelSym(const char *name, int16_t pc);

// A copy of the symbol alone: Copy copies the rest of its list with it,
// which for a procedure of a long list is most of the symbols there are.
cQelSym *Qel_CopySymAlone(cQelSym *sym);

// The symbol of a type identifier (may be null); raises for invalid ones.
cQelSym *cIDToSym(int32_t typeID);
cQelStructSym *Qel_IDToStructSym(int32_t typeID);

// Records that the current code space depends on the code space of a type.
void Qel_SymRecordTypeDependency(uint16_t typeCode);

// The compiler's nesting state copied into new labels.
extern int16_t gQel_LangNestingDepth;
extern int16_t gQel_LangNestingCounters[QEL_MAX_NESTING];

#endif
