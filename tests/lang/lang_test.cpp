// Runs every language script of this folder and compares its output with
// the expectations written in it (README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/lex.h"
#include "rtdrovan/rtdrovan.h"

namespace {

struct Expectations {
  std::string output;
  std::string error;
  bool expectsError = false;
};

Expectations readExpectations(const std::filesystem::path &path) {
  Expectations ex;
  std::ifstream in(path);
  std::string line;
  const std::string out = "// expect: ", err = "// expect error: ";
  while (std::getline(in, line)) {
    if (auto at = line.find(err); at != std::string::npos) {
      ex.expectsError = true;
      ex.error = line.substr(at + err.size());
    } else if (auto at2 = line.find(out); at2 != std::string::npos) {
      ex.output += line.substr(at2 + out.size()) + "\n";
    }
  }
  return ex;
}

struct ScriptRun {
  std::string output;
  std::string error;
  int16_t status = 0;
};

ScriptRun runScript(const std::filesystem::path &path) {
  ScriptRun r;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // As cCompileString runs a text: statement by statement at top level,
  // without the console's echo of each expression's value.
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(text.data());
  rtdrovan::consoleFlush();
  r.output = testing::internal::GetCapturedStdout();
  if (e) {
    r.status = static_cast<int16_t>(e->GetMajor());
    r.error = e->GetText() ? e->GetText() : "";
  }
  return r;
}

TEST(Lang, Scripts) {
  // Errors are reported to the test, not to a debugger.
  gQel_UseDebugger = 0;
  gQel_CompileWithDebugger = 0;
  std::vector<std::filesystem::path> scripts;
  for (auto &entry : std::filesystem::recursive_directory_iterator(DROVAN_LANG_TEST_DIR))
    if (entry.is_regular_file() && entry.path().extension() == ".dv")
      scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  for (const auto &path : scripts) {
    Expectations ex = readExpectations(path);
    ScriptRun r = runScript(path);
    std::string name = std::filesystem::relative(path, DROVAN_LANG_TEST_DIR).string();
    EXPECT_EQ(r.output, ex.output) << name;
    if (ex.expectsError) {
      EXPECT_NE(r.status, 0) << name;
      EXPECT_EQ(r.error, ex.error) << name;
    } else {
      EXPECT_EQ(r.status, 0) << name << ": " << r.error;
    }
  }
}

} // namespace
