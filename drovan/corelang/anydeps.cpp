// Weak stand-ins for services that values and objects call but other parts
// own, so that the core links before those parts exist; each real definition
// replaces its stand-in. And the two string helpers of this group.
#include "corelang/anydeps.h"

#include "corelang/object.h"

#include <cstring>

#include "lowmem/lowregion.h"

#define QEL_WEAK __attribute__((weak))

QEL_WEAK std::int32_t gQel_SymtabVersion = 1;
QEL_WEAK char *gQel_Locale = nullptr;
QEL_WEAK _constructor_data gQel_NewDataStack[kQelNewDataStackSize] = {};
QEL_WEAK Any Qel_CallMethodByName(cQelObject *, char *, cQelArray *) {
  Qel_NIY("callMethod");
}

QEL_WEAK QelHRESULT Qel_OleInvokeMethod(cQelObject *, const char *, QelDispParams *, QelVariant *,
                                        QelExcepInfo *, unsigned int *) {
  return kQelE_NOTIMPL;
}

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
