// Registration of native classes, functions, globals and enumerations with
// the language, and the table of code spaces everything is charged to.
//
// The core registers its built-ins through these calls with code space 0
// current; a compiled library registers from its phase callbacks with its own
// code space current, mostly through the table-driven Qel_TypeReg and
// Qel_EnumTypeReg.
#ifndef DROVAN_CORELANG_LANGCPP_H
#define DROVAN_CORELANG_LANGCPP_H

#include <cstdint>

#include "corelang/any.h"
#include "corelang/qellimits.h"
#include "drovan/registration.h"

class cQelArray;
class cQelCppProcSym;
class cQelEnumSym;
class cQelEnumeratorSym;
class cQelFieldSym;
class cQelGlobalSym;
class cQelProcSym;
class cQelStructSym;
class cQelSym;

// ---- Code spaces ---------------------------------------------------------------------

// The set of code spaces (bit n-1 for code space n) one depends on.
using CSDeps = uint64_t;

// Kinds of code space.
inline constexpr int16_t kQelCodeSpaceFree = 0;
inline constexpr int16_t kQelCodeSpaceLibrary = 1;
inline constexpr int16_t kQelCodeSpaceWorkspace = 2;
inline constexpr int16_t kQelCodeSpaceCore = 3;

struct CodeSpace {
  char *name;        // full path, "_QEL_" for the core; null when free
  CSDeps deps;       // code spaces this one depends on
  int16_t kind;      // kQelCodeSpace...
  int16_t envWord;   // handed to rtdrovan when the entry is deleted
  void *module;      // dlopen handle of a library
  int32_t buildWord; // rtdrovan's key for the library's file name
};

// The 65 records of gQel_CodeSpaceMap (non-collected, zeroed).
void *Qel_NewCodeSpaceMap();
// Entry of a code-space number 1..65; null for any other number.
CodeSpace *Qel_CodeSpaceEntry(int32_t number);

// Opens a code space and makes it current. Returns its number, or 0 when it
// was refused (name already registered, or all 64 entries in use): the
// caller must then not load anything, since nothing would be charged to it.
int16_t Qel_BeginCodeSpaceRegistration(const char *name, int16_t kind);
void Qel_EndCodeSpaceRegistration();
void Qel_DeleteCodeSpaceRegistration(const char *name);
// Kind of the entry named so (case ignored), its number in *number; 0 if none.
int16_t Qel_LocateCodeSpace(const char *name, int16_t *number);
cQelArray *Qel_ListCodeSpaces(cQelArray *isLibrary);
char *Qel_CodeSpaceName(int16_t number);
// Records that one code space uses symbols of another.
void Qel_CSDepsAdd(int16_t codeSpace, int16_t dependsOn);

// ---- Class identifiers --------------------------------------------------------------

// Qel_MakeID and Qel_FindOrAddObjectType are in drovan/registration.h.
cQelStructSym *Qel_AddCppObject(const char *name, int16_t id, cQelStructSym *super, int16_t size);

// ---- Functions, methods and parameters ------------------------------------------------

cQelCppProcSym *Qel_AddCppFunction(const char *name, uint16_t type, void *address);
cQelCppProcSym *Qel_AddCppMethod(cQelStructSym *cls, const char *name, uint16_t type, void *address);
cQelCppProcSym *Qel_AddCppVirtualMethod(cQelStructSym *cls, const char *name, uint16_t type, void *address);
cQelCppProcSym *Qel_AddCppInitMethod(cQelStructSym *cls, void *address);
void Qel_AddCppParm(cQelProcSym *proc, uint16_t type, const char *name);
void Qel_AddCppParmWithDefault(cQelProcSym *proc, uint16_t type, Any defaultValue, const char *name);
void Qel_AddCppVarargs(cQelProcSym *proc);
void Qel_AddCppStaticMethodSym(cQelCppProcSym *proc, cQelStructSym *cls);
void Qel_AddCppExternalName(cQelSym *sym, const char *text);
void Qel_AddCppAddFlag(cQelSym *sym, uint16_t mask);
void Qel_AddCppClearFlag(cQelSym *sym, uint16_t mask);
int16_t Qel_AddCppTestFlag(cQelSym *sym, uint16_t mask);
// Tells rtdrovan of a finished class: its type, header file and line.
void Qel_AddCppType(int16_t type, const char *header, int32_t line);

// ---- Globals, fields and enumerations ------------------------------------------------

cQelGlobalSym *Qel_AddCppGlobal(const char *name, uint16_t type, void *address, int16_t readOnly);
cQelFieldSym *Qel_AddCppField(cQelStructSym *cls, const char *name, uint16_t type, int16_t offset,
                              int16_t readOnly);
cQelFieldSym *Qel_AddCppProtectedField(cQelStructSym *cls, const char *name, uint16_t type, int16_t offset);
cQelEnumSym *Qel_AddCppEnum(const char *name, int16_t id);
cQelEnumeratorSym *Qel_AddCppEnumerator(cQelEnumSym *enumeration, const char *name, int32_t value);

// ---- Registration tables ----------------------------------------------------------------

// The entry kinds, cQelTypeReg, cQelEnumTypeReg, Qel_TypeReg and
// Qel_EnumTypeReg are in drovan/registration.h.

// ---- Settings of the registration ---------------------------------------------------------

// Whether parameter names of native functions are kept as symbols.
extern int16_t gQel_DoCppParmNames;
extern const char *gQel_CppReturnString;
extern const char *gQel_CppThisString;
// While set, the deprecated bit (4) is ignored by Qel_AddCppTestFlag.
extern int16_t gQel_NoDeprecatedSymbols;
// Non-zero (the default): a table's class members are made when their
// class is first read (corelang/members.h).
extern int16_t gQel_DeferClassMembers;

#endif
