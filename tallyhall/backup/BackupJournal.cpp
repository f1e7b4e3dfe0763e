#include "backup/BackupJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "backup/CollectionBackup.h"
#include "drovan/files.h"

namespace {

using Written = BackupJournal::Written;

constexpr const char *kLabel = "File: ";
constexpr char kImages[] = "Images/";

// A name kept on one line: its line breaks and backslashes escaped.
std::string escaped(const std::string &name) {
  std::string out;
  for (char c : name) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

bool unescape(const std::string &text, std::string &name) {
  name.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      name += text[i];
      continue;
    }
    if (++i == text.size() || (text[i] != '\\' && text[i] != 'n'))
      return false;
    name += text[i] == 'n' ? '\n' : '\\';
  }
  return true;
}

// One of the names a backup writes: a file of the folder or of its
// Images, never one that leaves them.
bool isBackupName(const std::string &name) {
  const std::string own = name.rfind(kImages, 0) == 0 ? name.substr(sizeof kImages - 1) : name;
  return !own.empty() && own != "." && own != ".." && own.find('/') == std::string::npos;
}

// "File: DEV INO NAME".
std::string recordLine(const Written &w) {
  return kLabel + std::to_string(static_cast<unsigned long long>(w.dev)) + " " +
         std::to_string(static_cast<unsigned long long>(w.ino)) + " " + escaped(w.name) + "\n";
}

bool parseRecord(const std::string &line, Written &w) {
  const std::size_t label = std::strlen(kLabel);
  unsigned long long dev = 0, ino = 0;
  int at = 0;
  if (line.compare(0, label, kLabel) != 0 ||
      std::sscanf(line.c_str() + label, "%llu %llu %n", &dev, &ino, &at) != 2 || at == 0)
    return false;
  w.dev = static_cast<dev_t>(dev);
  w.ino = static_cast<ino_t>(ino);
  return unescape(line.substr(label + static_cast<std::size_t>(at)), w.name) && isBackupName(w.name);
}

bool writeAll(int fd, const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool isRecorded(const struct stat &st, const Written &w) {
  return S_ISREG(st.st_mode) && st.st_dev == w.dev && st.st_ino == w.ino;
}

// Puts a file back under the name it had; a name taken meanwhile is kept.
void putBack(const std::string &aside, const std::string &path) {
  if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ||
      (errno != EINVAL && errno != ENOSYS))
    return;
  // A file system without the exclusive rename: a link fails as well on a
  // name that is taken.
  if (::link(aside.c_str(), path.c_str()) == 0)
    ::unlink(aside.c_str());
}

// Removes the file at path only while it is the file recorded, whatever
// another program renames meanwhile: it is moved to a new marked name,
// which no one else uses, found there to be that file and removed by that
// name; a file that had taken its name is put back.
void removeIfRecorded(const std::string &path, const Written &w) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !isRecorded(st, w))
    return;
  std::string aside;
  const int holder = QelFileReplacement::makeTemporary(path, aside);
  if (holder < 0)
    return;
  const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
  ::close(holder);
  if (!moved) {
    ::unlink(aside.c_str());
    return;
  }
  if (::lstat(aside.c_str(), &st) == 0 && isRecorded(st, w))
    ::unlink(aside.c_str());
  else
    putBack(aside, path);
}

// The temporaries of the names recorded that a copy killed part-way left,
// then the files recorded. In that order: a file that took a name and was
// moved aside, and found its name taken again when it was to be put back,
// stays under its marked name, and is not taken for one of them.
void removeRecorded(const std::string &folder, const std::vector<Written> &written) {
  std::vector<std::string> names;
  for (const Written &w : written)
    names.push_back(folder + "/" + w.name);
  QelFileReplacement::removeLeftovers(names);
  for (std::size_t i = 0; i < written.size(); ++i)
    removeIfRecorded(names[i], written[i]);
}

// The records of an unfinished descriptor that no live backup holds, read
// from the file checked, with fd holding a lock on it that keeps any
// writer out until it is closed; false, fd closed, for anything else.
bool readUnheld(const std::string &path, int &fd, std::vector<Written> &written) {
  // What changed since this process started was not made by a killed
  // backup: one running now that has just made its unfinished descriptor
  // may not hold its lock on it yet.
  const auto isOldOwn = [](const struct stat &st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime < QelFileReplacement::processStart();
  };
  struct stat named, opened;
  if (::lstat(path.c_str(), &named) != 0 || !isOldOwn(named))
    return false;
  fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // A file system that cannot say whether a writer holds it keeps it.
  if (::fstat(fd, &opened) != 0 || !isOldOwn(opened) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    ::close(fd);
    fd = -1;
    return false;
  }
  std::string text;
  char buffer[8192];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ::close(fd);
      fd = -1;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // A line cut off by the kill is no record.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    Written w;
    if (parseRecord(text.substr(at, end - at), w))
      written.push_back(std::move(w));
  }
  return true;
}

} // namespace

BackupJournal::BackupJournal(std::string folder) : folder_(std::move(folder)) {}

BackupJournal::~BackupJournal() { abandon(); }

bool BackupJournal::open() {
  assert(fd_ < 0 && "a backup makes its unfinished descriptor once");
  fd_ = QelFileReplacement::makeTemporary(folder_ + "/" + kBackupDescriptorName, temporary_);
  return fd_ >= 0;
}

bool BackupJournal::record(const std::string &name, int fd) {
  assert(fd_ >= 0 && "files are recorded while the backup lives");
  assert(isBackupName(name) && "a backup writes in its folder and its Images only");
  struct stat st;
  if (::fstat(fd, &st) != 0)
    return false;
  Written w{name, st.st_dev, st.st_ino};
  // Written through to the file at once, so that a kill from here on
  // leaves the record; not synced: a crash that loses it leaves the copy.
  if (!writeAll(fd_, recordLine(w)))
    return false;
  written_.push_back(std::move(w));
  return true;
}

void BackupJournal::finish() {
  // Removed while its lock still tells it is live.
  if (!temporary_.empty())
    ::unlink(temporary_.c_str());
  temporary_.clear();
  if (fd_ >= 0)
    ::close(std::exchange(fd_, -1));
  written_.clear();
}

void BackupJournal::abandon() {
  // The files first: a backup killed while it removes them keeps its
  // record of what is left.
  removeRecorded(folder_, written_);
  finish();
}

bool Tally_RemoveKilledBackup(const std::string &folder) {
  const std::string descriptor = folder + "/" + kBackupDescriptorName;
  struct stat st;
  if (::lstat(descriptor.c_str(), &st) == 0)
    return false;
  // More than one when a clean-up was killed as it removed one.
  std::vector<std::string> records;
  if (DIR *dir = ::opendir(folder.c_str())) {
    for (dirent *e; (e = ::readdir(dir)) != nullptr;)
      if (QelFileReplacement::isTemporaryOf(e->d_name, descriptor))
        records.push_back(folder + "/" + e->d_name);
    ::closedir(dir);
  }
  bool killed = false;
  for (const std::string &path : records) {
    int fd = -1;
    std::vector<Written> written;
    if (!readUnheld(path, fd, written))
      continue;
    // The record last, so that a clean-up killed on the way leaves it for
    // the next.
    removeRecorded(folder, written);
    killed = QelFileReplacement::removeUnheld(path, QelFileReplacement::processStart()) || killed;
    ::close(fd);
  }
  if (!killed)
    return false;
  ::rmdir((folder + "/Images").c_str());
  ::rmdir(folder.c_str());
  return true;
}
