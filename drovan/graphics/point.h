// cQelPoint and cQelRectangle are declared in drovan/graphics.h, which the
// compiled libraries use as well; here is what only the core uses of them.
#ifndef DROVAN_GRAPHICS_POINT_H
#define DROVAN_GRAPHICS_POINT_H

#include "corelang/object.h"
#include "drovan/graphics.h"

class cQelWindow;
class cQelPort;
// The pixel tests of rectangles reach a window's drawing port through the
// window toolkit, which installs its lookup (the port of a window that is
// alive and has one, else null).
void Qel_InstallWindowPortLookup(cQelPort *(*activePort)(cQelWindow *window));

#endif
