// cQelStaticText and cQelSeparator.
#include "winenv/wstatict.h"

#include "corelang/error.h"
#include "win32/winstatic.h"
#include "winenv/wutils.h"

// Wraps two kinds of Win32 "STATIC" window as controls. The text control maps its alignment and
// word-wrap settings onto the style bits of its window and can save and restore its label. The
// separator keeps the "STATIC" window but swaps in a procedure that paints one line, passing other
// messages on to the class procedure held in gStaticProc. Each constructor creates its window with
// createChild and then registers it, so the setters can rely on a live handle.
cQelStaticText::cQelStaticText(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible, std::int32_t wordWrap)
    : cQelControl(parent, x, y, width, height, visible, kQelStaticTextKind) {
  myTraversable = 0;
  myWordWrap = wordWrap != 0;
  // SS_NOPREFIX makes an ampersand in the label show as itself instead of underlining the next
  // character.
  DWORD style = SS_NOPREFIX | (myWordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
  // A width or height of -1 asks for the default, 60 by 20 pixels.
  HWND h = createChild("STATIC", "static", style, x, y, width == -1 ? 60 : width, height == -1 ? 20 : height);
  finishCreation(h);
}

cQelStaticText *Qel_StaticText(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible, std::int32_t wordWrap) {
  return new cQelStaticText(parent, x, y, width, height, visible, wordWrap);
}

void cQelStaticText::alignmentSet(std::int32_t a) {
  if (a == myAlignment)
    return;
  HWND h = toWindowHandle();
  // The low four bits hold the SS_ text type, so they are cleared before a new one is set. From
  // left without wrap to centred, 0x8C becomes 0x80 and then 0x81; SS_NOPREFIX (0x80) survives.
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE) & ~LONG_PTR(0xF);
  if (a == 1 || a == 2) {
    style |= a == 1 ? SS_CENTER : SS_RIGHT;
    // SS_CENTER and SS_RIGHT wrap by themselves, so the flag is raised to match and stays raised
    // when the text later goes back to the left.
    myWordWrap = 1;
  } else if (!myWordWrap) {
    style |= SS_LEFTNOWORDWRAP;
  }
  myAlignment = a;
  if (myWordWrap)
    myAutoResize = 0;
  SetWindowLongPtr(h, GWL_STYLE, style);
  InvalidateRect(h, nullptr, TRUE);
}

void cQelStaticText::wordWrapSet(std::int32_t wrap) {
  wrap = wrap != 0;
  // Centred and right-aligned text wraps in any case, so the setting can change only while the
  // alignment is 0.
  if (wrap == myWordWrap || myAlignment != 0)
    return;
  HWND h = toWindowHandle();
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE) & ~LONG_PTR(0xF);
  // SS_LEFT is 0, so for wrapping the cleared type bits are already right.
  if (wrap)
    myAutoResize = 0;
  else
    style |= SS_LEFTNOWORDWRAP;
  SetWindowLongPtr(h, GWL_STYLE, style);
  myWordWrap = wrap;
  InvalidateRect(h, nullptr, TRUE);
}

void cQelStaticText::saveValue() {
  mySavedLabel = label();
  cQelControl::saveValue();
}

void cQelStaticText::restoreValue() {
  if (myStateSaved) {
    QEL_ASSERT(mySavedLabel, "wstatict", 200);
    labelSet(mySavedLabel);
  }
  cQelControl::restoreValue();
}

void cQelStaticText::drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) {
  HWND h = toWindowHandle();
  // The background is filled first, because the bitmap need not cover the whole control.
  fillFaceBackground(dc, paint->rcPaint, WM_CTLCOLORSTATIC);
  RECT r;
  calcWIN32BitmapRect(&r);
  Qel_wDrawBitmap(dc, hBitmapGet(), hBitmapPaletteGet(), r.left, r.top, SRCCOPY, !IsWindowEnabled(h), 1.0);
}

namespace {

// The "STATIC" procedure, fetched from the first separator.
WNDPROC gStaticProc = nullptr;

// Separators draw their line themselves; all else is the "STATIC" class's.
LRESULT CALLBACK separatorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  cQelWindow *w = Qel_wWindowObject(hwnd);
  // Windows whose object is gone or is of another kind also fall through to the class procedure.
  if (msg != WM_PAINT || !w || w->myKind != kQelSeparatorKind)
    return gStaticProc ? CallWindowProc(gStaticProc, hwnd, msg, wp, lp) : 0;
  auto *s = static_cast<cQelSeparator *>(w);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH brush = s->hBrushGet();
  // Without a brush of its own the separator is filled with the window colour and the line uses
  // the pen already in the DC. Only this temporary brush is deleted below; the separator's own
  // brush is left to it.
  HBRUSH temporary = brush ? nullptr : CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(dc, &rc, brush ? brush : temporary);
  HPEN pen = brush ? CreatePen(PS_SOLID, 1, s->colorRef()) : nullptr;
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  MoveToEx(dc, 0, 0, nullptr);
  // LineTo leaves out its end point, and rc.right lies one past the last pixel, so a client width
  // of 100 draws pixels 0 to 99.
  if (s->myVertical)
    LineTo(dc, 0, rc.bottom);
  else
    LineTo(dc, rc.right, 0);
  if (pen) {
    // A pen must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  if (temporary)
    DeleteObject(temporary);
  EndPaint(hwnd, &ps);
  return 0;
}

} // namespace

cQelSeparator::cQelSeparator(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t vertical, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelSeparatorKind) {
  myTraversable = 0;
  myVertical = vertical != 0;
  HWND h =
      createChild("STATIC", "separator", SS_GRAYRECT, x, y, myVertical ? 2 : width, myVertical ? height : 2);
  windowHandleSet(h);
  checkWin(h);
  // Fetched before the procedure is replaced; read afterwards, it would be separatorProc itself,
  // which would then call itself without end.
  if (!gStaticProc)
    gStaticProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(separatorProc));
  myParent->addChild(this);
  saveHandle();
  setWIN32SubclassProc();
  myTraversable = 0;
}

cQelSeparator *Qel_Separator(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t vertical, std::int32_t visible) {
  return new cQelSeparator(parent, x, y, width, height, vertical, visible);
}
