/*
 * Writes a file under a temporary name and puts it in the target's place only on commit. The
 * constructor settles the target, open makes the temporary and returns a stream, the caller writes
 * to it, and commit hands it to posixfile to finish. Without a commit, abandon removes the
 * temporary, and the destructor calls it too. The static methods pass straight on to posixfile.
 */
#include "isource/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "isource/fileinfo.h"
#include "posix/durable.h"
#include "posix/temporaries.h"

namespace {

// The file a path finally names: its links resolved, or the path itself
// when it names nothing yet.
std::string finalTarget(const std::string &path) {
  char resolved[PATH_MAX];
  // Following the links first means that the file behind a link is replaced and the link itself
  // stays.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

int QelFileReplacement::makeTemporary(const std::string &target, std::string &temporary) {
  return posixfile::makeTemporary(target, temporary);
}

bool QelFileReplacement::removeUnheld(const std::string &temporary, std::time_t changedBefore) {
  return posixfile::removeUnheld(temporary, changedBefore);
}

int QelFileReplacement::removeLeftovers(const std::vector<std::string> &targets) {
  return posixfile::removeLeftovers(targets);
}

bool QelFileReplacement::removeChecked(const std::string &path, const struct stat &checked) {
  return posixfile::removeChecked(path, checked);
}

std::time_t QelFileReplacement::processStart() { return posixfile::kProcessStart; }

bool QelFileReplacement::isTemporaryOf(const std::string &entry, const std::string &target) {
  return posixfile::isTemporaryOf(entry, target);
}

bool QelFileReplacement::commitTemporary(int fd, const std::string &temporary, const std::string &target,
                                         unsigned mode, bool written) {
  return posixfile::commitTemporary(fd, temporary, target, static_cast<mode_t>(mode), written);
}

bool QelFileReplacement::commitTemporary(std::FILE *file, const std::string &temporary,
                                         const std::string &target, unsigned mode, bool written) {
  return posixfile::commitTemporary(file, temporary, target, static_cast<mode_t>(mode), written);
}

unsigned QelFileReplacement::createMode() { return posixfile::createMode(); }

QelFileReplacement::QelFileReplacement(const char *path) {
  // A null or empty path leaves target_ empty, which makes open return null.
  if (path && *path)
    target_ = finalTarget(Qel_LocalSystemPath(path));
}

QelFileReplacement::~QelFileReplacement() { abandon(); }

std::FILE *QelFileReplacement::open(const char *mode) {
  // Drops what an earlier open left uncommitted, so an object has one temporary at a time.
  abandon();
  if (target_.empty())
    return nullptr;
  struct stat old;
  const bool exists = stat(target_.c_str(), &old) == 0;
  // Only a regular file may be replaced. Renaming over a device or a pipe would put an ordinary
  // file in its place.
  if (exists && !S_ISREG(old.st_mode))
    return nullptr;
  if (exists && posixfile::replaceRefusal(target_, old) != 0)
    return nullptr;
  // An existing file passes on its permission bits, the set-ID and sticky bits included. They are
  // only remembered here and given to commitTemporary at the end, after keepOwner has run.
  mode_ = exists ? old.st_mode & 07777 : createMode();
  int fd = makeTemporary(target_, temporary_);
  if (fd < 0)
    return nullptr;
  if (exists && posixfile::keepOwner(fd, old) != 0) {
    // Until fdopen succeeds no stream owns the descriptor, so abandon cannot close it and it is
    // closed by hand here and below.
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
  // file_ is emptied before the stream is handed over, so the later abandon in the destructor
  // cannot close it a second time.
  std::FILE *file = std::exchange(file_, nullptr);
  const bool ok = commitTemporary(file, temporary_, target_, mode_);
  // Forgotten whether or not the commit succeeded, so abandon will not unlink that name
  // afterwards.
  temporary_.clear();
  // The folder is synced after a successful commit only. Its outcome does not change the result,
  // since the new file is already in place.
  if (ok)
    posixfile::syncFolderOf(target_);
  return ok;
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
