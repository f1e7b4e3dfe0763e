// doUserDrag: the modal mouse-tracking loop for rubber-band dragging,
// drag-and-drop and resize dragging.
#include "winenv/wdrag.h"

#include "winenv/wcontrol.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cstring>

// Runs a drag as a modal message loop: doUserDrag checks its arguments, sets up a Tracker with its
// limits, chooses a cursor and then pulls messages itself until a button release or Escape ends
// the drag. Tracker turns each pointer position into a rectangle and keeps its outline on the
// screen, and findDrop maps the final point to a toolkit window. All tracking is in screen
// coordinates, so points are converted on the way in and again on the way out. Negative return
// codes reject the arguments and leave dropWindow, x and y untouched.
std::int32_t gQel_DragState = 0;

namespace {

// The loop dispatches foreign messages, and their handlers may call doUserDrag again; such an
// inner call returns 0 with a null drop window.
bool gDragRunning = false;

// Clears the re-entry flag on every way out.
struct RunningFlag {
  RunningFlag() { gDragRunning = true; }
  ~RunningFlag() { gDragRunning = false; }
};

// Only screen windows and drawing areas can start a drag or be its target; other controls give -1.
bool eligible(cQelWindow *w) {
  return w->myContainerCode == kQelContainerScreen ||
         (w->myContainerCode == kQelContainerControl && w->myKind == kQelDrawingAreaKind);
}

struct Axis {
  std::int32_t min = 0, max = 0;
};

// Works in two modes: corner 0 moves a rectangle of fixed size, a corner from 1 to 4 stretches one
// between fixed and the pointer.
struct Tracker {
  HWND work = nullptr;
  // Plain drags: rubber size and the range of the top-left corner.
  std::int32_t rw = 0, rh = 0;
  bool confined = false;
  // Limits the top-left corner, not the whole rectangle; the rubber size is already taken off the
  // right and bottom.
  RECT range{}; // screen coordinates, inclusive
  // Resize drags.
  std::int32_t corner = 0;
  POINT fixed{};
  Axis ax, ay;

  RECT rect{};
  bool shown = false;
  HDC dc = nullptr;

  // With corner 4, fixed at (100,100) and the pointer at (70,80), w is 30 and h is 20, which gives
  // the rectangle (70,80)-(100,100). A negative minimum lets w or h go below zero, so the
  // rectangle flips over the fixed corner; the min and max calls keep its edges ordered even then.
  RECT rectFor(POINT cursor) const {
    if (corner) {
      bool movesRight = corner == 1 || corner == 2, movesDown = corner == 1 || corner == 3;
      std::int32_t w =
          std::clamp<std::int32_t>(movesRight ? cursor.x - fixed.x : fixed.x - cursor.x, ax.min, ax.max);
      std::int32_t h =
          std::clamp<std::int32_t>(movesDown ? cursor.y - fixed.y : fixed.y - cursor.y, ay.min, ay.max);
      std::int32_t mx = movesRight ? fixed.x + w : fixed.x - w;
      std::int32_t my = movesDown ? fixed.y + h : fixed.y - h;
      return RECT{std::min(fixed.x, mx), std::min(fixed.y, my), std::max(fixed.x, mx), std::max(fixed.y, my)};
    }
    // The rubber is centred on the pointer: 40 wide with the pointer at 200 spans 180 to 220. A
    // size of 1 is shifted by 1 instead of 0, and doUserDrag repeats this rule when it places the
    // pointer.
    std::int32_t hx = rw == 1 ? 1 : rw / 2, hy = rh == 1 ? 1 : rh / 2;
    std::int32_t left = cursor.x - hx, top = cursor.y - hy;
    if (confined) {
      // std::clamp needs a lower bound that does not exceed the upper one, hence the inner max.
      left = std::clamp(left, range.left, std::max(range.left, range.right));
      top = std::clamp(top, range.top, std::max(range.top, range.bottom));
    }
    return RECT{left, top, left + rw, top + rh};
  }

  // The corner that moves, for the result of a resize drag.
  POINT movingCorner() const {
    std::int32_t x = fixed.x == rect.left ? rect.right : rect.left;
    std::int32_t y = fixed.y == rect.top ? rect.bottom : rect.top;
    if (rect.left == rect.right)
      x = fixed.x;
    if (rect.top == rect.bottom)
      y = fixed.y;
    return POINT{x, y};
  }

  // A plain drag without a rubber size still tracks the pointer but shows no outline.
  bool draws() const { return corner || (rw > 0 && rh > 0); }

  // Called a second time with the same rectangle to remove the outline, so it relies on a drawing
  // mode in which the second pass undoes the first.
  void draw() {
    if (dc)
      Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  }

  void start(POINT cursor) {
    // Set even when nothing is drawn, because the drop point is computed from rect.
    rect = rectFor(cursor);
    if (!draws())
      return;
    dc = Qel_wBeginDragDrawing();
    draw();
    shown = true;
  }

  void follow(POINT cursor) {
    RECT next = rectFor(cursor);
    // An unchanged rectangle is left alone, which spares an erase and a redraw.
    if (std::memcmp(&next, &rect, sizeof next) == 0)
      return;
    // The old outline has to go before rect is overwritten, as its position is kept nowhere else.
    if (shown)
      draw();
    rect = next;
    if (shown)
      draw();
  }

  // May be called twice: a drop by button press finishes early and the end of the loop finishes
  // again, but shown lets the drawing end only once.
  void finish() {
    if (shown) {
      draw();
      Qel_wEndDragDrawing();
      dc = nullptr;
      shown = false;
    }
  }
};

POINT screenPoint(HWND work, LPARAM lParam) {
  // The coordinates are signed, since a captured pointer can be left of or above the window.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(work, &p);
  return p;
}

// The same bits as in myButtonsDown, so the loop can compare and clear them directly.
std::int32_t buttonBit(UINT msg) {
  switch (msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP: return 1;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP: return 2;
  case WM_MBUTTONDOWN:
  case WM_MBUTTONUP: return 16;
  default: return 0;
  }
}

UINT upMessage(std::int32_t bit) { return bit == 1 ? WM_LBUTTONUP : bit == 2 ? WM_RBUTTONUP : WM_MBUTTONUP; }

// The toolkit window object of a Win32 window, or of its nearest ancestor
// that carries one.
cQelWindow *objectAt(HWND h) {
  for (; h; h = GetParent(h))
    if (GetWindowLongPtr(h, GWLP_USERDATA))
      return Qel_wWindowObject(h);
  return nullptr;
}

// Returns the window under a screen point, or null when it belongs to another thread, lies outside
// a language window or is not inside the wanted target.
cQelWindow *findDrop(POINT screen, cQelWindow *target, std::int32_t returnDrawable) {
  HWND at = WindowFromPoint(screen);
  // Another thread's window is turned away before its user data would be read as a toolkit object.
  if (!at || GetWindowThreadProcessId(at, nullptr) != GetCurrentThreadId())
    return nullptr;
  cQelWindow *found = objectAt(at);
  if (!found)
    return nullptr;
  cQelScreenWindow *screenWindow = found->myContainerCode == kQelContainerScreen
                                       ? static_cast<cQelScreenWindow *>(found)
                                       : found->toScreenWindow();
  if (!screenWindow || screenWindow->myKind != kQelLanguageWindowKind)
    return nullptr;
  // Down from the client area through the children at the point.
  HWND inner = screenWindow->toWindowHandle();
  // ChildWindowFromPoint looks one level down, so the search repeats until no deeper child holds
  // the point. Unlike WindowFromPoint it also returns hidden and disabled children, which is why
  // hidden ones are climbed out of below.
  for (;;) {
    POINT p = screen;
    ScreenToClient(inner, &p);
    HWND child = ChildWindowFromPoint(inner, p);
    if (!child || child == inner)
      break;
    inner = child;
  }
  if (inner != at) {
    if (cQelWindow *w = objectAt(inner))
      found = w;
  }
  while (found && !found->myVisible && found->myParent)
    found = found->myParent;
  if (returnDrawable)
    while (found && found->myKind != kQelDrawingAreaKind && found->myContainerCode != kQelContainerScreen)
      found = found->myParent;
  // The target may be the window itself or one of its ancestors. The deeper window is still the
  // one returned.
  if (target) {
    cQelWindow *w = found;
    while (w && w != target && w->myContainerCode != kQelContainerScreen)
      w = w->myParent;
    if (w != target)
      return nullptr;
  }
  return found;
}

} // namespace

std::int32_t cQelWindow::doUserDrag(cQelWindow *target, std::int32_t rubberWidth, std::int32_t rubberHeight,
                                    std::int32_t cursor, std::int32_t confine, std::int32_t confineX,
                                    std::int32_t confineY, std::int32_t confineWidth,
                                    std::int32_t confineHeight, cQelWindow **dropWindow, std::int32_t *x,
                                    std::int32_t *y, std::int32_t returnDrawable, std::int32_t onlyButtonDown,
                                    std::int32_t *cursorBits, std::int32_t bitmapSize, std::int32_t corner,
                                    std::int32_t minWidth, std::int32_t minHeight) {
  auto nothing = [&](std::int32_t code) {
    *dropWindow = nullptr;
    *x = *y = 0;
    return code;
  };
  if (gDragRunning)
    return nothing(0);
  if (!eligible(this) || (target && !eligible(target)) || (target && corner))
    return -1;
  // Confining a plain drag makes this window the target as well, so a different target contradicts
  // it.
  if (confine && corner == 0) {
    if (target && target != this)
      return -2;
    target = this;
  }
  if (corner < 0 || corner > 4)
    return -4;
  HWND work = toWindowHandle();
  Tracker t;
  t.work = work;
  if (corner == 0) {
    t.rw = rubberWidth;
    t.rh = rubberHeight;
    RECT area{};
    bool haveArea = false;
    if (confineWidth > 0 && confineHeight > 0) {
      if (!confine || rubberWidth < 1 || rubberHeight < 1)
        return -3;
      if (rubberWidth > confineWidth || rubberHeight > confineHeight || confineX < 0 || confineY < 0 ||
          confineX + confineWidth > wWidth() || confineY + confineHeight > wHeight())
        return -4;
      area = RECT{confineX, confineY, confineX + confineWidth, confineY + confineHeight};
      haveArea = true;
    } else if (confine) {
      if (rubberWidth > wWidth() || rubberHeight > wHeight())
        return -4;
      area = RECT{0, 0, wWidth(), wHeight()};
      haveArea = true;
    }
    if (haveArea) {
      POINT o{area.left, area.top};
      ClientToScreen(work, &o);
      std::int32_t w = area.right - area.left, h = area.bottom - area.top;
      t.confined = true;
      // For an area 200 wide and a rubber 50 wide, the left edge may move 149 pixels from the
      // area's left side. The max keeps the range from turning negative when the rubber fills the
      // area.
      t.range =
          RECT{o.x, o.y, o.x + std::max(0, w - rubberWidth - 1), o.y + std::max(0, h - rubberHeight - 1)};
    }
  } else {
    // In a resize, the confine position is the fixed corner, the confine size the largest extent
    // and a positive rubber size locks that axis.
    t.corner = corner;
    t.fixed = POINT{confineX, confineY};
    ClientToScreen(work, &t.fixed);
    // With no fixed size and a limit of 300, a minimum of 20 gives 20 to 300, 0 gives 0 to 300 and
    // -1 gives -300 to 300. A minimum above the limit raises the limit.
    auto axis = [](std::int32_t fixedSize, std::int32_t given, std::int32_t minimum) {
      Axis a;
      if (fixedSize >= 1) {
        a.min = a.max = fixedSize;
        return a;
      }
      a.max = given < 1 ? 10000 : given;
      if (minimum < 0) {
        a.min = -a.max;
      } else if (minimum > 0) {
        a.min = minimum;
        a.max = std::max(a.max, minimum);
      }
      return a;
    };
    t.ax = axis(rubberWidth, confineWidth, minWidth);
    t.ay = axis(rubberHeight, confineHeight, minHeight);
  }

  // The cursor of the drag.
  HCURSOR made = nullptr;
  void *cell = nullptr;
  if (cursorBits) {
    // The planes hold 128 bytes, exactly 32 rows of 4.
    if (bitmapSize != 16 && bitmapSize != 32)
      return -5;
    std::int32_t *bits = Qel_wConvertBitmapBits(cursorBits, bitmapSize);
    // With the AND plane all zero, each pixel is opaque: set bits show white and clear ones black.
    unsigned char xorPlane[128], andPlane[128] = {};
    int rowBytes = bitmapSize / 8;
    std::memcpy(xorPlane, bits, static_cast<std::size_t>(rowBytes * bitmapSize));
    // The outermost ring is cleared.
    for (int r = 0; r < bitmapSize; ++r)
      for (int c = 0; c < bitmapSize; ++c)
        if (r == 0 || c == 0 || r == bitmapSize - 1 || c == bitmapSize - 1)
          xorPlane[r * rowBytes + c / 8] &= static_cast<unsigned char>(~(0x80 >> (c % 8)));
    made = CreateCursor(nullptr, bitmapSize / 2, bitmapSize / 2, bitmapSize, bitmapSize, andPlane, xorPlane);
    if (!made)
      return -5;
  } else if (cursor != -1) {
    cell = Qel_wCursorForShape(cursor);
    if (!cell)
      return -5;
  }

  cQelScreenWindow *screen = toScreenWindow();
  std::int32_t held = screen->myButtonsDown & 1    ? 1
                      : screen->myButtonsDown & 16 ? 16
                      : screen->myButtonsDown & 2  ? 2
                                                   : 0;
  if (onlyButtonDown) {
    MSG peek;
    HWND screenWork = screen->toWindowHandle();
    // A release already waiting in the queue counts as no button held; it is left there for its
    // usual handler.
    if (!held || PeekMessage(&peek, screenWork, upMessage(held), upMessage(held), PM_NOREMOVE)) {
      if (made)
        DestroyCursor(made);
      return nothing(0);
    }
  }

  RunningFlag running;
  // Puts the pointer where rectFor will yield the requested corner: x 10 and width 40 put it at
  // 30, and 20 is taken off again. A negative coordinate keeps the pointer's place on that axis.
  if (rubberWidth >= 1 && rubberHeight >= 1 && corner == 0 && (*x >= 0 || *y >= 0)) {
    POINT now{};
    GetCursorPos(&now);
    POINT p{*x, *y};
    ClientToScreen(work, &p);
    std::int32_t hx = rubberWidth == 1 ? 1 : rubberWidth / 2;
    std::int32_t hy = rubberHeight == 1 ? 1 : rubberHeight / 2;
    SetCursorPos(*x >= 0 ? p.x + hx : now.x, *y >= 0 ? p.y + hy : now.y);
  }
  POINT start{};
  GetCursorPos(&start);
  t.start(start);
  gQel_DragState = 1;
  // Capture keeps mouse messages coming to this window when the pointer leaves it.
  SetCapture(work);
  HCURSOR saved = GetCursor();
  if (made)
    SetCursor(made);
  else if (cell)
    Qel_wSetCursor(cell);

  // The button whose release ends the drag. If it is 0, the first press makes the drop.
  std::int32_t recorded = held;
  bool dropped = false, cancelled = false;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      cancelled = true;
      gQel_DragState = 2;
      break;
    }
    bool mine = msg.hwnd == work && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    UINT m = msg.message;
    if (mine && m == WM_MOUSEMOVE) {
      if (!dropped)
        t.follow(screenPoint(work, msg.lParam));
      continue;
    }
    if (mine && (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN)) {
      if (!recorded) {
        recorded = buttonBit(m);
        t.follow(screenPoint(work, msg.lParam));
        // The press fixes the drop place, but the loop goes on to swallow the matching release, so
        // that no window receives it alone.
        t.finish();
        dropped = true;
      }
      continue;
    }
    if (mine && (m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP)) {
      std::int32_t bit = buttonBit(m);
      // The release is not dispatched, so the usual handler cannot clear the bit.
      screen->myButtonsDown &= ~bit;
      if (bit == recorded) {
        if (!dropped)
          t.follow(screenPoint(work, msg.lParam));
        break;
      }
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  t.finish();
  // The old cursor comes back first, because a cursor must not be destroyed while in use.
  SetCursor(saved);
  if (made)
    DestroyCursor(made);
  ReleaseCapture();

  if (cancelled)
    return nothing(0);
  if (corner) {
    POINT p = t.movingCorner();
    ScreenToClient(work, &p);
    *dropWindow = this;
    *x = p.x;
    *y = p.y;
    return 0;
  }
  // The drop is judged at the middle of the rubber, which may be away from the pointer when the
  // drag is confined.
  POINT drop{t.rect.left + rubberWidth / 2, t.rect.top + rubberHeight / 2};
  cQelWindow *found = findDrop(drop, target, returnDrawable);
  if (!found && confine)
    found = this;
  if (!found)
    return nothing(0);
  ScreenToClient(found->toWindowHandle(), &drop);
  *dropWindow = found;
  *x = drop.x;
  *y = drop.y;
  return 0;
}
