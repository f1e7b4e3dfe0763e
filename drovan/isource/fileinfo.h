// cQelFileInfo (the language's cFileInfo) and the file-system operations the
// language reaches as functions and as static methods of cFile. None of them
// raises an error: every failure is an answer (FALSE, 0 or nil).
#ifndef DROVAN_ISOURCE_FILEINFO_H
#define DROVAN_ISOURCE_FILEINFO_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "corelang/object.h"

inline constexpr short kQelTypeFileInfo = 152;

// cFileAttributes bits.
enum : int32_t { kQelFileExists = 1, kQelFileDirectory = 2, kQelFileReadOnly = 4 };

class cQelFileInfo : public cQelObject {
public:
  cQelFileInfo();
  int32_t attributes() { return myAttributes; }
  double size() { return mySize; }
  cQelObject *accessTime() { return myAccess; }
  cQelObject *creationTime() { return myCreation; }
  cQelObject *modificationTime() { return myModification; }

  int32_t myAttributes;
  double mySize;
  cQelObject *myAccess;
  cQelObject *myCreation;
  cQelObject *myModification;
};

// A path from data or preferences in the system's own form: backslashes
// become "/", and a drive letter, which means nothing here, is dropped
// (D:\Images\a.jpg is /Images/a.jpg).
std::string Qel_LocalPath(const char *path);
// The same as the file system takes it (UTF-8).
std::string Qel_LocalSystemPath(const char *path);
// Qel_Core_fopen of the local form of a path.
std::FILE *Qel_OpenLocal(const char *path, const char *mode);
// An existing plain file opened for reading ("rb") or updating ("rb+");
// null for anything else (a pipe, a device, a folder), refused before a
// byte is read, so that a pipe without a writer never blocks a reader.
std::FILE *Qel_OpenLocalPlainFile(const char *path, const char *mode);

cQelFileInfo *Qel_NewFileInfo();
// Null for an empty name or when nothing is found.
cQelFileInfo *Qel_FileGetInfo(const char *name);

int32_t Qel_FileExists(const char *path, int16_t volume);
int32_t Qel_FileDelete(const char *path, int16_t volume);
// Copies the bytes of one file to another: FALSE when either cannot be
// opened or a read or write fails. The copy is written beside the
// destination and renamed over it, so that a failed copy leaves the
// destination as it was; a destination that is not a plain file is
// refused. A file copied onto itself (under any spelling of its path) is
// left as it is.
int32_t Qel_FileCopy(const char *from, const char *to, int16_t volume);
// Renames; when that fails, copies and then deletes the source.
int32_t Qel_FileMove(const char *from, const char *to, int16_t volume);
int32_t Qel_FileSetTypeCreator(const char *path, const char *type, const char *creator, int16_t volume);
char *Qel_FileGetType(const char *path);
char *Qel_FileGetCreator(const char *path);

#endif
