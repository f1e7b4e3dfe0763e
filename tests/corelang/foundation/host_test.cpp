// The host program run as a user runs it: switches, DROVAN_MEM, arguments,
// and bad surroundings (no home directory, a working directory too deep).
#include "tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Starts the real executable in a child process and judges it by exit status, standard output and
// standard error. The run function forks, redirects the three standard streams, applies the
// environment and directory changes in the child and collects a Result in the parent. The tests
// then differ only in arguments and surroundings. The executable is found through DROVAN_TEST_BIN,
// which therefore has to be set before the tests start.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  // read gives 0 at end of file and -1 on failure, and both end the loop, so a failure yields the
  // text gathered so far.
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

std::string binDir() {
  const char *bin = std::getenv("DROVAN_TEST_BIN");
  return bin ? bin : "";
}

// Runs the program with the arguments, an environment change and a working
// directory; standard input is empty.
Result run(const std::string &program, const std::vector<std::string> &args,
           const std::vector<std::pair<std::string, const char *>> &env = {}, const std::string &cwd = "") {
  // mkstemp writes the chosen name over the X characters, so these must be writable arrays; unlink
  // needs the final names later. With files instead of pipes the child cannot block on a full pipe
  // while the parent sits in waitpid.
  char outName[] = "/tmp/drovan-host-out-XXXXXX";
  char errName[] = "/tmp/drovan-host-err-XXXXXX";
  int outFd = mkstemp(outName), errFd = mkstemp(errName);
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    for (auto &[name, value] : env) {
      // A null value removes the variable, which differs from setting it to an empty string.
      if (value)
        setenv(name.c_str(), value, 1);
      else
        unsetenv(name.c_str());
    }
    // Statuses 97 and 98 tell a failed chdir or execv apart from the program's own exit codes.
    // _exit also skips the exit handlers and stream buffers inherited from the test process.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
      _exit(97);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (auto &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(98);
  }
  Result r;
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is mapped above 128, as shells do: signal 11 becomes 139.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child's descriptors share their file offset with these, so after its writes the offset
  // stands at the end and reading without the rewind would return nothing.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  r.out = readAll(outFd);
  r.err = readAll(errFd);
  close(outFd);
  close(errFd);
  unlink(outName);
  unlink(errName);
  return r;
}

std::string drovan() { return binDir() + "/drovan"; }

TEST(Host, VernumPrintsTheVersionNumberAndEndsWith0) {
  Result r = run(drovan(), {"-nw", "-vernum"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Equal positions mean that the first mention of the name is the one followed by " = ". Two
  // misses would be equal as well, hence the npos check below.
  ASSERT_EQ(r.out.find("DROVAN_VERSION = "), r.out.find("DROVAN_VERSION"));
  std::size_t at = r.out.find("DROVAN_VERSION = ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // "DROVAN_VERSION = " is 17 characters long, so index 17 holds the first character of the value.
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(r.out[at + 17])) || r.out[at + 17] == '-') << r.out;
}

TEST(Host, NoWindowsPrintsTheBannerAndEndsWith0) {
  Result r = run(drovan(), {"-nw"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Drovan (R) Version 2.1.1\n"), std::string::npos) << r.out;
}

TEST(Host, MemorySetting) {
  struct Case {
    const char *value;
    int status;
  } cases[] = {{"3", 0}, {"2048", 0}, {"2097152", 0}, {"2049", 1}, {"1", 1}, {"abc", 1}};
  // Small values pass although the message gives its limits in bytes: 2048 times 1048576 is
  // exactly the upper limit 2147483648, and 2049 is refused.
  for (const Case &c : cases) {
    Result r = run(drovan(), {"-nw"}, {{"DROVAN_MEM", c.value}});
    EXPECT_EQ(r.status, c.status) << c.value << ": " << r.err;
    if (c.status) {
      EXPECT_NE(r.err.find("Fatal error: $DROVAN_MEM must be between 2097152 (2MB) and "
                           "2147483648 (2048Mb) but is "),
                std::string::npos)
          << r.err;
    }
  }
}

TEST(Host, OnlyTheFirstHundredArgumentsReachMain) {
  // Arguments 1 to 98 are switches ("-nz" does nothing here; more than 16
  // user arguments would be refused); "-vernum" at position 99 counts, at
  // position 100 or later it is never seen.
  std::vector<std::string> args{"-nw"};
  for (int i = 2; i < 99; ++i)
    args.push_back("-nz");
  std::vector<std::string> seen = args;
  seen.push_back("-vernum"); // index 99: the hundredth
  Result r = run(drovan(), seen);
  EXPECT_NE(r.out.find("DROVAN_VERSION"), std::string::npos);

  std::vector<std::string> unseen = args;
  // This filler takes index 99, which pushes the first "-vernum" to index 100.
  unseen.push_back("u99");
  for (int i = 0; i < 20; ++i)
    unseen.push_back("-vernum"); // indices 100 and later
  r = run(drovan(), unseen);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("DROVAN_VERSION"), std::string::npos);
}

TEST(Host, AProgramWithoutAHomeFolderStillStarts) {
  TempDir dir("host");
  std::string copy = dir.path() + "/drovan";
  ASSERT_EQ(std::system(("cp '" + drovan() + "' '" + copy + "'").c_str()), 0);
  // The new folder holds just the program and a link to its library, so there is no home folder
  // beside them.
  ASSERT_EQ(symlink((binDir() + "/libdrovan.so").c_str(), (dir.path() + "/libdrovan.so").c_str()), 0);
  Result r = run(copy, {"-nw"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Drovan (R) Version"), std::string::npos);
}

TEST(Host, AWorkingDirectoryTooDeepEndsCleanly) {
  TempDir dir("host");
  std::string deep = dir.path();
  // mkdir creates one level at a time, so the path grows by 61 characters per step until it
  // reaches at least 700.
  while (deep.size() < 700) {
    deep += "/" + std::string(60, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  Result r = run(drovan(), {"-nw"}, {}, deep);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Fatal error: Couldn't retrieve current path\n"), std::string::npos) << r.err;
}

TEST(Host, NoSignalsSwitchIsAccepted) {
  Result r = run(drovan(), {"-nw", "-nosigs", "-pd/tmp"});
  EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
