// cQelCheckBox: creation, toggling on clicks and the press protocol of
// language windows (arm on the press, value changed on a release over it).
#include "winenv/wcheckb.h"

#include "win32/winbutton.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

cQelCheckBox::cQelCheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t value, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelCheckBoxKind) {
  HWND h = createChild("BUTTON", "checkbox", BS_CHECKBOX, x, y, width == -1 ? 60 : width,
                       height == -1 ? 20 : height);
  // Unlike the other kinds a failed check box is not tested here: it fails
  // at its first use instead.
  finishCreation(h, false);
  myPressedValue = value != 0;
  valueSet(value);
  claimFocusChild();
}

cQelCheckBox *Qel_CheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t value, std::int32_t visible) {
  return new cQelCheckBox(parent, x, y, width, height, value, visible);
}

void cQelCheckBox::valueSet(std::int32_t value) {
  if (HWND h = toWindowHandle())
    SendMessage(h, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::int32_t cQelCheckBox::value() {
  HWND h = toWindowHandle();
  return h && SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void cQelCheckBox::report(std::int32_t value) {
  if (myParent)
    myParent->handleChildNotify(this, kQelValueChangedEvent, value, nullptr);
}

LRESULT cQelCheckBox::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = toWindowHandle();
  cQelScreenWindow *screen = toScreenWindow();
  switch (msg) {
  case BN_CLICKED: {
    std::int32_t v = !value();
    valueSet(v);
    report(v);
    break;
  }
  case WM_LBUTTONDOWN:
    Qel_SetFocus(h);
    if (GetFocus() != h)
      break;
    SetCapture(h);
    myPressedValue = !value();
    valueSet(myPressedValue);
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
      valueSet(PtInRect(&rc, p) ? myPressedValue : !myPressedValue);
    }
    break;
  case WM_LBUTTONUP:
    if (GetCapture() != h)
      break;
    ReleaseCapture();
    if (screen)
      screen->myButtonsDown &= ~1;
    if (value() == myPressedValue)
      report(myPressedValue);
    break;
  case WM_KEYDOWN:
    if (wParam == VK_ESCAPE) {
      if (GetCapture() == h)
        ReleaseCapture();
      valueSet(!myPressedValue);
    }
    break;
  }
  return 1;
}

void cQelCheckBox::saveValue() {
  mySavedValue = value();
  mySavedLabel = label();
  cQelControl::saveValue();
}

void cQelCheckBox::restoreValue() {
  if (myStateSaved) {
    valueSet(mySavedValue);
    if (mySavedLabel)
      labelSet(mySavedLabel);
  }
  cQelControl::restoreValue();
}

void cQelCheckBox::drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *) {
  HWND h = toWindowHandle();
  RECT rc;
  GetClientRect(h, &rc);
  fillFaceBackground(dc, rc, WM_CTLCOLORBTN);
  // A 13 by 13 square at the left edge, crossed when checked.
  std::int32_t top = rc.bottom / 2 - 7;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, top, 13, top + 13);
  if (value()) {
    MoveToEx(dc, 0, top, nullptr);
    LineTo(dc, 13, top + 13);
    MoveToEx(dc, 12, top, nullptr);
    LineTo(dc, -1, top + 13);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  RECT r;
  calcWIN32BitmapRect(&r);
  Qel_wDrawBitmap(dc, hBitmapGet(), hBitmapPaletteGet(), r.left, r.top, SRCCOPY, !IsWindowEnabled(h), 1.0);
  if (GetFocus() == h)
    drawWIN32Focus(dc);
}
