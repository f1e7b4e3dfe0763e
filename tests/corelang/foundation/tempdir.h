// A unique temporary folder for one test, removed with its contents afterwards.
#ifndef DROVAN_TESTS_FOUNDATION_TEMPDIR_H
#define DROVAN_TESTS_FOUNDATION_TEMPDIR_H

#include <unistd.h>

#include <cstdlib>
#include <string>

class TempDir {
public:
  // The folder is named /tmp/drovan-<tag>-XXXXXX.
  explicit TempDir(const std::string &tag) {
    std::string pattern = "/tmp/drovan-" + tag + "-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }

private:
  std::string path_;
};

#endif
