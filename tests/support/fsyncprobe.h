// The test program's own fsync (fsyncprobe.cpp, built into the programs
// that include this): each call is noted, with the file or folder it
// synced, before the system's fsync does the work. A probe reads the
// calls made while it lived.
#ifndef DROVAN_TESTS_FSYNCPROBE_H
#define DROVAN_TESTS_FSYNCPROBE_H

#include <string>

class FsyncProbe {
public:
  FsyncProbe();
  // The position among this probe's calls of the last that synced path
  // (a file or a folder, as it is now); -1 when none did.
  int lastSyncOf(const std::string &path) const;

private:
  std::size_t first_;
};

#endif
