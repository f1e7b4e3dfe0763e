// The run-time library as the core sees it: the console, messages, start-up
// and end notices, the run entry, projects, compiler reports and debugger
// notices, where the design called the development environment's library.
//
// That library (rtdrovan/) stands above the core and calls back into it, so
// the core never names it: it declares the entries, and the program that
// starts the core installs the library's table (Qel_InstallRunTime) before
// start-up. The table, and the entries a compiled library may call too,
// are declared in drovan/system.h; here is what the core alone calls.
#ifndef DROVAN_CORELANG_RUNTIME_H
#define DROVAN_CORELANG_RUNTIME_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "drovan/system.h"

// Takes the library's entries; a null entry keeps the core's plain form.
// Called before the core starts.
void Qel_InstallRunTime(const QelRunTime &table);

// The core calls the library through these.
namespace qelrt {

int dumpPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline void requestInterrupt() { gQel_RunTime.requestInterrupt(); }
void statusBox(int16_t show, int16_t kind, const char *format, ...) __attribute__((format(printf, 3, 4)));

inline void startupArguments(int32_t count, char **vector) { gQel_RunTime.startupArguments(count, vector); }
inline void startupWorkingDirectory(const char *directory) {
  gQel_RunTime.startupWorkingDirectory(directory);
}
inline void startupNotice() { gQel_RunTime.startupNotice(); }
inline void startupComplete() { gQel_RunTime.startupComplete(); }
inline int32_t runEntry() { return gQel_RunTime.runEntry(); }
inline int32_t exitPermission() { return gQel_RunTime.exitPermission(); }
inline void shutdownHook() { gQel_RunTime.shutdownHook(); }
inline void *rootBlockLow() { return gQel_RunTime.rootBlockLow(); }
inline void *rootBlockHigh() { return gQel_RunTime.rootBlockHigh(); }

inline void openProject(const char *fullPath, int32_t flag) { gQel_RunTime.openProject(fullPath, flag); }
inline void runProject(int16_t debug) { gQel_RunTime.runProject(debug); }
inline int32_t traceProject(int32_t mode) { return gQel_RunTime.traceProject(mode); }
inline void showEnvironment(int32_t show) { gQel_RunTime.showEnvironment(show); }

inline void openIncludeFile(const char *file, int16_t fileId) { gQel_RunTime.openIncludeFile(file, fileId); }
inline void reportCompileError(const char *file, int16_t fileId, const char *text) {
  gQel_RunTime.reportCompileError(file, fileId, text);
}

inline char *askFileName(int16_t create, const char *title, const char *prompt, const char *pattern) {
  return gQel_RunTime.askFileName(create, title, prompt, pattern);
}
inline void enterDebugger() { gQel_RunTime.enterDebugger(); }
inline void debugStep() { gQel_RunTime.debugStep(); }
inline void debugTopLevelEnd() { gQel_RunTime.debugTopLevelEnd(); }
inline int16_t debugLineCheck(int16_t line) { return gQel_RunTime.debugLineCheck(line); }

inline void addCppType(int16_t type, const char *name, int32_t value) {
  gQel_RunTime.addCppType(type, name, value);
}
inline void codeSpaceDeleted(int16_t codeSpace) { gQel_RunTime.codeSpaceDeleted(codeSpace); }
inline void preferencesChanged() { gQel_RunTime.preferencesChanged(); }
inline void collectionDone() { gQel_RunTime.collectionDone(); }
inline void sourceFileNotice(int32_t a, int32_t b, int32_t c) { gQel_RunTime.sourceFileNotice(a, b, c); }
inline void printStack() { gQel_RunTime.printStack(); }

} // namespace qelrt

// The core's names for the console calls (builtins).
void Qel_ConsoleFlush();
int Qel_StartConsoleLog(const char *fileName, int32_t mode);
void Qel_EndConsoleLog();

#endif
