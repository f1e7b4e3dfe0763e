// The profiler (calls and ticks of each procedure written in the language,
// printed as a sorted table) and the debugger's watch points.
#ifndef DROVAN_CORELANG_PROFILE_H
#define DROVAN_CORELANG_PROFILE_H

#include <cstdint>

class cQelProcSym;

// One watched piece of memory, keyed as the debugger gives it.
struct WatchPoint {
  WatchPoint *next;
  char *scope;
  int32_t key;
  int32_t subKey;
  void *address;
  int16_t length;
  int16_t changed;
  unsigned char saved[8];
};

// Newest first.
extern WatchPoint *gQel_WatchpointList;

void Qel_Profile(int32_t on);
void Qel_ProfileClearStats();
void Qel_ProfilePrintStats(int32_t sorted);

// Charges the ticks since the last charge to proc (a word-code procedure;
// anything else is charged nothing) and restarts the count.
void Qel_ProfileCharge(cQelProcSym *proc);

void Qel_AddWatchPoint(char *scope, int32_t key, int32_t subKey, void *address, int16_t length);
void Qel_DeleteWatchPoint(char *scope, int32_t key, int32_t subKey, int16_t andDeeper);
int16_t Qel_CheckWatchPoints();
int16_t Qel_CheckOneWatchPoint(char *scope, int32_t key, int32_t subKey);
void Qel_ClearWatchPointChanges();

#endif
