// Helpers shared by the list, tree, dictionary and wrapper tests.
#ifndef TESTS_CORELANG_CONTAINERS_CONTAINERTEST_H
#define TESTS_CORELANG_CONTAINERS_CONTAINERTEST_H

#include <cstdint>
#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "support/scopedclass.h"

// The text of the error the body raises, or "<none>".
template <typename F>
std::string raised(F &&body) {
  cQelException *e = Qel_Protect(body);
  return e ? std::string(e->GetText()) : std::string("<none>");
}

// An address kept where the collector's conservative scan cannot see it,
// so that only the structure under test keeps the block alive.
class HiddenAddress {
public:
  HiddenAddress() = default;
  explicit HiddenAddress(const void *p) : bits_(reinterpret_cast<std::uintptr_t>(p) ^ kMask) {}
  template <typename T>
  T *get() const {
    return reinterpret_cast<T *>(bits_ ^ kMask);
  }

private:
  static constexpr std::uintptr_t kMask = 0x5A5A5A5A5A5A5A5Aull;
  std::uintptr_t bits_ = kMask;
};

#endif
