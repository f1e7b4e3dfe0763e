// cQelFile: reading and writing through a buffered stream, with the
// object's own line-end handling.
#include "isource/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/autoclose.h"
#include "corelang/builtins.h"
#include "corelang/datatype.h"
#include "corelang/dbcs.h"
#include "corelang/decl.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/qelsprintf.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/spath.h"
#include "corelang/symsupp.h"
#include "isource/fileinfo.h"

// The standard streams now held by cQelFile objects, one bit each, shared by the whole class. Open
// refuses a stream whose bit is set and sets the bit itself; Close clears it, so the name can be
// opened again.
int16_t cQelFile::fl_stdio = 0;

namespace {

// The limit holds for the language method read alone; Fread takes its count without comparing it
// with this value.
constexpr int32_t kMaxRead = 65536;

// The name as the messages of open and close show it.
std::string shortName(const char *name) {
  if (!name || !*name)
    return "";
  // The test below uses kstrlen while the cut uses the byte length, so both are needed. A name of
  // 100 bytes that fails the test loses its first 20 and shows "... " and its last 80, which keeps
  // the end of the path.
  std::size_t n = std::strlen(name);
  if (kstrlen(name) < 80)
    return name;
  return std::string("... ") + (name + (n > 80 ? n - 80 : 0));
}

// Reverses the bytes in place: for a short, 01 02 becomes 02 01. Fgetobj calls it after reading
// and Fputobj before writing, so swapped data makes the round trip.
void swapBytes(unsigned char *bytes, int n) { std::reverse(bytes, bytes + n); }

// Empty text gives the shared gQel_NullString instead of a new string.
char *newString(const char *text, std::size_t n) { return n == 0 ? gQel_NullString : Qel_NewString(text, n); }

// Pieces of a line (start, length) as a new string array.
using Pieces = std::vector<std::pair<int, int>>;
cQelArray *stringArray(const std::vector<char> &line, const Pieces &pieces) {
  // One element for each piece, numbered from 0. A piece of length 0 becomes gQel_NullString, so
  // an empty field keeps its place in the array.
  cQelArray *result = Qel_Array(kQelTypeString, static_cast<int32_t>(pieces.size()));
  for (std::size_t i = 0; i < pieces.size(); ++i)
    result->set(newString(line.data() + pieces[i].first, static_cast<std::size_t>(pieces[i].second)),
                static_cast<int32_t>(i));
  return result;
}

} // namespace

// Accepts r or w, alone or followed by +, b, +b or b+, in either letter case. "R+B" folds to "r+b"
// and gives the read, write and binary bits; "rw" and "a" give 0.
int16_t Qel_FileParseMode(const char *mode, char folded[10]) {
  int n = 0;
  // A null mode is taken as empty text and is refused below. Copying stops at 9 characters so that
  // the terminator still fits in the 10 of folded.
  for (const char *p = mode ? mode : ""; *p && n < 9; ++p, ++n) {
    auto c = static_cast<unsigned char>(*p);
    folded[n] = static_cast<char>(c < 128 ? std::tolower(c) : c);
  }
  folded[n] = '\0';
  // folded is already complete here, because Open and AskOpen print it in their messages when the
  // result is 0.
  if (n < 1 || n > 3)
    return 0;
  int16_t bits;
  if (folded[0] == 'r')
    bits = kQelFileRead;
  else if (folded[0] == 'w')
    bits = kQelFileWrite;
  else
    return 0;
  const std::string rest = folded + 1;
  if (rest.empty())
    return bits;
  // The 3 sets the read and the write bit together, so an update stream passes the checks of both
  // the reading and the writing methods.
  if (rest == "+")
    return static_cast<int16_t>(bits | 3);
  if (rest == "b")
    return static_cast<int16_t>(bits | kQelFileBinary);
  // The 7 adds the binary bit to the two bits of an update mode.
  if (rest == "+b" || rest == "b+")
    return static_cast<int16_t>(bits | 7);
  return 0;
}

cQelFile::cQelFile() { SetTypeID(kQelTypeFile); }

cQelFile *cQelFile::create() { return new cQelFile(); }

void cQelFile::CopyParts() {
  // The copy gets a name string of its own. It starts closed, with no stream, no status and no
  // last transfer, while the volume number stays as it was in the source.
  if (myFilename)
    myFilename = Qel_CopyString(myFilename);
  // A copy shares no stream: two owners would close it twice.
  myStream = nullptr;
  myStatus = 0;
  myLastIO = 0;
}

std::FILE *cQelFile::stream(int line) {
  // The callers have tested myStatus before they come here, so a missing stream means that the
  // object's own state is inconsistent. That is why this is an assertion, given the caller's line,
  // and not a runtime error.
  if (!myStream)
    Qel_Assert("file", static_cast<int16_t>(line));
  return myStream;
}

// A stream open for update needs a positioning call when the direction of
// transfer changes; without it a write after reading to the end is lost.
void cQelFile::beforeRead() {
  // myLastIO is 1 after a read, 2 after a write and 0 after an open or a seek. C requires a flush
  // or a positioning call before input may follow output on the same stream.
  if (myLastIO == 2)
    std::fflush(myStream);
  myLastIO = 1;
}

void cQelFile::beforeWrite() {
  // Moving by 0 keeps the place but counts as the positioning that C requires between input and
  // output. It also clears the end-of-file indicator, so AtEof can turn false here.
  if (myLastIO == 1)
    std::fseek(myStream, 0, SEEK_CUR);
  myLastIO = 2;
}

// ---- Open and close ----

int16_t cQelFile::Open(const char *name, const char *mode, int16_t volume) {
  // Open checks the name and mode, then takes either one of the three standard streams or a file,
  // and fills in the object's state last. The code after each check relies on Qel_RuntimeError not
  // returning.
  if (!name)
    Qel_RuntimeError("NIL file name in call to cFile::open");
  // An object holds one stream at a time. A second open only warns and returns 0, and the stream
  // already open stays as it is.
  if (myStatus) {
    Qel_RuntimeWarning("File %s already open", name);
    return 0;
  }
  char folded[10];
  // This assignment replaces the whole status, so a byte-swap setting from an earlier open does
  // not carry over.
  myStatus = Qel_FileParseMode(mode, folded);
  if (!myStatus)
    Qel_RuntimeError("Illegal mode (%.20s) in call to cFile::open", folded);

  struct Standard {
    const char *name;
    int16_t bit;
    std::FILE *stream;
  };
  const Standard standards[] = {{"STDIN", kQelFileStdin, stdin},
                                {"STDOUT", kQelFileStdout, stdout},
                                {"STDERR", kQelFileStderr, stderr}};
  std::FILE *opened = nullptr;
  // The names match exactly and in capitals only; "stdout" is opened as an ordinary file.
  for (const Standard &s : standards) {
    if (std::strcmp(name, s.name) != 0)
      continue;
    // The status is put aside and cleared before the checks, because each of them may raise an
    // error and the object must then count as closed. It is set again once they have passed.
    const int16_t status = myStatus;
    myStatus = 0;
    if (fl_stdio & s.bit)
      Qel_RuntimeError("%s is already open", name);
    // An update mode carries both bits, so "r+" is refused for STDIN and "w+" for STDOUT and
    // STDERR.
    if (s.bit == kQelFileStdin && (status & kQelFileWrite))
      Qel_RuntimeError("Cannot open %s for writing", name);
    if (s.bit != kQelFileStdin && (status & kQelFileRead))
      Qel_RuntimeError("Cannot open %s for reading", name);
    // F_GETFD fails when the descriptor is closed, as when the process was started without that
    // stream.
    if (fcntl(fileno(s.stream), F_GETFD) == -1)
      Qel_RuntimeError("%s not open in cFile::open", name);
    // The stream's bit goes into the object's status as well as into fl_stdio. Close reads it
    // there to tell a standard stream from a file.
    myStatus = static_cast<int16_t>(status | s.bit);
    fl_stdio = static_cast<int16_t>(fl_stdio | s.bit);
    opened = s.stream;
  }
  if (!opened) {
    // The stream is opened in binary even for a text mode: "r" becomes "rb". Line ends are handled
    // by Fgetc and readLine, which need to see the CR bytes. The binary bit of myStatus still
    // follows the caller's mode.
    std::string streamMode = folded;
    if (streamMode.find('b') == std::string::npos)
      streamMode += 'b';
    opened = Qel_OpenLocal(name, streamMode.c_str());
    if (!opened) {
      // Cleared before the error is raised, so that a failed open leaves an object that can be
      // opened again.
      myStatus = 0;
      Qel_RuntimeError("Couldn't open %s in cFile::open", shortName(name).c_str());
    }
  }
  myStream = opened;
  myLastIO = 0;
  myFilename = Qel_CopyString(name);
  myVolume = volume;
  // Only a file opened below the top level is put on the auto-close list. Close takes the object
  // off the list without asking which case it was.
  if (!Qel_AtTopLevel())
    Qel_AddAutoClose(this);
  return 1;
}

int16_t cQelFile::AskOpen(const char *mode, const char *prompt, const char *pattern) {
  if (myStatus) {
    Qel_RuntimeWarning("File (%s) already open", shortName(myFilename).c_str());
    return 0;
  }
  if (!prompt)
    prompt = "";
  if (!pattern || !*pattern)
    pattern = "*";
  char folded[10];
  // Parsed here to refuse a bad mode before a dialog appears and to choose between the two
  // dialogs. Open parses the same text again for itself.
  const int16_t bits = Qel_FileParseMode(mode, folded);
  if (!bits)
    Qel_RuntimeError("Illegal mode (%.20s) in call to cFile::open", folded);
  char *path;
  if (bits & kQelFileRead)
    path = Qel_RtAskFileName(0, nullptr, *prompt ? prompt : "File to open:", pattern);
  else
    path = Qel_RtAskFileName(1, "Create File", *prompt ? prompt : "File to create:", pattern);
  // Without a path nothing is opened, myStatus stays 0 and the result is 0. An open that fails
  // raises its error inside Open.
  if (path)
    Open(path, mode, 0);
  return IsOpen();
}

int16_t cQelFile::Close() {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::close");
  Qel_RemoveAutoClose(this);
  // The stream and the standard bits are saved first, since the object is reset before either is
  // used.
  std::FILE *s = myStream;
  const int16_t standard = static_cast<int16_t>(myStatus & (kQelFileStdin | kQelFileStdout | kQelFileStderr));
  // Closed before a failure is raised: the stream must not be used again.
  myStatus = 0;
  myStream = nullptr;
  myLastIO = 0;
  // A standard stream is flushed and handed back, not closed: the rest of the process still writes
  // to it, and a later Open may take it again.
  if (standard) {
    fl_stdio = static_cast<int16_t>(fl_stdio & ~standard);
    std::fflush(s);
    return 1;
  }
  if (Qel_Core_fclose(s) != 0)
    Qel_RuntimeError("OS/Error trying to close file %s\n", shortName(myFilename).c_str());
  return 1;
}

int16_t cQelFile::IsOpen() { return myStatus ? 1 : 0; }

int16_t cQelFile::AtEof() {
  // The result is the stream's end-of-file indicator, which is set only once a read has run into
  // the end. After exactly the last byte has been read the answer is still 0.
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::atEof");
  return std::feof(stream(__LINE__)) ? 1 : 0;
}

char *cQelFile::GetFilename() { return myFilename; }
int16_t cQelFile::GetRefnum() { return myVolume; }

// ---- Reading ----

int16_t cQelFile::Fgetc() {
  // Returns the byte as 0 to 255, or -1 at the end of the file. In text mode CR LF and a lone CR
  // both come back as one LF; in binary mode the bytes come unchanged.
  if (!(myStatus & kQelFileRead))
    Qel_RuntimeError("File not open for read in call to cFile::getc");
  std::FILE *s = stream(__LINE__);
  beforeRead();
  int c = std::getc(s);
  if (c == EOF)
    return -1;
  if (c == '\r' && !(myStatus & kQelFileBinary)) {
    // One byte of lookahead decides between CR LF and a lone CR. A byte that is neither LF nor the
    // end belongs to the next read and is pushed back.
    int next = std::getc(s);
    if (next != '\n' && next != EOF)
      std::ungetc(next, s);
    c = '\n';
  }
  return static_cast<int16_t>(c);
}

// Reads one line into buffer (at most nbytes characters); returns the count
// stored.
int cQelFile::readLine(char *buffer, int nbytes, bool textMode, bool stripEol) {
  // Stops at nbytes, at the end of the file or after a line end. textMode turns CR and CR LF into
  // one LF; without it they end the line too but are stored as they stand. With stripEol the line
  // end is consumed and not stored, so a blank line then gives 0, as the end of the file does. No
  // terminator is written.
  std::FILE *s = myStream;
  int n = 0;
  while (n < nbytes) {
    int c = std::getc(s);
    if (c == EOF)
      break;
    if (c == '\n') {
      if (!stripEol)
        buffer[n++] = '\n';
      break;
    }
    if (c != '\r') {
      buffer[n++] = static_cast<char>(c);
      continue;
    }
    if (textMode) {
      // With "a\r\nb" this consumes the LF and stores "a\n"; with "a\rb" it pushes the b back for
      // the next line.
      int next = std::getc(s);
      if (next != '\n' && next != EOF)
        std::ungetc(next, s);
      if (!stripEol)
        buffer[n++] = '\n';
      break;
    }
    if (!stripEol)
      buffer[n++] = '\r';
    if (n < nbytes) {
      int next = std::getc(s);
      if (next == '\n') {
        if (!stripEol)
          buffer[n++] = '\n';
      } else if (next != EOF) {
        std::ungetc(next, s);
      }
    }
    break;
  }
  return n;
}

// The checks of a counted read; false when its result is the empty string.
bool cQelFile::countedReadStarts(int32_t nbytes, const char *notOpen) {
  // The order matters: a count of 0 gives the empty string even at the end of the file, and a
  // negative count is an error there too. beforeRead runs only when bytes will really be read.
  if (!(myStatus & kQelFileRead))
    Qel_RuntimeError("%s", notOpen);
  if (nbytes == 0)
    return false;
  if (nbytes < 0)
    Qel_RuntimeError("Attempt to read negative number of bytes");
  if (std::feof(stream(__LINE__)))
    return false;
  beforeRead();
  return true;
}

char *cQelFile::Fgets(int16_t nbytes, int32_t stripEol) {
  if (!countedReadStarts(nbytes, "File not open in call to cFile::gets"))
    return gQel_NullString;
  // One more than nbytes, for the terminator set below when the line fills the whole count.
  std::vector<char> buffer(static_cast<std::size_t>(nbytes) + 1);
  int n = readLine(buffer.data(), nbytes, !(myStatus & kQelFileBinary), stripEol != 0);
  if (n == 0 || buffer[0] == '\0')
    return gQel_NullString;
  buffer[static_cast<std::size_t>(n)] = '\0';
  // The length is measured up to the first zero byte, so text after a zero byte in the line is
  // dropped although it has been consumed.
  return newString(buffer.data(), std::strlen(buffer.data()));
}

// The line of a field reader, where CR LF, a lone CR and LF all become one
// LF: the count read, or 0 at the end of the file.
int cQelFile::readFieldLine(std::vector<char> &line, int16_t nbytes, const char *method) {
  if (!(myStatus & kQelFileRead))
    Qel_RuntimeError("File not open in call to cFile::%s", method);
  if (nbytes < 1)
    Qel_RuntimeError("Negative or zero length specified in cFile::%s", method);
  if (std::feof(stream(__LINE__)))
    return 0;
  // Filling with zeros leaves a terminator after the last byte read, even when nbytes characters
  // were stored.
  line.assign(static_cast<std::size_t>(nbytes) + 1, '\0');
  beforeRead();
  // Text mode is forced whatever the open mode was. The line end is kept so that a blank line
  // counts 1 and can be told from the end of the file, which counts 0.
  return readLine(line.data(), nbytes, true, false);
}

cQelArray *cQelFile::FgetsArray(int16_t sepChar, int16_t nbytes) {
  if (sepChar == 0)
    Qel_RuntimeError("Zero separator character in cFile::getArray");
  std::vector<char> buffer;
  int n = readFieldLine(buffer, nbytes, "getArray");
  // Nil stands for the end of the file, for a line that starts with a zero byte and, after the LF
  // is taken off below, for a blank line.
  if (n == 0 || buffer[0] == '\0')
    return nullptr;
  if (buffer[static_cast<std::size_t>(n - 1)] == '\n')
    --n;
  if (n == 0)
    return nullptr;
  const char sep = static_cast<char>(sepChar);
  Pieces pieces;
  int start = 0;
  // The loop runs one step past the text so that the last field is closed as well. With a comma as
  // separator, "a,,b" gives the pieces (0,1), (2,0) and (3,1): the empty field is kept, unlike in
  // FgetsFields.
  for (int i = 0; i <= n; ++i) {
    if (i == n || buffer[static_cast<std::size_t>(i)] == sep) {
      pieces.emplace_back(start, i - start);
      start = i + 1;
    }
  }
  return stringArray(buffer, pieces);
}

cQelArray *cQelFile::FgetsFields(const char *sepChars, int16_t nbytes) {
  if (!sepChars || !*sepChars)
    Qel_RuntimeError("Empty separator string in cFile::getFields");
  std::vector<char> buffer;
  int n = readFieldLine(buffer, nbytes, "getFields");
  // Nil only when nothing was read. A blank line, or one made of separators, gives an array
  // without elements.
  if (n == 0)
    return nullptr;
  // strchr also finds the terminator of sepChars, so a zero byte in the line separates fields as
  // well.
  auto isSeparator = [&](char c) { return c == '\n' || std::strchr(sepChars, c) != nullptr; };
  Pieces fields;
  // Runs of separators are skipped as one: with a comma, ",a,,b\n" gives only "a" and "b".
  for (int i = 0; i < n;) {
    if (isSeparator(buffer[static_cast<std::size_t>(i)])) {
      ++i;
      continue;
    }
    int start = i;
    while (i < n && !isSeparator(buffer[static_cast<std::size_t>(i)]))
      ++i;
    fields.emplace_back(start, i - start);
  }
  return stringArray(buffer, fields);
}

char *cQelFile::Fread(int32_t nbytes) {
  if (!countedReadStarts(nbytes, "File not open for read in call to cFile::read"))
    return gQel_NullString;
  // Unlike Fgets this looks at no line ends and takes the length from fread, so zero bytes count
  // as data. Near the end of the file the string is shorter than asked for.
  std::vector<char> buffer(static_cast<std::size_t>(nbytes));
  std::size_t n = std::fread(buffer.data(), 1, buffer.size(), myStream);
  return newString(buffer.data(), n);
}

Any cQelFile::Fgetobj(int32_t type) {
  if (!(myStatus & kQelFileRead))
    Qel_RuntimeError("File not open for read in call to cFile::getBinary");
  if (!(myStatus & kQelFileBinary))
    Qel_RuntimeWarning("File not opened for binary I/O in call to cFile::getBinary");
  // An enum value is read as a 4-byte long and turned back into its own enum type at the end. The
  // other types must lie in the range from char to double.
  const bool isEnum = Qel_IsEnumType(type);
  if (!isEnum && (type < kQelTypeChar || type > kQelTypeDouble))
    Qel_RuntimeError("Attempt to read non-simple data type with cFile::getBinary");
  const int size = isEnum ? 4 : Qel_SizeOfDatatype(static_cast<uint16_t>(type));
  std::FILE *s = stream(__LINE__);
  // The end of the file gives an empty Any and no error, and so does an item cut short by it. The
  // bytes of such an item have been consumed.
  if (std::feof(s))
    return Any();
  beforeRead();
  unsigned char bytes[8] = {};
  if (std::fread(bytes, 1, static_cast<std::size_t>(size), s) != static_cast<std::size_t>(size))
    return Any();
  // The swap works on the raw bytes, before they are copied into a typed variable.
  if ((myStatus & kQelFileSwap) && size > 1)
    swapBytes(bytes, size);
  switch (isEnum ? kQelTypeLong : type) {
  case kQelTypeChar: return Any(static_cast<char>(bytes[0]));
  case kQelTypeShort: {
    int16_t v;
    std::memcpy(&v, bytes, 2);
    return Any(static_cast<short>(v));
  }
  case kQelTypeFloat: {
    float v;
    std::memcpy(&v, bytes, 4);
    return Any(v);
  }
  case kQelTypeDouble: {
    double v;
    std::memcpy(&v, bytes, 8);
    return Any(v);
  }
  default: {
    int32_t v;
    std::memcpy(&v, bytes, 4);
    return isEnum ? Qel_EnumToAnyVar(v, type) : Any(static_cast<int>(v));
  }
  }
}

// ---- Writing ----

bool cQelFile::putRaw(int c) { return std::putc(c, myStream) != EOF; }

int16_t cQelFile::Fputc(int16_t c) {
  if (!(myStatus & kQelFileWrite))
    Qel_RuntimeError("File not open for write in call to cFile::putc");
  stream(__LINE__);
  beforeWrite();
  // Only the low eight bits are written: 321 goes out as byte 65. The argument is not translated,
  // so an LF stays a single LF.
  if (!putRaw(static_cast<unsigned char>(c)))
    Qel_RuntimeError("Write error in cFile::putc");
  return 1;
}

int16_t cQelFile::Fputs(const char *text) {
  if (!(myStatus & kQelFileWrite))
    Qel_RuntimeError("File not open for write in call to cFile::puts");
  stream(__LINE__);
  // A null text writes nothing and counts as success. The mode is checked before this, so a file
  // not open for writing is still an error.
  if (!text)
    return 1;
  beforeWrite();
  for (const char *p = text; *p; ++p)
    if (!putRaw(static_cast<unsigned char>(*p)))
      Qel_RuntimeError("Write error in cFile::puts");
  return 1;
}

int16_t cQelFile::Fputobj(Any value) {
  if (!(myStatus & kQelFileWrite))
    Qel_RuntimeError("File not open for write in call to cFile::putBinary");
  if (!(myStatus & kQelFileBinary))
    Qel_RuntimeWarning("File not opened for binary I/O in call to cFile::putBinary");
  short type = value.typeCode();
  // A string goes out as its characters alone, with neither a length nor a terminator, so a reader
  // must know its length by other means. The swap setting does not touch it.
  if (type == kQelTypeString)
    return Fputs(static_cast<const char *>(value.payloadPointer()));
  // Enum values are written as 4-byte longs, the form Fgetobj expects.
  if (Qel_IsEnumType(type))
    type = kQelTypeLong;
  if (type < kQelTypeChar || type > kQelTypeDouble)
    Qel_RuntimeError("Attempt to write non-simple data type with cFile::putBinary");
  unsigned char bytes[8];
  int size;
  switch (type) {
  case kQelTypeChar:
    bytes[0] = static_cast<unsigned char>(Qel_AnyToLong(value.getAny()));
    size = 1;
    break;
  case kQelTypeShort: {
    auto v = static_cast<int16_t>(Qel_AnyToLong(value.getAny()));
    // The call also sets size, which the swap and the write below depend on. The other multi-byte
    // cases do the same.
    std::memcpy(bytes, &v, size = 2);
    break;
  }
  case kQelTypeLong: {
    int32_t v = Qel_AnyToLong(value.getAny());
    std::memcpy(bytes, &v, size = 4);
    break;
  }
  case kQelTypeFloat: {
    auto v = static_cast<float>(Qel_AnyToDouble(value.getAny()));
    std::memcpy(bytes, &v, size = 4);
    break;
  }
  default: {
    double v = Qel_AnyToDouble(value.getAny());
    std::memcpy(bytes, &v, size = 8);
    break;
  }
  }
  if ((myStatus & kQelFileSwap) && size > 1)
    swapBytes(bytes, size);
  std::FILE *s = stream(__LINE__);
  beforeWrite();
  // The item is written as one unit, so a partly written item raises the error.
  if (std::fwrite(bytes, static_cast<std::size_t>(size), 1, s) != 1)
    Qel_RuntimeError("Write error in cFile::putBinary");
  return 1;
}

int32_t cQelFile::Fprintf(const char *format, cQelArray *args) {
  // A null format is treated as empty. The result is the length of the formatted text; write
  // failures are raised by Fputs and are not shown in the count.
  char *text = Qel_sprintf(format ? format : "", args);
  Fputs(text);
  return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

// ---- Positions ----

int16_t cQelFile::Fflush() {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::flush");
  if (std::fflush(stream(__LINE__)) != 0)
    Qel_RuntimeError("I/O error in cFile::flush");
  return 1;
}

int32_t cQelFile::Ftell() {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::tell");
  return static_cast<int32_t>(std::ftell(stream(__LINE__)));
}

int32_t cQelFile::Fgetpos() {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::getpos");
  return Ftell();
}

int16_t cQelFile::Fseek(int32_t offset, int16_t whence) {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::seek");
  if (whence < 0 || whence > 2)
    Qel_RuntimeError("Illegal whence parameter (%d) in call to cFile::seek", whence);
  // Maps the language's 0, 1 and 2 to start, current position and end, so programs do not depend
  // on the values of the C constants. The range check above keeps the index inside the table.
  const int origin[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (std::fseek(stream(__LINE__), offset, origin[whence]) != 0)
    Qel_RuntimeError("I/O error in cFile::seek");
  // A seek is itself the positioning call between reading and writing, so the next transfer may go
  // either way without another one.
  myLastIO = 0;
  return 1;
}

int16_t cQelFile::Fsetpos(int32_t position) {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::setpos");
  return Fseek(position, 0);
}

int32_t cQelFile::SizeOf() {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::SizeOf");
  std::FILE *s = stream(__LINE__);
  // The size is found by going to the end and back, so the position is unchanged. The seeks clear
  // the end-of-file indicator, though: AtEof answers 0 afterwards until another read meets the
  // end.
  long here = std::ftell(s);
  std::fseek(s, 0, SEEK_END);
  long size = std::ftell(s);
  std::fseek(s, here, SEEK_SET);
  myLastIO = 0;
  return static_cast<int32_t>(size);
}

// ---- Language methods ----

int32_t cQelFile::askOpen(const char *mode, const char *prompt, const char *pattern) {
  return AskOpen(mode, prompt, pattern);
}
int32_t cQelFile::atEof() { return AtEof(); }
int32_t cQelFile::sizeOf() { return SizeOf(); }
int32_t cQelFile::close() { return Close(); }
char *cQelFile::filename() { return GetFilename(); }
int32_t cQelFile::flush() { return Fflush() == 1; }

int32_t cQelFile::byteSwap() {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::byteSwap");
  return (myStatus & kQelFileSwap) ? 1 : 0;
}

void cQelFile::byteSwapSet(int32_t doSwap) {
  if (!myStatus)
    Qel_RuntimeError("File not open in call to cFile::byteSwapSet");
  // The setting is one bit of myStatus, so it must be made after open and is lost at close. It
  // affects getBinary and putBinary for items longer than one byte; readBinary and writeBinary
  // move their bytes unchanged.
  myStatus = static_cast<int16_t>(doSwap ? (myStatus | kQelFileSwap) : (myStatus & ~kQelFileSwap));
}

cQelArray *cQelFile::getArray(int16_t sepChar, int16_t nbytes) { return FgetsArray(sepChar, nbytes); }
Any cQelFile::getBinary(int32_t type) { return Fgetobj(type); }
int32_t cQelFile::getC() { return static_cast<int16_t>(Fgetc()); }
cQelArray *cQelFile::getFields(const char *sepChars, int16_t nbytes) { return FgetsFields(sepChars, nbytes); }
int32_t cQelFile::getpos() { return Fgetpos(); }
char *cQelFile::gets(int16_t nbytes, int32_t stripEol) { return Fgets(nbytes, stripEol); }
int32_t cQelFile::isOpen() { return IsOpen(); }
// The volume comes from gQel_CurrentVolnum here, while AskOpen passes 0. Open only stores it for
// GetRefnum.
int32_t cQelFile::open(const char *name, const char *mode) { return Open(name, mode, gQel_CurrentVolnum); }
int32_t cQelFile::printf(const char *format, cQelArray *args) {
  // The count from Fprintf is not negative, so this is 1 whenever no error was raised.
  return Fprintf(format ? format : "", args) >= 0;
}
int32_t cQelFile::putBinary(Any value) { return Fputobj(value) == 1; }
int32_t cQelFile::putC(int16_t c) { return Fputc(c) == 1; }
int32_t cQelFile::puts(const char *text) { return Fputs(text ? text : "") == 1; }

char *cQelFile::read(int32_t nbytes) {
  // Checked before Fread allocates its buffer: 65536 passes, 65537 is an error.
  if (nbytes > kMaxRead)
    Qel_RuntimeError("Maximum read length (65536 bytes) exceeded");
  return Fread(nbytes);
}

int32_t cQelFile::seek(int32_t offset, int16_t whence) { return Fseek(offset, whence) == 1; }
int32_t cQelFile::setpos(int32_t position) { return Fsetpos(position) == 1; }
int32_t cQelFile::tell() { return Ftell(); }

namespace {

// The byte arrays of readBinary and writeBinary: anything else would take
// byte offsets as element numbers.
void checkByteArray(cQelArray *array, const char *method) {
  if (!array)
    Qel_RuntimeError("NIL array in cFile::%s", method);
  if (array->mElementType != kQelTypeChar || array->mDimensionality != 1)
    Qel_RuntimeError("Array must be a one-dimensional char array in cFile::%s", method);
}

} // namespace

int32_t cQelFile::readBinary(cQelArray *dst, int32_t count, int32_t offset) {
  if (!(myStatus & kQelFileRead))
    Qel_RuntimeError("File not open for read in call to cFile::readBinary");
  if (!(myStatus & kQelFileBinary))
    Qel_RuntimeWarning("File not opened for binary I/O in call to cFile::readBinary");
  if (count < 1)
    Qel_RuntimeError("Byte count is %d but must be positive in cFile::readBinary", count);
  if (offset < 0)
    Qel_RuntimeError("Offset is %d but must be >= 0 in cFile::readBinary", offset);
  checkByteArray(dst, "readBinary");
  std::FILE *s = stream(__LINE__);
  if (std::feof(s))
    return 0;
  // Added in 64 bits because the sum of two large int32_t values would overflow. The 32-bit sums
  // below rely on this check.
  if (static_cast<int64_t>(offset) + count > INT32_MAX)
    Qel_RuntimeError("Byte count is %d but must be positive in cFile::readBinary", count);
  const int32_t have = dst->body() ? dst->extent(1) : 0;
  // Grows the array by just what is lacking: with 50 elements, offset 10 and count 100 it adds 60.
  // An array that is already long enough is not touched here.
  if (have < offset + count)
    dst->adjustSize(offset + count - have, 0, 0);
  beforeRead();
  // body() is asked for again after adjustSize, since growing an array may move its elements.
  auto n = static_cast<int32_t>(std::fread(dst->body() + offset, 1, static_cast<std::size_t>(count), s));
  // After a short read the array is cut back to the last byte read: offset 10 with 30 bytes read
  // passes 39. This holds also for an array that was longer before the call.
  if (n < count)
    dst->contract(offset + n - 1, -1, -1);
  return n;
}

int32_t cQelFile::writeBinary(cQelArray *src, int32_t count, int32_t offset) {
  if (!(myStatus & kQelFileWrite))
    Qel_RuntimeError("File not open for write in call to cFile::writeBinary");
  if (!(myStatus & kQelFileBinary))
    Qel_RuntimeWarning("File not opened for binary I/O in call to cFile::writeBinary");
  if (count < -1)
    Qel_RuntimeError("Byte count is %d but must be positive in cFile::writeBinary", count);
  if (offset < 0)
    Qel_RuntimeError("Offset is %d but must be >= 0 in cFile::writeBinary", offset);
  checkByteArray(src, "writeBinary");
  const int32_t have = src->body() ? src->extent(1) : 0;
  if (offset > have)
    Qel_RuntimeError("Offset is %d but only %d bytes allocated in cFile::writeBinary", offset, have);
  // No test of the end-of-file indicator: after reading to the end of a file
  // open for update, appending is what a program means.
  if (count == -1 || static_cast<int64_t>(offset) + count > have)
    count = have - offset;
  if (count <= 0)
    return 0;
  std::FILE *s = stream(__LINE__);
  beforeWrite();
  // A short write is reported only through the returned count. Fputobj raises an error in that
  // case, so callers of this method must compare the result themselves.
  return static_cast<int32_t>(std::fwrite(src->body() + offset, 1, static_cast<std::size_t>(count), s));
}
