// A module of the project as the later libraries are: C++, linked against
// the core, loaded with dlopen.
#include "rtmod.h"

#include <cxxabi.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "corelang/error.h"

namespace {

// Offers the module's functions to the program through one table of function pointers, kApi, which
// rtmod_api returns. A raise sent through raiseThrough leaves its trace in two file-level
// variables, and the accessors read them back afterwards. Nothing resets them, so they carry over
// from call to call.
int gCaught = 0;
// Stays -1, which is no possible count, until an UnwindWatch is destroyed.
int gUncaughtDuringUnwind = -1;

struct UnwindWatch {
  ~UnwindWatch() { gUncaughtDuringUnwind = std::uncaught_exceptions(); }
};

void raiseThrough(const char *text) {
  try {
    // Must be built before the raise, or the unwinding would have nothing to destroy.
    UnwindWatch watch;
    Qel_RuntimeError("%s", text);
  } catch (QelRaise &) {
    ++gCaught;
    throw;
  }
}

int caughtCount() { return gCaught; }
int uncaughtDuringUnwind() { return gUncaughtDuringUnwind; }

int catchInside() {
  cQelException *e = Qel_Protect([] { Qel_RuntimeError("caught inside"); });
  if (!e)
    return -1;
  return std::uncaught_exceptions();
}

const std::type_info &raiseType() { return typeid(QelRaise); }

void throwOutOfRange(const char *what) { throw std::out_of_range(what); }

int *newInts(int count) {
  int *ints = new int[count];
  for (int i = 0; i < count; ++i)
    ints[i] = i;
  return ints;
}
void deleteInts(int *ints) { delete[] ints; }
std::string *newString(const char *text) { return new std::string(text); }
void deleteString(std::string *text) { delete text; }

void append(std::string &text, const char *more, int times) {
  for (int i = 0; i < times; ++i)
    text += more;
}

const void *entry(int which) { return boundEntry(which); }

// Filled by position: several members share a signature, so swapping two of them would still
// compile.
const RtModApi kApi = {raiseThrough,    caughtCount, uncaughtDuringUnwind, catchInside, raiseType,
                       throwOutOfRange, newInts,     deleteInts,           newString,   deleteString,
                       append,          entry};

} // namespace

extern "C" const RtModApi *rtmod_api() { return &kApi; }
