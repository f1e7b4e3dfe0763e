// The byte-level file of the dBase classes: little-endian integers as the
// format stores them (or swapped, for a table the reader takes for
// big-endian), with every write checked and every failure raised.
#ifndef LATTICORE_DB_DBFILE_H
#define LATTICORE_DB_DBFILE_H

#include <cstdint>
#include <cstdio>

class DbFile {
public:
  // Opens an existing plain file for reading ("rb") or updating ("rb+")
  // through the core's local-name conversion; false when it cannot be
  // opened or is no plain file (a pipe is refused before it is read).
  bool open(const char *name, const char *mode);
  // Works on a stream that another owns (a file being written beside its
  // target); detach lets go of it without closing it.
  bool attach(std::FILE *file);
  void detach() { file_ = nullptr; }
  void close();
  bool isOpen() const { return file_ != nullptr; }
  void setSwap(bool swap) { swap_ = swap; }

  int64_t size();
  int64_t tell();
  bool seek(int64_t offset);
  bool seekEnd();
  // Reads into buffer; the number of bytes read (short at the end).
  std::size_t read(void *buffer, std::size_t n);
  // -1 at the end of the file.
  int readByte();
  // False at the end of the file; *value is then left alone.
  bool read16(int16_t *value);
  bool read32(int32_t *value);

  // Writes raise errorText (with the given codes) when they fail.
  void write(const void *buffer, std::size_t n);
  void writeByte(int value);
  void write16(int16_t value);
  void write32(int32_t value);
  void zeros(std::size_t n);
  void flush();

  void failWith(const char *text, int32_t major, int32_t minor) {
    errorText_ = text;
    major_ = major;
    minor_ = minor;
  }

private:
  [[noreturn]] void failed();
  std::FILE *file_ = nullptr;
  bool swap_ = false;
  const char *errorText_ = "Write to dBase file failed";
  int32_t major_ = 5;
  int32_t minor_ = 5000000;
};

// Raises an exception with the dBase classes' codes (5 and 5000000, or 9
// and 9 for memo files).
[[noreturn]] void Latti_DBaseError(const char *text, int32_t major = 5, int32_t minor = 5000000);

#endif
