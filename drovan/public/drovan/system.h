// The system around a library: the run-time library's console, messages
// and file prompts (qelrt, Qel_RtAskFileName, Qel_Beep), the environment's
// non-collected memory, files, delays and error messages, and the collected
// memory's roots and blocks. The rest of the environment layer is the
// core's (corelang/env/envutils.h, which includes this), as are the rest of
// the run-time library's entries (corelang/runtime.h) and of the collected
// memory (corelang/mem/memcs.h).
#ifndef DROVAN_PUBLIC_SYSTEM_H
#define DROVAN_PUBLIC_SYSTEM_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ---- The run-time library ------------------------------------------------------------------
//
// The run-time library (rtdrovan/) stands above the core and calls back
// into it, so the core never names it: the program that starts the core
// installs the library's table of entries before start-up. Until then, and
// for every entry a table leaves null, the core's own plain forms serve:
// console output to standard output, messages to standard error, the rest
// doing nothing. Text inside the system is Windows-1252; both streams
// receive UTF-8.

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

// The entries in force (never null).
extern QelRunTime gQel_RunTime;

// The run-time support library's prompt for a file to open (create 0) or to
// create (create 1): the chosen path as a collected string, null when the
// user cancelled.
char *Qel_RtAskFileName(int16_t create, const char *title, const char *prompt, const char *pattern);

// The core's name for the console's beep (builtins).
void Qel_Beep(int16_t kind);

// Ends the process with the status as the language's exit() does (the
// workspaces told, the windows gone); returns when an exit notifier refused.
void Qel_Exit(int32_t code);
// Non-zero while main runs as the application, the process ending with it;
// zero when a program calls it (a traced project, the console).
int16_t Qel_RunningAsApplication();

// The library calls through these; the core adds the rest (corelang/runtime.h).
namespace qelrt {

int consolePrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int consoleVPrintf(const char *format, va_list args);
inline int consoleOutput(const char *text) { return gQel_RunTime.consoleOutput(text); }
inline void consoleFlush() { gQel_RunTime.consoleFlush(); }
inline void beep(int16_t kind) { gQel_RunTime.beep(kind); }
inline void showError(const char *text) { gQel_RunTime.showError(text); }
inline void showWarning(const char *text) { gQel_RunTime.showWarning(text); }
inline void registerHeaderFile(const char *name) { gQel_RunTime.registerHeaderFile(name); }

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

// ---- The environment -----------------------------------------------------------------------

// Non-collected memory, from the low region; the owner frees it.
void *Qel_EnvAllocPtr(std::size_t size, int32_t zero);
void *Qel_EnvReallocPtr(void *block, std::size_t size);
void Qel_EnvFreePtr(void *block);
// A non-collected copy of a text (null for null).
char *Qel_EnvStrDup(const char *text);

// A file opened by its system (Windows-1252) path, and its closing.
FILE *Qel_Core_fopen(const char *path, const char *mode);
int Qel_Core_fclose(FILE *file);

// Waits ticks / 60 seconds; nothing for ticks <= 0.
void Qel_EnvDelay(int32_t ticks);

// An error message shown to the user (a printf format and its values).
void Qel_DisplayError(int16_t x, int16_t y, const char *format, ...) __attribute__((format(printf, 3, 4)));

// The thickness of the system's scroll bars in pixels, vertical and
// horizontal, set at start-up.
extern int32_t gQel_StandardScrollBarWidth;
extern int32_t gQel_StandardScrollBarHeight;

// ---- The collected memory ------------------------------------------------------------------

// Registers a block of native memory holding collected pointers, charged to
// the current code space (gQel_CodeSpace).
void Qel_MemRegisterRoot(void *start, unsigned length);
// 1 when the address starts an allocated, unmarked block of the collected
// memory.
int Qel_IsMemoryBlock(void *address);
// Of such a block: its size field (an Area block's payload + 4; a Solo's
// payload size), and whether it is pointer-free.
unsigned Qel_MemCsBlockSize(void *block);
int Qel_MemCsIsAtomic(void *block);

#endif
