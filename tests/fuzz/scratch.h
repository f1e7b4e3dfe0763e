// The folder a fuzz target writes its inputs to: a new one under TMPDIR
// (else /tmp), removed when the run ends, so that runs of the seeds in CI
// leave nothing behind. A crash leaves it, beside the crash's input.
#ifndef DROVAN_TESTS_FUZZ_SCRATCH_H
#define DROVAN_TESTS_FUZZ_SCRATCH_H

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string Fuzz_ScratchFolder(const char *target) {
  static std::string folder;
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/drovan-" + target + "-XXXXXX";
  if (!mkdtemp(pattern.data()))
    std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

#endif
