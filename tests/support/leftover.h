// What may lie beside a file before it is written, for tests that the
// next write takes away only what a killed write left: that write's marked
// temporary (no writer holds it, and it is older than the test program)
// and a file of the user's named like a temporary of the old, unmarked kind.
#ifndef DROVAN_TESTS_SUPPORT_LEFTOVER_H
#define DROVAN_TESTS_SUPPORT_LEFTOVER_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "posix/temporaries.h"
#include "support/readfile.h"

class LeftoversBeside {
public:
  explicit LeftoversBeside(const std::string &target)
      : killed_(killedWriteLeftover(target)), users_(target + ".Ab12Cd") {
    std::ofstream(users_) << kUsers;
  }

  // Whether both were made.
  bool made() const { return !killed_.empty() && readFile(users_) == kUsers; }

  // Whether a write since took the killed write's temporary away and left
  // the user's file as it was.
  ::testing::AssertionResult onlyTheKilledWritesGone() const {
    if (access(killed_.c_str(), F_OK) == 0)
      return ::testing::AssertionFailure() << "left behind: " << killed_;
    if (readFile(users_) != kUsers)
      return ::testing::AssertionFailure() << "the user's file is gone or changed: " << users_;
    return ::testing::AssertionSuccess();
  }

private:
  static constexpr const char *kUsers = "the user's";

  // The temporary's path; empty when none could be made.
  static std::string killedWriteLeftover(const std::string &target) {
    std::string leftover;
    const int fd = posixfile::makeTemporary(target, leftover);
    if (fd < 0)
      return "";
    close(fd);
    const std::time_t hourAgo = std::time(nullptr) - 3600;
    const struct timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    return utimensat(AT_FDCWD, leftover.c_str(), times, 0) == 0 ? leftover : "";
  }

  std::string killed_, users_;
};

#endif
