// The wait after a print job, shared by the grid's printing and the
// libraries' own: "PRINT_DELAY" read once, and a wait that keeps the event
// loop running.
#ifndef LATTICORE_GR_GRPRINTDELAY_H
#define LATTICORE_GR_GRPRINTDELAY_H

#include <cstdint>

// "PRINT_DELAY" in sixtieths of a second: a number from 1 to 600 waits that
// long, any other number not at all, a missing or non-numeric value 180.
std::int32_t Grd_PrintDelayTicks();
// Waits ticks / 60 seconds while the event loop goes on: timers fire and
// the windows repaint meanwhile, where a sleep would freeze them all.
void Grd_WaitWithEvents(std::int32_t ticks);

#endif
