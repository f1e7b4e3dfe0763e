// The library loaded once a process, with the two it links against, and
// its functions found by name.
#ifndef TALLYHALL_TEXT_TEXTLIB_H
#define TALLYHALL_TEXT_TEXTLIB_H

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "corelang/symbol.h"
#include "support/userlibs.h"

inline void Tally_LoadForTests() {
  static bool loaded = false;
  static TestLibraryHome home;
  if (loaded)
    return;
  loaded = true;
  home.load(
      {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
  home.remove();
}

// A function of the library by its (mangled) name.
template <typename F>
F *Tally_Function(const char *name) {
  auto *f = reinterpret_cast<F *>(dlsym(RTLD_DEFAULT, name));
  EXPECT_NE(f, nullptr) << name;
  return f;
}

// The value of a global of the language declared as any.
inline Any &Tally_GlobalAny(const char *name) {
  cQelGlobalSym *g = Qel_GlobalSymLookup(name);
  EXPECT_NE(g, nullptr) << name;
  return *static_cast<Any *>(g->gsym_address);
}

#endif
