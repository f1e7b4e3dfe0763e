// A program held up while the pointer moved over its window found hundreds
// of thousands of moves waiting; Xlib made an event of each in its queue
// (40 MB for 200,000: a loaded machine caught up for seconds), to be read
// and merged one by one. Xlib's own hook for events that are merged as
// they come, the conversion of an event read from the connection, folds
// a move into the one before it instead. Only a move that follows another
// of the same window, with nothing between them, is folded: every other
// event, and the move before it, keeps its place and its time.
#include "winsdlmoves.h"

#include <X11/Xlibint.h>

#include <dlfcn.h>

namespace dvwin {
namespace {

using WireToEvent = Bool (*)(Display *, XEvent *, xEvent *);
WireToEvent convertMove = nullptr; // Xlib's conversion of a move

bool foldable(const XMotionEvent &before, const XMotionEvent &move) {
  return before.window == move.window && before.state == move.state &&
         before.same_screen == move.same_screen && before.send_event == move.send_event;
}

// Called by Xlib, with the display locked, for each move it reads; false
// leaves `event` out of the queue.
Bool convertOrFold(Display *display, XEvent *event, xEvent *wire) {
  _XQEvent *last = display->tail;
  if (!last || last->event.type != MotionNotify)
    return convertMove(display, event, wire);
  XEvent move;
  if (!convertMove(display, &move, wire))
    return False;
  if (!foldable(last->event.xmotion, move.xmotion)) {
    *event = move;
    return True;
  }
  // The folded move is new to those who wait for an event (XIfEvent looks
  // again only at what was queued since it last looked).
  last->event = move;
  last->qserial_num = display->next_event_serial_num++;
  return False;
}

} // namespace

bool foldMovesAsRead(Display *display) {
  void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib)
    return false;
  const auto set = reinterpret_cast<decltype(&XESetWireToEvent)>(dlsym(xlib, "XESetWireToEvent"));
  dlclose(xlib);
  if (!set)
    return false;
  const WireToEvent was = set(display, MotionNotify, convertOrFold);
  // Installed on this display before: `was` is this hook, and Xlib's is
  // kept.
  if (was != convertOrFold)
    convertMove = was;
  return true;
}

} // namespace dvwin
