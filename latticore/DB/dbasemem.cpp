/*
 * Keeps the memo texts that table records refer to by block number; an entry for block n starts at
 * n times the block length. The base class's open finds the file's name, calls createFile, which
 * reader and writer override with their own access mode, and takes the block length from the
 * header in fillMetaData. Entries come in two forms: a marker and a length before the text, or,
 * when myDBASEIII is set, bare text ended by 0x1A. The writer appends at the end of the file and
 * stores the next free block only in close, so it has to be closed after adding entries.
 */
#include "dbasemem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "drovan/arrays.h"
#include "drovan/files.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "latticore.h"

namespace {

constexpr int32_t kMarker = 0x0008FFFF;
constexpr int32_t kStandardBlock = 512;

// The sizes are compared first because std::equal takes its length from the first text alone.
bool sameLetters(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

} // namespace

// For base "data/items" and ".DBT", a file items.dbt on disk gives "data/items.dbt". When nothing
// matches, the exact spelling comes back, so the result names a file to create or fail on.
std::string Latti_MemoFileName(const std::string &base, const std::string &extension) {
  const std::string exact = base + extension;
  if (Qel_FileExists(exact.c_str(), 0))
    return exact;
  // The folder is listed in the file system's names; only the extension
  // may differ, so the name found is the base and the extension it has.
  namespace fs = std::filesystem;
  const fs::path wanted(Qel_LocalSystemPath(exact.c_str()));
  const std::string file = wanted.filename().string();
  if (file.size() < extension.size())
    return exact;
  const std::string stem = file.substr(0, file.size() - extension.size());
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::string found;
  std::error_code error;
  // The error_code forms keep an unreadable folder from throwing; the search just ends.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != file.size() || name.compare(0, stem.size(), stem) != 0 ||
        !sameLetters(name.substr(stem.size()), extension) || !it->is_regular_file(error))
      continue;
    // The same choice every time when several spellings lie side by side.
    if (found.empty() || name < found)
      found = name;
  }
  return found.empty() ? exact : base + found.substr(stem.size());
}

// The bytes FF FF 08 00 are kMarker with its low byte first. Comparing them singly keeps the test
// apart from the file's swap setting. It moves the file position, so callers seek again.
bool Latti_MemoMarkerAt(DbFile &file, int64_t at) {
  unsigned char head[4] = {};
  return file.seek(at) && file.read(head, 4) == 4 && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 &&
         head[3] == 0x00;
}

// The end mark may lie in any chunk: a text of 600 bytes takes 512 from the first and 88 from the
// second. Without a mark the text runs to the end of the file.
std::string Latti_DBaseIIIText(DbFile &file, int64_t at) {
  std::string text;
  if (!file.seek(at))
    return text;
  char chunk[kStandardBlock];
  for (std::size_t n; (n = file.read(chunk, sizeof chunk)) > 0;) {
    const char *end = static_cast<const char *>(std::memchr(chunk, 0x1A, n));
    text.append(chunk, end ? static_cast<std::size_t>(end - chunk) : n);
    if (end)
      break;
  }
  return text;
}

// ---- cdDBaseMemoBase ----

cdDBaseMemoBase::cdDBaseMemoBase() {
  SetTypeID(gLatti_MemoBaseID);
  myDBFFileName = gQel_NullString;
  myExtension = Qel_CopyString(".DBT");
}

// The copy gets a file object of its own, not opened.
void cdDBaseMemoBase::CopyParts() {
  cQelObject::CopyParts();
  myFile = DbFile();
}

void cdDBaseMemoBase::invalid() {
  std::string text = std::string("Invalid Memo File (") + (myDBFFileName ? myDBFFileName : "") + ")";
  Latti_DBaseError(text.c_str(), 9, 9);
}

void cdDBaseMemoBase::open(const char *baseName) {
  std::string name = Latti_MemoFileName(baseName ? baseName : "", myExtension);
  // Named in the memo error until the header gives the table's name.
  myDBFFileName = Qel_CopyString(name.c_str());
  // A failed open is not noticed here; fillMetaData finds the file closed and raises the error.
  createFile(name.c_str());
  myFile.failWith("Write to memo file failed", 9, 9);
  fillMetaData();
}

void cdDBaseMemoBase::close() { myFile.close(); }

void cdDBaseMemoBase::createFile(const char *) {
  Qel_RuntimeError("Call to unimplemented method cdDBaseMemoBase::createFile");
}

// Needs 22 bytes: the next free block at 0, the table's name at 8, a flag at 16 and the block
// length at 20.
void cdDBaseMemoBase::fillMetaData() {
  if (!myFile.isOpen() || myFile.size() < 22)
    invalid();
  myFile.seek(0);
  int32_t skip = 0;
  char name[9] = {};
  unsigned char flag = 0;
  int16_t block = 0;
  if (!myFile.read32(&myFirstFreeBlock) || !myFile.read32(&skip) || myFile.read(name, 8) != 8 ||
      myFile.read(&flag, 1) != 1 || !myFile.seek(20) || !myFile.read16(&block))
    invalid();
  if (name[0])
    myDBFFileName = Qel_CopyString(name);
  // A flag of 3 fixes the blocks at 512 bytes, whatever length is stored.
  myDBASEIII = flag == 3 ? 1 : 0;
  // A block shorter than an entry's head cannot hold one.
  myBlockLength = myDBASEIII || block < 9 ? kStandardBlock : static_cast<uint16_t>(block);
  myFile.seek(myBlockLength + 1);
}

// Tests by opening, so a file with a bad header counts as absent, and one that passes stays open.
int32_t cdDBaseMemoBase::memoFileExists(const char *baseName) {
  cQelException *e = Qel_Protect([&] { open(baseName); });
  return e ? 0 : 1;
}

void cdDBaseMemoBase::deleteFile(const char *baseName) {
  std::string name = Latti_MemoFileName(baseName ? baseName : "", myExtension);
  Qel_FileDelete(name.c_str(), 0);
}

// ---- cdDBaseMemoReader ----

cdDBaseMemoReader::cdDBaseMemoReader() { SetTypeID(gLatti_MemoReaderID); }

void cdDBaseMemoReader::createFile(const char *name) { myFile.open(name, "rb"); }

// Block 3 of 512 bytes starts at 1536. In dBase III mode an entry that does carry the marker is
// still read by its length. Block 0 is the header and is refused.
std::string cdDBaseMemoReader::memoBytes(int32_t index) {
  int64_t at = static_cast<int64_t>(index) * myBlockLength;
  int64_t size = myFile.size();
  int32_t marker = 0;
  int32_t length = 0;
  // dBase III entries (the table's version says so) have no marker.
  if (myDBASEIII && index > 0 && at < size && !Latti_MemoMarkerAt(myFile, at))
    return Latti_DBaseIIIText(myFile, at);
  if (index <= 0 || at + 8 > size || !myFile.seek(at) || !myFile.read32(&marker) || marker != kMarker ||
      !myFile.read32(&length))
    invalid();
  // The stored length is checked against what the file holds.
  int64_t n = static_cast<int64_t>(length) - 8;
  // The stored length includes the 8 bytes of marker and length: 108 means 100 bytes of text.
  // Below 8 the text is empty, and a length past the end of the file is cut to what is there.
  if (n < 0)
    n = 0;
  if (n > size - (at + 8))
    n = size - (at + 8);
  std::string text(static_cast<std::size_t>(n), '\0');
  text.resize(myFile.read(text.data(), text.size()));
  return text;
}

char *cdDBaseMemoReader::memoText(int32_t index) {
  std::string text = memoBytes(index);
  return Qel_NCopyString(text.data(), static_cast<int32_t>(text.size()));
}

void cdDBaseMemoReader::getMemoAt(int32_t index, cQelArray *text) {
  std::string value = memoBytes(index);
  if (!text)
    return;
  text->contract(-1, -1, -1);
  for (std::size_t i = 0; i < value.size(); ++i)
    text->set(value[i], static_cast<int32_t>(i));
}

// ---- cdDBaseMemoWriter ----

cdDBaseMemoWriter::cdDBaseMemoWriter() { SetTypeID(gLatti_MemoWriterID); }

// This mode needs an existing file; createMemoFile is what makes a new one.
void cdDBaseMemoWriter::createFile(const char *name) { myFile.open(name, "rb+"); }

// The header's free block is only carried along; appendText finds its place from the end of the
// file.
void cdDBaseMemoWriter::open(const char *baseName) {
  cdDBaseMemoBase::open(baseName);
  myNextOpenBlock = myFirstFreeBlock;
  myAppended = 0;
  myFile.seekEnd();
}

void cdDBaseMemoWriter::createMemoFile(const char *baseName) {
  // A memo file there under another case is replaced, not left beside.
  std::string name = Latti_MemoFileName(baseName ? baseName : "", myExtension);
  // Written beside its name and renamed into place once whole.
  QelFileReplacement memo(name.c_str());
  if (!myFile.attach(memo.open("wb+")))
    invalid();
  myFile.failWith("Write to memo file failed", 9, 9);
  std::string base = baseName ? baseName : "";
  std::size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos)
    base.erase(0, slash + 1);
  char header[8] = {};
  // At most eight capitals without the folder: "data/customers" is stored as "CUSTOMER". Shorter
  // names are filled up with zeros.
  for (std::size_t i = 0; i < base.size() && i < 8; ++i)
    header[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[i])));
  cQelException *failure = Qel_Protect([&] {
    QEL_ASSERT(myBlockLength >= 23, "DB/dbasemem", 191);
    myFile.write32(0);
    myFile.write32(0);
    myFile.write(header, 8);
    myFile.write32(0);
    myFile.write16(static_cast<int16_t>(myBlockLength));
    QEL_ASSERT(myFile.tell() == 22, "DB/dbasemem", 192);
    // Fills the header up to a whole block, so the first entry lands on block 1; a block number of
    // 0 in a record means no memo.
    myFile.zeros(static_cast<std::size_t>(myBlockLength - 22));
    myFile.flush();
  });
  myFile.detach();
  if (failure)
    Qel_Throw(failure, 0);
  if (!memo.commit())
    Latti_DBaseError("Write to memo file failed", 9, 9);
}

// Entries must start on a block boundary. At 512 bytes a block, a file ending at 1300 is filled
// with 236 zeros up to 1536 and the entry gets block 3, the number returned for the record.
int32_t cdDBaseMemoWriter::appendText(const char *text, std::size_t n) {
  QEL_ASSERT(myFile.isOpen(), "DB/dbasemem", 220);
  myFile.seekEnd();
  int64_t at = myFile.tell();
  if (at % myBlockLength != 0) {
    myFile.zeros(static_cast<std::size_t>(myBlockLength - at % myBlockLength));
    at = myFile.tell();
  }
  QEL_ASSERT(at % myBlockLength == 0, "DB/dbasemem", 221);
  int32_t block = static_cast<int32_t>(at / myBlockLength);
  if (myDBASEIII) {
    // A dBase III entry is the bare text and its end mark; the next free
    // block is the first one after it, as dBase III and its readers count.
    static const char kEnd[2] = {0x1A, 0x1A};
    myFile.write(text, n);
    myFile.write(kEnd, 2);
    // Rounds up: an entry from 1536 ending at 1638 gives (1638 + 511) / 512 = 4.
    myNextOpenBlock = static_cast<int32_t>((myFile.tell() + myBlockLength - 1) / myBlockLength);
    myAppended = 1;
    return block;
  }
  myFile.write32(kMarker);
  // Counts the 8 bytes of the entry's head, which memoBytes takes off again.
  myFile.write32(static_cast<int32_t>(n + 8));
  myFile.write(text, n);
  myNextOpenBlock = static_cast<int32_t>(myFile.tell() / myBlockLength + 1);
  myAppended = 1;
  return block;
}

// A null array is stored as an empty entry and still gets a block of its own.
int32_t cdDBaseMemoWriter::appendMemo(cQelArray *text) {
  int32_t n = text ? text->extent(1) : 0;
  std::string bytes;
  for (int32_t i = 0; i < n; ++i)
    bytes += text->getChar(i);
  return appendText(bytes.data(), bytes.size());
}

void cdDBaseMemoWriter::close() {
  // The header changes only when an entry was added.
  if (myFile.isOpen() && myAppended) {
    // The next free block takes the first four bytes, so the rest of the header stays as it was.
    myFile.seek(0);
    myFile.write32(myNextOpenBlock);
    myFile.flush();
  }
  myAppended = 0;
  cdDBaseMemoBase::close();
}
