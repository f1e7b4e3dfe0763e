// Notifier lists: numbered notifications delivered to a list of callbacks.
//
// Delivery survives its own side effects: a notifier may add or remove
// notifiers or raise other notifications while a delivery runs. Notifiers
// added meanwhile are not called by it, removed ones are skipped, and a code
// already being delivered is not delivered again from inside.
#ifndef DROVAN_CORELANG_NOTIFY_H
#define DROVAN_CORELANG_NOTIFY_H

#include "corelang/dbllist.h"
#include "corelang/object.h"

#include <cstdint>

class cQelNotifier;

// The callback's result is ignored.
using QelNotifyProc = cQelNotifier *(*)(short code, std::int32_t userValue);

// Code 2: the exit notification; a notifier cancels the exit by setting
// gQel_StillGoing again.
constexpr short kQelNotifyExit = 2;
// Codes remembered per nesting level of deliveries.
constexpr int kQelNotifyDepthMax = 10;

class cQelNotifier : public cQelDoubleList {
public:
  cQelNotifier(QelNotifyProc proc, std::int32_t userValue);

  virtual void Notify(short code);

  QelNotifyProc n_proc;
  std::int32_t n_userValue;
};

class cQelNotifyList : public cQelObject {
public:
  cQelNotifyList();

  // Appends a new notifier and returns it.
  virtual cQelNotifier *Add(QelNotifyProc proc, std::int32_t userValue);
  // Unlinks the first notifier with that callback and value; null if none.
  virtual cQelNotifier *Remove(QelNotifyProc proc, std::int32_t userValue);
  virtual void Notify(short code);

  cQelDoubleList *nl_header;
  short nl_codes[kQelNotifyDepthMax];
  short nl_depth;
};

cQelNotifyList *Qel_NewNotifyList();

#endif
