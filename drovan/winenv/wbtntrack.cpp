/*
 * Lets a button follow a mouse press by means of the Windows mouse capture. Qel_wButtonPress takes
 * the capture once the focus has arrived, and the move, release and cancel steps act only while
 * GetCapture still names the button. Arming comes after a successful press and sets the
 * button-down bit that the release clears.
 */
#include "winenv/wbtntrack.h"

#include "win32/gdi.h"
#include "win32/winuser.h"
#include "winenv/wcontrol.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

bool Qel_wButtonPress(cQelControl *button) {
  HWND h = button->toWindowHandle();
  Qel_SetFocus(h);
  // Focus handlers may send the focus elsewhere, so the outcome is tested.
  if (GetFocus() != h)
    return false;
  SetCapture(h);
  return true;
}

void Qel_wButtonArm(cQelControl *button) {
  if (cQelScreenWindow *screen = button->toScreenWindow())
    screen->myButtonsDown |= 1;
  if (button->myParent)
    button->myParent->handleChildNotify(button, kQelArmEvent, 0, nullptr);
}

bool Qel_wButtonTracks(cQelControl *button, LPARAM lParam, bool *over) {
  HWND h = button->toWindowHandle();
  if (GetCapture() != h)
    return false;
  RECT rc;
  GetClientRect(h, &rc);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  *over = PtInRect(&rc, p) != 0;
  return true;
}

bool Qel_wButtonRelease(cQelControl *button) {
  if (GetCapture() != button->toWindowHandle())
    return false;
  ReleaseCapture();
  if (cQelScreenWindow *screen = button->toScreenWindow())
    screen->myButtonsDown &= ~1;
  return true;
}

void Qel_wButtonCancel(cQelControl *button) {
  if (GetCapture() == button->toWindowHandle())
    ReleaseCapture();
}
