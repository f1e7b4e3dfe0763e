// The run-time library's entries in force, the core's plain forms of them,
// and the text conversions at the edge of the system (runtime.h).
#include "corelang/runtime.h"

#include "corelang/errout.h"

#include "corelang/qelstring.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace qelrt {

namespace {

// Code points of 0x80-0x9F in Windows-1252; 0 where the code page has none.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one to three bytes, so code must lie below 0x10000; the entries of kHigh, 0xFFFD and
// single bytes do. For example 0x20AC becomes E2 82 AC: the top 4 bits, then two groups of 6 bits.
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

// The core's text is Windows-1252 and is converted only here, on its way out. The text must not be
// null, since its length is measured first; the plain forms test for null or put in an empty
// string.
void writeText(FILE *stream, const char *text) {
  std::string utf8 = cp1252ToUtf8(text, std::strlen(text));
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

// ---- The plain forms: a console on standard output, messages on standard error ----

int plainOutput(const char *text) {
  if (text)
    writeText(stdout, text);
  return 0;
}
void plainFlush() { std::fflush(stdout); }
int plainStartLog(const char *, int32_t) { return 0; }
// Standard output is flushed first so that earlier console text appears before the message when
// both streams go to the same place. A null text still gives an empty line.
void plainMessage(const char *text) {
  std::fflush(stdout);
  writeText(stderr, text ? text : "");
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
// Unlike plainMessage this adds no newline, so a caller can build one line from several calls.
int plainError(const char *text) {
  std::fflush(stdout);
  if (text)
    writeText(stderr, text);
  std::fflush(stderr);
  return 0;
}
void plainStatusBox(int16_t show, int16_t, const char *text) {
  if (show && text)
    writeText(stderr, text);
}
// The one plain form that answers with something other than zero or null.
int32_t plainExitPermission() { return 1; }
void *plainNoRoots() { return nullptr; }
int32_t plainTraceProject(int32_t) { return 0; }
int32_t plainRunEntry() { return 0; }

void nothing() {}
template <typename... Args>
void ignore(Args...) {}
// Value-initialises the result, so askFileName yields a null pointer and debugLineCheck yields 0.
template <typename R, typename... Args>
R zero(Args...) {
  return R();
}

} // namespace

// Formats into a stack buffer first and goes to the heap only for a long result. A null format
// gives an empty string. The caller still owns args and must end it, and must not read further
// arguments from it afterwards.
std::string vformat(const char *format, va_list args) {
  char small[512];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it works on a copy and args stays fresh
  // for a second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format ? format : "", copy);
  va_end(copy);
  // A negative count is a formatting error, not a length; it must be caught before the cast below
  // turns it into a huge size.
  if (n < 0)
    return std::string();
  // n is the full length without the terminator, even when the output was cut off. So 511
  // characters fit in the buffer of 512, while 512 need the second pass.
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, n);
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), n);
}

// Bytes below 0x80 stay as they are, 0x80 to 0x9F go through kHigh, and from 0xA0 on the byte
// equals its code point. So 0x80 becomes E2 82 AC, 0xE9 becomes C3 A9, and 0x81, which has no
// character, becomes U+FFFD. The length is explicit, so zero bytes inside the text are converted
// too.
std::string cp1252ToUtf8(const char *text, std::size_t length) {
  std::string out;
  out.reserve(length);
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

// The reverse of cp1252ToUtf8, for a terminated text that is not null. Each sequence gives one
// byte, and a character outside the code page, or a broken sequence, gives a single question mark.
// U+FFFD therefore comes back as a question mark, not as the byte it stood for.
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
      // A continuation byte without a start, or a byte from 0xF8 up, is replaced and skipped
      // alone.
      out += '?';
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      // The terminator fails this test as well, so a sequence cut off at the end of the text never
      // reads past it. The offending byte is not consumed; the outer loop reads it again as the
      // start of the next character.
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
      // E2 82 AC gives 0x20AC, found at index 0, hence byte 0x80. Zero entries must be passed
      // over, or the overlong form C0 80, which decodes to 0, would match a place without a
      // character.
      for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == code)
          byte = static_cast<char>(0x80 + i);
    }
    out += byte;
  }
  return out;
}

// The formatted string lives only until the call returns, so the receiver must not keep the
// pointer.
int consoleVPrintf(const char *format, va_list args) { return consoleOutput(vformat(format, args).c_str()); }

int consolePrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  int r = consoleVPrintf(format, args);
  va_end(args);
  return r;
}

namespace {
// Kept apart from gQel_RunTime: Qel_InstallErrorOutput replaces it, and installing a run-time
// table leaves it alone. It must not become null, because it is called without a test.
int (*gErrorOutput)(const char *) = plainError;
} // namespace

int errorOutput(const char *text) { return gErrorOutput(text); }

int errorPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return gErrorOutput(text.c_str());
}

int dumpPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return gQel_RunTime.dumpOutput(text.c_str());
}

// A null format is passed on as a null text and not formatted, since vformat would turn it into an
// empty string and the entry could no longer tell the two apart.
void statusBox(int16_t show, int16_t kind, const char *format, ...) {
  if (!format) {
    gQel_RunTime.statusBox(show, kind, nullptr);
    return;
  }
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  gQel_RunTime.statusBox(show, kind, text.c_str());
}

} // namespace qelrt

using namespace qelrt;

// In force until Qel_InstallRunTime replaces entries. The wrappers call through the table without
// testing for null, so an entry added to QelRunTime needs a plain form here too. The initialisers
// must keep the order of the declaration.
QelRunTime gQel_RunTime = {
    .consoleOutput = plainOutput,
    .consoleFlush = plainFlush,
    .startConsoleLog = plainStartLog,
    .endConsoleLog = nothing,
    .beep = ignore<int16_t>,
    .dumpOutput = plainOutput,
    .requestInterrupt = nothing,
    .showError = plainMessage,
    .showWarning = plainMessage,
    .statusBox = plainStatusBox,
    .startupArguments = ignore<int32_t, char **>,
    .startupWorkingDirectory = ignore<const char *>,
    .startupNotice = nothing,
    .startupComplete = nothing,
    .runEntry = plainRunEntry,
    .exitPermission = plainExitPermission,
    .shutdownHook = plainFlush,
    .rootBlockLow = plainNoRoots,
    .rootBlockHigh = plainNoRoots,
    .openProject = ignore<const char *, int32_t>,
    .runProject = ignore<int16_t>,
    .traceProject = plainTraceProject,
    .showEnvironment = ignore<int32_t>,
    .openIncludeFile = ignore<const char *, int16_t>,
    .reportCompileError = ignore<const char *, int16_t, const char *>,
    .askFileName = zero<char *, int16_t, const char *, const char *, const char *>,
    .enterDebugger = nothing,
    .debugStep = nothing,
    .debugLineCheck = zero<int16_t, int16_t>,
    .debugTopLevelEnd = nothing,
    .addCppType = ignore<int16_t, const char *, int32_t>,
    .registerHeaderFile = ignore<const char *>,
    .codeSpaceDeleted = ignore<int16_t>,
    .preferencesChanged = nothing,
    .collectionDone = nothing,
    .sourceFileNotice = ignore<int32_t, int32_t, int32_t>,
    .printStack = nothing,
};

// Returns the writer that was in force, so a caller can put it back later. Null restores
// plainError.
QelErrorWriter Qel_InstallErrorOutput(QelErrorWriter write) {
  QelErrorWriter previous = qelrt::gErrorOutput;
  qelrt::gErrorOutput = write ? write : qelrt::plainError;
  return previous;
}

// Null entries leave what is in force at that moment, so a second table is laid over the first and
// does not bring the plain forms back.
void Qel_InstallRunTime(const QelRunTime &table) {
  // Entry by entry, so that a null one keeps the plain form.
  using Entry = void (*)();
  constexpr std::size_t n = sizeof(QelRunTime) / sizeof(Entry);
  static_assert(sizeof(QelRunTime) == n * sizeof(Entry), "the table holds function pointers only");
  // The entries have different function types, so the table is copied as bytes into arrays of one
  // pointer type, merged there by index and copied back whole.
  Entry from[n], to[n];
  std::memcpy(from, &table, sizeof from);
  std::memcpy(to, &gQel_RunTime, sizeof to);
  for (std::size_t i = 0; i < n; ++i)
    if (from[i])
      to[i] = from[i];
  std::memcpy(&gQel_RunTime, to, sizeof to);
}

void Qel_ConsoleFlush() { gQel_RunTime.consoleFlush(); }
int Qel_StartConsoleLog(const char *fileName, int32_t mode) {
  return gQel_RunTime.startConsoleLog(fileName, mode);
}
void Qel_EndConsoleLog() { gQel_RunTime.endConsoleLog(); }
void Qel_Beep(int16_t kind) { gQel_RunTime.beep(kind); }

// Hands out a copy made by Qel_CopyString, so the result does not depend on the entry's own
// buffer. A null answer is passed on as null.
char *Qel_RtAskFileName(int16_t create, const char *title, const char *prompt, const char *pattern) {
  char *path = qelrt::askFileName(create, title, prompt, pattern);
  return path ? Qel_CopyString(path) : nullptr;
}
