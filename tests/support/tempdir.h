// A fresh directory for a test's files, removed with everything in it when
// the test ends.
#ifndef DROVAN_TESTS_SUPPORT_TEMPDIR_H
#define DROVAN_TESTS_SUPPORT_TEMPDIR_H

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "drovantest-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string file(const char *name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

#endif
