// cQelPushButton: creation, the press-and-release protocol of language
// windows, the default-button look and activation.
#include "winenv/wpushb.h"

#include "corelang/error.h"
#include "win32/winbutton.h"
#include "winenv/wbtntrack.h"
#include "winenv/wdlg.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

cQelPushButton::cQelPushButton(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelPushButtonKind) {
  SetTypeID(kQelIDPushButton);
  // A width or height of -1 asks for the default size, 60 x 24. Each is replaced on its own, so a
  // button can be 100 wide with the default height.
  HWND h = createChild("BUTTON", "pushbutton", BS_PUSHBUTTON, x, y, width == -1 ? 60 : width,
                       height == -1 ? 24 : height);
  finishCreation(h);
  claimFocusChild();
}

cQelPushButton *Qel_PushButton(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible) {
  return new cQelPushButton(parent, x, y, width, height, visible);
}

// Asks the window rather than reading myPressed, so it works for a system-drawn button as well as
// for one with a bitmap face, whose answer comes from the BM_GETSTATE case below.
bool cQelPushButton::showsPressed() { return SendMessage(toWindowHandle(), BM_GETSTATE, 0, 0) & BST_PUSHED; }

void cQelPushButton::notifyUpwards() {
  // A language dialog learns which button ended its modal loop.
  cQelScreenWindow *top = toScreenWindow();
  if (top && top->myKind == kQelLanguageWindowKind)
    if (auto *dialog = dynamic_cast<cQelDialogWindow *>(top))
      dialog->myLastControl = this;
  if (myParent)
    myParent->handleChildNotify(this, kQelClickEvent, 0, nullptr);
}

LRESULT cQelPushButton::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = toWindowHandle();
  switch (msg) {
  // BN_CLICKED is a notification code, not a window message, but it comes in through msg as well.
  // It counts only while the button has the focus.
  case BN_CLICKED:
    if (GetFocus() == h)
      notifyUpwards();
    break;
  case WM_LBUTTONDOWN:
    // Without arm messages the button just goes down. The release below still reports the click,
    // as it looks only at the pressed state.
    if (!myArmMessages) {
      SendMessage(h, BM_SETSTATE, 1, 0);
      break;
    }
    // Qel_wButtonPress can refuse the press. The button then never looks pressed, so the release
    // does not report a click.
    if (!Qel_wButtonPress(this))
      break;
    SendMessage(h, BM_SETSTATE, 1, 0);
    Qel_wButtonArm(this);
    break;
  case WM_MOUSEMOVE: {
    bool over = false;
    // While the button tracks the mouse, its look follows the pointer: up when dragged off, down
    // again when back over it.
    if (Qel_wButtonTracks(this, lParam, &over))
      SendMessage(h, BM_SETSTATE, over, 0);
    break;
  }
  case WM_LBUTTONUP:
    Qel_wButtonRelease(this);
    // Only a button that still looks pressed was clicked, so dragging off before letting go
    // cancels. The state is cleared before notifying, since the handler may close the window.
    if (showsPressed()) {
      SendMessage(h, BM_SETSTATE, 0, 0);
      notifyUpwards();
    }
    break;
  case BM_GETSTATE:
    // With a bitmap face the button keeps its pressed state itself.
    return (myPressed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
  case BM_SETSTATE:
    // Compared as truth values, so the repeated messages of a mouse move repaint only on a real
    // change. UpdateWindow paints at once; without it the brief press in activate would be over
    // before it was ever drawn.
    if ((wParam != 0) != (myPressed != 0)) {
      myPressed = wParam != 0;
      InvalidateRect(h, nullptr, FALSE);
      UpdateWindow(h);
    }
    return 0;
  case WM_KEYDOWN:
    // Escape drops a press in progress. As the state is cleared, the later button-up finds nothing
    // pressed and reports nothing.
    if (wParam == VK_ESCAPE) {
      Qel_wButtonCancel(this);
      SendMessage(h, BM_SETSTATE, 0, 0);
    } else if (wParam == VK_SPACE) {
      activate();
    }
    break;
  }
  return 1;
}

void cQelPushButton::defaultSet(std::int32_t on) {
  // Reduced to 0 or 1 so that the comparison holds: 5 on a button that is already the default
  // changes nothing.
  on = on != 0;
  if (on != myIsDefault) {
    myIsDefault = on;
    if (HWND h = toWindowHandle()) {
      SendMessage(h, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      InvalidateRect(h, nullptr, TRUE);
    }
  }
  // Done even when the look did not change, so the button is registered as the default again each
  // time. Switching it off tells the parent nothing here.
  if (myIsDefault)
    setDefaultButtonChild(this);
}

// Acts like a click from code: the button goes down and up, then the parent is told. Without a
// window only the notification is sent.
void cQelPushButton::activate() {
  if (HWND h = toWindowHandle()) {
    SendMessage(h, BM_SETSTATE, 1, 0);
    SendMessage(h, BM_SETSTATE, 0, 0);
  }
  notifyUpwards();
}

void cQelPushButton::focusSet() {
  // A button given the focus through this call also becomes the default one.
  defaultSet(1);
  cQelControl::focusSet();
}

void cQelPushButton::saveValue() {
  mySavedLabel = label();
  cQelControl::saveValue();
}

void cQelPushButton::restoreValue() {
  // The label goes back only if a state was saved and a label was kept with it.
  if (myStateSaved && mySavedLabel)
    labelSet(mySavedLabel);
  cQelControl::restoreValue();
}

void cQelPushButton::calcWIN32BitmapRect(RECT *rect) {
  RECT rc;
  GetClientRect(toWindowHandle(), &rc);
  // Centres the bitmap, moved 2 pixels right and down while pressed. A 16 x 16 bitmap in a 60 x 24
  // button goes to 22, 4, or to 24, 6 when pressed. One larger than the button sticks out on both
  // sides.
  std::int32_t shift = myPressed ? 2 : 0;
  rect->left = rc.right / 2 - myBitmapWidth / 2 + shift;
  rect->top = rc.bottom / 2 - myBitmapHeight / 2 + shift;
  rect->right = rect->left + myBitmapWidth;
  rect->bottom = rect->top + myBitmapHeight;
}

namespace {

void band(HDC dc, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, COLORREF c) {
  // FillRect leaves out the right and bottom edges, so bands that share a coordinate meet without
  // overlapping.
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

void line(HDC dc, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

} // namespace

void cQelPushButton::drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) {
  HWND h = toWindowHandle();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  band(dc, paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right, paint->rcPaint.bottom, face);
  RECT rc;
  GetClientRect(h, &rc);
  // The low four bits of the style hold the button type, which defaultSet changes with
  // BM_SETSTYLE. A default button gets an outline 2 pixels wide instead of 1.
  bool isDefault = (GetWindowLongPtr(h, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
  std::int32_t w = isDefault ? 2 : 1;
  // The outline leaves its four corner pixels open.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (std::int32_t i = 0; i < w; ++i) {
    // LineTo does not draw its end point. In a button 60 wide this covers pixels 1 to 58, which
    // leaves corners 0 and 59 open.
    line(dc, rc.left + 1, rc.top + i, rc.right - 1, rc.top + i);
    line(dc, rc.right - 1 - i, rc.top + 1, rc.right - 1 - i, rc.bottom - 1);
    line(dc, rc.left + 1, rc.bottom - 1 - i, rc.right - 1, rc.bottom - 1 - i);
    line(dc, rc.left + i, rc.top + 1, rc.left + i, rc.bottom - 1);
  }
  // The pen must be out of the device context before it is deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  RECT in{rc.left + w, rc.top + w, rc.right - w, rc.bottom - w};
  band(dc, in.left, in.top, in.right, in.bottom, face);
  COLORREF grey = GetSysColor(COLOR_BTNSHADOW);
  // Pressed, only the top and left edges are shaded grey, as if sunken. Raised, those are white
  // and the right and bottom are grey.
  if (myPressed) {
    band(dc, in.left, in.top, in.right, in.top + 2, grey);
    band(dc, in.left, in.top, in.left + 2, in.bottom, grey);
  } else {
    COLORREF white = RGB(255, 255, 255);
    band(dc, in.left, in.top, in.right, in.top + 2, white);
    band(dc, in.left, in.top, in.left + 2, in.bottom, white);
    // The inner grey column starts one pixel lower than the outer one, and the bottom band one
    // pixel in from the left, so white and grey meet in a step at the corners.
    band(dc, in.right - 2, in.top + 1, in.right, in.bottom, grey);
    band(dc, in.right - 1, in.top, in.right, in.bottom, grey);
    band(dc, in.left + 1, in.bottom - 2, in.right, in.bottom, grey);
  }
  RECT r;
  calcWIN32BitmapRect(&r);
  Qel_wDrawBitmap(dc, hBitmapGet(), hBitmapPaletteGet(), r.left, r.top, SRCCOPY, !IsWindowEnabled(h), 1.0);
  // Drawn last so that the bitmap does not cover the focus mark.
  if (GetFocus() == h)
    drawWIN32Focus(dc);
}
