// Linked into every GoogleTest program: ::testing::TempDir() is a fresh
// folder of the program's own rather than /tmp/. Tests write files there by
// fixed names, and two runs of the suite (from two build trees, or the same
// one) may run the same test at once. The folder is removed when the
// program passes and kept, for the files its failures name, when it fails.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class ScratchFolder : public ::testing::EmptyTestEventListener {
public:
  // Made when the tests start, not when the program starts: listing the
  // tests (CTest's discovery at build time) leaves nothing behind.
  void OnTestProgramStart(const ::testing::UnitTest &) override {
    // A death test's child, started again with its parent's environment,
    // keeps its parent's folder.
    const char *given = getenv("TEST_TMPDIR");
    if (given && *given)
      return;
    std::string pattern = (std::filesystem::temp_directory_path() / "drovantest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return;
    path_ = pattern;
    setenv("TEST_TMPDIR", (path_ + "/").c_str(), 1);
  }
  void OnTestProgramEnd(const ::testing::UnitTest &unit) override {
    if (path_.empty() || !unit.Passed())
      return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

private:
  std::string path_;
};

// Appended before main runs; GoogleTest owns and deletes it.
const bool gAppended = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolder);
  return true;
}();

} // namespace
