// Start-up and shutdown of the core.
//
// The core has no process of its own: the host calls EnvWinMain and
// everything happens inside that call. EnvWinMain -> main -> qelmain ->
// Qel_InitPreMemory, the collected memory, Qel_InitPostMemory, then the run
// entry of rtdrovan. Every orderly end passes through Qel_EnvExit.
#ifndef DROVAN_CORELANG_LANGMAIN_H
#define DROVAN_CORELANG_LANGMAIN_H

#include <cstdint>

#include "corelang/qellimits.h"

// At most this many process arguments reach main.
constexpr int kQelMaxWinArgs = 100;

// ---- Start-up state ---------------------------------------------------------------------

extern void *gQel_InstanceHandle;
extern void *gQel_PrevInstanceHandle;
extern int32_t gQel_InitialConsoleShow;
extern void *gQel_LogoWnd;
extern int32_t gQel_WinArgCount;
extern char *gQel_WinArgs[kQelMaxWinArgs + 1]; // null-terminated
// Readable ".ico" and ".bmp" files beside a library or workspace argument
// (non-collected copies).
extern char *gQel_IconFile;
extern char *gQel_SplashFile;
extern int16_t gQel_AppIsQEL;
extern int16_t gQel_StandaloneApp;
extern int16_t gQel_CompletedRestore;
extern int16_t gQel_CheckDeferredConsole;
// Working directory at start-up (collected string).
extern char *gQel_InitialWorkingDir;
// The 3-D controls library of the design; always null here.
extern void *gQel_Ctl3dModule;

// ---- Fixed data structures (zero-filled, in the low region, never freed) --------------------
// Their sizes are in qellimits.h.
extern char *gQel_LangStack;
extern char *gQel_LangCode;
extern char *gQel_LangGlobals;
extern int16_t *gQel_LangBreakStack;
extern int16_t *gQel_LangContinueStack;
extern int16_t *gQel_LangTryStack;
extern void **gQel_LangCallStack;
extern int16_t *gQel_LangActualCountStack;
extern char *gQel_SrcLineMap;
// The code-space table, made by the registration layer's factory.
extern void *gQel_CodeSpaceMap;

// ---- Entries -------------------------------------------------------------------------------

// The host passes its process arguments as well: the command-line text is
// not read, and Linux has no run-time library that parsed it for us.
extern "C" int32_t EnvWinMain(void *instance, void *prevInstance, const char *commandLine, int32_t showState,
                              void *logoWindow, int argc, char **argv);
// What qelmain returns for the same arguments and no extra argument. Named
// so that it does not clash with a C++ program's own main.
extern "C" int32_t Qel_main(int32_t argc, char **argv);
extern "C" int32_t qelmain(int32_t argc, char **argv, const char *extra);

// For a library or workspace argument: a readable ".ico" or ".bmp" file of
// the same base name becomes gQel_IconFile or gQel_SplashFile.
void Qel_ProbeIconAndSplash(const char *argument);
// The vector qelmain works on when given an extra argument: the old first
// entry, the extra argument, then the other entries (a non-collected copy).
char **Qel_InsertExtraArgument(int32_t argc, char **argv, const char *extra, int32_t *newArgc);

void Qel_InitPreMemory(int32_t argc, char **argv, int16_t memoryChecks);
void Qel_InitPostMemory(int32_t argc, char **argv, int16_t memoryChecks);
void Qel_Init();
void Qel_CreateDataStructures();

// Heap sizes derived from the environment's memory limit.
struct QelMemSizes {
  uint32_t limit;
  uint32_t initial;
  uint32_t threshold;
};
// The sizing rule of qelmain; raises the "langmain" assertions 81 and 82.
QelMemSizes Qel_ComputeMemSizes(uint32_t maximum, uint32_t initial, double fraction);
// Sizes and starts the collected memory; stackBase lies in the caller's frame.
void Qel_StartMemory(void *stackBase);

// The suffix of the version banner derived from a release text ("1r1" -> ".1").
void Qel_ReleaseSuffix(const char *release, char *suffix, int suffixSize);
void Qel_PrintBanner();

void Qel_Exit(int32_t code);
int16_t Qel_RunningAsApplication();
void Qel_UserExit(int32_t code);
void Qel_Shutdown(int32_t code);

// Brings the core up for a test program: the start-up of qelmain without the
// hand-over to the run entry and without the command line. The caller's
// frame must outlive every use of the core.
void Qel_StartCoreForTests(int argc, char **argv, void *stackBase);

#endif
