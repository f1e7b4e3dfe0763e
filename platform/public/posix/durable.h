// Writes that survive a crash: a file written beside its target is put on
// disk before it is renamed over the target, and the folder after, so that
// the rename never leaves an empty or half-written file in the target's
// place.
#ifndef PLATFORM_POSIX_DURABLE_H
#define PLATFORM_POSIX_DURABLE_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace posixfile {

// Puts the bytes of a written and closed file on disk; false when they may
// not be there.
inline bool syncFile(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Puts a folder's entries on disk. A file system that cannot sync a folder
// keeps the rename anyway.
inline void syncFolder(const std::string &folder) {
  const int fd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

// Puts the entries of the folder of path on disk.
inline void syncFolderOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  syncFolder(slash == std::string::npos ? "." : path.substr(0, slash));
}

// Renames a written and closed file over target once it is on disk, then
// puts the rename on disk; false, with target untouched, when either step
// fails.
inline bool renameSynced(const std::string &written, const std::string &target) {
  if (!syncFile(written) || std::rename(written.c_str(), target.c_str()) != 0)
    return false;
  syncFolderOf(target);
  return true;
}

} // namespace posixfile

#endif
