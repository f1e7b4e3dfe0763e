/*
 * Reads and writes dBase tables: a 32-byte header, 32-byte field descriptors ended by 0x0D, then
 * fixed-length records, each led by a one-byte flag. On open the header is checked against the
 * file size, the descriptors are loaded, and reset puts the file at the first record for reading
 * or behind the last one for appending. A record is read as one block, cut up by the field lengths
 * and turned into values by the shared Latti_ functions; writing takes the opposite path through
 * fieldText and putNextRecord. Records added are counted in memory and reach the header only in
 * close, so a table that was appended to has to be closed. Memo fields hold a block number as
 * text, which the memo reader or writer ties to an entry in the file beside the table.
 */
#include "dbaseint.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "dbasemem.h"
#include "drovan/arrays.h"
#include "drovan/dates.h"
#include "drovan/files.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan/texttrim.h"
#include "drovan/values.h"
#include "latticore.h"

namespace {

constexpr int kEndOfDescriptors = 0x0D;
constexpr int kEndOfFile = 0x1A;
// Bounds the sum of the field lengths without the flag byte: a sum of 4000 passes and is stored in
// the header as 4001.
constexpr int32_t kMaxRecordBytes = 4000;
constexpr int kDBaseIIIWithMemo = 0x83;

// Percent signs are doubled because the text goes in as a message format; a field or file text
// holding one would otherwise be taken for a conversion.
[[noreturn]] void userError(const std::string &text) {
  Qel_UserError(Qel_ReplaceString(text.c_str(), "%", "%%", 0), nullptr);
}

// Today's date as the header stores it: years since 1900 (so that 2026 is
// 126), which independent readers show as the right year.
void today(int *year, int *month, int *day) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share a static one.
  localtime_r(&now, &local);
  *year = local.tm_year;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
}

// Uses the Gregorian leap rule: 29 February passes for 2000 (divisible by 400) and fails for 1900.
// The month is tested before it indexes kDays.
bool validDate(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1)
    return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

// After trimming, exactly eight digits must remain, so a blank date gives NIL. "20240229" splits
// into 2024, 2 and 29 and becomes midnight of that day; "20230229" has the right form but fails
// validDate and gives NIL too.
Any Latti_DateValue(const std::string &text) {
  std::string t = Qel_TrimBlanks(text);
  if (t.size() != 8)
    return Any();
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return Any();
  int y = std::atoi(t.substr(0, 4).c_str());
  int m = std::atoi(t.substr(4, 2).c_str());
  int d = std::atoi(t.substr(6, 2).c_str());
  if (!validDate(y, m, d))
    return Any();
  cQelDateTime *date = cQelDateTime::create(nullptr);
  date->setFromYMDHMS(y, m, d, 0, 0, 0.0);
  return Any(kQelTypeDateTime, date);
}

namespace {

// The top two bits of the type code tell an array from a single value and the low 14 bits give the
// element type. The payload test lets charArrayText use the pointer without a check of its own, so
// call this one first.
bool isCharArray(Any value) {
  short type = value.typeCode();
  return (type & 0xC000) == 0x4000 && (type & 0x3FFF) == kQelTypeChar && value.payload() != 0;
}

std::string charArrayText(Any value) {
  auto *array = static_cast<cQelArray *>(value.payloadPointer());
  std::string text;
  for (int32_t i = 0, n = array->extent(1); i < n; ++i)
    text += array->getChar(i);
  return text;
}

cdDBaseFieldInfo *fieldAt(cQelArray *fields, int32_t i) {
  return static_cast<cdDBaseFieldInfo *>(fields->getPointer(i));
}

} // namespace

// ---- Shared ----

std::string Latti_DBaseTypeText(int version, bool *known, bool *memo) {
  *known = true;
  *memo = true;
  // An unrecognized version is only reported, through known, with no memo announced; the caller
  // decides whether to refuse it, as cdDBase::open does.
  switch (version) {
  case 0x03: *memo = false; return "DBase III PLUS/DBase IV, no memo";
  case kDBaseIIIWithMemo: return "DBase III PLUS, with memo";
  case 0x8B: return "DBase IV with memo";
  case 0xF5: return "FoxPro with memo";
  default: break;
  }
  *known = false;
  *memo = false;
  char text[40];
  std::snprintf(text, sizeof text, "unrecognized type (0x%02x)", version & 0xFF);
  return text;
}

// The length is taken as unsigned 16 bits. A header of 97 bytes gives (97 - 33) / 32 = 2
// descriptors, the 33 being the fixed header and the end byte.
cQelArray *Latti_ReadDescriptors(DbFile &file, int32_t headerLength) {
  // The header length bounds the descriptors, and so does the file: a
  // count read from the file is never trusted for an allocation.
  int64_t limit = (static_cast<int64_t>(static_cast<uint16_t>(headerLength)) - 33) / 32;
  // Whole descriptors the file can hold behind its first 32 bytes; the smaller of the two counts
  // wins, and a negative one becomes 0.
  int64_t room = (file.size() - 32) / 32;
  if (limit > room)
    limit = room;
  if (limit < 0)
    limit = 0;
  cQelArray *fields = Qel_Array(gLatti_FieldInfoID, 0);
  file.seek(32);
  for (int32_t i = 0; i < limit; ++i) {
    unsigned char d[32];
    // The first byte is read alone because the end mark may be the last byte before the records,
    // or of the file. A descriptor cut short ends the list and is dropped.
    if (file.read(d, 1) != 1 || d[0] == kEndOfDescriptors || file.read(d + 1, 31) != 31)
      break;
    auto *info = Qel_CreateInstance<cdDBaseFieldInfo>(gLatti_FieldInfoID);
    // One byte more than the 11 stored, so a name that fills its field still ends in a zero.
    char name[12] = {};
    std::memcpy(name, d, 11);
    info->myFieldName = Qel_CopyString(name);
    info->myDataType = static_cast<char>(d[11]);
    // Put together byte by byte, low byte first, so the file's swap setting has no part in it.
    // Only the low 16 bits are kept; records are cut by the field lengths, not by this value.
    uint32_t disp = uint32_t(d[12]) | uint32_t(d[13]) << 8 | uint32_t(d[14]) << 16 | uint32_t(d[15]) << 24;
    info->myDisplacement = static_cast<int16_t>(disp);
    info->myFieldLen = d[16];
    info->myDecimals = d[17];
    fields->set(static_cast<cQelObject *>(info), i);
  }
  return fields;
}

// Reads flag and body together, so after a record whose flag is not a blank the file already
// stands at the next flag and the loop simply goes on.
bool Latti_ReadLiveRecord(DbFile &file, std::string &record, int32_t recLength) {
  int64_t size = file.size();
  for (;;) {
    int flag = file.readByte();
    // 0x1A ends the table only as the last byte of the file. With more bytes behind it, it counts
    // as one more non-blank flag and that record is skipped.
    if (flag < 0 || (flag == kEndOfFile && file.tell() >= size))
      return false;
    // A last record that the file holds only in part is treated as the end of the table, not as an
    // error.
    if (recLength < 0 || file.tell() + recLength > size)
      return false;
    record.assign(static_cast<std::size_t>(recLength), '\0');
    if (file.read(record.data(), record.size()) != record.size())
      return false;
    if (flag == ' ')
      return true;
  }
}

namespace {

// In the typed reading a blank field is NIL, a capital T is 1 and other marks are 0. In the
// untyped one '?' is NIL as well, and T and Y count in either case.
Any logicalValue(const std::string &text, bool typed) {
  const char c = text.empty() ? ' ' : text[0];
  if (typed) {
    if (Qel_TrimBlanks(text).empty() || c == '\0')
      return Any();
    return Any(static_cast<int32_t>(c == 'T' ? 1 : 0));
  }
  if (c == ' ' || c == '\0' || c == '?')
    return Any();
  // strchr also matches the terminating zero of its list, so a zero byte must have been ruled out
  // before this point.
  return Any(static_cast<const char *>(Qel_CopyString(std::strchr("TtYy", c) ? "T" : "F")));
}

} // namespace

Any Latti_FieldValue(const cdDBaseFieldInfo &f, const std::string &text, const Latti_FieldReading &reading) {
  switch (f.myDataType) {
  case 'C': return Latti_CharValue(text);
  case 'N':
  case 'F': {
    double number = 0;
    bool integer = false;
    // Blank or malformed text gives NIL, which keeps an unfilled field apart from a stored 0. In
    // the typed reading "42" with no decimals becomes an integer, while "42." stays a double.
    if (!Latti_ParseNumber(Qel_TrimBlanks(text), &number, &integer))
      return Any();
    return reading.typed && integer && f.myDecimals <= 0 ? Any(static_cast<int32_t>(number)) : Any(number);
  }
  case 'D': return Latti_DateValue(text);
  case 'L': return logicalValue(text, reading.typed);
  case 'M':
  case 'G':
  case 'P': return reading.memo(f.myDataType, text);
  default: return Any();
  }
}

// Fields are cut by a running sum of their lengths: lengths 10 and 8 take bytes 0 to 9 and 10 to
// 17. Clearing inProgress at the end is what makes a later nextRecord return nullptr instead of
// reading on.
cQelArray *Latti_RecordValues(DbFile &file, int32_t recLength, cQelArray *fields, int32_t nFields,
                              int32_t &inProgress, const Latti_FieldReading &reading) {
  std::string record;
  if (!Latti_ReadLiveRecord(file, record, recLength)) {
    inProgress = 0;
    return nullptr;
  }
  cQelArray *values = Qel_Array(kQelTypeAny, nFields);
  std::size_t at = 0;
  for (int32_t i = 0; i < nFields; ++i) {
    cdDBaseFieldInfo *f = fieldAt(fields, i);
    std::size_t len = static_cast<uint8_t>(f->myFieldLen);
    // The descriptors may add up to more than the record length. Fields beyond the record get an
    // empty text, since substr throws for a start past the end.
    std::string text = at < record.size() ? record.substr(at, len) : std::string();
    at += len;
    values->set(Latti_FieldValue(*f, text, reading), i);
  }
  return values;
}

// Gives the record uncut, flag byte left out. The length is passed with the copy because a record
// may contain zero bytes.
char *Latti_NextTextRecord(DbFile &file, int32_t recLength, int32_t &inProgress) {
  if (!inProgress)
    userError("Attempt to call nextTextRecord before firstTextRecord");
  std::string record;
  if (!Latti_ReadLiveRecord(file, record, recLength)) {
    inProgress = 0;
    return gQel_NullString;
  }
  return Qel_NCopyString(record.data(), static_cast<int32_t>(record.size()));
}

// The cut at the zero byte comes first, so blanks standing before it are trimmed as well: "AB",
// two blanks, a zero and leftovers become "AB". A field of blanks gives the empty string, not NIL.
Any Latti_CharValue(std::string text) {
  if (std::size_t nul = text.find('\0'); nul != std::string::npos)
    text.erase(nul);
  std::size_t end = text.find_last_not_of(" \t");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return Any(static_cast<const char *>(Qel_CopyString(text.c_str())));
}

// Checks the form by hand because strtod would also accept "1e5", "inf" or hexadecimal. "-12.5"
// and "12." pass as decimal numbers, "." fails for want of a digit, and a blank anywhere fails, so
// trim first. On failure value and integer stay unset.
bool Latti_ParseNumber(const std::string &text, double *value, bool *integer) {
  const char *p = text.c_str();
  std::size_t i = 0;
  if (p[i] == '+' || p[i] == '-')
    ++i;
  std::size_t digits = 0, point = 0;
  for (; p[i]; ++i) {
    if (std::isdigit(static_cast<unsigned char>(p[i])))
      ++digits;
    else if (p[i] == '.' && !point)
      ++point;
    else
      return false;
  }
  if (!digits)
    return false;
  *value = std::strtod(p, nullptr);
  *integer = !point;
  return true;
}

// "0000000012" gives 12, while a field of blanks or zeros gives 0. Anything else that is not a
// plain number gives -1, so callers test for a result above 0.
int32_t Latti_MemoBlock(const std::string &text) {
  std::string t = Qel_TrimBlanks(text);
  std::size_t i = t.find_first_not_of("0 ");
  if (i == std::string::npos)
    return 0;
  t.erase(0, i);
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return -1;
  long block = std::strtol(t.c_str(), nullptr, 10);
  return block > 0 && block <= INT32_MAX ? static_cast<int32_t>(block) : -1;
}

// ---- cdDBaseFieldInfo ----

cdDBaseFieldInfo::cdDBaseFieldInfo() {
  SetTypeID(gLatti_FieldInfoID);
  myFieldName = gQel_NullString;
}

// ---- cdDBase ----

cdDBase::cdDBase() : cdDBaseTable("Illegal index passed to cdDBase::fieldMetaData") {
  SetTypeID(gLatti_DBaseID);
  myFileType = gQel_NullString;
  myFileName = gQel_NullString;
}

void cdDBase::CopyParts() {
  // A copy shares no file; it starts unopened.
  cQelObject::CopyParts();
  myFile = DbFile();
  forget();
}

void cdDBase::unopenedError() { userError("Attempt to use unopened cdDBase object"); }

// Returns the object to its unopened state but leaves myFile alone, so callers close or replace
// that first. myMode and myBuffer keep their last values until the next open.
void cdDBase::forget() {
  myIsSet = 0;
  myFileName = gQel_NullString;
  myFileType = gQel_NullString;
  myNRecords = myNFields = myRecOffset = myRecLength = 0;
  myFields = nullptr;
  myIterationInProgress = 0;
  myNumRecordsAdded = 0;
  if (myMemoReader)
    myMemoReader->close();
  // This close is what stores the writer's next free block in the memo file's header, so it must
  // come before the pointer is dropped.
  if (myMemoWriter)
    myMemoWriter->close();
  myMemoReader = nullptr;
  myMemoWriter = nullptr;
}

// A derived class may answer nonzero to have numbers stored in the other byte order; create and
// open ask before the first number passes.
int32_t cdDBase::swapDataBytes() { return 0; }

// "data/Items.dbf" gives "data/Items", whatever the case of the extension. A name without it comes
// back whole, and so does a bare ".dbf", as something must be left. The memo file's name is built
// on the result.
char *cdDBase::baseNameGet(const char *fileName) {
  std::string name = fileName ? fileName : "";
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == ".DBF")
      name.erase(name.size() - 4);
  }
  return Qel_CopyString(name.c_str());
}

// Cuts or pads to exactly length bytes: "abc" at 5 gets two blanks, "abcdef" at 4 becomes "abcd".
char *cdDBase::makeString(const char *str, int32_t length) {
  std::string text = str ? str : "";
  if (length < 0)
    length = 0;
  text.resize(static_cast<std::size_t>(length), ' ');
  return Qel_CopyString(text.c_str());
}

// Only M fields count: G or P fields alone do not make create write a memo file.
int32_t cdDBase::hasMemo(cQelArray *metaData) {
  for (int32_t i = 0, n = metaData ? metaData->extent(1) : 0; i < n; ++i)
    if (cdDBaseFieldInfo *f = fieldAt(metaData, i); f && f->myDataType == 'M')
      return 1;
  return 0;
}

// Corrects the caller's field infos in place as well as checking them. It must run before create
// adds up the lengths, since D, L and memo-like fields get their fixed lengths here.
void cdDBase::confirmMetaData(cQelArray *metaData) {
  for (int32_t i = 0, n = metaData ? metaData->extent(1) : 0; i < n; ++i) {
    cdDBaseFieldInfo *f = fieldAt(metaData, i);
    char type = f ? f->myDataType : 0;
    // The zero test comes first because strchr would find a zero type at the end of its list.
    if (!type || !std::strchr("CNFLDMGP", type))
      userError("Invalid Data Type For Field " + std::to_string(i + 1));
    // Only N fields keep decimals, and at most one fewer than their length: length 5 with 7
    // decimals becomes 4.
    if (type != 'N')
      f->myDecimals = 0;
    else if (f->myDecimals > f->myFieldLen - 1)
      f->myDecimals = static_cast<int16_t>(f->myFieldLen > 0 ? f->myFieldLen - 1 : 0);
    if (f->myDecimals < 0)
      f->myDecimals = 0;
    if (type == 'M' || type == 'G' || type == 'P')
      f->myFieldLen = 10;
    else if (type == 'D')
      f->myFieldLen = 8;
    else if (type == 'L')
      f->myFieldLen = 1;
    // The longest C field is 254 bytes and the longest number 128, which keeps every length within
    // its single descriptor byte.
    if ((type == 'C' && f->myFieldLen >= 255) || ((type == 'N' || type == 'F') && f->myFieldLen > 128))
      Latti_DBaseError(("Field length of " + std::to_string(f->myFieldLen) + " is too long for field type '" +
                        std::string(1, type) + "'")
                           .c_str());
    // A field of no bytes cannot be stored.
    if (f->myFieldLen < 1)
      userError("Invalid Data Type For Field " + std::to_string(i + 1));
  }
}

// Writes exactly 32 bytes: 11 name, 1 type, 4 zero, 1 length, 1 decimals, 14 zero. At most 10
// characters of the name are copied so that the eleventh byte stays zero: "CUSTOMERNAME" is stored
// as "CUSTOMERNA".
void cdDBase::putFieldData(cdDBaseFieldInfo *field) {
  QEL_ASSERT(myFile.tell() % 32 == 0, "DB/dbaseint", 755);
  char name[11] = {};
  std::strncpy(name, field->myFieldName ? field->myFieldName : "", 10);
  myFile.write(name, 11);
  myFile.writeByte(field->myDataType);
  myFile.write32(0);
  myFile.writeByte(field->myFieldLen);
  myFile.writeByte(field->myDecimals);
  myFile.zeros(14);
}

int32_t cdDBase::create(const char *fname, cQelArray *metaData) {
  if (myIsSet)
    userError("Attempt to reopen already-open cdDBase");
  // The table is written beside its name and takes its place once whole
  // (its memo file too): a create that fails leaves the table that was
  // there. Something other than a plain file by that name is not replaced.
  QelFileReplacement table(fname);
  if (!myFile.attach(table.open("wb+")))
    return 0;
  myFile.setSwap(swapDataBytes() != 0);
  // Errors are held back here so that the file is detached before they are thrown on.
  cQelException *failure = Qel_Protect([&] {
    confirmMetaData(metaData);
    int32_t n = metaData ? metaData->extent(1) : 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
      sum += fieldAt(metaData, i)->myFieldLen;
    int year, month, day;
    today(&year, &month, &day);
    int32_t memo = hasMemo(metaData);
    // From here the fixed header takes 32 bytes: 1 version, 3 date, 4 record count, 2 header
    // length, 2 record length, 20 zeros. putFieldData asserts that it starts on such a boundary.
    myFile.writeByte(memo ? 0x8B : 0x03);
    myFile.writeByte(year);
    myFile.writeByte(month);
    myFile.writeByte(day);
    myFile.write32(0);
    // Three fields give 32 * 3 + 33 = 129, the offset of the first record.
    myFile.write16(static_cast<int16_t>(32 * n + 33));
    if (sum > kMaxRecordBytes)
      Latti_DBaseError("Total Record Length is too large for dBase Export File");
    myFile.write16(static_cast<int16_t>(sum + 1));
    myFile.zeros(20);
    for (int32_t i = 0; i < n; ++i)
      putFieldData(fieldAt(metaData, i));
    myFile.writeByte(kEndOfDescriptors);
    myFile.flush();
    myFile.detach();
    // The memo file is made before the table is committed, so a failure here still leaves the old
    // table in place.
    if (memo) {
      auto *writer = Qel_CreateInstance<cdDBaseMemoWriter>(gLatti_MemoWriterID);
      writer->createMemoFile(baseNameGet(fname));
    }
    if (!table.commit())
      Latti_DBaseError("Write to dBase file failed");
  });
  myFile.detach();
  if (failure)
    Qel_Throw(failure, 0);
  // The object now counts as open but has no file attached: oneRecord gives nullptr and
  // putNextRecord fails. To add records, close it and open the table with kCdWrite.
  myIsSet = 1;
  myFileName = Qel_CopyString(fname);
  return 1;
}

// Returns 0 without an error when the user picks no file, the file cannot be opened, or it ends
// before the date; other bad headers raise an error. The window is not used.
int32_t cdDBase::open(const char *fname, cQelWindow *, int32_t cdMode) {
  if (myIsSet)
    userError("Attempt to reopen already-open cdDBase");
  if (!fname || !*fname) {
    fname = Qel_RtAskFileName(0, "Get DBase File", "Open DBase file:", "*.dbf");
    if (!fname)
      return 0;
  }
  if (!myFile.open(fname, cdMode == kCdWrite ? "rb+" : "rb"))
    return 0;
  myMode = cdMode == kCdWrite ? kCdWrite : kCdRead;
  myFile.setSwap(swapDataBytes() != 0);
  // Closes the file before the error leaves this method; a null text means a quiet 0.
  auto fail = [&](const char *text) {
    myFile.close();
    if (text)
      Latti_DBaseError(text);
    return 0;
  };
  int version = myFile.readByte();
  if (version < 0)
    return fail(nullptr);
  bool known = false, memo = false;
  myFileType = Qel_CopyString(Latti_DBaseTypeText(version, &known, &memo).c_str());
  if (!known)
    return fail("Invalid dBASE File");
  unsigned char date[3];
  if (myFile.read(date, 3) != 3)
    return fail(nullptr);
  // A zero month or day is refused only for reading, because opening for writing replaces the date
  // anyway.
  if (myMode == kCdRead && (date[1] == 0 || date[2] == 0))
    return fail("Invalid dBASE File");
  int16_t header = 0, record = 0;
  if (!myFile.read32(&myNRecords) || !myFile.read16(&header) || !myFile.read16(&record))
    return fail("Invalid dBASE File");
  // Counts from the file are checked against its size before use.
  int64_t size = myFile.size();
  // Both lengths were read as signed 16 bits; going through uint16_t turns -25536 back into 40000.
  // myRecLength leaves out the flag byte, hence the 1 added wherever records are counted off.
  myRecOffset = static_cast<uint16_t>(header);
  myRecLength = static_cast<int32_t>(static_cast<uint16_t>(record)) - 1;
  // With 1000 bytes, records from 97 and a myRecLength of 20, at most 903 / 21 = 43 records are
  // accepted. Dividing avoids a product that could overflow 32 bits.
  if (myNRecords < 0 || myRecOffset < 33 || myRecLength < 0 || myRecOffset > size ||
      (myRecLength > 0 && myNRecords > (size - myRecOffset) / (myRecLength + 1)))
    return fail("Invalid dBASE File");
  unsigned char encrypted = 0;
  if (!myFile.seek(15) || myFile.read(&encrypted, 1) != 1)
    return fail("Invalid dBASE File");
  if (encrypted > 0)
    return fail("dBase file is encrypted.");
  myFields = Latti_ReadDescriptors(myFile, myRecOffset);
  myNFields = myFields->extent(1);
  myFileName = Qel_CopyString(fname);
  // Must be set before reset is called below, as that demands an open table.
  myIsSet = 1;
  cQelException *failure = Qel_Protect([&] {
    if (myMode == kCdWrite) {
      int year, month, day;
      today(&year, &month, &day);
      // The date lies at offsets 1 to 3. Writing it moves the file position, so reset has to come
      // afterwards.
      myFile.flush();
      myFile.seek(1);
      myFile.writeByte(year);
      myFile.writeByte(month);
      myFile.writeByte(day);
      myFile.flush();
    }
    myBuffer = Qel_Array(kQelTypeChar, 200);
    reset();
    if (memo) {
      cdDBaseMemoBase *memoFile = nullptr;
      if (myMode == kCdWrite) {
        myMemoWriter = Qel_CreateInstance<cdDBaseMemoWriter>(gLatti_MemoWriterID);
        myMemoWriter->open(baseNameGet(fname));
        memoFile = myMemoWriter;
      } else {
        myMemoReader = Qel_CreateInstance<cdDBaseMemoReader>(gLatti_MemoReaderID);
        myMemoReader->open(baseNameGet(fname));
        memoFile = myMemoReader;
      }
      // A dBase III table's memo entries are plain texts on 512-byte
      // blocks, whatever its memo file's header says; they are read and
      // appended as such.
      if (version == kDBaseIIIWithMemo) {
        // Has to follow open, which sets both fields from the memo file's header.
        memoFile->myDBASEIII = 1;
        memoFile->myBlockLength = 512;
      }
    }
  });
  if (failure) {
    myFile.close();
    forget();
    Qel_Throw(failure, 0);
  }
  return 1;
}

void cdDBase::close() {
  if (!myIsSet)
    unopenedError();
  // With records from 97, a myRecLength of 20, 5 old records and 2 new ones, the end byte goes to
  // 97 + 7 * 21 = 244. It is flushed before the count at offset 4 is raised to 7.
  if (myFile.isOpen() && myMode == kCdWrite && myNumRecordsAdded > 0) {
    // The end-of-file byte follows the last record; a table opened for
    // writing and closed without new records keeps its bytes.
    myFile.seek(static_cast<int64_t>(myRecOffset) +
                static_cast<int64_t>(myNRecords + myNumRecordsAdded) * (myRecLength + 1));
    myFile.writeByte(kEndOfFile);
    myFile.flush();
    myFile.seek(4);
    myFile.write32(myNRecords + myNumRecordsAdded);
    myFile.flush();
  }
  myFile.close();
  forget();
}

int32_t cdDBase::isOpen() { return myIsSet ? 1 : 0; }
char *cdDBase::fileName() { return myIsSet ? myFileName : gQel_NullString; }

// For writing, the position is behind all records, those added since open included, so firstRecord
// does not start at the table's first record in that mode. Both modes set the flag that
// putNextRecord asks for.
void cdDBase::reset() {
  requireOpen();
  if (myMode == kCdWrite) {
    myFile.seek(static_cast<int64_t>(myRecOffset) +
                static_cast<int64_t>(myNRecords + myNumRecordsAdded) * (myRecLength + 1));
    myFile.flush();
  } else {
    myFile.seek(myRecOffset);
  }
  myIterationInProgress = 1;
}

cQelArray *cdDBase::firstRecord() {
  reset();
  return oneRecord();
}

cQelArray *cdDBase::nextRecord() {
  requireOpen();
  return myIterationInProgress ? oneRecord() : nullptr;
}

cQelArray *cdDBase::oneRecord() {
  requireOpen();
  // This is the state create leaves behind: set, but with no file to read.
  if (!myFile.isOpen()) {
    myIterationInProgress = 0;
    return nullptr;
  }
  const Latti_FieldReading reading{false, [this](char, const std::string &text) { return memoValue(text); }};
  return Latti_RecordValues(myFile, myRecLength, myFields, myNFields, myIterationInProgress, reading);
}

// A memo, general or picture field: the text of its entry in the memo file.
Any cdDBase::memoValue(const std::string &text) {
  // Blank and malformed block numbers both give NIL, and so does a table opened for writing, which
  // has no memo reader.
  int32_t block = Latti_MemoBlock(text);
  if (block <= 0 || !myMemoReader)
    return Any();
  return Any(static_cast<const char *>(myMemoReader->memoText(block)));
}

char *cdDBase::firstTextRecord() {
  reset();
  return nextTextRecord();
}

char *cdDBase::nextTextRecord() {
  requireOpen();
  return Latti_NextTextRecord(myFile, myRecLength, myIterationInProgress);
}

// The reverse of Latti_FieldValue: makes a field's stored text from a value. The result may be
// shorter than the field; putNextRecord brings it to the exact width.
std::string cdDBase::fieldText(cdDBaseFieldInfo *field, Any value) {
  int len = static_cast<uint8_t>(field->myFieldLen);
  switch (field->myDataType) {
  case 'C': return makeString(value.isNil() ? "" : value.toString(), len);
  case 'N':
  case 'F': {
    if (value.isNil())
      return std::string(static_cast<std::size_t>(len), ' ');
    char text[400];
    // Right-aligned: 3.14159 at length 8 with 2 decimals becomes four blanks and "3.14". A huge
    // number may be cut at 399 characters, which is still longer than a field can be, so the next
    // test catches it.
    std::snprintf(text, sizeof text, "%*.*f", len, field->myDataType == 'N' ? field->myDecimals : 0,
                  value.toDouble());
    // A number that does not fit is refused, never shortened: 12345.6 needs 7 characters and fails
    // at length 5.
    if (static_cast<int>(std::strlen(text)) > len)
      Latti_DBaseError(
          ("Numeric value is too large for dBase export field (" + std::string(value.toString()) + ").")
              .c_str());
    return text;
  }
  case 'D': {
    if (value.isNil())
      return std::string(8, ' ');
    if (value.typeCode() != kQelTypeDateTime || !value.payload())
      Latti_DBaseError(("Invalid Date Type for Field " + std::string(field->myFieldName)).c_str());
    short y, m, d, h, mi;
    double s;
    static_cast<cQelDateTime *>(value.payloadPointer())->getYMDHMS(&y, &m, &d, &h, &mi, &s, 1);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
    return text;
  }
  case 'L': {
    if (value.isNil())
      return "?";
    // Strings go by their first letter, Y or T in either case; an empty string starts with its
    // zero byte and so gives "F".
    if (value.typeCode() == kQelTypeString) {
      char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value.toString()[0])));
      return first == 'Y' || first == 'T' ? "T" : "F";
    }
    return value.toLogical() ? "T" : "F";
  }
  case 'M': {
    // Without a memo writer, or for a value that is neither string nor character array, the field
    // stays blank, which reads back as NIL.
    if (!myMemoWriter || !(isCharArray(value) || value.typeCode() == kQelTypeString))
      return std::string(10, ' ');
    std::string text = isCharArray(value) ? charArrayText(value) : std::string(value.toString());
    char block[16];
    // The text goes to the memo file and the record keeps only its block: block 12 is stored as
    // "0000000012", which Latti_MemoBlock reads back.
    std::snprintf(block, sizeof block, "%010d", myMemoWriter->appendText(text.data(), text.size()));
    return block;
  }
  default: Qel_Assert("DB/dbaseint", 727);
  }
}

void cdDBase::putNextRecord(cQelArray *data) {
  requireOpen();
  if (!myIterationInProgress || myMode != kCdWrite || !myFile.isOpen())
    userError("Attempt to call putNextRecord before reset");
  // The record is built whole before a byte is written, so that a field
  // that fails leaves the table as it was.
  std::string record = " ";
  for (int32_t i = 0; i < myNFields; ++i) {
    cdDBaseFieldInfo *f = fieldAt(myFields, i);
    // A null array or one with too few values leaves the remaining fields NIL; surplus values are
    // ignored.
    Any value = data && i < data->extent(1) ? data->getAny(i) : Any();
    std::string text = fieldText(f, value);
    // Every field must take exactly its own length, or all fields behind it would shift when the
    // record is read.
    text.resize(static_cast<uint8_t>(f->myFieldLen), '\0');
    record += text;
  }
  myFile.seek(static_cast<int64_t>(myRecOffset) +
              static_cast<int64_t>(myNRecords + myNumRecordsAdded) * (myRecLength + 1));
  myFile.write(record.data(), record.size());
  ++myNumRecordsAdded;
}

// Works by name alone and returns 1 even when neither file was there.
int32_t cdDBase::deleteFile(const char *fname) {
  if (Qel_FileExists(fname, 0))
    Qel_FileDelete(fname, 0);
  std::string memo = Latti_MemoFileName(baseNameGet(fname), ".DBT");
  if (Qel_FileExists(memo.c_str(), 0))
    Qel_FileDelete(memo.c_str(), 0);
  return 1;
}
