// The element type of the class library's boolean arrays.
#include "formats/langentry.h"

#include "corelang/expglob.h"
#include "corelang/langcpp.h"

namespace formats {

std::uint16_t booleanType() {
  return static_cast<std::uint16_t>(Qel_IsEnumType(gQel_BooleanID) ? gQel_BooleanID : kQelTypeLong);
}

} // namespace formats
