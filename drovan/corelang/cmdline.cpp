// The command line, as far as start-up needs it yet: the switches "-vernum",
// "-nw", "-nz", "-pd...", "-nosigs" and the end mark "--". Libraries,
// workspaces, projects and user arguments come with the full command line.
#include <cstdio>
#include <cstring>

#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/pending.h"
#include "rtdrovan/rtdrovan.h"

int16_t Qel_EnvProcessArgs() {
  for (int32_t i = 1; i < gQel_ArgCount; ++i) {
    const char *arg = gQel_ArgVector[i];
    if (!arg || arg[0] != '-')
      continue;
    const char *sw = arg + 1;
    if (std::strcmp(sw, "-") == 0)
      break;
    if (std::strcmp(sw, "vernum") == 0) {
      rtdrovan::consoleFlush();
      std::printf("DROVAN_VERSION = %ld\n", static_cast<long>(gQel_BaseSignature));
      Qel_EnvExit(0);
    }
    if (std::strcmp(sw, "nosigs") == 0) {
      gQel_CatchSignals = 0;
      Qel_EnvRestoreSignals();
    } else if (std::strcmp(sw, "nw") == 0 || std::strcmp(sw, "nz") == 0) {
      Qel_EnvFreePtr(gQel_SplashFile);
      gQel_SplashFile = nullptr;
    }
  }
  return 0;
}
