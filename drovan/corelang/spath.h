// The search path of nested #include files, and the path rules it needs.
#ifndef DROVAN_CORELANG_SPATH_H
#define DROVAN_CORELANG_SPATH_H

#include <cstdint>
#include <cstdio>

// A directory of the search path; null text stands for the current directory.
struct cQelSearchDir {
  char *dir;
};

struct cQelSearchPath {
  cQelSearchDir **directories;
  int16_t count;
};

inline constexpr int QEL_SPATH_MAXDIRS = 127;
inline constexpr int QEL_PATH_MAX = 256;

// Path syntax kinds: 0 native (= 3), 1 slash, 2 colon, 3 backslash.
inline constexpr int16_t QEL_PATH_NATIVE = 0;
inline constexpr int16_t QEL_PATH_SLASH = 1;
inline constexpr int16_t QEL_PATH_COLON = 2;
inline constexpr int16_t QEL_PATH_BACKSLASH = 3;

extern cQelSearchPath *gQel_SearchPath;
extern int16_t gQel_CurrentVolnum;
extern int16_t gQel_VolnumAtStart;

FILE *Qel_SearchPathOpen(const char *name, const char *mode, int16_t volnum);
void Qel_SearchPathAdd(const char *dir, int16_t kind);
cQelSearchDir *Qel_SearchPathFind(const char *name);
int16_t Qel_SearchDirCanRead(cQelSearchDir *entry, const char *name);
FILE *Qel_SearchDirOpen(cQelSearchDir *entry, const char *name, const char *mode);
char *Qel_SearchDirResolve(cQelSearchDir *entry, const char *name, int16_t kind);
int16_t Qel_PathIsAbsolute(const char *name, int16_t kind);
void Qel_PathJoin(const char *dir, const char *name, char *dest);

#endif
