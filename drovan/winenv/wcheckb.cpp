// cQelCheckBox: creation, toggling on clicks and the press protocol of
// language windows (arm on the press, value changed on a release over it).
#include "winenv/wcheckb.h"

#include "win32/winbutton.h"
#include "winenv/wbtntrack.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

cQelCheckBox::cQelCheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t value, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelCheckBoxKind) {
  // BS_CHECKBOX leaves the check mark to the program, which is why handleWIN32Message toggles it.
  // A width or height of -1 stands for 60 or 20.
  HWND h = createChild("BUTTON", "checkbox", BS_CHECKBOX, x, y, width == -1 ? 60 : width,
                       height == -1 ? 20 : height);
  // Unlike the other kinds a failed check box is not tested here: it fails
  // at its first use instead.
  finishCreation(h, false);
  myPressedValue = value != 0;
  // valueSet does nothing without a window, so it has to follow the creation.
  valueSet(value);
  claimFocusChild();
}

cQelCheckBox *Qel_CheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t value, std::int32_t visible) {
  return new cQelCheckBox(parent, x, y, width, height, value, visible);
}

// Changes the mark without telling the parent; the message handler calls report for changes made
// by the user.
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

// BN_CLICKED toggles and reports at once. The mouse messages already toggle on the press but
// report on the release.
LRESULT cQelCheckBox::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case BN_CLICKED: {
    std::int32_t v = !value();
    valueSet(v);
    report(v);
    break;
  }
  case WM_LBUTTONDOWN:
    if (!Qel_wButtonPress(this))
      break;
    // This is the value a completed click brings. From unchecked it is 1: moving off the box shows
    // 0, moving back shows 1, and a release there reports 1.
    myPressedValue = !value();
    valueSet(myPressedValue);
    Qel_wButtonArm(this);
    break;
  case WM_MOUSEMOVE: {
    bool over = false;
    if (Qel_wButtonTracks(this, lParam, &over))
      valueSet(over ? myPressedValue : !myPressedValue);
    break;
  }
  case WM_LBUTTONUP:
    if (!Qel_wButtonRelease(this))
      break;
    // The moves keep the mark in step with the pointer, so this comparison serves as the hit test;
    // after a release outside, the old value already shows.
    if (value() == myPressedValue)
      report(myPressedValue);
    break;
  case WM_KEYDOWN:
    if (wParam == VK_ESCAPE) {
      // With the capture gone, the later WM_LBUTTONUP fails in Qel_wButtonRelease and reports
      // nothing.
      Qel_wButtonCancel(this);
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
    // LineTo leaves out its end point, so both strokes aim one pixel past the corner: the first
    // ends at 12, top + 12.
    MoveToEx(dc, 0, top, nullptr);
    LineTo(dc, 13, top + 13);
    MoveToEx(dc, 12, top, nullptr);
    LineTo(dc, -1, top + 13);
  }
  // The old objects go back first, since a pen must not be deleted while it is selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  RECT r;
  calcWIN32BitmapRect(&r);
  Qel_wDrawBitmap(dc, hBitmapGet(), hBitmapPaletteGet(), r.left, r.top, SRCCOPY, !IsWindowEnabled(h), 1.0);
  if (GetFocus() == h)
    drawWIN32Focus(dc);
}
