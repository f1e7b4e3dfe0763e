#include "support/renameprobe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

struct Renamed {
  dev_t dev;
  ino_t ino;
  bool locked;
};

std::vector<Renamed> &renamed() {
  static std::vector<Renamed> calls;
  return calls;
}

int gProbes = 0;

} // namespace

extern "C" int rename(const char *from, const char *to) noexcept {
  static const auto system =
      reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
  const int result = system(from, to);
  if (result != 0 || gProbes == 0)
    return result;
  const int fd = ::open(to, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0)
    return result;
  // Any lock conflicts with a write lock: asked from a descriptor of its
  // own, every other one's shows, this process's too.
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fstat(fd, &st) == 0 && fcntl(fd, F_OFD_GETLK, &lock) == 0)
    renamed().push_back({st.st_dev, st.st_ino, lock.l_type != F_UNLCK});
  ::close(fd);
  return result;
}

RenameProbe::RenameProbe() : first_(renamed().size()) { ++gProbes; }

RenameProbe::~RenameProbe() { --gProbes; }

std::optional<bool> RenameProbe::lockedWhenRenamedTo(const std::string &path) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return std::nullopt;
  const auto &calls = renamed();
  for (std::size_t i = calls.size(); i > first_; --i)
    if (calls[i - 1].dev == st.st_dev && calls[i - 1].ino == st.st_ino)
      return calls[i - 1].locked;
  return std::nullopt;
}
