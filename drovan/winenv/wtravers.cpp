// Keyboard traversal among a screen window's controls, the remembered focus
// control and the default push button.
#include "corelang/array.h"
#include "corelang/error.h"
#include "winenv/wcontrol.h"
#include "winenv/wpushb.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include "corelang/mem/memcs.h"

#include <cstring>

namespace {

// Steers the keyboard focus through the children of a screen window and remembers the control that
// holds it and the push button that Return activates. A key enters at processWIN32Traversal:
// Return goes to the current default button, while Tab follows the order stored by
// traversalOrderSet, when there is one, and otherwise the ring of siblings. Both walks hand a
// group an arrow key so that it picks its own member, and pass over hidden or disabled controls.
constexpr std::int32_t kReturn = 13;
constexpr std::int32_t kTab = 9;
constexpr std::int32_t kRight = 39;
constexpr std::int32_t kLeft = 37;

bool usableNow(cQelWindow *w) {
  HWND h = w->toWindowHandle();
  return h && IsWindowVisible(h) && IsWindowEnabled(h);
}

bool isControl(cQelWindow *w) { return w->myContainerCode != kQelContainerScreen; }

} // namespace

// The inner edit window of an editor is not given out: the caller gets the editor, its parent.
cQelControl *cQelScreenWindow::focus() {
  cQelControl *f = myFocusChild;
  if (f && f->myKind == kQelEditWindowKind) {
    cQelWindow *editor = f->myParent;
    if (!editor || editor->myKind != kQelEditorKind)
      Qel_Assert("wscreenw", 338);
    return static_cast<cQelControl *>(editor);
  }
  return f;
}

void cQelScreenWindow::focusSet(cQelControl *control) {
  if (myDestroyed)
    return;
  // Null takes the focus off the controls: the window itself gets it if enabled, and no control is
  // remembered.
  if (!control) {
    HWND work = toWindowHandle();
    if (work && IsWindowEnabled(work))
      SetFocus(work);
    myFocusChild = nullptr;
    return;
  }
  if (control->myDestroyed || control->myContainerCode != kQelContainerControl || !control->isEnabled())
    return;
  switch (control->myKind) {
  case kQelPushButtonKind:
  case kQelCheckBoxKind:
  case kQelRadioButtonKind:
  case kQelTextEditKind:
  case kQelListBoxKind:
  case kQelComboBoxKind:
  case kQelEditorKind:
    control->focusSet();
    myFocusChild = control;
    return;
  default: return;
  }
}

void cQelScreenWindow::traversalOrderSet(cQelArray *controls) {
  std::int32_t n = controls ? controls->nElements() : 0;
  if (n <= 0) {
    myTraversalList = nullptr;
    myTraversalLength = 0;
    return;
  }
  auto **list =
      static_cast<cQelControl **>(Qel_MemCsAllocate(static_cast<unsigned>(n) * sizeof(cQelControl *), 0, 1));
  // Elements are Any values or 32-bit object addresses, by the array's type.
  for (std::int32_t i = 0; i < n; ++i) {
    const char *at = controls->GetElementAddress(i, 0, 0);
    // The element size tells the two forms apart. An untagged Any becomes a null entry, which
    // doUserTraversal skips.
    if (controls->elementSize() == static_cast<short>(sizeof(Any))) {
      Any v;
      std::memcpy(&v, at, sizeof v);
      list[i] = v.isTagged() ? static_cast<cQelControl *>(v.payloadPointer()) : nullptr;
    } else {
      std::uint32_t low;
      std::memcpy(&low, at, sizeof low);
      list[i] = reinterpret_cast<cQelControl *>(static_cast<std::uintptr_t>(low));
    }
  }
  myTraversalList = list;
  myTraversalLength = n;
}

void cQelScreenWindow::defaultButtonSet(cQelPushButton *button) {
  // Null runs through setDefaultButtonChild so that the present default button also loses its
  // default state.
  if (button)
    button->defaultSet(1);
  else
    setDefaultButtonChild(nullptr);
  myDefaultButton = button;
}

void cQelScreenWindow::setDefaultButtonChild(cQelPushButton *button) {
  cQelPushButton *current = myCurrentDefaultButton;
  if (current && current != button && !current->myDestroyed)
    current->defaultSet(0);
  myCurrentDefaultButton = button;
  myDefaultButton = button;
}

void cQelScreenWindow::removeChild(cQelWindow *child) {
  if (isControl(child)) {
    // Done before the child leaves: focus still in its Win32 window moves to the screen window,
    // otherwise only the memory of it is cleared.
    HWND h = child->toWindowHandle();
    if (h && GetFocus() == h)
      focusSet(nullptr);
    else if (child == myFocusChild)
      myFocusChild = nullptr;
  }
  cQelWindow::removeChild(child);
}

std::int32_t cQelScreenWindow::processWIN32Traversal(cQelWindow *start, std::int32_t key,
                                                     std::int32_t modifiers) {
  if (key == kReturn) {
    cQelPushButton *b = myCurrentDefaultButton;
    if (b && !b->myDestroyed && b->isEnabled())
      b->activate();
    // Return counts as handled even when no button could be activated.
    return 1;
  }
  if (key != kTab)
    return 0;
  bool forward = !(modifiers & 4);
  // With no start, Tab begins at the last child, because the first step wraps round to the first.
  if (!start)
    start = forward ? myLastChild : myFirstChild;
  if (!start)
    return 0;
  if (myTraversalList && doUserTraversal(start, forward))
    return 1;
  cQelWindow *w = start;
  for (;;) {
    w = forward ? (w->myNextSibling ? w->myNextSibling : myFirstChild)
                : (w->myPrevSibling ? w->myPrevSibling : myLastChild);
    if (!w)
      return 0;
    if (isControl(w) && static_cast<cQelControl *>(w)->myTraversable && usableNow(w)) {
      if (w->myContainerCode == kQelContainerGroup) {
        if (w->processWIN32Traversal(nullptr, forward ? kRight : kLeft, 0))
          return 1;
      } else {
        Qel_wTabFocus(w->toWindowHandle());
        return 1;
      }
    }
    // Tested only after the control was tried, so a lone usable control gets the focus again.
    if (w == start)
      return 0;
  }
}

std::int32_t cQelScreenWindow::doUserTraversal(cQelWindow *start, std::int32_t forward) {
  std::int32_t n = myTraversalLength;
  if (n < 2 || !myTraversalList)
    return 0;
  std::int32_t at = -1;
  for (std::int32_t i = 0; i < n; ++i)
    if (myTraversalList[i] == start)
      at = i;
  // A start outside the list gives 0, and the caller falls back to the sibling order.
  if (at < 0)
    return 0;
  for (std::int32_t k = 1; k < n; ++k) {
    // Adding n keeps the backward index from going negative: with n = 4 and at = 0, k = 1 gives 3.
    // k stops short of n, so the start's own position is not tried again.
    std::int32_t i = forward ? (at + k) % n : (at - k + n) % n;
    cQelControl *c = myTraversalList[i];
    if (!c || !c->myTraversable || c->myKind == kQelGroupBoxKind || c->myKind == kQelRadioButtonKind)
      continue;
    if (c->myKind == kQelTextEditKind && c->readOnly())
      continue;
    if (!usableNow(c))
      continue;
    if (c->myKind == kQelRadioBoxKind) {
      if (c->processWIN32Traversal(nullptr, forward ? kRight : kLeft, 0))
        return 1;
      continue;
    }
    Qel_wTabFocus(c->toWindowHandle());
    return 1;
  }
  return 0;
}
