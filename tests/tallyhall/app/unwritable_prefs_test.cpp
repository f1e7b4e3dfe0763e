// The collection manager started as a user starts it (build/app/tallyhall
// -pd on a folder, headless, played by steps) where its preferences cannot
// be written: a folder this user may only read, a full disk (a file size
// limit that lets no byte more be written), a file this user may not read
// or may not write in a folder the user may write, a link to a device. It
// starts, says once that the preferences cannot be saved and why, opens
// the current collection when it could read it, and ends through File /
// Exit or the control window's Exit; the preferences file keeps its bytes
// and nothing is left beside it: not even under a new inode, for the
// superuser's own read-only file too. A damaged file (random bytes, junk,
// a call without its ";" before the user's statements, a name given
// twice) is kept beside under a new name before the first save replaces
// it, and one note names that copy; the saves after it say nothing, and a
// save that fails (a full disk) keeps no copy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/readfile.h"
#include "support/seconduser.h"

namespace fs = std::filesystem;

namespace {

// The preferences file as the user left it.
enum class Prefs {
  Plain,         // the user's, naming the collection
  InReadOnly,    // the same in a folder of mode 0555
  Unreadable,    // the user's, of mode 0000
  ReadOnly,      // the user's, of mode 0444
  RootsReadOnly, // the superuser's, of mode 0444
  RandomBytes,   // 4 KB of random bytes
  Junk,          // 10 MB of lines that are no statements
  LinkToDevFull, // a link to /dev/full
  CallLeftOpen,  // a call without its ";" before the user's statements
  NameTwice,     // the current collection given twice, the later one the user's
};

struct Case {
  const char *name;
  Prefs prefs;
  bool secondUser;    // run as another user
  bool noByteMore;    // under a file size limit of 0
  const char *reason; // the note's reason; null: the save goes through
  bool opens;         // the current collection opens
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class UnwritablePreferences : public testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "unwritable-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    // The second user reaches every file; the preferences' folder is its
    // own to write unless the case says otherwise.
    fs::create_directories(work_ / "prefs");
    fs::create_directories(work_ / "coll");
    fs::create_directories(work_ / "home");
    fs::copy_file(COINS, work_ / "coll" / "Coins.xml");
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

  fs::path prefsFile() const { return work_ / "prefs" / "prefs.dvl"; }

  // Leaves the preferences as the case has them; answers their bytes.
  std::string place(const Case &c) const {
    const Prefs kind = c.prefs;
    const fs::path file = prefsFile();
    if (kind == Prefs::LinkToDevFull) {
      fs::create_symlink("/dev/full", file);
      fs::permissions(work_ / "prefs", fs::perms::all);
      return {};
    }
    std::string bytes = "CM_COLLECTION : \"Coins|" + (work_ / "coll" / "Coins.xml").string() +
                        "\"\nZOLM_DETAILS_DISPLAY_FONT : \"Times\"\n";
    if (kind == Prefs::RandomBytes) {
      std::mt19937 random(7);
      bytes.assign(4096, '\0');
      for (char &c : bytes)
        c = static_cast<char>(random());
    } else if (kind == Prefs::Junk) {
      bytes.clear();
      for (int line = 0; bytes.size() < (10u << 20); ++line)
        bytes += "junk " + std::to_string(line) + ": <" + std::string(100, 'x') + ">\n";
    } else if (kind == Prefs::CallLeftOpen) {
      bytes = "cSetPref(\"A_CALL\", \"x\")\n" + bytes;
    } else if (kind == Prefs::NameTwice) {
      bytes = "CM_COLLECTION : \"Gone|/nowhere/Gone.xml\"\n" + bytes;
    }
    std::ofstream(file, std::ios::binary) << bytes;
    const mode_t mode = kind == Prefs::Unreadable                                 ? 0000
                        : kind == Prefs::ReadOnly || kind == Prefs::RootsReadOnly ? 0444
                                                                                  : 0644;
    const SecondUser user = secondUser();
    const bool roots = kind == Prefs::RootsReadOnly || kind == Prefs::InReadOnly;
    if (c.secondUser && geteuid() == 0 && !roots && chown(file.c_str(), user.uid, user.gid) != 0)
      ADD_FAILURE() << "chown: " << std::strerror(errno);
    ::chmod(file.c_str(), mode);
    if (kind == Prefs::InReadOnly)
      fs::permissions(work_ / "prefs",
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    else if (kind != Prefs::Plain)
      fs::permissions(work_ / "prefs", fs::perms::all);
    return bytes;
  }

  // The note the user is given, as its text shows on the screen.
  std::string note(const Case &c) const {
    const std::string file = prefsFile().string();
    if (!c.reason)
      return "Some of the preferences in " + file + " could not be read. The file is kept as " + file +
             ".unread, and the preferences are saved without them.";
    return "The preferences cannot be saved: " + file + " cannot be written (" + c.reason +
           "). The collection manager goes on without saving them.";
  }

  // The steps of the user: the note (once) answered with Return, then the
  // collection's window, left through its File / Exit, or the control
  // window, left through its Exit. A note that came again, or another
  // window, leaves the program waiting on spent steps or pointing at
  // nothing: it ends with status 1.
  void writeSteps(const Case &c) const {
    std::ofstream steps(work_ / "user.steps");
    steps << "sleep 1\nmoveon \"*\" \"" << note(c) << "\"\nkey Return\nsleep 1\n";
    if (c.opens)
      steps << "menu \"File\"\nsleep 0.3\nmenu \"\" \"Exit\"\nsleep 0.5\n";
    else
      steps << "moveon \"*\" \"[No collection selected.]\"\nclickon \"*\" \"Exit\"\nsleep 0.5\n";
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

  // Starts the application as the case says, played by its steps, and
  // checks what it left of the preferences file old (its bytes).
  void startAndCheck(const Case &c, const std::string &old) const {
    writeSteps(c);
    struct stat before = {};
    lstat(prefsFile().c_str(), &before);
    bool ended = false;
    std::string output;
    if (c.secondUser) {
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
    std::vector<std::string> beside;
    for (const auto &e : fs::directory_iterator(work_ / "prefs"))
      beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    struct stat after = {};
    lstat(prefsFile().c_str(), &after);
    if (c.prefs == Prefs::LinkToDevFull) {
      EXPECT_TRUE(fs::is_symlink(prefsFile()));
      EXPECT_EQ(beside, std::vector<std::string>{"prefs.dvl"});
    } else if (!c.reason) {
      EXPECT_EQ(beside, (std::vector<std::string>{"prefs.dvl", "prefs.dvl.unread"}));
      EXPECT_TRUE(readFile(prefsFile().string() + ".unread") == old) << "the copy differs from the old file";
    } else {
      EXPECT_EQ(beside, std::vector<std::string>{"prefs.dvl"});
      EXPECT_TRUE(readFile(prefsFile().string()) == old) << "the file changed";
      EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    }
  }

  fs::path work_;
};

TEST_P(UnwritablePreferences, TheApplicationStartsSaysWhyOnceAndKeepsTheFile) {
  const Case &c = GetParam();
  startAndCheck(c, place(c));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritablePreferences,
    testing::Values(Case{"ReadOnlyFolder", Prefs::InReadOnly, true, false, "Permission denied", true},
                    Case{"FullDisk", Prefs::Plain, false, true, "File too large", true},
                    Case{"UnreadableFile", Prefs::Unreadable, true, false, "Permission denied", false},
                    Case{"ReadOnlyFile", Prefs::ReadOnly, true, false, "Permission denied", true},
                    Case{"RootsReadOnlyFile", Prefs::RootsReadOnly, true, false, "Permission denied", true},
                    Case{"RootsReadOnlyFileAsRoot", Prefs::RootsReadOnly, false, false, "Permission denied",
                         true},
                    Case{"RandomBytes", Prefs::RandomBytes, true, false, nullptr, false},
                    Case{"TenMegabytesOfJunk", Prefs::Junk, true, false, nullptr, false},
                    Case{"CallLeftOpen", Prefs::CallLeftOpen, true, false, nullptr, true},
                    Case{"NameGivenTwice", Prefs::NameTwice, true, false, nullptr, true},
                    Case{"LinkToDevFull", Prefs::LinkToDevFull, true, false, "Not a plain file", false}),
    [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// A damaged file on a full disk: each start's saves fail and keep no
// copy, however many starts there are; the first start with room keeps
// the file once, before its save replaces it, and its note names that copy.
class DamagedPreferencesOnAFullDisk : public UnwritablePreferences {};

TEST_P(DamagedPreferencesOnAFullDisk, OnlyTheSaveThatGoesThroughKeepsACopy) {
  const Case &c = GetParam();
  const std::string old = place(c);
  Case full = c;
  full.noByteMore = true;
  full.reason = "File too large";
  for (int start = 0; start < 2 && !HasFailure() && !IsSkipped(); ++start)
    startAndCheck(full, old);
  if (!HasFailure() && !IsSkipped())
    startAndCheck(c, old);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, DamagedPreferencesOnAFullDisk,
    testing::Values(Case{"CallLeftOpen", Prefs::CallLeftOpen, true, false, nullptr, true},
                    Case{"NameGivenTwice", Prefs::NameTwice, true, false, nullptr, true},
                    Case{"RandomBytes", Prefs::RandomBytes, true, false, nullptr, false}),
    [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
