// The type words of the basic types as the registration calls take them
// (a 16-bit identifier, no dimension bits). Areas that register through the
// calls of langcpp.h rather than dvreg tables use these.
#ifndef DROVAN_CORELANG_TYPEWORDS_H
#define DROVAN_CORELANG_TYPEWORDS_H

#include <cstdint>

#include "corelang/any.h"

namespace qeltype {

inline constexpr std::uint16_t kVoid = kQelTypeVoid;
inline constexpr std::uint16_t kChar = kQelTypeChar;
inline constexpr std::uint16_t kShort = kQelTypeShort;
inline constexpr std::uint16_t kLong = kQelTypeLong;
inline constexpr std::uint16_t kFloat = kQelTypeFloat;
inline constexpr std::uint16_t kDouble = kQelTypeDouble;
inline constexpr std::uint16_t kAnyT = kQelTypeAny;
inline constexpr std::uint16_t kString = kQelTypeString;
inline constexpr std::uint16_t kProc = kQelTypeProc;
inline constexpr std::uint16_t kObject = kQelTypeObject;

} // namespace qeltype

#endif
