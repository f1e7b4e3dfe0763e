// The SAS transport reader.
#include "isource/sastrans.h"

#include <cstring>
#include <string>

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/autoclose.h"
#include "corelang/builtins.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/objsyms.h"
#include "corelang/oscmd.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symsupp.h"
#include "isource/file.h"
#include "isource/fileinfo.h"

namespace {

// The complete 80-byte texts are compared over a whole record when a file is tested or scanned, so
// the trailing blanks count. The literals have 81 bytes because of the terminator, which is not
// compared.
const char kLibraryHeader[] =
    "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000  ";
const char kMemberHeader[] =
    "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140  ";
const char kDescriptorHeader[] =
    "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000  ";
// Only the first 54 characters are fixed. The number of variables follows at offset 54, where
// ReadPrefix picks it up.
const char kNamestrHeader[] = "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000";
const char kObsHeader[] = "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000  ";
// The header texts fill a record with two trailing blanks.
static_assert(sizeof kLibraryHeader == 81 && sizeof kMemberHeader == 81 && sizeof kDescriptorHeader == 81 &&
                  sizeof kObsHeader == 81,
              "header records are 80 bytes");
const char kFieldError[] = "I/O error in SAS field headers in cdSasTransport processing";
const char kNotOpen[] = "File not open within cdSasTransport";
const char kNoDataset[] = "Dataset not open within cdSasTransport";

// Rows beyond this are not transport datasets but damage: the row buffer is
// allocated from the descriptors before any observation is read.
constexpr uint32_t kMaxRowLength = 1u << 24;

// The record need not be terminated, but it must be at least as long as the text.
bool startsWith(const char *record, const char *text) {
  return std::memcmp(record, text, std::strlen(text)) == 0;
}

// The cast to 16 bits carries the sign: bytes FF FE give -2, and 00 08 give 8.
int32_t big16(const unsigned char *p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
// The bytes are widened to unsigned before shifting, so a high first byte does not shift into the
// sign of an int. Bytes 00 00 01 2C give 300.
int32_t big32(const unsigned char *p) {
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}

// An empty range counts as blank, which characterValue relies on for fields of one character.
bool allBlank(const char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != ' ')
      return false;
  return true;
}

// A missing number is a dot, an underscore or a capital letter followed by zero bytes only. The
// rest has to be checked because the same first byte also begins ordinary numbers: 41 10 followed
// by zeros is 1.0 in IBM floating point, although 41 is the letter A.
Any numericValue(const unsigned char *p, int length) {
  const unsigned char first = p[0];
  if (first == '.' || first == '_' || (first >= 'A' && first <= 'Z')) {
    bool rest = true;
    for (int i = 1; i < length; ++i)
      rest = rest && p[i] == 0;
    if (rest)
      return Any();
  }
  return Any(Qel_IBMToDouble(p, length));
}

// A field that is all blank, or a dot followed by blanks, is missing and gives an empty Any.
// Otherwise trailing blanks and zero bytes are cut and leading blanks stay, so "AB  " gives "AB".
// The length must be at least 1, which decodeRow ensures.
Any characterValue(const char *p, int length) {
  if ((p[0] == '.' || p[0] == ' ') && allBlank(p + 1, static_cast<std::size_t>(length - 1)))
    return Any();
  int n = length;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
    --n;
  return Any(static_cast<const char *>(n ? Qel_NewString(p, static_cast<std::size_t>(n)) : gQel_NullString));
}

} // namespace

// ---- cdSasFieldInfo ----

cQelSasFieldInfo::cQelSasFieldInfo() { SetTypeID(kQelTypeSasFieldInfo); }
cQelSasFieldInfo *cQelSasFieldInfo::create() { return new cQelSasFieldInfo(); }

// ---- cdSasTransport ----

cQelSasTransport::cQelSasTransport() : myActive(-1) { SetTypeID(kQelTypeSasTransport); }
cQelSasTransport *cQelSasTransport::create() { return new cQelSasTransport(); }

void cQelSasTransport::CopyParts() {
  // A copy shares no stream; it starts closed with the name.
  if (myFilename)
    myFilename = Qel_CopyString(myFilename);
  // The stream belongs to the original. Calling forget only clears this object's pointers, so the
  // original's arrays and row buffer are untouched.
  myStream = nullptr;
  myOpen = 0;
  forget();
}

// Takes text of fixed width that need not be terminated. If nothing remains after trimming, the
// result is the shared gQel_NullString and not a new string.
char *cQelSasTransport::CopyStringComponent(const char *text, int width) {
  int n = width;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0'))
    --n;
  return n ? Qel_NewString(text, static_cast<std::size_t>(n)) : gQel_NullString;
}

// Looks at the first record only. A null name, a file that cannot be opened and a file shorter
// than one record all give 0 without raising an error.
int32_t cQelSasTransport::cdIsSasDataset(const char *name) {
  if (!name)
    return 0;
  std::FILE *f = Qel_OpenLocalPlainFile(name, "rb");
  if (!f)
    return 0;
  char record[kRecord];
  std::size_t n = std::fread(record, 1, kRecord, f);
  Qel_Core_fclose(f);
  return n == kRecord && std::memcmp(record, kLibraryHeader, kRecord) == 0 ? 1 : 0;
}

// Clears what is known about the datasets and the reading position. The stream, the open flag and
// the file name are left to the caller, and myDataStart is set again by ReadPrefix before it is
// used.
void cQelSasTransport::forget() {
  myVarCount = 0;
  myRowLength = 0;
  myDatasetCount = 0;
  myNames = nullptr;
  myPositions = nullptr;
  myMetadata = nullptr;
  myRow = nullptr;
  myActive = -1;
  myAtEnd = 0;
  myDelivered = 0;
  myRowBuffer = nullptr;
  myObsCount = 0;
  myNextObs = 0;
}

// Callers carry on without testing a result, so they depend on Qel_RuntimeError not returning.
void cQelSasTransport::requireOpen() {
  if (!myOpen || !myStream)
    Qel_RuntimeError("%s", kNotOpen);
}

// Opening a file does not select a dataset. Until Reset succeeds myActive is -1, and the methods
// that need a dataset stop here.
void cQelSasTransport::requireDataset() {
  requireOpen();
  if (myActive < 0 || !myMetadata || !myRow || !myRowBuffer)
    Qel_RuntimeError("%s", kNoDataset);
}

void cQelSasTransport::seekTo(long offset, const char *message) {
  if (std::fseek(myStream, offset, SEEK_SET) != 0)
    Qel_RuntimeError("%s", message);
}

// ---- Open and close ----

int16_t cQelSasTransport::Open(const char *name) {
  if (!name)
    name = "";
  // The file that is already open stays open and keeps its state. Only a warning is given.
  if (myOpen) {
    Qel_RuntimeWarning("SasTransport %s already open", name);
    return 0;
  }
  myOpen = 0;
  myFilename = Qel_CopyString(name);
  myStream = Qel_OpenLocalPlainFile(name, "rb");
  if (!myStream)
    Qel_RuntimeError("Couldn't open %.80s in cdSasTransport", name);
  // The object counts as open, and is registered for automatic closing when not at top level,
  // before the header is checked. If that check raises an error, the stream can still be closed.
  myOpen = 1;
  forget();
  if (!Qel_AtTopLevel())
    Qel_AddAutoClose(this);
  char record[kRecord];
  ReadOnePrefix(record, kLibraryHeader, 1);
  return 1;
}

int16_t cQelSasTransport::AskOpen(const char *prompt, const char *pattern) {
  if (myOpen) {
    Qel_RuntimeWarning("SasTransport file (%.80s) already open", myFilename ? myFilename : "");
    return 0;
  }
  if (!prompt || !*prompt)
    prompt = "SasTransport file to open:";
  if (!pattern || !*pattern)
    pattern = "*";
  // A null path from the dialog skips Open, so the method then returns 0.
  if (char *path = Qel_RtAskFileName(0, nullptr, prompt, pattern))
    Open(path);
  return IsOpen();
}

int16_t cQelSasTransport::Close() {
  if (!myOpen) {
    Qel_RuntimeWarning("SasTransport dataset not open");
    return 0;
  }
  Qel_RemoveAutoClose(this);
  std::FILE *s = myStream;
  // The object is marked closed before fclose is called, so an error from fclose does not leave it
  // holding a stream that is no longer valid.
  myOpen = 0;
  myStream = nullptr;
  forget();
  if (Qel_Core_fclose(s) != 0)
    Qel_RuntimeError("OS/Error trying to close file %.80s\n", myFilename ? myFilename : "");
  return 1;
}

int16_t cQelSasTransport::IsOpen() { return myOpen ? 1 : 0; }

int16_t cQelSasTransport::AtEof() {
  if (!myOpen)
    Qel_RuntimeError("SasTransport file not open");
  // Delivering the last row does not set myAtEnd. It is set when GetNextRecord is called again and
  // finds no further row.
  return myAtEnd || std::feof(myStream) ? 1 : 0;
}

char *cQelSasTransport::GetFilename() { return myFilename; }

// ---- Datasets ----

void cQelSasTransport::GetDatasetInfo(int32_t firstOnly) {
  requireOpen();
  // One known dataset is enough for this kind of call, so the file is not scanned again.
  if (firstOnly && myNames && myNames->body() && myNames->extent(1) > 0)
    return;
  // The position is saved and restored around the scan.
  const long saved = std::ftell(myStream);
  if (saved < 0)
    Qel_RuntimeError("I/O error in cdSasTransport");
  seekTo(0, "I/O error in cdSasTransport");
  cQelArray *names = Qel_Array(kQelTypeString, 0);
  cQelArray *positions = Qel_Array(kQelTypeLong, 0);
  int32_t count = 0;
  char record[kRecord];
  // k is the index of the record just read. Descriptor headers are found by stepping through the
  // file record by record from its start.
  for (long k = 0; std::fread(record, 1, kRecord, myStream) == kRecord; ++k) {
    if (std::memcmp(record, kDescriptorHeader, kRecord) != 0)
      continue;
    if (std::fread(record, 1, kRecord, myStream) != kRecord)
      break;
    ++k;
    if (!startsWith(record, "SAS     "))
      continue;
    names->set(CopyStringComponent(record + 8, 8), count);
    // Here k is the record with the dataset's name, and two records further comes the NAMESTR
    // header. In the first dataset the name is record 5, so the position is 7 * 80 = 560, which is
    // where ReadPrefix(0) must start.
    positions->set(static_cast<int>((k + 2) * kRecord), count);
    ++count;
    if (firstOnly)
      break;
  }
  myNames = names;
  myPositions = positions;
  // A count of 0 marks the list as partial after a scan for the first dataset only.
  // GetDatasetNames and a Reset by name then run the full scan.
  myDatasetCount = firstOnly ? 0 : count;
  // Besides going back, a successful fseek clears the end-of-file flag that a full scan sets and
  // that AtEof tests.
  seekTo(saved, "I/O error in cdSasTransport");
}

cQelArray *cQelSasTransport::GetDatasetNames() {
  requireOpen();
  if (myDatasetCount < 1)
    GetDatasetInfo(0);
  // The names go into a new array, so changes a program makes to the result do not reach myNames,
  // which Reset searches.
  cQelArray *result = Qel_Array(kQelTypeString, myDatasetCount);
  for (int32_t i = 0; i < myDatasetCount; ++i)
    result->set(myNames->getString(i), i);
  return result;
}

int16_t cQelSasTransport::Reset(const char *name) {
  requireOpen();
  int32_t index = -1;
  if (name && *name) {
    if (myDatasetCount < 1)
      GetDatasetInfo(0);
    // The search stops at the first match, so of several datasets with the same name the first one
    // is chosen.
    for (int32_t i = 0; i < myDatasetCount && index < 0; ++i)
      if (Qel_CompareStrings(myNames->getString(i), name, 1) == 0)
        index = i;
  } else {
    if (myDatasetCount < 1)
      GetDatasetInfo(1);
    if (myNames && myNames->body() && myNames->extent(1) > 0)
      index = 0;
  }
  // An unknown name returns 0 before anything is changed, so the dataset that was active stays
  // active.
  if (index < 0)
    return 0;
  // No dataset is active while its headers are read: a failure leaves none.
  myActive = -1;
  seekTo(myPositions->getLong(index), "I/O error in cdSasTransport");
  // ReadPrefix sets myDataStart and myRowLength, which countObservations needs, so the two cannot
  // be swapped.
  ReadPrefix(0);
  countObservations();
  myActive = index;
  myAtEnd = 0;
  myDelivered = 0;
  myNextObs = 0;
  return 1;
}

char *cQelSasTransport::GetDatasetName() {
  requireDataset();
  return myNames->getString(myActive);
}

cQelArray *cQelSasTransport::GetMetadata() {
  requireDataset();
  // This is the reader's own array and not a copy. Changes to its entries affect how later rows
  // are decoded.
  return myMetadata;
}

// ---- Headers ----

void cQelSasTransport::ReadOnePrefix(char *buffer, const char *expected, int32_t record) {
  if (std::fread(buffer, 1, kRecord, myStream) != kRecord)
    Qel_RuntimeError("I/O error or file is not a SAS transport dataset");
  // A null text accepts any record, for those whose contents are not checked.
  if (!expected || startsWith(buffer, expected))
    return;
  if (record == 1)
    Qel_RuntimeError("Unexpected header record; maybe not a SAS transport dataset");
  Qel_RuntimeError("Header record %d mismatch in cdSasTransport processing", record);
}

// With fromStart at 0 the stream must already stand at the NAMESTR header, as Reset arranges.
// Otherwise the seven records before it are read and checked first.
void cQelSasTransport::ReadPrefix(int32_t fromStart) {
  requireOpen();
  char record[kRecord];
  if (fromStart) {
    seekTo(0, "I/O error in cdSasTransport processing");
    const char *expected[] = {kLibraryHeader, "SAS     SAS     SASLIB  ", nullptr,
                              kMemberHeader,  kDescriptorHeader,          "SAS     ",
                              nullptr};
    for (int i = 0; i < 7; ++i)
      ReadOnePrefix(record, expected[i], i + 1);
  }
  ReadOnePrefix(record, kNamestrHeader, 8);
  int32_t count = 0;
  // Up to four digits are read and the first other character ends the number, so "0012" gives 12.
  // No digits, or zero, is refused below.
  for (int i = 54; i < 58 && record[i] >= '0' && record[i] <= '9'; ++i)
    count = count * 10 + (record[i] - '0');
  if (count < 1)
    Qel_RuntimeError("%s", kFieldError);

  // The description is built in local variables and stored in the members only after all checks
  // have passed.
  cQelArray *metadata = Qel_Array(kQelTypeSasFieldInfo, count);
  int64_t lengths = 0;
  int32_t lastPosition = 0, lastLength = 0;
  for (int32_t v = 0; v < count; ++v) {
    unsigned char d[kDescriptor];
    if (std::fread(d, 1, kDescriptor, myStream) != kDescriptor)
      Qel_RuntimeError("%s", kFieldError);
    const char *text = reinterpret_cast<const char *>(d);
    auto *field = cQelSasFieldInfo::create();
    field->myName = CopyStringComponent(text + 8, 8);
    field->myLabel = CopyStringComponent(text + 16, 40);
    // Type 1 means numeric, and any other value is treated as character.
    field->myIsNumeric = big16(d) == 1 ? 1 : 0;
    field->myLength = static_cast<int16_t>(big16(d + 4));
    field->myFormat = CopyStringComponent(text + 56, 8);
    field->myFormatLength = static_cast<int16_t>(big16(d + 64));
    field->myFormatDecimals = static_cast<int16_t>(big16(d + 66));
    field->myPosition = big32(d + 84);
    if (field->myLength < 1 || field->myPosition < 0)
      Qel_RuntimeError("%s", kFieldError);
    metadata->set(field, v);
    lengths += field->myLength;
    lastPosition = field->myPosition;
    lastLength = field->myLength;
  }
  // Gaps between fields are allowed, but only within limits: with two fields of 8 bytes the last
  // one may start no later than 32.
  if (lastPosition > 2 * lengths)
    Qel_RuntimeError("%s", kFieldError);
  // The last descriptor fixes the row length: position 8 and length 8 give 16. The sum is taken in
  // 64 bits so that a large position cannot overflow it.
  const int64_t rowLength = static_cast<int64_t>(lastPosition) + lastLength;
  if (rowLength < 1 || rowLength > kMaxRowLength)
    Qel_RuntimeError("%s", kFieldError);
  // Every value must lie inside the row.
  for (int32_t v = 0; v < count; ++v) {
    auto *field = static_cast<cQelSasFieldInfo *>(metadata->getPointer(v));
    if (static_cast<int64_t>(field->myPosition) + field->myLength > rowLength)
      Qel_RuntimeError("%s", kFieldError);
  }
  // The descriptors are padded to a full record. If they end 60 bytes into one, 20 are skipped. If
  // they end exactly on a boundary, the result is a whole record and nothing is skipped.
  const int padding = kRecord - static_cast<int>((static_cast<int64_t>(count) * kDescriptor) % kRecord);
  if (padding != kRecord &&
      std::fread(record, 1, static_cast<std::size_t>(padding), myStream) != static_cast<std::size_t>(padding))
    Qel_RuntimeError("%s", kFieldError);
  ReadOnePrefix(record, kObsHeader, 9);
  // The rows begin directly after the OBS header, so this position is the base for every offset in
  // readRow.
  const long start = std::ftell(myStream);
  if (start < 0)
    Qel_RuntimeError("I/O error in cdSasTransport processing");

  myVarCount = count;
  myRowLength = static_cast<uint32_t>(rowLength);
  myMetadata = metadata;
  myRow = Qel_Array(kQelTypeAny, count);
  myRowBuffer = static_cast<char *>(Qel_MemCsAllocate(myRowLength, 1, 1));
  myDataStart = static_cast<int32_t>(start);
}

// The observations of the active dataset: the whole rows before the next
// member header (or the end of the file), less the blank padding of the last
// record. Only rows that lie wholly in that record's padding are padding: a
// blank observation anywhere before it is an observation.
void cQelSasTransport::countObservations() {
  seekTo(myDataStart, "I/O error in cdSasTransport processing");
  char record[kRecord], last[kRecord];
  long end = myDataStart;
  while (std::fread(record, 1, kRecord, myStream) == kRecord) {
    if (std::memcmp(record, kMemberHeader, kRecord) == 0)
      break;
    // The last record before the end is kept for the padding check. If there is none, the total is
    // 0 and the loop below does not look at it.
    std::memcpy(last, record, kRecord);
    end += kRecord;
  }
  std::clearerr(myStream);
  const int64_t total = end - myDataStart;
  const int64_t rowLength = myRowLength;
  int64_t n = total / rowLength;
  // With rows of 24 bytes and 160 bytes of data, six rows fit. Row 6 starts at 120 and row 5 at
  // 96, both inside the last record, so each is dropped if blank. Row 4 starts at 72, in the
  // record before, and ends the check. A row starting exactly at 80 would be kept too, since
  // padding does not fill a whole record.
  while (n > 0 && (n - 1) * rowLength > total - kRecord) {
    // The row lies wholly inside the last record.
    const int64_t at = (n - 1) * rowLength - (total - kRecord);
    if (!allBlank(last + at, static_cast<std::size_t>(rowLength)))
      break;
    --n;
  }
  myObsCount = static_cast<int32_t>(n);
  seekTo(myDataStart, "I/O error in cdSasTransport processing");
}

// ---- Observations ----

bool cQelSasTransport::readRow(int32_t index) {
  // The index counts from 0. Seeking for every row makes sequential and direct reads independent
  // of where the stream stood. A failure is only reported, and the caller decides what it means.
  const long at = myDataStart + static_cast<long>(index) * static_cast<long>(myRowLength);
  return std::fseek(myStream, at, SEEK_SET) == 0 &&
         std::fread(myRowBuffer, 1, myRowLength, myStream) == myRowLength;
}

void cQelSasTransport::decodeRow() {
  const auto *row = reinterpret_cast<const unsigned char *>(myRowBuffer);
  for (int32_t v = 0; v < myVarCount; ++v) {
    auto *field = static_cast<cQelSasFieldInfo *>(myMetadata->getPointer(v));
    Any value;
    // The descriptors are writable by programs: a value is never read past
    // the row, whatever its length says now.
    if (field && field->myPosition >= 0 && static_cast<uint32_t>(field->myPosition) < myRowLength) {
      int length = field->myLength;
      // For a row of 24 bytes and a field at 20 with length 8, the room is 4 and the length is cut
      // to 4.
      const uint32_t room = myRowLength - static_cast<uint32_t>(field->myPosition);
      if (length > 0 && static_cast<uint32_t>(length) > room)
        length = static_cast<int>(room);
      if (length > 0)
        value = field->myIsNumeric ? numericValue(row + field->myPosition, length)
                                   : characterValue(myRowBuffer + field->myPosition, length);
    }
    // A field that cannot be read is stored as an empty value, so nothing from the previous row
    // remains. The same array is filled each time, so a row returned earlier changes with the next
    // read.
    myRow->set(value, v);
  }
}

cQelArray *cQelSasTransport::GetNextRecord() {
  requireOpen();
  requireDataset();
  if (myAtEnd)
    return nullptr;
  // A row that cannot be read ends the data just as running out of rows does. From then on the
  // result is null until Reset selects a dataset again.
  if (myNextObs >= myObsCount || !readRow(myNextObs)) {
    myAtEnd = 1;
    return nullptr;
  }
  ++myNextObs;
  myDelivered = 1;
  decodeRow();
  return myRow;
}

cQelArray *cQelSasTransport::GetNthRecord(int32_t n) {
  requireOpen();
  requireDataset();
  // Records count from 1 here, and a number outside the range raises an error, where GetNextRecord
  // would return null.
  if (n < 1 || n > myObsCount)
    Qel_RuntimeError("Failed to find record #%ld in SAS transport file", static_cast<long>(n));
  if (!readRow(n - 1))
    Qel_RuntimeError("Failed to read record #%ld in SAS transport file", static_cast<long>(n));
  // A following sequential read delivers the next record.
  myNextObs = n;
  decodeRow();
  return myRow;
}

// ---- Language methods ----

int32_t cQelSasTransport::askOpen(const char *prompt, const char *pattern) {
  // From here on are the methods the registered adapters call. They forward to the capitalised
  // ones, whose 16-bit results widen to 32 bits.
  return AskOpen(prompt, pattern);
}
int32_t cQelSasTransport::atEof() { return AtEof(); }
int32_t cQelSasTransport::close() { return Close(); }
char *cQelSasTransport::filename() { return GetFilename(); }
char *cQelSasTransport::getDatasetName() { return GetDatasetName(); }
cQelArray *cQelSasTransport::getDatasetNames() { return GetDatasetNames(); }
cQelArray *cQelSasTransport::getMetadata() { return GetMetadata(); }
cQelArray *cQelSasTransport::getNextRecord() { return GetNextRecord(); }
cQelArray *cQelSasTransport::getNthRecord(int32_t n) { return GetNthRecord(n); }
int32_t cQelSasTransport::isOpen() { return IsOpen(); }
int32_t cQelSasTransport::open(const char *name) { return Open(name); }
int32_t cQelSasTransport::reset(const char *name) { return Reset(name); }
