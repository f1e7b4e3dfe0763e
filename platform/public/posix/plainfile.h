// Files opened only when they are plain ones: a pipe would wait for a
// writer, and a device such as /dev/zero read on without end. Pictures,
// workbooks, imports and the language's data files are read through here.
#ifndef PLATFORM_POSIX_PLAINFILE_H
#define PLATFORM_POSIX_PLAINFILE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace posixfile {

// Whether `path` names a plain file (through links).
inline bool isPlain(const char *path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// `path` opened with the stdio `mode` when it names a plain file, else
// null. The open itself does not wait: a pipe without a writer would
// block it.
inline std::FILE *openPlain(const char *path, const char *mode) {
  if (!path || !*path || !mode)
    return nullptr;
  const bool update = std::strchr(mode, '+') != nullptr;
  const int fd = ::open(path, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat st;
  std::FILE *file = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    file = ::fdopen(fd, mode);
  if (!file)
    ::close(fd);
  return file;
}

} // namespace posixfile

#endif
