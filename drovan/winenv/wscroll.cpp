// cQelScrollBar: creation, range checks and the translation of the bar's
// scroll codes into scroll and scroll-drag events.
#include "winenv/wscroll.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "win32/winscroll.h"
#include "winenv/wlanghooks.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <algorithm>

namespace {

// The platform keeps positions and bounds in 16 bits; larger values are
// refused rather than wrapped.
constexpr std::int32_t kMaxScroll = 32767;

// Refuses a number that does not fit a signed 16-bit value, with what naming it in the error text;
// -32768 and 32767 still pass. The constructor, valueSet, scrollMinSet and scrollMaxSet call it
// before they touch the control, while calibrate has tighter limits of its own.
void checkRange(const char *what, std::int32_t v) {
  if (v < -kMaxScroll - 1 || v > kMaxScroll)
    Qel_RuntimeError("Scrollbar %s %d is outside -32768..32767", what, v);
}

} // namespace

// Builds either an ordinary child control at the given place or, with isWindowBar, a bar of the
// window's frame, for which x, y, width and height are ignored. Orientation is 0 for vertical and
// 1 for horizontal.
cQelScrollBar::cQelScrollBar(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t value, std::int32_t min, std::int32_t max,
                             std::int32_t visible, std::int32_t orientation, std::int32_t isWindowBar)
    : cQelControl(parent, x, y, width, height, visible, kQelScrollBarKind) {
  SetTypeID(kQelIDScrollBar);
  QEL_ASSERT(orientation == 0 || orientation == 1, "wscroll", 60);
  checkRange("minimum", min);
  checkRange("maximum", max);
  checkRange("value", value);
  DWORD style = orientation == 0 ? SBS_VERT | SBS_LEFTALIGN : SBS_HORZ | SBS_TOPALIGN;
  cQelScreenWindow *screen = isWindowBar ? parent->toScreenWindow() : nullptr;
  // A window bar needs a parent that is a screen window, since its size, shell handle and bar
  // fields are used below.
  QEL_ASSERT(!isWindowBar || screen, "wscroll", 75);
  HWND h = nullptr;
  if (screen) {
    // Along the right or bottom edge of the client area, in the shell.
    std::int32_t w = screen->wWidth(), hgt = screen->wHeight();
    // With a client area of 600 by 400, the horizontal bar starts at (0, 400) and is 600 wide; the
    // vertical one starts at (600, 0) and is 400 high.
    if (orientation == 1)
      h = CreateWindow("SCROLLBAR", "scrollbar",
                       style | WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), 0, hgt, w,
                       gQel_StandardScrollBarHeight, screen->toShellWindowHandle(), nullptr,
                       screen->getWIN32Instance(), nullptr);
    else
      h = CreateWindow("SCROLLBAR", "scrollbar",
                       style | WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), w, 0,
                       gQel_StandardScrollBarWidth, hgt, screen->toShellWindowHandle(), nullptr,
                       screen->getWIN32Instance(), nullptr);
  } else {
    h = createChild("SCROLLBAR", "scrollbar", style, x, y, width, height);
  }
  windowHandleSet(h);
  checkWin(h);
  // Negative bounds pass the range check but are raised to 0 here, so a new bar asked for -5..50
  // gets 0..50.
  min = std::max(min, 0);
  max = std::max(max, 0);
  // The range goes in before the position, because the control limits a position to the range it
  // has at that moment.
  SetScrollRange(h, SB_CTL, min, max, FALSE);
  SetScrollPos(h, SB_CTL, std::max(value, 0), TRUE);
  myOrientation = orientation;
  // A page is a tenth of the positions: 0..99 gives 10, while 0..5 gives 6 / 10 = 0 and so becomes
  // 1, or paging would not move.
  myPageIncrement = (max - min + 1) / 10;
  if (myPageIncrement == 0)
    myPageIncrement = 1;
  myParent->addChild(this);
  // The window records the bar under its direction, so a later window bar of the same direction
  // replaces the pointer.
  if (screen)
    (orientation == 1 ? screen->myHScrollBar : screen->myVScrollBar) = this;
  saveHandle();
  setWIN32SubclassProc();
  myTraversable = 0;
}

cQelScrollBar *Qel_ScrollBar(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t value, std::int32_t min, std::int32_t max,
                             std::int32_t visible, std::int32_t orientation, std::int32_t isWindowBar) {
  return new cQelScrollBar(parent, x, y, width, height, value, min, max, visible, orientation, isWindowBar);
}

// The vertical flag runs opposite to orientation: nonzero becomes 0. The bar starts out as visible
// as its parent.
cQelScrollBar *Qel_ScrollBar(cQelWindow *parent, std::int32_t vertical) {
  // The language form sets the range 0..99 again with a step of 10.
  return Qel_ScrollBar(parent, 0, 0, 0, 0, 0, 0, 99, parent->myVisible, vertical ? 0 : 1, 1);
}

void cQelScrollBar::valueSet(std::int32_t v) {
  checkRange("value", v);
  SetScrollPos(toWindowHandle(), SB_CTL, v, TRUE);
}

std::int32_t cQelScrollBar::value() { return GetScrollPos(toWindowHandle(), SB_CTL); }

std::int32_t cQelScrollBar::scrollMin() {
  int min = 0, max = 0;
  GetScrollRange(toWindowHandle(), SB_CTL, &min, &max);
  return min;
}

std::int32_t cQelScrollBar::scrollMax() {
  int min = 0, max = 0;
  GetScrollRange(toWindowHandle(), SB_CTL, &min, &max);
  return max;
}

void cQelScrollBar::scrollMinSet(std::int32_t min) {
  checkRange("minimum", min);
  // A minimum above the current maximum pulls the maximum up with it: 0..99 with a new minimum of
  // 120 becomes 120..120.
  std::int32_t max = std::max(scrollMax(), min);
  SetScrollRange(toWindowHandle(), SB_CTL, min, max, TRUE);
}

void cQelScrollBar::scrollMaxSet(std::int32_t max) {
  checkRange("maximum", max);
  // The mirror case: 10..99 with a new maximum of 5 becomes 5..5.
  std::int32_t min = std::min(scrollMin(), max);
  SetScrollRange(toWindowHandle(), SB_CTL, min, max, TRUE);
}

void cQelScrollBar::calibrate(std::int32_t min, std::int32_t max, std::int32_t step, std::int32_t) {
  if (max < min || min < 0 || step < 1 || max > 32000 || max - min + 1 < step)
    Qel_RuntimeError("Illegal scrollbar combination - min = %d, max = %d, page increment = %d", min, max,
                     step);
  SetScrollRange(toWindowHandle(), SB_CTL, min, max, TRUE);
  myPageIncrement = step;
}

LRESULT cQelScrollBar::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL)
    return 1;
  std::int32_t old = value();
  std::int32_t target = old;
  bool released = false;
  WORD code = LOWORD(wParam);
  switch (code) {
  case SB_LINEUP: target = old - 1; break;
  case SB_LINEDOWN: target = old + 1; break;
  case SB_PAGEUP: target = old - myPageIncrement; break;
  case SB_PAGEDOWN: target = old + myPageIncrement; break;
  case SB_THUMBTRACK:
    // The thumb position arrives as an unsigned high word; the cast restores its sign, so 0xFFFF
    // reads as -1.
    target = static_cast<std::int16_t>(HIWORD(wParam));
    if (!myThumbDragged && target != old)
      myThumbDragged = 1;
    break;
  case SB_THUMBPOSITION:
    // Target stays at old, since tracking has already moved the bar; only a release after a real
    // drag counts.
    released = myThumbDragged != 0;
    myThumbDragged = 0;
    break;
  }
  std::int32_t now = old;
  if (target != old || released) {
    // Steps past the 16-bit range stop at its end instead of wrapping.
    target = std::clamp(target, -kMaxScroll - 1, kMaxScroll);
    SetScrollPos(toWindowHandle(), SB_CTL, target, TRUE);
    // Read back what the control kept: at 95 in 0..99 with a page of 10, the target 105 ends as
    // 99.
    now = value();
  }
  // A step against the end of the range posts nothing, as now equals old. The release after a drag
  // posts a scroll event even so, giving the final position after the drag events.
  if (now != old || released)
    Qel_wPostWindowEvent(myParent, this, code == SB_THUMBTRACK ? kQelScrollDragEvent : kQelScrollEvent, now,
                         nullptr);
  Qel_wUpdateDisplay();
  return 1;
}

void cQelScrollBar::saveValue() {
  mySavedValue = value();
  mySavedMin = scrollMin();
  mySavedMax = scrollMax();
  mySavedPageIncrement = myPageIncrement;
  cQelControl::saveValue();
}

void cQelScrollBar::restoreValue() {
  if (myStateSaved) {
    // The range returns before the position, which could otherwise be cut to the bounds set since
    // the save.
    SetScrollRange(toWindowHandle(), SB_CTL, mySavedMin, mySavedMax, TRUE);
    SetScrollPos(toWindowHandle(), SB_CTL, mySavedValue, TRUE);
    myPageIncrement = mySavedPageIncrement;
  }
  cQelControl::restoreValue();
}
