// Helpers of the registration and loader tests.
#ifndef DROVAN_TESTS_REGISTRATION_REGTEST_H
#define DROVAN_TESTS_REGISTRATION_REGTEST_H

#include <cstdlib>
#include <string>

#include "corelang/langcpp.h"

// Path of a test library variant ("good", "badsig", "fail1", "exports").
inline std::string regLibPath(const char *variant) {
  return std::string(REGLIB_DIR) + "/reg_" + variant + ".so";
}

// What the test libraries' phase callbacks logged so far.
inline std::string regLog() {
  const char *log = std::getenv("REGLIB_LOG");
  return log ? log : "";
}

// Fills every free library entry of the code-space table; returns how many.
inline int fillCodeSpaces() {
  int made = 0;
  for (int i = 0; i < kQelMaxLoadedCodeSpaces; ++i) {
    std::string name = "/nowhere/filler" + std::to_string(i);
    int16_t n = Qel_BeginCodeSpaceRegistration(name.c_str(), kQelCodeSpaceWorkspace);
    if (!n)
      break;
    Qel_EndCodeSpaceRegistration();
    ++made;
  }
  return made;
}

#endif
