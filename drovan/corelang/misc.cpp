// Core builtins on values, arrays, strings and the environment layer.
#include "corelang/misc.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/upper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

bool isEmpty(const char *text) { return !text || !*text; }

// A copy of a non-collected text, or the shared empty string.
char *collectedCopy(const char *text) { return isEmpty(text) ? gQel_NullString : Qel_CopyString(text); }

// Goes by the name of the current procedure's symbol; with no current procedure the answer is
// false.
bool isTopLevel() {
  return gQel_Proc && gQel_Proc->sym_name && std::strcmp(gQel_Proc->sym_name, "Top Level") == 0;
}

// A type code must name an identifier with a symbol.
void checkTypeCode(std::int32_t code, const char *function) {
  // The mask leaves the identifier alone, which must lie inside the table before it may index it.
  int id = code & kQelIDMask;
  if (id >= kQelTypeTableSize || !gQel_ObjectSymbols || !gQel_ObjectSymbols[id])
    Qel_RuntimeError("Invalid type code (%ld) in call to %s", static_cast<long>(code), function);
}

// Acts only when the switch goes from off to on or back. Passing another non-zero value while it
// is on stores nothing, which keeps a running count in the switch intact. old was read before the
// store, so it is still the earlier value on return.
std::int32_t setTraceSwitch(std::int32_t onoff, std::int32_t old, const char *begin, const char *stop,
                            void (*store)(std::int32_t)) {
  if ((onoff != 0) != (old != 0)) {
    store(onoff);
    qelrt::consolePrintf("%s", onoff ? begin : stop);
  }
  return old;
}

} // namespace

// ---- Text that reads as a number -------------------------------------------------------

std::int32_t Qel_IsInteger(const char *str) {
  // The trailing %c catches leftovers: "12" converts one item and passes, "12x" converts two and
  // fails. The prefix picks the base, so "0x1F" is read as hexadecimal and "017" as octal, while
  // "08" fails because the octal read stops before the 8.
  if (!str)
    return 0;
  char after;
  int items;
  if (str[0] == '0' && (str[1] == 'x' || str[1] == 'X')) {
    unsigned long value;
    items = std::sscanf(str, "%lx%c", &value, &after);
  } else if (str[0] == '0') {
    unsigned long value;
    items = std::sscanf(str, "%lo%c", &value, &after);
  } else {
    long value;
    items = std::sscanf(str, "%ld%c", &value, &after);
  }
  return items == 1 ? 1 : 0;
}

// Needs a point or an exponent letter, so "12" is not a double while "12." and "1e3" are. Leftover
// characters are caught as in Qel_IsInteger.
std::int32_t Qel_IsDouble(const char *str) {
  if (!str || !kstrpbrk(str, "eE."))
    return 0;
  double value;
  char after;
  return std::sscanf(str, "%lg%c", &value, &after) == 1 ? 1 : 0;
}

// ---- Time, process and environment ----------------------------------------------------

std::int32_t Qel_GetTime() { return static_cast<std::int32_t>(std::time(nullptr)); }

std::int32_t Qel_GetPid() { return static_cast<std::int32_t>(getpid()); }

char *Qel_Getenv(const char *varname) {
  if (isEmpty(varname))
    return gQel_NullString;
  if (std::strcmp(varname, "DROVANHOME") == 0)
    return collectedCopy(gQel_QELHome);
  // The process environment is UTF-8; text inside is Windows-1252.
  const char *value = std::getenv(qelrt::cp1252ToUtf8(varname).c_str());
  // An unset variable and an empty one give the same result, so callers cannot tell them apart.
  if (!value)
    return gQel_NullString;
  return collectedCopy(qelrt::utf8ToCp1252(value).c_str());
}

// The first non-empty choice wins: gQel_VTRHome, then gQel_QELHome, then the VTRHOME variable. The
// result is the empty string when all three are missing.
char *Qel_PrefsDir() {
  if (!isEmpty(gQel_VTRHome))
    return Qel_CopyString(gQel_VTRHome);
  if (!isEmpty(gQel_QELHome))
    return Qel_CopyString(gQel_QELHome);
  return Qel_Getenv("VTRHOME");
}

void Qel_SetWorkingDirectory(const char *pathname) {
  if (isEmpty(pathname))
    Qel_RuntimeError("Pathname must not be NIL");
  // A refused path raises here, before the dialog path or the initial directory has been touched.
  if (!Qel_EnvSetCwd(pathname))
    Qel_RuntimeError("Invalid path (%s)", pathname);
  // Read back after the change, so what is recorded is the directory the environment layer reports
  // and not the argument, which may be relative.
  char *current = Qel_CopyString(Qel_EnvGetCwd());
  Qel_Upper().setUserFileDialogPath(current);
  // Top-level statements return to the initial directory when they end;
  // a change made at top level moves it.
  if (isTopLevel() && (!gQel_InitialWorkingDir || std::strcmp(gQel_InitialWorkingDir, current) != 0))
    gQel_InitialWorkingDir = current;
}

char *Qel_GetWorkingDirectory() { return Qel_CopyString(Qel_EnvGetCwd()); }

cQelArray *Qel_GetFilenames(std::int32_t normalNames, std::int32_t dirNames) {
  return Qel_EnvGetFilenames(normalNames, dirNames);
}

// ---- Types -----------------------------------------------------------------------------

std::int32_t Qel_IsKindOf(std::int32_t structType, std::int32_t possibleAncestorType) {
  // Both codes are checked before the comparison; either one without a symbol raises a run-time
  // error.
  checkTypeCode(structType, "cIsKindOf");
  checkTypeCode(possibleAncestorType, "cIsKindOf");
  return Qel_IDIsKindOfID(static_cast<std::uint16_t>(structType),
                          static_cast<std::uint16_t>(possibleAncestorType));
}

char *Qel_TypeName(std::int32_t structType) {
  checkTypeCode(structType, "cTypeName");
  char *name = Qel_SymNameString(static_cast<std::uint16_t>(structType));
  return name ? name : gQel_NullString;
}

cQelSym *Qel_GetMetaData(Any expression) {
  int id = Qel_TypeIdentifier(expression.typeCode());
  // Identifiers in use lie at the two ends of the table: from kQelTypeChar up to, but not
  // including, gQel_NextObjID, and above gQel_NextStructID to the end. One from the gap between,
  // or one without a symbol, ends in the assertion. The unknown and void types skip the test, so
  // their result may be null.
  if (id != kQelTypeUnknown && id != kQelTypeVoid) {
    bool known =
        (id >= kQelTypeChar && id < gQel_NextObjID) || (id > gQel_NextStructID && id < kQelTypeTableSize);
    if (!known || !gQel_ObjectSymbols || !gQel_ObjectSymbols[id])
      Qel_Assert("misc", __LINE__);
  }
  return gQel_ObjectSymbols ? gQel_ObjectSymbols[id] : nullptr;
}

// ---- Conversions -----------------------------------------------------------------------

cQelArray *Qel_ToIBMdouble(double value) {
  // Zero, NaN and values below 2^-260 leave these bytes at zero.
  unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (value != 0.0 && !std::isnan(value)) {
    int e2;
    double f = std::frexp(std::fabs(value), &e2); // 0.5 <= f < 1
    // The shift rounds down for negative exponents too, which a division would not: e2 = -4 gives
    // -1, where (-4 + 3) / 4 would give 0.
    int e16 = (e2 + 3) >> 2;                      // ceil(e2 / 4)
    if (std::isinf(value) || e16 + 64 > 127) {
      // Infinities and magnitudes from 2^252 up do not fit the 7-bit exponent and become the
      // largest magnitude.
      bytes[0] = 0x7F;
      for (int i = 1; i < 8; ++i)
        bytes[i] = 0xFF;
    } else if (e16 + 64 >= 0) {
      // The fraction 1/16 <= f / 2^(4 e16 - e2) < 1 in 56 bits.
      auto fraction = static_cast<std::uint64_t>(std::ldexp(f, 56 - (4 * e16 - e2)));
      // For 1.0, f is 0.5, e2 is 1 and e16 is 1; the fraction is 0.5 * 2^53 = 2^52, and the bytes
      // are 41 10 00 00 00 00 00 00. The scaling shifts by at most 3 bits, so a double's 53 bits
      // fit into 56 without rounding.
      bytes[0] = static_cast<unsigned char>((std::signbit(value) ? 0x80 : 0) | (e16 + 64));
      for (int i = 7; i >= 1; --i, fraction >>= 8)
        bytes[i] = static_cast<unsigned char>(fraction & 0xFF);
    }
  }
  cQelArray *array = Qel_Array(kQelTypeChar, 8);
  for (int i = 0; i < 8; ++i)
    array->set(static_cast<char>(bytes[i]), i);
  return array;
}

cQelObject *Qel_LongToObject(std::int32_t ptr) {
  if (ptr == 0)
    return nullptr;
  // Only a live block of the collected memory large enough for an object
  // header is read; nothing else is touched.
  void *address = reinterpret_cast<void *>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(ptr)));
  // The block test must come first, as the size is asked only of an address known to be a block.
  // The cast above goes through an unsigned 32-bit value so that a negative number is not
  // sign-extended into a wider pointer.
  if (!Qel_IsMemoryBlock(address) || Qel_MemCsBlockSize(address) < sizeof(cQelObject) + 4)
    return nullptr;
  auto *object = static_cast<cQelObject *>(address);
  int t = object->mTypeID;
  // The block may hold something other than an object, so the identifier read from it is
  // range-checked before the class tests use it.
  if (t < 17 || t >= kQelTypeTableSize)
    return nullptr;
  if (Qel_IsSourceClass(t) || Qel_IsLibraryClass(t))
    return object;
  return nullptr;
}

// ---- Optional interfaces ----------------------------------------------------------------

std::int16_t gQel_OdbcPresent = 0;
std::int16_t gQel_IpcPresent = 0;

// These report the flags as they stand at the call; both start at 0.
std::int32_t Qel_OdbcInterfacePresent() { return gQel_OdbcPresent; }
std::int32_t Qel_IpcInterfacePresent() { return gQel_IpcPresent; }

// ---- Tracing switches -----------------------------------------------------------------

std::int32_t Qel_LogEvents(std::int32_t onoff) {
  return setTraceSwitch(onoff, gQel->TraceEvents, "Begin Tracing Events\n", "Stop Tracing Events\n",
                        [](std::int32_t v) { gQel->TraceEvents = static_cast<std::int16_t>(v); });
}

// While on, the switch counts the traced lines; the caller asked a
// boolean and gets whether tracing was on.
std::int32_t Qel_TraceCalls(std::int32_t onoff) {
  // With a count of 12, a call with 1 leaves the 12 in place and returns 1; a call with 0 stores
  // 0, prints the stop line and also returns 1.
  return setTraceSwitch(onoff, gQel->TraceCalls, "Begin Tracing Calls\n", "Stop Tracing Calls\n",
                        [](std::int32_t v) { gQel->TraceCalls = v; }) != 0;
}
