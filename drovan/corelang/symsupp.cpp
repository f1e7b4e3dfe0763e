// Listing output of the symbol classes, and the console output of the
// compiler front end.
#include "corelang/symsupp.h"

#include "corelang/compdeps.h"
#include "corelang/members.h"
#include "corelang/parmsyms.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace qelcomp {
void ConsolePrintf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  qelrt::consoleVPrintf(format, ap);
  va_end(ap);
}
} // namespace qelcomp

namespace {
unsigned long addr(const void *p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// Gives an empty string for a code without a name, because the result goes to %s and into a
// std::string, neither of which takes null.
const char *typeName(uint16_t code) {
  char *n = Qel_SymNameString(code);
  return n ? n : "";
}

// The id is used as an index, so the table, the range 0 to kQelTypeTableSize - 1 and the entry are
// checked first. If one of them fails, the name is empty and the listing goes on.
const char *objectSymName(int id) {
  if (!gQel_ObjectSymbols || id < 0 || id >= kQelTypeTableSize || !gQel_ObjectSymbols[id])
    return "";
  return gQel_ObjectSymbols[id]->SymName();
}
} // namespace

// Null, the empty list, prints nothing. sym_next is read after the symbol has printed, so a
// PrintOut must leave its symbol linked.
void Qel_PrintOutList(cQelSym *list) {
  for (; list; list = list->sym_next)
    list->PrintOut();
}

int16_t gQel_DoSymbolTablePrint = 0;

void Qel_ListSymbolTables() {
  struct Table {
    const char *heading;
    cQelSym **head;
  };
  // Holds the address of each list's head, not the head itself, so the loop reads a list only when
  // its turn comes and sees what changed while an earlier one printed.
  const Table tables[] = {
      {"Global Symbols------------------------", Qel_GlobalSymsHead()},
      {"Struct Symbols------------------------", Qel_StructSymsHead()},
      {"Enum Symbols------------------------", Qel_EnumSymsHead()},
      {"User Proc Symbols------------------------", Qel_UserProcSymsHead()},
      {"Cpp Proc Symbols------------------------", Qel_CppProcSymsHead()},
  };
  for (const Table &table : tables) {
    Qel_ListLine("%s", "");
    Qel_ListLine("%s", table.heading);
    Qel_PrintOutList(*table.head);
  }
  Qel_ListLine("%s", "");
}

void cQelSym::PrintHeader() {
  // %.40s cuts each name at 40 characters. The first name is that of the symbol's own class, found
  // by typeID(); the last is the datatype's, followed by its number.
  Qel_ListLine("%.40s %.40s(0x%lx): datatype: %.40s(%d)", objectSymName(typeID()), SymName(), addr(this),
               typeName(sym_datatype), sym_datatype);
}

void cQelSym::PrintOut() { PrintHeader(); }

void cQelGlobalSym::PrintOut() {
  PrintHeader();
  Qel_ListLine("\taddress: 0x%lx", addr(gsym_address));
  const char *p = static_cast<const char *>(gsym_address);
  // Without an address there is no value to read, so this returns before the switch would
  // dereference p.
  if (!p) {
    Qel_ListLine("\t(not simple type, address=0x%lx)", addr(p));
    return;
  }
  // The mask drops the top two bits of the code, so a code with 0x8000 or 0x4000 set is read as
  // the plain type below them.
  switch (sym_datatype & 0x3FFF) {
  case kQelTypeChar:
    Qel_ListLine("\tvalue=%ld", static_cast<long>(*reinterpret_cast<const signed char *>(p)));
    break;
  case kQelTypeShort:
    Qel_ListLine("\tvalue=%ld", static_cast<long>(*reinterpret_cast<const int16_t *>(p)));
    break;
  case kQelTypeLong:
    // A kQelTypeLong value is read as 32 bits, whatever the width of the platform's long.
    Qel_ListLine("\tvalue=%ld", static_cast<long>(*reinterpret_cast<const int32_t *>(p)));
    break;
  case kQelTypeFloat:
    Qel_ListLine("\tvalue=%g", static_cast<double>(*reinterpret_cast<const float *>(p)));
    break;
  case kQelTypeDouble: Qel_ListLine("\tvalue=%g", *reinterpret_cast<const double *>(p)); break;
  default: Qel_ListLine("\t(not simple type, address=0x%lx)", addr(p)); break;
  }
}

void cQelLocalSym::PrintOut() {
  PrintHeader();
  Qel_ListLine("\toffset: %d", lsym_offset);
}

void cQelDataSym::PrintOut() {
  PrintHeader();
  Qel_ListLine("\tstructtype: %.40s(%d)", objectSymName(dsym_type), dsym_type);
}

void cQelEnumSym::PrintOut() {
  cQelDataSym::PrintOut();
  Qel_ListLine("\tbuiltin: %d", esym_builtin);
  Qel_PrintOutList(esym_values);
}

void cQelStructSym::PrintOut() {
  cQelDataSym::PrintOut();
  if (ssym_super)
    Qel_ListLine("\tfieldbytes: %d  super: 0x%lx %s(%d)", ssym_fieldbytes, addr(ssym_super),
                 ssym_super->SymName(), ssym_super->dsym_type);
  else
    Qel_ListLine("\tfieldbytes: %d", ssym_fieldbytes);
  // Must come before the lists are counted and printed: members may wait until first read, and the
  // lists could still lack them.
  Qel_MakeMembers(this);
  Qel_ListLine("\tfields=0x%lx (%d items)", addr(ssym_fields), Qel_SymCount(ssym_fields));
  Qel_PrintOutList(ssym_fields);
  Qel_ListLine("\tmethods=0x%lx (%d items)", addr(ssym_methods), Qel_SymCount(ssym_methods));
  Qel_PrintOutList(ssym_methods);
}

void cQelEnumeratorSym::PrintOut() {
  PrintHeader();
  Qel_ListLine("\tvalue: %d", ensym_value);
}

void cQelFieldSym::PrintOut() {
  PrintHeader();
  Qel_ListLine("\toffset: %d", fsym_offset);
}

void cQelProcSym::PrintOut() {
  PrintHeader();
  // psym_nparams counts the "..." of a varargs procedure as one parameter, so it is taken off here
  // and for the types below: a count of 3 prints as 2.
  bool varargs = psym_flags & kQelProcVarArgs;
  Qel_ListLine("\tparameters: %d  ralbytes: %d", psym_nparams - (varargs ? 1 : 0), psym_ralbytes);
  Qel_ListLine("Parameters and Locals:");
  Qel_PrintOutList(argsAndLocals());
  std::string types = "\tptypes: ";
  int last = psym_nparams - (varargs ? 1 : 0);
  // Goes one past the parameter count because entry 0 is printed too: two parameters give entries
  // 0, 1 and 2. The second bound keeps the index within QEL_MAX_PARAMS.
  for (int i = 0; i <= last && i <= QEL_MAX_PARAMS; ++i) {
    types += typeName(psym_ptypes[i]);
    types += ' ';
  }
  if (varargs)
    types += " ...";
  // The line is held to 99 characters, the 9 of its tab and heading included, so a long list loses
  // its end, the " ..." too.
  if (types.size() > 99)
    types.resize(99);
  Qel_ListLine("%s", types.c_str());
}

void cQelUserProcSym::PrintOut() {
  cQelProcSym::PrintOut();
  Qel_ListLine("\tlocals: %d rals: 0x%lx (%d items) length: %d address: 0x%lx", upsym_nlocals,
               addr(psym_argsandlocals), Qel_SymCount(psym_argsandlocals), upsym_codelen, addr(upsym_code));
}

// Without code only the heading is printed, and Qel_PrintCode is not called.
void cQelUserProcSym::PrintDetails() {
  PrintOut();
  if (upsym_code)
    Qel_PrintCode(this, static_cast<char *>(upsym_code), upsym_codelen);
  else
    Qel_ListLine("Code:");
}

void cQelCppProcSym::PrintOut() {
  cQelProcSym::PrintOut();
  Qel_ListLine("\taddress: 0x%lx", addr(cpsym_function));
}

// ---- Method entries ------------------------------------------------------------------

#define QEL_SYM_ENTRY(ret, entry, cls, method)                                                               \
  ret entry(cls *self) { return Qel_StaticallyBound() ? self->cls::method() : self->method(); }

void ciSym_addDoc(cQelSym *self, const char *doccomment, int16_t docgroup) {
  // Written out because QEL_SYM_ENTRY makes only entries without further arguments.
  // Qel_StaticallyBound is asked once per call, since asking also resets the dispatch word. The
  // qualified call skips virtual dispatch and so runs this class's own version.
  if (Qel_StaticallyBound())
    self->cQelSym::addDoc(doccomment, docgroup);
  else
    self->addDoc(doccomment, docgroup);
}
QEL_SYM_ENTRY(int32_t, ciSym_datatype, cQelSym, datatype)
QEL_SYM_ENTRY(char *, ciSym_docComment, cQelSym, docComment)
QEL_SYM_ENTRY(int32_t, ciSym_docGroup, cQelSym, docGroup)
QEL_SYM_ENTRY(char *, ciSym_name, cQelSym, name)
QEL_SYM_ENTRY(cQelSym *, ciSym_next, cQelSym, next)
cQelSym *ciSym_cIDToSym(int32_t typeID) { return cIDToSym(typeID); }
char *Qel_SymAsString(cQelSym *self) { return self->SymName(); }

QEL_SYM_ENTRY(int32_t, ciGlobalSym_readOnly, cQelGlobalSym, readOnly)
QEL_SYM_ENTRY(int32_t, ciDataSym_structType, cQelDataSym, structType)
Any ciEnumSym_enumerator(cQelEnumSym *self, int32_t val) {
  return Qel_StaticallyBound() ? self->cQelEnumSym::enumerator(val) : self->enumerator(val);
}
QEL_SYM_ENTRY(cQelEnumeratorSym *, ciEnumSym_values, cQelEnumSym, values)

QEL_SYM_ENTRY(cQelSym *, ciStructSym_fields, cQelStructSym, fields)
QEL_SYM_ENTRY(cQelSym *, ciStructSym_methods, cQelStructSym, methods)
QEL_SYM_ENTRY(cQelStructSym *, ciStructSym_superClass, cQelStructSym, superClass)
int32_t ciStructSym_cFirstObjectID() { return kQelTypeObject; }
// gQel_NextObjID is one past the last ID, so together with cFirstObjectID this gives an inclusive
// range: 40 there means 39 here.
int32_t ciStructSym_cLastObjectID() { return gQel_NextObjID - 1; }
cQelSym *ciStructSym_cNameToStructSym(const char *structSymName) {
  return structSymName ? Qel_KnownNameLookup(structSymName) : nullptr;
}

QEL_SYM_ENTRY(int32_t, ciEnumeratorSym_value, cQelEnumeratorSym, value)
QEL_SYM_ENTRY(int32_t, ciFieldSym_access, cQelFieldSym, access)
QEL_SYM_ENTRY(int32_t, ciFieldSym_owner, cQelFieldSym, owner)

QEL_SYM_ENTRY(cQelLocalSym *, ciProcSym_argsAndLocals, cQelProcSym, argsAndLocals)
int32_t ciProcSym_defParmType(cQelProcSym *self, int32_t index) {
  return Qel_StaticallyBound() ? self->cQelProcSym::defParmType(index) : self->defParmType(index);
}
Any ciProcSym_defParmValue(cQelProcSym *self, int32_t index) {
  return Qel_StaticallyBound() ? self->cQelProcSym::defParmValue(index) : self->defParmValue(index);
}
QEL_SYM_ENTRY(int32_t, ciProcSym_flags, cQelProcSym, flags)
QEL_SYM_ENTRY(int32_t, ciProcSym_isMethod, cQelProcSym, isMethod)
QEL_SYM_ENTRY(int32_t, ciProcSym_methodCode, cQelProcSym, methodCode)
QEL_SYM_ENTRY(int32_t, ciProcSym_nDefaultParams, cQelProcSym, nDefaultParams)
QEL_SYM_ENTRY(int32_t, ciProcSym_nParams, cQelProcSym, nParams)
char *ciProcSym_cFnProto(const char *fnname, const char *structname) {
  return cFnProto(fnname ? fnname : "", structname ? structname : "");
}

#undef QEL_SYM_ENTRY
