// Projects and the console loop.
#include "rtdrovan/project.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "drovan/texttrim.h"
#include "rtdrovan/consoleunits.h"
#include "rtdrovan/rtdrovan.h"

namespace rtdrovan {

namespace {

Project gProject;

// Shows a failure of the development environment's own (not a language
// error, which the core has already reported).
void showFailure(const std::string &text) { showError(text.c_str()); }

// Compiles and runs a whole text as console input, a unit at a time at top
// level. True when every statement compiled and ran without error; the
// exception of the last failing unit goes to *raised when given.
bool runConsoleText(const std::string &text, cQelException **raised = nullptr) {
  // A unit reports only the status of its last statement (an included file
  // is one unit): a statement that failed before it is known only by the
  // count of failures.
  const int32_t failuresBefore = gQel_TopLevelFailures;
  bool given = false;
  ConsoleUnits units([&](std::string &piece) {
    if (given)
      return false;
    given = true;
    piece = text;
    return true;
  });
  units.run();
  if (raised && units.failed())
    *raised = units.raised();
  return !units.failed() && gQel_TopLevelFailures == failuresBefore;
}

// The name a source is included by: the include directive keeps at most
// 127 characters of it.
constexpr std::size_t kMaxIncludeName = 127;

bool includeName(const std::string &path, std::string &name) {
  if (path.size() <= kMaxIncludeName && path.find('"') == std::string::npos) {
    name = path;
    return true;
  }
  const char *cwd = Qel_EnvGetCwd();
  std::size_t n = cwd ? std::strlen(cwd) : 0;
  if (n && path.compare(0, n, cwd) == 0 && path.size() - n <= kMaxIncludeName) {
    name = path.substr(n);
    return name.find('"') == std::string::npos;
  }
  return false;
}

// Compiles and runs one source file, read through an include directive so
// that the compiler knows the file by name.
bool runSource(const std::string &path) {
  std::FILE *probe = Qel_Core_fopen(path.c_str(), "r");
  if (!probe) {
    showFailure("Can't open source file: " + path);
    return false;
  }
  Qel_Core_fclose(probe);
  std::string name;
  if (!includeName(path, name)) {
    showFailure("Source file name too long: " + path);
    return false;
  }
  return runConsoleText("#include \"" + name + "\"\n");
}

// A name is read as the sources are: UTF-8 becomes the internal text; a
// name in other bytes (a project written in Windows-1252) stays as it is.
std::string internalName(const std::string &name) {
  std::string internal = qelrt::utf8ToCp1252(name.c_str());
  return qelrt::cp1252ToUtf8(internal.c_str()) == name ? internal : name;
}

// The whole of a file of text, without the byte-order mark an editor may
// have put in front of it.
std::string readText(std::FILE *in) {
  std::string text;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    text.append(chunk, n);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  return text;
}

} // namespace

bool readProject(const std::string &path, Project &project, std::string &error) {
  // Plain stdio: iostreams would pull the whole locale machinery into every start.
  std::FILE *in = std::fopen(qelrt::cp1252ToUtf8(path.c_str()).c_str(), "r");
  if (!in) {
    error = "Can't open project file: " + path;
    return false;
  }
  project.path = path;
  project.sources.clear();
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string text = readText(in);
  std::fclose(in);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string name = internalName(Qel_TrimBlanks(text.substr(start, end - start), " \t\r"));
    start = end + 1;
    if (name.empty() || name[0] == '#')
      continue;
    project.sources.push_back(name[0] == '/' ? name : folder + name);
  }
  return true;
}

const Project &currentProject() { return gProject; }

void openProject(const char *fullPath, int32_t) {
  std::string error;
  Project project;
  if (!fullPath || !readProject(fullPath, project, error)) {
    showFailure(fullPath ? error : std::string("No project file given"));
    gProject = Project();
    return;
  }
  gProject = project;
}

bool loadProject() {
  if (gProject.path.empty())
    return false;
  for (const std::string &source : gProject.sources)
    if (!runSource(source))
      return false;
  return true;
}

int32_t runMain(cQelException **failure) {
  if (failure)
    *failure = nullptr;
  if (!Qel_UserProcSymLookup("main") && !Qel_CppProcSymLookup("main"))
    return -1;
  cQelException *raised = nullptr;
  const bool ran = runConsoleText("main();\n", &raised);
  if (failure)
    *failure = raised;
  return ran ? 1 : 0;
}

void runProject(int16_t debug) {
  int16_t saved = gQel_CompileWithDebugger;
  if (debug)
    gQel_CompileWithDebugger = 1;
  loadProject();
  gQel_CompileWithDebugger = saved;
  // The start-up load is over once the project's sources are in.
  gQel_InitialLoadComplete = 1;
}

// Trace mode 1 runs the project and its main quietly; mode 2 also traces
// every call.
int32_t traceProject(int32_t mode) {
  if (mode == 2)
    gQel->TraceCalls = 1;
  bool ok = loadProject();
  if (ok) {
    // A project with nothing to run has failed its run, as it would -r.
    const int32_t result = runMain(nullptr);
    if (result < 0)
      showError("Can't run: no main() routine defined");
    ok = result > 0;
  }
  consoleFlush();
  return ok ? 1 : 0;
}

void consoleLoop() {
  // From a terminal each line is read as it is entered, and each unit runs
  // once it is whole; otherwise the whole input is one text.
  if (isatty(STDIN_FILENO)) {
    // A line of any length is one piece: the lexer reads it on chunk by chunk.
    char *line = nullptr;
    std::size_t room = 0;
    ConsoleUnits units([&](std::string &piece) {
      if (getline(&line, &room, stdin) <= 0)
        return false;
      piece = qelrt::utf8ToCp1252(line);
      return true;
    });
    units.run();
    std::free(line);
    return;
  }
  // A file of source given as the input, which may start with a byte-order mark.
  std::string text = readText(stdin);
  if (!text.empty())
    runConsoleText(qelrt::utf8ToCp1252(text.c_str()));
  // Run from a script, the console says whether everything went through.
  if (gQel_TopLevelFailures)
    Qel_EnvExit(1);
}

} // namespace rtdrovan

// ---- The run entry ----------------------------------------------------------------------

namespace rtdrovan {

namespace {

RunHook gRunHook = nullptr;

// A stand-alone application: main runs and the system ends with it.
[[noreturn]] void runApplication() {
  cQelException *failure = nullptr;
  int32_t result = runMain(&failure);
  if (result < 0) {
    showError("Can't run: no main() routine defined");
    Qel_Exit(1);
  } else if (result == 0 && failure) {
    const char *text = failure->GetText();
    const char *context = failure->GetContext();
    Qel_Fatal("Uncaught error: %s\n%s\n", text ? text : "", context ? context : "");
  }
  Qel_Exit(result == 1 ? 0 : 1);
  // An exit refused by a notifier leaves nothing else to run.
  Qel_EnvExit(result == 1 ? 0 : 1);
}

} // namespace

void setRunHook(RunHook hook) { gRunHook = hook; }

int32_t runEntry() {
  consoleFlush();
  if (gRunHook)
    return gRunHook();
  if (gQel_StandaloneApp)
    runApplication();
  consoleLoop();
  return 0;
}

} // namespace rtdrovan
