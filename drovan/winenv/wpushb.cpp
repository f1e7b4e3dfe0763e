// cQelPushButton: creation, the press-and-release protocol of language
// windows, the default-button look and activation.
#include "winenv/wpushb.h"

#include "corelang/error.h"
#include "win32/winbutton.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

cQelPushButton::cQelPushButton(cQelWindow *parent, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelPushButtonKind) {
  SetTypeID(kQelIDPushButton);
  HWND h = createChild("BUTTON", "pushbutton", BS_PUSHBUTTON, x, y, width == -1 ? 60 : width,
                       height == -1 ? 24 : height);
  finishCreation(h);
  claimFocusChild();
}

cQelPushButton *Qel_PushButton(cQelWindow *parent, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::int32_t visible) {
  return new cQelPushButton(parent, x, y, width, height, visible);
}

bool cQelPushButton::showsPressed() {
  return SendMessage(toWindowHandle(), BM_GETSTATE, 0, 0) & BST_PUSHED;
}

void cQelPushButton::notifyUpwards() {
  if (myParent)
    myParent->handleChildNotify(this, kQelClickEvent, 0, nullptr);
}

LRESULT cQelPushButton::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = toWindowHandle();
  cQelScreenWindow *screen = toScreenWindow();
  switch (msg) {
  case BN_CLICKED:
    if (GetFocus() == h)
      notifyUpwards();
    break;
  case WM_LBUTTONDOWN:
    if (!myArmMessages) {
      SendMessage(h, BM_SETSTATE, 1, 0);
      break;
    }
    Qel_SetFocus(h);
    if (GetFocus() != h)
      break;
    SetCapture(h);
    SendMessage(h, BM_SETSTATE, 1, 0);
    if (screen)
      screen->myButtonsDown |= 1;
    if (myParent)
      myParent->handleChildNotify(this, kQelArmEvent, 0, nullptr);
    break;
  case WM_MOUSEMOVE:
    if (GetCapture() == h) {
      RECT rc;
      GetClientRect(h, &rc);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      SendMessage(h, BM_SETSTATE, PtInRect(&rc, p), 0);
    }
    break;
  case WM_LBUTTONUP:
    if (GetCapture() == h) {
      ReleaseCapture();
      if (screen)
        screen->myButtonsDown &= ~1;
    }
    if (showsPressed()) {
      SendMessage(h, BM_SETSTATE, 0, 0);
      notifyUpwards();
    }
    break;
  case WM_KEYDOWN:
    if (wParam == VK_ESCAPE) {
      if (GetCapture() == h)
        ReleaseCapture();
      SendMessage(h, BM_SETSTATE, 0, 0);
    } else if (wParam == VK_SPACE) {
      activate();
    }
    break;
  }
  return 1;
}

void cQelPushButton::defaultSet(std::int32_t on) {
  on = on != 0;
  if (on != myIsDefault) {
    myIsDefault = on;
    if (HWND h = toWindowHandle()) {
      SendMessage(h, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      InvalidateRect(h, nullptr, TRUE);
    }
  }
  if (myIsDefault)
    setDefaultButtonChild(this);
}

void cQelPushButton::activate() {
  if (HWND h = toWindowHandle()) {
    SendMessage(h, BM_SETSTATE, 1, 0);
    SendMessage(h, BM_SETSTATE, 0, 0);
  }
  notifyUpwards();
}

void cQelPushButton::focusSet() {
  defaultSet(1);
  cQelControl::focusSet();
}

void cQelPushButton::saveValue() {
  mySavedLabel = label();
  cQelControl::saveValue();
}

void cQelPushButton::restoreValue() {
  if (myStateSaved && mySavedLabel)
    labelSet(mySavedLabel);
  cQelControl::restoreValue();
}
