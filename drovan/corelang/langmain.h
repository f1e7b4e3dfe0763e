// Start-up entries of the core.
#ifndef DROVAN_CORELANG_LANGMAIN_H
#define DROVAN_CORELANG_LANGMAIN_H

#include <cstdint>

// The host passes its process arguments as well, since Linux has no
// run-time library that parsed them for us.
extern "C" int32_t EnvWinMain(void *instance, void *prevInstance, const char *commandLine,
                              int32_t showState, void *logoWindow, int argc, char **argv);

#endif
