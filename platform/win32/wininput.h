// Input synthesis: how backends and tests feed keyboard and mouse input into
// the window system. Coordinates are screen pixels. The messages are queued
// as Win32 queues input: the mouse's routed to the capture or the window
// under it as they are once the input before it has been handled (at the
// injection when none waits), keys and characters to the focus at the time
// the program takes them from the queue.
#ifndef WIN32_WININPUT_H
#define WIN32_WININPUT_H

#include "win32/wintypes.h"

namespace dvwin {

enum class MouseButton { Left, Right, Middle };

void injectMouseMove(int screenX, int screenY);
void injectMouseButton(MouseButton button, bool down, int screenX, int screenY);
// delta in WHEEL_DELTA units (120 a notch, positive away from the user).
void injectMouseWheel(int delta, int screenX, int screenY);
// A key press or release. noChars: TranslateMessage makes no WM_CHAR for
// it because the characters come separately (injectChar), as native text
// input delivers them.
void injectKey(UINT vk, bool down, bool extended = false, bool noChars = false);
// A character (Windows-1252) for the focus window, as WM_CHAR.
void injectChar(unsigned char ch);

} // namespace dvwin

#endif
