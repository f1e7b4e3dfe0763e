/*
 * Carries the core's requests for memory, files, time, signals and messages to the operating
 * system. Path text is Windows-1252 inside and is converted by toSystem and fromSystem at the
 * system calls, while normalized and fullPathName do the shaping behind the public path functions.
 * Qel_EnvInit records the arguments and installs the signal handlers if gQel_CatchSignals is still
 * set. Failures that cannot be survived go through Qel_DisplayFatalError to Qel_EnvExit, whereas
 * the signal handlers end the process without that orderly shutdown. The clock, memory limit and
 * current-directory buffer are process-wide state without locks.
 */
#include "corelang/env/envutils.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/misc.h"
#include "corelang/runtime.h"
#include "corelang/upper.h"
#include "lowmem/lowheap.h"

int32_t gQel_ArgCount = 0;
char **gQel_ArgVector = nullptr;
int32_t gQel_CatchSignals = 1;
int32_t gQel_Win32s = 0;
int32_t gQel_Win95 = 0;
int32_t gQel_NT4 = 0;
void *gQel_ArrowCursor = nullptr;
void *gQel_WatchCursor = nullptr;
void *gQel_IBeamCursor = nullptr;
void *gQel_CrosshairCursor = nullptr;
void *gQel_FleurCursor = nullptr;
void *gQel_ArrowsNSCursor = nullptr;
void *gQel_ArrowsEWCursor = nullptr;
void *gQel_HandCursor = nullptr;
int32_t gQel_StandardScrollBarWidth = 17;
int32_t gQel_StandardScrollBarHeight = 17;
int16_t gQel_InErrorDialog = 0;
int16_t gQel_Pellorwyn = 0;

// Set by Qel_Shutdown: the collected memory is released on the way out.
bool gQel_ReleaseMemoryAtExit = false;

namespace {

// The default follows the machine: half of its memory, no less than 512 MB
// and no more than the 2 GB that 32-bit payloads can address.
constexpr uint32_t kMemFloor = 536870912u;
constexpr uint32_t kMemLow = 2097152u;
// This is 2^31, one more than a signed 32-bit integer holds, so limits must stay unsigned.
constexpr uint32_t kMemHigh = 2147483648u;

bool gMemComputed = false;
uint32_t gMemMaximum = 0;
char gCwd[kQelCwdSize];
bool gInFatal = false;

// ---- text at the edge: paths inside are Windows-1252, the system's UTF-8 ----

std::string toSystem(const char *path) { return qelrt::cp1252ToUtf8(path ? path : ""); }
std::string fromSystem(const char *path) { return qelrt::utf8ToCp1252(path ? path : ""); }

// A collected copy of n bytes of text.
char *collected(const char *text, std::size_t n) {
  char *copy = Qel_MemStringAlloc(static_cast<unsigned>(n) + 1);
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}
char *collected(const std::string &text) { return collected(text.data(), text.size()); }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// path[1] is read only after path[0] proved to be a letter, so an empty string is accepted.
bool hasDriveLetter(const char *path) {
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Only the text is lowered before comparing, so the suffix must be given in lower case.
bool endsWith(const std::string &text, const char *suffix) {
  std::size_t n = std::strlen(suffix);
  if (text.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
      return false;
  return true;
}

// Gives a path its internal form without touching the disk. For example "c:\lib\a.dll" becomes
// "C:/LIB/A.DLL", "folder:file" becomes "folder/file" and "::x" becomes "../x". Null is treated as
// empty.
std::string normalized(const char *path) {
  std::string in = path ? path : "";
  std::string out;
  std::size_t i = 0;
  // Decided from the input, because the loop below turns the backslashes that show a Windows path
  // into slashes.
  bool windowsShaped = in.find('\\') != std::string::npos || hasDriveLetter(in.c_str());
  if (in.compare(0, 2, "::") == 0) {
    out = "../";
    i = 2;
  } else if (hasDriveLetter(in.c_str())) {
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(in[0])));
    out += ':';
    // Skips the drive's colon, which the loop would otherwise turn into a slash.
    i = 2;
  } else if (in.compare(0, 2, "\\\\") == 0) {
    // The server part stays as written, up to and including its backslash.
    std::size_t end = in.find('\\', 2);
    // For "\\srv\dir" this copies "\\srv\" unchanged and leaves "dir" to the loop. With no further
    // backslash the whole text is kept and the loop has nothing to do.
    i = end == std::string::npos ? in.size() : end + 1;
    out = in.substr(0, i);
  }
  for (; i < in.size(); ++i)
    out += (in[i] == ':' || in[i] == '\\') ? '/' : in[i];
  // Windows names of libraries compare in upper case; a POSIX path keeps its
  // case, which the file system honours.
  if (windowsShaped && endsWith(out, ".dll"))
    for (char &c : out)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string currentDirectory() {
  const char *cwd = Qel_EnvGetCwd();
  return cwd;
}

// The directory part resolved on disk; false when it cannot be.
bool resolveDirectory(const std::string &dir, std::string &out) {
  // The length is checked after conversion, since one Windows-1252 character can take several
  // bytes in UTF-8.
  std::string system = toSystem(dir.c_str());
  if (system.size() >= PATH_MAX)
    return false;
  char resolved[PATH_MAX];
  if (!realpath(system.c_str(), resolved))
    return false;
  // realpath also succeeds for plain files, so the result must still be shown to be a folder.
  struct stat st;
  if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  out = fromSystem(resolved);
  return true;
}

// Resolves the folder part on disk and appends the last component as written, so the file itself
// need not exist and a link in last place is not followed. In "/home/u/", "a.txt" gives
// "/home/u/a.txt" and "::a.txt" gives "/home/a.txt", if no links intervene. When the folder cannot
// be resolved the normalized text is returned, which may still be relative.
std::string fullPathName(const char *path) {
  std::string in = path ? path : "";
  if (in.compare(0, 2, "::") == 0) {
    // Drops a separator after "::", since "../" already supplies one: "::/x" becomes "../x" and
    // not "..//x".
    std::size_t skip = (in.size() > 2 && isSeparator(in[2])) ? 3 : 2;
    in = "../" + in.substr(skip);
  }
  std::string norm = normalized(in.c_str());
  if (hasDriveLetter(norm.c_str()))
    return norm; // drive letters name nothing here
  std::size_t sep = norm.rfind('/');
  if (sep == std::string::npos) {
    std::string cwd = currentDirectory();
    return cwd + norm; // the current directory ends in "/"
  }
  // For a file directly under the root the part before the separator is empty, so "/" is put in
  // its place.
  std::string dir = sep == 0 ? "/" : norm.substr(0, sep);
  std::string resolved;
  if (!resolveDirectory(dir, resolved))
    return norm;
  // The root already ends in a slash; adding another would give "//name".
  if (resolved.empty() || resolved.back() != '/')
    resolved += '/';
  return resolved + norm.substr(sep + 1);
}

// ---- the fault handler ----

char gAltStack[64 * 1024];

// Uses write directly because the fault handler calls it, when the state of the stdio buffers
// cannot be relied on. Partial writes are continued; an error ends the attempt quietly.
void writeAll(const char *text) {
  std::size_t n = std::strlen(text);
  while (n) {
    ssize_t w = write(STDERR_FILENO, text, n);
    if (w <= 0)
      return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Output the program already wrote reaches its file or pipe however the
// process ends. Once only: a fault inside the flush must not repeat it.
void flushBeforeEnd() {
  static volatile sig_atomic_t flushed = 0;
  if (flushed)
    return;
  flushed = 1;
  qelrt::consoleFlush();
  std::fflush(stdout);
  std::fflush(stderr);
}

// Restores the default action before raising again, so the process still dies of the signal and
// its parent sees an abort, not an exit code.
void onAbort(int signal) {
  flushBeforeEnd();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

[[noreturn]] void onTerminate() {
  flushBeforeEnd();
  // With the default action back, abort ends the process directly instead of passing through
  // onAbort first.
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

} // namespace

void Qel_OnAccessViolation(int) {
  // Continuing on corrupt state could destroy data: report and end.
  static char line[512];
  flushBeforeEnd();
  writeAll("Fatal error: Address exception error - probably caused by an uninitialized pointer\n");
  // Before initialization is complete there is no procedure information to ask for, so only the
  // general message is written.
  if (gQel_InitializationComplete) {
    QelProcInfo info = Qel_RunningProcInfo();
    if (info.running)
      std::snprintf(line, sizeof line, "Running procedure %s%s%s, pc=%d\n", info.className,
                    info.className[0] ? "::" : "", info.name, gQel_PC);
    else
      std::snprintf(line, sizeof line, "Executing at top level\n");
    writeAll(line);
  }
  // _exit runs no exit handlers or static destructors, which could act on the corrupt state.
  _exit(1);
}

// ---- Non-collected memory ----

void *Qel_EnvAllocPtr(std::size_t size, int32_t zero) { return lowmem::alloc(size, zero != 0); }
void *Qel_EnvReallocPtr(void *block, std::size_t size) { return lowmem::realloc(block, size); }
void Qel_EnvFreePtr(void *block) { lowmem::free(block); }

// The copy is outside the collector, so its owner must release it with Qel_EnvFreePtr. Null gives
// null, but running out of memory is fatal.
char *Qel_EnvStrDup(const char *text) {
  if (!text)
    return nullptr;
  std::size_t n = std::strlen(text);
  auto *copy = static_cast<char *>(Qel_EnvAllocPtr(n + 1, 0));
  if (!copy)
    Qel_DisplayFatalError("Out of memory");
  std::memcpy(copy, text, n + 1);
  return copy;
}

FILE *Qel_Core_fopen(const char *path, const char *mode) {
  if (!path || !mode)
    return nullptr;
  FILE *file = std::fopen(toSystem(path).c_str(), mode);
  // A directory opens for reading here, and then reads as empty: it is no
  // file, as on the system the core was made for.
  struct stat st;
  if (file && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself.
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

std::string Qel_EnvSystemPath(const char *path) { return toSystem(path); }

std::string Qel_EnvFinalTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A path that does not exist is returned too, so a dangling link yields the name its target
    // would have.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return path;
    char link[4096];
    ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0)
      return path;
    // readlink adds no terminator; one byte of the buffer was held back for it.
    link[n] = '\0';
    std::size_t slash = path.rfind('/');
    // An absolute target replaces the whole path, while a relative one starts from the link's
    // folder: "/a/b/link" pointing to "../c" gives "/a/b/../c".
    if (link[0] == '/' || slash == std::string::npos)
      path = link;
    else
      path = path.substr(0, slash + 1) + link;
  }
  // Reached after 40 links, as in a cycle; the path arrived at so far is returned.
  return path;
}

int Qel_Core_fclose(FILE *file) { return file ? std::fclose(file) : EOF; }

// ---- Memory limit ----

uint64_t Qel_EnvPhysicalMemory() {
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1. The 0 returned then leads Qel_EnvDefaultMemLimit to its 512 MB
  // floor.
  return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

uint32_t Qel_EnvDefaultMemLimit(uint64_t physical) {
  uint64_t half = physical / 2;
  if (half < kMemFloor)
    return kMemFloor;
  // The mask rounds down to a whole megabyte: 1500000000 bytes halve to 750000000 and become
  // 749731840, which is 715 MB.
  return half > kMemHigh ? kMemHigh : static_cast<uint32_t>(half & ~uint64_t(1048575));
}

int Qel_EnvParseMemSetting(const char *text, uint32_t *maximum, char *message, std::size_t messageSize) {
  // Unset or empty: the default.
  const char *p = text ? text : "";
  while (*p == ' ' || *p == '\t')
    ++p;
  if (!*p) {
    *maximum = Qel_EnvDefaultMemLimit(Qel_EnvPhysicalMemory());
    return 1;
  }
  // Only whole numbers in digits, blanks around them allowed: a sign, a
  // fraction or trailing letters are refused, not read in part.
  const char *digits = p;
  unsigned long long n = 0;
  bool tooLarge = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + static_cast<unsigned>(*p - '0');
    // The flag stays set once raised, so a very long row of digits cannot wrap n back into the
    // accepted range.
    tooLarge = tooLarge || n > UINT32_MAX;
  }
  bool whole = p > digits;
  while (*p == ' ' || *p == '\t')
    ++p;
  if (whole && !*p && !tooLarge) {
    // Small numbers are megabytes, so "64" gives 67108864, and 2048 still fits in 32 unsigned
    // bits. Values from 2049 to 2097151 belong to neither range and are refused, as are 0 and 1.
    if (n >= 2 && n <= 2048) {
      *maximum = static_cast<uint32_t>(n) * 1048576u;
      return 1;
    }
    if (n >= kMemLow && n <= kMemHigh) {
      *maximum = static_cast<uint32_t>(n);
      return 1;
    }
  }
  // text is not null here, because null and blank settings have already taken the default.
  if (message && messageSize)
    std::snprintf(message, messageSize, "$DROVAN_MEM must be between %d (2MB) and %u (%dMb) but is %s\n",
                  static_cast<int>(kMemLow), kMemHigh, 2048, text);
  return 0;
}

void Qel_EnvGetAvailMem(uint32_t *maximum, uint32_t *initial, double *fraction) {
  // The setting is read once; changing DROVAN_MEM later in the process has no effect.
  if (!gMemComputed) {
    char message[256];
    if (!Qel_EnvParseMemSetting(std::getenv("DROVAN_MEM"), &gMemMaximum, message, sizeof message))
      Qel_DisplayFatalError(message);
    gMemComputed = true;
  }
  *maximum = gMemMaximum;
  *initial = gMemMaximum < 4194304u ? gMemMaximum : 4194304u;
  *fraction = 0;
}

// ---- Paths and folders ----

const char *Qel_EnvGetLastPathSeparator(const char *path) {
  if (!path)
    return nullptr;
  const char *slash = std::strrchr(path, '/');
  const char *backslash = std::strrchr(path, '\\');
  return slash > backslash ? slash : backslash;
}

char *Qel_FileNameFromPath(const char *path) {
  if (!path)
    return nullptr;
  const char *sep = Qel_EnvGetLastPathSeparator(path);
  if (!sep)
    return collected(path, std::strlen(path));
  if (sep[1] == '\0')
    Qel_Assert("envutils", 637);
  return collected(sep + 1, std::strlen(sep + 1));
}

char *Qel_EnvNormalizedPathname(const char *path) { return collected(normalized(path)); }

char *Qel_EnvFullPathName(const char *path) { return collected(fullPathName(path)); }

int16_t Qel_EnvIsAbsolutePath(const char *path) {
  if (!path)
    return 0;
  if (isSeparator(path[0]))
    return 1;
  // "C:/x" is absolute, but "C:x" is not, because it lacks the separator after the colon.
  return hasDriveLetter(path) && isSeparator(path[2]) ? 1 : 0;
}

char *Qel_EnvCatPathAndName(char *buffer, std::size_t bufferSize, const char *directory, const char *name) {
  if (!name || !*name)
    Qel_Assert("envutils", 1679);
  std::string joined = name;
  // An absolute name stands alone and the directory is ignored. Otherwise "/tmp" and "a" are
  // joined as "/tmp/a", with a separator added only when the directory lacks one.
  if (directory && *directory && !Qel_EnvIsAbsolutePath(name)) {
    joined = directory;
    if (!isSeparator(joined.back()))
      joined += '/';
    joined += name;
  }
  std::string full = fullPathName(joined.c_str());
  if (!buffer)
    return collected(full);
  // Equality is already too long, since the terminator needs a byte as well.
  if (full.size() >= bufferSize)
    Qel_RuntimeError("Path name too long: %.200s...", full.c_str());
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return buffer;
}

void Qel_EnvFullPath(const char *name, char *path, std::size_t pathSize, int16_t *flag) {
  if (path && pathSize)
    std::snprintf(path, pathSize, "/vantrel/%s", name ? name : "");
  if (flag)
    *flag = 0;
}

// The result lives in one shared buffer that the next call overwrites, fullPathName on a bare name
// included. Copy the text if it must outlast that.
const char *Qel_EnvGetCwd() {
  char system[PATH_MAX];
  if (!getcwd(system, sizeof system))
    Qel_DisplayFatalError("Couldn't retrieve current path");
  std::string cwd = normalized(fromSystem(system).c_str());
  if (cwd.empty() || cwd.back() != '/')
    cwd += '/';
  // The buffer has a fixed size; a deeper directory cannot be used.
  if (cwd.size() >= sizeof gCwd)
    Qel_DisplayFatalError("Couldn't retrieve current path");
  std::memcpy(gCwd, cwd.c_str(), cwd.size() + 1);
  return gCwd;
}

// Unlike normalized, this converts only backslashes; "::" and drive letters get no special
// meaning. Failure is reported as 0 and not raised.
int16_t Qel_EnvSetCwd(const char *path) {
  if (!path || std::strlen(path) >= kQelCwdSize)
    return 0;
  std::string p = path;
  for (char &c : p)
    if (c == '\\')
      c = '/';
  return chdir(toSystem(p.c_str()).c_str()) == 0 ? 1 : 0;
}

cQelArray *Qel_EnvGetFilenames(int32_t files, int32_t folders) {
  if (!files && !folders)
    return nullptr;
  DIR *dir = opendir(".");
  if (!dir)
    Qel_RuntimeError("Unable to read current working directory (%s)", Qel_EnvGetCwd());
  std::vector<std::string> names;
  names.reserve(50);
  while (dirent *entry = readdir(dir)) {
    // Hidden entries, "." and ".." among them, are skipped.
    if (entry->d_name[0] == '.')
      continue;
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder and a dangling link is left
    // out.
    if (stat(entry->d_name, &st) != 0)
      continue;
    bool folder = S_ISDIR(st.st_mode);
    // Entries that are neither folders nor regular files, such as sockets and devices, are dropped
    // whatever the flags say.
    if (folder ? !folders : !(files && S_ISREG(st.st_mode)))
      continue;
    names.push_back(fromSystem(entry->d_name));
  }
  closedir(dir);
  if (names.empty())
    return nullptr;
  // The order is by byte value, so upper-case ASCII letters come before lower-case ones.
  std::sort(names.begin(), names.end());
  std::vector<char *> vector;
  // The vector points into the strings, so names must not change until the array has been built.
  // The null added afterwards marks the end.
  for (std::string &name : names)
    vector.push_back(name.data());
  vector.push_back(nullptr);
  return Qel_StringsToArray(vector.data());
}

// Accepts only letters, digits, "_" and ".": "report_1.txt" passes, while "a-b", "a b" and names
// with a separator do not.
int16_t Qel_EnvValidSimpleFilename(const char *name, int16_t) {
  if (!name || !*name)
    return 0;
  for (const char *p = name; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c) && c != '_' && c != '.')
      return 0;
  }
  return 1;
}

void Qel_EnvExpandEnvVars(const char *text, char *buffer, std::size_t bufferSize) {
  if (!buffer || !bufferSize)
    return;
  std::string out;
  // With HOME set to "/u", "$HOME/x" becomes "/u/x". A "$" without a name after it is dropped, so
  // "${X}" becomes "{X}", and an unset variable expands to nothing. Inserted values are not
  // scanned again.
  for (const char *p = text ? text : ""; *p;) {
    if (*p != '$') {
      out += *p++;
      continue;
    }
    ++p;
    std::string name;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')
      name += *p++;
    if (name.empty())
      continue;
    const char *value = Qel_Getenv(const_cast<char *>(name.c_str()));
    if (value)
      out += value;
  }
  std::size_t n = out.size() < bufferSize - 1 ? out.size() : bufferSize - 1;
  std::memcpy(buffer, out.data(), n);
  buffer[n] = '\0';
}

char **Qel_EnvGetTemplateNames(char **unused, int16_t *count) {
  (void)unused;
  *count = 0;
  if (!gQel_QELHome)
    return nullptr;
  // gQel_QELHome ends in a slash, as Qel_EnvSetHomeDirectory builds it, so the folder name is
  // appended directly.
  std::string folder = std::string(gQel_QELHome) + "template";
  DIR *dir = opendir(toSystem(folder.c_str()).c_str());
  if (!dir)
    return nullptr;
  std::vector<std::string> found;
  while (dirent *entry = readdir(dir)) {
    std::string name = fromSystem(entry->d_name);
    if (name.empty() || name[0] == '.')
      continue;
    if (!endsWith(name, ".dvp") && !endsWith(name, ".dxp"))
      continue;
    std::string full = folder + "/" + name;
    struct stat st;
    if (stat(toSystem(full.c_str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    found.push_back(full);
  }
  closedir(dir);
  // The count is returned in 16 bits, so more than 32767 files give null and count 0. Names
  // otherwise keep the order of readdir, unsorted.
  if (found.empty() || found.size() > INT16_MAX)
    return nullptr;
  auto **names = static_cast<char **>(Qel_EnvAllocPtr(found.size() * sizeof(char *), 1));
  for (std::size_t i = 0; i < found.size(); ++i)
    names[i] = Qel_EnvStrDup(found[i].c_str());
  *count = static_cast<int16_t>(found.size());
  return names;
}

void Qel_EnvFreeTemplateNames(char **names, int16_t count) {
  if (!names)
    return;
  for (int16_t i = 0; i < count; ++i)
    Qel_EnvFreePtr(names[i]);
  Qel_EnvFreePtr(names);
}

char *Qel_EnvLongPathName(const char *path) {
  std::string resolved;
  // Disk resolution applies only when the whole path names an existing folder. A file, a missing
  // path or null gets the normalized text.
  if (path && resolveDirectory(path, resolved))
    return collected(resolved);
  return collected(normalized(path));
}

void Qel_EnvSetHomeDirectory() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // A result that fills the buffer may have been cut short, so it is refused like an error.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof exe - 1))
    Qel_DisplayFatalError("Couldn't find the folder of the program");
  exe[n] = '\0';
  std::string program = fromSystem(exe);
  std::size_t sep = program.rfind('/');
  // "/opt/d/prog" gives "/opt/d/HOME/"; a program directly under the root gives "/HOME/".
  std::string folder = sep == std::string::npos || sep == 0 ? "" : program.substr(0, sep);
  std::string home = folder + "/HOME/";
  // Frees the previous home string, so pointers to it kept elsewhere become invalid.
  if (gQel_QELHome)
    Qel_EnvFreePtr(gQel_QELHome);
  gQel_QELHome = Qel_EnvStrDup(home.c_str());
}

FILE *Qel_EnvOpenPrefsFile(const char *mode, char *path, std::size_t pathSize, int16_t *flag) {
  const char *folder = gQel_VTRHome && *gQel_VTRHome ? gQel_VTRHome : gQel_QELHome;
  std::string name = "prefs.dvl";
  // Without a folder, or with one longer than 245 characters, the bare name remains and refers to
  // the current directory.
  if (folder && *folder && std::strlen(folder) <= 245) {
    std::string dir = folder;
    if (!isSeparator(dir.back()))
      dir += '/';
    name = dir + name;
  }
  if (path && pathSize)
    std::snprintf(path, pathSize, "%s", name.c_str());
  if (flag)
    *flag = 0;
  return Qel_Core_fopen(name.c_str(), mode);
}

// ---- Files ----

int16_t Qel_EnvFileInfo(const char *path, int16_t, int16_t *, int32_t *time, int16_t) {
  struct stat st;
  if (!path || stat(toSystem(path).c_str(), &st) != 0)
    return (errno == ENOENT || errno == ENOTDIR || !path) ? 1 : 2;
  if (time)
    *time = static_cast<int32_t>(st.st_mtime);
  return 0;
}

int32_t Qel_FileGetAttributes(const char *name) {
  struct stat st;
  if (!name || !*name || stat(toSystem(name).c_str(), &st) != 0)
    return 0;
  int32_t attributes = 1;
  // Read-only means that nobody has a write bit, not that this process lacks permission. A folder
  // without write bits gives 1 + 4 + 2 = 7.
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
    attributes += 4;
  if (S_ISDIR(st.st_mode))
    attributes += 2;
  return attributes;
}

int32_t Qel_DirectoryCreate(const char *path) {
  return path && mkdir(toSystem(path).c_str(), 0777) == 0 ? 1 : 0;
}

int32_t Qel_DirectoryDelete(const char *path) { return path && rmdir(toSystem(path).c_str()) == 0 ? 1 : 0; }

// ---- Time ----

namespace {
// The test clock: stands still except while the program delays.
bool gVirtualClock = false;
int64_t gVirtualMs = 0;
} // namespace

void Qel_EnvUseVirtualClock(int32_t on) {
  // Each call sets virtual time back to zero, whether the clock is turned on or off.
  gVirtualClock = on != 0;
  gVirtualMs = 0;
}

// Counts ten per millisecond, whereas the ticks of Qel_EnvDelay are sixtieths of a second: a
// virtual delay of 60 ticks moves this count by 10000. The 32-bit result turns negative after
// about two and a half days, so compare differences, not raw values.
int32_t Qel_EnvGetTickCount() {
  if (gVirtualClock)
    return static_cast<int32_t>(static_cast<uint32_t>(gVirtualMs * 10));
  // Set on the first real-clock call, so counting starts near zero there and not at process start.
  static const auto start = std::chrono::steady_clock::now();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return static_cast<int32_t>(static_cast<uint32_t>(ms * 10));
}

void Qel_EnvDelay(int32_t ticks) {
  if (ticks <= 0)
    return;
  if (gVirtualClock) {
    // The division drops fractions of a millisecond: one tick is 16 ms, and ten separate ticks
    // make 160 ms where a single delay of ten makes 166.
    gVirtualMs += static_cast<int64_t>(ticks) * 1000 / 60;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(ticks) * 1000 / 60));
}

void Qel_EnvWait(int32_t ticks) {
  // The application's event step comes with the windowing layer; until then
  // waiting is a delay.
  Qel_EnvDelay(ticks);
}

void Qel_EnvSetProfiling(int16_t) {}

// ---- Start and stop ----

void Qel_EnvInstallSignals() {
  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  sigaltstack(&stack, nullptr); // a stack overflow still reaches the handler
  struct sigaction action {};
  action.sa_handler = Qel_OnAccessViolation;
  // SA_RESETHAND restores the default action on entry, so a second fault inside the handler ends
  // the process instead of looping.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
  struct sigaction abortAction {};
  abortAction.sa_handler = onAbort;
  abortAction.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&abortAction.sa_mask);
  sigaction(SIGABRT, &abortAction, nullptr);
  std::set_terminate(onTerminate);
}

// Only the signal actions are reset; the terminate handler set by Qel_EnvInstallSignals stays in
// place.
void Qel_EnvRestoreSignals() {
  signal(SIGSEGV, SIG_DFL);
  signal(SIGBUS, SIG_DFL);
  signal(SIGABRT, SIG_DFL);
}

void Qel_EnvInit(int32_t count, char **vector) {
  if (gQel_PrevInstanceHandle)
    Qel_DisplayFatalError("An instance is already running");
  // Word code reaches the core's globals through 32-bit addresses; a loader
  // that ignored the library's preferred base would make them unreachable.
  if (reinterpret_cast<std::uintptr_t>(&gQel_ArgCount) > 0xFFFFFFFFu)
    Qel_DisplayFatalError("The core library was loaded above 4 GiB");
  gQel_ArgCount = count;
  // The vector is kept by pointer, not copied, so it must stay valid while arguments are read.
  gQel_ArgVector = vector;
  // The flag is consulted here, so clearing it later does not remove the handlers.
  if (gQel_CatchSignals)
    Qel_EnvInstallSignals();
}

int16_t Qel_EnvCtl3dLoaded() { return 0; }

// Stops the server and devices first, then frees collected memory if asked, and flushes last.
// std::exit still runs exit handlers and static destructors, so those must not touch collected
// memory once it is released.
void Qel_EnvExit(int16_t code) {
  if (gQel_runOleServer)
    Qel_OleStopServer();
  if (gQel->ProfilerOn)
    Qel_EnvSetProfiling(0);
  Qel_Upper().cleanupDevices();
  Qel_Upper().freeDefaultControlFont();
  if (gQel_ReleaseMemoryAtExit)
    Qel_MemCsRelease();
  qelrt::consoleFlush();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

// ---- Messages ----

namespace {

// Without windows the error display is the error stream.
void displayText(const char *text) { qelrt::showError(text); }

} // namespace

void Qel_DisplayError(int16_t x, int16_t y, const char *format, ...) {
  gQel_InErrorDialog = 1;
  qelrt::statusBox(0, 0, nullptr);
  char text[kQelErrorBufferSize];
  va_list args;
  va_start(args, format);
  Qel_VFormatMessage(text, sizeof text, format, args);
  va_end(args);
  // With windows enabled the alert is tried first, and the error stream takes over when it reports
  // that it could not be shown.
  if (!gQel->WindowsEnabled)
    displayText(text);
  else if (!Qel_Upper().showErrorAlert(x, y, text))
    qelrt::showError(text);
  gQel_InErrorDialog = 0;
}

void Qel_DisplayWindowError(cQelObject *, int16_t, int16_t, const char *format, ...) {
  // Without windows this message is dropped entirely, unlike Qel_DisplayError, which falls back to
  // the error stream.
  if (!gQel->WindowsEnabled)
    return;
  gQel_InErrorDialog = 1;
  char text[kQelErrorBufferSize];
  va_list args;
  va_start(args, format);
  Qel_VFormatMessage(text, sizeof text, format, args);
  va_end(args);
  qelrt::showError(text);
  gQel_InErrorDialog = 0;
}

void Qel_DisplayFatalError(const char *text) {
  if (gInFatal) {
    flushBeforeEnd();
    _exit(1); // a fault while ending: nothing more can be trusted
  }
  // Set before any of the reporting, so that a fatal error raised while showing this one or inside
  // Qel_EnvExit takes the short way out above.
  gInFatal = true;
  qelrt::statusBox(0, 0, nullptr);
  qelrt::consoleFlush();
  // Standard error always, so that a caller sees why the process ended;
  // then the box, when one can be shown.
  std::string utf8 = qelrt::cp1252ToUtf8(text ? text : "");
  std::fprintf(stderr, "Fatal error: %s\n", utf8.c_str());
  std::fflush(stderr);
  // The alert receives the original Windows-1252 text; only the copy for standard error is
  // converted to UTF-8.
  if (gQel->WindowsEnabled)
    Qel_Upper().showFatalAlert(text ? text : "");
  Qel_EnvExit(1);
}

void Qel_CloseErrorWindow() {}
void Qel_HandleConsoleGraphicsExposures() {}

int16_t Qel_UserStop() {
  // Without windows there is no interrupt to poll, so the answer is 0.
  if (!gQel->WindowsEnabled)
    return 0;
  return Qel_Upper().checkInterrupt(1) ? 1 : 0;
}

void Qel_ClearStopFlag() { Qel_Upper().clearInterrupt(); }
