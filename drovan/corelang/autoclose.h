// Automatic close of objects that hold a file: one opened while a language
// procedure runs is closed when the top-level statement that started the
// procedure ends (event 3 of the workspace notifier list).
#ifndef DROVAN_CORELANG_AUTOCLOSE_H
#define DROVAN_CORELANG_AUTOCLOSE_H

#include <cstdint>

#include "corelang/wsnotify.h"
#include "lowmem/lowregion.h"

// True while the language runs a statement at top level (no procedure of
// the program is executing): what is opened then stays open.
bool Qel_AtTopLevel();

template <typename T>
cQelNotifier *Qel_CloseAtTopLevel(short code, int32_t data) {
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
void Qel_AddAutoClose(T *holder) {
  Qel_SrAddNotifier(&Qel_CloseAtTopLevel<T>, static_cast<int32_t>(lowmem::toLow32(holder)));
}

template <typename T>
void Qel_RemoveAutoClose(T *holder) {
  Qel_SrRemoveNotifier(&Qel_CloseAtTopLevel<T>, static_cast<int32_t>(lowmem::toLow32(holder)));
}

#endif
