// The library loaded once a process, with the two it links against, and
// its functions found by name.
#ifndef TALLYHALL_TEXT_TEXTLIB_H
#define TALLYHALL_TEXT_TEXTLIB_H

#include <gtest/gtest.h>

#include <string>

#include "corelang/symbol.h"
#include "support/userlibs.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

inline void Tally_LoadForTests() {
  static bool loaded = false;
  static TestLibraryHome home;
  if (loaded)
    return;
  loaded = true;
  loadTallyhall(home);
  home.remove();
}

// A function of the library by its (mangled) name.
template <typename F>
F *Tally_Function(const char *name) {
  return symbol<F *>(name);
}

// The value of a global of the language declared as any.
inline Any &Tally_GlobalAny(const char *name) {
  cQelGlobalSym *g = Qel_GlobalSymLookup(name);
  EXPECT_NE(g, nullptr) << name;
  return *static_cast<Any *>(g->gsym_address);
}

#endif
