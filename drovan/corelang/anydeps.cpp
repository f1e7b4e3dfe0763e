// The two string helpers of the services values and objects call (the
// stand-ins of the services not built yet are in pending.cpp).
#include "corelang/anydeps.h"

#include "corelang/object.h"

#include <cstring>

#include "lowmem/lowregion.h"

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
