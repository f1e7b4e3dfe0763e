// Byte-level reading and writing of workspace files: 32-bit little-endian
// fields whatever the host, padded texts, and the record header.
//
// The two reserved bytes of a record header hold a check sum of the
// header's other ten bytes (the record's identifier and lengths) and of
// the bytes that follow the header up to the next record header (image,
// name, comment and what the record carries: default texts, word code, a
// global's value), so that a changed byte in an identifier, a constant or
// an operand is refused rather than run. The sums refuse damage: a file
// made to mislead the reader can carry sums that fit it, so a workspace is
// trusted as a program is.
//
// Files of the magic number kQelWsMagic hold one of two kinds of sums, told
// apart by the sums themselves, as the header has no room for a mark:
// files written before the sums took in the header hold sums of what
// follows the header alone, and a sum of 0 there marks a record written
// before sums were kept, which is not checked. The first record whose sum
// fits one kind and not the other decides the file's kind, and every
// record is checked by it; a file of header sums has no record of sum 0
// (a header sum is never 0), so such a record is a damaged one. Files of
// kQelWsMagicHeaderSums (the magic number the previous build gave files
// of header sums) hold header sums and load as they did.
//
// The reserved bytes of the last end record (the one after the source
// files) hold the file's sum (Qel_WsFileSum): of what no record's sum
// covers, the file's head (header, string-table reference, dependency
// names) and everything from that end record to the end of the file
// (identifier tables, message sets, end magic and the string table,
// whose names bind every reference). Files written before it was kept
// hold 0 there and load as they did; the sum is never 0.
//
// The writer checks every write; a short write raises "Save workspace write
// failed". The reader works on the whole file in memory and never reads
// past its end: a read beyond it throws QelWsBad, which the restore turns
// into its refusal.
#ifndef DROVAN_CORELANG_WSFILE_H
#define DROVAN_CORELANG_WSFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr uint32_t kQelWsMagic = 0x1234FEDC;
inline constexpr uint32_t kQelWsMagicHeaderSums = 0x1234FEDD;
inline constexpr uint32_t kQelWsEndMagic = 0xCDEF4321;
inline constexpr int32_t kQelWsHeaderBytes = 36;
inline constexpr int32_t kQelWsRecordHeaderBytes = 12;
inline constexpr int16_t kQelWsPlatform = 3;
inline constexpr int32_t kQelWsMaxName = 128;
inline constexpr int32_t kQelWsMaxComment = 512;
inline constexpr int32_t kQelWsMaxDefaultText = 128;

// Image lengths of the records.
inline constexpr int32_t kQelWsStructImage = 84;
inline constexpr int32_t kQelWsFieldImage = 56;
inline constexpr int32_t kQelWsEnumImage = 60;
inline constexpr int32_t kQelWsEnumeratorImage = 56;
inline constexpr int32_t kQelWsGlobalImage = 56;
inline constexpr int32_t kQelWsProcImage = 256;
inline constexpr int32_t kQelWsLocalImage = 52;
inline constexpr int32_t kQelWsSrcFileImage = 64;
inline constexpr int32_t kQelWsSrcProcImage = 80;
inline constexpr int32_t kQelWsSrcMapEntry = 12;

// A refusal of the reader, with its reason.
struct QelWsBad {
  std::string reason;
};

class cQelWsWriter {
public:
  explicit cQelWsWriter(FILE *file) : file_(file) {}
  void bytes(const void *data, std::size_t n);
  void i16(int32_t v);
  void i32(int32_t v);
  void u32(uint32_t v) { i32(static_cast<int32_t>(v)); }
  void zeros(std::size_t n);
  // The text and one zero byte when its length is odd.
  void padded(const char *text, std::size_t n);
  // The 12-byte record header. A record is held back until the next
  // header (or a seek) ends it, so that its sum can go into its header.
  void recordHeader(int32_t id, int32_t imageLength, int32_t nameLength, int32_t commentLength);
  void endRecord();
  long tell();
  void seek(long offset);
  // Puts the file's sum into the end record at lastEnd; the head ends at
  // headEnd. Called when every other byte is in place.
  void fileSum(long headEnd, long lastEnd);
  // Writes the file out.
  void finish();

private:
  void write(const void *data, std::size_t n);
  void closeRecord();

  FILE *file_;
  // The file is built here, as the string-table reference and the file's
  // sum are placed once what they describe is written.
  std::vector<uint8_t> out_;
  std::size_t at_ = 0;
  bool inRecord_ = false;
  std::vector<uint8_t> record_; // the open record, its header first
};

// A symbol image under construction: fields at their fixed offsets.
class QelWsImage {
public:
  explicit QelWsImage(int32_t length) : b_(static_cast<std::size_t>(length), 0) {}
  void i16(int32_t at, int32_t v);
  void i32(int32_t at, int32_t v);
  void raw(int32_t at, const void *data, std::size_t n);
  const uint8_t *data() const { return b_.data(); }
  int32_t size() const { return static_cast<int32_t>(b_.size()); }

private:
  std::vector<uint8_t> b_;
};

class cQelWsReader {
public:
  explicit cQelWsReader(std::vector<uint8_t> data) : d_(std::move(data)) {}
  int16_t i16();
  int32_t i32();
  uint32_t u32() { return static_cast<uint32_t>(i32()); }
  const uint8_t *take(std::size_t n);
  // Text of the length, then its padding byte when the length is odd.
  std::string padded(int32_t n);
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return d_.size(); }
  void seek(std::size_t to);
  const uint8_t *data() const { return d_.data(); }

private:
  std::vector<uint8_t> d_;
  std::size_t pos_ = 0;
};

// Reading fields of an image.
inline int16_t Qel_WsI16(const uint8_t *p, int32_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[at] | (p[at + 1] << 8)));
}
inline int32_t Qel_WsI32(const uint8_t *p, int32_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
                              (static_cast<uint32_t>(p[at + 2]) << 16) |
                              (static_cast<uint32_t>(p[at + 3]) << 24));
}

// The check sum of a record as its header holds it, never 0: of the n
// bytes of the record from its header on, the sum itself left out.
uint16_t Qel_WsRecordSum(const uint8_t *record, std::size_t n);
// The sum of a record of a file of the older sums: of the n bytes that
// follow its header.
uint16_t Qel_WsBodySum(const uint8_t *data, std::size_t n);
// The file's sum as its last end record (at lastEnd) holds it, never 0:
// of the size bytes of the file, the bytes from headEnd (its first
// record) to lastEnd and the sum itself left out.
uint16_t Qel_WsFileSum(const uint8_t *file, std::size_t size, std::size_t headEnd, std::size_t lastEnd);

// Types whose 8 bytes of storage are a number or an enumerator, kept as
// they are; every other value refers to memory of the saving run.
bool Qel_WsPlainValueType(uint16_t type);

// The reader's messages for an early end.
inline constexpr const char *kQelWsEofMessage = "Invalid workspace file: unexpected end-of-file";

#endif
