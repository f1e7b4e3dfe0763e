// cQelApplication, the application window, is declared in
// drovan/toolkit.h; here are the interrupt flag and the automation
// server's uses of the application window.
#ifndef DROVAN_WINENV_WAPPL_H
#define DROVAN_WINENV_WAPPL_H

#include "drovan/toolkit.h"
#include "winenv/wscreenw.h"

// The interrupt flag of the user-interface thread.
void Qel_wSetInterrupt();
void Qel_wClearInterrupt();
// Consumes the interrupt flag (1 when it was set); with poll non-zero also
// looks through the queued Alt keys for the interrupt character.
int Qel_wCheckInterrupt(int poll);

// The automation server's uses of the application window.
// Brings the application window's windows to the front.
void Qel_wRaiseApplicationWindows();
// One event step of the application window; false when there is none.
bool Qel_wApplicationEventStep();
// With windows on, has serve called every 50 ms from the message loop (a
// thread timer), so that calls arrive as window messages would; null stops.
void Qel_wPollAutomation(bool (*serve)());
// The interrupt character of a key (low byte, lower-cased below 128).
std::int32_t Qel_wInterruptKeyChar(WPARAM key);
// The interrupt character in force: gQel_InterruptChar, "c" when it is 0.
std::int32_t Qel_wAltInterruptChar();

#endif
