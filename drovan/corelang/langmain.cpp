/*
 * Takes the process from its entry point to a running system and back down to exit. EnvWinMain
 * stores the window arguments and passes them through Qel_main to qelmain, which runs the start-up
 * stages under a trap and then hands control to the automation server or to the run-time's entry.
 * Those stages are strictly ordered: fixed blocks, then collected memory, then everything that
 * allocates in it. Leaving goes through Qel_Exit, which can be refused, and then Qel_Shutdown,
 * which cannot. The globals defined here carry the start-up choices to the rest of the core.
 */
#include "corelang/langmain.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/listing.h"
#include "corelang/mem/memcs.h"
#include "corelang/olesrv.h"
#include "corelang/runtime.h"
#include "corelang/upper.h"

void *gQel_InstanceHandle = nullptr;
void *gQel_PrevInstanceHandle = nullptr;
int32_t gQel_InitialConsoleShow = 0;
void *gQel_LogoWnd = nullptr;
int32_t gQel_WinArgCount = 0;
char *gQel_WinArgs[kQelMaxWinArgs + 1];
char *gQel_IconFile = nullptr;
char *gQel_SplashFile = nullptr;
int16_t gQel_AppIsQEL = 0;
int16_t gQel_StandaloneApp = 0;
int16_t gQel_CompletedRestore = 0;
int16_t gQel_CheckDeferredConsole = 1;
char *gQel_InitialWorkingDir = nullptr;
void *gQel_Ctl3dModule = nullptr;

extern bool gQel_ReleaseMemoryAtExit;

namespace {

// The release text the version suffix is derived from.
constexpr const char *kReleaseText = "1r1";
constexpr long kMajorVersion = 2;
constexpr long kMinorVersion = 1;

bool endsWithNoCase(const char *text, const char *suffix) {
  std::size_t n = std::strlen(text), m = std::strlen(suffix);
  // The length test comes first; without it a text shorter than the suffix would be compared from
  // before its start.
  return n >= m && strcasecmp(text + n - m, suffix) == 0;
}

} // namespace

// For a library or workspace argument, looks for an icon and a splash picture beside it: "app.dvw"
// leads to "app.ico" and "app.bmp". Each is taken only if readable, and a later argument with a
// match replaces the earlier one.
void Qel_ProbeIconAndSplash(const char *argument) {
  if (!argument)
    return;
  bool library = endsWithNoCase(argument, ".dll") || endsWithNoCase(argument, ".so");
  bool workspace = endsWithNoCase(argument, ".dvw") || endsWithNoCase(argument, ".dxw");
  if (!library && !workspace)
    return;
  const char *dot = std::strrchr(argument, '.');
  if (!dot)
    return;
  // The length includes the dot, so the extensions are added without one.
  std::string base(argument, dot + 1 - argument);
  for (const char *ext : {"ico", "bmp"}) {
    std::string candidate = base + ext;
    if (access(qelrt::cp1252ToUtf8(candidate.c_str()).c_str(), R_OK) != 0)
      continue;
    char *&slot = ext[0] == 'i' ? gQel_IconFile : gQel_SplashFile;
    Qel_EnvFreePtr(slot);
    slot = Qel_EnvStrDup(candidate.c_str());
  }
}

// Puts extra right after the program name: p, a, b with x becomes p, x, a, b and a closing null,
// with a new count of 4. With no arguments an empty program name is supplied, which gives a count
// of 2. The old strings are shared, not copied, so they must outlive the new vector.
char **Qel_InsertExtraArgument(int32_t argc, char **argv, const char *extra, int32_t *newArgc) {
  int32_t count = argc > 0 ? argc : 1;
  auto **vector =
      static_cast<char **>(Qel_EnvAllocPtr(sizeof(char *) * (static_cast<std::size_t>(count) + 2), 1));
  if (!vector)
    Qel_DisplayFatalError("Out of memory");
  vector[0] = argc > 0 ? argv[0] : Qel_EnvStrDup("");
  vector[1] = Qel_EnvStrDup(extra);
  for (int32_t i = 1; i < argc; ++i)
    vector[i + 1] = argv[i];
  vector[count + 1] = nullptr;
  *newArgc = count + 1;
  return vector;
}

namespace {

void startUp(int32_t argc, char **argv, void *stackBase) {
  for (int32_t i = 0; i < argc; ++i) {
    // Settled before the stages run, because Qel_InitPostMemory reads WindowsEnabled to decide
    // whether to set up windowing.
    if (argv[i] && std::strcmp(argv[i], "-nw") == 0) {
      gQel->WindowsEnabled = 0;
      break;
    }
  }
  gQel_AppIsQEL = 1;
  Qel_InitPreMemory(argc, argv, 0);
  Qel_StartMemory(stackBase);
  Qel_InitPostMemory(argc, argv, 0);
}

[[noreturn]] void failedStartUp(cQelException *exception) {
  // A null exception or an empty text falls back to a fixed message, so the user is told something
  // in either case.
  const char *text = exception ? exception->GetText() : nullptr;
  if (!text || !*text)
    text = "Unhandled exception during initialization - exiting\n";
  Qel_DisplayFatalError(text);
}

} // namespace

extern "C" int32_t EnvWinMain(void *instance, void *prevInstance, const char *, int32_t showState,
                              void *logoWindow, int argc, char **argv) {
  gQel_InstanceHandle = instance;
  gQel_PrevInstanceHandle = prevInstance;
  gQel_InitialConsoleShow = showState;
  gQel_LogoWnd = logoWindow;
  // The 3-D controls library and the imaging kit have no counterpart here.
  gQel_Ctl3dModule = nullptr;
  // The system's own time zone applies, whatever the caller's environment says.
  unsetenv("TZ");
  tzset();

  // Arguments beyond the limit are dropped. The array has one slot more than the limit, which
  // leaves room for the closing null even when it is full.
  gQel_WinArgCount = argc < kQelMaxWinArgs ? argc : kQelMaxWinArgs;
  for (int32_t i = 0; i < gQel_WinArgCount; ++i) {
    gQel_WinArgs[i] = argv[i];
    Qel_ProbeIconAndSplash(argv[i]);
  }
  gQel_WinArgs[gQel_WinArgCount] = nullptr;
  Qel_main(gQel_WinArgCount, gQel_WinArgs);
  return 1;
}

extern "C" int32_t Qel_main(int32_t argc, char **argv) { return qelmain(argc, argv, nullptr); }

extern "C" int32_t qelmain(int32_t argc, char **argv, const char *extra) {
  // The base of the machine stack the collector scans: this frame.
  volatile char anchor = 0;
  void *stackBase = const_cast<char *>(&anchor);

  if (extra)
    argv = Qel_InsertExtraArgument(argc, argv, extra, &argc);

  cQelException *failure = nullptr;
  // Language exceptions come back from Qel_Protect as a value; standard C++ exceptions such as a
  // failed allocation pass through to this handler and end with the general message.
  try {
    failure = Qel_Protect([&] { startUp(argc, argv, stackBase); });
  } catch (const std::exception &) {
    failedStartUp(nullptr);
  }
  if (failure)
    failedStartUp(failure);

  gQel_InitializationComplete = 1;
  // The automation server takes the console's place (the switch cleared
  // the development environment): its clients drive the system until one
  // of them says QUIT. Reading the console instead would keep them
  // waiting, or stop a server started in the background of a terminal.
  if (gQel_runOleServer && !gQel_StandaloneApp) {
    Qel_OleServe();
    return 0;
  }
  qelrt::runEntry();
  return 0;
}

// Derives the collector's sizes from what the environment offers. A maximum of 1000000 with
// initial and fraction 0 gives a limit of 850000, an initial size equal to it and a threshold of
// 510000. An initial size above the limit is also replaced by the limit.
QelMemSizes Qel_ComputeMemSizes(uint32_t maximum, uint32_t initial, double fraction) {
  QelMemSizes sizes{};
  // The comparison keeps the unsigned subtraction from wrapping to a huge limit when the maximum
  // is 150000 or less.
  sizes.limit = maximum > 150000u ? maximum - 150000u : 0;
  sizes.initial = (initial == 0 || initial > sizes.limit) ? sizes.limit : initial;
  if (fraction == 0)
    fraction = 0.6;
  sizes.threshold = static_cast<uint32_t>(sizes.initial * fraction);
  // The maximum must therefore be above 250000. The threshold has the same floor, so a small
  // initial size or fraction can fail even when the limit passes.
  if (sizes.limit <= 100000u)
    Qel_Assert("langmain", 81);
  if (sizes.threshold <= 100000u)
    Qel_Assert("langmain", 82);
  return sizes;
}

// Must run between Qel_InitPreMemory and Qel_InitPostMemory, as the latter allocates collected
// memory at once.
void Qel_StartMemory(void *stackBase) {
  uint32_t maximum = 0, initial = 0;
  double fraction = 0;
  Qel_EnvGetAvailMem(&maximum, &initial, &fraction);
  QelMemSizes sizes = Qel_ComputeMemSizes(maximum, initial, fraction);
  Qel_MemCsInit(sizes.limit, sizes.threshold, sizes.initial);
  Qel_MemCsSetStackBase(stackBase);
}

// Keeps what follows the first 'r', or the whole text if there is none, and puts a dot before a
// leading digit. A lone zero is dropped: "1r0" gives nothing and "1r0b" gives "b", but "1r05"
// gives ".05". Null counts as empty, and the result is cut to fit the buffer.
void Qel_ReleaseSuffix(const char *release, char *suffix, int suffixSize) {
  if (!suffix || suffixSize <= 0)
    return;
  const char *rest = release ? release : "";
  if (const char *r = std::strchr(rest, 'r'))
    rest = r + 1;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  if (isDigit(rest[0])) {
    if (rest[0] == '0' && !isDigit(rest[1]))
      out = rest + 1;
    else
      out = std::string(".") + rest;
  } else if (rest[0] == '.' && rest[1] == '0' && !isDigit(rest[2])) {
    out = rest + 2;
  } else {
    out = rest;
  }
  std::snprintf(suffix, static_cast<std::size_t>(suffixSize), "%s", out.c_str());
}

// The release text "1r1" yields ".1", so the line reads "Version 2.1.1".
void Qel_PrintBanner() {
  char suffix[32];
  Qel_ReleaseSuffix(kReleaseText, suffix, sizeof suffix);
  qelrt::consolePrintf("Drovan (R) Version %ld.%ld%s\n", kMajorVersion, kMinorVersion, suffix);
  qelrt::consolePrintf("The Drovan language core, ported to 64-bit Linux.\n");
  qelrt::consolePrintf("Copyright (C) the Drovan developers.\n");
  qelrt::consolePrintf("\n");
}

// Can return to its caller, which must be ready to go on. The flag is cleared first so that a
// non-zero value after the workspaces are notified means the exit was called off during that
// notice.
void Qel_Exit(int32_t code) {
  gQel_StillGoing = 0;
  if (!qelrt::exitPermission())
    return;
  Qel_NotifyWorkspaceList(2);
  if (gQel_StillGoing)
    return;
  Qel_Shutdown(code);
}

void Qel_UserExit(int32_t code) { Qel_Exit(code); }

int16_t Qel_RunningAsApplication() { return gQel_StandaloneApp; }

void Qel_Shutdown(int32_t code) {
  Qel_MemCsShutdown();
  Qel_CloseListingFile();
  Qel_Upper().destroyUserWindows();
  qelrt::shutdownHook();
  // Has to be set before Qel_EnvExit, the last call made here.
  gQel_ReleaseMemoryAtExit = true;
  Qel_EnvExit(static_cast<int16_t>(code));
}
