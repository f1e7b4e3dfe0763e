/*
 * Turns the paths a program gives into local ones and does the file-system work behind them:
 * opening, testing, describing, copying, moving and deleting files. A path first loses its drive
 * letter and backslashes in Qel_LocalPath; most operations then pass it through Qel_EnvSystemPath
 * before a system call. Failures come back as 0 or null and are not raised here. A copy goes
 * through QelFileReplacement, and a move falls back on copy and delete.
 */
#include "isource/fileinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "corelang/anydeps.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "formats/datetime.h"
#include "isource/filereplace.h"
#include "posix/plainfile.h"

namespace {

constexpr std::size_t kCopyChunk = 8192;

bool statPath(const char *path, struct stat &st) {
  // A null or empty path fails here, before it is converted, so the callers need no test of their
  // own.
  return path && *path && stat(Qel_LocalSystemPath(path).c_str(), &st) == 0;
}

bool sameFile(const char *a, const char *b) {
  struct stat sa, sb;
  // Device and inode together identify a file, so two spellings of one path, a link and its
  // target, or two hard links count as the same. If either path cannot be examined the answer is
  // false.
  return statPath(a, sa) && statPath(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A local date-time of a file time; null for a time the file system did not
// record or that cannot be converted.
cQelObject *localDateTime(std::time_t t) {
  if (t == 0)
    return nullptr;
  struct tm local;
  if (!localtime_r(&t, &local))
    return nullptr;
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions: 124 and 0 print as
  // 2024-01. The layout must agree with the format given below.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  cQelDateTime *dt = Qel_DateTime();
  char format[] = "YYYY-MM-DD HH:MI:SS";
  // A failure while the text is converted is caught here, so one bad time gives a null field and
  // does not stop the whole cFileInfo.
  if (Qel_Protect([&] { dt->setFromStrings(text, format, 1); }))
    return nullptr;
  return dt;
}

std::time_t birthTime(const std::string &path) {
  struct statx sx;
  // statx can succeed without giving a birth time, so the returned mask is tested too. The 0
  // becomes null in localDateTime.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
    return 0;
  return static_cast<std::time_t>(sx.stx_btime.tv_sec);
}

} // namespace

std::string Qel_LocalPath(const char *path) {
  // "C:\data\x.txt" becomes "/data/x.txt" and "C:x" becomes "x". Only a single letter before the
  // colon counts as a drive; a null path gives an empty string.
  std::string local = path ? path : "";
  if (local.size() >= 2 && local[1] == ':' && std::isalpha(static_cast<unsigned char>(local[0])))
    local.erase(0, 2);
  for (char &c : local)
    if (c == '\\')
      c = '/';
  return local;
}

std::string Qel_LocalSystemPath(const char *path) { return Qel_EnvSystemPath(Qel_LocalPath(path).c_str()); }

std::FILE *Qel_OpenLocal(const char *path, const char *mode) {
  return path ? Qel_Core_fopen(Qel_LocalPath(path).c_str(), mode) : nullptr;
}

std::FILE *Qel_OpenLocalPlainFile(const char *path, const char *mode) {
  if (!path || !*path)
    return nullptr;
  return posixfile::openPlain(Qel_LocalSystemPath(path).c_str(), mode);
}

cQelFileInfo::cQelFileInfo() { SetTypeID(kQelTypeFileInfo); }

cQelFileInfo *Qel_NewFileInfo() { return new cQelFileInfo(); }

cQelFileInfo *Qel_FileGetInfo(const char *name) {
  struct stat st;
  if (!statPath(name, st))
    return nullptr;
  cQelFileInfo *info = Qel_NewFileInfo();
  info->myAttributes = Qel_FileGetAttributes(Qel_LocalPath(name).c_str());
  info->mySize = static_cast<double>(st.st_size);
  info->myAccess = localDateTime(st.st_atime);
  info->myCreation = localDateTime(birthTime(Qel_LocalSystemPath(name)));
  info->myModification = localDateTime(st.st_mtime);
  return info;
}

int32_t Qel_FileExists(const char *path, int16_t) {
  return path && *path && access(Qel_LocalSystemPath(path).c_str(), F_OK) == 0 ? 1 : 0;
}

int32_t Qel_FileDelete(const char *path, int16_t) {
  return path && *path && unlink(Qel_LocalSystemPath(path).c_str()) == 0 ? 1 : 0;
}

int32_t Qel_FileCopy(const char *from, const char *to, int16_t) {
  // Opening the destination would empty the source first.
  if (sameFile(from, to))
    return 1;
  std::FILE *in = Qel_OpenLocal(from, "rb");
  if (!in)
    return 0;
  // The copy is made beside the destination and takes its place once
  // whole: a copy that fails leaves the destination as it was.
  QelFileReplacement destination(to);
  std::FILE *out = destination.open("wb");
  if (!out) {
    Qel_Core_fclose(in);
    return 0;
  }
  bool failed = false;
  char buffer[kCopyChunk];
  // A short read ends the loop both at the end of the file and on an error; the ferror test below
  // tells them apart.
  while (!failed) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n > 0 && std::fwrite(buffer, 1, n, out) != n)
      failed = true;
    if (n < sizeof buffer)
      break;
  }
  if (std::ferror(in))
    failed = true;
  Qel_Core_fclose(in);
  // The destination changes only in commit. After a failure the destructor of destination removes
  // the temporary.
  return !failed && destination.commit() ? 1 : 0;
}

int32_t Qel_FileMove(const char *from, const char *to, int16_t volume) {
  if (from && to && *from && *to &&
      std::rename(Qel_LocalSystemPath(from).c_str(), Qel_LocalSystemPath(to).c_str()) == 0)
    return 1;
  // Reached when rename refuses, as it does between two file systems. The source is deleted only
  // after a complete copy; if that deletion fails the result is 0 although the destination is
  // already in place.
  if (!Qel_FileCopy(from, to, volume))
    return 0;
  return Qel_FileDelete(from, volume);
}

// Ignores its arguments and reports success; nothing is recorded for the file.
int32_t Qel_FileSetTypeCreator(const char *, const char *, const char *, int16_t) { return 1; }

char *Qel_FileGetType(const char *path) {
  const char *dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot)
    return gQel_NullString;
  // At most four characters after the last dot: "a.txt" gives "txt" and "a.xhtml" gives "xhtm".
  return Qel_NewString(dot + 1, strnlen(dot + 1, 4));
}

char *Qel_FileGetCreator(const char *) { return Qel_CopyString("????"); }
