// The element type of the class library's boolean arrays.
#ifndef DROVAN_FORMATS_LANGENTRY_H
#define DROVAN_FORMATS_LANGENTRY_H

#include <cstdint>

namespace formats {

// cBoolean when the enumeration is registered, else long.
std::uint16_t booleanType();

} // namespace formats

#endif
