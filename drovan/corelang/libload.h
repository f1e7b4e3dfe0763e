// Loading of compiled libraries as code spaces and the three phases of their
// initialisation, with the interface signature that ties a library to the
// set of built-in names it was built against.
//
// A compiled module hands its phase callbacks to the core from a static
// initialiser (Qel_RegisterPhases), which runs inside the library's load with
// its code space current. The phases run newest first within each phase:
// phase 1 checks the signature and looks class identifiers up by name,
// phase 2 declares classes (Qel_MakeID), phase 3 registers their members.
#ifndef DROVAN_CORELANG_LIBLOAD_H
#define DROVAN_CORELANG_LIBLOAD_H

#include <cstdint>

#include "drovan/registration.h"

// QelPhaseCallback, Qel_RegisterPhases and Qel_CheckVersion are in
// drovan/registration.h.

// One pending phase callback (non-collected; freed after it runs).
struct _cppRegProcList {
  QelPhaseCallback callback; // null: the slot is skipped
  int16_t codeSpace;         // current when it was registered
  _cppRegProcList *next;
};

extern _cppRegProcList *gQel_Phase0;
extern _cppRegProcList *gQel_Phase1;
extern _cppRegProcList *gQel_Phase2;

// The signature being folded, the flag set while the core registers its
// built-ins, and the value at the end of that registration.
extern int32_t gQel_Signature;
extern int16_t gQel_CreatingSignature;
extern int32_t gQel_BaseSignature;

// Libraries loaded so far; the preference LibErrorsOK (skips the check).
extern int16_t gQel_DLLCount;
extern int16_t gQel_LibErrorsOK;

// 1 when every library's phases succeeded.
int16_t Qel_DoPhaseInitialization();
void Qel_AddStringToSignature(const char *name);

int16_t Qel_EnvLoadLibrary(const char *path);
void Qel_EnvLoadUserLibraries();
int16_t Qel_EnvUnloadLibrary(const char *path);
int16_t Qel_LoadLibrary(const char *path);

// Drops everything charged to a failed library's code space and unloads it;
// 1 when it was unloaded.
int16_t Qel_UnloadFailedLibrary(int16_t codeSpace);

#endif
