// The run-time library as the core sees it: the console, messages, start-up
// and end notices, the run entry, projects, compiler reports and debugger
// notices, where the design called the development environment's library.
//
// That library (rtdrovan/) stands above the core and calls back into it, so
// the core never names it: it declares the entries here, and the program
// that starts the core installs the library's table (Qel_InstallRunTime)
// before start-up. Until then, and for every entry a table leaves null, the
// core's own plain forms serve: console output to standard output, messages
// to standard error, the rest doing nothing. Text inside the system is
// Windows-1252; both streams receive UTF-8.
#ifndef DROVAN_CORELANG_RUNTIME_H
#define DROVAN_CORELANG_RUNTIME_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

struct QelRunTime {
  // ---- Console (non-zero when output was interrupted) ----
  int (*consoleOutput)(const char *text);
  void (*consoleFlush)();
  // Starts copying console output into a file (mode 1 appends); 1 on success.
  int (*startConsoleLog)(const char *fileName, int32_t mode);
  void (*endConsoleLog)();
  void (*beep)(int16_t kind);
  // One diagnostic dump line.
  int (*dumpOutput)(const char *text);
  // Asks the console to stop what it prints; the next console call reports it once.
  void (*requestInterrupt)();

  // ---- Messages ----
  void (*showError)(const char *text);
  void (*showWarning)(const char *text);
  // (1, kind, text) shows a message or the splash (null text), (0, 0, null) removes it.
  void (*statusBox)(int16_t show, int16_t kind, const char *text);

  // ---- Start-up and end ----
  void (*startupArguments)(int32_t count, char **vector);
  void (*startupWorkingDirectory)(const char *directory);
  void (*startupNotice)();
  void (*startupComplete)();
  // Runs the application; called last by the core's start-up.
  int32_t (*runEntry)();
  // Zero refuses an exit.
  int32_t (*exitPermission)();
  void (*shutdownHook)();
  // Bounds of a block of pointers the collector scans as a root (null: none).
  void *(*rootBlockLow)();
  void *(*rootBlockHigh)();

  // ---- Projects ----
  void (*openProject)(const char *fullPath, int32_t flag);
  void (*runProject)(int16_t debug);
  // Non-zero when the sources and main all ran; mode 2 traces every call as well.
  int32_t (*traceProject)(int32_t mode);
  void (*showEnvironment)(int32_t show);

  // ---- Compiler reports ----
  void (*openIncludeFile)(const char *file, int16_t fileId);
  void (*reportCompileError)(const char *file, int16_t fileId, const char *text);

  // ---- Debugger ----
  // ---- Prompts ----
  // A path to open (create 0) or to create (create 1), or null when the
  // user cancelled; the text stays the library's own until the next prompt.
  char *(*askFileName)(int16_t create, const char *title, const char *prompt, const char *pattern);

  void (*enterDebugger)();
  void (*debugStep)();
  int16_t (*debugLineCheck)(int16_t line);
  void (*debugTopLevelEnd)(); // a top-level run has ended

  // ---- Registration, code spaces and the rest ----
  void (*addCppType)(int16_t type, const char *name, int32_t value);
  void (*registerHeaderFile)(const char *name);
  void (*codeSpaceDeleted)(int16_t codeSpace);
  void (*preferencesChanged)();
  void (*collectionDone)();
  void (*sourceFileNotice)(int32_t a, int32_t b, int32_t c);
  void (*printStack)();
};

// Takes the library's entries; a null entry keeps the core's plain form.
// Called before the core starts.
// The run-time support library's prompt for a file to open (create 0) or to
// create (create 1): the chosen path as a collected string, null when the
// user cancelled.
char *Qel_RtAskFileName(int16_t create, const char *title, const char *prompt, const char *pattern);

void Qel_InstallRunTime(const QelRunTime &table);

// The entries in force (never null).
extern QelRunTime gQel_RunTime;

// The core calls the library through these.
namespace qelrt {

int consolePrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int consoleVPrintf(const char *format, va_list args);
inline int consoleOutput(const char *text) { return gQel_RunTime.consoleOutput(text); }
inline void consoleFlush() { gQel_RunTime.consoleFlush(); }
int dumpPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline void requestInterrupt() { gQel_RunTime.requestInterrupt(); }
inline void beep(int16_t kind) { gQel_RunTime.beep(kind); }

inline void showError(const char *text) { gQel_RunTime.showError(text); }
inline void showWarning(const char *text) { gQel_RunTime.showWarning(text); }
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
inline void registerHeaderFile(const char *name) { gQel_RunTime.registerHeaderFile(name); }
inline void codeSpaceDeleted(int16_t codeSpace) { gQel_RunTime.codeSpaceDeleted(codeSpace); }
inline void preferencesChanged() { gQel_RunTime.preferencesChanged(); }
inline void collectionDone() { gQel_RunTime.collectionDone(); }
inline void sourceFileNotice(int32_t a, int32_t b, int32_t c) { gQel_RunTime.sourceFileNotice(a, b, c); }
inline void printStack() { gQel_RunTime.printStack(); }

// ---- Text at the edge (the core's own) ----
// Windows-1252 to UTF-8 (undefined bytes become U+FFFD).
std::string cp1252ToUtf8(const char *text, std::size_t length);
std::string cp1252ToUtf8(const char *text);
// UTF-8 to Windows-1252 (characters the code page lacks, and malformed
// bytes, become '?').
std::string utf8ToCp1252(const char *text);
// Formats into a string of any length.
std::string vformat(const char *format, va_list args);

} // namespace qelrt

// The core's names for the console calls (builtins).
void Qel_ConsoleFlush();
int Qel_StartConsoleLog(const char *fileName, int32_t mode);
void Qel_EndConsoleLog();
void Qel_Beep(int16_t kind);

#endif
