// langrun SCRIPT: runs one language script in a core of its own and compares
// what it did with the expectations written in it (README.md). Prints what
// differs and exits with 1 when anything does.
//
// The script runs as cCompileString runs a text: compiled and run statement
// by statement at top level. A run-time error ends its statement and the
// script goes on with the next one, as at the console; a compile error ends
// the script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "corelang/compiler.h"
#include "corelang/decl.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/languser.h"
#include "corelang/lex.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "rtdrovan/rtdrovan.h"

namespace {

enum class ErrorKind { Any, Runtime, Compile };

struct ExpectedError {
  ErrorKind kind;
  int line; // the line it is raised on (0 for an error of any kind)
  std::string text;
};

struct Expectations {
  std::string output;
  std::string errorOutput; // what the system writes to standard error
  std::vector<ExpectedError> errors;
  std::string memoryLimit; // DROVAN_MEM for the core, empty for the default
};

struct RaisedError {
  ErrorKind kind;
  int line;
  std::string text;
};

const char *kindName(ErrorKind kind) {
  switch (kind) {
  case ErrorKind::Runtime: return "runtime error";
  case ErrorKind::Compile: return "compile error";
  case ErrorKind::Any: break;
  }
  return "error";
}

// Reads the `// expect...` comments; reports a malformed one and returns false.
bool readExpectations(const std::string &text, Expectations &ex) {
  std::istringstream in(text);
  std::string line;
  const std::string out = "// expect: ", any = "// expect error: ", err = "// expect stderr: ";
  const std::string runtime = "// expect runtime error: ", compile = "// expect compile error line ";
  const std::string limit = "// memory limit: ";
  for (int number = 1; std::getline(in, line); ++number) {
    std::size_t at;
    if (line.rfind(limit, 0) == 0) {
      ex.memoryLimit = line.substr(limit.size());
    } else if ((at = line.find(out)) != std::string::npos) {
      ex.output += line.substr(at + out.size()) + "\n";
    } else if ((at = line.find(err)) != std::string::npos) {
      ex.errorOutput += line.substr(at + err.size()) + "\n";
    } else if ((at = line.find(any)) != std::string::npos) {
      ex.errors.push_back({ErrorKind::Any, 0, line.substr(at + any.size())});
    } else if ((at = line.find(runtime)) != std::string::npos) {
      ex.errors.push_back({ErrorKind::Runtime, number, line.substr(at + runtime.size())});
    } else if ((at = line.find(compile)) != std::string::npos) {
      const char *p = line.c_str() + at + compile.size();
      char *end = nullptr;
      long errorLine = std::strtol(p, &end, 10);
      if (end == p || std::strncmp(end, ": ", 2) != 0) {
        std::fprintf(stderr, "line %d: malformed compile error expectation\n", number);
        return false;
      }
      ex.errors.push_back({ErrorKind::Compile, static_cast<int>(errorLine), end + 2});
    } else if (line.find("// expect") != std::string::npos) {
      std::fprintf(stderr, "line %d: unknown expectation: %s\n", number, line.c_str());
      return false;
    }
  }
  return true;
}

// The folder the script runs in, made fresh and removed with what the
// script left there: scripts write files by fixed names, and two runs of
// the suite from the same build may run a script at once.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "langrun-XXXXXX").string();
    if (mkdtemp(pattern.data()) && chdir(pattern.c_str()) == 0)
      path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  bool made() const { return !path_.empty(); }

private:
  std::string path_;
};

// Standard output of the script, kept in a file so that the output of each
// step can be told apart (a failed compile prints its report, which is no
// output of the script).
class OutputCapture {
public:
  explicit OutputCapture(int fd = STDOUT_FILENO) : file_(std::tmpfile()), fd_(fd) {
    std::fflush(stdout);
    std::fflush(stderr);
    saved_ = dup(fd_);
    dup2(fileno(file_), fd_);
  }
  ~OutputCapture() { std::fclose(file_); }
  // Everything the script wrote since the last call.
  std::string take() {
    Qel_ConsoleFlush();
    std::fflush(stdout);
    std::fflush(stderr);
    long end = lseek(fd_, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(end - taken_), '\0');
    if (!text.empty() && pread(fd_, text.data(), text.size(), taken_) < 0)
      text.clear();
    taken_ = end;
    return text;
  }
  void end() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_, fd_);
    close(saved_);
  }

private:
  FILE *file_;
  int fd_;
  int saved_ = -1;
  long taken_ = 0;
};

std::string exceptionText(cQelException *e) { return e && e->GetText() ? e->GetText() : ""; }

// Runs the script statement by statement, as Qel_ExecuteSource does, noting
// each error with the line the lexer stands on when it is raised.
void runScript(std::string text, OutputCapture &capture, OutputCapture &errors, std::string &output,
               std::string &errorOutput, std::vector<RaisedError> &raised) {
  Qel_LexInit(3, nullptr, text.data());
  gQel_Code = nullptr;
  cQelUserProcSym *level = Qel_NewUserProcSym("Compiled String", kQelTypeVoid);
  Qel_SymAppend(Qel_UserProcSymsHead(), level);
  gQel_CompileStringProc = level;
  gQel_CompileStringYValue.sym = level;
  gQel_SrcLastLineSeen = -1;
  while (!gQel_LexEOF) {
    level->upsym_code = nullptr;
    level->upsym_codelen = 0;
    if (Qel_CompileTrappingErrors()) {
      capture.take();
      errors.take(); // the script's own failed compile reports itself
      raised.push_back({ErrorKind::Compile, gQel_LexLineNumber, exceptionText(gQel_RaisedException)});
      break;
    }
    output += capture.take();
    errorOutput += errors.take();
    gQel_PC = 0;
    if (!level->upsym_code)
      continue;
    cQelException *e = nullptr;
    int16_t status = Qel_CallTopLevelStatement(level, &e);
    output += capture.take();
    // An error that ends the statement is an expectation of its own: its
    // report is left out, as a failed compile's is.
    std::string reported = errors.take();
    if (!status)
      errorOutput += reported;
    if (status)
      raised.push_back({ErrorKind::Runtime, gQel_LexLineNumber, exceptionText(e)});
  }
}

bool matches(const ExpectedError &want, const RaisedError &got) {
  if (want.text != got.text)
    return false;
  return want.kind == ErrorKind::Any || (want.kind == got.kind && want.line == got.line);
}

// Compares; prints each difference.
bool compare(const Expectations &ex, const std::string &output, const std::string &errorOutput,
             const std::vector<RaisedError> &raised) {
  bool ok = true;
  if (output != ex.output) {
    std::printf("output differs\n--- expected\n%s--- actual\n%s---\n", ex.output.c_str(), output.c_str());
    ok = false;
  }
  if (errorOutput != ex.errorOutput) {
    std::printf("standard error differs\n--- expected\n%s--- actual\n%s---\n", ex.errorOutput.c_str(),
                errorOutput.c_str());
    ok = false;
  }
  std::size_t n = std::max(ex.errors.size(), raised.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i < ex.errors.size() && i < raised.size() && matches(ex.errors[i], raised[i]))
      continue;
    ok = false;
    if (i < ex.errors.size()) {
      const ExpectedError &e = ex.errors[i];
      std::printf("expected %s", kindName(e.kind));
      if (e.kind != ErrorKind::Any)
        std::printf(" on line %d", e.line);
      std::printf(": %s\n", e.text.c_str());
    }
    if (i < raised.size())
      std::printf("  raised %s on line %d: %s\n", kindName(raised[i].kind), raised[i].line,
                  raised[i].text.c_str());
    else
      std::printf("  no further error was raised\n");
  }
  return ok;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCRIPT.dv\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Expectations ex;
  if (!readExpectations(text, ex))
    return 1;
  ScratchFolder scratch;
  if (!scratch.made()) {
    std::fprintf(stderr, "%s: cannot make a folder to run %s in\n", argv[0], argv[1]);
    return 2;
  }

  // The core reads its limit as a user's run does, from the environment.
  if (!ex.memoryLimit.empty())
    setenv("DROVAN_MEM", ex.memoryLimit.c_str(), 1);
  int stackBase = 0;
  char *coreArgs[] = {argv[0], nullptr};
  OutputCapture capture;
  OutputCapture errors(STDERR_FILENO);
  rtdrovan::install();
  Qel_StartCoreForTests(1, coreArgs, &stackBase);
  // Delays take no time and the profiler's times follow them exactly.
  Qel_EnvUseVirtualClock(1);
  capture.take(); // the start-up notice
  errors.take();
  // Errors are reported to the driver, not to a debugger.
  gQel_UseDebugger = 0;
  gQel_CompileWithDebugger = 0;
  std::string output, errorOutput;
  std::vector<RaisedError> raised;
  runScript(text, capture, errors, output, errorOutput, raised);
  capture.end();
  errors.end();
  return compare(ex, output, errorOutput, raised) ? 0 : 1;
}
