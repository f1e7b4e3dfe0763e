// Windows: creation and destruction, the tree, geometry, slots and text.
#include "winimpl.h"
#include "winmdi.h"
#include "winmenu.h"
#include "wintext.h"

#include <cassert>
#include <cstring>
#include <exception>
#include <set>
#include <unistd.h>

namespace dvwin {
namespace {

// Windows destroyed while procedures may still be running on the stack are
// freed at the next safe point (a message retrieval at the outer level).
std::vector<std::unique_ptr<Window>> gGraveyard;
// Counts defaulted top-level placements. defaultPosition takes it modulo 8, so the stagger repeats
// after eight windows.
int gCascade = 0;

bool isMinimized(Window *w) { return (w->style & WS_MINIMIZE) != 0; }

// Takes the window out of its parent's list but leaves w->parent set. Callers either link it again
// with linkAt, which overwrites the pointer, or are about to free the window.
void unlink(Window *w) {
  if (!w->parent)
    return;
  auto &v = w->parent->children;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (*it == w) {
      v.erase(it);
      return;
    }
}

// A child list is the z-order, front window first. A sibling handle in `after` puts the window
// directly behind that sibling, and HWND_BOTTOM appends. The caller must have unlinked the window
// before, or it would stand in two places.
void linkAt(Window *w, Window *parent, HWND after) {
  auto &v = parent->children;
  w->parent = parent;
  bool topmostWindow = (w->exStyle & WS_EX_TOPMOST) != 0;
  if (after == HWND_BOTTOM) {
    v.push_back(w);
    return;
  }
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    // Non-topmost windows go below the topmost ones.
    size_t pos = 0;
    // With two topmost windows ahead of an ordinary one, a non-topmost window goes in at index 2,
    // while a topmost one goes in at index 0. This reads the WS_EX_TOPMOST bit, so callers must
    // set or clear it before linking.
    if (!topmostWindow)
      while (pos < v.size() && (v[pos]->exStyle & WS_EX_TOPMOST))
        ++pos;
    v.insert(v.begin() + pos, w);
    return;
  }
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i]->handle == after) {
      v.insert(v.begin() + i + 1, w);
      return;
    }
  // The named sibling is not in this list, so the window goes to the front rather than staying
  // unlinked.
  v.insert(v.begin(), w);
}

POINT parentClientOriginOnScreen(Window *w) {
  return w->parent ? clientOriginOnScreen(w->parent) : POINT{0, 0};
}

// w->client is relative to the window's own top-left corner, while w->rect is in the parent's
// client coordinates. This brings the client rectangle into the second system so that the two can
// be compared.
RECT clientInParent(Window *w) { return rectOffset(w->client, w->rect.left, w->rect.top); }

// Client rectangle through WM_NCCALCSIZE for the window rectangle `r` (in
// the parent's coordinates), answered relative to r's top-left.
RECT calcClient(Window *w, const RECT &r, bool sizing) {
  NCCALCSIZE_PARAMS p{};
  // rgrc[0] carries the proposed window rectangle in and the client rectangle out; the other two
  // hold the old window and old client. The short form of the message gets a pointer to rgrc[0]
  // alone, so the answer is read from the same place in both cases.
  p.rgrc[0] = r;
  p.rgrc[1] = w->rect;
  p.rgrc[2] = clientInParent(w);
  WINDOWPOS pos{};
  p.lppos = &pos;
  // The procedure may destroy the window, so it is looked up again by handle. Callers must repeat
  // that test, because the empty rectangle returned here could also be a real answer.
  HWND h = w->handle;
  callProc(w, WM_NCCALCSIZE, sizing ? TRUE : FALSE,
           sizing ? reinterpret_cast<LPARAM>(&p) : reinterpret_cast<LPARAM>(&p.rgrc[0]));
  if (!fromHandle(h))
    return RECT{};
  RECT c = p.rgrc[0];
  // A window smaller than its frame would give an inverted rectangle. Collapsing it to zero keeps
  // client widths and heights from going negative.
  if (c.right < c.left)
    c.right = c.left;
  if (c.bottom < c.top)
    c.bottom = c.top;
  return rectOffset(c, -r.left, -r.top);
}

void placeOnBackend(Window *w) {
  if (!w->isTopLevel())
    return;
  POINT o = clientOriginOnScreen(w);
  // The backend gets only the client area plus the menu band above it, not the frame or caption.
  // With a client origin at y = 100 and a band of 20, the top passed on is 80.
  RECT r{o.x, o.y - menuBand(w), o.x + (w->client.right - w->client.left),
         o.y + (w->client.bottom - w->client.top)};
  st().backend->placeWindow(w->handle, r);
}

// Lists parents before their children, with w itself first. DestroyWindow walks the list forwards
// and then backwards, and EnumChildWindows skips entry 0.
void collectSubtree(Window *w, std::vector<HWND> &out) {
  out.push_back(w->handle);
  for (Window *c : w->children)
    collectSubtree(c, out);
}

// The whole subtree is marked at once, so a nested DestroyWindow on any member returns immediately
// and CreateWindowEx refuses to add new children under it.
void markDestroying(Window *w) {
  w->destroying = true;
  for (Window *c : w->children)
    markDestroying(c);
}

// Clears what still refers to the handle, then moves the object from the handle table to the
// graveyard. From then on the handle is not in the table, but a Window pointer held further up the
// stack still points at a live object until flushGraveyard runs.
void freeWindow(Window *w) {
  State &s = st();
  killWindowTimers(w->handle);
  dropSystemMenu(w->handle);
  removeWindowMessages(w->handle);
  removeWindowPaint(w);
  caretWindowDestroyed(w);
  if (s.lastMouseWindow == w->handle)
    s.lastMouseWindow = nullptr;
  if (s.lastClickWindow == w->handle)
    s.lastClickWindow = nullptr;
  if (s.clipboardOwner == w->handle)
    s.clipboardOwner = nullptr;
  // Balances the increment in CreateWindowEx.
  if (w->cls)
    w->cls->windows--;
  if (w->isTopLevel()) {
    s.backend->destroyWindow(w->handle);
    releaseSurface(w);
  }
  unlink(w);
  // Children still linked at this point are detached, not freed, so none keeps a pointer to a
  // parent that is about to go.
  for (Window *c : w->children)
    c->parent = nullptr;
  w->children.clear();
  auto it = s.windows.find(reinterpret_cast<uint64_t>(w->handle));
  if (it != s.windows.end()) {
    gGraveyard.push_back(std::move(it->second));
    s.windows.erase(it);
  }
}

void sendParentNotify(Window *w, UINT event) {
  if (!w->isChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY))
    return;
  // The event sits in the low word and the control id in the high word, cut to 16 bits.
  WPARAM wp = MAKEWPARAM(event, static_cast<WORD>(w->id));
  LPARAM lp = reinterpret_cast<LPARAM>(w->handle);
  // Every ancestor hears of it, up to the top-level window.
  for (Window *p = w->parent; p && !p->isDesktop(); p = p->parent) {
    HWND ph = p->handle;
    callProc(p, WM_PARENTNOTIFY, wp, lp);
    // The ancestor may have destroyed itself in the call, so it is looked up again before the loop
    // follows its parent pointer. The first ancestor that is not a child is the last one told.
    p = fromHandle(ph);
    if (!p || !p->isChild())
      break;
  }
}

// CW_USEDEFAULT in x decides both x and y, and in cx both cx and cy; the partner value is then
// ignored. Child windows have no default place or size and get zeros.
void defaultPosition(Window *w, int &x, int &y, int &cx, int &cy, bool topLevel) {
  State &s = st();
  int sw = s.backend->screenWidth(), sh = s.backend->screenHeight();
  if (!topLevel) {
    if (x == CW_USEDEFAULT)
      x = y = 0;
    if (cx == CW_USEDEFAULT)
      cx = cy = 0;
    return;
  }
  if (x == CW_USEDEFAULT) {
    // The first window lands at 20, 20, the third at 72, 72 (26 * 2 + 20), and the ninth is back
    // at 20, 20.
    int step = 26 * (gCascade++ % 8);
    x = 20 + step;
    y = 20 + step;
  }
  if (cx == CW_USEDEFAULT) {
    // On a 1024 by 768 screen this gives 768 by 576.
    cx = sw * 3 / 4;
    cy = sh * 3 / 4;
  }
}

} // namespace

// A sendDepth above zero means a procedure further up may still hold a pointer to a dead window,
// so the list is left for a later call.
void flushGraveyard() {
  if (st().sendDepth == 0)
    gGraveyard.clear();
}

// Null goes in and comes out as null, so callers can wrap it around fromHandle and test once.
Window *topLevelOf(Window *w) {
  while (w && !w->isTopLevel())
    w = w->parent;
  return w;
}

// Adds the window offset and the client inset at each level up to the desktop. A top-level window
// at (100, 50) with a client inset of (4, 24), holding a child at (10, 10) with no inset, gives
// (114, 84) for the child.
POINT clientOriginOnScreen(Window *w) {
  if (!w || w->isDesktop())
    return POINT{0, 0};
  POINT p = parentClientOriginOnScreen(w);
  return POINT{p.x + w->rect.left + w->client.left, p.y + w->rect.top + w->client.top};
}

// The id field holds the menu handle for a top-level window but the control id for a child, so the
// top-level test must come first.
int menuBand(Window *w) { return w->isTopLevel() && w->id ? GetSystemMetrics(SM_CYMENU) : 0; }

// Gives the window's corner or its client corner in the pixels of the top-level window's backing
// surface. That surface has no frame, so the corner of a framed top-level window comes out
// negative: with a client inset of (4, 42) and a band of 18 it is (-4, -24). Children add their
// offsets to the parent's client origin.
POINT surfaceOrigin(Window *w, bool clientArea) {
  POINT o{0, 0};
  if (w->isTopLevel()) {
    // The backing surface holds the menu bar above the client area.
    int band = menuBand(w);
    o = clientArea ? POINT{0, band} : POINT{-w->client.left, band - w->client.top};
    return o;
  }
  POINT p = surfaceOrigin(w->parent, true);
  o.x = p.x + w->rect.left + (clientArea ? w->client.left : 0);
  o.y = p.y + w->rect.top + (clientArea ? w->client.top : 0);
  return o;
}

// Each ancestor needs WS_VISIBLE, not just the window. Null, or a chain that ends before reaching
// the desktop, counts as hidden.
bool reallyVisible(Window *w) {
  for (; w && !w->isDesktop(); w = w->parent)
    if (!(w->style & WS_VISIBLE))
      return false;
  return w != nullptr;
}

RECT visibleSurfaceRect(Window *w, bool clientArea) {
  // A hidden window, or one under a hidden parent, shows nothing: its DCs
  // draw nowhere until it is shown again and repainted.
  if (!w || w->isDesktop() || !reallyVisible(w))
    return RECT{};
  // The surface holds only the menu band and the client area, so the drawable part of a top-level
  // window starts at 0, 0 and leaves out the frame.
  if (w->isTopLevel() && !clientArea) {
    int band = menuBand(w);
    return RECT{0, 0, w->client.right - w->client.left, band + w->client.bottom - w->client.top};
  }
  POINT o = surfaceOrigin(w, clientArea);
  RECT area = clientArea ? w->client : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  int width = area.right - area.left, height = area.bottom - area.top;
  RECT r{o.x, o.y, o.x + width, o.y + height};
  // Clips against the client area of each ancestor up to the top-level window. A child 200 wide at
  // x = 50 in a parent whose client is 100 wide keeps only 50 to 100. A top-level window starts
  // with itself.
  for (Window *p = w->isTopLevel() ? w : w->parent; p; p = p->parent) {
    POINT po = surfaceOrigin(p, true);
    RECT pc{po.x, po.y, po.x + (p->client.right - p->client.left), po.y + (p->client.bottom - p->client.top)};
    r = rectIntersect(r, pc);
    if (p->isTopLevel())
      break;
  }
  return r;
}

// Only one of the three border kinds counts, the sizing frame before the dialog frame before the
// thin border; the edge styles then add to it. ShowWindow and AdjustWindowRectEx both take their
// frame sizes from here.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool menu, bool topLevel) {
  RECT in{0, 0, 0, 0};
  int b = 0;
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE)
    b += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE)
    b += GetSystemMetrics(SM_CXBORDER);
  in = RECT{b, b, b, b};
  // WS_CAPTION is two bits, one of them shared with WS_BORDER and the other with WS_DLGFRAME, so
  // the full mask is compared. A test for any bit would give a caption to a window that has only a
  // border.
  if ((style & WS_CAPTION) == WS_CAPTION)
    in.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu && topLevel)
    in.top += GetSystemMetrics(SM_CYMENU);
  return in;
}

} // namespace dvwin

using namespace dvwin;

// Messages go out in a fixed order: WM_GETMINMAXINFO for framed top-level windows, WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, the parent notification, and last the showing. The
// procedure may destroy the window in any of them, so the pointer is fetched again by handle after
// each step, and a lost window yields null.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parentHandle, HMENU menu, HINSTANCE inst, LPVOID param) {
  State &s = st();
  WndClass *cls = findClass(className);
  // A system class is registered the first time a window asks for it, then looked up again.
  if (!cls && registerSystemClass(className))
    cls = findClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window *parent = s.desktop;
  HWND owner = nullptr;
  if (parentHandle == HWND_MESSAGE)
    parentHandle = nullptr;
  if (style & WS_CHILD) {
    parent = fromHandle(parentHandle);
    // A parent being destroyed has already had its subtree listed, so a new child would miss its
    // destruction messages.
    if (!parent || parent->destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  } else if (parentHandle) {
    // An owner is always a top-level window; when a child is given, the top-level window above it
    // is used.
    Window *o = topLevelOf(fromHandle(parentHandle));
    if (!o) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    owner = o->handle;
  }
  bool topLevel = parent == s.desktop;
  // A plain overlapped window gets a caption and sibling clipping. This comes before givenStyle is
  // taken, so the procedure is told of the added bits too.
  if (topLevel && !(style & (WS_POPUP | WS_CHILD)))
    style |= WS_CLIPSIBLINGS | WS_CAPTION;
  bool visible = (style & WS_VISIBLE) != 0;
  DWORD givenStyle = style; // what WM_NCCREATE and WM_CREATE are told
  // The window stays hidden while it is being set up. ShowWindow at the end then sees a real
  // change from hidden to shown and sends WM_SHOWWINDOW.
  style &= ~WS_VISIBLE;

  auto owned = std::make_unique<Window>();
  Window *w = owned.get();
  w->handle = newWindowHandle();
  w->cls = cls;
  w->style = style;
  w->exStyle = exStyle;
  w->proc = cls->proc;
  w->inst = inst;
  // Holds the menu for a top-level window and the control id for a child; menuBand and GetMenu
  // rely on this split.
  w->id = reinterpret_cast<LONG_PTR>(menu);
  w->owner = owner;
  // Zeroed bytes per window, reached through the window-long functions with an index from 0
  // upwards.
  w->extra.assign(cls->wndExtra, 0);
  cls->windows++;
  int showCmd = SW_SHOW;
  // Must run before defaultPosition, which overwrites y. For example, CW_USEDEFAULT with y = 3
  // shows the window with command 3, SW_SHOWMAXIMIZED.
  if (topLevel && x == CW_USEDEFAULT && y != CW_USEDEFAULT && visible && y >= 0 && y <= 11)
    showCmd = y; // y carries the show command with a default position
  defaultPosition(w, x, y, cx, cy, topLevel);
  if (topLevel && (style & (WS_THICKFRAME | WS_CAPTION))) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{s.backend->screenWidth(), s.backend->screenHeight()};
    mmi.ptMaxTrackSize = POINT{s.backend->screenWidth() + 16, s.backend->screenHeight() + 16};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    // The window must be in the handle table and linked before its first message, because a
    // procedure reaches it by handle. Here that first message is WM_GETMINMAXINFO, so this branch
    // registers early.
    s.windows[reinterpret_cast<uint64_t>(w->handle)] = std::move(owned);
    linkAt(w, parent, HWND_TOP);
    w->rect = RECT{x, y, x + cx, y + cy};
    callProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Of the answer, only the maximum track size is applied here.
    cx = std::min<int>(cx, mmi.ptMaxTrackSize.x);
    cy = std::min<int>(cy, mmi.ptMaxTrackSize.y);
  } else {
    s.windows[reinterpret_cast<uint64_t>(w->handle)] = std::move(owned);
    // Children are appended, so the first one created stays in front and searches by id or by
    // point meet it first. Top-level windows open in front instead.
    linkAt(w, parent, topLevel ? HWND_TOP : HWND_BOTTOM);
  }
  if (cx < 0)
    cx = 0;
  if (cy < 0)
    cy = 0;
  HWND h = w->handle;
  w->rect = RECT{x, y, x + cx, y + cy};
  // Until WM_NCCALCSIZE has answered, the client area is taken to be the whole window.
  w->client = RECT{0, 0, cx, cy};
  w->normalRect = w->rect;
  if (topLevel)
    ensureSurface(w);

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hMenu = menu;
  // For a top-level window the creation data names the owner here, not the desktop.
  cs.hwndParent = topLevel ? owner : parent->handle;
  cs.cx = cx;
  cs.cy = cy;
  cs.x = x;
  cs.y = y;
  cs.style = LONG(givenStyle);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  LRESULT ok = callProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!(w = fromHandle(h)))
    return nullptr;
  // A zero answer refuses the window. WM_CREATE was never sent, so it gets only WM_NCDESTROY, with
  // no WM_DESTROY, and is freed directly.
  if (!ok) {
    callProc(w, WM_NCDESTROY, 0, 0);
    if ((w = fromHandle(h)))
      freeWindow(w);
    return nullptr;
  }
  w->client = calcClient(w, w->rect, false);
  if (!(w = fromHandle(h)))
    return nullptr;
  if (topLevel) {
    ensureSurface(w);
    placeOnBackend(w);
    st().backend->setTitle(h, cp1252ToUtf8(w->text));
  }
  // Only -1 refuses here. WM_CREATE has run, so the window goes through the full DestroyWindow
  // sequence.
  if (callProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!(w = fromHandle(h)))
    return nullptr;
  w->created = true;
  callProc(w, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!(w = fromHandle(h)))
    return nullptr;
  RECT cp = clientInParent(w);
  callProc(w, WM_MOVE, 0, MAKELPARAM(cp.left, cp.top));
  if (!(w = fromHandle(h)))
    return nullptr;
  sendParentNotify(w, WM_CREATE);
  if (!(w = fromHandle(h)))
    return nullptr;
  if (visible) {
    if (style & WS_MAXIMIZE) {
      // The bit is taken off again so that ShowWindow sees a normal window: it then saves
      // normalRect and works out the maximized rectangle. With the bit left on, it would skip
      // both. The style also wins over a show command given in y.
      w->style &= ~WS_MAXIMIZE;
      showCmd = SW_SHOWMAXIMIZED;
    } else if (style & WS_MINIMIZE) {
      w->style &= ~WS_MINIMIZE;
      showCmd = SW_SHOWMINIMIZED;
    }
    ShowWindow(h, showCmd);
  }
  return fromHandle(h) ? h : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, inst, param);
}

// Works in stages: owned windows, parent notification, hiding, then WM_DESTROY from the top down
// and WM_NCDESTROY from the bottom up, each window being freed after its own WM_NCDESTROY. If a
// procedure destroys this window during an early stage, the outer call stops and reports success.
BOOL DestroyWindow(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A nested call for a window already going down has nothing left to do; the outer call finishes
  // the work.
  if (w->destroying)
    return TRUE;
  State &s = st();
  // Owned windows go first.
  if (w->isTopLevel()) {
    // Handles are gathered first, because each destruction changes the desktop's child list.
    std::vector<HWND> ownedWindows;
    for (Window *t : s.desktop->children)
      if (t->owner == hwnd)
        ownedWindows.push_back(t->handle);
    for (HWND o : ownedWindows)
      DestroyWindow(o);
    if (!(w = fromHandle(hwnd)) || w->destroying)
      return TRUE;
  }
  sendParentNotify(w, WM_DESTROY);
  if (!(w = fromHandle(hwnd)) || w->destroying)
    return TRUE;
  if (w->style & WS_VISIBLE) {
    // Hiding goes through SetWindowPos so that the parent repaints what was covered and focus and
    // activation move elsewhere while the window is still whole.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     (s.active == hwnd ? 0 : SWP_NOACTIVATE));
    if (!(w = fromHandle(hwnd)) || w->destroying)
      return TRUE;
  }
  markDestroying(w);
  windowGoingAway(w);

  // The list holds handles, not pointers, because procedures may free members of the tree while it
  // is being walked.
  std::vector<HWND> tree;
  collectSubtree(w, tree);
  // A procedure that throws must not leave half-destroyed windows behind:
  // the destruction finishes and the first exception travels on after.
  std::exception_ptr failure;
  for (HWND h : tree)
    if (Window *t = fromHandle(h)) {
      try {
        callProc(t, WM_DESTROY, 0, 0);
      } catch (...) {
        if (!failure)
          failure = std::current_exception();
      }
    }
  // For A with child B and grandchild C, WM_DESTROY went to A, B, C; WM_NCDESTROY now goes to C,
  // B, A. A parent is therefore still there when its child is freed.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    Window *t = fromHandle(*it);
    if (!t)
      continue;
    try {
      callProc(t, WM_NCDESTROY, 0, 0);
    } catch (...) {
      if (!failure)
        failure = std::current_exception();
    }
    // Runs after a throw as well, so the window leaves the table either way.
    if ((t = fromHandle(*it)))
      freeWindow(t);
  }
  if (failure)
    std::rethrow_exception(failure);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return fromHandle(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) { return reallyVisible(fromHandle(hwnd)); }

BOOL IsWindowEnabled(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  return w && isMinimized(w);
}

BOOL IsZoomed(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// Follows parent links only while the window is a child, so ownership does not count. A window is
// not a child of itself.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (!w || !fromHandle(parent))
    return FALSE;
  for (Window *p = w; p && p->isChild(); p = p->parent)
    if (p->parent && p->parent->handle == parent)
      return TRUE;
  return FALSE;
}

// Moves, resizes, restacking, showing and hiding all meet here; MoveWindow, ShowWindow, SetMenu
// and the deferred lists only choose the arguments. The procedure first gets WM_WINDOWPOSCHANGING
// and may alter the request, then the state changes, and WM_WINDOWPOSCHANGED reports the outcome.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  State &s = st();
  WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
  // The ignored arguments are replaced by the present position and size, so the procedure sees
  // true values in WM_WINDOWPOSCHANGING.
  if (flags & SWP_NOMOVE)
    pos.x = w->rect.left, pos.y = w->rect.top;
  if (flags & SWP_NOSIZE)
    pos.cx = w->rect.right - w->rect.left, pos.cy = w->rect.bottom - w->rect.top;
  if (!(flags & SWP_NOSENDCHANGING)) {
    callProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = fromHandle(hwnd)))
      return FALSE;
    // From here on pos and flags rule, not the parameters, because the procedure may have edited
    // them.
    flags = pos.flags;
  }
  if (pos.cx < 0)
    pos.cx = 0;
  if (pos.cy < 0)
    pos.cy = 0;

  // The old visibility and rectangles are taken before anything changes; the repainting, focus and
  // client comparisons below depend on them.
  bool wasVisible = reallyVisible(w);
  RECT oldRect = w->rect;
  RECT oldClient = clientInParent(w);
  RECT newRect = oldRect;
  // The move keeps the size, and the new size is then measured from the moved corner. From (10,
  // 10, 110, 60), moving to 30, 30 with a size of 200 by 50 gives (30, 30, 230, 80).
  if (!(flags & SWP_NOMOVE))
    newRect = rectOffset(newRect, pos.x - oldRect.left, pos.y - oldRect.top);
  if (!(flags & SWP_NOSIZE)) {
    newRect.right = newRect.left + pos.cx;
    newRect.bottom = newRect.top + pos.cy;
  }
  bool sized = (newRect.right - newRect.left != oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top != oldRect.bottom - oldRect.top);
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  // A caret in the window leaves with it and shows again at its new place,
  // however this call ends.
  struct CaretOff {
    bool off;
    ~CaretOff() {
      if (off)
        restoreCaretAfterPaint();
    }
  } caretOff{sized || moved || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0};
  if (caretOff.off)
    hideCaretForPaint(w);
  if (sized || moved || (flags & SWP_FRAMECHANGED)) {
    // calcClient reads w->rect as the old rectangle, so it must run before w->rect is replaced.
    // SWP_FRAMECHANGED alone also brings us here, because a menu or frame can change the client
    // area of a window that keeps its size.
    RECT c = calcClient(w, newRect, true);
    if (!(w = fromHandle(hwnd)))
      return FALSE;
    w->rect = newRect;
    w->client = c;
  }
  RECT newClient = clientInParent(w);

  if (flags & SWP_SHOWWINDOW)
    w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW)
    w->style &= ~WS_VISIBLE;
  if (!(flags & SWP_NOZORDER) && w->parent) {
    // The topmost bit changes before linkAt runs, as linkAt picks the slot from it.
    if (pos.hwndInsertAfter == HWND_TOPMOST)
      w->exStyle |= WS_EX_TOPMOST;
    if (pos.hwndInsertAfter == HWND_NOTOPMOST)
      w->exStyle &= ~WS_EX_TOPMOST;
    // Placing a window behind itself leaves the order alone. Otherwise linkAt would not find it
    // after the unlink and would put it in front.
    if (pos.hwndInsertAfter != hwnd) {
      Window *parent = w->parent;
      unlink(w);
      linkAt(w, parent, pos.hwndInsertAfter);
    }
  }
  bool nowVisible = reallyVisible(w);
  bool geometry = sized || moved || (flags & SWP_FRAMECHANGED);

  // The backend knows only top-level windows; children are drawn on the surface of their top-level
  // window.
  if (w->isTopLevel()) {
    if (sized || (flags & SWP_FRAMECHANGED))
      ensureSurface(w);
    if (geometry)
      placeOnBackend(w);
    // Without a shell to keep its icon, a minimized window leaves the
    // screen: the display shows nothing of it until it is restored.
    if (wasVisible != nowVisible || geometry)
      s.backend->showWindow(hwnd, nowVisible && !isMinimized(w));
  }
  // A child shown, hidden, moved or restacked changes what its parent's and
  // siblings' held DCs may draw on.
  bool restacked = !(flags & SWP_NOZORDER) && w->parent;
  if (geometry || wasVisible != nowVisible || restacked)
    refreshDCs(w);

  if (!(flags & SWP_NOREDRAW)) {
    // What the window uncovered in its parent, then the window itself.
    if (wasVisible && !w->isTopLevel() && (geometry || !nowVisible) && w->parent)
      invalidateWindow(w->parent, &oldRect, true, true, false);
    if (nowVisible && (geometry || !wasVisible))
      invalidateWindow(w, nullptr, true, true, true);
  }

  if (!nowVisible && wasVisible) {
    // Focus on the window or anywhere below it moves to the parent of a child window, or to
    // nothing for a top-level one.
    if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
      Window *p = w->isChild() ? w->parent : nullptr;
      SetFocus(p ? p->handle : nullptr);
    }
    if (s.active == hwnd)
      activateOther(w);
  }
  if (!(w = fromHandle(hwnd)))
    return TRUE;
  // A top-level window is activated when it becomes visible or when a restack was asked for, which
  // is why BringWindowToTop also activates. SWP_NOACTIVATE or a disabled window prevents it.
  if (w->isTopLevel() && nowVisible && !(flags & SWP_NOACTIVATE) &&
      (!wasVisible || !(flags & SWP_NOZORDER)) && !w->destroying && !(w->style & WS_DISABLED))
    activateWindow(w, WA_ACTIVE);
  if (!(w = fromHandle(hwnd)))
    return TRUE;

  pos.hwnd = hwnd;
  // Read back from the window, since the focus and activation messages above may have moved it
  // again.
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->rect.right - w->rect.left;
  pos.cy = w->rect.bottom - w->rect.top;
  pos.flags = flags;
  // The client area is compared separately from the window: a frame change can move or resize it
  // while the window rectangle stays the same.
  bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
  bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                     (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
  if (!clientMoved)
    pos.flags |= 0x1000; // no client move
  if (!clientSized)
    pos.flags |= 0x0800; // no client size
  callProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Leaves stacking and activation alone. Without `repaint` the geometry changes but nothing is
  // invalidated.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Picks a target rectangle and flags for the command and leaves the work to SetWindowPos. The
// result says whether the window's own visible bit was set before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop())
    return FALSE;
  State &s = st();
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Restacking is off by default. Commands that also raise the window clear this flag, and the
  // HWND_TOP passed below then takes effect.
  UINT flags = SWP_NOZORDER;
  if (w->isChild())
    flags |= SWP_NOACTIVATE;
  RECT target = w->rect;
  bool changeGeometry = false;

  switch (cmd) {
  case SW_HIDE:
    if (!wasVisible)
      return FALSE;
    callProc(w, WM_SHOWWINDOW, FALSE, 0);
    if (!fromHandle(hwnd))
      return TRUE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     (s.active == hwnd ? 0 : SWP_NOACTIVATE));
    return TRUE;
  case SW_SHOWMINIMIZED:
  case SW_MINIMIZE:
  case SW_SHOWMINNOACTIVE:
  case SW_FORCEMINIMIZE:
    if (!isMinimized(w)) {
      // normalRect is saved only when leaving the normal state. A maximized window that is
      // minimized keeps its older rectangle, so a restore returns to the size it had before
      // maximizing.
      if (!(w->style & WS_MAXIMIZE))
        w->normalRect = w->rect;
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      target = RECT{w->rect.left, w->rect.top, w->rect.left + GetSystemMetrics(SM_CXMINIMIZED),
                    w->rect.top + GetSystemMetrics(SM_CYMINIMIZED)};
      changeGeometry = true;
    }
    if (cmd != SW_SHOWMINIMIZED)
      flags |= SWP_NOACTIVATE;
    break;
  case SW_SHOWMAXIMIZED:
    if (!(w->style & WS_MAXIMIZE)) {
      if (!isMinimized(w))
        w->normalRect = w->rect;
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      // The parent's client size is the area to fill; for a top-level window the parent is the
      // desktop.
      RECT area = w->parent->client;
      area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
      RECT in = nonClientInsets(w->style, w->exStyle, !w->isChild() && w->id, w->isTopLevel());
      // The frame lies outside the area; the caption and menu stay inside.
      int frame = in.left;
      // With a frame of 4 and an area of 1024 by 768 this is (-4, -4, 1028, 772), or 1032 by 776.
      target = RECT{-frame, -frame, area.right + frame, area.bottom + frame};
      // The procedure may limit the maximized size and place.
      MINMAXINFO mmi{};
      mmi.ptMaxSize = POINT{target.right - target.left, target.bottom - target.top};
      mmi.ptMaxPosition = POINT{target.left, target.top};
      mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      callProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      if (!(w = fromHandle(hwnd)))
        return FALSE;
      // Only the maximized position and size are taken from the answer, and a negative size counts
      // as zero.
      target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                    mmi.ptMaxPosition.x + std::max<LONG>(0, mmi.ptMaxSize.x),
                    mmi.ptMaxPosition.y + std::max<LONG>(0, mmi.ptMaxSize.y)};
      changeGeometry = true;
    }
    flags &= ~SWP_NOZORDER;
    break;
  case SW_RESTORE:
  case SW_SHOWNORMAL:
  case SW_SHOWDEFAULT:
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      target = w->normalRect;
      changeGeometry = true;
    }
    flags &= ~SWP_NOZORDER;
    break;
  case SW_SHOWNOACTIVATE:
  case SW_SHOWNA: flags |= SWP_NOACTIVATE; break;
  case SW_SHOW: flags &= ~SWP_NOZORDER; break;
  // An unknown command changes nothing.
  default: return wasVisible;
  }
  if (!wasVisible) {
    // Sent only when the visible bit is about to change, and before the change.
    callProc(w, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = fromHandle(hwnd)))
      return FALSE;
  }
  if (changeGeometry)
    flags |= SWP_FRAMECHANGED;
  else
    flags |= SWP_NOMOVE | SWP_NOSIZE;
  // The window is already visible and neither geometry nor stacking is to change. SW_SHOW cleared
  // SWP_NOZORDER, so it goes on and raises and activates a window that is already visible.
  if (wasVisible && !changeGeometry && (flags & SWP_NOZORDER))
    return TRUE;
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
               target.bottom - target.top, flags | SWP_SHOWWINDOW);
  // Activation passes to the frontmost window that is visible, enabled and not minimized.
  // SW_SHOWMINIMIZED is left out, so there the window stays active. The loop stops after
  // activateWindow, which may reorder the list being walked.
  if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE) && s.active == hwnd) {
    for (Window *t : s.desktop->children)
      if (t->handle != hwnd && (t->style & WS_VISIBLE) && !isMinimized(t) && !(t->style & WS_DISABLED)) {
        activateWindow(t, WA_ACTIVE);
        break;
      }
  }
  return wasVisible;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
  Window *w = fromHandle(hwnd);
  if (!w || !rc)
    return FALSE;
  POINT o = parentClientOriginOnScreen(w);
  *rc = rectOffset(w->rect, o.x, o.y);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
  Window *w = fromHandle(hwnd);
  if (!w || !rc)
    return FALSE;
  *rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT *wp) {
  Window *w = fromHandle(hwnd);
  if (!w || !wp)
    return FALSE;
  wp->length = sizeof(WINDOWPLACEMENT);
  wp->flags = 0;
  // Hidden wins over the other states, so a hidden maximized window reports SW_HIDE.
  wp->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                : isMinimized(w)           ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  // For a minimized or maximized window this is the rectangle that a restore would bring back.
  wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT *wp) {
  Window *w = fromHandle(hwnd);
  if (!w || !wp)
    return FALSE;
  // A minimized or maximized window only stores the rectangle for a later restore; a normal one
  // moves at once. The show command runs last, so a restore it asks for uses the new rectangle.
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    w->normalRect = wp->rcNormalPosition;
  } else {
    const RECT &r = wp->rcNormalPosition;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd, int(wp->showCmd));
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc)
    return FALSE;
  // Grows a wanted client rectangle to the window rectangle around it. With insets of 4, 23, 4 and
  // 4, (0, 0, 300, 200) becomes (-4, -23, 304, 204).
  RECT in = nonClientInsets(style, exStyle, menu, !(style & WS_CHILD));
  rc->left -= in.left;
  rc->top -= in.top;
  rc->right += in.right;
  rc->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window *w = fromHandle(hwnd);
  if (!w || !pt)
    return FALSE;
  POINT o = clientOriginOnScreen(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window *w = fromHandle(hwnd);
  if (!w || !pt)
    return FALSE;
  POINT o = clientOriginOnScreen(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen. From a client origin of (100, 50) to one of (30, 20), each
// point moves by +70, +30. That shift is also returned, with dx in the low word and dy in the high
// word.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  POINT a = from ? clientOriginOnScreen(fromHandle(from)) : POINT{0, 0};
  POINT b = to ? clientOriginOnScreen(fromHandle(to)) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(LOWORD(dx), LOWORD(dy));
}

// The point is in the parent's client coordinates, as the children's rectangles are. Looks one
// level down and takes the frontmost match; a point on no child gives the parent itself, and one
// outside the client area gives null.
HWND ChildWindowFromPointEx(HWND parentHandle, POINT pt, UINT flags) {
  Window *p = fromHandle(parentHandle);
  if (!p)
    return nullptr;
  RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!ptIn(cr, pt.x, pt.y))
    return nullptr;
  for (Window *c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE))
      continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED))
      continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT))
      continue;
    if (ptIn(c->rect, pt.x, pt.y))
      return c->handle;
  }
  return parentHandle;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND WindowFromPoint(POINT pt) {
  State &s = st();
  Window *found = nullptr;
  // A minimized window is off the screen and takes no clicks.
  for (Window *t : s.desktop->children)
    if ((t->style & WS_VISIBLE) && !isMinimized(t) && ptIn(t->rect, pt.x, pt.y)) {
      found = t;
      break;
    }
  if (!found)
    return nullptr;
  // Down through visible children; a disabled child leaves it to its parent.
  for (;;) {
    // Child rectangles are relative to the client area of their parent, so the screen point is
    // converted again at each level. A point on the frame of the window found so far ends the
    // descent there.
    POINT o = clientOriginOnScreen(found);
    int x = pt.x - o.x, y = pt.y - o.y;
    RECT cr{0, 0, found->client.right - found->client.left, found->client.bottom - found->client.top};
    if (!ptIn(cr, x, y))
      break;
    Window *next = nullptr;
    for (Window *c : found->children)
      if ((c->style & WS_VISIBLE) && !(c->exStyle & WS_EX_TRANSPARENT) && ptIn(c->rect, x, y)) {
        next = c;
        break;
      }
    // A disabled child ends the search and is not looked through for siblings below it, whereas a
    // transparent one is skipped and a sibling behind it can be found.
    if (!next || (next->style & WS_DISABLED))
      break;
    found = next;
  }
  return found->handle;
}

HWND GetParent(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop())
    return nullptr;
  if (w->isTopLevel())
    return (w->style & WS_POPUP) ? w->owner : nullptr;
  return w->parent->handle;
}

// A null new parent means the desktop. The window itself and its own descendants are refused,
// since they would close the parent chain into a loop. Null is also the answer when the old parent
// was the desktop; only a refused argument sets the last error here.
HWND SetParent(HWND hwnd, HWND newParent) {
  Window *w = fromHandle(hwnd);
  State &s = st();
  Window *np = newParent ? fromHandle(newParent) : s.desktop;
  if (!w || !np || w->isDesktop() || np == w || IsChild(hwnd, newParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Window *old = w->parent;
  HWND oldHandle = old == s.desktop ? nullptr : old->handle;
  if (old == np)
    return oldHandle;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Hiding first lets the old parent repaint and moves the focus out. It also runs procedures, so
  // both windows are looked up again afterwards.
  if (visible)
    ShowWindow(hwnd, SW_HIDE);
  if (!(w = fromHandle(hwnd)) || !(np = newParent ? fromHandle(newParent) : s.desktop))
    return nullptr;
  bool wasTop = w->isTopLevel();
  unlink(w);
  // The rectangle keeps its numbers and is from now on read relative to the new parent.
  linkAt(w, np, HWND_TOP);
  // Only top-level windows own a backend window and a surface, so these are dropped or made when
  // the window crosses that line.
  if (wasTop && !w->isTopLevel()) {
    s.backend->destroyWindow(hwnd);
    releaseSurface(w);
    if (s.active == hwnd)
      s.active = nullptr;
  } else if (!wasTop && w->isTopLevel()) {
    ensureSurface(w);
    placeOnBackend(w);
  }
  refreshDCs(w);
  if (visible)
    ShowWindow(hwnd, SW_SHOWNA);
  return oldHandle;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop())
    return nullptr;
  switch (flags) {
  case GA_PARENT: return w->parent->handle;
  case GA_ROOT: return topLevelOf(w)->handle;
  case GA_ROOTOWNER: {
    Window *t = topLevelOf(w);
    // Climbs from owner to owner and stops at one whose handle no longer names a window.
    while (t->owner && fromHandle(t->owner))
      t = fromHandle(t->owner);
    return t->handle;
  }
  }
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window *w = fromHandle(hwnd);
  if (!w)
    return nullptr;
  // Answered before the parent test, so it also works for a window without a parent.
  if (cmd == GW_CHILD)
    return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER)
    return w->isTopLevel() ? w->owner : nullptr;
  if (!w->parent)
    return nullptr;
  auto &v = w->parent->children;
  size_t i = 0;
  while (i < v.size() && v[i] != w)
    ++i;
  switch (cmd) {
  case GW_HWNDFIRST: return v.front()->handle;
  case GW_HWNDLAST: return v.back()->handle;
  // Next means further back in the z-order, previous means nearer to the front.
  case GW_HWNDNEXT: return i + 1 < v.size() ? v[i + 1]->handle : nullptr;
  case GW_HWNDPREV: return i > 0 ? v[i - 1]->handle : nullptr;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  Window *w = hwnd ? fromHandle(hwnd) : st().desktop;
  if (!w || w->children.empty())
    return nullptr;
  return w->children.front()->handle;
}

HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

HWND GetDesktopWindow() { return st().desktop->handle; }

// Searches direct children only. When several share an id, the frontmost one is returned.
HWND GetDlgItem(HWND dlg, int id) {
  Window *w = fromHandle(dlg);
  if (!w)
    return nullptr;
  for (Window *c : w->children)
    if (static_cast<int>(c->id) == id)
      return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  return w && w->isChild() ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dlg, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  // The callback may create or destroy windows, so it works from a copy of the handles and passes
  // over those that have gone.
  std::vector<HWND> list;
  for (Window *t : st().desktop->children)
    list.push_back(t->handle);
  for (HWND h : list)
    if (fromHandle(h) && !proc(h, lParam))
      return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window *w = fromHandle(parent);
  if (!w)
    return FALSE;
  std::vector<HWND> list;
  collectSubtree(w, list);
  // Entry 0 is the parent itself and is skipped; the rest are all its descendants, not just its
  // direct children.
  for (size_t i = 1; i < list.size(); ++i)
    if (fromHandle(list[i]) && !proc(list[i], lParam))
      return FALSE;
  return TRUE;
}

// A null class or title matches anything. The title must match exactly, and an unregistered class
// name ends the search at once.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  WndClass *c = className ? findClass(className) : nullptr;
  if (className && !c)
    return nullptr;
  for (Window *t : st().desktop->children) {
    if (c && t->cls != c)
      continue;
    if (windowName && t->text != windowName)
      continue;
    return t->handle;
  }
  return nullptr;
}

namespace {

// The whole value must fit: with 8 extra bytes, 4 bytes at index 4 are accepted and at index 6
// refused. Copying with memcpy allows any alignment. Values of 4 and 8 bytes keep their sign,
// 2-byte ones do not: bytes all FF read as -1 or as 65535.
bool extraRead(Window *w, int index, size_t size, LONG_PTR *out) {
  if (index < 0 || size_t(index) + size > w->extra.size())
    return false;
  if (size == 8) {
    int64_t v;
    memcpy(&v, w->extra.data() + index, 8);
    *out = v;
  } else if (size == 4) {
    int32_t v;
    memcpy(&v, w->extra.data() + index, 4);
    *out = v;
  } else {
    uint16_t v;
    memcpy(&v, w->extra.data() + index, 2);
    *out = v;
  }
  return true;
}

// Same bounds as extraRead. The value is cut to the slot's width, and a refused index leaves the
// bytes untouched.
bool extraWrite(Window *w, int index, size_t size, LONG_PTR value) {
  if (index < 0 || size_t(index) + size > w->extra.size())
    return false;
  if (size == 8) {
    int64_t v = value;
    memcpy(w->extra.data() + index, &v, 8);
  } else if (size == 4) {
    int32_t v = int32_t(value);
    memcpy(w->extra.data() + index, &v, 4);
  } else {
    uint16_t v = uint16_t(value);
    memcpy(w->extra.data() + index, &v, 2);
  }
  return true;
}

// The named slots are answered at full width whatever extraSize says; it applies only to the extra
// bytes.
LONG_PTR getLong(HWND hwnd, int index, size_t extraSize) {
  Window *w = fromHandle(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
  case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
  case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->inst);
  case GWLP_HWNDPARENT:
    return reinterpret_cast<LONG_PTR>(w->isTopLevel() ? w->owner : w->parent ? w->parent->handle : nullptr);
  case GWLP_ID: return w->id;
  case GWL_STYLE: return LONG_PTR(w->style);
  case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
  case GWLP_USERDATA: return w->userData;
  }
  LONG_PTR v;
  if (extraRead(w, index, extraSize, &v))
    return v;
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR setLong(HWND hwnd, int index, LONG_PTR value, size_t extraSize) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read before any slot changes. It can be 0 itself, so a result of 0 does not
  // by itself mean failure.
  LONG_PTR old = getLong(hwnd, index, extraSize);
  switch (index) {
  case GWLP_WNDPROC:
    // A null procedure is ignored and the present one kept.
    if (value)
      w->proc = reinterpret_cast<WNDPROC>(value);
    return old;
  case GWLP_HINSTANCE: w->inst = reinterpret_cast<HINSTANCE>(value); return old;
  case GWLP_HWNDPARENT:
    // For a child this changes nothing; SetParent is the way to move it.
    if (w->isTopLevel())
      w->owner = reinterpret_cast<HWND>(value);
    return old;
  case GWLP_ID: w->id = value; return old;
  case GWLP_USERDATA: w->userData = value; return old;
  case GWL_STYLE:
  case GWL_EXSTYLE: {
    // The procedure gets a pointer to this struct and may change styleNew; what it leaves there is
    // stored, not `value`. The client area is not recalculated here, so a changed frame style
    // needs SetWindowPos with SWP_FRAMECHANGED.
    STYLESTRUCT ss{DWORD(old), DWORD(value)};
    callProc(w, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
    if (!(w = fromHandle(hwnd)))
      return old;
    if (index == GWL_STYLE) {
      // Visibility changes only through ShowWindow and SetWindowPos.
      w->style = (ss.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
    } else {
      w->exStyle = ss.styleNew;
    }
    callProc(w, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
    return old;
  }
  }
  if (extraWrite(w, index, extraSize, value))
    return old;
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

} // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return getLong(hwnd, index, 8); }
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) { return setLong(hwnd, index, value, 8); }
// Despite the 4-byte extra slots, the return type is pointer-sized, so the procedure and user data
// come back whole.
LONG_PTR GetWindowLong(HWND hwnd, int index) { return getLong(hwnd, index, 4); }
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) { return setLong(hwnd, index, value, 4); }
WORD GetWindowWord(HWND hwnd, int index) { return WORD(getLong(hwnd, index, 2)); }
WORD SetWindowWord(HWND hwnd, int index, WORD value) { return WORD(setLong(hwnd, index, value, 2)); }

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!fromHandle(hwnd))
    return FALSE;
  // Text travels by message, so a window procedure can keep or produce its own.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
  if (!buf || size <= 0)
    return 0;
  // The buffer is ended before the window is looked up, so a bad handle leaves an empty string.
  buf[0] = 0;
  if (!fromHandle(hwnd))
    return 0;
  return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!fromHandle(hwnd))
    return 0;
  return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Window *w = fromHandle(hwnd);
  if (!w || !name)
    return FALSE;
  // A name that is a small integer becomes text such as "#123", so it shares one map with string
  // names and equals the string "#123".
  std::string key =
      IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
  // Setting the same name again replaces the handle; the old one is not freed.
  w->props[key] = data;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Window *w = fromHandle(hwnd);
  if (!w || !name)
    return nullptr;
  std::string key =
      IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
  auto it = w->props.find(key);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  HANDLE h = GetProp(hwnd, name);
  Window *w = fromHandle(hwnd);
  // A null name already gave a null handle in GetProp, so the key is never built from null. The
  // removed handle goes back to the caller.
  if (w && h) {
    std::string key =
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
    w->props.erase(key);
  }
  return h;
}

HMENU GetMenu(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isChild())
    return nullptr;
  return reinterpret_cast<HMENU>(w->id);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window *w = fromHandle(hwnd);
  if (!w || w->isChild())
    return FALSE;
  // The previous menu is only replaced here, not destroyed. The call below recalculates the client
  // area and places the window with its new band height.
  w->id = reinterpret_cast<LONG_PTR>(menu);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

struct HDWP_t {
  std::vector<WINDOWPOS> moves;
};

namespace {

// The lists still open. A handle is looked up here before it is followed, so one that has ended or
// was dropped is refused.
std::set<HDWP> &deferLists() {
  static std::set<HDWP> lists;
  return lists;
}

} // namespace

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HDWP d = new HDWP_t;
  // The count is only a hint, capped at 256 entries; the list grows beyond it as needed.
  d->moves.reserve(size_t(std::min(count, 256)));
  deferLists().insert(d);
  return d;
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!deferLists().count(dwp))
    return nullptr;
  if (!fromHandle(hwnd)) {
    // Win32 drops the whole list on a bad window.
    deferLists().erase(dwp);
    delete dwp;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only queued: no window moves and no message is sent before EndDeferWindowPos.
  dwp->moves.push_back(WINDOWPOS{hwnd, after, x, y, cx, cy, flags});
  return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
  if (!deferLists().count(dwp))
    return FALSE;
  // Taken out of the set before the moves, because they run procedures that could end the same
  // list again. The unique_ptr frees it even if one of them throws.
  deferLists().erase(dwp);
  std::unique_ptr<HDWP_t> owned(dwp);
  // Moves are applied one after another in queue order, each with its own messages. Windows
  // destroyed since they were queued are skipped, and the result is still TRUE.
  for (const WINDOWPOS &p : owned->moves)
    if (fromHandle(p.hwnd))
      SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD *processId) {
  if (!fromHandle(hwnd))
    return 0;
  if (processId)
    *processId = DWORD(getpid());
  // Each valid window reports the same thread.
  return st().uiThread;
}
