// What a shell command prints on its standard output, for tests that read a
// written file back with an independent tool; "" when it cannot run.
#ifndef DROVAN_TESTS_SUPPORT_COMMAND_H
#define DROVAN_TESTS_SUPPORT_COMMAND_H

#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string &command) {
  std::string out;
  if (std::FILE *p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
      out.append(buffer, n);
    pclose(p);
  }
  return out;
}

#endif
