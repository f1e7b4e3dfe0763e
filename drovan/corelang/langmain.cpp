#include "corelang/langmain.h"

#include <cstdio>

extern "C" int32_t EnvWinMain(void *, void *, const char *, int32_t, void *, int, char **) {
  std::printf("Drovan (R) Version 2.1.1\n");
  return 1;
}
