/*
 * Gives the runtime a plain console on the standard streams. Printed text is formatted, converted
 * from Windows-1252 to UTF-8 for standard output, and copied unconverted to a log file if one is
 * open. The print calls return whether an interrupt was requested since the last one, which is how
 * a running program learns of it. Errors and status messages go to standard error. Many of the
 * other hooks do nothing here, and the Qel_ functions at the end forward to the namespace.
 */
#include "rtdrovan/rtdrovan.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace rtdrovan {

namespace {

// Null while no log is open. Only startConsoleLog and endConsoleLog change it.
FILE *gLog = nullptr;
bool gInterrupt = false;
// Collected pointers the console and projects keep: a root of the collector.
void *gRoots[8];

// Code points of 0x80-0x9F in Windows-1252; 0 where the code page has none.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are the most it writes, which is enough for the code points passed here, all below
// 0x10000. The euro sign 0x20AC becomes E2 82 AC.
void appendUtf8(std::string &out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Formats into a string of any length.
std::string vformat(const char *format, va_list args) {
  char small[512];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format ? format : "", copy);
  va_end(copy);
  if (n < 0)
    return std::string();
  // The count n leaves out the terminator: 511 characters still fit the small buffer, while 512
  // need the second pass with 513 bytes.
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, n);
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), n);
}

void writeText(FILE *stream, const char *text) {
  std::string utf8 = cp1252ToUtf8(text, std::strlen(text));
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

// Reading the flag clears it, so each request is reported to one caller only.
int takeInterrupt() {
  bool was = gInterrupt;
  gInterrupt = false;
  return was ? 1 : 0;
}

} // namespace

std::string cp1252ToUtf8(const char *text, std::size_t length) {
  std::string out;
  out.reserve(length);
  // Bytes from 0xA0 up equal their code points, so 0xE9 becomes U+00E9. The range 0x80-0x9F goes
  // through kHigh, and a byte without a character there, such as 0x81, becomes U+FFFD.
  for (std::size_t i = 0; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80)
      out += static_cast<char>(byte);
    else if (byte < 0xA0)
      appendUtf8(out, kHigh[byte - 0x80] ? kHigh[byte - 0x80] : 0xFFFD);
    else
      appendUtf8(out, byte);
  }
  return out;
}

std::string cp1252ToUtf8(const char *text) { return cp1252ToUtf8(text, std::strlen(text)); }

// Turns a character that Windows-1252 lacks, or a malformed sequence, into a single "?".
std::string utf8ToCp1252(const char *text) {
  std::string out;
  auto *p = reinterpret_cast<const unsigned char *>(text);
  while (*p) {
    unsigned code;
    int extra;
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    } else if ((*p & 0xE0) == 0xC0) {
      code = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      code = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      code = *p & 0x07;
      extra = 3;
    } else {
      out += '?';
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      // A byte that doesn't continue the sequence is left unread and starts the next character.
      // The final NUL fails this test too, so a cut-off sequence can't run past the end of the
      // text.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      code = (code << 6) | (*p++ & 0x3F);
    }
    char byte = '?';
    if (ok && code >= 0xA0 && code <= 0xFF) {
      byte = static_cast<char>(code);
    } else if (ok) {
      // Zero entries are skipped, or a code of 0 from the overlong form C0 80 would match an
      // unassigned slot.
      for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == code)
          byte = static_cast<char>(0x80 + i);
    }
    out += byte;
  }
  return out;
}

// The result is the interrupt flag, 1 or 0, and not a character count as with printf.
int consoleVPrintf(const char *format, va_list args) {
  return consoleOutput(vformat(format, args).c_str());
}

int consolePrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  int r = consoleVPrintf(format, args);
  va_end(args);
  return r;
}

int consoleOutput(const char *text) {
  // A null text prints nothing and just asks for a pending interrupt.
  if (!text)
    return takeInterrupt();
  writeText(stdout, text);
  if (gLog)
    std::fputs(text, gLog); // the log keeps the system's own bytes
  return takeInterrupt();
}

void consoleFlush() {
  std::fflush(stdout);
  if (gLog)
    std::fflush(gLog);
}

// Any earlier log is closed first, so an empty name simply ends logging and returns 0. Mode 1
// appends; other modes overwrite the file.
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
  // Clearing the pointer lets this be called again without closing the file twice, as when
  // shutdownHook follows an explicit end.
  gLog = nullptr;
}

void beep(int16_t) {
  // The bell is sent only to a terminal, so it doesn't end up in redirected error output.
  if (isatty(STDERR_FILENO))
    std::fputs("\a", stderr);
}

int dumpPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return consoleOutput(text.c_str());
}

void requestInterrupt() { gInterrupt = true; }

void showError(const char *text) {
  // Pending output is written first, so the error appears after the text that led up to it.
  consoleFlush();
  writeText(stderr, text ? text : "");
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void showWarning(const char *text) { showError(text); }

void statusBox(int16_t show, int16_t, const char *format, ...) {
  // Without windows there is no splash; a message goes to standard error.
  if (!show || !format)
    return;
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  // No line end is added, unlike in showError.
  writeText(stderr, text.c_str());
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
// Points at the last slot itself, not past it, so the index must follow the size of gRoots.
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

} // namespace rtdrovan

void Qel_ConsoleFlush() { rtdrovan::consoleFlush(); }
int Qel_StartConsoleLog(const char *fileName, int32_t mode) {
  return rtdrovan::startConsoleLog(fileName, mode);
}
void Qel_EndConsoleLog() { rtdrovan::endConsoleLog(); }
void Qel_Beep(int16_t kind) { rtdrovan::beep(kind); }
