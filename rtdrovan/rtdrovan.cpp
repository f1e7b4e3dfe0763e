#include "rtdrovan/rtdrovan.h"

#include "corelang/errout.h"
#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "corelang/runtime.h"
#include "winenv/wfiledlg.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace rtdrovan {

namespace {

FILE *gLog = nullptr;
// The error reports written since the last message or console output: the
// error display of a console is standard error, where a report already
// stands, so a message it holds is not written again.
std::string gReported;
bool gInterrupt = false;
// Collected pointers the console and projects keep: a root of the collector.
void *gRoots[8];

void writeText(FILE *stream, const char *text) {
  std::string utf8 = qelrt::cp1252ToUtf8(text, std::strlen(text));
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

int takeInterrupt() {
  bool was = gInterrupt;
  gInterrupt = false;
  return was ? 1 : 0;
}

} // namespace

char *askFileNameOn(FILE *in, FILE *out, const char *title, const char *prompt, const char *pattern) {
  // The answer stays ours until the next prompt, as callers copy it.
  static std::string answer;
  if (title && *title) {
    writeText(out, title);
    std::fputc('\n', out);
  }
  writeText(out, prompt ? prompt : "");
  if (pattern && *pattern && std::strcmp(pattern, "*") != 0) {
    std::fputs(" (", out);
    writeText(out, pattern);
    std::fputc(')', out);
  }
  std::fputc(' ', out);
  std::fflush(out);
  char line[4096];
  if (!std::fgets(line, sizeof line, in))
    return nullptr;
  std::size_t n = std::strcspn(line, "\r\n");
  line[n] = '\0';
  if (n == 0)
    return nullptr; // an empty answer cancels
  answer = qelrt::utf8ToCp1252(line);
  return answer.data();
}

namespace {

// The toolkit's open or save dialog over the development environment;
// creating asks before it overwrites a file that exists.
char *askWithDialog(int16_t create, const char *title, const char *prompt, const char *pattern) {
  static std::string answer;
  wFileInfo info{kQelAllFilesFilter};
  char *path = create ? Qel_wPutFile(nullptr, 0, 0, title, prompt, nullptr, pattern, &info, 1)
                      : Qel_wGetFile(nullptr, 0, 0, title, prompt, nullptr, pattern, &info);
  if (!path)
    return nullptr;
  answer = path;
  return answer.data();
}

} // namespace

char *askFileName(int16_t create, const char *title, const char *prompt, const char *pattern) {
  if (gQel->WindowsEnabled) {
    // In batch mode no one answers a dialog: its default answer is a cancel.
    if (Qel_GetBooleanPreference(".BatchMode"))
      return nullptr;
    return askWithDialog(create, title, prompt, pattern);
  }
  // Only a person at a terminal can answer; a script's input is its program.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return nullptr;
  consoleFlush();
  return askFileNameOn(stdin, stdout, title, prompt, pattern);
}

int consoleOutput(const char *text) {
  if (!text)
    return takeInterrupt();
  writeText(stdout, text);
  gReported.clear();
  if (gLog)
    std::fputs(text, gLog); // the log keeps the system's own bytes
  return takeInterrupt();
}

// Reports go to standard error, after what the program printed so far, so
// that its output holds only what it printed; the log keeps both in order.
int errorOutput(const char *text) {
  if (!text)
    return 0;
  consoleFlush();
  writeText(stderr, text);
  std::fflush(stderr);
  if (gLog)
    std::fputs(text, gLog);
  constexpr std::size_t kKept = 8192;
  gReported += text;
  if (gReported.size() > kKept)
    gReported.erase(0, gReported.size() - kKept);
  return 0;
}

void consoleFlush() {
  std::fflush(stdout);
  if (gLog)
    std::fflush(gLog);
}

int startConsoleLog(const char *fileName, int32_t mode) {
  endConsoleLog();
  if (!fileName || !*fileName)
    return 0;
  gLog = std::fopen(fileName, mode == 1 ? "a" : "w");
  return gLog ? 1 : 0;
}

void endConsoleLog() {
  if (gLog)
    std::fclose(gLog);
  gLog = nullptr;
}

void beep(int16_t) {
  if (isatty(STDERR_FILENO))
    std::fputs("\a", stderr);
}

void requestInterrupt() { gInterrupt = true; }

void showError(const char *text) {
  bool shown = text && *text && gReported.find(text) != std::string::npos;
  gReported.clear();
  if (shown)
    return;
  consoleFlush();
  writeText(stderr, text ? text : "");
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void showWarning(const char *text) { showError(text); }

void statusBoxText(int16_t show, int16_t, const char *text) {
  // Without windows there is no splash; a message goes to standard error.
  if (!show || !text)
    return;
  writeText(stderr, text);
  std::fflush(stderr);
}

void startupArguments(int32_t, char **) {}
void startupWorkingDirectory(const char *) {}
void startupNotice() {}
void startupComplete() {}

int32_t exitPermission() { return 1; }

void shutdownHook() {
  consoleFlush();
  endConsoleLog();
}

void *rootBlockLow() { return &gRoots[0]; }
void *rootBlockHigh() { return &gRoots[7]; }

void showEnvironment(int32_t) {}

void openIncludeFile(const char *, int16_t) {}
void markError(const char *, int16_t, int32_t, int32_t, int32_t, int16_t) {}
void reportCompileError(const char *, int16_t, const char *) {}

void enterDebugger() {}
void debugStep() {}
int16_t debugLineCheck(int16_t) { return 0; }
void debugTopLevelBegin() {}
void debugTopLevelEnd() {}

void addCppType(int16_t, const char *, int32_t) {}
void registerHeaderFile(const char *) {}
void codeSpaceDeleted(int16_t) {}
std::string libraryFileName(void *) { return std::string(); }

void preferencesChanged() {}
void collectionDone() {}
void sourceFileNotice(int32_t, int32_t, int32_t) {}
void directiveNotice(const char *, int16_t) {}
void collectorRecord(void *) {}
void printStack() {}

void install() {
  QelRunTime table = {
      .consoleOutput = consoleOutput,
      .consoleFlush = consoleFlush,
      .startConsoleLog = startConsoleLog,
      .endConsoleLog = endConsoleLog,
      .beep = beep,
      .dumpOutput = consoleOutput,
      .requestInterrupt = requestInterrupt,
      .showError = showError,
      .showWarning = showWarning,
      .statusBox = statusBoxText,
      .startupArguments = startupArguments,
      .startupWorkingDirectory = startupWorkingDirectory,
      .startupNotice = startupNotice,
      .startupComplete = startupComplete,
      .runEntry = runEntry,
      .exitPermission = exitPermission,
      .shutdownHook = shutdownHook,
      .rootBlockLow = rootBlockLow,
      .rootBlockHigh = rootBlockHigh,
      .openProject = openProject,
      .runProject = runProject,
      .traceProject = traceProject,
      .showEnvironment = showEnvironment,
      .openIncludeFile = openIncludeFile,
      .reportCompileError = reportCompileError,
      .askFileName = askFileName,
      .enterDebugger = enterDebugger,
      .debugStep = debugStep,
      .debugLineCheck = debugLineCheck,
      .debugTopLevelEnd = debugTopLevelEnd,
      .addCppType = addCppType,
      .registerHeaderFile = registerHeaderFile,
      .codeSpaceDeleted = codeSpaceDeleted,
      .preferencesChanged = preferencesChanged,
      .collectionDone = collectionDone,
      .sourceFileNotice = sourceFileNotice,
      .printStack = printStack,
  };
  Qel_InstallRunTime(table);
  Qel_InstallErrorOutput(errorOutput);
}

} // namespace rtdrovan
