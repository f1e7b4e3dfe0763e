// The hash of a name for the core's in-memory name tables (method numbers,
// shared names, the name filter): eight bytes at a time, since every name
// the libraries register passes through these tables at start. Never
// stored: a table built with one hash is only ever probed with it.
#ifndef DROVAN_CORELANG_NAMEHASH_H
#define DROVAN_CORELANG_NAMEHASH_H

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t Qel_NameHash(const char *name) {
  std::size_t n = std::strlen(name);
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, name + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
  }
  uint64_t last = 0;
  std::memcpy(&last, name + i, n - i);
  h = (h ^ last) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h >> 32);
}

#endif
