// A home directory of its own for tests of compiled libraries: a temporary
// folder whose libs/ holds copies of the libraries under test, loaded as the
// core loads them at start-up; and compiled text run as cCompileString
// runs it.
#ifndef DROVAN_TESTS_SUPPORT_USERLIBS_H
#define DROVAN_TESTS_SUPPORT_USERLIBS_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "corelang/env/envutils.h"
#include "corelang/errout.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/libload.h"
#include "corelang/runtime.h"

class TestLibraryHome {
public:
  // Makes the home, copies each library into its libs/ under the given
  // name, and loads them; returns what the loading printed.
  std::string load(std::initializer_list<std::pair<const char *, const char *>> libraries) {
    return load(std::vector<std::pair<const char *, const char *>>(libraries));
  }
  std::string load(const std::vector<std::pair<const char *, const char *>> &libraries) {
    char pattern[] = "/tmp/drovan-home-XXXXXX";
    if (!mkdtemp(pattern))
      ADD_FAILURE() << "no temporary folder";
    home_ = pattern;
    std::filesystem::create_directories(home_ / "libs");
    for (auto [from, name] : libraries)
      std::filesystem::copy_file(from, home_ / "libs" / name);
    saved_ = gQel_QELHome;
    gQel_QELHome = Qel_EnvStrDup((home_.string() + "/").c_str());
    testing::internal::CaptureStdout();
    Qel_EnvLoadUserLibraries();
    gQel_UseDebugger = 0;
    gQel_CompileWithDebugger = 0;
    return testing::internal::GetCapturedStdout();
  }
  // Puts the previous home back and removes the folder.
  void remove() {
    Qel_EnvFreePtr(gQel_QELHome);
    gQel_QELHome = saved_;
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  const std::filesystem::path &path() const { return home_; }

private:
  std::filesystem::path home_;
  char *saved_ = nullptr;
};

// Runs text as cCompileString does; returns what it printed, followed by
// "error: " and the text of the error that ended it, if one did.
// Error reports, which a program writes to standard error, come in the
// output where they were made, so that a test reads them in order.
inline std::string Qel_TestRunText(std::string text) {
  testing::internal::CaptureStdout();
  QelErrorWriter writer = Qel_InstallErrorOutput(qelrt::consoleOutput);
  cQelException *e = Qel_CompileString(text.data());
  Qel_InstallErrorOutput(writer);
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  if (e)
    out += std::string("error: ") + (e->GetText() ? e->GetText() : "");
  return out;
}

#endif
