// cQelListBox: creation, the list operations over the LB_ messages, the
// horizontal extent, the notifications of the "LISTBOX" window, and save
// and restore.
#include "winenv/wlistbx.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "win32/winlist.h"
#include "winenv/wdrag.h"
#include "winenv/wscreenw.h"
#include "winenv/wtexted.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the item's length first, then its text. A position the list does not have makes
// LB_GETTEXTLEN negative and gives an empty string, just as a blank item does, so callers that
// must tell them apart check beforehand.
std::string textOf(HWND h, std::int32_t position) {
  LRESULT n = SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(position), 0);
  if (n < 0)
    return {};
  // LB_GETTEXT also writes the closing null, so the buffer is one byte longer than the text: "abc"
  // needs 4 bytes and is trimmed back to 3.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

} // namespace

cQelListBox::cQelListBox(std::int32_t kind, cQelWindow *parent, std::int32_t x, std::int32_t y,
                         std::int32_t width, std::int32_t height, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kind) {
  SetTypeID(kQelIDListBox);
}

cQelListBox::cQelListBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t singleSelection, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelListBoxKind) {
  SetTypeID(kQelIDListBox);
  // LBS_NOTIFY makes the list send LBN_SELCHANGE and LBN_DBLCLK, which handleWIN32Message turns
  // into parent events. Without LBS_SORT, items stay where they are put.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
  if (visible)
    style |= WS_VISIBLE;
  if (!singleSelection)
    style |= LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
  QEL_ASSERT(myParent && myParent->toWindowHandle(), "wlistbx", 60);
  HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "LISTBOX", "listbox", style, x, y, width, height,
                          myParent->toWindowHandle(), nullptr, myParent->getWIN32Instance(), nullptr);
  mySingleSelection = singleSelection != 0;
  finishCreation(h);
  myHasBorder = GetSystemMetrics(SM_CXBORDER);
  claimFocusChild();
}

cQelListBox *Qel_ListBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t singleSelection, std::int32_t visible) {
  return new cQelListBox(parent, x, y, width, height, singleSelection, visible);
}

char *cQelListBox::itemText(std::int32_t position) {
  std::string s = textOf(toWindowHandle(), position);
  return Qel_NCopyString(s.c_str(), static_cast<std::int32_t>(s.size()));
}

// Single selection moves the one current item and looks at neither select nor extend. Otherwise a
// zero extend first clears the whole selection, since -1 as the item in LB_SETSEL means every
// item.
void cQelListBox::selectItem(std::int32_t position, std::int32_t select, std::int32_t extend, std::int32_t) {
  HWND h = toWindowHandle();
  // A negative position must not get through: -1 would clear the selection with LB_SETCURSEL and
  // address every item with LB_SETSEL.
  position = std::max(position, 0);
  if (mySingleSelection) {
    SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
    return;
  }
  if (!extend)
    SendMessage(h, LB_SETSEL, FALSE, -1);
  SendMessage(h, LB_SETSEL, select != 0, position);
}

void cQelListBox::selectAllItems() {
  if (!mySingleSelection)
    SendMessage(toWindowHandle(), LB_SETSEL, TRUE, -1);
}

void cQelListBox::deselectAllItems() {
  if (mySingleSelection)
    SendMessage(toWindowHandle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  else
    SendMessage(toWindowHandle(), LB_SETSEL, FALSE, -1);
}

std::int32_t cQelListBox::textWidth(const char *text) {
  HWND h = toWindowHandle();
  HDC dc = GetDC(h);
  HGDIOBJ old = fontHandleGet() ? SelectObject(dc, fontHandleGet()) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &size);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(h, dc);
  return size.cx;
}

// The extent only grows here, so removing the widest item leaves the scroll range as it was until
// fillList sets it anew. With a text 180 wide, a scroll bar of 17 and an extent of 150, the new
// extent is 197.
void cQelListBox::widenExtent(const char *text) {
  HWND h = toWindowHandle();
  std::int32_t wanted = textWidth(text) + GetSystemMetrics(SM_CXVSCROLL);
  if (wanted > SendMessage(h, LB_GETHORIZONTALEXTENT, 0, 0))
    SendMessage(h, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(wanted), 0);
}

void cQelListBox::insertItem(const char *text, std::int32_t position) {
  if (!text)
    text = "";
  // LB_INSERTSTRING takes -1 as the end of the list; the clamp makes a negative position mean the
  // front instead.
  SendMessage(toWindowHandle(), LB_INSERTSTRING, static_cast<WPARAM>(std::max(position, 0)),
              reinterpret_cast<LPARAM>(text));
  widenExtent(text);
}

void cQelListBox::appendItem(const char *text) {
  if (!text)
    text = "";
  SendMessage(toWindowHandle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  widenExtent(text);
}

// The list box has no message to replace a text, so the new one goes in at position and the old
// one, pushed to position + 1, is deleted: for 2, the old item is removed at 3. The position must
// name an existing item; one past the end inserts, finds nothing to delete and trips the
// assertion.
void cQelListBox::itemTextSet(const char *text, std::int32_t position) {
  HWND h = toWindowHandle();
  if (!text)
    text = "";
  SendMessage(h, WM_SETREDRAW, FALSE, 0);
  LRESULT r = SendMessage(h, LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
  if (r == LB_ERR || r == LB_ERRSPACE) {
    SendMessage(h, WM_SETREDRAW, TRUE, 0);
    Qel_RuntimeError("Unable to set item text in list box");
  }
  SendMessage(h, WM_SETREDRAW, TRUE, 0);
  LRESULT d = SendMessage(h, LB_DELETESTRING, static_cast<WPARAM>(position + 1), 0);
  QEL_ASSERT(d != LB_ERR, "wlistbx", 310);
  InvalidateRect(h, nullptr, TRUE);
  widenExtent(text);
}

// Tests the position itself because textOf would return an empty string for a bad one, and the
// append would then look like a plain new text.
void cQelListBox::appendtoItem(const char *text, std::int32_t position) {
  // The joined text is built whole: no fixed buffer to cut it.
  if (SendMessage(toWindowHandle(), LB_GETTEXTLEN, static_cast<WPARAM>(position), 0) < 0)
    Qel_RuntimeError("Unable to set item text in list box");
  std::string joined = textOf(toWindowHandle(), position) + (text ? text : "");
  itemTextSet(joined.c_str(), position);
}

// Measures every text while adding, so the extent is set once from the widest and can shrink,
// unlike in widenExtent. With a count below 1 the array is not read, so it may then be null.
void cQelListBox::fillList(const char *const *texts, std::int32_t count) {
  HWND h = toWindowHandle();
  SendMessage(h, LB_RESETCONTENT, 0, 0);
  if (count < 1)
    return;
  SendMessage(h, WM_SETREDRAW, FALSE, 0);
  std::int32_t widest = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const char *t = texts[i] ? texts[i] : "";
    SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    widest = std::max(widest, textWidth(t));
  }
  SendMessage(h, WM_SETREDRAW, TRUE, 0);
  SendMessage(h, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + GetSystemMetrics(SM_CXVSCROLL)), 0);
  InvalidateRect(h, nullptr, TRUE);
}

void cQelListBox::deleteItems(std::int32_t position, std::int32_t count) {
  HWND h = toWindowHandle();
  position = std::max(position, 0);
  if (position == 0 && count == nItems()) {
    SendMessage(h, LB_RESETCONTENT, 0, 0);
    return;
  }
  // Each deletion moves the later items up, so the same position is deleted again: position 2 with
  // count 3 removes what were items 2, 3 and 4.
  for (std::int32_t i = 0; i < count; ++i)
    SendMessage(h, LB_DELETESTRING, static_cast<WPARAM>(position), 0);
}

void cQelListBox::scrollTo(std::int32_t position) {
  SendMessage(toWindowHandle(), LB_SETTOPINDEX, static_cast<WPARAM>(std::max(position, 0)), 0);
}

std::int32_t cQelListBox::search(const char *text, std::int32_t start) {
  HWND h = toWindowHandle();
  start = std::max(start, 0);
  if (text && *text)
    return static_cast<std::int32_t>(
        SendMessage(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  // Empty or null text means the first blank item: this loop looks at start itself and goes to the
  // end without wrapping, giving -1 when there is none.
  std::int32_t n = nItems();
  for (std::int32_t i = start; i < n; ++i)
    if (SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) == 0)
      return i;
  return -1;
}

// The buffer needs room for maxLength + 1 bytes, as the closing null comes on top: with maxLength
// 3, "abcde" is stored as "abc" and a null.
void cQelListBox::item(std::int32_t position, char *buffer, std::int32_t maxLength) {
  position = std::max(position, 0);
  if (position >= nItems())
    Qel_RuntimeError("Illegal list position %d passed to item()", position);
  if (!buffer || maxLength < 0)
    return;
  std::string s = textOf(toWindowHandle(), position);
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(maxLength));
  memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
}

// The caller gets a malloc'd array to hand to freeSelectedPositionsList with the same count. With
// nothing selected, single selection returns 0 and multiple selection returns 1 with a count of 0,
// so callers test the count as well.
std::int32_t cQelListBox::selectedPositions(std::int32_t **list, std::int32_t *count) {
  HWND h = toWindowHandle();
  *list = nullptr;
  *count = 0;
  if (mySingleSelection) {
    auto sel = static_cast<std::int32_t>(SendMessage(h, LB_GETCURSEL, 0, 0));
    if (sel < 0)
      return 0;
    *list = static_cast<std::int32_t *>(malloc(sizeof(std::int32_t)));
    **list = sel;
    *count = 1;
    return 1;
  }
  auto n = static_cast<std::int32_t>(SendMessage(h, LB_GETSELCOUNT, 0, 0));
  if (n > 0) {
    std::vector<int> got(static_cast<std::size_t>(n));
    n = static_cast<std::int32_t>(
        SendMessage(h, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(got.data())));
    *list = static_cast<std::int32_t *>(malloc(sizeof(std::int32_t) * static_cast<std::size_t>(n)));
    std::copy(got.begin(), got.begin() + n, *list);
  }
  *count = std::max(n, 0);
  return 1;
}

void cQelListBox::freeSelectedPositionsList(std::int32_t *list, std::int32_t count) {
  if (list && count)
    free(list);
}

std::int32_t cQelListBox::nItems() {
  return static_cast<std::int32_t>(SendMessage(toWindowHandle(), LB_GETCOUNT, 0, 0));
}

std::int32_t cQelListBox::nVisibleItems() {
  HWND h = toWindowHandle();
  RECT rc;
  GetClientRect(h, &rc);
  auto item = static_cast<std::int32_t>(SendMessage(h, LB_GETITEMHEIGHT, 0, 0));
  return item > 0 ? (rc.bottom - rc.top) / item : 0;
}

std::int32_t cQelListBox::topPos() {
  return static_cast<std::int32_t>(SendMessage(toWindowHandle(), LB_GETTOPINDEX, 0, 0));
}

std::int32_t cQelListBox::locateItem(std::int32_t y, std::int32_t after) {
  std::int32_t n = nItems();
  if (n == 0)
    return 0;
  auto h = static_cast<std::int32_t>(SendMessage(toWindowHandle(), LB_GETITEMHEIGHT, 0, 0));
  if (h <= 0)
    return 0;
  // Half a row is added so that the lower half of a row counts as the next position. With rows of
  // 16 and top item 3, y = 26 gives 3 + 34 / 16 = 5, and without after it gives 4.
  if (after)
    y += h / 2;
  // The limit is n, not n - 1, so the space below the last item gives the position after it.
  return std::min(topPos() + y / h, n);
}

void cQelListBox::handleItemSelect(std::int32_t position) {
  if (myParent)
    myParent->handleChildNotify(this, kQelValueChangedEvent, position, nullptr);
}

void cQelListBox::handleItemActivate(std::int32_t position) {
  if (myParent)
    myParent->handleChildNotify(this, kQelDoubleClickEvent, position, nullptr);
}

void cQelListBox::handleItemArm(std::int32_t position) {
  if (myParent)
    myParent->handleChildNotify(this, kQelArmEvent, position, nullptr);
}

void cQelListBox::uContentsSet(const char *text) {
  std::vector<std::string> lines;
  if (text && *text) {
    const char *p = text;
    while (*p) {
      // Each break character ends one item, so "a\n\nb" gives a, a blank item and b, while a break
      // at the very end adds nothing.
      std::size_t n = strcspn(p, "\r\n");
      lines.emplace_back(p, n);
      p += n;
      if (*p)
        ++p;
    }
  }
  // The pointers are collected after lines is complete, since growing the vector can move the
  // strings and leave earlier pointers dangling.
  std::vector<const char *> texts;
  for (const std::string &s : lines)
    texts.push_back(s.c_str());
  fillList(texts.data(), static_cast<std::int32_t>(texts.size()));
}

void cQelListBox::uAppendItems(cQelArray *items) {
  if (!items)
    return;
  std::int32_t n = items->nElements();
  for (std::int32_t i = 0; i < n; ++i)
    appendItem(items->getString(i));
}

LRESULT cQelListBox::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = toWindowHandle();
  std::int32_t *list = nullptr, count = 0;
  switch (msg) {
  case WM_LBUTTONDOWN: {
    if (!mySingleSelection)
      break;
    cQelScreenWindow *screen = toScreenWindow();
    if (!screen || screen->myKind != kQelLanguageWindowKind)
      break;
    if (!selectedPositions(&list, &count))
      break;
    std::int32_t sel = list[0];
    freeSelectedPositionsList(list, count);
    // The left button bit is set only while the arm handler runs, so code called from it sees the
    // button as down.
    screen->myButtonsDown |= 1;
    gQel_DragState = 0;
    handleItemArm(sel);
    screen->myButtonsDown &= ~1;
    // A drag started by the arm handler took the mouse; the list's own
    // tracking still waits for the release.
    if (gQel_DragState) {
      gQel_DragState = 0;
      PostMessage(h, WM_LBUTTONUP, wParam, lParam);
    }
    break;
  }
  case LBN_SELCHANGE:
    // With multiple selection no one position describes the change, so the parent gets -1 and has
    // to ask for the list.
    if (selectedPositions(&list, &count) && count > 0)
      handleItemSelect(mySingleSelection ? list[0] : -1);
    freeSelectedPositionsList(list, count);
    break;
  case LBN_DBLCLK:
    if (selectedPositions(&list, &count) && count > 0)
      handleItemActivate(list[0]);
    freeSelectedPositionsList(list, count);
    break;
  case WM_RBUTTONDOWN: Qel_wReportRightMouse(this, wParam, lParam); break;
  }
  return 1;
}

void cQelListBox::saveValue() {
  HWND h = toWindowHandle();
  mySavedCount = nItems();
  mySavedItems = nullptr;
  mySavedSelection = nullptr;
  if (mySavedCount > 0) {
    // Items are kept whole, whatever their length.
    mySavedItems = Qel_Array(kQelTypeString, mySavedCount);
    mySavedSelection = Qel_Array(kQelTypeChar, mySavedCount);
    for (std::int32_t i = 0; i < mySavedCount; ++i) {
      mySavedItems->set(itemText(i), i);
      bool on = SendMessage(h, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
      mySavedSelection->set(static_cast<char>(on), i);
    }
  }
  cQelControl::saveValue();
}

void cQelListBox::restoreValue() {
  if (!myStateSaved)
    return;
  if (mySavedCount <= 0) {
    deleteItems(0, nItems());
  } else {
    QEL_ASSERT(mySavedItems, "wlistbx", 700);
    std::vector<const char *> texts(static_cast<std::size_t>(mySavedCount));
    for (std::int32_t i = 0; i < mySavedCount; ++i)
      texts[static_cast<std::size_t>(i)] = mySavedItems->getString(i);
    fillList(texts.data(), mySavedCount);
    // fillList has emptied the selection, and extend is 1 so each call adds its item; 0 would
    // clear the ones selected before it.
    if (mySavedSelection)
      for (std::int32_t i = 0; i < mySavedCount; ++i)
        if (mySavedSelection->getChar(i))
          selectItem(i, 1, 1, 0);
  }
  cQelControl::restoreValue();
}
