// The development environment's entries that the editor and the language's
// windows call. Without an environment they keep the editor and the windows
// usable: Goto Line is allowed, no edit window is claimed, Backspace is not
// blocked, the end hook hands the code back, and trace texts go to the
// console.
#ifndef DROVAN_UI_URTDROVAN_H
#define DROVAN_UI_URTDROVAN_H

#include <cstdint>

class cQelWindow;

// Event trace lines.
void Qel_RtTraceOutput(const char *text);
// Console text (printer warning, icon dump).
void Qel_RtPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Before a modal loop when no message loop runs, and when the application
// is shown or starts its loop.
void Qel_RtLoopHook();
// At the same points, and when a language dialog is created.
void Qel_RtWindowHook();
// Execution returned to top level: the notifier's answer.
std::int32_t Qel_RtEndHook(std::int32_t code);
void Qel_RtShowConsole(std::int32_t show);
void Qel_RtWaitForClick();
// Non-zero allows the editor's Goto Line command.
std::int32_t Qel_RtAllowGotoLine(cQelWindow *parent);
void Qel_RtSplitEditor(cQelWindow *parent, void *document);
void Qel_RtEditorScrolled(void *document);
// Non-zero when the environment claims the edit window.
std::int32_t Qel_RtClaimEditWindow(cQelWindow *editWindow);
void Qel_RtBeforeTypedChar(void *document);
// Zero makes the edit window ignore Backspace.
std::int32_t Qel_RtAllowBackspace(void *document);
void Qel_RtEditorKey(std::int32_t copy);

#endif
