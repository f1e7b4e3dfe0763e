// Automatic close of objects that hold a file: one opened while a language
// procedure runs is closed when the top-level statement that started the
// procedure ends (event 3 of the workspace notifier list).
#ifndef DROVAN_ISOURCE_AUTOCLOSE_H
#define DROVAN_ISOURCE_AUTOCLOSE_H

#include <cstdint>

#include "corelang/wsnotify.h"
#include "lowmem/lowregion.h"

namespace isource {

template <typename T>
cQelNotifier *closeAtTopLevel(short code, int32_t data) {
  if (code != 3)
    return nullptr;
  T *holder = lowmem::fromLow32<T>(static_cast<uint32_t>(data));
  if (holder && holder->IsOpen())
    holder->Close();
  return nullptr;
}

// The object's address is the notifier's data; collected objects live below
// 4 GiB, and the notifier's word keeps the object alive while it is open.
template <typename T>
void addAutoClose(T *holder) {
  Qel_SrAddNotifier(&closeAtTopLevel<T>, static_cast<int32_t>(lowmem::toLow32(holder)));
}

template <typename T>
void removeAutoClose(T *holder) {
  Qel_SrRemoveNotifier(&closeAtTopLevel<T>, static_cast<int32_t>(lowmem::toLow32(holder)));
}

} // namespace isource

#endif
