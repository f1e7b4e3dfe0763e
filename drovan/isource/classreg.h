// Helpers for the registration steps of the class library's native classes:
// the class symbol of a built-in identifier, field offsets, method entries
// and the dispatch rule every method entry follows.
#ifndef DROVAN_ISOURCE_CLASSREG_H
#define DROVAN_ISOURCE_CLASSREG_H

#include <cstdint>

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/typewords.h"
#include "formats/langentry.h"

namespace isource {

// Documentation group of the class library's members.
inline constexpr int16_t kDocGroup = 4;

// Type words of registration.
using namespace qeltype;
inline constexpr uint16_t kStringArray = 0x4000 | kQelTypeString;
inline constexpr uint16_t kAnyArray = 0x4000 | kQelTypeAny;
inline constexpr uint16_t kCharArray = static_cast<uint16_t>(kQelCharArray1);

using formats::booleanType;
using formats::entry;
using formats::offsetOf;
using formats::receiver;

inline Any booleanValue(int32_t v) { return Qel_EnumToAnyVar(v ? 1 : 0, booleanType()); }
inline Any stringValue(const char *s) { return Any(static_cast<const char *>(s)); }

// The class symbol of a built-in class, sized for its native instances: the
// class table declares the library's classes before their code is known.
template <typename C>
cQelStructSym *nativeClass(int16_t id) {
  auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]);
  QEL_ASSERT(cls, "classreg", __LINE__);
  if (cls->ssym_fieldbytes < static_cast<int32_t>(sizeof(C)))
    cls->ssym_fieldbytes = static_cast<int16_t>(sizeof(C));
  return cls;
}

inline cQelCppProcSym *method(cQelStructSym *cls, const char *name, uint16_t type, void *address,
                              const char *description) {
  cQelCppProcSym *proc = Qel_AddCppMethod(cls, name, type, address);
  proc->AddDoc(description, kDocGroup);
  return proc;
}

inline cQelCppProcSym *initialiser(cQelStructSym *cls, void *address, const char *description) {
  cQelCppProcSym *proc = Qel_AddCppInitMethod(cls, address);
  proc->AddDoc(description, kDocGroup);
  return proc;
}

// A language function that is also a static method of the class.
inline cQelCppProcSym *staticFunction(cQelStructSym *cls, const char *name, uint16_t type, void *address,
                                      const char *description) {
  cQelCppProcSym *proc = Qel_AddCppFunction(name, type, address);
  Qel_AddCppStaticMethodSym(proc, cls);
  proc->AddDoc(description, kDocGroup);
  return proc;
}

} // namespace isource

#endif
