// What the registration tables of the class library's native classes
// share: their documentation group, and the class symbol of a built-in
// identifier sized for its native instances.
#ifndef DROVAN_ISOURCE_CLASSREG_H
#define DROVAN_ISOURCE_CLASSREG_H

#include <cstdint>

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

namespace isource {

// Documentation group of the class library's members.
inline constexpr std::int16_t kDocGroup = 4;

// The class table declares the library's classes before their code is
// known; their native instances are larger.
template <typename C>
void sizeNativeClass(std::int16_t id) {
  auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]);
  QEL_ASSERT(cls, "classreg", __LINE__);
  if (cls->ssym_fieldbytes < static_cast<std::int32_t>(sizeof(C)))
    cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(C));
}

} // namespace isource

#endif
