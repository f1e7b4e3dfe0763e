// Declarations of variables, classes, structs and enumerations.
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/decl.h"
#include "corelang/langchk.h"
#include "corelang/libload.h"
#include "corelang/members.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include "corelang/any.h"
#include "corelang/anydeps.h"
#include "corelang/cppdef.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langcpp.h"
#include "corelang/lex.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"

#include <cstdio>
#include <cstring>

// Turns the names and types met in declarations into symbols, and refuses those that clash with
// what is already known. A variable name is resolved to a field, procedure, local or global, or a
// new symbol is made for it; one made without a type stays kQelTypeUnknown until its first checked
// assignment gives it one. Structs and enumerations take three steps in order: a make call, one
// call per member, and a finish call. The globals below carry the state between those steps. A
// type that is already complete is compared with its earlier definition instead of being built
// again. The code after a Qel_CompileError call relies on that call not returning.
cQelStructSym *gQel_StructNowDefining = nullptr;
cQelStructSym *gQel_StructNowRedefining = nullptr;
// Running end offset of the fields repeated so far in a redefinition; it is compared with the
// stored layout field by field and once more at the end.
int16_t gQel_StructRedefOffset = 0;
cQelEnumSym *gQel_EnumNowDefining = nullptr;
cQelEnumSym *gQel_EnumNowRedefining = nullptr;
int32_t gQel_NextEnumerationValue = 0;
// Cursor into the existing enumerator list during a redefinition; null once the whole list has
// been matched.
cQelEnumeratorSym *gQel_NextEnumerationSym = nullptr;
// Cleared when a local is created implicitly, after which an explicit local declaration is an
// error. Its counterpart below is set by the first explicit local and makes implicit ones an
// error, so the two styles cannot be mixed.
int16_t gQel_ExplicitDeclsAllowed = 1;
int16_t gQel_ExplicitDeclsRequired = 0;
int16_t gQel_WarnGlobalNameUse = 0;
int16_t gQel_AllowChangeROFields = 0;
int16_t gQel_SuperclassForwardOK = 0;

// What is being defined, for the context of compile errors (the first of
// procedure, struct, struct redefinition) and warnings (each of them).
void Qel_CompileDefiningContext(char *buffer, std::size_t size, int forWarning) {
  if (!size)
    return;
  buffer[0] = '\0';
  std::size_t used = 0;
  auto add = [&](const char *format, const char *name) {
    // In error mode anything already written stops later additions, which is how only the first
    // context is reported. In warning mode each entry is added, led by a newline.
    if (used >= size || (!forWarning && used > 0))
      return;
    int n = std::snprintf(buffer + used, size - used, format, forWarning ? "" : "\n", name ? name : "");
    // snprintf returns the length it wanted to write, so after truncation used can reach or pass
    // size. The test at the top of the lambda then stops further writes, and size - used cannot
    // wrap round.
    if (n > 0)
      used += static_cast<std::size_t>(n);
  };
  if (gQel_ProcNowDefining)
    add("%sCompiling procedure %s\n", gQel_ProcNowDefining->sym_name);
  if (gQel_StructNowDefining)
    add("%sCompiling struct %s\n", gQel_StructNowDefining->sym_name);
  if (gQel_StructNowRedefining)
    add("%sCompiling redefinition of struct %s\n", gQel_StructNowRedefining->sym_name);
}

namespace {

// Keeps the low 14 bits of a datatype, so 0x8005 gives 0x0005, before it is used as an index into
// gQel_ObjectSymbols or passed to an enumeration test.
constexpr uint16_t kTypeIdMask = 0x3FFF;

// Precondition of the functions that take a name node: it must be a plain, unresolved name with
// text and no symbol yet, so resolving the same node twice trips the assertion.
void checkName(yvalue *y) {
  QEL_ASSERT(y && y->kind == kQelYKindName && y->state == kQelYStateNone && y->text && !y->sym, "declvar", 1);
}

bool inConsoleOrCondition() { return gQel_InDebugConsole || gQel_CompilingCondition; }

bool isLocal(cQelSym *s) { return s && s->typeID() == kQelLocalSymID; }
bool isGlobal(cQelSym *s) { return s && s->typeID() == kQelGlobalSymID; }
bool isProc(cQelSym *s) {
  return s && (s->typeID() == kQelUserProcSymID || s->typeID() == kQelCppProcSymID ||
               s->typeID() == kQelProcSymID);
}

// The field of a class or of its superclasses.
cQelFieldSym *findField(cQelStructSym *cls, const char *name) {
  // Walks from the class up through ssym_super, so the nearest declaration is returned. A null
  // class gives null.
  for (; cls; cls = cls->ssym_super)
    if (cQelFieldSym *f = Qel_FieldSymLookup(cls, name))
      return f;
  return nullptr;
}

// The pending documentation comment: ":<group>[:] text".
void takeDocComment(char **text, int16_t *group) {
  *text = gQel_NullString;
  *group = 0;
  // A comment that does not begin with a colon stays pending; the caller gets group 0 and the null
  // string.
  if (!gQel_DoLexDocComments || gQel_LexDocComments[0] != ':')
    return;
  const char *p = gQel_LexDocComments + 1;
  int32_t g = 0;
  while (*p >= '0' && *p <= '9')
    g = g * 10 + (*p++ - '0');
  // Digits with nothing after them, such as ":12", use up the comment but leave group 0 and no
  // text. By contrast ":12: Size in bytes" gives group 12 and "Size in bytes".
  if (*p == '\0') {
    gQel_LexDocComments[0] = '\0';
    return;
  }
  if (*p == ':')
    ++p;
  while (*p == ' ' || *p == '\t')
    ++p;
  *group = static_cast<int16_t>(g);
  *text = Qel_CopyString(p);
  // Emptying the buffer keeps the same comment from being attached to the next declaration as
  // well.
  gQel_LexDocComments[0] = '\0';
}

// Gives the 8-byte slot a valid empty value for its type. It runs when the global is created and
// again when an unknown type is settled, because a string must point at gQel_NullString and an Any
// must hold an empty Any, not just zero bytes.
void setGlobalInitial(cQelGlobalSym *g, uint16_t type) {
  if (!g->gsym_address)
    return;
  if (type == kQelTypeAny)
    *static_cast<Any *>(g->gsym_address) = Any();
  else if (type == kQelTypeString)
    *static_cast<char **>(g->gsym_address) = gQel_NullString;
  else
    std::memset(g->gsym_address, 0, 8);
}

cQelGlobalSym *newGlobal(const char *name, uint16_t type) {
  void *slot = Qel_SymAllocateGlobal(8, 0);
  cQelGlobalSym *g = Qel_NewGlobalSym(name, type, slot);
  // Zeroed first because the Any case below assigns to an existing object, so the assignment
  // operator must find defined bytes in the slot.
  std::memset(slot, 0, 8);
  setGlobalInitial(g, type);
  Qel_SymAppend(Qel_GlobalSymsHead(), g);
  return g;
}

// Needs a procedure in gQel_ProcNowDefining, since the stack offset is allocated there and the
// local is added to its list.
cQelLocalSym *newLocal(const char *name, uint16_t type) {
  int16_t offset = Qel_SymAllocateLocal(gQel_ProcNowDefining, 8, 0);
  cQelLocalSym *l = Qel_NewLocalSym(name, type, offset);
  gQel_ProcNowDefining->AddLocal(l);
  return l;
}

cQelLocalSym *implicitLocal(const char *name) {
  if (gQel_ExplicitDeclsRequired)
    Qel_CompileError("Using explicit declarations; declaration missing for \"%s\"", name);
  gQel_ExplicitDeclsAllowed = 0;
  return newLocal(name, kQelTypeUnknown);
}

void hideWarning(const char *name) {
  if (gQel_WarnGlobalNameUse)
    Qel_CompileWarning("Local variable \"%s\" defined with same name as global variable", name);
}

const char *keywordName(cQelStructSym *s, bool capital) {
  if (capital)
    return s->ssym_isclass ? "Class" : "Struct";
  return s->ssym_isclass ? "class" : "struct";
}

} // namespace

// Gives text for error messages and returns an empty string, not null, when the code space is out
// of range or has no name, so the result can go straight to a %s.
const char *Qel_DeclCodeSpaceName(int16_t cs) {
  if (cs == kQelCoreCodeSpace)
    return "current project";
  if (cs == 0)
    return "base Drovan classes";
  if (cs >= 1 && cs <= kQelMaxLoadedCodeSpaces) {
    const char *name = Qel_CodeSpaceName(cs);
    if (name)
      return name;
  }
  return "";
}

// ---- Variables -----------------------------------------------------------------

int16_t Qel_SymCheckMakeVar(yvalue *y) {
  // Resolves a name used without a declared type. Returns 1 when it is a field of the current
  // method's class, otherwise 0 with y set to a procedure, local or global. Fields are tried
  // first, so they win over locals and globals of the same name.
  checkName(y);
  const char *name = y->text;
  if (gQel_StructForMethod && (gQel_BlockDepth == 2 || inConsoleOrCondition())) {
    if (cQelFieldSym *f = findField(gQel_StructForMethod, name)) {
      // A private field found through a superclass has a different fsym_owner and is refused in a
      // method, but the debug console and conditions may still refer to it.
      if (f->fsym_access == 1 && f->fsym_owner != gQel_StructForMethod->dsym_type && !inConsoleOrCondition())
        Qel_CompileError("Reference to private field \"%s\" in sub-class method not allowed", name);
      y->sym = f;
      y->type = f->sym_datatype;
      return 1;
    }
  }
  cQelSym *s = nullptr;
  // At the console's top level, the locals of gQel_SemiGlobalProc are tried before the general
  // search, so they hide globals of the same name.
  if (inConsoleOrCondition() && gQel_BlockDepth == 1 && gQel_SemiGlobalProc)
    s = Qel_LocalSymLookup(gQel_SemiGlobalProc, name);
  if (!s)
    s = Qel_SymSearch(name);
  if (s) {
    if (gQel_CompilingCondition && isGlobal(s))
      Qel_CompileError("Reference to non-existent variable in condition");
    // Inside a procedure body, a global not marked gsym_procvisible does not count as a match: the
    // name becomes a new implicit local that hides it.
    if (gQel_BlockDepth == 2 && isGlobal(s) && !static_cast<cQelGlobalSym *>(s)->gsym_procvisible) {
      hideWarning(name);
      s = implicitLocal(name);
    }
  } else {
    // A condition must not create variables as a side effect, so an unknown name is an error here
    // where other code would get a new symbol.
    if (gQel_CompilingCondition)
      Qel_CompileError("Reference to non-existent variable in condition");
    if (gQel_BlockDepth <= 1)
      s = newGlobal(name, kQelTypeUnknown);
    else
      s = implicitLocal(name);
  }
  if (isProc(s)) {
    y->sym = s;
    y->type = kQelTypeProc;
    return 0;
  }
  if (!isLocal(s) && !isGlobal(s))
    Qel_CompileError("Non-variable \"%s\" used as variable", name);
  y->sym = s;
  y->type = s->sym_datatype;
  return 0;
}

void Qel_SymCheckMakeTypedVar(yvalue *y, uint16_t type) {
  checkName(y);
  const char *name = y->text;
  if (gQel_CompilingCondition)
    Qel_CompileError("Creation of variables in conditional expressions not allowed");
  // A local with a field's name could not be reached, because Qel_SymCheckMakeVar looks at fields
  // first. Inherited fields count too.
  if (gQel_StructForMethod && findField(gQel_StructForMethod, name))
    Qel_CompileError("\"%s\" cannot be declared as a local; already in use as a field name", name);
  if (gQel_InDebugConsole && gQel_BlockDepth == 1 && gQel_SemiGlobalProc &&
      Qel_LocalSymLookup(gQel_SemiGlobalProc, name))
    Qel_CompileError("Cannot create new local variables in the debugger");
  cQelSym *s = Qel_SymSearch(name);
  // Declares a local in the explicit style. It fails if an implicit local has already been made,
  // and otherwise commits to explicit declarations from here on.
  auto explicitLocal = [&]() -> cQelSym * {
    if (!gQel_ExplicitDeclsAllowed)
      Qel_CompileError("Using implicit declarations; explicit declaration found for \"%s\"", name);
    gQel_ExplicitDeclsRequired = 1;
    return newLocal(name, type);
  };
  if (!s) {
    s = gQel_BlockDepth <= 1 ? static_cast<cQelSym *>(newGlobal(name, type)) : explicitLocal();
  } else if (gQel_BlockDepth <= 1 || !isGlobal(s)) {
    if (isLocal(s))
      Qel_CompileError("\"%s\" already defined as a local variable; redeclaration not allowed", name);
    Qel_CompileError("\"%s\" already in use as used as a globally known name", name);
  } else if (!static_cast<cQelGlobalSym *>(s)->gsym_procvisible) {
    // The global is not visible in procedures, so the new local may share its name, with a warning
    // if that is switched on.
    hideWarning(name);
    s = explicitLocal();
  }
  if (!isLocal(s))
    Qel_CompileError("Non-local variable \"%s\" used as variable", name);
  y->sym = s;
  y->type = s->sym_datatype;
}

// Resolves the name like any other variable, then settles an unknown type as an exception at once
// instead of waiting for an assignment. A variable that already has another type is refused.
void Qel_SymCheckMakeCatchVar(yvalue *y) {
  Qel_SymCheckMakeVar(y);
  if (y->type == kQelTypeUnknown && y->sym) {
    y->sym->sym_datatype = kQelTypeException;
    y->type = kQelTypeException;
  }
  if (y->type != kQelTypeException)
    Qel_CompileError("Catchblock variable must be of type cException");
}

void Qel_SymCheckMakeGlobal(yvalue *y) {
  checkName(y);
  const char *name = y->text;
  cQelSym *s = Qel_SymSearch(name);
  if (!s) {
    s = newGlobal(name, kQelTypeUnknown);
  } else if (!isLocal(s) && !isGlobal(s)) {
    Qel_CompileError("Non-variable \"%s\" used as variable", name);
  } else if (isLocal(s)) {
    // The general search found a local, which may be hiding a global, so the global table is asked
    // directly. A new global is made only if that finds nothing as well.
    cQelGlobalSym *g = Qel_GlobalSymLookup(name);
    if (!g) {
      g = newGlobal(name, kQelTypeUnknown);
      if (gQel_WarnGlobalNameUse)
        Qel_CompileWarning("Global variable \"%s\" defined with same name as local variable", name);
    }
    s = g;
  }
  Qel_SymRecordTypeDependency(s->sym_datatype);
  y->sym = s;
  y->type = s->sym_datatype;
}

void Qel_SymCheckMakeTypedGlobal(yvalue *y, uint16_t type) {
  checkName(y);
  const char *name = y->text;
  if (gQel_CompilingCondition)
    Qel_CompileError("Creation of variables in conditional expressions not allowed");
  cQelSym *s = Qel_SymSearch(name);
  // A local of the same name does not block the declaration; the lookup is repeated among the
  // globals alone.
  if (isLocal(s)) {
    s = Qel_GlobalSymLookup(name);
    if (!s && gQel_WarnGlobalNameUse)
      Qel_CompileWarning("Global variable \"%s\" defined with same name as local variable", name);
  }
  if (!s)
    s = newGlobal(name, type);
  if (!isGlobal(s))
    Qel_CompileError("Non-variable \"%s\" used as variable", name);
  // Repeating a declaration is harmless only if the type is identical. A global whose type is
  // still unknown counts as different from a concrete one.
  if (s->sym_datatype != type)
    Qel_CompileError("Attempt to redefine the type of global variable \"%s\"", name);
  y->sym = s;
  y->type = s->sym_datatype;
}

// Called for an assignment: the first one fixes the type of a variable that has none. Later ones
// leave the type alone and copy it to y, so the caller can check the assigned value against it.
void Qel_SymInferVar(yvalue *y, uint16_t type) {
  if (y->state != kQelYStateLvalue)
    Qel_CompileError("Attempt to assign to a non-lvalue");
  if (y->kind != kQelYKindName)
    return;
  cQelSym *s = y->sym;
  if (!s)
    return;
  // For a node of name kind, any symbol other than a local or global is refused, fields included.
  if (!isLocal(s) && !isGlobal(s))
    Qel_CompileError("Function \"%s\" used as variable", s->sym_name);
  if (s->sym_datatype == kQelTypeUnknown) {
    // An uncast NIL carries no type to infer from, and void has no value to store, so neither can
    // settle the variable's type.
    if (type == kQelTypeUnknown)
      Qel_CompileError("Cannot assign uncast NIL to previously undefined variable");
    if (type == kQelTypeVoid)
      Qel_CompileError("Attempt to store return value from a void procedure");
    s->sym_datatype = type;
    Qel_SymRecordTypeDependency(type);
    // The slot was only zeroed while the type was unknown; it now needs the empty value that
    // belongs to the inferred type.
    if (isGlobal(s))
      setGlobalInitial(static_cast<cQelGlobalSym *>(s), type);
  } else if (isGlobal(s) && static_cast<cQelGlobalSym *>(s)->gsym_readonly) {
    Qel_CompileError("Assignment not allowed to variable \"%s\"", s->sym_name);
  }
  y->type = s->sym_datatype;
}

// Access to private fields is decided here, where the assignment is checked:
// only the declaring class's methods (or the debugger's top level for source
// classes, or the switch that allows it) may assign them.
void Qel_SymCheckPrivateField(yvalue *y) {
  // Without a symbol there is nothing to assign to; the type only decides whether the message
  // names an enumeration constant or reports a general bad left side.
  if (!y->sym) {
    if (Qel_IsEnumeration(y->type & kTypeIdMask) && y->type != 0)
      Qel_CompileError("Assignment to an enumeration constant (\"%s\") not allowed", y->text ? y->text : "");
    Qel_CompileError("Illegal left hand side of assignment");
  }
  if (y->sym->typeID() != kQelFieldSymID)
    return;
  auto *f = static_cast<cQelFieldSym *>(y->sym);
  // Access value 1 is the only one restricted here. Fields with the class default of 2 or the
  // struct default of 0 pass.
  if (f->fsym_access != 1 || gQel_AllowChangeROFields)
    return;
  if (gQel_StructForMethod && gQel_StructForMethod->dsym_type == f->fsym_owner)
    return;
  // The null test matters: without it, two null procedure pointers would compare equal and let the
  // assignment through.
  if (gQel_DebugLevelProc && gQel_ProcNowDefining == gQel_DebugLevelProc && Qel_IsSourceClass(f->fsym_owner))
    return;
  Qel_CompileError("Assignment not allowed to private field \"%s\"", f->sym_name);
}

// ---- Classes and structs ------------------------------------------------------

void Qel_SymMakeStruct(int16_t isClass, yvalue *y, uint16_t superType, uint16_t existing) {
  // Starts a struct or class. A non-null y introduces a new name, and existing must then be 0; a
  // null y means that existing is a type already known, which is either a forward declaration to
  // complete or a definition to compare. With no superclass given, kQelTypeObject is used.
  if (superType == kQelTypeUnknown)
    superType = kQelTypeObject;
  char *doc;
  int16_t group;
  takeDocComment(&doc, &group);
  gQel_TranslatorVirtual = gQel_TranslatorVirtualDefault;
  uint16_t access = isClass ? 2 : 0;
  const char *kw = isClass ? "class" : "struct";
  auto checkSuper = [&](const char *name, bool testBit16) -> cQelStructSym * {
    cQelStructSym *super = Qel_FindStructSymFromStructType(superType);
    if (!super)
      Qel_CompileError("%s \"%s\" based on non-struct/object superclass datatype",
                       isClass ? "Class" : "Struct", name);
    // A library class can be a superclass only if it has a constructor. The flag bit is tested for
    // new names only, not when a forward declaration is completed.
    if (Qel_IsLibraryClass(superType) &&
        (!Qel_ClassConstructor(super) || (testBit16 && (super->sym_flags & 0x8000))))
      Qel_CompileError("Cannot define a %s as a subclass of type \"%s\"", kw, super->sym_name);
    if (super->dsym_forward && !gQel_SuperclassForwardOK)
      Qel_CompileError("Cannot use forward-declared %s \"%s\" as a superclass", keywordName(super, false),
                       super->sym_name);
    return super;
  };
  if (y) {
    QEL_ASSERT(existing == 0, "declvar", 2);
    checkName(y);
    const char *name = y->text;
    if (Qel_SymSearch(name))
      Qel_CompileError("%s name \"%s\" duplicates external name", isClass ? "Class" : "Struct", name);
    cQelStructSym *super = checkSuper(name, true);
    char typeName[300];
    std::snprintf(typeName, sizeof typeName, "%sType", name);
    // The name with "Type" added is reserved for the class type enumeration, so declaring Foo
    // fails if FooType is already known.
    if (Qel_KnownNameLookup(typeName))
      Qel_CompileError("cClassType enumeration (%s) for %s %s\nis already in use as a name", typeName, kw,
                       name);
    int16_t id = Qel_SymAllocateStructID();
    cQelStructSym *s = Qel_NewStructSym(name, id, super);
    // Own fields follow the inherited ones, so the size starts at the superclass's. With a 24-byte
    // superclass, no own field lies below offset 24.
    s->ssym_fieldbytes = super->ssym_fieldbytes;
    s->ssym_isclass = static_cast<uint16_t>(isClass);
    s->sym_doccomment = doc;
    s->sym_docgroup = group;
    s->sym_codespace = gQel_CodeSpace;
    Qel_SymAppend(Qel_StructSymsHead(), s);
    // Registered under its id before any field is read, so lookups by type id already find the
    // type while its body is being compiled.
    gQel_ObjectSymbols[id] = s;
    s->ssym_access = access;
    gQel_StructNowDefining = s;
    y->sym = s;
    // This is the kind of symbol, not the new type's id; the id is reached through y->sym.
    y->type = kQelStructSymID;
    return;
  }
  cQelStructSym *s = Qel_FindStructSymFromStructType(existing);
  if (!s)
    Qel_CompileError("Attempt to redefine non-struct datatype as a struct");
  // Only source classes of the current project may be declared again; the message names the code
  // space that owns the type.
  if (!Qel_IsSourceClass(existing) || s->sym_codespace != kQelCoreCodeSpace)
    Qel_CompileError("Attempt to redefine %s datatype,\n previously defined in %s", s->sym_name,
                     Qel_DeclCodeSpaceName(s->sym_codespace));
  if (s->dsym_forward) {
    gQel_StructNowDefining = s;
    cQelStructSym *super = checkSuper(s->sym_name, false);
    // Refused even when gQel_SuperclassForwardOK is set, because the field size copied below must
    // come from a finished superclass. It also stops a type from naming itself as its superclass,
    // which would make the walk in findField endless.
    if (super->dsym_forward)
      Qel_CompileError("Cannot use forward-declared %s \"%s\" as a superclass", keywordName(super, false),
                       super->sym_name);
    if (s->ssym_isclass != static_cast<uint16_t>(isClass))
      Qel_CompileError("Attempt to redefine type \"%s\" with different CLASS/STRUCT keyword", s->sym_name);
    // The forward declaration may have named another superclass, so both the link and the starting
    // size are taken afresh.
    s->ssym_super = super;
    s->ssym_fieldbytes = super->ssym_fieldbytes;
    ++gQel_SymtabVersion;
  } else {
    uint16_t current = s->ssym_super ? s->ssym_super->dsym_type : kQelTypeObject;
    // Leaving out the superclass arrives here as kQelTypeObject and is accepted; only a different
    // superclass named outright is an error.
    if (superType != current && superType != kQelTypeObject)
      Qel_CompileError("Attempt to redefine type \"%s\" with different superclass", s->sym_name);
    if (s->ssym_isclass != static_cast<uint16_t>(isClass))
      Qel_CompileError("Attempt to redefine type \"%s\" with different CLASS/STRUCT keyword", s->sym_name);
    gQel_StructNowRedefining = s;
    s->ssym_access = access;
    // Fields are replayed from the end of the inherited part, the same point at which the original
    // layout began.
    gQel_StructRedefOffset = s->ssym_super ? s->ssym_super->ssym_fieldbytes : 0;
  }
  // A documentation comment with text is kept if the symbol's stamp is not older than the current
  // count, so a repeated declaration does not overwrite it.
  if (s->sym_compinfo < gQel_CompCount || !s->sym_doccomment || !*s->sym_doccomment) {
    s->sym_doccomment = doc;
    s->sym_docgroup = group;
  }
}

// Sets the access given to the fields that follow. It must also be applied during a redefinition,
// where each field's access is compared with this value.
void Qel_SymProtectFields(int16_t access) {
  cQelStructSym *s = gQel_StructNowRedefining ? gQel_StructNowRedefining : gQel_StructNowDefining;
  if (s)
    s->ssym_access = static_cast<uint16_t>(access);
}

void Qel_SymMakeField(uint16_t type, yvalue *y) {
  checkName(y);
  const char *name = y->text;
  if (cQelStructSym *s = gQel_StructNowRedefining) {
    int o = gQel_StructRedefOffset;
    int size = Qel_SizeOfDatatype(type);
    // Rounds the offset up to 2, 4 or 8 according to size. Each step relies on the one before, so
    // the order matters: offset 5 with size 8 goes to 6, then 8, and the next field starts from
    // 16. The result must agree with the offsets Qel_SymAllocateField gave originally.
    if (size > 1 && (o & 1))
      o += 1;
    if (size > 2 && (o % 4))
      o += 2;
    if (size > 4 && (o % 8))
      o += 4;
    cQelFieldSym *f = Qel_FieldSymLookup(s, name);
    // Comparing offsets as well as names and types catches reordered or inserted fields, since
    // these shift what follows.
    if (!f || f->sym_datatype != type || f->fsym_offset != o || f->fsym_access != s->ssym_access)
      Qel_CompileError("%s definition changed when redefining \"%s\"", keywordName(s, true), s->sym_name);
    gQel_StructRedefOffset = static_cast<int16_t>(o + size);
    y->sym = f;
    y->type = f->sym_datatype;
    return;
  }
  cQelStructSym *s = gQel_StructNowDefining;
  QEL_ASSERT(s, "declvar", 3);
  // Superclasses are searched too, so a field cannot reuse an inherited name.
  if (findField(s, name))
    Qel_CompileError("Duplicate field \"%s\"", name);
  if (std::strcmp(name, "this") == 0)
    Qel_CompileError("\"this\" is not allowed as a field name");
  // Space is allocated only after the name checks, so a refused field does not enlarge the struct.
  int16_t offset = Qel_SymAllocateField(s, type);
  cQelFieldSym *f = Qel_NewFieldSym(name, type, offset);
  f->fsym_access = s->ssym_access;
  // The declaring type is recorded because the private access checks compare it with the class of
  // the current method.
  f->fsym_owner = s->dsym_type;
  Qel_MakeMembers(s);
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&s->ssym_fields), f);
  y->sym = f;
  y->type = type;
}

void Qel_SymFinishStruct(int16_t hasBody) {
  if (cQelStructSym *s = gQel_StructNowRedefining) {
    if (hasBody) {
      // Catches fields left off the end, which the comparison of single fields cannot see: if the
      // stored size is 16 and the repeated fields stop at 12, the definition has changed. A
      // redefinition without a body skips this and leaves the type as it was.
      if (gQel_StructRedefOffset != s->ssym_fieldbytes)
        Qel_CompileError("%s definition changed when redefining \"%s\"", keywordName(s, true), s->sym_name);
      s->dsym_forward = 0;
      s->CompInfoSet();
    }
    gQel_StructNowRedefining = nullptr;
    gQel_StructNowDefining = nullptr;
    return;
  }
  cQelStructSym *s = gQel_StructNowDefining;
  // Cleared before the constructor check, so an error there does not leave this type marked as
  // being defined.
  gQel_StructNowDefining = nullptr;
  gQel_StructNowRedefining = nullptr;
  if (!s)
    return;
  // Without a body the type stays forward, and a later declaration will complete it instead of
  // being compared with it.
  s->dsym_forward = hasBody ? 0 : 1;
  if (!hasBody)
    return;
  s->CompInfoSet();
  auto ownConstructor = [](cQelStructSym *c) -> cQelProcSym * {
    for (cQelSym *m = c ? Qel_ClassMethods(c) : nullptr; m; m = m->sym_next)
      if (static_cast<cQelProcSym *>(m)->psym_flags & kQelProcInit)
        return static_cast<cQelProcSym *>(m);
    return nullptr;
  };
  if (ownConstructor(s))
    return;
  // Only the direct superclass is examined, and only when this class has no constructor of its
  // own.
  cQelProcSym *superInit = ownConstructor(s->ssym_super);
  if (!superInit)
    return;
  // Counts the parameters that a call must supply; one is tolerated. Three parameters with one
  // default leave 2 and give the error, while a variable argument list as well brings it down to
  // 1, which passes.
  int required = superInit->psym_nparams - ((superInit->psym_flags & kQelProcVarArgs) ? 1 : 0) -
                 superInit->psym_ndefaults;
  if (required > 1)
    Qel_CompileError("\"%s\" requires a constructor, as its superclass constructor requires arguments",
                     s->sym_name);
}

// ---- Enumerations ----------------------------------------------------------------

void Qel_SymMakeEnum(yvalue *y, uint16_t existing) {
  // Follows the same scheme as structs: a non-null y makes a new enumeration, otherwise existing
  // is completed if it is only forward-declared, or compared if it already has a body. Built-in
  // enumerations cannot be declared again.
  char *doc;
  int16_t group;
  takeDocComment(&doc, &group);
  cQelEnumSym *e = nullptr;
  if (y) {
    checkName(y);
    if (Qel_SymSearch(y->text))
      Qel_CompileError("Enum name \"%s\" duplicates external name", y->text);
    int16_t id = Qel_SymAllocateEnumID();
    e = Qel_NewEnumSym(y->text, id);
    e->esym_builtin = 0;
    e->sym_codespace = gQel_CodeSpace;
    Qel_SymAppend(Qel_EnumSymsHead(), e);
    gQel_ObjectSymbols[id] = e;
    gQel_EnumNowDefining = e;
    y->sym = e;
    y->type = kQelEnumSymID;
  } else {
    cQelSym *s = gQel_ObjectSymbols ? gQel_ObjectSymbols[existing & kTypeIdMask] : nullptr;
    if (!s || s->typeID() != kQelEnumSymID)
      Qel_CompileError("Attempt to redefine non-enum datatype as an enum");
    e = static_cast<cQelEnumSym *>(s);
    if (e->esym_builtin)
      Qel_CompileError("Attempt to redefine a built-in enum");
    if (e->dsym_forward) {
      gQel_EnumNowDefining = e;
    } else {
      gQel_EnumNowRedefining = e;
      // The repeated enumerators are matched in order, starting from the first stored one.
      gQel_NextEnumerationSym = e->esym_values;
    }
  }
  e->sym_doccomment = doc;
  e->sym_docgroup = group;
  gQel_NextEnumerationValue = 0;
}

void Qel_SymAddEnumerator(yvalue *name, yvalue *value) {
  int32_t v = gQel_NextEnumerationValue;
  if (value) {
    if (value->kind != kQelYKindConstant || value->type != kQelTypeLong)
      Qel_CompileError("Enumerator values must be integer constants");
    v = Qel_StringToLong(value->text);
  }
  // An enumerator without a value gets the previous one plus 1, so A, B = 5, C become 0, 5 and 6.
  gQel_NextEnumerationValue = v + 1;
  const char *text = name->text ? name->text : "";
  if (cQelEnumSym *e = gQel_EnumNowRedefining) {
    cQelEnumeratorSym *old = gQel_NextEnumerationSym;
    // Name, value and position must all match. A null cursor means the redefinition lists more
    // enumerators than the original.
    if (!old || std::strcmp(old->sym_name, text) != 0 || old->ensym_value != v)
      Qel_CompileError("Enumeration changed when redefining \"%s\"", e->sym_name);
    gQel_NextEnumerationSym = static_cast<cQelEnumeratorSym *>(old->sym_next);
    return;
  }
  cQelEnumSym *e = gQel_EnumNowDefining;
  QEL_ASSERT(e, "declvar", 4);
  // Enumerators share one name space with other symbols, so two enumerations cannot both use the
  // same enumerator name.
  if (Qel_SymSearch(text))
    Qel_CompileError("Enumerator name \"%s\" duplicates external name", text);
  cQelEnumeratorSym *en = Qel_NewEnumeratorSym(text, v);
  en->ensym_owner = e;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&e->esym_values), en);
  name->type = kQelEnumeratorSymID;
}

void Qel_SymFinishEnum(int16_t hasBody) {
  cQelEnumSym *e = gQel_EnumNowRedefining ? gQel_EnumNowRedefining : gQel_EnumNowDefining;
  // Only a definition changes the forward flag; a redefinition without a body must not turn a
  // complete enumeration back into a forward one.
  if (e && gQel_EnumNowDefining)
    e->dsym_forward = hasBody ? 0 : 1;
  gQel_EnumNowDefining = nullptr;
  gQel_EnumNowRedefining = nullptr;
  gQel_NextEnumerationSym = nullptr;
}

// Puts an underscore in front, so "count" gives "_count". Names longer than 254 characters are cut
// to fit, and the result is copied because the buffer ends with the call.
char *Qel_MakeGlobalNameString(const char *name) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "_%s", name);
  return Qel_CopyString(buffer);
}
