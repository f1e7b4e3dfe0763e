// Operating-system commands, number conversions and diagnostics.
#include "corelang/oscmd.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/upper.h"
#include "drovan/texttrim.h"

// Runs operating-system commands, converts numbers between byte orders and to and from IBM
// floating point, and prints diagnostics. Command text is trimmed, split into arguments and
// started directly, with no shell between, so pipes, redirections and wildcards get no special
// meaning. Version-control commands take the same route, but first move the process into the
// file's folder and fill a template with the file name and an optional comment. Started background
// processes are kept in a shared list that is cleaned up at the next start. The conversions keep
// no state, while the dump routines share two global settings.
extern char **environ;

// Any nonzero value silences the dump routines that go through dumpWith.
int16_t gQel_DumpFile = 0;
int16_t gQel_DumpIndent = 0;

// ---- Commands ----------------------------------------------------------------------------

namespace {

constexpr int32_t kNotStarted = -1;
constexpr std::size_t kMaxCheckPath = 260;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Background commands still running; reaped whenever another starts, so
// that finished ones do not stay behind as zombies.
std::vector<pid_t> gBackground;

void reapBackground() {
  for (std::size_t i = 0; i < gBackground.size();) {
    int status;
    // WNOHANG keeps this from blocking: 0 means still running. A finished process and a failed
    // wait both drop the entry, and i stays put because erase moves the next entry into its place.
    pid_t r = waitpid(gBackground[i], &status, WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    gBackground.erase(gBackground.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Starts the program of args[0] (found on PATH) with the arguments, which
// are converted to the system's text. Returns the exit status, 0 for a
// background start, or -1 when it could not be started.
int32_t spawnArguments(const std::vector<std::string> &args, bool background) {
  if (args.empty() || args[0].empty())
    return kNotStarted;
  std::vector<std::string> system;
  system.reserve(args.size());
  for (const std::string &a : args)
    system.push_back(qelrt::cp1252ToUtf8(a.c_str()));
  // argv holds pointers into the strings of system, so it is built only once that vector is
  // complete, and system must outlive the spawn call. The closing null pointer marks the end of
  // the list.
  std::vector<char *> argv;
  for (std::string &a : system)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  reapBackground();
  qelrt::consoleFlush(); // the command's output comes after ours
  std::fflush(stderr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return kNotStarted;
  if (background) {
    // The 0 returned here says only that the process started; its exit status is discarded later
    // by reapBackground.
    gBackground.push_back(pid);
    return 0;
  }
  int status = 0;
  // Waits for this pid alone, so the status of a background process is not consumed here. A wait
  // interrupted by a signal is repeated.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return kNotStarted;
  }
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  // Follows the shell convention for a process ended by a signal: signal 9 gives 137.
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return kNotStarted;
}

} // namespace

// Splits at blanks and tabs outside double quotes. Quotes are removed and may start or stop inside
// a word, so a "b c"d yields the two arguments a and b cd. A pair of quotes with nothing inside
// gives an empty argument, an unclosed quote runs to the end of the text, and null gives an empty
// list.
std::vector<std::string> Qel_SplitCommandLine(const char *command) {
  std::vector<std::string> args;
  if (!command)
    return args;
  const char *p = command;
  for (;;) {
    while (isBlank(*p))
      ++p;
    if (!*p)
      break;
    std::string arg;
    bool quoted = false;
    for (; *p && (quoted || !isBlank(*p)); ++p) {
      if (*p == '"') {
        quoted = !quoted;
      } else if (quoted && *p == '\\' && p[1] == '"') {
        // A backslash escapes a quote only inside quotes; elsewhere it is kept as an ordinary
        // character, and so is one before any other character.
        arg += '"';
        ++p;
      } else {
        arg += *p;
      }
    }
    args.push_back(arg);
  }
  return args;
}

int32_t Qel_EnvRunSystem(const char *command) {
  std::string text = Qel_TrimBlanks(command ? command : "");
  if (text.empty())
    Qel_RuntimeError("Empty command-string passed to cExecOSCommand");
  bool background = false;
  // A final ampersand asks for a background start and is cut off before splitting, since no shell
  // is there to interpret it. It needs no blank before it, and what remains must again be
  // non-empty.
  if (text.back() == '&') {
    background = true;
    text = Qel_TrimBlanks(std::string_view(text).substr(0, text.size() - 1));
    if (text.empty())
      Qel_RuntimeError("Empty command-string passed to cExecOSCommand");
  }
  return spawnArguments(Qel_SplitCommandLine(text.c_str()), background);
}

int32_t Qel_RunSystem(const char *command) { return Qel_EnvRunSystem(command); }

namespace {

// Restores the working directory when a version-control command is done.
class CwdGuard {
public:
  explicit CwdGuard(const std::string &saved) : saved_(saved) {}
  ~CwdGuard() {
    if (chdir(saved_.c_str()) != 0) {
      // The folder went away meanwhile: nothing better to return to.
    }
  }
  CwdGuard(const CwdGuard &) = delete;
  CwdGuard &operator=(const CwdGuard &) = delete;

private:
  std::string saved_;
};

// The template's pieces with "%m" (once) and "%s" filled in; the file
// becomes an argument of its own when the template has no "%s".
std::vector<std::string> fillTemplate(const char *command, const std::string &file,
                                      const std::string *comment) {
  // Splitting comes before filling in, so a comment or file name with blanks or quotes stays
  // within one argument. With the comment "a b" and the file x.dva, the template ci -m%m %s
  // becomes ci, -ma b and x.dva.
  std::vector<std::string> args = Qel_SplitCommandLine(command);
  // Without a comment this starts as true, which leaves each %m in the template as literal text.
  bool commentUsed = comment == nullptr;
  bool fileUsed = false;
  for (std::string &arg : args) {
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == 'm' && !commentUsed) {
        out += *comment;
        commentUsed = true;
        ++i;
      } else if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == 's') {
        out += file;
        fileUsed = true;
        ++i;
      } else {
        out += arg[i];
      }
    }
    arg = out;
  }
  if (!fileUsed)
    args.push_back(file);
  return args;
}

int32_t runCheckCommand(const char *command, const std::string &file, const std::string *comment) {
  std::string text = Qel_TrimBlanks(command ? command : "");
  if (text.empty())
    Qel_RuntimeError("Empty command-string passed to cExecOSCommand");
  return spawnArguments(fillTemplate(text.c_str(), file, comment), false);
}

bool hasExtension(const std::string &path, const char *a, const char *b) {
  std::size_t n = path.size();
  // Compares the tail of the path without regard to case; a path shorter than the extension cannot
  // match.
  auto ends = [&](const char *e) {
    std::size_t m = std::strlen(e);
    return n >= m && strcasecmp(path.c_str() + n - m, e) == 0;
  };
  return ends(a) || ends(b);
}

} // namespace

// Runs the check-in or check-out command for a path from within its folder. A null or overlong
// path is answered as cancelled before the directory is touched; otherwise the result is a
// directory error code, a cancel, or the status of the last command run.
int32_t Qel_CheckInOut(cQelObject *, const char *path, int32_t checkIn) {
  if (!path || std::strlen(path) >= kMaxCheckPath)
    return kQelCheckCancelled;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd))
    return kQelCheckCwdRead;
  std::string file = path;
  std::size_t slash = file.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  if (!folder.empty() && chdir(qelrt::cp1252ToUtf8(folder.c_str()).c_str()) != 0)
    return kQelCheckCwdChange;
  // Created only after the folder change has succeeded, so each later return, including a
  // cancelled prompt, goes back to the saved directory. The directory belongs to the whole
  // process, not just this call.
  CwdGuard guard(cwd);

  const char *command = checkIn ? gQel_CheckInCmd : gQel_CheckOutCmd;
  std::string comment;
  // The user is asked for a comment only on check-in, and only when the template has a place for
  // it.
  bool withComment = checkIn && command && std::strstr(command, "%m");
  if (withComment) {
    char *name = Qel_FileNameFromPath(path);
    char message[kQelMaxPath + 64];
    std::snprintf(message, sizeof message, "Enter check in comment for %s", name ? name : path);
    char *answer = Qel_Upper().promptForText(nullptr, 10, 10, const_cast<char *>("Check in Prompt"), message,
                                             const_cast<char *>("OK"), const_cast<char *>("Cancel"),
                                             const_cast<char *>(""));
    if (!answer)
      return kQelCheckCancelled;
    comment = answer;
  }
  const std::string *commentPtr = withComment ? &comment : nullptr;

  int32_t result;
  // These files come in pairs differing in the last letter, so naming either one handles both:
  // x.dxa and x.dxd each lead to x.dxd first, then x.dxa. The second is run only if the first
  // returned 0.
  if (hasExtension(file, ".dva", ".dxa") || hasExtension(file, ".dvd", ".dxd")) {
    std::string companion = file, source = file;
    companion.back() = 'd';
    source.back() = 'a';
    result = runCheckCommand(command, companion, commentPtr);
    if (result == 0)
      result = runCheckCommand(command, source, commentPtr);
  } else {
    result = runCheckCommand(command, file, commentPtr);
  }
  if (result != 0 && result != kQelCheckCancelled)
    Qel_DisplayError(20, 20, "%s of %s failed", checkIn ? "Check in" : "Check out", path);
  return result;
}

// Builds the compile and link command lines, the library extension and the make rules. Each output
// pointer may be null when that piece is not wanted. The link command ends in "-o ", ready for the
// output name.
void Qel_EnvGetCCCmds(char **compile, char **link, char **extension, char **makeRules) {
  std::string home = gQel_QELHome ? gQel_QELHome : "";
  if (!home.empty() && home.back() != '/')
    home += '/';
  std::string cc = "g++ -std=c++20 -fPIC -O2 -I" + home + "include -c";
  // Word code names a library's globals by 32-bit addresses, so the library
  // asks to load below 4 GiB, in the space kept for libraries built here
  // (the project's own libraries take the slots below it).
  std::string ld = "g++ -shared -Wl,--no-undefined -Wl,-Ttext-segment=0x0C000000 -L" + home + "bin -ldrovan ";
  for (int32_t n = 1; n <= 64; ++n) {
    CodeSpace *cs = Qel_CodeSpaceEntry(n);
    if (!cs || !cs->name || cs->kind != kQelCodeSpaceLibrary)
      continue;
    std::string library = cs->name;
    std::size_t slash = library.rfind('/');
    // The search for a dot starts at the last slash, so a dot in a folder name, as in /a.b/lib,
    // does not count as an extension.
    if (library.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
      Qel_Assert("envutils", 1604);
    ld += library + " ";
  }
  ld += "-o ";
  // The -x c++ option is needed because g++ does not recognise these suffixes as C++ source.
  const char *rules = ".SUFFIXES: .ccp .obp .ccl .obl .cca .oba\n"
                      ".ccp.obp:\n\t$(CC) -x c++ $< -o $@\n"
                      ".ccl.obl:\n\t$(CC) -x c++ $< -o $@\n"
                      ".cca.oba:\n\t$(CC) -x c++ $< -o $@\n";
  if (compile)
    *compile = Qel_CopyString(cc.c_str());
  if (link)
    *link = Qel_CopyString(ld.c_str());
  if (extension)
    *extension = Qel_CopyString("so");
  if (makeRules)
    *makeRules = Qel_CopyString(rules);
}

// ---- Byte order and IBM floating point -----------------------------------------------------

int16_t Qel_EnvSwapShort(int16_t value) {
  // Working unsigned keeps the right shift from dragging in copies of the sign bit; 0x1234 becomes
  // 0x3412.
  auto v = static_cast<uint16_t>(value);
  return static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

int32_t Qel_EnvSwapLong(int32_t value) {
  return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value)));
}

// Reads a sign bit, a 7-bit power of 16 biased by 64, and a fraction of up to 56 bits, high byte
// first. Lengths from 2 to 8 are accepted, with missing low bytes taken as zero. The bytes 41 10
// give exponent 1 and fraction 2^52; three shifts normalise it, and 2^52 * 2^(4-53-3) is 1.0.
double Qel_IBMToDouble(const unsigned char *bytes, int32_t length) {
  if (!bytes || length < 2 || length > 8)
    return 0.0;
  unsigned char b[8] = {};
  std::memcpy(b, bytes, static_cast<std::size_t>(length));
  uint64_t fraction = 0;
  for (int i = 1; i < 8; ++i)
    fraction = (fraction << 8) | b[i];
  // No set bit to normalise on (all zero, or a bare exponent): zero.
  if (fraction == 0)
    return 0.0;
  int exponent = (b[0] & 0x7F) - 64;
  int shift = 0;
  // Ends only because a zero fraction has already returned above.
  while (!(fraction & (uint64_t{1} << 55))) {
    fraction <<= 1;
    ++shift;
  }
  // 53 bits kept with the hidden bit; the three below are dropped.
  double value = std::ldexp(static_cast<double>(fraction >> 3), 4 * exponent - 53 - shift);
  return (b[0] & 0x80) ? -value : value;
}

unsigned char *Qel_DoubleToIBM(double value) {
  auto *out = static_cast<unsigned char *>(Qel_EnvAllocPtr(8, 1));
  if (!out)
    Qel_RuntimeError("Not enough memory");
  if (value == 0.0)
    return out;
  // The IBM format has no infinity or NaN, so the largest-magnitude pattern stands in for them, as
  // it does for overflow below.
  if (!std::isfinite(value)) {
    out[0] = 0x7F;
    std::memset(out + 1, 0xFF, 7);
    return out;
  }
  int e2;
  double m = std::frexp(std::fabs(value), &e2); // |value| = m * 2^e2, m in [0.5, 1)
  auto significand = static_cast<uint64_t>(std::ldexp(m, 53));
  int e = e2 - 1; // |value| = 1.f * 2^e
  // Division rounded down, also for negative e, so that remainder stays within 0 to 3. For 0.5, e
  // is -1, giving quotient -1 and remainder 3, and the result starts 40 80.
  int quotient = e >= 0 ? e / 4 : -((-e + 3) / 4);
  int remainder = e - 4 * quotient;
  // The bias is 64; one more is added because the leading 1 moves below the point, into the first
  // hex digit. 1.0 thus starts 41 10.
  int ibmExponent = quotient + 65;
  // Magnitudes below 2^-260 are too small for the exponent and take the same path as zero, writing
  // no byte.
  if (ibmExponent < 0)
    return out;
  if (ibmExponent >= 128) {
    out[0] = 0x7F;
    std::memset(out + 1, 0xFF, 7);
    return out;
  }
  uint64_t fraction = significand << remainder; // 56 bits, exact
  out[0] = static_cast<unsigned char>((value < 0 ? 0x80 : 0) | ibmExponent);
  for (int i = 7; i >= 1; --i) {
    out[i] = static_cast<unsigned char>(fraction & 0xFF);
    fraction >>= 8;
  }
  return out;
}

// ---- Diagnostics ---------------------------------------------------------------------------

namespace {

// Prefixes the message with one " -" per indent level, plus extra. The va_list stays the caller's
// to end.
void dumpWith(int extra, const char *format, va_list args) {
  if (gQel_DumpFile)
    return;
  std::string indent;
  for (int i = 0; i < gQel_DumpIndent + extra; ++i)
    indent += " -";
  char text[kQelErrorBufferSize];
  Qel_VFormatMessage(text, sizeof text, format, args);
  qelrt::consolePrintf("%s%s%s", indent.c_str(), text, "\n");
}

} // namespace

void Qel_DumpLine(const char *format, ...) {
  va_list args;
  va_start(args, format);
  dumpWith(0, format, args);
  va_end(args);
}

void Qel_DumpSingleLine(const char *format, ...) {
  va_list args;
  va_start(args, format);
  dumpWith(1, format, args);
  va_end(args);
}

void Qel_OpenDumpFile() {}
void Qel_CloseDumpFile() {}

void Qel_CheckDump(int16_t typeID, int32_t checkNumber, cQelObject *object) {
  const char *name = Qel_TypeNameFromID(static_cast<uint16_t>(typeID), 0);
  // Only the address of the object is printed; nothing is read through it, since it has just
  // failed a check.
  qelrt::dumpPrintf("%s check %d failed on object 0x%lx\n", name ? name : "?", checkNumber,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
}

void Qel_RegisterHeaderFile(const char *name) { qelrt::registerHeaderFile(name); }

// Our addresses are 64-bit: "not negative" is taken at that width.
int32_t Qel_PointerOK(const void *pointer) {
  auto p = reinterpret_cast<intptr_t>(pointer);
  return (p & 1) == 0 && p >= 0;
}

int32_t Qel_PointerNotNIL(const void *pointer) {
  auto p = reinterpret_cast<intptr_t>(pointer);
  return (p & 1) == 0 && p > 0;
}

int32_t Qel_cMemProtected(int32_t ptr) {
  // Going through uint32_t stops sign extension, so a handle with its top bit set still maps to an
  // address below 4 GiB. The block is looked up first, so an unknown address yields 0 without
  // reaching Qel_MemProtected.
  void *address = reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(ptr)));
  if (ptr == 0 || !Qel_IsMemoryBlock(address))
    return 0;
  return Qel_MemProtected(ptr);
}
