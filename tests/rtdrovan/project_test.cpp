// Projects and the console loop, through the drovan program itself: the
// trace modes end the process with the run's status, a stand-alone run
// ends with main, and without a project the console reads standard input.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "rtdrovan/project.h"

namespace {

struct Outcome {
  int status;
  std::string out;
};

class Projects : public testing::Test {
protected:
  void SetUp() override {
    const char *bin = std::getenv("DROVAN_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    drovan_ = std::string(bin) + "/drovan";
    char pattern[] = "/tmp/drovan-project-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  void write(const std::string &name, const std::string &text) { std::ofstream(dir_ + "/" + name) << text; }
  // Runs drovan with the arguments and standard input, in the temporary folder.
  Outcome run(const std::string &args, const std::string &input = "") {
    write("stdin.txt", input);
    std::string command = "cd '" + dir_ + "' && '" + drovan_ + "' " + args + " < stdin.txt > out.txt 2>&1";
    int raw = std::system(command.c_str());
    std::ifstream in(dir_ + "/out.txt");
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
  }
  void project(const std::string &mainBody) {
    write("app.dvp", "# the test application\n\n  lib/twice.dv  \n" + dir_ + "/main.dv\n");
    std::system(("mkdir -p '" + dir_ + "/lib'").c_str());
    write("lib/twice.dv", "long twice(long x) { return 2 * x; }\n");
    write("main.dv", "long g;\nvoid recurse() { recurse(); }\nvoid main() { " + mainBody + " }\n");
  }

  std::string drovan_, dir_;
};

TEST_F(Projects, ReadingSkipsCommentsAndResolvesPaths) {
  write("p.dvp", "# comment\n\n  a.dv\r\n  # indented comment\nsub/b.dv\n/abs/c.dv\n");
  rtdrovan::Project p;
  std::string error;
  ASSERT_TRUE(rtdrovan::readProject(dir_ + "/p.dvp", p, error)) << error;
  EXPECT_EQ(p.sources, (std::vector<std::string>{dir_ + "/a.dv", dir_ + "/sub/b.dv", "/abs/c.dv"}));
  EXPECT_FALSE(rtdrovan::readProject(dir_ + "/none.dvp", p, error));
  EXPECT_EQ(error, "Can't open project file: " + dir_ + "/none.dvp");
}

TEST_F(Projects, TraceModesEndWithTheRunsStatus) {
  project("g = twice(21);");
  for (const char *mode : {"-tr", "-gl"}) {
    Outcome r = run(std::string("-nw ") + mode + " app.dvp");
    EXPECT_EQ(r.status, 0) << mode << r.out;
    EXPECT_NE(r.out.find("Drovan (R) Version"), std::string::npos) << r.out;
  }
  project("recurse();");
  Outcome r = run("-nw -tr app.dvp");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Ran out of stack space"), std::string::npos) << r.out;
}

// A top-level statement of a source that ends in an error fails the load
// whether or not statements follow it in its file: main does not run and
// the trace modes end with status 1.
TEST_F(Projects, TopLevelErrorFailsTheLoadWhereverItStands) {
  const struct {
    const char *position;
    const char *project;
    const char *source;
  } cases[] = {
      {"last", "a.dv\n", "long zero = 0;\nvoid main() { 0 <: \"main ran\\n\"; }\n0 <: 1 / zero;\n"},
      {"followed", "a.dv\n",
       "long zero = 0;\n0 <: 1 / zero;\nvoid main() { 0 <: \"main ran\\n\"; }\n0 <: 2;\n"},
      // main lies in the source that is not read.
      {"followed, a source after it", "a.dv\nb.dv\n", "long zero = 0;\n0 <: 1 / zero;\n0 <: 2;\n"},
  };
  for (const auto &c : cases) {
    write("app.dvp", c.project);
    write("a.dv", c.source);
    write("b.dv", "void main() { 0 <: \"main ran\\n\"; }\n");
    for (const char *mode : {"-tr", "-gl"}) {
      Outcome r = run(std::string("-nw ") + mode + " app.dvp");
      EXPECT_EQ(r.status, 1) << c.position << " " << mode << "\n" << r.out;
      EXPECT_NE(r.out.find("Runtime Error: Division by zero"), std::string::npos)
          << c.position << " " << mode;
      EXPECT_EQ(r.out.find("main ran"), std::string::npos) << c.position << " " << mode << "\n" << r.out;
    }
  }
}

TEST_F(Projects, MissingSourceFailsTheRun) {
  write("app.dvp", "gone.dv\n");
  Outcome r = run("-nw -tr app.dvp");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Can't open source file: " + dir_ + "/gone.dv"), std::string::npos) << r.out;
}

TEST_F(Projects, TraceWithoutMainIsReported) {
  write("app.dvp", "lib.dv\n");
  write("lib.dv", "long twice(long x) { return 2 * x; }\n");
  for (const char *mode : {"-tr", "-gl"}) {
    Outcome r = run(std::string("-nw ") + mode + " app.dvp");
    EXPECT_EQ(r.status, 1) << mode << r.out;
    EXPECT_NE(r.out.find("Can't run: no main() routine defined"), std::string::npos) << mode << r.out;
  }
}

TEST_F(Projects, StandAloneRunEndsWithMain) {
  project("g = twice(21);");
  EXPECT_EQ(run("-r app.dvp").status, 0);
  project("recurse();");
  Outcome r = run("-r app.dvp");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Uncaught error: Ran out of stack space"), std::string::npos) << r.out;
}

TEST_F(Projects, ConsoleReadsStandardInput) {
  Outcome r = run("-nw", "long twice(long x)\n{\n  return 2 * x;\n}\ntwice(21);\n\"done\";\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("42\n\"done\""), std::string::npos) << r.out;
  // A compile error stops one statement; the next lines still run.
  r = run("-nw", "undefinedThing(;\n7 * 6;\n");
  EXPECT_NE(r.out.find("Compile Error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("42"), std::string::npos) << r.out;
}

// At a terminal a unit may span lines: a definition is compiled once the
// line that closes it is entered, and the unit after it on that line runs.
TEST_F(Projects, TerminalReadsAUnitOverSeveralLines) {
  termios mode{};
  cfmakeraw(&mode);
  mode.c_lflag |= ICANON; // lines and the end of input as a person types them
  mode.c_cc[VEOF] = 4;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, &mode, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(drovan_.c_str(), drovan_.c_str(), "-nw", static_cast<char *>(nullptr));
    _exit(127);
  }
  const std::string input = "void spans() {\n"
                            "  0 <: \"body ran\\n\";\n"
                            "  if (1) { 0 <: \"nested block ran\\n\"; }\n"
                            "} 0 <: \"after the definition\\n\";\n"
                            "spans();\n"
                            "\x04";
  ASSERT_EQ(::write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  std::string out;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n > 0)
      out.append(chunk, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break; // EIO once the program has ended
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  const std::size_t after = out.find("after the definition\n");
  EXPECT_NE(after, std::string::npos) << out;
  EXPECT_NE(out.find("body ran\nnested block ran\n", after), std::string::npos) << out;
}

TEST_F(Projects, LibraryWithMainRunsItUnlessNr) {
  Outcome r = run(std::string("'") + MAINLIB_PATH + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("library main ran"), std::string::npos) << r.out;
  r = run(std::string("-nr '") + MAINLIB_PATH + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("library main ran"), std::string::npos) << r.out;
  // Without windows something to run needs a trace mode.
  r = run(std::string("-nw '") + MAINLIB_PATH + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("The -nw switch can only be used with -gl or -tr"), std::string::npos) << r.out;
}

TEST_F(Projects, CommandLineMessagesFromTheProgram) {
  Outcome r = run("-r x.so");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("-r switch can only be used with project filename"), std::string::npos) << r.out;
  r = run("-vernum");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\nDROVAN_VERSION = "), std::string::npos) << r.out;
}

} // namespace
