/*
 * Reads and writes bytes and 16- and 32-bit integers on one C stream, putting integers together
 * byte by byte so that the result does not depend on the machine's own byte order. Reads report
 * trouble through a short count, false or -1, whereas writes pass through write and raise the
 * stored message and codes. Opening or attaching first closes the stream held before and turns
 * swapping off, so setSwap has to come afterwards.
 */
#include "dbfile.h"

#include <cstring>
#include <utility>

#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/registration.h"
#include "drovan/system.h"

void Latti_DBaseError(const char *text, int32_t major, int32_t minor) {
  Qel_Throw(cQelException::create(major, minor, text), 0);
}

bool DbFile::open(const char *name, const char *mode) {
  close();
  file_ = name && *name ? Qel_OpenLocalPlainFile(name, mode) : nullptr;
  swap_ = false;
  return file_ != nullptr;
}

bool DbFile::attach(std::FILE *file) {
  close();
  file_ = file;
  swap_ = false;
  return file_ != nullptr;
}

void DbFile::close() {
  if (file_)
    Qel_Core_fclose(file_);
  file_ = nullptr;
}

int64_t DbFile::tell() { return file_ ? std::ftell(file_) : 0; }

int64_t DbFile::size() {
  if (!file_)
    return 0;
  // The position is put back afterwards, so asking for the size does not disturb reading or
  // writing in progress.
  long at = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  long end = std::ftell(file_);
  std::fseek(file_, at, SEEK_SET);
  return end;
}

bool DbFile::seek(int64_t offset) { return file_ && offset >= 0 && std::fseek(file_, offset, SEEK_SET) == 0; }
bool DbFile::seekEnd() { return file_ && std::fseek(file_, 0, SEEK_END) == 0; }

std::size_t DbFile::read(void *buffer, std::size_t n) { return file_ ? std::fread(buffer, 1, n, file_) : 0; }

int DbFile::readByte() { return file_ ? std::fgetc(file_) : -1; }

bool DbFile::read16(int16_t *value) {
  unsigned char b[2];
  if (read(b, 2) != 2)
    return false;
  // Bytes 0x34 0x12 give 0x1234 normally and 0x3412 with swapping on.
  uint16_t v = swap_ ? static_cast<uint16_t>((b[0] << 8) | b[1]) : static_cast<uint16_t>((b[1] << 8) | b[0]);
  *value = static_cast<int16_t>(v);
  return true;
}

bool DbFile::read32(int32_t *value) {
  unsigned char b[4];
  if (read(b, 4) != 4)
    return false;
  // Reversing the bytes lets one assembly serve both orders; the uint32_t casts keep the high byte
  // from being shifted into a sign bit.
  if (swap_)
    std::swap(b[0], b[3]), std::swap(b[1], b[2]);
  *value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
  return true;
}

void DbFile::failed() { Latti_DBaseError(errorText_, major_, minor_); }

// A file that is not open fails like a short write, whereas flush lets it pass.
void DbFile::write(const void *buffer, std::size_t n) {
  if (!file_ || std::fwrite(buffer, 1, n, file_) != n)
    failed();
}

void DbFile::writeByte(int value) {
  unsigned char b = static_cast<unsigned char>(value);
  write(&b, 1);
}

void DbFile::write16(int16_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  if (swap_)
    std::swap(b[0], b[1]);
  write(b, 2);
}

void DbFile::write32(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  if (swap_)
    std::swap(b[0], b[3]), std::swap(b[1], b[2]);
  write(b, 4);
}

void DbFile::zeros(std::size_t n) {
  static const char kZeros[512] = {};
  while (n > 0) {
    // 1200 bytes go out as 512, 512 and 176.
    std::size_t part = n < sizeof kZeros ? n : sizeof kZeros;
    write(kZeros, part);
    n -= part;
  }
}

void DbFile::flush() {
  if (file_ && std::fflush(file_) != 0)
    failed();
}
