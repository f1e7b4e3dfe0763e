// cQelIcon: its window class and procedure.
#include "winenv/wicon.h"

#include "corelang/error.h"
#include "corelang/wrapper.h"
#include "win32/win32.h"

namespace {

// Shows an icon in a child window and reports presses, drags, releases and the Escape key to the
// parent. Messages enter iconProc, which finds the object through this lookup and must cope with
// null, since messages also arrive before the handle leads to an object. A press captures the
// mouse and inverts the picture, and the matching release undoes both. The constructor registers
// the class and loads the icon before it creates the window.
cQelIcon *iconOf(HWND h) {
  cQelWindow *w = Qel_wWindowObject(h);
  return w && w->myContainerCode == kQelContainerControl && w->myKind == kQelIconKind
             ? static_cast<cQelIcon *>(w)
             : nullptr;
}

// The message's LPARAM travels as a number in the data pointer, so the receiver must not
// dereference it.
void report(cQelIcon *icon, std::int32_t code, std::int32_t param1, LPARAM lp) {
  if (icon->myParent)
    icon->myParent->handleChildNotify(icon, code, param1,
                                      reinterpret_cast<void *>(static_cast<intptr_t>(lp)));
}

LRESULT CALLBACK iconProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  cQelIcon *icon = iconOf(hwnd);
  switch (msg) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // Begin and end run even without an icon, because they mark the area as painted; otherwise the
    // paint message would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    if (icon && icon->myIconHandleGet())
      DrawIcon(dc, 0, 0, icon->myIconHandleGet());
    EndPaint(hwnd, &ps);
    return 0;
  }
  case WM_LBUTTONDOWN:
    if (!icon)
      return 0;
    // Pending painting is finished before the inversion, since a later repaint would wipe it out
    // and the release would then leave the picture inverted.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    SetCapture(hwnd);
    icon->Invert();
    report(icon, kQelMouseDownEvent, 0, lp);
    return 0;
  case WM_LBUTTONUP:
    // Only a release that follows a press on this icon counts, which keeps the two inversions
    // paired.
    if (!icon || GetCapture() != hwnd)
      return 0;
    ReleaseCapture();
    icon->Invert();
    report(icon, kQelMouseUpEvent, 0, lp);
    return 0;
  case WM_MOUSEMOVE:
    if (icon && (wp & MK_LBUTTON) && GetCapture() == hwnd)
      report(icon, kQelMouseMotionEvent, 0, lp);
    return 0;
  case WM_KEYDOWN:
    if (icon && wp == VK_ESCAPE) {
      report(icon, kQelKeyUpEvent, 27, lp);
      return 0;
    }
    break;
  case WM_DESTROY:
    if (icon)
      icon->myDestroyed = 1;
    break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

} // namespace

void cQelIcon::registerWIN32Class(HINSTANCE instance) {
  WNDCLASS wc{};
  if (GetClassInfo(instance, "QELICON", &wc))
    return;
  wc.lpfnWndProc = iconProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "QELICON";
  if (!RegisterClass(&wc))
    Qel_Fatal("Can't register icon class");
}

cQelIcon::cQelIcon(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t iconId, const char *iconName, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelIconKind) {
  HINSTANCE instance = parent->getWIN32Instance();
  registerWIN32Class(instance);
  // A non-empty name takes precedence over the id, and -1 means that no id was given.
  bool named = iconName && *iconName;
  QEL_ASSERT(named || iconId != -1, "wicon", 95);
  myIconHandleSet(LoadIcon(instance, named ? iconName : MAKEINTRESOURCE(iconId)));
  HWND h = createChild("QELICON", "icon", WS_BORDER, x, y, width, height);
  windowHandleSet(h);
  checkWin(h);
  myIconId = iconId;
  myHasBorder = GetSystemMetrics(SM_CXBORDER);
  myParent->addChild(this);
  saveHandle();
  setWIN32SubclassProc();
}

cQelIcon *Qel_Icon(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t iconId, const char *iconName, std::int32_t visible) {
  return new cQelIcon(parent, x, y, width, height, iconId, iconName, visible);
}

HICON cQelIcon::myIconHandleGet() const {
  return myIconHandle ? static_cast<HICON>(myIconHandle->getVoid()) : nullptr;
}

// An existing container is reused, and a null icon is kept as no container, which IsLoaded reports
// as 0.
void cQelIcon::myIconHandleSet(HICON icon) {
  if (!icon)
    myIconHandle = nullptr;
  else if (myIconHandle)
    myIconHandle->set(static_cast<void *>(icon));
  else
    myIconHandle = Qel_Container(static_cast<void *>(icon));
}

std::int32_t cQelIcon::IsLoaded() { return myIconHandleGet() != nullptr; }

// Inverting twice restores the picture, so calls must come in pairs.
void cQelIcon::Invert() {
  HWND h = toWindowHandle();
  if (!h)
    return;
  RECT rc;
  GetClientRect(h, &rc);
  HDC dc = GetDC(h);
  InvertRect(dc, &rc);
  ReleaseDC(h, dc);
}
