// Registration of cFileAttributes, cFileInfo and cFile, in the order the
// interface signature folds them.
#include <cstdint>

#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/objsyms.h"
#include "corelang/spath.h"
#include "isource/classreg.h"
#include "isource/file.h"
#include "isource/fileinfo.h"

using namespace isource;

namespace {

constexpr uint16_t kDateTime = kQelTypeDateTime;

uint16_t gAttributesType = 0;

const char *orEmpty(const char *s) { return s ? s : ""; }

// ---- cFileInfo ----

int32_t infoAttributes(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, attributes); }
double infoSize(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, size); }
cQelObject *infoAccess(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, accessTime); }
cQelObject *infoCreation(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, creationTime); }
cQelObject *infoModification(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, modificationTime); }

// ---- File-system functions ----

int32_t fileExists(const char *name) { return Qel_FileExists(orEmpty(name), gQel_CurrentVolnum); }
int32_t fileCopy(const char *from, const char *to) {
  return Qel_FileCopy(orEmpty(from), orEmpty(to), gQel_CurrentVolnum);
}
int32_t fileMove(const char *from, const char *to) {
  return Qel_FileMove(orEmpty(from), orEmpty(to), gQel_CurrentVolnum);
}
int32_t fileDelete(const char *name) { return Qel_FileDelete(orEmpty(name), gQel_CurrentVolnum); }
int32_t fileSetTypeCreator(const char *name, const char *type, const char *creator) {
  return Qel_FileSetTypeCreator(orEmpty(name), orEmpty(type), orEmpty(creator), gQel_CurrentVolnum);
}
char *fileGetType(const char *name) { return Qel_FileGetType(orEmpty(name)); }
char *fileGetCreator(const char *name) { return Qel_FileGetCreator(orEmpty(name)); }
int32_t fileGetAttributes(const char *name) {
  return name ? Qel_FileGetAttributes(Qel_LocalPath(name).c_str()) : 0;
}
int32_t directoryCreate(const char *name) {
  return name ? Qel_DirectoryCreate(Qel_LocalPath(name).c_str()) : 0;
}
int32_t directoryDelete(const char *name) {
  return name ? Qel_DirectoryDelete(Qel_LocalPath(name).c_str()) : 0;
}
cQelFileInfo *fileGetInfo(const char *name) { return name ? Qel_FileGetInfo(name) : nullptr; }

// ---- cFile ----

using F = cQelFile;
cQelFile *fileInit(cQelObject *) { return Qel_NewForLanguage<cQelFile>(); }
int32_t fAskOpen(F *f, const char *mode, const char *prompt, const char *pattern) {
  return DVREG_CALL(F, f, askOpen, mode, prompt, pattern);
}
int32_t fAtEof(F *f) { return DVREG_CALL(F, f, atEof); }
int32_t fByteSwap(F *f) { return DVREG_CALL(F, f, byteSwap); }
void fByteSwapSet(F *f, int32_t on) { DVREG_CALL(F, f, byteSwapSet, on); }
int32_t fClose(F *f) { return DVREG_CALL(F, f, close); }
char *fFilename(F *f) { return DVREG_CALL(F, f, filename); }
int32_t fFlush(F *f) { return DVREG_CALL(F, f, flush); }
cQelArray *fGetArray(F *f, int16_t sep, int16_t n) { return DVREG_CALL(F, f, getArray, sep, n); }
Any fGetBinary(F *f, int32_t type) { return DVREG_CALL(F, f, getBinary, type); }
cQelArray *fGetFields(F *f, const char *seps, int16_t n) { return DVREG_CALL(F, f, getFields, seps, n); }
int32_t fGetC(F *f) { return DVREG_CALL(F, f, getC); }
int32_t fGetpos(F *f) { return DVREG_CALL(F, f, getpos); }
char *fGets(F *f, int16_t n, int32_t strip) { return DVREG_CALL(F, f, gets, n, strip); }
int32_t fIsOpen(F *f) { return DVREG_CALL(F, f, isOpen); }
int32_t fOpen(F *f, const char *name, const char *mode) { return DVREG_CALL(F, f, open, name, mode); }
int32_t fPrintf(F *f, const char *format, cQelArray *args) { return DVREG_CALL(F, f, printf, format, args); }
int32_t fPutBinary(F *f, Any value) { return DVREG_CALL(F, f, putBinary, value); }
int32_t fPutC(F *f, int16_t c) { return DVREG_CALL(F, f, putC, c); }
int32_t fReadBinary(F *f, cQelArray *dst, int32_t count, int32_t offset) {
  return DVREG_CALL(F, f, readBinary, dst, count, offset);
}
int32_t fPuts(F *f, const char *text) { return DVREG_CALL(F, f, puts, text); }
char *fRead(F *f, int32_t n) { return DVREG_CALL(F, f, read, n); }
int32_t fSeek(F *f, int32_t offset, int16_t whence) { return DVREG_CALL(F, f, seek, offset, whence); }
int32_t fSetpos(F *f, int32_t position) { return DVREG_CALL(F, f, setpos, position); }
int32_t fSizeOf(F *f) { return DVREG_CALL(F, f, sizeOf); }
int32_t fTell(F *f) { return DVREG_CALL(F, f, tell); }
int32_t fWriteBinary(F *f, cQelArray *src, int32_t count, int32_t offset) {
  return DVREG_CALL(F, f, writeBinary, src, count, offset);
}

void registerAttributes() {
  cQelEnumSym *e = Qel_AddCppEnum("cFileAttributes", Qel_SymAllocateEnumID());
  e->AddDoc("cFileAttributes flags", kDocGroup);
  Qel_AddCppEnumerator(e, "cDirectory", kQelFileDirectory);
  Qel_AddCppEnumerator(e, "cExists", kQelFileExists);
  Qel_AddCppEnumerator(e, "cReadOnly", kQelFileReadOnly);
  gAttributesType = static_cast<uint16_t>(e->dsym_type & kQelIDMask);
}

void registerFileInfo() {
  cQelStructSym *cls = nativeClass<cQelFileInfo>(kQelTypeFileInfo);
  Qel_AddCppField(cls, "fileAttributes", gAttributesType, offsetOf(&cQelFileInfo::myAttributes), 1);
  Qel_AddCppField(cls, "fileSize", kDouble, offsetOf(&cQelFileInfo::mySize), 1);
  Qel_AddCppField(cls, "fileAccess", kDateTime, offsetOf(&cQelFileInfo::myAccess), 1);
  Qel_AddCppField(cls, "fileCreation", kDateTime, offsetOf(&cQelFileInfo::myCreation), 1);
  Qel_AddCppField(cls, "fileModification", kDateTime, offsetOf(&cQelFileInfo::myModification), 1);
  method(cls, "accessTime", kDateTime, entry(&infoAccess), "Time last accessed");
  method(cls, "creationTime", kDateTime, entry(&infoCreation), "Time created");
  method(cls, "modificationTime", kDateTime, entry(&infoModification), "Time last modified");
  method(cls, "size", kDouble, entry(&infoSize), "File size");
  method(cls, "attributes", gAttributesType, entry(&infoAttributes), "File attributes");
}

void registerFunctions(cQelStructSym *cls) {
  const uint16_t B = booleanType();
  Qel_AddCppParm(staticFunction(cls, "cFileExists", B, entry(&fileExists), "Test if a file already exists"),
                 kString, "filename");
  cQelCppProcSym *p = staticFunction(cls, "cFileCopy", B, entry(&fileCopy), "Copy a file to another file");
  Qel_AddCppParm(p, kString, "filenameFrom");
  Qel_AddCppParm(p, kString, "filenameTo");
  p = staticFunction(cls, "cFileMove", B, entry(&fileMove), "Move a file to another file");
  Qel_AddCppParm(p, kString, "filenameFrom");
  Qel_AddCppParm(p, kString, "filenameTo");
  Qel_AddCppParm(staticFunction(cls, "cFileDelete", B, entry(&fileDelete), "Delete a named file"), kString,
                 "filename");
  p = staticFunction(cls, "cFileSetTypeCreator", B, entry(&fileSetTypeCreator),
                     "Set the Macintosh type and creator of a named file");
  Qel_AddCppParm(p, kString, "filename");
  Qel_AddCppParm(p, kString, "type");
  Qel_AddCppParm(p, kString, "creator");
  Qel_AddCppParm(staticFunction(cls, "cFileGetType", kString, entry(&fileGetType),
                                "Get the Macintosh type of a named file"),
                 kString, "filename");
  Qel_AddCppParm(staticFunction(cls, "cFileGetCreator", kString, entry(&fileGetCreator),
                                "Get the Macintosh creator of a named file"),
                 kString, "filename");
  Qel_AddCppParm(staticFunction(cls, "cFileGetAttributes", gAttributesType, entry(&fileGetAttributes),
                                "Return whether a file is a directory, plain file, etc."),
                 kString, "filename");
  Qel_AddCppParm(staticFunction(cls, "cDirectoryCreate", B, entry(&directoryCreate), "Create a directory"),
                 kString, "dirname");
  Qel_AddCppParm(staticFunction(cls, "cDirectoryDelete", B, entry(&directoryDelete),
                                "Delete a directory, which must be empty"),
                 kString, "dirname");
  Qel_AddCppParm(staticFunction(cls, "cFileGetInfo", kQelTypeFileInfo, entry(&fileGetInfo),
                                "Return infomation about a file."),
                 kString, "filename");
}

void registerFileMethods(cQelStructSym *cls) {
  const uint16_t B = booleanType();
  const Any empty(static_cast<const char *>(gQel_NullString));
  cQelCppProcSym *p =
      method(cls, "askOpen", B, entry(&fAskOpen), "Open a file specified through the standard file dialog");
  Qel_AddCppParm(p, kString, "mode");
  Qel_AddCppParmWithDefault(p, kString, empty, "prompt");
  Qel_AddCppParmWithDefault(p, kString, stringValue("*"), "pattern");
  method(cls, "atEof", B, entry(&fAtEof), "Test whether a File is presently at the end-of-file");
  method(cls, "byteSwap", B, entry(&fByteSwap), "Test whether cFile is in byte-swapping mode");
  Qel_AddCppParm(method(cls, "byteSwapSet", kVoid, entry(&fByteSwapSet), "Set byte-swapping mode on or off"),
                 B, "doSwap");
  method(cls, "close", B, entry(&fClose), "Close a file");
  method(cls, "filename", kString, entry(&fFilename), "Return the file name from a File");
  method(cls, "flush", B, entry(&fFlush), "Write out any in-memory buffers for an output file");
  p = method(cls, "getArray", kStringArray, entry(&fGetArray),
             "Return fields from the next line of an open file");
  Qel_AddCppParm(p, kShort, "sepChar");
  Qel_AddCppParmWithDefault(p, kShort, Any(static_cast<short>(1024)), "nbytes");
  Qel_AddCppParm(
      method(cls, "getBinary", kAnyT, entry(&fGetBinary), "Return the next binary object from an open file"),
      static_cast<uint16_t>(gQel_ClassTypeID), "objType");
  p = method(cls, "getFields", kStringArray, entry(&fGetFields),
             "Return fields from the next line of an open file, ignoring empty fields");
  Qel_AddCppParm(p, kString, "sepChars");
  Qel_AddCppParmWithDefault(p, kShort, Any(static_cast<short>(1024)), "nbytes");
  p = method(cls, "getc", kLong, entry(&fGetC),
             "Return the next character from an open file (or -1 at end-of-file)");
  Qel_AddCppExternalName(p, "getC");
  method(cls, "getpos", kLong, entry(&fGetpos),
         "Return the current character position within an output file");
  p = method(cls, "gets", kString, entry(&fGets), "Return the next line from an open file");
  Qel_AddCppParmWithDefault(p, kShort, Any(static_cast<short>(1024)), "nbytes");
  Qel_AddCppParmWithDefault(p, B, booleanValue(0), "stripEol");
  method(cls, "isOpen", B, entry(&fIsOpen), "Test whether a File is open");
  p = method(cls, "open", B, entry(&fOpen), "Open a file");
  Qel_AddCppParm(p, kString, "filename");
  Qel_AddCppParm(p, kString, "mode");
  p = method(cls, "printf", B, entry(&fPrintf),
             "Write a template string filled in with variable data into output file");
  Qel_AddCppParm(p, kString, "formatStr");
  Qel_AddCppVarargs(p);
  Qel_AddCppParm(
      method(cls, "putBinary", B, entry(&fPutBinary), "Write a binary object into an open output file"),
      kAnyT, "theObject");
  p = method(cls, "putc", B, entry(&fPutC), "Write a character into an open output file");
  Qel_AddCppExternalName(p, "putC");
  Qel_AddCppParm(p, kShort, "outChar");
  p = method(cls, "readBinary", kLong, entry(&fReadBinary), "Read binary data into a char array");
  Qel_AddCppParm(p, kCharArray, "dst");
  Qel_AddCppParmWithDefault(p, kLong, Any(1024), "count");
  Qel_AddCppParmWithDefault(p, kLong, Any(0), "offset");
  Qel_AddCppParm(method(cls, "puts", B, entry(&fPuts), "Write a character string into an open output file"),
                 kString, "outStr");
  Qel_AddCppParm(
      method(cls, "read", kString, entry(&fRead), "Read a specified number of bytes from an open file"),
      kLong, "nbytes");
  p = method(cls, "seek", B, entry(&fSeek), "Adjust the current position within an output file");
  Qel_AddCppParm(p, kLong, "offset");
  Qel_AddCppParm(p, kShort, "whence");
  Qel_AddCppParm(method(cls, "setpos", B, entry(&fSetpos), "Set the current position within an output file"),
                 kLong, "newPosition");
  method(cls, "sizeOf", kLong, entry(&fSizeOf), "Return the number of bytes in the whole file");
  method(cls, "tell", kLong, entry(&fTell), "Return the current position within an output file");
  p = method(cls, "writeBinary", kLong, entry(&fWriteBinary), "Write binary data from a char array");
  Qel_AddCppParm(p, kCharArray, "src");
  Qel_AddCppParmWithDefault(p, kLong, Any(-1), "count");
  Qel_AddCppParmWithDefault(p, kLong, Any(0), "offset");
}

} // namespace

void Qel_FinishFileSyms() {
  registerAttributes();
  registerFileInfo();
  cQelStructSym *cls = nativeClass<cQelFile>(kQelTypeFile);
  Qel_AddCppField(cls, "myFilename", kString, offsetOf(&cQelFile::myFilename), 1);
  Qel_AddCppField(cls, "myStatus", kShort, offsetOf(&cQelFile::myStatus), 1);
  initialiser(cls, entry(&fileInit), "Create and initialize a File object");
  registerFunctions(cls);
  registerFileMethods(cls);
}
