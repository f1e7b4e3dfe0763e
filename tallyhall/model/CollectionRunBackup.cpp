#include "model/CollectionRunBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "base/tallyhall.h"
#include "drovan/files.h"

namespace {

// Writes all of n bytes; false on any failure.
bool writeAll(int fd, const char *bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, bytes, n);
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      return false;
    bytes += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// Copies the file at from (its links followed: the collection may be a
// link the user made) to a new file beside to, with the source's mode, and
// renames it over to. Whatever stands at to is replaced, never followed or
// written through; a folder there stays and the copy fails.
bool copyBeside(const std::string &from, const std::string &to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  std::string temporary;
  const int out = QelFileReplacement::makeTemporary(to, temporary);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    ok = n > 0 && writeAll(out, buffer, static_cast<std::size_t>(n));
  }
  ::close(in);
  // The file's own mode only once whole: until then the temporary's 0600.
  return QelFileReplacement::commitTemporary(out, temporary, to, st.st_mode & 07777, ok);
}

// The collections whose failed copy the user was told of in this run.
std::set<std::string> &toldOfFailure() {
  static std::set<std::string> told;
  return told;
}

} // namespace

RunBackupResult Tally_KeepRunBackup(const std::string &name, const std::string &where) {
  const std::string &file = where.empty() ? name : where;
  if (name.empty())
    return RunBackupResult::kNone;
  tallyhall_struct &g = gDrovan_tallyhall;
  if (!g.CollectionBackedUp)
    g.CollectionBackedUp = Qel_Dictionary(1);
  cQelDictionary *backedUp = g.CollectionBackedUp;
  if (backedUp->entryExists(name.c_str()) && backedUp->lookup(name.c_str()).toLogical())
    return RunBackupResult::kKept;
  if (!Qel_FileExists(file.c_str(), 0))
    return RunBackupResult::kNone;
  const std::string local = Qel_LocalSystemPath(file.c_str());
  if (!copyBeside(local, local + ".bak"))
    return toldOfFailure().count(name) ? RunBackupResult::kFailedAgain : RunBackupResult::kFailed;
  backedUp->insert(Qel_CopyString(name.c_str()), Any::tagged(gQel_BooleanID, 1));
  return RunBackupResult::kKept;
}

bool Tally_RestoreRunBackup(const std::string &file) {
  if (file.empty())
    return false;
  const std::string backup = Qel_LocalSystemPath(file.c_str()) + ".bak";
  const int in = ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0)
    return false;
  struct stat st;
  std::FILE *source = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(in, "rb") : nullptr;
  if (!source) {
    ::close(in);
    return false;
  }
  QelFileReplacement destination(file.c_str());
  std::FILE *out = destination.open("wb");
  bool ok = out != nullptr;
  char buffer[1 << 16];
  while (ok) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, source);
    ok = std::fwrite(buffer, 1, n, out) == n;
    if (n < sizeof buffer)
      break;
  }
  ok = ok && !std::ferror(source);
  std::fclose(source);
  return ok && destination.commit();
}

void Tally_RunBackupFailureTold(const std::string &name) { toldOfFailure().insert(name); }

std::string Tally_RunBackupFailure(const std::string &file) {
  return "The previous version of the collection could not be kept as " + file +
         ".bak; the collection is saved without that backup copy.";
}
