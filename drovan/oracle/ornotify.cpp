// The end-of-run close of logons and cursors.
//
// The workspace notifier list and the top-level test belong to the core's
// file support; they are weak references here, so that the close is made
// wherever the core offers them and skipped where it does not.
#include "oracle/ornotify.h"

#include "corelang/datatype.h"
#include "corelang/mem/memcs.h"
#include "corelang/notify.h"
#include "oracle/orcursor.h"
#include "oracle/orlogon.h"

#include <cstdint>

cQelNotifier *Qel_SrAddNotifier(QelNotifyProc proc, std::int32_t data) __attribute__((weak));
cQelNotifier *Qel_SrRemoveNotifier(QelNotifyProc proc, std::int32_t data) __attribute__((weak));
bool Qel_AtTopLevel() __attribute__((weak));

namespace {

constexpr short kEndOfRun = 3;

// Objects live below 4 GiB, so their address is the notifier's 32-bit datum.
std::int32_t datum(cQelObject *object) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object)));
}

bool isKind(cQelObject *object, short id) {
  return Qel_IDIsKindOfID(static_cast<std::uint16_t>(object->typeID()), static_cast<std::uint16_t>(id)) != 0;
}

cQelNotifier *endOfRun(short code, std::int32_t data) {
  if (code != kEndOfRun)
    return nullptr;
  auto *object = reinterpret_cast<cQelObject *>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(data)));
  // Only a logon or cursor still alive at that address is closed.
  if (!Qel_IsMemoryBlock(object))
    return nullptr;
  if (isKind(object, kQelIDOracleLogon))
    static_cast<cQelOracleLogon *>(object)->Disconnect();
  else if (isKind(object, kQelIDOracleCursor))
    static_cast<cQelOracleCursor *>(object)->Close();
  return nullptr;
}

} // namespace

void Qel_OracleAddEndOfRun(cQelObject *object) {
  if (!Qel_SrAddNotifier || !Qel_AtTopLevel || Qel_AtTopLevel())
    return;
  Qel_SrAddNotifier(&endOfRun, datum(object));
}

void Qel_OracleRemoveEndOfRun(cQelObject *object) {
  if (Qel_SrRemoveNotifier)
    Qel_SrRemoveNotifier(&endOfRun, datum(object));
}
