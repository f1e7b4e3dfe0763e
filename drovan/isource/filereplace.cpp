#include "isource/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "isource/fileinfo.h"
#include "posix/durable.h"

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

// Eight hex digits of a name (FNV-1a), to tell apart long names cut alike.
std::string nameHash(const std::string &name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name)
    h = (h ^ c) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", h);
  return digits;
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
  if (name.size() <= keep)
    return name + kMarkBefore;
  // Names that agree as far as the cut would share a stem, and one file's
  // clean-up would take the other's temporaries: the cut name carries a
  // hash of the whole one.
  const std::string hash = "." + nameHash(name);
  std::size_t n = keep > hash.size() ? keep - hash.size() : 0;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
    --n;
  return name.substr(0, n) + hash + kMarkBefore;
}

bool isRandomLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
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
  if (fd < 0) {
    temporary.clear();
    return fd;
  }
  // Held as long as the file is open (by any copy of fd), so that another
  // process's clean-up leaves a live write alone however long it takes. A
  // file system without such locks still gets its temporary.
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  fcntl(fd, F_OFD_SETLK, &lock);
  return fd;
}

bool QelFileReplacement::removeUnheld(const std::string &temporary) {
  // Opened as its owner may open it, to be locked: for reading, else (a
  // mode that lets the owner only write) for writing.
  short type = F_RDLCK;
  int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    type = F_WRLCK;
    fd = ::open(temporary.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  struct stat st;
  if (fd < 0) {
    // One its owner may neither read nor write no writer holds: a writer's
    // temporary is made 0600 and given only a mode its owner may write (or,
    // for a copy, read).
    return errno == EACCES && lstat(temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & (S_IRUSR | S_IWUSR)) == 0 &&
           unlink(temporary.c_str()) == 0;
  }
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  // Only when the lock is ours is no writer there; a file system that
  // cannot say keeps the file.
  const bool unheld = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                      fcntl(fd, F_OFD_SETLK, &lock) == 0;
  // Removed while the lock is held: a writer cannot take it in between.
  const bool removed = unheld && unlink(temporary.c_str()) == 0;
  close(fd);
  return removed;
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
  // A copy of the descriptor keeps the temporary's lock until it has its
  // final name.
  const int holder = fcntl(fileno(file_), F_DUPFD_CLOEXEC, 0);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  ok = ok && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok)
    abandon();
  if (holder >= 0)
    close(holder);
  if (!ok)
    return false;
  temporary_.clear();
  posixfile::syncFolderOf(target_);
  return true;
}

void QelFileReplacement::abandon() {
  // Removed before it is closed, while its lock still tells it is live.
  if (!temporary_.empty())
    unlink(temporary_.c_str());
  temporary_.clear();
  if (file_)
    std::fclose(file_);
  file_ = nullptr;
}
