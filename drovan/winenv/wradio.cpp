// cQelRadioButton and cQelRadioButtonBox.
#include "winenv/wradio.h"

#include "corelang/error.h"
#include "win32/winbutton.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cstring>

// Radio buttons and the box that lays them out in one row or column and holds the selection. The
// selected button is recorded in the box's mySelected; value() reads it from there, and valueSet
// keeps the native check marks in step with it. A click comes in as a notification code, passes
// through valueSet and is then reported to the box. When a label changes or a button goes, the
// later siblings are shifted along the box's orientation and calcSize fits the box to what is
// left.
cQelRadioButton::cQelRadioButton(cQelRadioButtonBox *parent, std::int32_t, std::int32_t, std::int32_t width,
                                 std::int32_t height, std::int32_t value, std::int32_t visible)
    : cQelControl(parent, 0, 0, width, height, visible, kQelRadioButtonKind) {
  QEL_ASSERT(parent && parent->myKind == kQelRadioBoxKind, "wradio", 40);
  std::int32_t x = parent->myHorizontalMargin, y = parent->myVerticalMargin;
  // The double margin is the last button's trailing margin plus the new one's leading margin. With
  // a vertical margin of 3, a button at y 3 that is 20 high puts the next one at 3 + 20 + 6 = 29.
  if (cQelWindow *last = parent->myLastChild) {
    if (parent->myOrientation == 1)
      y = last->yPos() + last->wHeight() + 2 * parent->myVerticalMargin;
    else
      x = last->xPos() + last->wWidth() + 2 * parent->myHorizontalMargin;
  }
  HWND h = createChild("BUTTON", "radiobutton", BS_RADIOBUTTON, x, y, width == -1 ? 60 : width,
                       height == -1 ? 20 : height);
  finishCreation(h);
  parent->calcSize();
  // Comes after the native button is made, because valueSet sends the check state to the window
  // handle and skips that when there is none.
  valueSet(value);
  claimFocusChild();
}

cQelRadioButton *Qel_RadioButton(cQelRadioButtonBox *box, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t value, std::int32_t visible) {
  return new cQelRadioButton(box, x, y, width, height, value, visible);
}

cQelRadioButtonBox *cQelRadioButton::box() { return static_cast<cQelRadioButtonBox *>(myParent); }

// No state is kept in the button itself, so one without a box reads as off.
std::int32_t cQelRadioButton::value() { return box() && box()->mySelected == this; }

void cQelRadioButton::valueSet(std::int32_t on) {
  cQelRadioButtonBox *b = box();
  HWND h = toWindowHandle();
  if (on && b) {
    // Each valueSet(0) takes the other branch of this method, which clears the sibling's check
    // mark and, if it was the selected one, mySelected. That is why mySelected is set to this
    // button after the loop.
    for (cQelWindow *c = b->myFirstChild; c; c = c->myNextSibling)
      if (c != this && !c->myDestroyed)
        static_cast<cQelControl *>(c)->valueSet(0);
    b->mySelected = this;
    // The focus follows the selection within the box.
    cQelScreenWindow *s = toScreenWindow();
    cQelControl *f = s ? s->myFocusChild : nullptr;
    if (f && f != this && f->myParent == b) {
      // focusSet moves the real keyboard focus, so it is used while this shell is the active
      // window. Otherwise the button is just remembered, and the shell's WM_SETFOCUS handling
      // picks it up later.
      if (GetActiveWindow() == s->toShellWindowHandle())
        s->focusSet(this);
      else
        s->myFocusChild = this;
    }
  } else if (b && b->mySelected == this) {
    b->mySelected = nullptr;
  }
  if (h)
    SendMessage(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// msg is the notification code that routeCommand takes from the high word of WM_COMMAND, not a
// window message. A BS_RADIOBUTTON does not check itself, so valueSet does it here; a click on the
// button already on sends no second notification.
LRESULT cQelRadioButton::handleWIN32Message(UINT msg, WPARAM, LPARAM) {
  if (msg == BN_CLICKED && !value()) {
    valueSet(1);
    if (myParent)
      myParent->handleChildNotify(this, kQelValueChangedEvent, 1, nullptr);
  }
  return 1;
}

void cQelRadioButton::labelSet(const char *text) {
  QEL_ASSERT(toWindowHandle(), "wradio", 300);
  if (!text)
    text = "";
  std::int32_t w = wWidth(), h = wHeight();
  // With neither text nor bitmap, w and h keep the current size and the button is not resized.
  if (*text || hBitmapGet()) {
    HWND hw = toWindowHandle();
    HDC dc = GetDC(hw);
    HGDIOBJ old = fontHandleGet() ? SelectObject(dc, fontHandleGet()) : nullptr;
    SIZE ext{0, 0}, zero{0, 0};
    // A bitmap face stands in for the text.
    if (hBitmapGet())
      ext = SIZE{myBitmapWidth, myBitmapHeight};
    else
      GetTextExtentPoint(dc, text, static_cast<int>(strlen(text)), &ext);
    GetTextExtentPoint(dc, "0", 1, &zero);
    if (old)
      SelectObject(dc, old);
    ReleaseDC(hw, dc);
    // The circle takes 13 and the width of one "0" serves as the gap: a text 40 wide with a "0" of
    // 8 gives 40 + 13 + 8 = 61.
    w = ext.cx + 13 + zero.cx;
    h = std::max<std::int32_t>(ext.cy, 13) + GetSystemMetrics(SM_CYFRAME);
  }
  SetWindowText(toWindowHandle(), text);
  cQelRadioButtonBox *b = box();
  if (w != wWidth() || h != wHeight()) {
    std::int32_t dw = w - wWidth(), dh = h - wHeight();
    sizeSet(w, h);
    // Later buttons shift by the growth or shrinkage, and just along the box's orientation.
    for (cQelWindow *c = myNextSibling; b && c; c = c->myNextSibling) {
      if (b->myOrientation == 1 && dh)
        c->move(c->xPos(), c->yPos() + dh);
      else if (b->myOrientation == 0 && dw)
        c->move(c->xPos() + dw, c->yPos());
    }
  }
  if (b)
    b->calcSize();
}

// Later buttons move back into the place of a button that goes.
void cQelRadioButton::closeGap() {
  cQelRadioButtonBox *b = box();
  // destroy and handleWIN32Destroy both come here; without myGapClosed the later buttons would be
  // moved back twice.
  if (myGapClosed || !b || b->myDestroyed)
    return;
  myGapClosed = 1;
  if (myNextSibling) {
    // The distance is taken before the loop moves the next sibling. With this button at y 3 and
    // the next at 29, dy is 26 and each later button moves up by 26.
    std::int32_t dx = myNextSibling->xPos() - xPos(), dy = myNextSibling->yPos() - yPos();
    for (cQelWindow *c = myNextSibling; c; c = c->myNextSibling) {
      if (b->myOrientation == 1)
        c->move(c->xPos(), c->yPos() - dy);
      else if (b->myOrientation == 0)
        c->move(c->xPos() - dx, c->yPos());
    }
  }
  if (b->mySelected == this)
    b->mySelected = nullptr;
}

void cQelRadioButton::destroy() {
  // The gap is closed first, while this button's position and sibling links can still be read.
  closeGap();
  cQelRadioButtonBox *b = box();
  cQelControl::destroy();
  if (b && !b->myDestroyed)
    b->calcSize();
}

void cQelRadioButton::handleWIN32Destroy() {
  closeGap();
  cQelControl::handleWIN32Destroy();
  if (cQelRadioButtonBox *b = box(); b && !b->myDestroyed)
    b->calcSize();
}

void cQelRadioButton::saveValue() {
  mySavedLabel = label();
  cQelControl::saveValue();
}

void cQelRadioButton::restoreValue() {
  // Going through labelSet also brings back the button's size and the places of the buttons after
  // it.
  if (myStateSaved && mySavedLabel)
    labelSet(mySavedLabel);
  cQelControl::restoreValue();
}

cQelRadioButtonBox::cQelRadioButtonBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::int32_t orientation, std::int32_t hasBorder,
                                       std::int32_t visible)
    : cQelGroupBox(parent, x, y, width, height, hasBorder, visible, kQelRadioBoxKind) {
  myOrientation = static_cast<std::int16_t>(orientation);
}

cQelRadioButtonBox *Qel_RadioButtonBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::int32_t orientation, std::int32_t hasBorder,
                                       std::int32_t visible) {
  return new cQelRadioButtonBox(parent, x, y, width, height, orientation, hasBorder, visible);
}

void cQelRadioButtonBox::marginSet(std::int32_t m) {
  // Buttons already placed do not move; the new margin counts for buttons made later and for the
  // next calcSize.
  myVerticalMargin = myHorizontalMargin = static_cast<std::int16_t>(m);
}

void cQelRadioButtonBox::calcSize() {
  if (myDestroyed)
    return;
  std::int32_t w = 0, h = 0;
  // Two buttons of 60 by 20 with margins of 3 give 66 by 52 in a column and 132 by 26 in a row.
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling) {
    if (c->myDestroyed)
      continue;
    std::int32_t cw = c->wWidth() + 2 * myHorizontalMargin;
    std::int32_t ch = c->wHeight() + 2 * myVerticalMargin;
    if (myOrientation == 1) {
      w = std::max(w, cw);
      h += ch;
    } else {
      w += cw;
      h = std::max(h, ch);
    }
  }
  // A box with no live buttons keeps its size instead of collapsing to nothing.
  if (w && h && (w != wWidth() || h != wHeight()))
    sizeSet(w, h);
}

void cQelRadioButtonBox::saveValue() {
  mySavedSelected = mySelected;
  cQelGroupBox::saveValue();
}

void cQelRadioButtonBox::restoreValue() {
  if (myStateSaved && mySavedSelected && !mySavedSelected->myDestroyed)
    mySavedSelected->valueSet(1);
  cQelGroupBox::restoreValue();
}

void cQelRadioButton::drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *) {
  HWND h = toWindowHandle();
  RECT rc;
  GetClientRect(h, &rc);
  fillFaceBackground(dc, rc, WM_CTLCOLORBTN);
  // A 13 by 13 circle at the left edge, filled inside when on.
  std::int32_t top = rc.bottom / 2 - 7;
  COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // In a client area 20 high, top is 20 / 2 - 7 = 3, so the circle's bounding box runs from 3 to
  // 16.
  Ellipse(dc, 0, top, 13, top + 13);
  if (value()) {
    HBRUSH fill = CreateSolidBrush(ink);
    SelectObject(dc, fill);
    Ellipse(dc, 3, top + 3, 10, top + 10);
    // A brush must not be deleted while it is selected in a DC, so the stock brush goes back in
    // first.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    DeleteObject(fill);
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
