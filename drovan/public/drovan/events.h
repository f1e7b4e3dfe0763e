// The toolkit's event codes: what a window or control reports to the
// handleMessage of its parent (the language's cwWindowMessage). One list for
// every layer and library, so that no file spells a code as a number.
#ifndef DROVAN_PUBLIC_EVENTS_H
#define DROVAN_PUBLIC_EVENTS_H

#include <cstdint>

enum : std::int32_t {
  kQelValueChangedEvent = 100,     // cwWinValueChanged
  kQelScrollEvent = 101,           // cwWinScroll
  kQelScrollDragEvent = 102,       // cwWinScrollDrag
  kQelClickEvent = 103,            // cwWinButtonClick
  kQelMouseDownEvent = 104,        // cwWinMouseDown
  kQelMouseUpEvent = 105,          // cwWinMouseUp
  kQelUpdateEvent = 106,           // cwWinUpdate
  kQelActivateEvent = 107,         // cwWinActivate
  kQelKeyDownEvent = 108,          // cwWinKeyDown
  kQelKeyUpEvent = 109,            // cwWinKeyUp
  kQelMenuCommandEvent = 110,      // cwWinMenuCommand
  kQelResizeEvent = 111,           // cwWinResize
  kQelCloseEvent = 112,            // cwWinClose
  kQelDoubleClickEvent = 113,      // cwWinDoubleClick (a list's item)
  kQelFocusEvent = 114,            // cwWinFocus
  kQelMouseMotionEvent = 115,      // cwWinMouseMotion
  kQelMouseDoubleClickEvent = 116, // cwWinMouseDoubleClick
  kQelDialogInitEvent = 117,       // cwWinDialogInit
  kQelTimerEvent = 118,            // cwWinTimer
  kQelArmEvent = 119,              // cwWinArm
  kQelRightMouseEvent = 120,       // cwWinRMouse
  kQelMenuPopupEvent = 121,        // cwWinMenuPopup
};

#endif
