// Registration of cFileAttributes, cFileInfo and cFile, in the order the
// interface signature folds them.
#include <cstdint>

#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/objsyms.h"
#include "corelang/spath.h"
#include "drovan/registration.h"
#include "isource/classreg.h"
#include "isource/file.h"
#include "isource/fileinfo.h"

namespace {

// The functions below pass names through this, so a nil string from a program arrives as an empty
// path. Exists, copy, move and delete then answer 0 for it.
const char *orEmpty(const char *s) { return s ? s : ""; }

// ---- cFileInfo ----

int32_t infoAttributes(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, attributes); }
// Like the other info functions, this adapts a C++ method to a plain function taking the object
// first, the form whose address the table stores through entry().
double infoSize(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, size); }
cQelObject *infoAccess(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, accessTime); }
cQelObject *infoCreation(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, creationTime); }
cQelObject *infoModification(cQelFileInfo *i) { return DVREG_CALL(cQelFileInfo, i, modificationTime); }

// ---- File-system functions ----

int32_t fileExists(const char *name) { return Qel_FileExists(orEmpty(name), gQel_CurrentVolnum); }
int32_t fileCopy(const char *from, const char *to) {
  // The volume handed on is the current one, but Qel_FileCopy does not use it: the paths alone
  // decide which files are meant.
  return Qel_FileCopy(orEmpty(from), orEmpty(to), gQel_CurrentVolnum);
}
int32_t fileMove(const char *from, const char *to) {
  return Qel_FileMove(orEmpty(from), orEmpty(to), gQel_CurrentVolnum);
}
int32_t fileDelete(const char *name) { return Qel_FileDelete(orEmpty(name), gQel_CurrentVolnum); }
int32_t fileSetTypeCreator(const char *name, const char *type, const char *creator) {
  // The call has no effect on the file; the result is 1 for whatever names are given.
  return Qel_FileSetTypeCreator(orEmpty(name), orEmpty(type), orEmpty(creator), gQel_CurrentVolnum);
}
char *fileGetType(const char *name) { return Qel_FileGetType(orEmpty(name)); }
// The answer is the same four question marks for whatever name is given.
char *fileGetCreator(const char *name) { return Qel_FileGetCreator(orEmpty(name)); }
int32_t fileGetAttributes(const char *name) {
  // Unlike Qel_FileExists, this core function is given a path already converted by Qel_LocalPath,
  // so drive letters and backslashes have to be dealt with here. A nil name gives 0, which has no
  // attribute flag set.
  return name ? Qel_FileGetAttributes(Qel_LocalPath(name).c_str()) : 0;
}
int32_t directoryCreate(const char *name) {
  // Converted here in the same way, so that a directory can be named in the style used for files.
  // A nil name gives 0.
  return name ? Qel_DirectoryCreate(Qel_LocalPath(name).c_str()) : 0;
}
int32_t directoryDelete(const char *name) {
  return name ? Qel_DirectoryDelete(Qel_LocalPath(name).c_str()) : 0;
}
// Passes the name unconverted, because Qel_FileGetInfo does the conversion itself. Nil comes back
// both for a nil name and for a file that cannot be examined.
cQelFileInfo *fileGetInfo(const char *name) { return name ? Qel_FileGetInfo(name) : nullptr; }

// ---- cFile ----

using F = cQelFile;
// The argument is not used. The new object is closed until open or askOpen succeeds on it.
cQelFile *fileInit(cQelObject *) { return Qel_NewForLanguage<cQelFile>(); }
int32_t fAskOpen(F *f, const char *mode, const char *prompt, const char *pattern) {
  // As in the other wrappers here, the arguments go on unchanged. Default values come from the
  // registration table and nil is dealt with by the method.
  return DVREG_CALL(F, f, askOpen, mode, prompt, pattern);
}
int32_t fAtEof(F *f) { return DVREG_CALL(F, f, atEof); }
int32_t fByteSwap(F *f) { return DVREG_CALL(F, f, byteSwap); }
void fByteSwapSet(F *f, int32_t on) { DVREG_CALL(F, f, byteSwapSet, on); }
int32_t fClose(F *f) { return DVREG_CALL(F, f, close); }
char *fFilename(F *f) { return DVREG_CALL(F, f, filename); }
int32_t fFlush(F *f) { return DVREG_CALL(F, f, flush); }
cQelArray *fGetArray(F *f, int16_t sep, int16_t n) { return DVREG_CALL(F, f, getArray, sep, n); }
// type is the number of a data type or enum. Fgetobj checks it, so a program that asks for a
// string or an object gets a runtime error.
Any fGetBinary(F *f, int32_t type) { return DVREG_CALL(F, f, getBinary, type); }
cQelArray *fGetFields(F *f, const char *seps, int16_t n) { return DVREG_CALL(F, f, getFields, seps, n); }
// The wider result leaves room for -1 at the end of the file beside the byte values 0 to 255.
int32_t fGetC(F *f) { return DVREG_CALL(F, f, getC); }
int32_t fGetpos(F *f) { return DVREG_CALL(F, f, getpos); }
char *fGets(F *f, int16_t n, int32_t strip) { return DVREG_CALL(F, f, gets, n, strip); }
int32_t fIsOpen(F *f) { return DVREG_CALL(F, f, isOpen); }
int32_t fOpen(F *f, const char *name, const char *mode) { return DVREG_CALL(F, f, open, name, mode); }
// args holds the values after the format; the table marks this method with varargs for that
// reason.
int32_t fPrintf(F *f, const char *format, cQelArray *args) { return DVREG_CALL(F, f, printf, format, args); }
int32_t fPutBinary(F *f, Any value) { return DVREG_CALL(F, f, putBinary, value); }
int32_t fPutC(F *f, int16_t c) { return DVREG_CALL(F, f, putC, c); }
int32_t fReadBinary(F *f, cQelArray *dst, int32_t count, int32_t offset) {
  // dst may be made longer or shorter by the call, so a program must not count on its former size
  // afterwards.
  return DVREG_CALL(F, f, readBinary, dst, count, offset);
}
int32_t fPuts(F *f, const char *text) { return DVREG_CALL(F, f, puts, text); }
char *fRead(F *f, int32_t n) { return DVREG_CALL(F, f, read, n); }
int32_t fSeek(F *f, int32_t offset, int16_t whence) { return DVREG_CALL(F, f, seek, offset, whence); }
int32_t fSetpos(F *f, int32_t position) { return DVREG_CALL(F, f, setpos, position); }
int32_t fSizeOf(F *f) { return DVREG_CALL(F, f, sizeOf); }
int32_t fTell(F *f) { return DVREG_CALL(F, f, tell); }
int32_t fWriteBinary(F *f, cQelArray *src, int32_t count, int32_t offset) {
  // The result is the number of bytes written, which can be less than count when the array ends
  // earlier or the write falls short.
  return DVREG_CALL(F, f, writeBinary, src, count, offset);
}

} // namespace

// Registers the enum, then cFileInfo, then cFile. Later tables use the earlier types: cFileInfo
// has fields of type cFileAttributes, and cFile has a method that returns a cFileInfo. The order
// of the three, and of the entries within them, is part of the interface signature, so moving an
// entry changes that signature even when nothing else does.
void Qel_FinishFileSyms() {
  using namespace dvreg;
  using isource::kDocGroup;
  // The values come from the same constants the core uses, so the flags returned by
  // cFileGetAttributes can be tested directly against these names. enumEnd closes the list.
  const cQelEnumTypeReg attributes[] = {
      enumeration("cFileAttributes", "cFileAttributes flags", kDocGroup),
      enumerator("cDirectory", kQelFileDirectory),
      enumerator("cExists", kQelFileExists),
      enumerator("cReadOnly", kQelFileReadOnly),
      enumEnd(),
  };
  Qel_EnumTypeReg(attributes);

  const Type kDateTime{kQelTypeDateTime};
  // Refers to the enum by its name, which must be spelled as in the table registered above.
  const Type kAttributes{"cFileAttributes"};
  using Info = cQelFileInfo;
  // Done for the same C++ class whose member offsets the table below records, under the type
  // number that the cFileInfo constructor sets.
  isource::sizeNativeClass<Info>(kQelTypeFileInfo);
  // The fields are read straight from the object at the given offsets, so their declared types
  // must match the C++ members. The three times can be nil, as Qel_FileGetInfo leaves a time it
  // could not obtain empty. The table must finish with end().
  const cQelTypeReg infoTable[] = {
      beginClass("cFileInfo"),
      docGroup(kDocGroup),
      readOnlyField(kAttributes, "fileAttributes", offsetOf(&Info::myAttributes)),
      readOnlyField(kDouble, "fileSize", offsetOf(&Info::mySize)),
      readOnlyField(kDateTime, "fileAccess", offsetOf(&Info::myAccess)),
      readOnlyField(kDateTime, "fileCreation", offsetOf(&Info::myCreation)),
      readOnlyField(kDateTime, "fileModification", offsetOf(&Info::myModification)),
      method(kDateTime, "accessTime", entry(&infoAccess), "Time last accessed"),
      method(kDateTime, "creationTime", entry(&infoCreation), "Time created"),
      method(kDateTime, "modificationTime", entry(&infoModification), "Time last modified"),
      method(kDouble, "size", entry(&infoSize), "File size"),
      method(kAttributes, "attributes", entry(&infoAttributes), "File attributes"),
      end(),
  };
  Qel_TypeReg(infoTable);

  isource::sizeNativeClass<F>(kQelTypeFile);
  // Defaults are written as text together with their type. This one is shared by the line readers,
  // whose nbytes is a short; readBinary takes a long count and therefore spells out its own 1024.
  const Default k1024{kQelTypeShort, "1024"};
  // A parm entry belongs to the method before it, so parameters must follow their method in the
  // order of the C++ wrapper's arguments, without the object itself. The types must agree with the
  // wrapper as well: kShort stands for int16_t, and kLong and kBoolean for int32_t. externalName
  // applies to the entry before it, as with getc, whose C++ member is getC. The -1 that
  // writeBinary has as its default count means the rest of the array.
  const cQelTypeReg fileTable[] = {
      beginClass("cFile"),
      docGroup(kDocGroup),
      readOnlyField(kString, "myFilename", offsetOf(&F::myFilename)),
      readOnlyField(kShort, "myStatus", offsetOf(&F::myStatus)),
      constructor("cFile", entry(&fileInit), "Create and initialize a File object"),
      // File-system functions, static methods of cFile.
      staticMethod(kBoolean, "cFileExists", entry(&fileExists), "Test if a file already exists"),
      parm(kString, "filename"),
      staticMethod(kBoolean, "cFileCopy", entry(&fileCopy), "Copy a file to another file"),
      parm(kString, "filenameFrom"),
      parm(kString, "filenameTo"),
      staticMethod(kBoolean, "cFileMove", entry(&fileMove), "Move a file to another file"),
      parm(kString, "filenameFrom"),
      parm(kString, "filenameTo"),
      staticMethod(kBoolean, "cFileDelete", entry(&fileDelete), "Delete a named file"),
      parm(kString, "filename"),
      staticMethod(kBoolean, "cFileSetTypeCreator", entry(&fileSetTypeCreator),
                   "Set the Macintosh type and creator of a named file"),
      parm(kString, "filename"),
      parm(kString, "type"),
      parm(kString, "creator"),
      staticMethod(kString, "cFileGetType", entry(&fileGetType), "Get the Macintosh type of a named file"),
      parm(kString, "filename"),
      staticMethod(kString, "cFileGetCreator", entry(&fileGetCreator),
                   "Get the Macintosh creator of a named file"),
      parm(kString, "filename"),
      staticMethod(kAttributes, "cFileGetAttributes", entry(&fileGetAttributes),
                   "Return whether a file is a directory, plain file, etc."),
      parm(kString, "filename"),
      staticMethod(kBoolean, "cDirectoryCreate", entry(&directoryCreate), "Create a directory"),
      parm(kString, "dirname"),
      staticMethod(kBoolean, "cDirectoryDelete", entry(&directoryDelete),
                   "Delete a directory, which must be empty"),
      parm(kString, "dirname"),
      staticMethod(kQelTypeFileInfo, "cFileGetInfo", entry(&fileGetInfo), "Return infomation about a file."),
      parm(kString, "filename"),
      // Methods.
      method(kBoolean, "askOpen", entry(&fAskOpen), "Open a file specified through the standard file dialog"),
      parm(kString, "mode"),
      parm(kString, "prompt", kEmptyString),
      parm(kString, "pattern", {kQelTypeString, "*"}),
      method(kBoolean, "atEof", entry(&fAtEof), "Test whether a File is presently at the end-of-file"),
      method(kBoolean, "byteSwap", entry(&fByteSwap), "Test whether cFile is in byte-swapping mode"),
      method(kVoid, "byteSwapSet", entry(&fByteSwapSet), "Set byte-swapping mode on or off"),
      parm(kBoolean, "doSwap"),
      method(kBoolean, "close", entry(&fClose), "Close a file"),
      method(kString, "filename", entry(&fFilename), "Return the file name from a File"),
      method(kBoolean, "flush", entry(&fFlush), "Write out any in-memory buffers for an output file"),
      method(arrayOf(kString), "getArray", entry(&fGetArray),
             "Return fields from the next line of an open file"),
      parm(kShort, "sepChar"),
      parm(kShort, "nbytes", k1024),
      method(kAny, "getBinary", entry(&fGetBinary), "Return the next binary object from an open file"),
      parm(kClassType, "objType"),
      method(arrayOf(kString), "getFields", entry(&fGetFields),
             "Return fields from the next line of an open file, ignoring empty fields"),
      parm(kString, "sepChars"),
      parm(kShort, "nbytes", k1024),
      method(kLong, "getc", entry(&fGetC),
             "Return the next character from an open file (or -1 at end-of-file)"),
      externalName("getC"),
      method(kLong, "getpos", entry(&fGetpos), "Return the current character position within an output file"),
      method(kString, "gets", entry(&fGets), "Return the next line from an open file"),
      parm(kShort, "nbytes", k1024),
      parm(kBoolean, "stripEol", kBooleanFalse),
      method(kBoolean, "isOpen", entry(&fIsOpen), "Test whether a File is open"),
      method(kBoolean, "open", entry(&fOpen), "Open a file"),
      parm(kString, "filename"),
      parm(kString, "mode"),
      varargs(method(kBoolean, "printf", entry(&fPrintf),
                     "Write a template string filled in with variable data into output file")),
      parm(kString, "formatStr"),
      method(kBoolean, "putBinary", entry(&fPutBinary), "Write a binary object into an open output file"),
      parm(kAny, "theObject"),
      method(kBoolean, "putc", entry(&fPutC), "Write a character into an open output file"),
      externalName("putC"),
      parm(kShort, "outChar"),
      method(kLong, "readBinary", entry(&fReadBinary), "Read binary data into a char array"),
      parm(arrayOf(kChar), "dst"),
      parm(kLong, "count", {kQelTypeLong, "1024"}),
      parm(kLong, "offset", kLongZero),
      method(kBoolean, "puts", entry(&fPuts), "Write a character string into an open output file"),
      parm(kString, "outStr"),
      method(kString, "read", entry(&fRead), "Read a specified number of bytes from an open file"),
      parm(kLong, "nbytes"),
      method(kBoolean, "seek", entry(&fSeek), "Adjust the current position within an output file"),
      parm(kLong, "offset"),
      parm(kShort, "whence"),
      method(kBoolean, "setpos", entry(&fSetpos), "Set the current position within an output file"),
      parm(kLong, "newPosition"),
      method(kLong, "sizeOf", entry(&fSizeOf), "Return the number of bytes in the whole file"),
      method(kLong, "tell", entry(&fTell), "Return the current position within an output file"),
      method(kLong, "writeBinary", entry(&fWriteBinary), "Write binary data from a char array"),
      parm(arrayOf(kChar), "src"),
      parm(kLong, "count", {kQelTypeLong, "-1"}),
      parm(kLong, "offset", kLongZero),
      end(),
  };
  // Comes last because the table names the type of cFileInfo and the enum, both registered above.
  Qel_TypeReg(fileTable);
}
