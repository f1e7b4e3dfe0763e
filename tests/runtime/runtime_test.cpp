// One C++ run-time per process: exceptions, type identity, allocations and
// strings cross between the core, a module linked against it and the program.
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "rtmod.h"

namespace {

// Compares what the program and the loaded module each see of the same C++ run-time state:
// exception counts, type identity, heap blocks, strings and entry-point addresses. The fixture
// fetches the module's function table, and the tests call through it and check the results on the
// program's side. The library handle is never closed, so the table stays valid until the process
// ends. With DROVAN_STATIC_CXX_RUNTIME defined, further checks look at which libraries supply the
// run-time.
const RtModApi *loadModule() {
  void *handle = dlopen(RTMOD_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return nullptr;
  auto api = reinterpret_cast<const RtModApi *(*)()>(dlsym(handle, "rtmod_api"));
  return api ? api() : nullptr;
}

class CxxRuntime : public testing::Test {
protected:
  void SetUp() override {
    // Loaded by the first test and shared by the later ones in the process, so the module's
    // counters keep their values between tests.
    static const RtModApi *module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    api = module;
  }
  const RtModApi *api = nullptr;
};

TEST_F(CxxRuntime, CoreRaiseRethrownByModuleReachesTheTrap) {
  // Taken first because the module's count is never reset; only the difference tells of this
  // raise.
  int before = api->caughtCount();
  cQelException *e = Qel_Protect([&] { api->raiseThrough("raised in the core"); });
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->GetText(), nullptr);
  EXPECT_NE(std::strstr(e->GetText(), "raised in the core"), nullptr) << e->GetText();
  EXPECT_EQ(api->caughtCount(), before + 1);
  // The module reads the exception globals the core's throw counted in.
  EXPECT_EQ(api->uncaughtDuringUnwind(), 1);
  EXPECT_EQ(std::uncaught_exceptions(), 0);
  // 0 means the raise was trapped and is no longer counted as uncaught; -1 would mean that nothing
  // was trapped.
  EXPECT_EQ(api->catchInside(), 0);
  EXPECT_EQ(std::uncaught_exceptions(), 0);
}

TEST_F(CxxRuntime, TypesMatchAcrossModules) {
  EXPECT_TRUE(api->raiseType() == typeid(QelRaise));
  try {
    api->throwOutOfRange("index 7");
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "index 7");
    // Through a reference to a polymorphic base, typeid gives the thrown object's own type, not
    // std::logic_error.
    EXPECT_TRUE(typeid(e) == typeid(std::out_of_range));
    EXPECT_EQ(std::uncaught_exceptions(), 0);
  }
  // The handler has been left, so the exception it held must be finished with.
  EXPECT_EQ(std::current_exception(), nullptr);
}

TEST_F(CxxRuntime, AllocationsFreedOnTheOtherSide) {
  int *ints = api->newInts(1000);
  EXPECT_EQ(ints[999], 999);
  delete[] ints;
  api->deleteInts(new int[64]);

  const char *const made = "made by the module, long enough to leave the inline buffer";
  std::string *text = api->newString(made);
  EXPECT_EQ(*text, made);
  delete text;
  api->deleteString(new std::string("made by the program, long enough to leave the inline buffer"));

  std::string grown = "start";
  api->append(grown, "0123456789", 100);
  // 5 characters of "start" and 100 times 10 appended make 1005.
  EXPECT_EQ(grown.size(), 1005u);
  // The program now changes and shrinks a buffer that the module's appends have grown.
  grown += "!";
  grown.shrink_to_fit();
  EXPECT_EQ(grown.substr(grown.size() - 6), "56789!");
}

// The symbol names of the entry points, in RtEntry order.
const char *const kEntryNames[kEntryCount] = {"__cxa_begin_catch", "__cxa_throw", "_Znwm", "_ZdlPv",
                                              "_ZSt19uncaught_exceptionsv"};

#ifdef DROVAN_STATIC_CXX_RUNTIME
bool sharedCxxLibraryLoaded() {
  // A nonzero result from the callback stops the walk and becomes the result of dl_iterate_phdr,
  // so 1 means a match and 0 that no loaded object matched.
  return dl_iterate_phdr(
             [](dl_phdr_info *info, size_t, void *) {
               return info->dlpi_name && std::strstr(info->dlpi_name, "libstdc++") ? 1 : 0;
             },
             nullptr) != 0;
}
#endif

TEST_F(CxxRuntime, OneCopyOfEachEntryPoint) {
  for (int which = 0; which < kEntryCount; ++which) {
    const void *mine = boundEntry(which);
    EXPECT_EQ(api->entry(which), mine) << kEntryNames[which];
    // A lookup by name in the global scope must find the address that both sides are bound to.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, kEntryNames[which]), mine) << kEntryNames[which];
#ifdef DROVAN_STATIC_CXX_RUNTIME
    Dl_info where{};
    // dladdr returns 0 when no loaded object contains the address, and dli_fname would then name
    // nothing.
    ASSERT_NE(dladdr(mine, &where), 0) << kEntryNames[which];
    EXPECT_NE(std::strstr(where.dli_fname, "libdrovan.so"), nullptr)
        << kEntryNames[which] << " in " << where.dli_fname;
#endif
  }
#ifdef DROVAN_STATIC_CXX_RUNTIME
  EXPECT_FALSE(sharedCxxLibraryLoaded());
#endif
}

#ifdef DROVAN_STATIC_CXX_RUNTIME
TEST(CxxRuntimeHost, LoadsNoSharedCxxLibrary) {
  const char *bin = std::getenv("DROVAN_TEST_BIN");
  ASSERT_NE(bin, nullptr);
  std::string command = "ldd '" + std::string(bin) + "/drovan'";
  std::FILE *out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string listing;
  char line[512];
  while (std::fgets(line, sizeof line, out))
    listing += line;
  // The output has been read to its end by now, so the status is that of a finished ldd; a failed
  // one must not pass for a listing without libstdc++.
  ASSERT_EQ(pclose(out), 0) << listing;
  EXPECT_NE(listing.find("libdrovan.so"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("libstdc++"), std::string::npos) << listing;
}
#endif

} // namespace
