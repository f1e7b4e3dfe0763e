// cQelComboBox: creation, the list operations over the CB_ messages, the
// text value, the type-ahead of read-only combos and the notifications of
// the "COMBOBOX" window.
#include "winenv/wcombobx.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "corelang/wrapper.h"
#include "win32/wincombo.h"
#include "winenv/wlanghooks.h"
#include "winenv/wscreenw.h"
#include "winenv/wtexted.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// For a drop-down combo box the window height includes the opened list, so this fixed height is
// used whatever height the caller asks for.
constexpr std::int32_t kDroppedHeight = 250;

// The first child whose class is exactly "Edit".
HWND findEditChild(HWND combo) {
  for (HWND c = GetWindow(combo, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[8];
    // The buffer takes seven characters and the terminator; a longer class name is cut to seven
    // and fails the test for 4.
    if (GetClassName(c, cls, sizeof cls) == 4 && strcmp(cls, "Edit") == 0)
      return c;
  }
  return nullptr;
}

} // namespace

cQelComboBox::cQelComboBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t visible, std::int32_t editable)
    : cQelListBox(kQelComboBoxKind, parent, x, y, width, height, visible) {
  SetTypeID(kQelIDComboBox);
  QEL_ASSERT(myParent && myParent->toWindowHandle(), "wcombobx", 60);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_AUTOHSCROLL |
                (editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  if (visible)
    style |= WS_VISIBLE;
  HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "COMBOBOX", "combobox", style, x, y, width == -1 ? 60 : width,
                          kDroppedHeight, myParent->toWindowHandle(), nullptr, myParent->getWIN32Instance(),
                          nullptr);
  windowHandleSet(h);
  controlFontSet(nullptr, 0, 0);
  myEditable = editable != 0;
  myTextTyped = 0;
  myParent->addChild(this);
  saveHandle();
  // CBS_DROPDOWNLIST has no edit field, so only an editable combo looks for one. The field's user
  // data points back to this object.
  if (myEditable)
    if (HWND edit = findEditChild(h)) {
      SetWindowLongPtr(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      hEditWinSet(edit);
    }
  setWIN32SubclassProc();
  claimFocusChild();
}

cQelComboBox *Qel_ComboBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t visible, std::int32_t editable) {
  return new cQelComboBox(parent, x, y, width, height, visible, editable);
}

HWND cQelComboBox::hEditWinGet() const { return hEditWin ? static_cast<HWND>(hEditWin->getVoid()) : nullptr; }

// A null handle drops the container; otherwise an existing container is given the new handle
// instead of being replaced.
void cQelComboBox::hEditWinSet(HWND edit) {
  if (!edit)
    hEditWin = nullptr;
  else if (hEditWin)
    hEditWin->set(static_cast<void *>(edit));
  else
    hEditWin = Qel_Container(static_cast<void *>(edit));
}

void cQelComboBox::sizeSet(std::int32_t width, std::int32_t) { cQelControl::sizeSet(width, kDroppedHeight); }

// Returns the item at its full length. For a position the window does not have, CB_GETLBTEXTLEN
// answers -1 and the result is an empty string, so callers that must tell the two apart ask for
// the length themselves.
std::string cQelComboBox::itemString(std::int32_t position) {
  HWND h = toWindowHandle();
  LRESULT n = SendMessage(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(position), 0);
  if (n < 0)
    return {};
  // CB_GETLBTEXT also writes a terminator; the extra character makes room for it and is cut off
  // afterwards.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

char *cQelComboBox::itemText(std::int32_t position) {
  std::string s = itemString(position);
  return Qel_NCopyString(s.c_str(), static_cast<std::int32_t>(s.size()));
}

// Takes the selected item while the list is open and nothing was typed or set since the last
// selection; in all other cases it takes the window text. The result is a new string.
char *cQelComboBox::text() {
  HWND h = toWindowHandle();
  auto sel = static_cast<std::int32_t>(SendMessage(h, CB_GETCURSEL, 0, 0));
  std::string t;
  // The item under the pointer of a dropped-down list, whole.
  if (!myTextTyped && SendMessage(h, CB_GETDROPPEDSTATE, 0, 0) && sel >= 0) {
    t = itemString(sel);
  } else {
    int n = GetWindowTextLength(h);
    t.assign(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowText(h, t.data(), n + 1);
    t.resize(static_cast<std::size_t>(n));
  }
  return Qel_NCopyString(t.c_str(), static_cast<std::int32_t>(t.size()));
}

// An editable combo accepts any text and marks it as typed. A read-only one can only select a
// matching item, and a text that is not in the list changes nothing; uTextSet raises the error for
// that case beforehand.
void cQelComboBox::textSet(const char *text) {
  if (myEditable) {
    myTextTyped = 1;
    SetWindowText(toWindowHandle(), text ? text : "");
    return;
  }
  std::int32_t i = search(text, 0);
  if (i >= 0)
    selectItem(i, 1, 0, 0);
}

void cQelComboBox::reportValueChangedSet(std::int32_t flag) {
  if (myEditable)
    myReportValueChanged = flag != 0;
}

void cQelComboBox::navigateOnReturnSet(std::int32_t flag) { myNavigateOnReturn = flag && myEditable; }

// The -1 marks edited text, where handleItemSelect passes the position of the chosen item.
void cQelComboBox::handleValueChanged() {
  if (myParent)
    myParent->handleChildNotify(this, kQelValueChangedEvent, -1, nullptr);
}

void cQelComboBox::handleItemSelect(std::int32_t position) {
  if (myParent)
    Qel_wPostWindowEvent(myParent, this, kQelValueChangedEvent, position, nullptr);
}

void cQelComboBox::selectItem(std::int32_t position, std::int32_t select, std::int32_t, std::int32_t) {
  if (!select)
    return;
  // CB_SETCURSEL takes -1 as a request to clear the selection, so negative positions are raised to
  // the first item.
  SendMessage(toWindowHandle(), CB_SETCURSEL, static_cast<WPARAM>(std::max(position, 0)), 0);
  myTextTyped = 0;
}

// CB_INSERTSTRING takes -1 as the end of the list; raising negative positions to 0 puts the text
// first instead.
void cQelComboBox::insertItem(const char *text, std::int32_t position) {
  SendMessage(toWindowHandle(), CB_INSERTSTRING, static_cast<WPARAM>(std::max(position, 0)),
              reinterpret_cast<LPARAM>(text ? text : ""));
}

// The window is created without CBS_SORT, so CB_ADDSTRING adds at the end.
void cQelComboBox::appendItem(const char *text) {
  SendMessage(toWindowHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

// There is no message that changes an item's text, so the new text is inserted in front of the old
// item, which is then deleted one place further on: for position 2, at 3. Inserting first means
// that a failed insertion leaves the list as it was.
void cQelComboBox::itemTextSet(const char *text, std::int32_t position) {
  HWND h = toWindowHandle();
  LRESULT r = SendMessage(h, CB_INSERTSTRING, static_cast<WPARAM>(position),
                          reinterpret_cast<LPARAM>(text ? text : ""));
  if (r == CB_ERR || r == CB_ERRSPACE)
    Qel_RuntimeError("Unable to set item text in combo box");
  LRESULT d = SendMessage(h, CB_DELETESTRING, static_cast<WPARAM>(position + 1), 0);
  QEL_ASSERT(d != CB_ERR, "wcombobx", 420);
}

void cQelComboBox::appendtoItem(const char *text, std::int32_t position) {
  // itemString gives an empty string for a bad position too, so the position is tested here before
  // anything is joined.
  if (SendMessage(toWindowHandle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(position), 0) < 0)
    Qel_RuntimeError("Unable to set item text in combo box");
  std::string joined = itemString(position) + (text ? text : "");
  itemTextSet(joined.c_str(), position);
}

void cQelComboBox::fillList(const char *const *texts, std::int32_t count) {
  HWND h = toWindowHandle();
  SendMessage(h, CB_RESETCONTENT, 0, 0);
  if (count < 1)
    return;
  for (std::int32_t i = 0; i < count; ++i)
    SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i] ? texts[i] : ""));
  // A filled list starts with its first item selected; restoreValue therefore sets its saved text
  // after this call.
  SendMessage(h, CB_SETCURSEL, 0, 0);
  myTextTyped = 0;
}

void cQelComboBox::deleteItems(std::int32_t position, std::int32_t count) {
  HWND h = toWindowHandle();
  position = std::max(position, 0);
  if (position == 0 && count == nItems()) {
    SendMessage(h, CB_RESETCONTENT, 0, 0);
    return;
  }
  // Each deletion moves the later items up, so the same position is deleted again and again: two
  // at position 1 of A, B, C, D leaves A, D.
  for (std::int32_t i = 0; i < count; ++i)
    SendMessage(h, CB_DELETESTRING, static_cast<WPARAM>(position), 0);
}

std::int32_t cQelComboBox::search(const char *text, std::int32_t start) {
  HWND h = toWindowHandle();
  start = std::max(start, 0);
  if (text && *text)
    return static_cast<std::int32_t>(
        SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  // An empty text is looked for by item length, from start to the end without wrapping. No match
  // gives -1, the same as CB_ERR from the search above.
  std::int32_t n = nItems();
  for (std::int32_t i = start; i < n; ++i)
    if (SendMessage(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) == 0)
      return i;
  return -1;
}

// The buffer needs maxLength + 1 bytes: with maxLength 3 the item Green is stored as Gre and a
// zero. A null buffer leaves just the position check, which is what uItem uses.
void cQelComboBox::item(std::int32_t position, char *buffer, std::int32_t maxLength) {
  position = std::max(position, 0);
  QEL_ASSERT(position < nItems(), "wcombobx", 500);
  if (!buffer || maxLength < 0)
    return;
  std::string s = itemString(position);
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(maxLength));
  memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
}

// The list handed out is one static cell shared by all combo boxes, so it holds only until the
// next successful call and has to be copied before that.
std::int32_t cQelComboBox::selectedPositions(std::int32_t **list, std::int32_t *count) {
  static std::int32_t cell;
  HWND h = toWindowHandle();
  *list = nullptr;
  *count = 0;
  auto sel = static_cast<std::int32_t>(SendMessage(h, CB_GETCURSEL, 0, 0));
  // With the list closed the text decides, so typed text that matches an item counts as its
  // selection.
  if (!(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0) && sel >= 0))
    sel = search(text(), 0);
  if (sel < 0)
    return 0;
  cell = sel;
  *list = &cell;
  *count = 1;
  return 1;
}

std::int32_t cQelComboBox::nItems() {
  return static_cast<std::int32_t>(SendMessage(toWindowHandle(), CB_GETCOUNT, 0, 0));
}

// Characters that follow each other within 1000 ms build a prefix, and the first item beginning
// with it is selected: N, then e, looks for Ne. The first character only starts the prefix and
// returns 0.
LRESULT cQelComboBox::typeAhead(WPARAM ch) {
  auto t = static_cast<std::uint32_t>(GetMessageTime());
  // The unsigned difference stays right when the message time wraps around; a stored time of 0
  // means that no prefix has begun.
  if (myTypeAheadTime && t - myTypeAheadTime <= 1000) {
    // Five characters are enough; the rest go to the platform.
    if (myTypeAheadLast >= 4) {
      myTypeAheadTime = t;
      return 0;
    }
    // myTypeAheadLast is the index of the last character and reaches 4 at most, so with the
    // terminator the buffer needs six places.
    myTypeAhead[++myTypeAheadLast] = static_cast<char>(ch);
    myTypeAhead[myTypeAheadLast + 1] = '\0';
    myTypeAheadTime = t;
    HWND h = toWindowHandle();
    // The -1 starts the search at the top of the list. Without a match the selection stays, but
    // the character remains in the prefix.
    LRESULT i = SendMessage(h, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(myTypeAhead));
    if (i >= 0)
      SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    return 1;
  }
  myTypeAhead[0] = static_cast<char>(ch);
  myTypeAhead[1] = '\0';
  myTypeAheadLast = 0;
  myTypeAheadTime = t;
  return 0;
}

// msg holds either a window message or a CBN_ notification code of the combo window.
LRESULT cQelComboBox::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = toWindowHandle();
  switch (msg) {
  case CBN_SETFOCUS:
  case CBN_KILLFOCUS:
    if (myEditable && myParent)
      myParent->handleChildNotify(this, kQelFocusEvent, msg == CBN_SETFOCUS, nullptr);
    break;
  case CBN_EDITCHANGE:
    myTextTyped = 1;
    if (myReportValueChanged)
      handleValueChanged();
    break;
  case CBN_SELENDOK: {
    auto sel = static_cast<std::int32_t>(SendMessage(h, CB_GETCURSEL, 0, 0));
    if (sel >= 0) {
      // From here on text() may take the selected item of the open list again.
      myTextTyped = 0;
      handleItemSelect(sel);
    }
    break;
  }
  case WM_RBUTTONDOWN: Qel_wReportRightMouse(this, wParam, lParam); break;
  case WM_CHAR: return typeAhead(wParam);
  }
  return 1;
}

void cQelComboBox::saveValue() {
  mySavedText = text();
  mySavedCount = nItems();
  mySavedItems = nullptr;
  mySavedSelection = nullptr;
  if (mySavedCount > 0) {
    // Items are kept whole, whatever their length.
    mySavedItems = Qel_Array(kQelTypeString, mySavedCount);
    for (std::int32_t i = 0; i < mySavedCount; ++i) {
      std::string s = itemString(i);
      mySavedItems->set(Qel_NCopyString(s.c_str(), static_cast<std::int32_t>(s.size())), i);
    }
  }
  cQelControl::saveValue();
}

void cQelComboBox::restoreValue() {
  if (!myStateSaved)
    return;
  if (mySavedCount <= 0) {
    // Position 0 with the full count takes the CB_RESETCONTENT path in deleteItems.
    deleteItems(0, nItems());
  } else {
    QEL_ASSERT(mySavedItems, "wcombobx", 700);
    // These pointers are borrowed from mySavedItems, which has to stay alive until fillList has
    // passed them to the window.
    std::vector<const char *> texts(static_cast<std::size_t>(mySavedCount));
    for (std::int32_t i = 0; i < mySavedCount; ++i)
      texts[static_cast<std::size_t>(i)] = mySavedItems->getString(i);
    fillList(texts.data(), mySavedCount);
  }
  // The text comes last, because refilling the list selects its first item and would replace it.
  textSet(mySavedText);
  cQelControl::restoreValue();
}
