// A unique scratch folder for one test, removed with its contents afterwards.
#ifndef DROVAN_TESTS_ISOURCE_SCRATCH_H
#define DROVAN_TESTS_ISOURCE_SCRATCH_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Makes a folder under the system's temporary directory when constructed and removes it when
// destroyed, so it must outlive the files a test opens in it.
class Scratch {
public:
  explicit Scratch(const std::string &tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("drovan-" + tag + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, hence the writable local string.
    path_ = mkdtemp(pattern.data());
  }
  ~Scratch() {
    // Errors go into ec because a destructor must not throw.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  const std::string &path() const { return path_; }

private:
  std::string path_;
};

inline void writeBytes(const std::string &path, const std::string &bytes) {
  // The temporary stream is closed at the end of this statement, so the file is complete on
  // return.
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif
