// The whole of a file as bytes, for tests that check what was written; ""
// when it cannot be read.
#ifndef DROVAN_TESTS_SUPPORT_READFILE_H
#define DROVAN_TESTS_SUPPORT_READFILE_H

#include <fstream>
#include <sstream>
#include <string>

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#endif
