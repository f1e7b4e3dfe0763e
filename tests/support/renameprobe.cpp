#include "support/renameprobe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "posix/temporaries.h"
#include "support/ownermodes.h"

namespace {

struct Renamed {
  std::string to;
  bool named;  // the rename went through
  bool looked; // and the file was looked at there
  dev_t dev;
  ino_t ino;
  bool locked;
};

std::vector<Renamed> &renamed() {
  static std::vector<Renamed> calls;
  return calls;
}

int gProbes = 0;
int gCleaningProbes = 0;

// The steps around the next move aside of one leftover.
struct AroundMove {
  std::string path;
  std::function<void()> before, after;
  bool ran = false;
};
AroundMove gAround;

// A clean-up's move of a file (a leftover, or a file it wrote) to a new
// marked temporary of the file's own name, to check it there.
bool isMoveAside(const char *from, const char *to) {
  using namespace posixfile::temporaries;
  const std::string source = nameOf(from), target = nameOf(to);
  return isMarkedTemporary(target) &&
         stemOf(target) == (isMarkedTemporary(source) ? stemOf(source) : temporaryStem(from));
}
// The clean-up's own renames go through unprobed.
thread_local bool tCleaning = false;

// Any lock conflicts with a write lock: asked from a descriptor of its
// own, every other one's shows, this process's too.
void lookAtRenamed(Renamed &call) {
  const int fd = ::open(call.to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat st;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fstat(fd, &st) == 0 && fcntl(fd, F_OFD_GETLK, &lock) == 0) {
    call.looked = true;
    call.dev = st.st_dev;
    call.ino = st.st_ino;
    call.locked = lock.l_type != F_UNLCK;
  }
  ::close(fd);
}

} // namespace

extern "C" int rename(const char *from, const char *to) noexcept {
  static const auto system =
      reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
  if (tCleaning)
    return system(from, to);
  if (gCleaningProbes > 0 &&
      posixfile::temporaries::isMarkedTemporary(posixfile::temporaries::nameOf(from))) {
    const ModesApply asOwner;
    tCleaning = true;
    posixfile::removeUnheld(from, std::numeric_limits<std::time_t>::max());
    tCleaning = false;
  }
  const bool around =
      !gAround.ran && (gAround.before || gAround.after) && gAround.path == from && isMoveAside(from, to);
  if (around) {
    gAround.ran = true;
    if (gAround.before)
      gAround.before();
  }
  const int result = system(from, to);
  if (around && gAround.after)
    gAround.after();
  if (gProbes == 0)
    return result;
  Renamed call{to, result == 0, false, 0, 0, false};
  if (call.named)
    lookAtRenamed(call);
  renamed().push_back(call);
  return result;
}

RenameProbe::RenameProbe(bool cleanUpFirst) : first_(renamed().size()), cleanUpFirst_(cleanUpFirst) {
  ++gProbes;
  gCleaningProbes += cleanUpFirst_;
}

RenameProbe::~RenameProbe() {
  --gProbes;
  gCleaningProbes -= cleanUpFirst_;
  gAround = AroundMove();
}

void RenameProbe::aroundMoveAside(const std::string &path, std::function<void()> before,
                                  std::function<void()> after) {
  gAround = AroundMove{path, std::move(before), std::move(after), false};
}

bool RenameProbe::movedAside() const { return gAround.ran; }

std::optional<bool> RenameProbe::lockedWhenRenamedTo(const std::string &path) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return std::nullopt;
  const auto &calls = renamed();
  for (std::size_t i = calls.size(); i > first_; --i)
    if (calls[i - 1].looked && calls[i - 1].dev == st.st_dev && calls[i - 1].ino == st.st_ino)
      return calls[i - 1].locked;
  return std::nullopt;
}

bool RenameProbe::renamedTo(const std::string &path) const {
  const auto &calls = renamed();
  for (std::size_t i = first_; i < calls.size(); ++i)
    if (calls[i].named && calls[i].to == path)
      return true;
  return false;
}
