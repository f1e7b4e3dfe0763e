/*
 * Writes and reads the bytes of a workspace file, with integers low byte first on any machine. The
 * writer builds the whole file in memory and holds the current record apart until it closes, when
 * its sum can be filled in; only finish passes the bytes to the file. The reader moves through a
 * byte buffer and throws QelWsBad when asked to go past its end. CRC-16 sums cover single records,
 * a body, or the file's parts outside the records.
 */
#include "corelang/wsfile.h"

#include <algorithm>
#include <cstring>

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/symbol.h"

namespace {
[[noreturn]] void writeFailed() { Qel_RuntimeError("Save workspace write failed"); }
} // namespace

// Overwrites from at_ and appends what reaches past the end. With 100 bytes held and at_ at 96,
// writing 10 replaces 4, appends 6 and leaves at_ at 106. at_ never exceeds the size, so the
// subtraction cannot wrap.
void cQelWsWriter::write(const void *data, std::size_t n) {
  const auto *p = static_cast<const uint8_t *>(data);
  std::size_t over = std::min(n, out_.size() - at_);
  std::copy(p, p + over, out_.begin() + static_cast<std::ptrdiff_t>(at_));
  out_.insert(out_.end(), p + over, p + n);
  at_ += n;
}

// An open record is still in its own buffer and would be lost if it were not closed first.
void cQelWsWriter::finish() {
  closeRecord();
  if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), file_) != out_.size())
    writeFailed();
}

void cQelWsWriter::bytes(const void *data, std::size_t n) {
  if (!inRecord_) {
    write(data, n);
    return;
  }
  const auto *p = static_cast<const uint8_t *>(data);
  record_.insert(record_.end(), p, p + n);
}

// Does nothing when no record is open, so any step that needs the record flushed can call it. The
// sum goes into header bytes 10 and 11, low byte first.
void cQelWsWriter::closeRecord() {
  if (!inRecord_)
    return;
  inRecord_ = false;
  uint16_t sum = Qel_WsRecordSum(record_.data(), record_.size());
  record_[10] = static_cast<uint8_t>(sum);
  record_[11] = static_cast<uint8_t>(sum >> 8);
  write(record_.data(), record_.size());
  record_.clear();
}

// Keeps the low 16 bits: 300 is written as 2C 01.
void cQelWsWriter::i16(int32_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8)};
  bytes(b, 2);
}

void cQelWsWriter::i32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                  static_cast<uint8_t>(u >> 24)};
  bytes(b, 4);
}

void cQelWsWriter::zeros(std::size_t n) {
  static const uint8_t kZeros[16] = {};
  while (n) {
    std::size_t k = n < sizeof kZeros ? n : sizeof kZeros;
    bytes(kZeros, k);
    n -= k;
  }
}

// Text takes an even number of bytes: 5 bytes are followed by one zero. The reader's padded skips
// the same byte.
void cQelWsWriter::padded(const char *text, std::size_t n) {
  bytes(text, n);
  if (n & 1)
    zeros(1);
}

// Closes the record before it, so records need no explicit end between them. The fields take 4 + 2
// + 2 + 2 bytes, and the two zeros hold the place of the sum.
void cQelWsWriter::recordHeader(int32_t id, int32_t imageLength, int32_t nameLength, int32_t commentLength) {
  closeRecord();
  inRecord_ = true;
  i32(id);
  i16(imageLength);
  i16(nameLength);
  i16(commentLength);
  zeros(2);
}

// The closing header is all zeros and is written outside a record, so it gets no sum here.
void cQelWsWriter::endRecord() {
  closeRecord();
  zeros(kQelWsRecordHeaderBytes);
}

// Counts the bytes of the open record, which are not in out_ yet.
long cQelWsWriter::tell() { return static_cast<long>(at_ + record_.size()); }

// The open record is closed first, or its bytes would land at the new position. Only offsets up to
// the present end are accepted.
void cQelWsWriter::seek(long offset) {
  closeRecord();
  if (offset < 0 || static_cast<std::size_t>(offset) > out_.size())
    writeFailed();
  at_ = static_cast<std::size_t>(offset);
}

// Call it once everything is written: later changes to the bytes it covers would make the sum
// stale. It patches out_ directly and does not move at_.
void cQelWsWriter::fileSum(long headEnd, long lastEnd) {
  closeRecord();
  uint16_t sum = Qel_WsFileSum(out_.data(), out_.size(), static_cast<std::size_t>(headEnd),
                               static_cast<std::size_t>(lastEnd));
  out_[static_cast<std::size_t>(lastEnd) + 10] = static_cast<uint8_t>(sum);
  out_[static_cast<std::size_t>(lastEnd) + 11] = static_cast<uint8_t>(sum >> 8);
}

void QelWsImage::i16(int32_t at, int32_t v) {
  QEL_ASSERT(at >= 0 && at + 2 <= size(), "wsfile", 1);
  b_[at] = static_cast<uint8_t>(v);
  b_[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
}

void QelWsImage::i32(int32_t at, int32_t v) {
  QEL_ASSERT(at >= 0 && at + 4 <= size(), "wsfile", 2);
  uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k)
    b_[at + k] = static_cast<uint8_t>(u >> (8 * k));
}

void QelWsImage::raw(int32_t at, const void *data, std::size_t n) {
  QEL_ASSERT(at >= 0 && at + static_cast<int32_t>(n) <= size(), "wsfile", 3);
  std::memcpy(b_.data() + at, data, n);
}

const uint8_t *cQelWsReader::take(std::size_t n) {
  // Compares with the bytes left, because pos_ + n could overflow for a huge n. pos_ stays within
  // the size, here and in seek.
  if (n > d_.size() - pos_)
    throw QelWsBad{kQelWsEofMessage};
  const uint8_t *p = d_.data() + pos_;
  pos_ += n;
  return p;
}

int16_t cQelWsReader::i16() { return Qel_WsI16(take(2), 0); }

int32_t cQelWsReader::i32() { return Qel_WsI32(take(4), 0); }

std::string cQelWsReader::padded(int32_t n) {
  if (n < 0)
    throw QelWsBad{"Invalid workspace file: negative text length"};
  // The pad byte of an odd length is consumed but left out of the string.
  const uint8_t *p = take(static_cast<std::size_t>(n) + (n & 1));
  return std::string(reinterpret_cast<const char *>(p), static_cast<std::size_t>(n));
}

void cQelWsReader::seek(std::size_t to) {
  if (to > d_.size())
    throw QelWsBad{"Invalid workspace file: seek failed"};
  pos_ = to;
}

namespace {

// CRC-16 (reflected polynomial 0x8408, as X.25 uses), eight bytes a
// step: any change of up to 16 neighbouring bits changes it.
struct SumTables {
  // t[0] is the usual table for one byte; t[n][b] is the effect of b after n more zero bytes.
  uint16_t t[8][256];
  constexpr SumTables() : t() {
    for (int b = 0; b < 256; ++b) {
      uint16_t c = static_cast<uint16_t>(b);
      for (int k = 0; k < 8; ++k)
        c = static_cast<uint16_t>((c & 1) ? (c >> 1) ^ 0x8408 : c >> 1);
      t[0][b] = c;
    }
    for (int n = 1; n < 8; ++n)
      for (int b = 0; b < 256; ++b)
        t[n][b] = static_cast<uint16_t>((t[n - 1][b] >> 8) ^ t[0][t[n - 1][b] & 0xFF]);
  }
};
constexpr SumTables kSum;

// The running sum is mixed into the first two bytes of each step, and the byte loop takes the
// remaining 0 to 7. The result does not depend on how the data is split, so callers can chain
// ranges.
uint16_t crcOf(uint16_t crc, const uint8_t *data, std::size_t n) {
  for (; n >= 8; n -= 8, data += 8) {
    crc = static_cast<uint16_t>(kSum.t[7][(crc ^ data[0]) & 0xFF] ^ kSum.t[6][((crc >> 8) ^ data[1]) & 0xFF] ^
                                kSum.t[5][data[2]] ^ kSum.t[4][data[3]] ^ kSum.t[3][data[4]] ^
                                kSum.t[2][data[5]] ^ kSum.t[1][data[6]] ^ kSum.t[0][data[7]]);
  }
  for (; n; --n, ++data)
    crc = static_cast<uint16_t>((crc >> 8) ^ kSum.t[0][(crc ^ *data) & 0xFF]);
  return crc;
}

// 0 is kept for records without a sum.
uint16_t finished(uint16_t crc) {
  // A complement of 0 becomes 0xFFFF, so a computed sum is never 0.
  crc = static_cast<uint16_t>(~crc);
  return crc ? crc : 0xFFFF;
}

} // namespace

// Skips the two sum bytes, so a stored record gives the same result as it did before its sum was
// filled in.
uint16_t Qel_WsRecordSum(const uint8_t *record, std::size_t n) {
  QEL_ASSERT(n >= static_cast<std::size_t>(kQelWsRecordHeaderBytes), "wsfile", 4);
  constexpr std::size_t kSumAt = kQelWsRecordHeaderBytes - 2;
  uint16_t crc = crcOf(0xFFFF, record, kSumAt);
  return finished(crcOf(crc, record + kQelWsRecordHeaderBytes, n - kQelWsRecordHeaderBytes));
}

uint16_t Qel_WsBodySum(const uint8_t *data, std::size_t n) { return finished(crcOf(0xFFFF, data, n)); }

// Covers the bytes before headEnd, the header at lastEnd without its sum, and all that follows;
// the bytes from headEnd to lastEnd are left out.
uint16_t Qel_WsFileSum(const uint8_t *file, std::size_t size, std::size_t headEnd, std::size_t lastEnd) {
  constexpr std::size_t kHeader = kQelWsRecordHeaderBytes;
  QEL_ASSERT(headEnd <= lastEnd && lastEnd <= size && size - lastEnd >= kHeader, "wsfile", 5);
  uint16_t crc = crcOf(0xFFFF, file, headEnd);
  crc = crcOf(crc, file + lastEnd, kHeader - 2);
  return finished(crcOf(crc, file + lastEnd + kHeader, size - lastEnd - kHeader));
}

// Array types are refused on the whole type, before the mask reduces it to its number.
bool Qel_WsPlainValueType(uint16_t type) {
  if (Qel_TypeHasArrayBits(static_cast<short>(type)))
    return false;
  int32_t id = type & kQelIDMask;
  return (id >= kQelTypeChar && id <= kQelTypeDouble) || Qel_IsEnumeration(id);
}
