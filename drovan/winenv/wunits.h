// The user-unit forms of the window operations, which the language's
// classes call: positions and sizes in the units of the nearest window with
// a port, converted to and from pixels; and the destroyed-window check that
// every such form makes first.
#ifndef DROVAN_WINENV_WUNITS_H
#define DROVAN_WINENV_WUNITS_H

#include "drovan/toolkit.h"

#include <cstdint>

// Refuses a control without a parent ("%.40s requires a parent") or with a
// parent that is neither a screen window nor a container ("Illegal parent
// for %.40s"); kind names the control.
void Qel_CheckControlParent(cQelWindow *parent, const char *kind);

// The window itself when it has a port, else the nearest ancestor with
// one, else null.
cQelWindow *Qel_ReferenceWindow(cQelWindow *window);

// Pixels per user unit of the nearest window from w up the parent chain
// that has a drawing port; none raises "This object type does not have a
// viewable window; method not supported".
struct QelUnitFactors {
  double x, y;
};
QelUnitFactors Qel_ReferenceFactors(cQelWindow *w);

// A position or size in user units as the nearest pixel, halves away from
// zero, so that -2.7 gives -3 as 2.7 gives 3; exactly -1 stays -1, the
// toolkit's default marker (CW_USE_DEFAULT).
std::int32_t Qel_UnitsToPixels(double value, double factor);

#endif
