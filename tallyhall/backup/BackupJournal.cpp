#include "backup/BackupJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "backup/CollectionBackup.h"
#include "drovan/files.h"

namespace {

using Written = BackupJournal::Written;

// The lines of a record: a file being written, the same file with its
// name, and a file as earlier versions recorded it, whole before it had
// its name or as it was begun.
constexpr std::string_view kBegunLine = "Writing: ";
constexpr std::string_view kNamedLine = "Named: ";
constexpr std::string_view kWholeLine = "Whole: ";
constexpr std::string_view kEarlierLine = "File: ";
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

bool unescape(std::string_view text, std::string &name) {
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

std::string number(unsigned long long n) { return std::to_string(n); }

std::string number(const timespec &t) {
  return number(static_cast<unsigned long long>(t.tv_sec)) + " " +
         number(static_cast<unsigned long long>(t.tv_nsec));
}

// "Writing: NAME", "Named: DEV INO SIZE MTIME CTIME NAME", each time in
// seconds and nanoseconds.
std::string recordLine(const Written &w) {
  assert((w.kind == Written::kBegun || w.kind == Written::kNamed) && "a backup writes lines of its own kind");
  if (w.kind == Written::kBegun)
    return std::string(kBegunLine) + escaped(w.name) + "\n";
  const struct stat &st = w.st;
  return std::string(kNamedLine) + number(st.st_dev) + " " + number(st.st_ino) + " " +
         number(static_cast<unsigned long long>(st.st_size)) + " " + number(st.st_mtim) + " " +
         number(st.st_ctim) + " " + escaped(w.name) + "\n";
}

// Takes from the front of text a number in decimal and the one blank
// after it: the name that follows may begin with a blank of its own.
bool takeNumber(std::string_view &text, unsigned long long &n) {
  const char *end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, n);
  if (error != std::errc() || at == end || *at != ' ')
    return false;
  text.remove_prefix(static_cast<std::size_t>(at - text.data()) + 1);
  return true;
}

bool takeNumbers(std::string_view &text, std::initializer_list<unsigned long long *> into) {
  for (unsigned long long *n : into)
    if (!takeNumber(text, *n))
      return false;
  return true;
}

bool parseRecord(std::string_view line, Written &w) {
  unsigned long long dev = 0, ino = 0, size = 0, seconds = 0, nanoseconds = 0, changed = 0, changedNano = 0;
  if (line.starts_with(kBegunLine)) {
    line.remove_prefix(kBegunLine.size());
  } else if (line.starts_with(kNamedLine)) {
    line.remove_prefix(kNamedLine.size());
    w.kind = Written::kNamed;
    if (!takeNumbers(line, {&dev, &ino, &size, &seconds, &nanoseconds, &changed, &changedNano}))
      return false;
  } else if (line.starts_with(kWholeLine)) {
    line.remove_prefix(kWholeLine.size());
    w.kind = Written::kWhole;
    if (!takeNumbers(line, {&dev, &ino, &size, &seconds, &nanoseconds}))
      return false;
  } else if (line.starts_with(kEarlierLine)) {
    line.remove_prefix(kEarlierLine.size());
    w.kind = Written::kEarlier;
    if (!takeNumbers(line, {&dev, &ino}))
      return false;
  } else {
    return false;
  }
  w.st.st_dev = static_cast<dev_t>(dev);
  w.st.st_ino = static_cast<ino_t>(ino);
  w.st.st_size = static_cast<off_t>(size);
  w.st.st_mtim.tv_sec = static_cast<time_t>(seconds);
  w.st.st_mtim.tv_nsec = static_cast<long>(nanoseconds);
  w.st.st_ctim.tv_sec = static_cast<time_t>(changed);
  w.st.st_ctim.tv_nsec = static_cast<long>(changedNano);
  return unescape(line, w.name) && isBackupName(w.name);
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

bool notLater(const timespec &a, const timespec &b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

bool sameTime(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether st is the file recorded, recordEnd being when the record got its
// last line. A file with its name by all it was then: whatever the user
// writes or names there gets a later change time, even when its size and
// modification time are put back. One recorded by an earlier version,
// without that time, while nothing of it changed since the record's last
// line, and with the size and modification time it was recorded with.
bool isRecorded(const struct stat &st, const Written &w, const timespec &recordEnd) {
  if (!S_ISREG(st.st_mode) || st.st_dev != w.st.st_dev || st.st_ino != w.st.st_ino)
    return false;
  const bool asWhole = st.st_size == w.st.st_size && sameTime(st.st_mtim, w.st.st_mtim);
  switch (w.kind) {
  case Written::kNamed: return asWhole && sameTime(st.st_ctim, w.st.st_ctim);
  case Written::kWhole: return asWhole && notLater(st.st_ctim, recordEnd);
  case Written::kEarlier: return notLater(st.st_ctim, recordEnd);
  case Written::kBegun: return false;
  }
  return false;
}

// Removes the file at path only while it is the file recorded, whatever
// another program renames or writes meanwhile.
void removeIfRecorded(const std::string &path, const Written &w, const timespec &recordEnd) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && isRecorded(st, w, recordEnd))
    QelFileReplacement::removeChecked(path, st);
}

// The temporaries of the names recorded that a copy killed part-way left,
// then the files recorded. In that order: a file that took a name and was
// moved aside, and found its name taken again when it was to be put back,
// stays under its marked name, and is not taken for one of them.
void removeRecorded(const std::string &folder, const std::vector<Written> &written,
                    const timespec &recordEnd) {
  std::vector<std::string> names;
  for (const Written &w : written)
    names.push_back(folder + "/" + w.name);
  QelFileReplacement::removeLeftovers(names);
  for (std::size_t i = 0; i < written.size(); ++i)
    removeIfRecorded(names[i], written[i], recordEnd);
}

// The records of an unfinished descriptor that no live backup holds, read
// from the file checked, with fd holding a lock on it that keeps any
// writer out until it is closed, and when it got its last line; false, fd
// closed, for anything else.
bool readUnheld(const std::string &path, int &fd, std::vector<Written> &written, timespec &recordEnd) {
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
  recordEnd = opened.st_mtim;
  // A line cut off by the kill is no record.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    Written w;
    if (parseRecord(std::string_view(text).substr(at, end - at), w))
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

bool BackupJournal::record(const std::string &name) {
  assert(fd_ >= 0 && "files are recorded while the backup lives");
  assert(isBackupName(name) && "a backup writes in its folder and its Images only");
  Written w;
  w.name = name;
  return add(std::move(w));
}

bool BackupJournal::recordNamed(const std::string &name, int fd) {
  assert(fd_ >= 0 && "files are recorded while the backup lives");
  assert(isBackupName(name) && "a backup writes in its folder and its Images only");
  Written w;
  w.name = name;
  w.kind = Written::kNamed;
  if (::fstat(fd, &w.st) != 0)
    return false;
  // Known as this backup's from here on, so that its failure removes it,
  // whether the line reaches the file or not.
  const bool written = writeAll(fd_, recordLine(w));
  written_.push_back(std::move(w));
  return written;
}

bool BackupJournal::add(Written w) {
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
  removeRecorded(folder_, written_, timespec{});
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
    timespec recordEnd{};
    if (!readUnheld(path, fd, written, recordEnd))
      continue;
    // The record last, so that a clean-up killed on the way leaves it for
    // the next.
    removeRecorded(folder, written, recordEnd);
    killed = QelFileReplacement::removeUnheld(path, QelFileReplacement::processStart()) || killed;
    ::close(fd);
  }
  if (!killed)
    return false;
  ::rmdir((folder + "/Images").c_str());
  ::rmdir(folder.c_str());
  return true;
}
