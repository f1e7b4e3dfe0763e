// Weak stand-ins for services of the symbol tables, the strings library and
// the interpreter, so that values, objects and arrays link and run before
// those parts exist. Each real definition replaces its stand-in.
#include "corelang/anydeps.h"

#include "corelang/array.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lowmem/lowregion.h"

#define QEL_WEAK __attribute__((weak))

QEL_WEAK std::int32_t gQel_SymtabVersion = 1;
QEL_WEAK char *gQel_Locale = nullptr;

namespace {

struct BasicName {
  short id;
  const char *name;
};

// The basic types and the two root classes, until the symbol tables
// register their names.
const BasicName kBasicNames[] = {
    {kQelTypeUnknown, "unknown"}, {kQelTypeVoid, "void"},     {kQelTypeChar, "char"},
    {kQelTypeShort, "short"},     {kQelTypeLong, "long"},     {kQelTypeFloat, "float"},
    {kQelTypeDouble, "double"},   {kQelTypeAny, "any"},       {kQelTypeString, "string"},
    {kQelTypeArrayBody, "arraybody"}, {kQelTypeProc, "proc"}, {kQelTypeObject, "cObject"},
    {kQelTypeArray, "cArray"},
};

const char *basicName(int id) {
  for (const BasicName &b : kBasicNames)
    if (b.id == id)
      return b.name;
  return nullptr;
}

} // namespace

QEL_WEAK char *Qel_SymNameString(std::uint16_t typeCode) {
  const char *element = basicName(Qel_TypeIdentifier(typeCode));
  int dims = Qel_TypeDimensions(typeCode);
  if (dims == 0)
    return const_cast<char *>(element);
  static const char *const kSuffix[] = {"", "[*]", "[*,*]", "[*,*,*]"};
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, "%s%s", element ? element : "", kSuffix[dims]);
  return Qel_NewString(buffer, std::strlen(buffer));
}

QEL_WEAK std::int16_t Qel_NameToID(const char *name) {
  for (const BasicName &b : kBasicNames)
    if (name && std::strcmp(b.name, name) == 0)
      return b.id;
  Qel_RuntimeError("Reference to unknown type: %s", name ? name : "");
}

QEL_WEAK std::int16_t Qel_IDIsKindOfID(std::uint16_t a, std::uint16_t b) { return a == b; }

QEL_WEAK cQelProcSym *Qel_FindMethodFromType(std::int16_t, std::int16_t, std::int16_t) {
  return nullptr;
}

QEL_WEAK short Qel_MethodCodeLookup(short, const char *) { return 0; }

QEL_WEAK short Qel_FieldSymLookupType(short, const char *, std::int32_t *) { return 0; }

QEL_WEAK Any Qel_ProcExecuteCall(cQelProcSym *, short, Any *) { Qel_NIY("procedure call"); }

QEL_WEAK Any Qel_CallMethodByName(cQelObject *, char *, cQelArray *) {
  Qel_NIY("callMethod");
}

QEL_WEAK double Qel_DateTimeValue(cQelObject *) { Qel_NIY("cDateTime"); }

char *Qel_NewString(const char *text, std::size_t length) {
  char *s = Qel_MemStringAlloc(static_cast<unsigned>(length + 1));
  if (length)
    std::memcpy(s, text, length);
  s[length] = 0;
  return s;
}

char *Qel_LowString(const char *text) {
  if (!text || lowmem::contains(text))
    return const_cast<char *>(text);
  return Qel_NewString(text, std::strlen(text));
}
