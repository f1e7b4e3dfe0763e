// The workspace notifier list: callbacks told when a workspace is read (0),
// the user context is deleted (1), the system shuts down (2), a call from
// the top level has finished (3), and the core's context is deleted (4).
// Objects that hold outside resources (open files, transport readers) use
// event 3 to close what a procedure left open.
#ifndef DROVAN_CORELANG_WSNOTIFY_H
#define DROVAN_CORELANG_WSNOTIFY_H

#include <cstdint>

#include "corelang/notify.h"

// The list, made by the first Qel_SrAddNotifier; null until then.
extern cQelNotifyList *gQel_WorkspaceNotifyList;

cQelNotifier *Qel_SrAddNotifier(QelNotifyProc proc, int32_t data);
// Removes the first notifier with that callback and data; null when none.
cQelNotifier *Qel_SrRemoveNotifier(QelNotifyProc proc, int32_t data);

// Tells the workspace notifier list of an event (2: shutdown).
void Qel_NotifyWorkspaceList(int16_t event);

#endif
