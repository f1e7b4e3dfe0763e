// The memory log: every message of the collected memory goes through it.
#include "corelang/mem/memprivate.h"

#include <cstdarg>
#include <cstdio>

using namespace qelmem;

void Qel_MemLog(const char *format, ...) {
  static char buffer[2048];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  MEM_ASSERT("memlog", length >= 0 && length < static_cast<int>(sizeof buffer));
  consoleWrite(buffer);
}
