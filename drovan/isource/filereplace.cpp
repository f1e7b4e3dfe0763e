#include "isource/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "isource/fileinfo.h"

namespace {

// The file a path finally names: its links resolved, or the path itself
// when it names nothing yet.
std::string finalTarget(const std::string &path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The marker around the six letters mkostemps fills in.
constexpr const char *kMarkBefore = ".drovan-";
constexpr const char *kMarkAfter = ".partial";
constexpr std::size_t kRandom = 6;

std::string folderOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of a temporary's name: the target's name, cut so that it and
// the marked letters fit the longest name the folder takes (never inside
// a character's bytes), then the first marker.
std::string temporaryStem(const std::string &target) {
  std::string name = nameOf(target);
  long most = pathconf(folderOf(target).c_str(), _PC_NAME_MAX);
  if (most <= 0)
    most = NAME_MAX;
  const std::size_t marks = std::strlen(kMarkBefore) + kRandom + std::strlen(kMarkAfter);
  const std::size_t keep =
      static_cast<std::size_t>(most) > marks ? static_cast<std::size_t>(most) - marks : 0;
  if (name.size() > keep) {
    std::size_t n = keep;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
      --n;
    name.resize(n);
  }
  return name + kMarkBefore;
}

bool isRandomLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Puts the folder's entries on disk, so that a rename in it survives a
// crash. A file system that cannot sync a folder keeps the rename anyway.
void syncFolderOf(const std::string &path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  fsync(fd);
  close(fd);
}

// The mode of a file made by a plain create: 0666 less the umask.
mode_t createMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

} // namespace

int QelFileReplacement::makeTemporary(const std::string &target, std::string &temporary) {
  const std::size_t slash = target.rfind('/');
  temporary = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + temporaryStem(target) +
              std::string(kRandom, 'X') + kMarkAfter;
  const int fd = mkostemps(temporary.data(), static_cast<int>(std::strlen(kMarkAfter)), O_CLOEXEC);
  if (fd < 0)
    temporary.clear();
  return fd;
}

bool QelFileReplacement::isTemporaryOf(const std::string &entry, const std::string &target) {
  // The marker's end first: a clean-up asks this of every name in a folder,
  // and the stem costs a system call.
  const std::size_t after = std::strlen(kMarkAfter);
  if (entry.size() <= kRandom + after || entry.compare(entry.size() - after, after, kMarkAfter) != 0)
    return false;
  const std::string stem = temporaryStem(target);
  if (entry.size() != stem.size() + kRandom + after || entry.compare(0, stem.size(), stem) != 0)
    return false;
  for (std::size_t i = stem.size(); i < stem.size() + kRandom; ++i)
    if (!isRandomLetter(entry[i]))
      return false;
  return true;
}

QelFileReplacement::QelFileReplacement(const char *path) {
  if (path && *path)
    target_ = finalTarget(Qel_LocalSystemPath(path));
}

QelFileReplacement::~QelFileReplacement() { abandon(); }

std::FILE *QelFileReplacement::open(const char *mode) {
  abandon();
  if (target_.empty())
    return nullptr;
  struct stat old;
  const bool exists = stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode))
    return nullptr;
  // The rename needs only the folder's permission: a file the user may
  // not write, or one nobody may (even the superuser), is not replaced.
  if (exists && (access(target_.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
    return nullptr;
  mode_ = exists ? old.st_mode & 07777 : createMode();
  int fd = makeTemporary(target_, temporary_);
  if (fd < 0)
    return nullptr;
  // The new file keeps the old one's owner; one whose owner cannot be kept
  // is refused rather than taken over.
  if (exists && (old.st_uid != geteuid() || old.st_gid != getegid()) &&
      fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_uid != geteuid()) {
    close(fd);
    abandon();
    return nullptr;
  }
  file_ = fdopen(fd, mode);
  if (!file_) {
    close(fd);
    abandon();
  }
  return file_;
}

bool QelFileReplacement::commit() {
  if (!file_)
    return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  ok = fchmod(fileno(file_), mode_) == 0 && ok;
  ok = fsync(fileno(file_)) == 0 && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    abandon();
    return false;
  }
  temporary_.clear();
  syncFolderOf(target_);
  return true;
}

void QelFileReplacement::abandon() {
  if (file_)
    std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty())
    unlink(temporary_.c_str());
  temporary_.clear();
}
