// The command line: switches, the project, libraries, workspaces, user
// arguments, the limits and the fatal messages.
#include "corelang/cmdline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/olesrv.h"
#include "corelang/runtime.h"
#include "corelang/workspace.h"

namespace {

// Runs the command line over "drovan" and the given arguments, with the
// windows switch as given, and restores the process's state afterwards.
class CmdLine : public testing::Test {
protected:
  void SetUp() override {
    // A "threadsafe" death test runs the test again in a child that ends
    // without TearDown: the child works in its parent's folder, which the
    // parent removes.
    if (const char *parents = std::getenv(kDirVariable)) {
      dir_ = parents;
    } else {
      char pattern[] = "/tmp/drovan-cmdline-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      dir_ = pattern;
      ownsDir_ = true;
      setenv(kDirVariable, dir_.c_str(), 1);
    }
    savedWindows_ = gQel->WindowsEnabled;
    gQel->WindowsEnabled = 1;
    gQel->UserArguments = Qel_Array(kQelTypeString, 0);
  }
  void TearDown() override {
    gQel->WindowsEnabled = savedWindows_;
    gQel_Logo = 0;
    if (!ownsDir_)
      return;
    unsetenv(kDirVariable);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  int16_t process(std::initializer_list<std::string> args) { return processAs("drovan", args); }
  // The arguments as the program named PROGRAM is given them.
  int16_t processAs(const std::string &program, const std::vector<std::string> &args) {
    storage_.assign({program});
    storage_.insert(storage_.end(), args.begin(), args.end());
    vector_.clear();
    for (std::string &s : storage_)
      vector_.push_back(s.data());
    vector_.push_back(nullptr);
    // Through the environment layer's entry: a test program must not name
    // the layer's argument globals (they would be copied into it).
    Qel_EnvInit(static_cast<int32_t>(storage_.size()), vector_.data());
    return Qel_EnvProcessArgs();
  }
  std::string file(const char *name, const char *text = "") {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  std::vector<std::string> userArgs() {
    std::vector<std::string> out;
    cQelArray *a = gQel->UserArguments;
    for (int32_t i = 0; a && i < a->nElements(); ++i)
      out.push_back(a->getString(i));
    return out;
  }

  static constexpr const char *kDirVariable = "DROVAN_CMDLINE_TEST_DIR";
  std::string dir_;
  bool ownsDir_ = false;
  std::vector<std::string> storage_;
  std::vector<char *> vector_;
  int16_t savedWindows_ = 0;
};

using CmdLineDeathTest = CmdLine;

TEST_F(CmdLine, NoArgumentsShowsTheEnvironment) {
  EXPECT_EQ(process({}), 0);
  EXPECT_EQ(gQel->ShowConsole, 1);
  EXPECT_TRUE(userArgs().empty());
}

TEST_F(CmdLine, ALibraryDefiningMainIsRunWithoutTheConsole) {
  EXPECT_EQ(process({MAINLIB_PATH, "arg"}), 1);
  EXPECT_EQ(gQel->ShowConsole, 0);
  EXPECT_EQ(gQel_CompletedRestore, 1);
  EXPECT_EQ(userArgs(), std::vector<std::string>{"arg"});
  gQel->ShowConsole = 1;
  gQel_CompletedRestore = 0;
}

TEST_F(CmdLine, UserArgumentsInOrderUpToSixteen) {
  std::vector<std::string> expected;
  for (int i = 1; i <= 15; ++i)
    expected.push_back("u" + std::to_string(i));
  expected.push_back("-"); // a lone "-" is an ordinary argument
  process(
      {"u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9", "u10", "u11", "u12", "u13", "u14", "u15", "-"});
  EXPECT_EQ(userArgs(), expected);
}

// Arguments are UTF-8, as the console's input: the program sees the
// internal text, and a project named in UTF-8 is found.
TEST_F(CmdLine, ArgumentsBecomeTheInternalText) {
  process({"h\xC3\xA9llo", "\xE2\x82\xAC", "\xE2\x86\x92"});
  EXPECT_EQ(userArgs(), (std::vector<std::string>{"h\xE9llo", "\x80", "?"}));
}

TEST_F(CmdLineDeathTest, ProjectNamedInUtf8IsFound) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  std::string project = file("caf\xC3\xA9.dvp");
  EXPECT_EXIT(
      {
        process({project});
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(CmdLine, DoubleDashEndsProcessing) {
  process({"a", "--", "not-loaded.so", "-r", "b"});
  EXPECT_EQ(userArgs(), std::vector<std::string>{"a"});
}

TEST_F(CmdLine, LogoAndAutomationSwitches) {
  process({"-nl5", "-notop", "-Embedding", "-pdanything"});
  EXPECT_EQ(gQel_Logo, 5);
  EXPECT_EQ(gQel_NoTop, 1);
  EXPECT_TRUE(userArgs().empty());
  process({"-nl"});
  EXPECT_EQ(gQel_Logo, 1);

  // With no session bus to reach, the server cannot start (ENOENT).
  const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::string savedBus = bus ? bus : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/drovan-test-bus", 1);
  // The failure is a report: standard error.
  testing::internal::CaptureStderr();
  process({"-Automation:3"});
  std::string out = testing::internal::GetCapturedStderr();
  if (bus)
    setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(gQel->UserCLSIDOffset, 3);
  EXPECT_EQ(gQel_runOleServer, 0);
  EXPECT_NE(out.find("Can't  initialize OLE Automation server. Error = 80070002"), std::string::npos) << out;
  gQel->UserCLSIDOffset = 0;
}

// What the run-time library's status box was asked to show, and the
// splash file at that moment.
struct StatusCall {
  int16_t show, kind;
  bool text;
  std::string splash;
  bool operator==(const StatusCall &) const = default;
};
std::vector<StatusCall> gStatusCalls;

void recordStatusBox(int16_t show, int16_t kind, const char *text) {
  gStatusCalls.push_back({show, kind, text != nullptr, gQel_SplashFile ? gQel_SplashFile : ""});
}

// In the Pellorwyn mode without a logo, workspaces named on the command line
// are restored under the splash "pesplash.bmp", taken down afterwards.
TEST_F(CmdLine, PellorwynSplashWhileWorkspacesAreRestored) {
  std::string ws = dir_ + "/splash.dvw";
  Qel_SaveWorkspace(ws.c_str());
  QelRunTime saved = gQel_RunTime;
  gQel_RunTime.statusBox = recordStatusBox;
  int16_t savedPellorwyn = gQel_Pellorwyn;
  struct Case {
    int16_t pellorwyn;
    const char *logo;
    std::vector<StatusCall> expected;
  } cases[] = {
      {1, nullptr, {{1, 0, false, "pesplash.bmp"}, {0, 0, false, "pesplash.bmp"}}},
      {1, "-nl", {}},
      {0, nullptr, {}},
  };
  for (const Case &c : cases) {
    gStatusCalls.clear();
    Qel_EnvFreePtr(gQel_SplashFile);
    gQel_SplashFile = nullptr;
    gQel_Pellorwyn = c.pellorwyn;
    gQel_Logo = 0;
    if (c.logo)
      process({c.logo, ws, "-nr"});
    else
      process({ws, "-nr"});
    EXPECT_EQ(gStatusCalls, c.expected) << c.pellorwyn << " " << (c.logo ? c.logo : "");
    EXPECT_EQ(gQel_InitialLoadComplete, 1);
  }
  gQel_Pellorwyn = savedPellorwyn;
  gQel_RunTime = saved;
  gQel->ShowConsole = 1;
}

TEST_F(CmdLineDeathTest, FatalMessages) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  std::string project = file("p.dvp");
  std::string other = file("q.dvp");
  struct Case {
    std::vector<std::string> args;
    const char *message;
  };
  const Case cases[] = {
      {{"-r", "x.so"}, "-r switch can only be used with project filename"},
      {{"-db", "x.txt"}, "-db switch can only be used with project filename"},
      {{"-r"}, "Usage: drovan \\[\\[ -r \\| -db \\| -tr \\| -gl \\] filename\\] \\[user_args\\]"},
      {{"-r", project, "-db", other}, "Usage: drovan"},
      {{project, other}, "Multiple project files specified on command line"},
      {{dir_ + "/missing.dvp"}, "Can't open project file: .*missing.dvp"},
      {{"no-such-library.so"}, "Can't open file: no-such-library.so"},
      {{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11", "a12", "a13", "a14", "a15", "a16",
        "a17"},
       "Too many command-line arguments"},
  };
  for (const Case &c : cases) {
    EXPECT_EXIT({ processAs("drovan", c.args); }, testing::ExitedWithCode(1), c.message) << c.args[0];
  }
}

// Before the project a switch of no meaning (a "-nl" or "-Automation" that
// is not one, a call for help) is the user's mistake: the usage and the
// switch table, named after the program, and status 2.
TEST_F(CmdLineDeathTest, UnknownSwitchesShowTheUsage) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (const char *sw : {"-nlx", "-Automationx", "-h", "-help", "--help", "-x"}) {
    EXPECT_EXIT(
        {
          processAs("/opt/app/tallyhall", {"first", sw});
        },
        testing::ExitedWithCode(2), "Usage: tallyhall \\[switches\\](.|\n)*  -db P.dvp ")
        << sw;
  }
}

TEST_F(CmdLineDeathTest, UnreadableWorkspacesEndStartUp) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  std::string ws = file("saved.dvw", "plain text that is long enough to hold a header");
  EXPECT_EXIT(process({ws}), testing::ExitedWithCode(1),
              "Failed to restore from workspace file .*saved.dvw:.File is not a valid workspace file");
  EXPECT_EXIT(process({dir_ + "/gone.dvw"}), testing::ExitedWithCode(1), "Can't open file: .*gone.dvw");
}

TEST_F(CmdLineDeathTest, NoWindowsNeedsATraceMode) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  std::string project = file("p.dvp");
  gQel->WindowsEnabled = 0;
  EXPECT_EXIT(process({"-r", project}), testing::ExitedWithCode(1),
              "The -nw switch can only be used with -gl or -tr");
  // With nothing to load or run the core starts up and ends.
  EXPECT_EQ(process({"-nw"}), 0);
}

} // namespace
