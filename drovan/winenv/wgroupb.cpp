// cQelGroupBox: its window class, colours, command routing and traversal.
#include "winenv/wgroupb.h"

#include "corelang/error.h"
#include "corelang/wrapper.h"
#include "win32/wintip.h"
#include "winenv/wpushb.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

namespace {

// Implements a control that holds other controls and stands between them and its own parent.
// Window messages enter through groupBoxProc, which paints the background and hands the rest to
// handleWIN32Message; that one routes notifications to the child concerned and answers colour
// queries with the box's colour and brush. Child events travel the other way, up to the parent
// unchanged. Keyboard traversal walks the child list, descends into nested boxes and, for Tab,
// continues in the parent. The stored brush must follow the stored colour, so code that sets the
// colour replaces the brush too.
constexpr std::int32_t kTab = 9, kReturn = 13;

// Null for a handle without an object and for screen windows; the cast relies on everything else
// being a control.
cQelControl *controlOf(HWND h) {
  cQelWindow *w = Qel_wWindowObject(h);
  return w && w->myContainerCode != kQelContainerScreen ? static_cast<cQelControl *>(w) : nullptr;
}

bool isContainer(cQelWindow *w) { return w->myContainerCode == kQelContainerGroup; }

// The pointer over a child with a tool tip (even a disabled one, which
// gets no mouse messages itself) shows that child's tip.
void relayToChildTip(HWND box, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // This call also finds disabled and hidden children, hence the visibility test, and it returns
  // the box itself when no child is under the point.
  HWND child = ChildWindowFromPoint(box, p);
  if (!child || child == box || !IsWindowVisible(child))
    return;
  cQelControl *c = controlOf(child);
  HWND tip = c ? c->hToolTipGet() : nullptr;
  if (!tip)
    return;
  POINT q = p;
  // If the conversion fails, a point just inside the child's corner stands for the pointer.
  if (!ClientToScreen(box, &q) || !ScreenToClient(child, &q))
    q = POINT{1, 1};
  // The tip gets a made-up mouse move that names the child and uses the child's coordinates, as if
  // the child had received it.
  MSG m{child, WM_MOUSEMOVE, 0, MAKELPARAM(q.x, q.y), 0, {}};
  SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

LRESULT CALLBACK groupBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages sent while the window is being created arrive before the handle leads to an object,
  // so they take the default path.
  auto *box = static_cast<cQelGroupBox *>(controlOf(hwnd));
  if (!box)
    return DefWindowProc(hwnd, msg, wp, lp);
  if (msg == WM_ERASEBKGND) {
    HBRUSH br = CreateSolidBrush(box->bgCrefGet());
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(reinterpret_cast<HDC>(wp), &rc, br);
    // The previous brush is deleted only after the new one has done the painting; storing the new
    // one keeps it alive for the children's colour queries.
    if (HBRUSH old = box->hBrushGet())
      DeleteObject(old);
    box->hBrushSet(br);
    return 1;
  }
  return box->handleWIN32Message(msg, wp, lp);
}

void registerClass(HINSTANCE inst) {
  WNDCLASS wc{};
  // Each constructor comes through here, so a class already known to this instance is left alone.
  if (GetClassInfo(inst, "QELGROUPBOX", &wc))
    return;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = groupBoxProc;
  wc.hInstance = inst;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "QELGROUPBOX";
  if (!RegisterClass(&wc))
    Qel_Fatal("Can't register groupbox class");
}

} // namespace

cQelGroupBox::cQelGroupBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t hasBorder, std::int32_t visible,
                           std::int32_t kind)
    : cQelControl(parent, x, y, width, height, visible, kind) {
  // The class must be registered before createChild can make a window of it.
  registerClass(parent->getWIN32Instance());
  myContainerCode = kQelContainerGroup;
  HWND h = createChild("QELGROUPBOX", "groupbox", hasBorder ? WS_BORDER : 0, x, y, width, height);
  windowHandleSet(h);
  checkWin(h);
  myParent->addChild(this);
  saveHandle();
  setWIN32SubclassProc();
  bgCrefSet(GetSysColor(COLOR_BTNFACE));
  if (HBRUSH old = hBrushGet())
    DeleteObject(old);
  hBrushSet(CreateSolidBrush(bgCrefGet()));
  mySysColorNotify = 1;
  myRed = -1.0;
}

cQelGroupBox *Qel_GroupBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t hasBorder, std::int32_t visible) {
  return new cQelGroupBox(parent, x, y, width, height, hasBorder, visible);
}

void cQelGroupBox::configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  cQelWindow::configure(x, y, width, height);
}

void cQelGroupBox::addChild(cQelWindow *child) { cQelWindow::addChild(child); }

// The focus is dealt with before the child leaves the list. If the child holds the keyboard focus,
// the screen's focus is reset; otherwise only a remembered reference to it is cleared, so the
// screen does not keep pointing at a removed child.
void cQelGroupBox::removeChild(cQelWindow *child) {
  cQelScreenWindow *screen = toScreenWindow();
  HWND h = child->toWindowHandle();
  if (screen && h && GetFocus() == h)
    screen->focusSet(nullptr);
  else if (screen && screen->myFocusChild == child)
    screen->myFocusChild = nullptr;
  cQelWindow::removeChild(child);
}

void cQelGroupBox::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param,
                                     void *data) {
  if (myParent)
    myParent->handleChildNotify(child, message, param, data);
}

// Climbs through nested boxes until a parent answers for itself, so the box needs a parent.
cQelScreenWindow *cQelGroupBox::toScreenWindow() {
  QEL_ASSERT(myParent, "wgroupb", 120);
  return myParent->toScreenWindow();
}

COLORREF cQelGroupBox::bgCrefGet() {
  return myBgCref ? static_cast<COLORREF>(reinterpret_cast<std::uintptr_t>(myBgCref->getVoid())) : 0;
}

// The colour travels as a pointer value in the container. Black is 0 and is kept as no container
// at all, which bgCrefGet reads back as 0.
void cQelGroupBox::bgCrefSet(COLORREF color) {
  void *bits = reinterpret_cast<void *>(static_cast<std::uintptr_t>(color));
  if (!color)
    myBgCref = nullptr;
  else if (myBgCref)
    myBgCref->set(bits);
  else
    myBgCref = Qel_Container(bits);
}

std::int32_t cQelGroupBox::backgroundColorRGBSet(double red, double green, double blue) {
  // Components run from 0 to 1 and are cut, not rounded: 1.0 gives 255 and 0.5 gives 127, which
  // reads back as about 0.498.
  auto byte = [](double v) { return static_cast<BYTE>(static_cast<std::int16_t>(v * 255)); };
  bgCrefSet(RGB(byte(red), byte(green), byte(blue)));
  if (HBRUSH old = hBrushGet())
    DeleteObject(old);
  hBrushSet(CreateSolidBrush(bgCrefGet()));
  // The children are redrawn as well, because their backgrounds come from this box's colour and
  // brush.
  if (HWND h = toWindowHandle())
    RedrawWindow(h, nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  return 1;
}

void cQelGroupBox::backgroundColorRGB(double *red, double *green, double *blue) {
  COLORREF c = bgCrefGet();
  *red = GetRValue(c) / 255.0;
  *green = GetGValue(c) / 255.0;
  *blue = GetBValue(c) / 255.0;
}

LRESULT cQelGroupBox::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = toWindowHandle();
  switch (msg) {
  case WM_COMMAND:
    // The child receives the notification code in place of a message number, so its handler must
    // expect such codes.
    if (cQelControl *c = controlOf(reinterpret_cast<HWND>(lParam)))
      c->handleWIN32Message(HIWORD(wParam), 0, 0);
    return 0;
  case WM_HSCROLL:
  case WM_VSCROLL:
    if (cQelControl *c = controlOf(reinterpret_cast<HWND>(lParam)))
      if (c->myKind == kQelScrollBarKind)
        c->handleWIN32Message(msg, wParam, 0); // with the thumb's position
    return 0;
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORSCROLLBAR:
  case WM_CTLCOLORSTATIC: {
    cQelControl *c = controlOf(reinterpret_cast<HWND>(lParam));
    if (!c)
      break;
    HDC dc = reinterpret_cast<HDC>(wParam);
    // The child's own brush wins, then the box's; in both cases the text colour is the child's and
    // the background colour the box's. With neither brush the parent is asked, whichever of the
    // colour messages arrived.
    if (HBRUSH own = c->hBrushGet()) {
      SetTextColor(dc, c->colorRef());
      SetBkColor(dc, bgCrefGet());
      return reinterpret_cast<LRESULT>(own);
    }
    SetTextColor(dc, c->colorRef());
    SetBkColor(dc, bgCrefGet());
    if (HBRUSH mine = hBrushGet())
      return reinterpret_cast<LRESULT>(mine);
    if (myParent && myParent->toWindowHandle())
      return SendMessage(myParent->toWindowHandle(), WM_CTLCOLORSTATIC, wParam, lParam);
    break;
  }
  case WM_MOUSEMOVE: relayToChildTip(h, lParam); break;
  // Walks over the child list test this mark to skip windows that are gone.
  case WM_DESTROY: myDestroyed = 1; return 0;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

void cQelGroupBox::disable() {
  HWND h = toWindowHandle();
  HWND focus = GetFocus();
  // A disabled window can keep the keyboard focus, so focus on the box or anything nested in it
  // moves to the screen window first.
  if (focus && (focus == h || IsChild(h, focus)))
    if (cQelScreenWindow *s = toScreenWindow())
      Qel_SetFocus(s->toWindowHandle());
  cQelControl::disable();
}

void cQelGroupBox::saveValue() {
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    if (!c->myDestroyed)
      static_cast<cQelControl *>(c)->saveValue();
  cQelControl::saveValue();
}

void cQelGroupBox::restoreValue() {
  // Without a saved state the children are not touched either, so they cannot be restored apart
  // from the box.
  if (!myStateSaved)
    return;
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    if (!c->myDestroyed)
      static_cast<cQelControl *>(c)->restoreValue();
  cQelControl::restoreValue();
}

// Returns 1 when the key was dealt with and 0 when not. A null start means that the box is being
// entered from outside.
std::int32_t cQelGroupBox::processWIN32Traversal(cQelWindow *start, std::int32_t key,
                                                 std::int32_t modifiers) {
  bool tabbing = key == kTab;
  bool forward;
  // The modifier bit of value 4 turns Tab backwards.
  if (tabbing)
    forward = !(modifiers & 4);
  else if (key == VK_LEFT || key == VK_UP)
    forward = false;
  else if (key == VK_RIGHT || key == VK_DOWN)
    forward = true;
  else if (key == kReturn) {
    // Return counts as handled even when there is no default button to activate.
    cQelScreenWindow *s = toScreenWindow();
    cQelPushButton *b = s ? s->myCurrentDefaultButton : nullptr;
    if (b && !b->myDestroyed && b->isEnabled())
      b->activate();
    return 1;
  } else {
    return 0;
  }
  // A radio button box is entered at its selected button.
  if (!start && (start = traversalStart()))
    start = forward ? start->myPrevSibling : start->myNextSibling;
  // Arrow keys wrap round at the ends of the list; Tab gets null there, so that it can leave the
  // box.
  auto step = [&](cQelWindow *w) -> cQelWindow * {
    cQelWindow *n = forward ? w->myNextSibling : w->myPrevSibling;
    if (!n && !tabbing)
      n = forward ? myFirstChild : myLastChild;
    return n;
  };
  cQelWindow *from = start;
  // Entry at a selected button was prepared by stepping one back, so this step lands on it. If it
  // is the first child and the way is forward, stepping back gave null, and myFirstChild is that
  // same button.
  cQelWindow *first = from ? step(from) : (forward ? myFirstChild : myLastChild);
  // With children A, B, C and Right pressed on B, the order is C, A, B: the starting control is
  // tried last and then the walk ends. Without a start it ends when the next step would return to
  // first.
  for (cQelWindow *c = first; c; c = step(c) == first ? nullptr : step(c)) {
    auto *k = static_cast<cQelControl *>(c);
    HWND h = c->toWindowHandle();
    if (k->myTraversable && h && IsWindowVisible(h) && IsWindowEnabled(h)) {
      bool accepts = false;
      switch (k->myKind) {
      case kQelPushButtonKind:
      case kQelCheckBoxKind:
      case kQelTextEditKind:
      case kQelListBoxKind:
      case kQelEditWindowKind:
      case kQelComboBoxKind:
      case kQelEditorKind: accepts = true; break;
      case kQelGroupBoxKind:
      case kQelRadioBoxKind:
        // The nested box is given an arrow key even while tabbing. With nothing to focus it then
        // returns 0 and this walk goes on; a Tab would make it call back into its parent.
        if (c->processWIN32Traversal(nullptr, forward ? VK_RIGHT : VK_LEFT, 0))
          return 1;
        break;
      }
      // Arrow keys also stop at control kinds not listed above, but not at a group container.
      if (!accepts && !tabbing && !isContainer(c))
        accepts = true;
      if (accepts) {
        if (tabbing)
          Qel_wTabFocus(h);
        else
          Qel_SetFocus(h);
        return 1;
      }
    }
    if (c == from)
      break;
  }
  // The parent goes on from this box with the same key, so Tab order continues after it.
  if (tabbing && myParent)
    return myParent->processWIN32Traversal(this, key, modifiers);
  return 0;
}
