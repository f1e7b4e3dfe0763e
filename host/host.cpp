// The host program: the run-time library goes in, then everything happens
// inside the core's start entry.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "corelang/cmdline.h"
#include "corelang/langmain.h"
#include "rtdrovan/rtdrovan.h"

#if DROVAN_ASAN
// The sanitizer build leaves out the blocks that fontconfig and libdbus keep
// for the life of the process, as the test programs do (lsan.supp).
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

int main(int argc, char **argv) {
  // A write past the file-size limit must fail and be reported by the
  // writer, not end the process in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  // Asked first, before the core starts a console no one asked for.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Qel_UsageText(argv[0]).c_str(), stdout);
    return 0;
  }
  rtdrovan::install();
  return EnvWinMain(nullptr, nullptr, nullptr, 1, nullptr, argc, argv) == 1 ? 0 : 1;
}
