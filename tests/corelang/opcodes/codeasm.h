// Hand assembly of code blocks for the instruction-set and listing tests.
#ifndef TESTS_CORELANG_OPCODES_CODEASM_H
#define TESTS_CORELANG_OPCODES_CODEASM_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "corelang/opcodes.h"

// Appends words little-endian; starts with the version word.
class CodeAsm {
public:
  explicit CodeAsm(int32_t version = kQelCodeVersion) { i32(version); }
  CodeAsm &op(uint16_t opcode) { return i16(static_cast<int16_t>(opcode)); }
  CodeAsm &i16(int16_t v) {
    uint8_t b[2];
    Qel_CodeWriteI16(b, v);
    bytes.insert(bytes.end(), b, b + 2);
    return *this;
  }
  CodeAsm &i32(int32_t v) {
    uint8_t b[4];
    Qel_CodeWriteI32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  CodeAsm &f64(double v) {
    uint8_t b[8];
    Qel_CodeWriteF64(b, v);
    bytes.insert(bytes.end(), b, b + 8);
    return *this;
  }
  // The text as the generator lays it out: count, text, zero, pad to even.
  CodeAsm &text(const std::string &s) {
    int16_t n = static_cast<int16_t>((s.size() + 2) & ~size_t(1));
    i16(n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.resize(bytes.size() + static_cast<size_t>(n) - s.size(), 0);
    return *this;
  }
  int32_t here() const { return static_cast<int32_t>(bytes.size()); }
  int32_t size() const { return here(); }
  const uint8_t *data() const { return bytes.data(); }
  std::vector<uint8_t> bytes;
};

// 1 to 40 random words, every third an opcode number below 300 and the rest
// operands, mostly small, so that many blocks parse some way.
template <typename Random>
CodeAsm randomCode(Random &random) {
  CodeAsm a;
  int words = 1 + static_cast<int>(random() % 40);
  for (int w = 0; w < words; ++w) {
    uint32_t pick = random();
    if (w % 3 == 0)
      a.op(static_cast<uint16_t>(pick % 300));
    else
      a.i16(static_cast<int16_t>(pick % 5 == 0 ? pick : pick % 64));
  }
  return a;
}

// A copy of some bytes that ends exactly where an inaccessible page begins,
// so that any read past the end faults.
class GuardedCopy {
public:
  explicit GuardedCopy(const uint8_t *src, size_t n) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t pages = (n + page_ - 1) / page_ + 1;
    size_ = (pages + 1) * page_;
    base_ = static_cast<uint8_t *>(
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_ + pages * page_, page_, PROT_NONE);
    data_ = base_ + pages * page_ - n;
    std::memcpy(data_, src, n);
  }
  ~GuardedCopy() { munmap(base_, size_); }
  GuardedCopy(const GuardedCopy &) = delete;
  GuardedCopy &operator=(const GuardedCopy &) = delete;
  const uint8_t *data() const { return data_; }

private:
  size_t page_ = 0;
  size_t size_ = 0;
  uint8_t *base_ = nullptr;
  uint8_t *data_ = nullptr;
};

#endif
