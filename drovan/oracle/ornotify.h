// The end-of-run close of logons and cursors: one opened while a language
// procedure runs is disconnected (closed) when control returns to the top
// level, through the workspace notifier list (code 3).
#ifndef DROVAN_ORACLE_ORNOTIFY_H
#define DROVAN_ORACLE_ORNOTIFY_H

class cQelObject;

// Registers a logon or cursor when a procedure is running; nothing at top
// level, or where the core has no workspace notifier list.
void Qel_OracleAddEndOfRun(cQelObject *object);
void Qel_OracleRemoveEndOfRun(cQelObject *object);

#endif
