// The system around a library: the run-time library's console and file
// prompts (qelrt, Qel_RtAskFileName), the environment's non-collected
// memory, files, delays and error messages, and the collected memory's
// allocation and roots. The rest of the environment layer is the core's
// (corelang/env/envutils.h, which includes this).
#ifndef DROVAN_PUBLIC_SYSTEM_H
#define DROVAN_PUBLIC_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "corelang/mem/memcs.h"
#include "corelang/runtime.h"

// Non-collected memory, from the low region; the owner frees it.
void *Qel_EnvAllocPtr(std::size_t size, int32_t zero);
void *Qel_EnvReallocPtr(void *block, std::size_t size);
void Qel_EnvFreePtr(void *block);
// A non-collected copy of a text (null for null).
char *Qel_EnvStrDup(const char *text);

// A file opened by its system (Windows-1252) path, and its closing.
FILE *Qel_Core_fopen(const char *path, const char *mode);
int Qel_Core_fclose(FILE *file);

// Waits ticks / 60 seconds; nothing for ticks <= 0.
void Qel_EnvDelay(int32_t ticks);

// An error message shown to the user (a printf format and its values).
void Qel_DisplayError(int16_t x, int16_t y, const char *format, ...) __attribute__((format(printf, 3, 4)));

#endif
