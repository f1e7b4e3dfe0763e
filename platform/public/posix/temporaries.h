// Whole files written beside their target under a marked name and renamed
// over it once complete; what a writer killed part-way left is told from
// the user's own files by that name, and from a live write by the lock its
// writer holds, and removed by the next process that writes the target.
// Also what such a write may not replace, and the copy of a target kept
// beside it before it is replaced.
#ifndef PLATFORM_POSIX_TEMPORARIES_H
#define PLATFORM_POSIX_TEMPORARIES_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace posixfile {
namespace temporaries {

// The marker around the six letters mkostemps fills in.
inline constexpr const char *kMarkBefore = ".drovan-";
inline constexpr const char *kMarkAfter = ".partial";
inline constexpr std::size_t kRandom = 6;

inline std::string folderOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

inline std::string nameOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Eight hex digits of a name (FNV-1a), to tell apart long names cut alike.
inline std::string nameHash(const std::string &name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name)
    h = (h ^ c) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", h);
  return digits;
}

// The longest name of a file the folder takes.
inline long longestName(const std::string &folder) {
  const long most = pathconf(folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? most : NAME_MAX;
}

// The start of a temporary's name: the target's name, cut so that it and
// the marked letters fit most, the longest name its folder takes (never
// inside a character's bytes), then the first marker.
inline std::string temporaryStem(const std::string &target, long most) {
  const std::string name = nameOf(target);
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

inline std::string temporaryStem(const std::string &target) {
  return temporaryStem(target, longestName(folderOf(target)));
}

inline bool isRandomLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether a name is a temporary's: a stem, six random letters, the marker's end.
inline bool isMarkedTemporary(const std::string &entry) {
  const std::size_t after = std::strlen(kMarkAfter), before = std::strlen(kMarkBefore);
  if (entry.size() <= before + kRandom + after || entry.compare(entry.size() - after, after, kMarkAfter) != 0)
    return false;
  const std::size_t letters = entry.size() - after - kRandom;
  if (entry.compare(letters - before, before, kMarkBefore) != 0)
    return false;
  for (std::size_t i = letters; i < letters + kRandom; ++i)
    if (!isRandomLetter(entry[i]))
      return false;
  return true;
}

// The stem of a temporary's name (a path or a name), its first marker included.
inline std::string stemOf(const std::string &temporary) {
  return temporary.substr(0, temporary.size() - kRandom - std::strlen(kMarkAfter));
}

// What a clean-up may take: a plain file of this user's, older than given.
inline bool isOwnOldFile(const struct stat &st, std::time_t changedBefore) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime < changedBefore;
}

// The same file, unchanged: a file written over in place keeps its inode,
// and a new one may get a freed inode back, but neither keeps both its
// size and its modification time.
inline bool isSameUnchanged(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Held as long as fd (or a copy of it) is open, so that another process's
// clean-up leaves a live write alone however long it takes. A file system
// without such locks still gets its temporary.
inline void holdWrite(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  fcntl(fd, F_OFD_SETLK, &lock);
}

// A new file of temporary's stem, held; -1 when none can be made.
inline int makeBeside(const std::string &stem, std::string &made) {
  made = stem + std::string(kRandom, 'X') + kMarkAfter;
  const int fd = mkostemps(made.data(), static_cast<int>(std::strlen(kMarkAfter)), O_CLOEXEC);
  if (fd < 0) {
    made.clear();
    return -1;
  }
  // Its owner may open it, and so learn from its lock that it is live,
  // whatever the umask took away.
  fchmod(fd, S_IRUSR | S_IWUSR);
  holdWrite(fd);
  return fd;
}

// Puts a file back under the name it had; a name taken meanwhile is kept.
inline void putBack(const std::string &aside, const std::string &path) {
  if (renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ||
      (errno != EINVAL && errno != ENOSYS))
    return;
  // A file system without the exclusive rename: a link fails as well on a
  // name that is taken.
  if (link(aside.c_str(), path.c_str()) == 0)
    unlink(aside.c_str());
}

// The stem of target's temporaries, its folder in front.
inline std::string stemBeside(const std::string &target) {
  const std::size_t slash = target.rfind('/');
  return target.substr(0, slash == std::string::npos ? 0 : slash + 1) + temporaryStem(target);
}

// The stem of the temporary a file at path is moved aside to: a
// temporary's own, so that one moved aside is still a leftover of its
// target.
inline std::string asideStem(const std::string &path) {
  return isMarkedTemporary(nameOf(path)) ? stemOf(path) : stemBeside(path);
}

} // namespace temporaries

// Removes the file at path (a link as itself) only while it is the file
// checked, unchanged: another program may rename or write files
// meanwhile. It is
// first moved over a new temporary of the same target (so that a clean-up
// killed here leaves a leftover like any other), found there to be that
// file and removed by that name, which no other writer uses; a file that
// had taken its name is put back.
inline bool removeChecked(const std::string &path, const struct stat &checked) {
  using namespace temporaries;
  std::string aside;
  const int holder = makeBeside(asideStem(path), aside);
  if (holder < 0)
    return false;
  const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
  close(holder);
  if (!moved) {
    unlink(aside.c_str());
    return false;
  }
  struct stat now;
  if (lstat(aside.c_str(), &now) == 0 && isSameUnchanged(now, checked))
    return unlink(aside.c_str()) == 0;
  putBack(aside, path);
  return false;
}

// The temporary of a write of target (a path as the file system names it)
// is made beside it, named after it with a fixed marker around six random
// letters or digits: "<name>.drovan-Ab12Cd.partial", its name cut (with a
// hash of the whole) where the folder's longest name would not take it.
// Answers its descriptor (mode 0600, close-on-exec, holding a lock on the
// file as long as it or a copy of it is open) and its path, or -1.
inline int makeTemporary(const std::string &target, std::string &temporary) {
  using namespace temporaries;
  return makeBeside(stemBeside(target), temporary);
}

// The same temporary opened as a stream for writing; nullptr, with errno
// telling why and no file left, when it cannot be.
inline std::FILE *openTemporary(const std::string &target, std::string &temporary) {
  const int fd = makeTemporary(target, temporary);
  if (fd < 0)
    return nullptr;
  std::FILE *file = fdopen(fd, "wb");
  if (file)
    return file;
  const int error = errno;
  // Removed while its lock still tells it is live.
  unlink(temporary.c_str());
  close(fd);
  temporary.clear();
  errno = error;
  return nullptr;
}

// Why a write of this process may not replace the plain file old describes
// at target, as an errno value, or 0. The rename over it takes only the
// folder's permission: a file this user may not write is refused, and so
// is one nobody may write (not even the superuser), as its owner made it
// read-only.
inline int replaceRefusal(const std::string &target, const struct stat &old) {
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return errno;
  return (old.st_mode & 0222) == 0 ? EACCES : 0;
}

// Gives the temporary at fd the owner and group of the file old describes,
// which it is to replace. Answers an errno value when that file is another
// user's and its owner cannot be kept, as the replacement would take the
// file over; else 0 (a group that cannot be kept is let go).
inline int keepOwner(int fd, const struct stat &old) {
  if ((old.st_uid == geteuid() && old.st_gid == getegid()) || fchown(fd, old.st_uid, old.st_gid) == 0)
    return 0;
  const int error = errno;
  return old.st_uid == geteuid() ? 0 : error;
}

namespace temporaries {

// A whole copy of the file at from under the new name to, with its mode;
// an errno value when it cannot be made (EEXIST: the name is taken), and
// then no file of that name is left.
inline int copyAs(const std::string &from, const std::string &to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return errno;
  struct stat st;
  if (fstat(in, &st) != 0) {
    const int error = errno;
    close(in);
    return error;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 16];
  for (ssize_t n; error == 0 && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      error = errno == EINTR ? 0 : errno;
      continue;
    }
    for (ssize_t done = 0; error == 0 && done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno != EINTR)
        error = errno;
      done += w > 0 ? w : 0;
    }
  }
  close(in);
  if (error == 0 && (fchmod(out, st.st_mode & 07777) != 0 || fsync(out) != 0))
    error = errno;
  if (close(out) != 0 && error == 0)
    error = errno;
  if (error != 0)
    unlink(to.c_str());
  return error;
}

} // namespace temporaries

// Keeps the file at path beside itself before a write replaces it, when
// the writer could not read all of it: under path followed by mark, else
// by mark and "-2", "-3", ..., never over a file that has the name. A
// second link to the file where the file system allows one, else a whole
// copy. Answers 0 and the name in kept, or an errno value.
inline int keepBeside(const std::string &path, const std::string &mark, std::string &kept) {
  for (int n = 1; n < 1000; ++n) {
    kept = path + mark + (n > 1 ? "-" + std::to_string(n) : std::string());
    if (link(path.c_str(), kept.c_str()) == 0)
      return 0;
    // A file system without links, or a file this user may not link.
    const int error = errno == EEXIST ? EEXIST : temporaries::copyAs(path, kept);
    if (error != EEXIST) {
      if (error != 0)
        kept.clear();
      return error;
    }
  }
  kept.clear();
  return EEXIST;
}

namespace temporaries {

// The process's umask as the kernel tells it, which leaves it alone:
// setting it and putting it back would give another thread's create
// that moment's mask.
inline bool readUmask(mode_t &mask) {
  std::FILE *status = std::fopen("/proc/self/status", "re");
  if (!status)
    return false;
  char line[256];
  unsigned value = 0;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, status))
    found = std::sscanf(line, "Umask: %o", &value) == 1;
  std::fclose(status);
  mask = static_cast<mode_t>(value);
  return found;
}

// Whether the owner of a file of that mode may open it, and so learn from
// its lock that its writer is live.
inline bool ownerMayOpen(mode_t mode) { return (mode & (S_IRUSR | S_IWUSR)) != 0; }

} // namespace temporaries

// The mode a plain create gives a new file: 0666 less the umask.
inline mode_t createMode() {
  mode_t mask = 0;
  if (!temporaries::readUmask(mask)) {
    mask = umask(0);
    umask(mask);
  }
  return 0666 & ~mask;
}

// The last steps of a write of temporary (made by makeTemporary, fd its
// descriptor, taken and closed here): its bytes on disk, the mode given,
// then renamed over target. When anything fails, written false telling of
// a failure before, the temporary is removed, never renamed, and the
// answer is false. Until the rename a copy of the descriptor holds the
// lock, and the temporary keeps a mode its owner may open, so that
// another process's clean-up finds it live; a mode that shuts the owner
// out is given only once the file has its name. The folder is not synced.
inline bool commitTemporary(int fd, const std::string &temporary, const std::string &target, mode_t mode,
                            bool written = true) {
  using namespace temporaries;
  const bool modeFirst = ownerMayOpen(mode);
  bool ok = written && (!modeFirst || fchmod(fd, mode) == 0) && fsync(fd) == 0;
  const int holder = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  ok = close(fd) == 0 && ok && holder >= 0;
  ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
  // The file is in place: a mode it cannot take now is no reason to
  // call it lost.
  if (ok && !modeFirst)
    fchmod(holder, mode);
  // Removed while its lock still tells it is live.
  if (!ok)
    unlink(temporary.c_str());
  if (holder >= 0)
    close(holder);
  return ok;
}

// The same for a temporary written through a stream, which is closed.
inline bool commitTemporary(std::FILE *file, const std::string &temporary, const std::string &target,
                            mode_t mode, bool written = true) {
  assert(file && "a temporary is committed through its open stream");
  written = std::fflush(file) == 0 && !std::ferror(file) && written;
  const int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    unlink(temporary.c_str());
  written = std::fclose(file) == 0 && written;
  return fd >= 0 && commitTemporary(fd, temporary, target, mode, written);
}

// Removes a temporary that no live writer holds: a plain file of this
// user's, whatever its mode, last changed before changedBefore, not
// through a link. False, leaving it, when a writer's lock is on it or may
// be, or the file system cannot tell. Exactly the file checked is removed,
// whatever another program renames meanwhile.
inline bool removeUnheld(const std::string &temporary, std::time_t changedBefore) {
  using namespace temporaries;
  // Looked at before it is opened: opening a device may do something.
  struct stat st;
  if (lstat(temporary.c_str(), &st) != 0 || !isOwnOldFile(st, changedBefore))
    return false;
  // Opened as its owner may open it, to be locked: for reading, else (a
  // mode that lets the owner only write) for writing.
  short type = F_RDLCK;
  int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    type = F_WRLCK;
    fd = ::open(temporary.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    // Without a lock only a file no writer can hold: a writer's temporary
    // is one its owner may open up to its rename (commitTemporary), and
    // earlier writers gave it there the mode of the file it replaces
    // (which some user may write) or copies (which its writer could
    // read), so one without any permission is no live write.
    return errno == EACCES && (st.st_mode & 07777) == 0 && removeChecked(temporary, st);
  }
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  // Only when the lock is ours is no writer there; a file system that
  // cannot say keeps the file. Removed while the lock is held: a writer
  // cannot take it in between.
  const bool removed = fstat(fd, &st) == 0 && isOwnOldFile(st, changedBefore) &&
                       fcntl(fd, F_OFD_SETLK, &lock) == 0 && removeChecked(temporary, st);
  close(fd);
  return removed;
}

// When this process started, as near as the loading of its code says: a
// temporary older than that is no write of this process's.
inline const std::time_t kProcessStart = std::time(nullptr);

// Removes the temporaries of the targets that removeUnheld takes, reading
// each folder once; answers how many.
inline int removeLeftovers(const std::vector<std::string> &targets,
                           std::time_t changedBefore = kProcessStart) {
  using namespace temporaries;
  // The targets by folder, whose longest name is asked once.
  std::map<std::string, std::vector<const std::string *>> byFolder;
  for (const std::string &target : targets)
    if (!target.empty() && target.back() != '/')
      byFolder[folderOf(target)].push_back(&target);
  int removed = 0;
  for (const auto &[folder, inFolder] : byFolder) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
      continue;
    const long most = longestName(folder);
    std::set<std::string> stems;
    for (const std::string *target : inFolder)
      stems.insert(temporaryStem(*target, most));
    for (dirent *e; (e = ::readdir(dir)) != nullptr;) {
      const std::string entry = e->d_name;
      if (isMarkedTemporary(entry) && stems.count(stemOf(entry)))
        removed += removeUnheld(folder + "/" + entry, changedBefore);
    }
    ::closedir(dir);
  }
  return removed;
}

// Whether entry, a name in the folder of target, is a temporary of target.
inline bool isTemporaryOf(const std::string &entry, const std::string &target) {
  using namespace temporaries;
  // The marker's end first: a clean-up asks this of every name in a folder,
  // and the stem costs a system call.
  return isMarkedTemporary(entry) && stemOf(entry) == temporaryStem(target);
}

} // namespace posixfile

#endif
