// Moves of the pointer folded as Xlib reads them from the X connection.
#pragma once

#include <X11/Xlib.h>

namespace dvwin {

// Has Xlib fold each core move (MotionNotify) it reads from `display` into
// the event before it when that is the last in its queue and a move of
// the same window with the same buttons and modifiers held: the later
// move's place and time are kept, and the queue does not grow. The Xlib
// is the one SDL loaded (the layer does not link one); false without it.
bool foldMovesAsRead(Display *display);

} // namespace dvwin
