// DATE values through the date classes: a DATE becomes a cDateTime (or a
// cDate), and a cDateTime or cDate value becomes a DATE.
#include "oracle/ordate.h"

#include "corelang/error.h"
#include "formats/date.h"
#include "formats/datetime.h"

#include <cstring>

namespace {

int yearOf(const unsigned char *bytes) { return 100 * bytes[0] + bytes[1] - 10100; }

} // namespace

Any Qel_OracleDateToAny(const unsigned char *bytes, bool asDateTime) {
  // The bytes as the date classes read them: 7 bytes and a terminating NUL.
  char text[kOraDateBytes + 1];
  std::memcpy(text, bytes, kOraDateBytes);
  text[kOraDateBytes] = '\0';
  if (!Qel_DateTimePreCheck(text, 1))
    Qel_RuntimeError("Oracle DATE value out of the supported range (year %d)", yearOf(bytes));
  if (!asDateTime)
    return Any(kQelTypeDate, Qel_DateFromOracleDate(reinterpret_cast<unsigned char *>(text)));
  cQelDateTime *value = Qel_DateTime();
  value->setFromOracleDate(text);
  return Any(kQelTypeDateTime, value);
}

void Qel_OracleDateFromAny(Any value, unsigned char *bytes) {
  cQelDateTime *dt = nullptr;
  if (value.typeCode() == kQelTypeDateTime) {
    dt = static_cast<cQelDateTime *>(value.payloadPointer());
  } else if (value.typeCode() == kQelTypeDate) {
    // A date reaches the DATE form by way of a date-time at its midnight.
    dt = Qel_DateTime();
    dt->setFromSomeDateObj(value);
  }
  if (!dt)
    Qel_RuntimeError("Oracle DATE bind needs a cDateTime or cDate value");
  const char *text = dt->toOracleDate();
  if (!text || std::strlen(text) != kOraDateBytes)
    Qel_RuntimeError("Oracle DATE value out of the supported range");
  std::memcpy(bytes, text, kOraDateBytes);
}
