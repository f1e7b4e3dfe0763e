// Support of the symbol classes: their listing output.
#ifndef DROVAN_CORELANG_SYMSUPP_H
#define DROVAN_CORELANG_SYMSUPP_H

#include <cstdint>

class cQelSym;

// Writes every symbol of a list to the listing.
void Qel_PrintOutList(cQelSym *list);

// Lists the global, struct, enumeration, language-procedure and
// native-procedure symbols under their headings; start-up does it when
// gQel_DoSymbolTablePrint is set.
void Qel_ListSymbolTables();
extern int16_t gQel_DoSymbolTablePrint;

// ---- Method entries of the language's symbol classes ------------------------
//
// The language sees cQelSym and its kin as ciSym, ciGlobalSym, ... . Each
// method entry obeys the dispatch word: non-zero calls the object's virtual
// operation (so an overriding native subclass runs); zero sets the word back
// to 1 and calls this class's own implementation. Static functions call
// straight through. The registration of these entries with the class table
// is done by the built-in class table.
#include "corelang/any.h"

#include <cstdint>

class cQelDataSym;
class cQelEnumSym;
class cQelEnumeratorSym;
class cQelFieldSym;
class cQelGlobalSym;
class cQelLocalSym;
class cQelProcSym;
class cQelStructSym;

void ciSym_addDoc(cQelSym *self, const char *doccomment, int16_t docgroup);
int32_t ciSym_datatype(cQelSym *self);
char *ciSym_docComment(cQelSym *self);
int32_t ciSym_docGroup(cQelSym *self);
char *ciSym_name(cQelSym *self);
cQelSym *ciSym_next(cQelSym *self);
cQelSym *ciSym_cIDToSym(int32_t typeID);
// The as-string procedure of the symbol classes: a symbol renders as its name.
char *Qel_SymAsString(cQelSym *self);

int32_t ciGlobalSym_readOnly(cQelGlobalSym *self);
int32_t ciDataSym_structType(cQelDataSym *self);
Any ciEnumSym_enumerator(cQelEnumSym *self, int32_t val);
cQelEnumeratorSym *ciEnumSym_values(cQelEnumSym *self);

cQelSym *ciStructSym_fields(cQelStructSym *self);
cQelSym *ciStructSym_methods(cQelStructSym *self);
cQelStructSym *ciStructSym_superClass(cQelStructSym *self);
int32_t ciStructSym_cFirstObjectID();
int32_t ciStructSym_cLastObjectID();
cQelSym *ciStructSym_cNameToStructSym(const char *structSymName);

int32_t ciEnumeratorSym_value(cQelEnumeratorSym *self);
int32_t ciFieldSym_access(cQelFieldSym *self);
int32_t ciFieldSym_owner(cQelFieldSym *self);

cQelLocalSym *ciProcSym_argsAndLocals(cQelProcSym *self);
int32_t ciProcSym_defParmType(cQelProcSym *self, int32_t index);
Any ciProcSym_defParmValue(cQelProcSym *self, int32_t index);
int32_t ciProcSym_flags(cQelProcSym *self);
int32_t ciProcSym_isMethod(cQelProcSym *self);
int32_t ciProcSym_methodCode(cQelProcSym *self);
int32_t ciProcSym_nDefaultParams(cQelProcSym *self);
int32_t ciProcSym_nParams(cQelProcSym *self);
char *ciProcSym_cFnProto(const char *fnname, const char *structname);

#endif
