// Files: cQelFile and the file functions (Qel_FileExists, Qel_FileDelete,
// Qel_LocalSystemPath and the file information), whole files replaced
// safely (QelFileReplacement), and images read from files (cQelImage).
#ifndef DROVAN_PUBLIC_FILES_H
#define DROVAN_PUBLIC_FILES_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "drovan/values.h"

class cQelArray;
struct stat;

// ---- Files --------------------------------------------------------------------------------
//
// cQelFile: the language's file (cFile), a byte stream named by a path and
// opened with a mode. The stream is always opened in binary; the object
// itself turns line ends unless the mode asked for binary access: it writes
// "\n" (the system's line end) and reads "\r\n", a lone "\r" and "\n" alike.

// Bits of myStatus.
enum : int16_t {
  kQelFileRead = 1,
  kQelFileWrite = 2,
  kQelFileBinary = 4,
  kQelFileSwap = 8,
  kQelFileStdin = 16,
  kQelFileStdout = 32,
  kQelFileStderr = 64,
};

inline constexpr short kQelTypeFile = 67;

class cQelFile : public cQelObject {
public:
  cQelFile();
  static cQelFile *create();
  void CopyParts() override;

  // Working operations.
  virtual int16_t Open(const char *name, const char *mode, int16_t volume);
  virtual int16_t AskOpen(const char *mode, const char *prompt, const char *pattern);
  virtual int16_t Close();
  virtual int16_t IsOpen();
  virtual int16_t AtEof();
  virtual char *GetFilename();
  virtual int16_t GetRefnum();
  virtual int16_t Fgetc();
  virtual char *Fgets(int16_t nbytes, int32_t stripEol);
  virtual Any Fgetobj(int32_t type);
  virtual char *Fread(int32_t nbytes);
  virtual cQelArray *FgetsArray(int16_t sepChar, int16_t nbytes);
  virtual cQelArray *FgetsFields(const char *sepChars, int16_t nbytes);
  virtual int16_t Fputc(int16_t c);
  virtual int16_t Fputs(const char *text);
  virtual int16_t Fputobj(Any value);
  virtual int32_t Fprintf(const char *format, cQelArray *args);
  virtual int16_t Fflush();
  virtual int32_t Fgetpos();
  virtual int32_t SizeOf();
  virtual int16_t Fsetpos(int32_t position);
  virtual int16_t Fseek(int32_t offset, int16_t whence);
  virtual int32_t Ftell();

  // Language methods.
  virtual int32_t askOpen(const char *mode, const char *prompt, const char *pattern);
  virtual int32_t atEof();
  virtual int32_t sizeOf();
  virtual int32_t close();
  virtual char *filename();
  virtual int32_t flush();
  virtual int32_t byteSwap();
  virtual void byteSwapSet(int32_t doSwap);
  virtual cQelArray *getArray(int16_t sepChar, int16_t nbytes);
  virtual Any getBinary(int32_t type);
  virtual int32_t getC();
  virtual cQelArray *getFields(const char *sepChars, int16_t nbytes);
  virtual int32_t getpos();
  virtual char *gets(int16_t nbytes, int32_t stripEol);
  virtual int32_t isOpen();
  virtual int32_t open(const char *name, const char *mode);
  virtual int32_t printf(const char *format, cQelArray *args);
  virtual int32_t putBinary(Any value);
  virtual int32_t putC(int16_t c);
  virtual int32_t puts(const char *text);
  virtual char *read(int32_t nbytes);
  virtual int32_t seek(int32_t offset, int16_t whence);
  virtual int32_t setpos(int32_t position);
  virtual int32_t tell();
  virtual int32_t readBinary(cQelArray *dst, int32_t count, int32_t offset);
  virtual int32_t writeBinary(cQelArray *src, int32_t count, int32_t offset);

  // The standard streams held by file objects (bits 16, 32, 64).
  static int16_t fl_stdio;

  char *myFilename;
  std::FILE *myStream;
  int16_t myVolume;
  int16_t myStatus;
  // The last transfer: C streams need a positioning call between a read and
  // a following write (and back); 1 read, 2 write.
  int16_t myLastIO;

private:
  std::FILE *stream(int line);
  void beforeRead();
  void beforeWrite();
  int readLine(char *buffer, int nbytes, bool textMode, bool stripEol);
  int readFieldLine(std::vector<char> &line, int16_t nbytes, const char *method);
  bool putRaw(int c);
  bool countedReadStarts(int32_t nbytes, const char *notOpen);
};

// ---- File information and the file system ---------------------------------------------------
//
// cQelFileInfo (the language's cFileInfo) and the file-system operations the
// language reaches as functions and as static methods of cFile. None of them
// raises an error: every failure is an answer (FALSE, 0 or nil).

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

// ---- Replacing a whole file -----------------------------------------------------------------
//
// A whole file written beside its target and renamed over it once complete,
// so that a failed write leaves the file that was there (or none) and never
// a truncated or half-written one.

class QelFileReplacement {
public:
  // The path is taken in the system's local form (Qel_LocalPath).
  explicit QelFileReplacement(const char *path);
  // A replacement neither committed nor abandoned is abandoned.
  ~QelFileReplacement();
  QelFileReplacement(const QelFileReplacement &) = delete;
  QelFileReplacement &operator=(const QelFileReplacement &) = delete;

  // The temporary file, opened with fdopen's mode ("wb", "wb+"); null when
  // the target exists and is not a plain file (a device, a pipe, a
  // folder), is not writable (by this user, or by anyone: mode 0444),
  // belongs to another user whom the new file cannot be given to, or when
  // no file can be made beside it. A symbolic link is followed, so that
  // the file it names is replaced and the link kept.
  std::FILE *open(const char *mode);
  // Writes out, closes and renames the temporary file over the target,
  // which takes the mode and owner of the file it replaces (a new one the mode a
  // plain create gives). False, with the target untouched, when any step
  // fails.
  bool commit();
  // Closes and removes the temporary file.
  void abandon();

  // The temporary of a replacement of target (a path as the file system
  // names it) is made beside it, named after it with a fixed marker around
  // six random letters or digits: "<name>.drovan-Ab12Cd.partial". When the
  // folder's longest name would not take the rest, the name is cut (never
  // inside a character's bytes) and a hash of the whole name put after it,
  // so that long names alike give different temporaries. Nobody names a
  // file so, so that what a killed write left can be told from the user's
  // own files for certain. Answers the new file's descriptor (mode 0600,
  // close-on-exec) and its path in temporary, or -1. The descriptor holds
  // an advisory lock on the file as long as it (or a copy of it) is open:
  // keep it open until the temporary is renamed or removed.
  static int makeTemporary(const std::string &target, std::string &temporary);
  // Whether entry, a name in the folder of target, is one such temporary
  // of target.
  static bool isTemporaryOf(const std::string &entry, const std::string &target);
  // Removes a temporary that no live writer holds: a plain file of this
  // user's, whatever its mode, last changed before changedBefore, not
  // through a link. False, leaving it, when a writer's lock is on it or
  // may be, or the file system cannot tell. Exactly the file checked is
  // removed, whatever another program renames meanwhile.
  static bool removeUnheld(const std::string &temporary,
                           std::time_t changedBefore = std::numeric_limits<std::time_t>::max());
  // Removes what replacements of the targets killed in earlier processes
  // left: their temporaries that no live writer holds, older than this
  // process. Each folder is read once. Answers how many were removed.
  static int removeLeftovers(const std::vector<std::string> &targets);
  // Removes the file at path (as the file system names it; a link as
  // itself) only while it is the file checked (lstat) with the size and
  // modification time it had then, whatever another program renames or
  // writes meanwhile: it is moved aside to a new temporary of its name,
  // found there unchanged and removed, else put back (where the name was
  // taken again meanwhile, it stays under the temporary's name). False
  // when it was not removed.
  static bool removeChecked(const std::string &path, const struct stat &checked);
  // When this process started, as near as the loading of its code says:
  // what changed before is no write of this process's.
  static std::time_t processStart();
  // The last steps of a write of a temporary made by makeTemporary,
  // through its descriptor or its stream (either closed here): its bytes
  // on disk, the mode given, renamed over target. When any step fails, or
  // written says one before did, the temporary is removed, never renamed,
  // and the answer is false. Up to the rename the temporary is held and
  // keeps a mode its owner may open, so that other processes' clean-ups
  // find it live; a mode that shuts the owner out comes after the rename.
  // The folder is not synced.
  static bool commitTemporary(int fd, const std::string &temporary, const std::string &target, unsigned mode,
                              bool written = true);
  static bool commitTemporary(std::FILE *file, const std::string &temporary, const std::string &target,
                              unsigned mode, bool written = true);
  // The mode a plain create gives a new file: 0666 less the umask.
  static unsigned createMode();

private:
  std::string target_;
  std::string temporary_;
  std::FILE *file_ = nullptr;
  // The mode the file takes: that of the file it replaces, else a new one's.
  unsigned mode_ = 0;
};

// ---- Images -------------------------------------------------------------------------------
//
// cQelImage (the language's cImage): one picture as 24-bit RGB pixels, read
// from a file, scaled so that its longer side fits a size, and written as
// JPEG, over the image layer (platform/image).

inline constexpr short kQelTypeImage = 159;

class cQelImage : public cQelObject {
public:
  // The JPEG setting passed to the writer.
  static constexpr int kJpegQuality = 50;

  cQelImage();
  static cQelImage *create();
  void CopyParts() override;

  // Working operations.
  virtual int32_t Read(const char *name);
  // Why this thread's last Read gave 0, a sentence for the user ("The
  // picture is damaged or incomplete."); empty after one that read.
  static const char *readFailure();
  virtual int32_t Width();
  virtual int32_t Height();
  virtual void Scale(int32_t maxDimen, int32_t mode, int32_t keepFull);
  virtual void Draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap);
  virtual int32_t Write(const char *name);
  virtual void Close();
  // Writes the full-size pixels (the scaled ones once those are released)
  // as an 8-bit RGB PNG; 0 when there are none or the write fails.
  int32_t WritePng(const char *name);
  // Whether the file is a picture that web browsers show as it is (JPEG,
  // PNG, GIF, BMP), where a TGA, PSD or PNM wants a copy in one of those.
  static bool browsersShow(const char *name);
  // Which pictures: the kinds Read reads, or every kind of image, those
  // too that Read does not show (TIFF, PCX, metafiles ...), which are
  // pictures all the same: never played as media, brought back by a
  // restore.
  enum PictureKinds { kReadKinds, kEveryKind };
  // The file-name suffixes of those kinds of picture, lower case with
  // their dot (".jpg", ".ppm" ...): the one list of what counts as a
  // picture by its name.
  static std::span<const char *const> pictureSuffixes(PictureKinds kinds = kReadKinds);
  // Whether the name (or path) ends in one of them, in either case.
  static bool isPictureName(const char *name, PictureKinds kinds = kReadKinds);

  // Language methods.
  virtual int32_t read(const char *name);
  virtual int32_t width();
  virtual int32_t height();
  virtual void scale(int32_t maxDimen, int32_t mode, int32_t keepFull);
  virtual void draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap);
  virtual void write(const char *name);
  virtual void close();

  void *mySource;                // unused: the layer reads a file in one call
  unsigned char *myFullPixels;   // the layer's block (malloc), owned
  unsigned char *myScaledPixels; // collected, pointer-free
  void *myScaledBitmap;          // device bitmaps, made on first draw
  void *myFullBitmap;
  char *myFilename;
  int32_t myWidth;
  int32_t myHeight;
  int32_t myFullWidth;
  int32_t myFullHeight;

private:
  void releaseFull();
};

#endif
