/*
 * Makes the workspace notifier list on the first add and forwards adds, removals and events to it.
 * Until that first add, a removal returns null and an event reaches nobody.
 */
#include "corelang/wsnotify.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"

#include "corelang/mem/memcs.h"

cQelNotifyList *gQel_WorkspaceNotifyList = nullptr;

cQelNotifier *Qel_SrAddNotifier(QelNotifyProc proc, int32_t data) {
  if (!gQel_WorkspaceNotifyList) {
    gQel_WorkspaceNotifyList = Qel_NewNotifyList();
    // Runs once, as the list is made only while the pointer is null; what is registered is the
    // pointer variable's own address.
    Qel_MemRegisterCoreRoot(&gQel_WorkspaceNotifyList, sizeof gQel_WorkspaceNotifyList);
  }
  return gQel_WorkspaceNotifyList->Add(proc, data);
}

cQelNotifier *Qel_SrRemoveNotifier(QelNotifyProc proc, int32_t data) {
  return gQel_WorkspaceNotifyList ? gQel_WorkspaceNotifyList->Remove(proc, data) : nullptr;
}

void Qel_NotifyWorkspaceList(int16_t event) {
  if (gQel_WorkspaceNotifyList)
    gQel_WorkspaceNotifyList->Notify(event);
}
