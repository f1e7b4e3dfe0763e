// The collection manager started as a user starts it (build/app/tallyhall
// -pd on a folder, headless, played by steps) where its preferences cannot
// be written: a folder this user may only read, and a full disk (a file
// size limit that lets no byte more be written). It starts, says once
// that the preferences cannot be saved and why, opens the current
// collection, and ends through File / Exit; the preferences file keeps
// its bytes and nothing is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/readfile.h"
#include "support/seconduser.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char *name;
  bool secondUser; // run as another user, in a folder of mode 0555
  bool noByteMore; // under a file size limit of 0
  int reason;      // the error the save meets
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class UnwritablePreferences : public testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "unwritable-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    // The second user reaches every file but the preferences' folder.
    fs::create_directories(work_ / "prefs");
    fs::create_directories(work_ / "coll");
    fs::create_directories(work_ / "home");
    fs::copy_file(COINS, work_ / "coll" / "Coins.xml");
    prefs_ = "CM_COLLECTION : \"Coins|" + (work_ / "coll" / "Coins.xml").string() +
             "\"\nZOLM_DETAILS_DISPLAY_FONT : \"Times\"\n";
    std::ofstream(work_ / "prefs" / "prefs.dvl", std::ios::binary) << prefs_;
    for (const fs::path &p : {work_, work_ / "coll", work_ / "prefs"})
      fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(work_ / "home", fs::perms::all);
    fs::permissions(work_ / "coll" / "Coins.xml", fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::others_read);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(work_ / "prefs", fs::perms::owner_all, fs::perm_options::add, ec);
    if (!HasFailure())
      fs::remove_all(work_, ec);
  }

  // The note the user is given, as its text shows on the screen.
  std::string note(int reason) const {
    return "The preferences cannot be saved: " + (work_ / "prefs" / "prefs.dvl").string() +
           " cannot be written (" + std::strerror(reason) +
           "). The collection manager goes on without saving them.";
  }

  // The steps of the user: the note (once) answered with Return, then the
  // collection's window, left through its File / Exit. A note that came
  // again, or no collection window, leaves the program waiting on spent
  // steps or pointing at nothing: it ends with status 1.
  void writeSteps(int reason) const {
    std::ofstream(work_ / "user.steps") << "sleep 1\nmoveon \"*\" \"" << note(reason)
                                        << "\"\nkey Return\nsleep 1\nmenu \"File\"\nsleep 0.3\n"
                                           "menu \"\" \"Exit\"\nsleep 0.5\n";
  }

  // Runs the application as the README starts it; answers its wait
  // status, and what it printed on its standard output and error (through
  // a pipe, which no file size limit stops).
  int start(bool noByteMore, std::string &output) const {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
      return -1;
    const pid_t child = fork();
    if (child == 0) {
      if (noByteMore) {
        const rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
      }
      dup2(pipe[1], 1);
      dup2(pipe[1], 2);
      const int nothing = ::open("/dev/null", O_RDONLY);
      dup2(nothing, 0);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("HOME", (work_ / "home").c_str(), 1);
      setenv("DROVAN_CHECKS", "all", 1);
      setenv("DROVAN_DISPLAY", "headless", 1);
      setenv("DROVAN_INPUT", (work_ / "user.steps").c_str(), 1);
      const std::string pd = "-pd" + (work_ / "prefs").string();
      execl(TALLYHALL_HOST, TALLYHALL_HOST, pd.c_str(), static_cast<char *>(nullptr));
      std::fprintf(stderr, "cannot start %s: %s\n", TALLYHALL_HOST, std::strerror(errno));
      _exit(127);
    }
    ::close(pipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;)
      if (n > 0)
        output.append(buffer, static_cast<std::size_t>(n));
      else if (errno != EINTR)
        break;
    ::close(pipe[0]);
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child)
      return -1;
    return status;
  }

  fs::path work_;
  std::string prefs_;
};

TEST_P(UnwritablePreferences, TheApplicationStartsSaysWhyOnceAndKeepsTheFile) {
  const Case &c = GetParam();
  writeSteps(c.reason);
  bool ended = false;
  std::string output;
  if (c.secondUser) {
    fs::permissions(work_ / "prefs",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // What it printed comes back through a file the second user writes.
    const fs::path said = work_ / "home" / "said";
    const std::optional<bool> ran = asSecondUser([&] {
      std::string printed;
      const int status = start(c.noByteMore, printed);
      std::ofstream(said, std::ios::binary) << printed;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
    if (!ran)
      GTEST_SKIP() << "this suite cannot start a program as another user";
    ended = *ran;
    output = readFile(said.string());
  } else {
    const int status = start(c.noByteMore, output);
    ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  EXPECT_TRUE(ended) << output;
  EXPECT_EQ(output.find("Fatal error"), std::string::npos) << output;
  EXPECT_EQ(readFile((work_ / "prefs" / "prefs.dvl").string()), prefs_);
  std::vector<std::string> beside;
  for (const auto &e : fs::directory_iterator(work_ / "prefs"))
    beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"prefs.dvl"});
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritablePreferences,
                         testing::Values(Case{"ReadOnlyFolder", true, false, EACCES},
                                         Case{"FullDisk", false, true, EFBIG}),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
