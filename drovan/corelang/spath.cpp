// The search path of nested #include files.
#include "corelang/spath.h"

#include "corelang/compdeps.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Stays null until the first Qel_SearchPathAdd; dirCount counts that as an empty path.
cQelSearchPath *gQel_SearchPath = nullptr;
int16_t gQel_CurrentVolnum = 0;
int16_t gQel_VolnumAtStart = 0;

namespace {

int16_t effectiveKind(int16_t kind) { return kind == QEL_PATH_NATIVE ? QEL_PATH_BACKSLASH : kind; }

// Null for the current directory (or nothing), else a collected copy.
char *normalise(const char *text, int16_t kind) {
  if (!text || !*text)
    return nullptr;
  if (kind == QEL_PATH_SLASH && std::strcmp(text, "./") == 0)
    return nullptr;
  return Qel_CopyString(text);
}

// The count is capped here, so the lookup stays within the limit whatever the count field holds.
int dirCount() {
  if (!gQel_SearchPath)
    return 0;
  return gQel_SearchPath->count < QEL_SPATH_MAXDIRS ? gQel_SearchPath->count : QEL_SPATH_MAXDIRS;
}

} // namespace

// With slashes the name must begin with one. With colons the first colon must not lead: "disk:a"
// is absolute, ":a" and "a" are not. With backslashes either a drive letter and colon or a leading
// backslash will do.
int16_t Qel_PathIsAbsolute(const char *name, int16_t kind) {
  switch (effectiveKind(kind)) {
  case QEL_PATH_SLASH: {
    const char *slash = std::strchr(name, '/');
    return slash && slash == name;
  }
  case QEL_PATH_COLON: {
    const char *colon = std::strchr(name, ':');
    return colon && colon != name;
  }
  case QEL_PATH_BACKSLASH: {
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
      return 1;
    const char *bs = std::strchr(name, '\\');
    return bs && bs == name;
  }
  default: Qel_Assert("spath", 1);
  }
}

// Joins "inc" and "a.h" to "inc/a.h"; "inc/" gets no second slash. A name starting with a slash,
// or a missing directory, leaves the name alone. dest must hold QEL_PATH_MAX bytes, and the
// asserts keep one of them for the terminator.
void Qel_PathJoin(const char *dir, const char *name, char *dest) {
  QEL_ASSERT(dest, "spath", 2);
  size_t nameLen = std::strlen(name);
  if (Qel_PathIsAbsolute(name, QEL_PATH_SLASH) || !dir || !*dir) {
    QEL_ASSERT(nameLen < QEL_PATH_MAX, "spath", 3);
    std::memcpy(dest, name, nameLen + 1);
    return;
  }
  size_t dirLen = std::strlen(dir);
  bool sep = dir[dirLen - 1] != '/';
  QEL_ASSERT(dirLen + (sep ? 1 : 0) + nameLen < QEL_PATH_MAX, "spath", 4);
  std::memcpy(dest, dir, dirLen);
  if (sep)
    dest[dirLen++] = '/';
  std::memcpy(dest + dirLen, name, nameLen + 1);
}

// A null entry, or one with a null dir, stands for the current directory. An empty name resolves
// to the directory itself, or to an empty string if there is none. The result is a new string in
// each case, since joined ends with the call.
char *Qel_SearchDirResolve(cQelSearchDir *entry, const char *name, int16_t kind) {
  const char *dir = entry ? entry->dir : nullptr;
  char *normal = normalise(name, effectiveKind(kind));
  if (!normal)
    return Qel_CopyString(dir ? dir : "");
  char joined[QEL_PATH_MAX];
  Qel_PathJoin(dir, normal, joined);
  return Qel_CopyString(joined);
}

FILE *Qel_SearchDirOpen(cQelSearchDir *entry, const char *name, const char *mode) {
  return Qel_Core_fopen(Qel_SearchDirResolve(entry, name, QEL_PATH_NATIVE), mode);
}

// Tests by really opening the file for reading, and closes it again at once.
int16_t Qel_SearchDirCanRead(cQelSearchDir *entry, const char *name) {
  FILE *fp = Qel_SearchDirOpen(entry, name, "r");
  if (!fp)
    return 0;
  std::fclose(fp);
  return 1;
}

// The first directory in the order of adding wins, so an earlier one hides files of the same name
// in later ones.
cQelSearchDir *Qel_SearchPathFind(const char *name) {
  int n = dirCount();
  for (int i = 0; i < n; ++i)
    if (Qel_SearchDirCanRead(gQel_SearchPath->directories[i], name))
      return gQel_SearchPath->directories[i];
  return nullptr;
}

// Without directories the name is opened as given. Otherwise the file must already be readable in
// one of them, whatever the mode: a name found nowhere gives null, even for writing. A file that
// is found is opened a second time, now with the caller's mode.
FILE *Qel_SearchPathOpen(const char *name, const char *mode, int16_t volnum) {
  if (dirCount() == 0)
    return Qel_Core_fopen(name, mode);
  cQelSearchDir *dir = Qel_SearchPathFind(name);
  return dir ? Qel_SearchDirOpen(dir, name, mode) : nullptr;
}

// Appends without looking for duplicates. A null or empty dir makes an entry for the current
// directory.
void Qel_SearchPathAdd(const char *dir, int16_t kind) {
  if (!gQel_SearchPath) {
    gQel_SearchPath = static_cast<cQelSearchPath *>(std::calloc(1, sizeof(cQelSearchPath)));
    if (!gQel_SearchPath)
      Qel_Fatal("Out of memory for the search path");
  }
  // The lookup walks at most 127 entries; more would never be searched.
  if (gQel_SearchPath->count >= QEL_SPATH_MAXDIRS)
    Qel_RuntimeError("Too many directories in the search path (max=%d)", QEL_SPATH_MAXDIRS);
  auto *entry = static_cast<cQelSearchDir *>(std::calloc(1, sizeof(cQelSearchDir)));
  auto **dirs = static_cast<cQelSearchDir **>(
      std::calloc(static_cast<size_t>(gQel_SearchPath->count) + 1, sizeof(cQelSearchDir *)));
  if (!entry || !dirs)
    Qel_Fatal("Out of memory for the search path");
  // The entry lives outside the collected memory, where the collector does
  // not look, so its text is an ordinary heap copy.
  if (char *text = normalise(dir, effectiveKind(kind))) {
    entry->dir = strdup(text);
    if (!entry->dir)
      Qel_Fatal("Out of memory for the search path");
  }
  // On the first call directories is still null, which memcpy must not be given, though free
  // accepts it.
  if (gQel_SearchPath->count)
    std::memcpy(dirs, gQel_SearchPath->directories, gQel_SearchPath->count * sizeof(cQelSearchDir *));
  // Only the old array goes. The entries move over by pointer, so those handed out by
  // Qel_SearchPathFind stay valid.
  std::free(gQel_SearchPath->directories);
  dirs[gQel_SearchPath->count] = entry;
  gQel_SearchPath->directories = dirs;
  ++gQel_SearchPath->count;
}
