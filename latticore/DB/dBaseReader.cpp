#include "dBaseReader.h"

#include <cstdio>
#include <cstring>
#include <string>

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

[[noreturn]] void userError(const char *text) { Qel_UserError(text, nullptr); }

constexpr int32_t kMemoBlock = 512;

int32_t reversed(int32_t v) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v))); }
int32_t reversed16(int16_t v) { return static_cast<uint16_t>(__builtin_bswap16(static_cast<uint16_t>(v))); }

// Whether a header's counts describe a file of this size: the header, the
// records and at most the end-of-file byte.
bool fits(int64_t count, int32_t header, int32_t record, int64_t size) {
  if (count < 0 || header < 33 || record < 1)
    return false;
  int64_t end = header + count * record;
  return end == size || end + 1 == size;
}

// The last-update date of bytes 1 to 3: a year of 100 or more is counted
// from 1900 (as this system and most writers store it); a smaller one is a
// two-digit year read by the core's rule.
cQelDateTime *updateDate(const unsigned char *date) {
  int year = date[0], month = date[1], day = date[2];
  if (month < 1 || month > 12 || day < 1 || day > 31)
    return nullptr;
  cQelDateTime *result = nullptr;
  Qel_Protect([&] {
    cQelDateTime *d = cQelDateTime::create(nullptr);
    if (year >= 100) {
      d->setFromYMDHMS(1900 + year, month, day, 0, 0, 0.0);
    } else {
      char text[16];
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year);
      d->setFromStrings(text, const_cast<char *>("MMDDYY"), 0);
    }
    result = d;
  });
  return result;
}

} // namespace

cdDBaseReader::cdDBaseReader() : cdDBaseTable("Illegal index passed to cdDBaseReader::fieldMetaData") {
  SetTypeID(gLatti_ReaderID);
  myFileType = gQel_NullString;
}

void cdDBaseReader::CopyParts() {
  cQelObject::CopyParts();
  myFile = DbFile();
  myMemoFile = DbFile();
  forget();
}

void cdDBaseReader::unopenedError() { userError("Attempt to use unopened cdDBaseReader object"); }

void cdDBaseReader::forget() {
  myFileType = gQel_NullString;
  myNRecords = myNFields = myRecOffset = myRecLength = 0;
  myFields = nullptr;
  myIterationInProgress = 0;
  myUpdateTime = nullptr;
}

int32_t cdDBaseReader::open(const char *fname, cQelWindow *) {
  if (myFile.isOpen())
    userError("Attempt to reopen already-open cdDBaseReader");
  if (!fname || !*fname) {
    fname = Qel_RtAskFileName(0, "Get DBase File", "Open DBase file:", "*.dbf");
    if (!fname)
      return 0;
  }
  if (!myFile.open(fname, "rb"))
    return 0;
  std::string name = fname;
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) {
    std::string memo = Latti_MemoFileName(name.substr(0, dot), ".DBT");
    if (Qel_FileExists(memo.c_str(), 0))
      myMemoFile.open(memo.c_str(), "rb");
  }
  unsigned char head[12];
  if (myFile.read(head, sizeof head) != sizeof head) {
    myFile.close();
    myMemoFile.close();
    return 0;
  }
  bool known = false, memo = false;
  myFileType = Qel_CopyString(Latti_DBaseTypeText(head[0], &known, &memo).c_str());
  myUpdateTime = updateDate(head + 1);

  // Byte order: the guess of old (a negative count, or a reversed count
  // that is positive and smaller) misreads little-endian tables such as one
  // of 65536 records, so the order whose counts fit the file's size wins;
  // the old guess decides only when neither fits.
  myFile.seek(4);
  int32_t count = 0;
  int16_t header = 0, record = 0;
  myFile.read32(&count);
  myFile.read16(&header);
  myFile.read16(&record);
  int64_t size = myFile.size();
  int32_t swapped = reversed(count);
  bool littleFits = fits(count, static_cast<uint16_t>(header), static_cast<uint16_t>(record), size);
  bool bigFits = fits(swapped, reversed16(header), reversed16(record), size);
  bool swap = bigFits && !littleFits;
  if (!littleFits && !bigFits)
    swap = count < 0 || (swapped > 0 && swapped < count);
  if (swap) {
    myFile.setSwap(true);
    myFile.seek(4);
    myFile.read32(&count);
    myFile.read16(&header);
    myFile.read16(&record);
  }
  myNRecords = count;
  myRecOffset = static_cast<uint16_t>(header);
  myRecLength = static_cast<int32_t>(static_cast<uint16_t>(record)) - 1;
  myFields = Latti_ReadDescriptors(myFile, myRecOffset);
  myNFields = myFields->extent(1);
  return 1;
}

void cdDBaseReader::close() {
  requireOpen();
  myFile.close();
  myMemoFile.close();
  forget();
}

int32_t cdDBaseReader::isOpen() { return myFile.isOpen() ? 1 : 0; }

cQelDateTime *cdDBaseReader::updateTime() {
  requireOpen();
  return myUpdateTime;
}

cQelArray *cdDBaseReader::firstRecord() {
  requireOpen();
  myFile.seek(myRecOffset);
  myIterationInProgress = 1;
  return oneRecord();
}

cQelArray *cdDBaseReader::nextRecord() {
  requireOpen();
  return myIterationInProgress ? oneRecord() : nullptr;
}

Any cdDBaseReader::memoValue(const std::string &text) {
  if (!myMemoFile.isOpen())
    return Any(static_cast<const char *>(Qel_CopyString("[Memo]")));
  int32_t block = Latti_MemoBlock(text);
  if (block == 0)
    return Any(static_cast<const char *>(gQel_NullString));
  // The entry's place and length are checked against the memo file's size.
  int64_t size = myMemoFile.size();
  int64_t at = static_cast<int64_t>(block) * kMemoBlock + 2;
  // A dBase III entry, without the marker, is the text up to its end mark.
  if (block > 0 && at - 2 < size && !Latti_MemoMarkerAt(myMemoFile, at - 2)) {
    std::string entry = Latti_DBaseIIIText(myMemoFile, at - 2);
    return Any(static_cast<const char *>(Qel_NCopyString(entry.data(), static_cast<int32_t>(entry.size()))));
  }
  int16_t head = 0;
  int32_t length = 0;
  if (block < 0 || at + 6 > size || !myMemoFile.seek(at) || !myMemoFile.read16(&head) ||
      !myMemoFile.read32(&length))
    return Any(static_cast<const char *>(Qel_CopyString("[Memo]")));
  int64_t n = static_cast<int64_t>(length) - head;
  if (n < 0)
    n = 0;
  if (n > size - (at + 6))
    n = size - (at + 6);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  std::size_t got = myMemoFile.read(bytes.data(), bytes.size());
  return Any(static_cast<const char *>(Qel_NCopyString(bytes.data(), static_cast<int32_t>(got))));
}

cQelArray *cdDBaseReader::oneRecord() {
  requireOpen();
  // General and picture fields are shown by placeholders.
  const Latti_FieldReading reading{true, [this](char type, const std::string &text) {
                                     if (type == 'G')
                                       return Any(static_cast<const char *>(Qel_CopyString("[General]")));
                                     if (type == 'P')
                                       return Any(static_cast<const char *>(Qel_CopyString("[Picture]")));
                                     return memoValue(text);
                                   }};
  return Latti_RecordValues(myFile, myRecLength, myFields, myNFields, myIterationInProgress, reading);
}

char *cdDBaseReader::firstTextRecord() {
  requireOpen();
  myFile.seek(myRecOffset);
  myIterationInProgress = 1;
  return nextTextRecord();
}

char *cdDBaseReader::nextTextRecord() {
  requireOpen();
  return Latti_NextTextRecord(myFile, myRecLength, myIterationInProgress);
}
