// Symbol tables: the lists, the name hash, lookups, and the allocation of
// global slots, frame slots, type identifiers and field offsets.
#ifndef DROVAN_CORELANG_SYMBOL_H
#define DROVAN_CORELANG_SYMBOL_H

#include "corelang/procsym.h"
#include "corelang/qellimits.h"
#include "corelang/sym.h"
#include "drovan/registration.h"

extern char *gQel_LangGlobals;
extern char *gQel_GlobalAddress;
extern int16_t gQel_LocalOffset;
extern cQelGlobalSym *gQel_FreeGlobalSyms;
extern cQelEnumSym *gQel_FreeEnumSyms;
extern cQelStructSym *gQel_FreeStructSyms;
extern cQelStructSym *gQel_FreeObjectSyms;
extern cQelLabelSym *gQel_LabelSyms;
extern cQelEnumSym *gQel_TypeEnum;
extern int16_t gQel_BrowserDataChanged;
extern int16_t gQel_BlockDepth;
extern cQelUserProcSym *gQel_ProcNowDefining;

// The first class or struct symbol of gQel's StructSyms, past the basic
// types: the value of the language's ciStructSyms.
extern cQelObject *gQel_ClassSymsHead;

// The list heads of gQel, typed.
cQelSym **Qel_GlobalSymsHead();
cQelSym **Qel_EnumSymsHead();
cQelSym **Qel_StructSymsHead();
cQelSym **Qel_UserProcSymsHead();
cQelSym **Qel_CppProcSymsHead();

// The bucket of a name.
int16_t Qel_SymHash(const char *name);

void Qel_SymAppend(cQelSym **head, cQelSym *sym);
int32_t Qel_SymCount(cQelSym *list);
void Qel_SymDelete(cQelSym **head, cQelSym *sym);

// Qel_StructSymLookup, Qel_ProcSymLookup and Qel_EnumSymToID are in
// drovan/registration.h.
cQelSym *Qel_SymLookup(cQelSym **head, const char *name);
cQelGlobalSym *Qel_GlobalSymLookup(const char *name);
cQelLocalSym *Qel_LocalSymLookup(cQelUserProcSym *proc, const char *name);
cQelSym *Qel_EnumSymLookup(const char *name);
cQelSym *Qel_KnownNameLookup(const char *name);
cQelSym *Qel_EnumeratorSymLookup(const char *name);
cQelFieldSym *Qel_FieldSymLookup(cQelStructSym *cls, const char *name);
cQelProcSym *Qel_MethodLookup(cQelStructSym *cls, const char *name);
// The class's own method of that name, without its superclasses'.
cQelProcSym *Qel_OwnMethodLookup(cQelStructSym *cls, const char *name);
// The first symbol of the list with the name for which match is true (as
// a walk of the list finds it; for lists other than the hashed ones).
cQelSym *Qel_SymLookupIf(cQelSym **head, const char *name, bool (*match)(const cQelSym *, const void *),
                         const void *data);
cQelUserProcSym *Qel_UserProcSymLookup(const char *name);
cQelCppProcSym *Qel_CppProcSymLookup(const char *name);
cQelLabelSym *Qel_LabelSymLookup(const char *name);
cQelGlobalSym *Qel_FindGlobalSymFromAddress(void *address);
cQelLocalSym *Qel_FindLocalSymFromOffset(cQelUserProcSym *proc, int16_t offset);
cQelStructSym *Qel_FindStructSymFromStructType(uint16_t typeCode);
cQelProcSym *Qel_FindMethod(int16_t methodCode, cQelObject *object, int16_t flag);
cQelProcSym *Qel_FindMethodFromType(int16_t methodCode, int16_t typeID, int16_t flag);
cQelProcSym *Qel_ProcSymFromID(uint16_t typeCode);
cQelSym *Qel_SymSearch(const char *name);

// Predicates on a type identifier.
bool Qel_IsClassSym(int32_t t);
bool Qel_IsSourceClass(int32_t t);
bool Qel_IsLibraryClass(int32_t t);
bool Qel_IsEnumeration(int32_t t);

int16_t Qel_NameToID(const char *name);
// The type identifier of the class of that name, made when flag is set.
int16_t Qel_StructSymToID(const char *name, int16_t flag);
char *Qel_SymNameString(uint16_t typeCode);
const char *Qel_TypeNameFromID(uint16_t typeCode, int16_t external);
int32_t Qel_MethodNameToNumber(const char *name);
// The same for a name whose Qel_NameHash is known.
int32_t Qel_MethodNameToNumberHashed(const char *name, uint32_t hash);
// The hash of the name just given a new number, which the index then takes
// instead of hashing the name again.
void Qel_MethodNameHashHint(int32_t number, const char *name, uint32_t hash);
char *Qel_ExternalName(cQelSym *sym, int16_t proxy);

void *Qel_SymAllocateGlobal(int32_t size, int16_t ignored);
int16_t Qel_SymAllocateLocal(cQelUserProcSym *proc, int32_t size, int16_t ignored);
int16_t Qel_SymAllocateStructID();
int16_t Qel_SymAllocateObjectID();
int16_t Qel_SymAllocateEnumID();
int16_t Qel_SymAllocateField(cQelStructSym *cls, uint16_t typeCode);
void Qel_AppendGotoLabel(cQelLabelSym *label);

// Gives the language globals area (1600 bytes) its storage; start-up.
void Qel_SymInitGlobalsArea(char *area);
// Empties every list, the hash and the free lists (tests and restore).
void Qel_SymResetTables();

#endif
