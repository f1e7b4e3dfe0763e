// Helpers shared by the builtin tests.
#ifndef DROVAN_TESTS_BUILTINS_BUILTINTEST_H
#define DROVAN_TESTS_BUILTINS_BUILTINTEST_H

#include <initializer_list>
#include <string>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"

// The message of the run-time error the call raises, or "" when none.
template <typename F> std::string errorOf(F &&call) {
  cQelException *e = Qel_Protect([&] { call(); });
  return e ? std::string(e->GetText()) : std::string();
}

// The variable tail of a call: a one-dimensional array of Any.
inline cQelArray *anyArgs(std::initializer_list<Any> values) {
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (Any v : values)
    a->set(v, i++);
  return a;
}

// A class symbol entered for one test when the core has none for the
// identifier; removed again at the end.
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
