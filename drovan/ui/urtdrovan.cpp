// The development environment's entries, over our run-time library.
#include "ui/urtdrovan.h"

#include "corelang/runtime.h"
#include "winenv/wutils.h"

#include <cstdarg>

void Qel_RtTraceOutput(const char *text) { qelrt::consoleOutput(text ? text : ""); }

void Qel_RtPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  qelrt::consoleVPrintf(format, args);
  va_end(args);
}

void Qel_RtLoopHook() {}
void Qel_RtWindowHook() {}
std::int32_t Qel_RtEndHook(std::int32_t code) { return code; }
// There is no console window of its own to show or hide.
void Qel_RtShowConsole(std::int32_t) {}
void Qel_RtWaitForClick() { Qel_wWaitForButton(); }
std::int32_t Qel_RtAllowGotoLine(cQelWindow *) { return 1; }
void Qel_RtSplitEditor(cQelWindow *, void *) {}
void Qel_RtEditorScrolled(void *) {}
std::int32_t Qel_RtClaimEditWindow(cQelWindow *) { return 0; }
void Qel_RtBeforeTypedChar(void *) {}
std::int32_t Qel_RtAllowBackspace(void *) { return 1; }
void Qel_RtEditorKey(std::int32_t) {}
