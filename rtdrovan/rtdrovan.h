// Our run-time support library: console, messages, start-up notices, the run
// entry, projects, compiler reports and debugger notices.
//
// It stands above the core: the core calls these, where the design called
// the development environment's library by number, only through the table
// of corelang/runtime.h, which install() fills before the core starts.
// Without windows, messages go to standard error; console output goes to
// standard output. Text inside the system is Windows-1252; both streams
// receive UTF-8.
#ifndef RTDROVAN_RTDROVAN_H
#define RTDROVAN_RTDROVAN_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rtdrovan {

// Installs this library's entries in the core (Qel_InstallRunTime); every
// program that starts the core with this library calls it first.
void install();

// ---- Console (calls return non-zero when output was interrupted; the core
// formats, through qelrt::consolePrintf) ----
int consoleOutput(const char *text);
void consoleFlush();
int errorOutput(const char *text);
// Starts copying console output into a file (mode 1 appends); returns 1 on success.
int startConsoleLog(const char *fileName, int32_t mode);
void endConsoleLog();
void beep(int16_t kind);
// Asks the console to stop what it prints (the user's interrupt); the next
// console call reports it once.
void requestInterrupt();

// ---- Messages ----
void showError(const char *text);
void showWarning(const char *text);
// Status box: (1, 0, null) splash, (0, 0, null) removes it, (1, 0, text) a message.
void statusBoxText(int16_t show, int16_t kind, const char *text);

// ---- Start-up and end ----
void startupArguments(int32_t count, char **vector);
void startupWorkingDirectory(const char *directory);
void startupNotice();
void startupComplete();
// Runs the application; called last by the core's start-up. A stand-alone
// application runs main and the process ends with it (status 0, or 1 when
// main failed; an exception that escaped is fatal); otherwise the console
// loop reads standard input (project.h).
int32_t runEntry();
// Zero refuses an exit.
int32_t exitPermission();
void shutdownHook();
// Bounds of a block the collector scans as a root.
void *rootBlockLow();
void *rootBlockHigh();

// ---- Projects (project.h has the file's form) ----
// Reads the project's list of sources.
void openProject(const char *fullPath, int32_t flag);
// Compiles and runs the sources (with the debugger's source records for
// debug); main runs later, from the run entry.
void runProject(int16_t debug);
// Runs the sources and main; non-zero when all of it succeeded. Mode 1 runs
// quietly, mode 2 traces every call as well.
int32_t traceProject(int32_t mode);
void showEnvironment(int32_t show);

// ---- Compiler reports ----
void openIncludeFile(const char *file, int16_t fileId);
void markError(const char *file, int16_t fileId, int32_t line, int32_t column, int32_t flag, int16_t display);
void reportCompileError(const char *file, int16_t fileId, const char *text);

// ---- Prompts ----
// A path to open or create: with windows, through the toolkit's open or
// save dialog (none in batch mode); without, asked on the console when it
// is a terminal. Null when the user cancelled or nobody can answer.
char *askFileName(int16_t create, const char *title, const char *prompt, const char *pattern);
// The same, on given streams (for tests).
char *askFileNameOn(FILE *in, FILE *out, const char *title, const char *prompt, const char *pattern);

// ---- Debugger ----
void enterDebugger();
void debugStep();
int16_t debugLineCheck(int16_t line);
void debugTopLevelBegin();
void debugTopLevelEnd();

// ---- Registration and code spaces ----
void addCppType(int16_t type, const char *name, int32_t value);
void registerHeaderFile(const char *name);
void codeSpaceDeleted(int16_t codeSpace);
// File name of a loaded library (empty when unknown).
std::string libraryFileName(void *module);

// ---- Others ----
void preferencesChanged();
void collectionDone();
void sourceFileNotice(int32_t a, int32_t b, int32_t c);
void directiveNotice(const char *text, int16_t value);
void collectorRecord(void *record);
void printStack();

// A replacement for the run entry's own behaviour (for hosts and tests).
using RunHook = int32_t (*)();
void setRunHook(RunHook hook);

} // namespace rtdrovan

#endif
