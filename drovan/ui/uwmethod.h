// What the window methods in user units share: the checks that find a
// window's port, and the registration of the drawing and dragging methods
// onto cwWindow (called from Qel_FinishWindowSyms).
#ifndef DROVAN_UI_UWMETHOD_H
#define DROVAN_UI_UWMETHOD_H

#include "winenv/wunits.h"

#include <cstdint>

class cQelArray;
class cQelPort;
class cQelStructSym;
class cQelWindow;

// The drawing check: a destroyed window raises "Attempt to call method of
// destroyed window", one without a port of its own "This window type does
// not support user drawing". Answers the port.
cQelPort *Qel_DrawingPort(cQelWindow *window);
// The vertex check of the polyline and polygon methods: a two-dimensional
// double array with 2 columns, else "%s requires a two-dimensional array of
// %s" with name. Answers the point count (rows).
std::int32_t Qel_CheckVertexArray(cQelArray *vertices, const char *name);

// Registered in the order the language lists them: the drag methods after
// destroy, the drawing methods after the last method of cwWindow.
void Qel_FinishWindowDrawSyms();
void Qel_FinishWindowDragSyms();

#endif
