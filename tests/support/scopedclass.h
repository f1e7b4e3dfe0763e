// A class symbol entered for the length of a test, shared by the tests that
// need values of a built-in class to count as objects.
#ifndef DROVAN_TESTS_SUPPORT_SCOPEDCLASS_H
#define DROVAN_TESTS_SUPPORT_SCOPEDCLASS_H

#include <cstdint>

#include "corelang/expglob.h"
#include "corelang/sym.h"

// Enters a class symbol for a built-in identifier while a test runs, when
// the class table has none for it, and removes it again at the end.
class ScopedClass {
public:
  ScopedClass(const char *name, short id, cQelStructSym *super = nullptr) : id_(id) {
    if (gQel_ObjectSymbols[id]) {
      symbol_ = static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]);
      return;
    }
    symbol_ = new cQelStructSym(name, static_cast<std::uint16_t>(id), super);
    symbol_->SetTypeID(kQelStructSymID);
    gQel_ObjectSymbols[id] = symbol_;
    entered_ = true;
  }
  ~ScopedClass() {
    if (entered_)
      gQel_ObjectSymbols[id_] = nullptr;
  }
  ScopedClass(const ScopedClass &) = delete;
  ScopedClass &operator=(const ScopedClass &) = delete;
  cQelStructSym *symbol() const { return symbol_; }

private:
  short id_;
  cQelStructSym *symbol_ = nullptr;
  bool entered_ = false;
};

#endif
