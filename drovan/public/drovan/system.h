// The system around a library: the run-time library's console and file
// prompts (qelrt, Qel_RtAskFileName), the environment's paths and
// directories, and the collected memory's allocation and roots.
#ifndef DROVAN_PUBLIC_SYSTEM_H
#define DROVAN_PUBLIC_SYSTEM_H

#include "corelang/env/envutils.h"
#include "corelang/mem/memcs.h"
#include "corelang/runtime.h"

#endif
