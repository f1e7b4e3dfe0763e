// What the test module exports: the calls a library of the project makes
// across the core's boundary, each handing C++ run-time state to the other
// side.
#ifndef DROVAN_TESTS_RUNTIME_RTMOD_H
#define DROVAN_TESTS_RUNTIME_RTMOD_H

#include <cxxabi.h>

#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

struct RtModApi {
  // Raises a runtime error in the core and lets it pass through a handler
  // of the module that catches it and rethrows it.
  void (*raiseThrough)(const char *text);
  // Handlers of raiseThrough that caught the raise.
  int (*caughtCount)();
  // std::uncaught_exceptions() as a destructor of the module saw it while
  // the core's raise unwound it.
  int (*uncaughtDuringUnwind)();
  // A raise of the core caught and ended inside the module; the module's
  // std::uncaught_exceptions() afterwards.
  int (*catchInside)();
  // typeid(QelRaise) as the module names it.
  const std::type_info &(*raiseType)();
  // Throws std::out_of_range from the module.
  void (*throwOutOfRange)(const char *what);
  // Allocations handed over, and frees of the other side's.
  int *(*newInts)(int count);
  void (*deleteInts)(int *ints);
  std::string *(*newString)(const char *text);
  void (*deleteString)(std::string *text);
  // Grows a string of the caller's past its first buffer.
  void (*append)(std::string &text, const char *more, int times);
  // The run-time entry points the module binds to.
  const void *(*entry)(int which);
};

// Run-time entry points compared between the modules of one process.
enum RtEntry { kEntryBeginCatch, kEntryThrow, kEntryNew, kEntryDelete, kEntryUncaught, kEntryCount };

// The address an entry point has in the module that compiles this: static,
// so that each module keeps its own copy and reports its own binding.
static inline const void *boundEntry(int which) {
  switch (which) {
  case kEntryBeginCatch: return reinterpret_cast<const void *>(&__cxxabiv1::__cxa_begin_catch);
  case kEntryThrow: return reinterpret_cast<const void *>(&__cxxabiv1::__cxa_throw);
  case kEntryNew: return reinterpret_cast<const void *>(static_cast<void *(*)(std::size_t)>(&::operator new));
  case kEntryDelete:
    return reinterpret_cast<const void *>(static_cast<void (*)(void *) noexcept>(&::operator delete));
  case kEntryUncaught:
    return reinterpret_cast<const void *>(static_cast<int (*)() noexcept>(&std::uncaught_exceptions));
  }
  return nullptr;
}

extern "C" const RtModApi *rtmod_api();

#endif
