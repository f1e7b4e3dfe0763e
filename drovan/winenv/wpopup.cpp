// cQelPopupMenu and its item menu: a self-drawn box of the class
// "QELPOPUPMENU" that pops up its menu when clicked.
#include "winenv/wpopup.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "win32/win32.h"

#include <cstring>

namespace {

// Registered once; asking the window system (not a flag of ours) keeps it
// right when the window system was started again.
void registerClass(HINSTANCE instance) {
  WNDCLASS wc{};
  if (GetClassInfo(instance, "QELPOPUPMENU", &wc))
    return;
  // Redrawing on every size change is needed because the frame and shadow follow the right and
  // bottom edges.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = cQelPopupMenu::classProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Win32 takes a system colour index plus one in place of a brush; the one keeps index 0 apart
  // from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = "QELPOPUPMENU";
  if (!RegisterClass(&wc))
    Qel_Fatal("Can't register popup menu class");
}

void paint(HWND hwnd, cQelPopupMenu *menu) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  bool enabled = IsWindowEnabled(hwnd);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  if (menu->myLabel) {
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    if (!enabled) {
      text = GetSysColor(COLOR_GRAYTEXT);
      // GetSysColor gives 0 when the display has no solid grey. That would paint a disabled label
      // black, so a medium grey stands in.
      if (!text)
        text = RGB(0x80, 0x80, 0x80);
    }
    COLORREF oldText = SetTextColor(dc, text);
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    TextOut(dc, 4, 2, menu->myLabel, static_cast<int>(std::strlen(menu->myLabel)));
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  }
  RECT r;
  GetClientRect(hwnd, &r);
  // In a 60 by 20 client area the box covers columns 0 to 58 and rows 0 to 18, which leaves column
  // 59 and row 19 for the shadow.
  RECT box{r.left, r.top, r.right - 1, r.bottom - 1};
  FrameRect(dc, &box, frame);
  // A one-pixel shadow along the bottom and the right.
  RECT bottom{r.left + 1, r.bottom - 1, r.right, r.bottom};
  RECT right{r.right - 1, r.top + 1, r.right, r.bottom};
  FillRect(dc, &bottom, frame);
  FillRect(dc, &right, frame);
  DeleteObject(frame);
  EndPaint(hwnd, &ps);
}

} // namespace

// ---- The item menu ----

cQelPopupMenuPopup::cQelPopupMenuPopup() {
  SetTypeID(kQelIDMenu);
  initEntry(0, kQelEntryMenu, nullptr);
  HMENU handle = CreatePopupMenu();
  if (!handle)
    Qel_Assert("wpopup", 393);
  menuHandleSet(handle);
}

// Frees the Win32 menu and marks this object; the item objects aren't touched here.
void cQelPopupMenuPopup::destroy() {
  DestroyMenu(menuHandleGet());
  menuHandleSet(nullptr);
  myDestroyed = 1;
}

// Picks come back to the control as WM_COMMAND and are handled in classProc, so none of these
// three handlers is meant to be reached.
void cQelPopupMenuPopup::handleItemActivate(cQelMenuItem *, std::int32_t) { Qel_Assert("wpopup", 407); }
void cQelPopupMenuPopup::HandlePopup() { Qel_Assert("wpopup", 412); }
void cQelPopupMenuPopup::HandleSubMenuPopup(cQelMenu *) { Qel_Assert("wpopup", 417); }

// Looks only at the direct entries, by the number that the add methods gave them; null when there
// is no match.
cQelMenuItem *cQelPopupMenuPopup::getWIN32MenuItem(std::int32_t id) {
  for (cQelMenuItem *item = myFirst; item; item = item->myNext)
    if (item->myID == id)
      return item;
  return nullptr;
}

// ---- The control ----

cQelPopupMenu::cQelPopupMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t visible, std::int32_t kind)
    : cQelControl(parent, x, y, width, height, visible, kind) {
  // The window class must exist before CreateWindow names it.
  registerClass(parent->getWIN32Instance());
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | 0x8C | (visible ? WS_VISIBLE : 0);
  // A width or height of -1 asks for the default, 60 or 20 pixels.
  HWND h =
      CreateWindow("QELPOPUPMENU", "popup", style, x, y, width == -1 ? 60 : width, height == -1 ? 20 : height,
                   parent->toWindowHandle(), nullptr, parent->getWIN32Instance(), nullptr);
  windowHandleSet(h);
  checkWin(h);
  myItemMenu = new cQelPopupMenuPopup();
  myItemCounter = 0;
  myParent->addChild(this);
  saveHandle();
  setWIN32SubclassProc();
  myTraversable = 0;
}

cQelPopupMenu *Qel_PopupMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t visible) {
  return new cQelPopupMenu(parent, x, y, width, height, visible, kQelPopupMenuKind);
}

LRESULT CALLBACK cQelPopupMenu::classProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  cQelWindow *object = Qel_wWindowObject(hwnd);
  // Messages sent while CreateWindow is still running arrive before the object has its handle, so
  // they get the default handling.
  if (!object)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  auto *menu = static_cast<cQelPopupMenu *>(object);
  switch (msg) {
  case WM_LBUTTONDOWN: {
    if (!IsWindowEnabled(hwnd))
      return 0;
    if (!menu->myItemMenu)
      Qel_Assert("wpopup", 251);
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // TrackPopupMenu wants screen coordinates while the click comes in client ones. The picked
    // number isn't returned here: it arrives at this same window as WM_COMMAND.
    ClientToScreen(hwnd, &at);
    TrackPopupMenu(menu->myItemMenu->menuHandleGet(), TPM_LEFTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    return 0;
  }
  case WM_COMMAND:
    // The number in the low word is turned back into its item; a number that matches none is
    // ignored.
    if (menu->myItemMenu)
      if (cQelMenuItem *item = menu->myItemMenu->getWIN32MenuItem(LOWORD(wParam)))
        menu->handleWIN32ItemActivate(item);
    return 0;
  case WM_PAINT: paint(hwnd, menu); return 0;
  case WM_ENABLE:
    // The label's colour depends on the enabled state, so the box is repainted at once.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return 0;
  case WM_DESTROY: menu->myDestroyed = 1; return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The new text is copied before the old label is freed, so passing the pointer got from label()
// works. Null is stored as an empty string.
void cQelPopupMenu::showLabel(const char *text) {
  char *old = myLabel;
  myLabel = Qel_EnvStrDup(text ? text : "");
  if (old)
    Qel_EnvFreePtr(old);
  if (HWND h = toWindowHandle())
    InvalidateRect(h, nullptr, TRUE);
}

void cQelPopupMenu::labelSet(const char *text) { showLabel(text); }

char *cQelPopupMenu::label() { return myLabel; }

// The item menu goes before the control, and its pointer is cleared because classProc, findItem
// and clearItems test it for null.
void cQelPopupMenu::destroy() {
  if (myItemMenu) {
    myItemMenu->destroy();
    myItemMenu = nullptr;
  }
  cQelControl::destroy();
}

void cQelPopupMenu::handleWIN32Destroy() {
  // After destroy() the pointer is already null, so the item menu isn't destroyed a second time.
  if (!myDestroyed && myItemMenu) {
    myItemMenu->destroy();
    myItemMenu = nullptr;
  }
  cQelControl::handleWIN32Destroy();
}

// Takes the first item again and again, which relies on destroy() unlinking it from the list. With
// no items left, numbering can restart at 0 without a clash.
void cQelPopupMenu::clearItems(std::int32_t) {
  if (myItemMenu)
    while (cQelMenuItem *item = myItemMenu->firstItem())
      item->destroy();
  myItemCounter = 0;
}

// Numbers only count up until clearItems, so a deleted item's number isn't given out again: after
// adding 0, 1 and 2 and deleting 1, the next item gets 3. The data pointer is the key by which the
// other methods find the item.
void cQelPopupMenu::addItem(const char *text, void *data) {
  cQelMenuItem *item = Qel_MenuItem(myItemMenu, text, myItemCounter++, "", "", 0, 1);
  item->myUserData = data;
}

void cQelPopupMenu::addCheckedItem(const char *text, void *data, std::int32_t checked) {
  cQelMenuItem *item = Qel_MenuToggle(myItemMenu, text, myItemCounter++, "", "", 0, 1, checked);
  item->myUserData = data;
}

// A separator takes a number and data as well, so deleteItem can find it like an item.
void cQelPopupMenu::addSeparator(void *data) {
  cQelMenuItem *item = Qel_MenuSeparator(myItemMenu, myItemCounter++);
  item->myUserData = data;
}

// Compares the pointers, not what they point to. With duplicate data the first item wins, and null
// finds the first item added with null data.
cQelMenuItem *cQelPopupMenu::findItem(void *data) {
  if (!myItemMenu)
    return nullptr;
  for (cQelMenuItem *item = myItemMenu->firstItem(); item; item = item->nextItem())
    if (item->myUserData == data)
      return item;
  return nullptr;
}

void cQelPopupMenu::deleteItem(void *data) {
  if (cQelMenuItem *item = findItem(data))
    item->destroy();
}

void cQelPopupMenu::RenameItem(void *data, const char *text) {
  if (cQelMenuItem *item = findItem(data))
    item->labelSet(text);
}

void cQelPopupMenu::EnableItem(void *data) {
  if (cQelMenuItem *item = findItem(data))
    item->enable();
}

void cQelPopupMenu::disableItem(void *data) {
  if (cQelMenuItem *item = findItem(data))
    item->disable();
}

void cQelPopupMenu::checkItem(void *data, std::int32_t flag) {
  cQelMenuItem *item = findItem(data);
  // The type test makes the cast valid; plain items and separators are left unchanged.
  if (item && item->myType == kQelEntryToggle)
    static_cast<cQelMenuToggle *>(item)->valueSet(flag);
}

// The parent gets the item's number and data pointer as a notification from this control.
// cQelOptionsMenu overrides this to update its choice first.
void cQelPopupMenu::handleWIN32ItemActivate(cQelMenuItem *item) {
  myParent->handleChildNotify(this, kQelMenuCommandEvent, item->myID, item->myUserData);
}
