// The command line.
#include "corelang/cmdline.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/libload.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/upper.h"
#include "corelang/workspace.h"

int32_t gQel_Logo = 0;
int16_t gQel_NoTop = 0;

namespace {

// After the usage line, which names the program.
const char *const kSwitchTable =
    " [switches] [library.so ...] [workspace.dvw ...] [project.dvp] [arguments]\n"
    "\n"
    "  -nw              no windows: alone, the console runs standard input; with a project,\n"
    "                   a library or a workspace only together with -tr or -gl\n"
    "  -tr P.dvp        compile the project P, run its main(), end (status 0; 1 on an error or no main)\n"
    "  -gl P.dvp        as -tr, and trace every call\n"
    "  -r P.dvp         run the project as an application (with windows)\n"
    "  -db P.dvp        compile the project P for the debugger, then the console (with windows)\n"
    "  -pdFOLDER        keep the preferences in FOLDER (written attached: -pd/tmp/prefs)\n"
    "  -nr              load the libraries and workspaces without running their main()\n"
    "  -vernum          print the banner, the libraries, DROVAN_VERSION = <number>, and end\n"
    "  -Automation[:N]  serve automation clients on the D-Bus session bus instead of the console\n"
    "  -nosigs          leave an access violation to the system's default action\n"
    "  --               the arguments after it are not read\n"
    "  --help           print this and end (as the only argument)\n"
    "\n"
    "-tr, -gl, -r and -db take one project each and exclude one another. Other arguments\n"
    "reach the program in cArguments; so do those that begin with \"-\" but are no switch,\n"
    "after the project or when a library's main runs.\n";

// The last part of the program's path: the name it was started by.
const char *baseName(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The state of one pass over the arguments.
struct CmdLine {
  const char *program = "drovan";
  std::vector<std::string> args;  // the internal text of the arguments
  const char *unknown = nullptr;  // the first switch of no meaning before the project
  std::vector<char *> libraries;  // non-collected copies
  std::vector<char *> workspaces; // non-collected copies
  std::string project;            // full path
  std::vector<char *> userArgs;
  bool run = false;
  bool debug = false;
  int32_t mode = 0; // 1 after "-tr", 2 after "-gl"
  bool noRun = false;
  bool noExit = false;
  bool environment = true;
  bool runMain = false;
  bool allRestored = true;
};

bool endsWith(const char *text, const char *ending) {
  std::size_t n = std::strlen(text), m = std::strlen(ending);
  return n >= m && strcasecmp(text + n - m, ending) == 0;
}

// Compiled libraries are shared objects; ".dll" is read as a synonym.
bool isLibrary(const char *a) { return endsWith(a, ".so") || endsWith(a, ".dll"); }
bool isWorkspace(const char *a) { return endsWith(a, ".dvw") || endsWith(a, ".dxw"); }
bool isProject(const char *a) { return endsWith(a, ".dvp") || endsWith(a, ".dxp"); }

// A file that can be read: a directory is none.
bool readable(const char *path) {
  std::string system = qelrt::cp1252ToUtf8(path);
  struct stat st;
  return access(system.c_str(), R_OK) == 0 && stat(system.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string fullPath(const char *path) {
  char *full = Qel_EnvFullPathName(path);
  return full ? std::string(full) : std::string(path);
}

void countLoad(const CmdLine &c) {
  if (c.libraries.size() + c.workspaces.size() >= static_cast<std::size_t>(kQelMaxLoadArgs))
    Qel_Fatal("Too many libraries/workspaces specified on command line");
}

void addLibrary(CmdLine &c, const char *arg) {
  countLoad(c);
  std::string path = arg;
  if (!readable(arg) && !std::strchr(arg, '/') && gQel_QELHome && *gQel_QELHome) {
    std::string home = gQel_QELHome;
    if (home.back() != '/')
      home += '/';
    path = home + "bin/" + arg;
    if (!readable(path.c_str()))
      Qel_Fatal("Can't open file: %s", arg);
  }
  c.libraries.push_back(Qel_EnvStrDup(path.c_str()));
}

void addWorkspace(CmdLine &c, const char *arg) {
  countLoad(c);
  c.workspaces.push_back(Qel_EnvStrDup(arg));
}

void setProject(CmdLine &c, const char *arg) {
  if (!c.project.empty())
    Qel_Fatal("Multiple project files specified on command line");
  c.project = fullPath(arg);
}

void addUserArg(CmdLine &c, char *arg) {
  if (c.userArgs.size() >= static_cast<std::size_t>(kQelMaxUserArgs))
    Qel_Fatal("Too many command-line arguments");
  c.userArgs.push_back(arg);
}

// "-r", "-db", "-tr" and "-gl" take the project that follows; returns the
// index of the project argument.
int32_t takeProjectSwitch(CmdLine &c, int32_t i, const char *sw) {
  const char *next = i + 1 < gQel_ArgCount && gQel_ArgVector[i + 1] ? c.args[i + 1].c_str() : nullptr;
  bool clash = (c.run && (c.debug || c.mode)) || (c.debug && c.mode);
  if (clash || !next || !c.project.empty())
    Qel_Fatal("Usage: %s [[ -r | -db | -tr | -gl ] filename] [user_args]", c.program);
  if (!isProject(next))
    Qel_Fatal("%s switch can only be used with project filename", sw);
  c.project = fullPath(next);
  return i + 1;
}

// "nl" alone or followed by digits only.
bool logoSwitch(const char *sw, int32_t &logo) {
  if (std::strncmp(sw, "nl", 2) != 0)
    return false;
  const char *digits = sw + 2;
  for (const char *p = digits; *p; ++p)
    if (*p < '0' || *p > '9')
      return false;
  logo = *digits ? static_cast<int32_t>(std::strtol(digits, nullptr, 10)) : 1;
  return true;
}

// "Automation" alone or followed by ":" and a number.
bool automationSwitch(const char *sw, int32_t &offset) {
  if (std::strncmp(sw, "Automation", 10) != 0)
    return false;
  const char *rest = sw + 10;
  if (!*rest) {
    offset = 0;
    return true;
  }
  if (*rest != ':')
    return false;
  char *end = nullptr;
  long n = std::strtol(rest + 1, &end, 10);
  if (end == rest + 1 || *end)
    return false;
  offset = static_cast<int32_t>(n);
  return true;
}

void startAutomation(CmdLine &c, int32_t offset) {
  gQel->UserCLSIDOffset = offset;
  int32_t result = Qel_OleStartServer();
  if (result == 0) {
    gQel_runOleServer = 1;
    qelrt::consolePrintf("OLE Automation server initialized\n");
    c.environment = false;
  } else {
    char text[80];
    std::snprintf(text, sizeof text, "Can't  initialize OLE Automation server. Error = %lx",
                  static_cast<unsigned long>(static_cast<uint32_t>(result)));
    qelrt::showError(text);
  }
}

// One switch; returns the index of the last argument it consumed, or -1
// when the argument is no switch of ours (a user argument).
int32_t handleSwitch(CmdLine &c, int32_t i) {
  const char *arg = c.args[i].c_str();
  const char *sw = arg + 1;
  int32_t number = 0;
  if (std::strcmp(sw, "r") == 0) {
    i = takeProjectSwitch(c, i, arg);
    c.run = true;
  } else if (std::strcmp(sw, "nr") == 0) {
    c.noRun = true;
  } else if (std::strcmp(sw, "db") == 0) {
    i = takeProjectSwitch(c, i, arg);
    c.debug = true;
  } else if (std::strcmp(sw, "tr") == 0 || std::strcmp(sw, "gl") == 0) {
    i = takeProjectSwitch(c, i, arg);
    c.mode = sw[0] == 't' ? 1 : 2;
  } else if (std::strcmp(sw, "nx") == 0) {
    c.noExit = true;
  } else if (std::strcmp(sw, "ns") == 0) {
    gQel_DisplayStatusMsgs = 0;
  } else if (logoSwitch(sw, number)) {
    gQel_Logo = number;
  } else if (std::strcmp(sw, "vernum") == 0) {
    qelrt::consoleFlush();
    std::printf("DROVAN_VERSION = %ld\n", static_cast<long>(gQel_BaseSignature));
    Qel_EnvExit(0);
  } else if (std::strcmp(sw, "notop") == 0) {
    gQel_NoTop = 1;
  } else if (std::strcmp(sw, "nosigs") == 0) {
    gQel_CatchSignals = 0;
    Qel_EnvRestoreSignals();
  } else if (automationSwitch(sw, number)) {
    startAutomation(c, number);
  } else if (std::strcmp(sw, "Embedding") == 0) {
    // started by the automation system: nothing to do here
  } else if (std::strcmp(sw, "nw") == 0 || std::strcmp(sw, "nz") == 0) {
    Qel_EnvFreePtr(gQel_SplashFile);
    gQel_SplashFile = nullptr;
  } else if (std::strncmp(sw, "pd", 2) == 0) {
    // the preferences directory, taken at start-up
  } else {
    return -1;
  }
  return i;
}

bool askedForHelp(const char *arg) { return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-help") == 0; }

// A call for help, or a switch of no meaning that no program takes: the
// user is shown what there is rather than being left at a console no one
// asked for.
[[noreturn]] void unknownSwitch(const CmdLine &c, const char *arg) {
  qelrt::consoleFlush();
  if (!askedForHelp(arg))
    std::fprintf(stderr, "Unknown switch: %s\n", qelrt::cp1252ToUtf8(arg).c_str());
  std::fputs(Qel_UsageText(c.program).c_str(), stderr);
  Qel_EnvExit(2);
}

void readArguments(CmdLine &c) {
  if (gQel_ArgCount > 0 && gQel_ArgVector[0])
    c.program = baseName(gQel_ArgVector[0]);
  // Arguments are UTF-8, as the console's input is.
  for (int32_t i = 0; i < gQel_ArgCount; ++i)
    c.args.push_back(gQel_ArgVector[i] ? qelrt::utf8ToCp1252(gQel_ArgVector[i]) : std::string());
  for (int32_t i = 1; i < gQel_ArgCount; ++i) {
    if (!gQel_ArgVector[i])
      continue;
    char *arg = c.args[i].data();
    if (std::strcmp(arg, "--") == 0)
      break;
    if (arg[0] == '-' && arg[1]) {
      int32_t last = handleSwitch(c, i);
      if (last >= 0) {
        i = last;
        continue;
      }
      // Before the project it may still be an application's own (a
      // library's main takes it); only the console would have none.
      if (c.project.empty() && askedForHelp(arg))
        unknownSwitch(c, arg);
      if (c.project.empty() && !c.unknown)
        c.unknown = arg;
      addUserArg(c, arg);
    } else if (isLibrary(arg)) {
      addLibrary(c, arg);
    } else if (isWorkspace(arg)) {
      addWorkspace(c, arg);
    } else if (isProject(arg)) {
      setProject(c, arg);
    } else {
      addUserArg(c, arg);
    }
  }
}

void loadLibraries(CmdLine &c) {
  for (char *&library : c.libraries) {
    if (Qel_LoadLibrary(library) != 1)
      Qel_Fatal("Error loading library: %s", library);
    Qel_EnvFreePtr(library);
    library = nullptr;
  }
}

// Each workspace is read in order; a refused one ends start-up. In the
// Pellorwyn mode without a logo its splash shows while they are read.
void restoreWorkspaces(CmdLine &c) {
  for (char *workspace : c.workspaces)
    if (!readable(workspace))
      Qel_Fatal("Can't open file: %s", workspace);
  bool splash = !c.workspaces.empty() && gQel_Pellorwyn && gQel_Logo == 0;
  if (splash) {
    Qel_EnvFreePtr(gQel_SplashFile);
    gQel_SplashFile = Qel_EnvStrDup("pesplash.bmp");
    qelrt::statusBox(1, 0, nullptr);
  }
  for (char *&workspace : c.workspaces) {
    gQel_InitialLoadComplete = 0;
    Qel_RestoreWorkspace(workspace, 0);
    Qel_EnvFreePtr(workspace);
    workspace = nullptr;
  }
  if (splash)
    qelrt::statusBox(0, 0, nullptr);
  gQel_InitialLoadComplete = 1;
}

void runProject(CmdLine &c) {
  if (gQel->WindowsEnabled && (!c.run || c.noExit))
    qelrt::showEnvironment(1);
  c.environment = false;
  std::size_t slash = c.project.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : c.project.substr(0, slash + 1);
  Qel_Upper().setPath(folder.c_str());
  if (c.run || c.debug || c.mode)
    gQel_InitialLoadComplete = 0;
  if (c.run && !c.noExit)
    gQel_StandaloneApp = 1;
  qelrt::openProject(c.project.c_str(), 0);
  if (c.run || c.debug) {
    qelrt::runProject(c.debug ? 1 : 0);
  } else if (c.mode) {
    gQel_InitialLoadComplete = 1;
    int32_t ok = qelrt::traceProject(c.mode);
    Qel_EnvExit(ok ? 0 : 1);
  }
  gQel_StandaloneApp = 0;
  if (c.run) {
    c.runMain = !c.noExit;
    gQel_CompletedRestore = 1;
  }
  if (c.debug)
    gQel_CompletedRestore = 1;
}

} // namespace

std::string Qel_UsageText(const char *program) {
  return std::string("Usage: ") + baseName(program ? program : "drovan") + kSwitchTable;
}

int16_t Qel_EnvProcessArgs() {
  gQel_LogoWnd = nullptr; // no logo window is shown on this platform
  CmdLine c;
  readArguments(c);
  if (!c.mode && !gQel->WindowsEnabled && c.project.empty() && c.libraries.empty() && c.workspaces.empty()) {
    // Without windows and with nothing to run, the core only starts up and
    // ends (the main job's "drovan -nw").
  } else if (!c.mode && !gQel->WindowsEnabled) {
    Qel_Fatal("The -nw switch can only be used with -gl or -tr");
  }
  if (!c.project.empty() && !readable(c.project.c_str()))
    Qel_Fatal("Can't open project file: %s", c.project.c_str());
  loadLibraries(c);
  restoreWorkspaces(c);

  // An application library in the home's libs folder (tallyhall in its own
  // home) brings its `main` as the native appmain: it runs as if named.
  bool loaded = !c.libraries.empty() || !c.workspaces.empty() || Qel_CppProcSymLookup("main");
  if (loaded && !c.noRun && Qel_ProcSymLookup("main")) {
    if (c.project.empty()) {
      c.environment = false;
      c.runMain = true;
    }
    if (c.allRestored && c.project.empty())
      gQel_CompletedRestore = 1;
  }
  if (c.unknown && c.project.empty() && !c.runMain)
    unknownSwitch(c, c.unknown);
  // Before the project: a traced project runs, and the process ends, inside
  // runProject, and its program must see its arguments.
  if (!c.userArgs.empty()) {
    c.userArgs.push_back(nullptr);
    gQel->UserArguments = Qel_StringsToArray(c.userArgs.data());
  }
  if (!c.project.empty())
    runProject(c);

  if (c.environment) {
    qelrt::showEnvironment(1);
    gQel->ShowConsole = 1;
  } else {
    gQel->ShowConsole = c.runMain ? 0 : 1;
  }
  return c.runMain ? 1 : 0;
}
