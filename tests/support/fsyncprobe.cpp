/*
 * Takes the place of the C library's fsync and appends the device and inode of each descriptor
 * fstat accepts to one process-wide list; a probe keeps only the list's length at its construction
 * and searches from there.
 */
#include "support/fsyncprobe.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<dev_t, ino_t>> &synced() {
  static std::vector<std::pair<dev_t, ino_t>> calls;
  return calls;
}

} // namespace

extern "C" int fsync(int fd) {
  static const auto system = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  if (fstat(fd, &st) == 0)
    synced().emplace_back(st.st_dev, st.st_ino);
  return system(fd);
}

FsyncProbe::FsyncProbe() : first_(synced().size()) {}

// Matching by inode finds a file synced under a temporary name after its rename; with first_ 2, a
// match at index 4 gives 2.
int FsyncProbe::lastSyncOf(const std::string &path) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return -1;
  const auto &calls = synced();
  for (std::size_t i = calls.size(); i > first_; --i)
    if (calls[i - 1] == std::make_pair(st.st_dev, st.st_ino))
      return static_cast<int>(i - 1 - first_);
  return -1;
}
