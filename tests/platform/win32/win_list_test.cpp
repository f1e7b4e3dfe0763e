// The "LISTBOX" class, message by message: items, single selection by
// click and keys, extended selection with Shift and Ctrl, type-ahead,
// search, the top position, and the bars that appear when needed.
#include "win_log.h"

#include "win32/winlist.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// Codes of the WM_COMMAND messages the parent has received, taken from the high word of wParam. It
// is a global because parentProc is a plain function that has no way to reach the fixture, so
// SetUp and make empty it between uses.
std::vector<int> codes;

LRESULT CALLBACK parentProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND)
    codes.push_back(HIWORD(wp));
  return DefWindowProc(hw, m, wp, lp);
}

class List : public ::testing::Test {
protected:
  void SetUp() override {
    codes.clear();
    Harness::registerClass("ListParent", parentProc);
    top = Harness::createTopLevel("ListParent", 300, 300);
    h.runUntilIdle();
  }
  // Builds a list with control id 3 on the parent and always adds LBS_NOTIFY, without which a list
  // sends no selection notifications. The codes are cleared last, so a test sees only what its own
  // actions cause.
  HWND make(DWORD style, std::vector<const char *> items, int hgt = 100) {
    HWND l = CreateWindowEx(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | style, 10,
                            10, 150, hgt, top, reinterpret_cast<HMENU>(intptr_t(3)), nullptr, nullptr);
    EXPECT_NE(l, nullptr);
    for (const char *i : items)
      SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
    // Fixes the row height at 16, which clickItem and the page arithmetic of the scrolling test
    // rely on.
    SendMessage(l, LB_SETITEMHEIGHT, 0, 16);
    h.runUntilIdle();
    codes.clear();
    return l;
  }
  // Asks for at most 64 indices, the size of the buffer. A negative answer such as LB_ERR becomes
  // an empty vector through std::max, so the end pointer can't fall before the start.
  std::vector<int> selection(HWND l) {
    int got[64];
    int n = int(SendMessage(l, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(got)));
    return std::vector<int>(got, got + std::max(n, 0));
  }
  // Clicks the middle of a row: item 3 gives y = 3 * 16 + 8 = 56. This holds only while the list
  // is scrolled to the top. A modifier of 0 means a plain click; otherwise the key is held down
  // around it.
  void clickItem(HWND l, int i, UINT mod = 0) {
    if (mod)
      h.keyDown(mod);
    h.click(l, 20, i * 16 + 8);
    if (mod)
      h.keyUp(mod);
    h.runUntilIdle();
  }
  Harness h;
  HWND top = nullptr;
};

TEST_F(List, ItemsInsertDeleteAndRead) {
  HWND l = make(0, {"a", "c"});
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("b")), 1);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 3);
  char buf[8];
  // LB_GETTEXT answers the length without the terminator, so "b" gives 1.
  EXPECT_EQ(SendMessage(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 1);
  EXPECT_STREQ(buf, "b");
  EXPECT_EQ(SendMessage(l, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(buf)), LB_ERR);
  SendMessage(l, LB_SETCURSEL, 2, 0);
  // Deleting answers the count that remains, 3 - 1 = 2. The selected "c" moves from index 2 to 1.
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1) << "the selection moves with its item";
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(List, ClicksAndKeysSelectAndNotify) {
  HWND l = make(0, {"one", "two", "three"});
  clickItem(l, 1);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), l);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 1);
  h.keyPress(VK_DOWN);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  codes.clear();
  // Two clicks on the same spot with no clock advance between them count as a double click.
  h.click(l, 20, 8);
  h.click(l, 20, 8);
  h.runUntilIdle();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_DBLCLK), 1);
  // The program's own changes are not reported.
  codes.clear();
  SendMessage(l, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(codes.empty());
}

TEST_F(List, ExtendedSelectionWithShiftAndCtrl) {
  HWND l = make(LBS_MULTIPLESEL | LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e"});
  clickItem(l, 1);
  // The plain click on 1 set the anchor, and Shift selects the whole range from there to 3. The
  // Ctrl clicks below toggle one item each and leave the others alone.
  clickItem(l, 3, VK_SHIFT);
  EXPECT_EQ(selection(l), (std::vector<int>{1, 2, 3}));
  clickItem(l, 2, VK_CONTROL);
  EXPECT_EQ(selection(l), (std::vector<int>{1, 3}));
  clickItem(l, 4, VK_CONTROL);
  EXPECT_EQ(selection(l), (std::vector<int>{1, 3, 4}));
  clickItem(l, 0);
  EXPECT_EQ(selection(l), (std::vector<int>{0}));
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 1);
  // Index -1 addresses all the items at once. LB_SETCURSEL is for single-selection lists, so it
  // fails here.
  SendMessage(l, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 1, 0), LB_ERR);
}

TEST_F(List, TypeAheadFindsByPrefixWithinASecond) {
  HWND l = make(0, {"apple", "apricot", "banana", "blueberry"});
  SetFocus(l);
  h.runUntilIdle();
  // "ap" fits both apple and apricot, and the first one wins. The "r" follows without a clock
  // advance, so it extends the prefix to "apr" and moves on to apricot.
  h.typeText("ap");
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
  h.typeText("r");
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
  h.advance(1500);
  h.typeText("b");
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  // The same letter again, later, steps to the next item with it.
  h.advance(1500);
  h.typeText("b");
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(List, FindWrapsAroundAndIgnoresCase) {
  HWND l = make(0, {"a", "B", "b", "bc"});
  auto exact = [&](int start, const char *t) {
    return SendMessage(l, LB_FINDSTRINGEXACT, WPARAM(start), reinterpret_cast<LPARAM>(t));
  };
  // The search begins after the start index and passes the end. From 2, "bc" is no exact match, so
  // it wraps past "a" to "B" at 1. A start of -1 begins at the first item.
  EXPECT_EQ(exact(0, "b"), 1);
  EXPECT_EQ(exact(1, "b"), 2);
  EXPECT_EQ(exact(2, "b"), 1);
  EXPECT_EQ(exact(-1, "x"), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("b")), 3);
}

TEST_F(List, TopIndexStopsAtTheLastPageAndBarsFollowTheItems) {
  HWND l = make(WS_VSCROLL | WS_HSCROLL, {"1", "2", "3"}, 100);
  // Three rows need 48 pixels and fit, so the style bit is cleared although the list was created
  // with it. Twenty rows need 320 and bring it back.
  EXPECT_FALSE(GetWindowLongPtr(l, GWL_STYLE) & WS_VSCROLL);
  for (int i = 4; i <= 20; ++i)
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  EXPECT_TRUE(GetWindowLongPtr(l, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(GetWindowLongPtr(l, GWL_STYLE) & WS_HSCROLL);
  SendMessage(l, LB_SETHORIZONTALEXTENT, 500, 0);
  EXPECT_TRUE(GetWindowLongPtr(l, GWL_STYLE) & WS_HSCROLL);
  RECT rc;
  GetClientRect(l, &rc);
  // Measured after the horizontal bar has appeared, since that bar shortens the client area. With
  // a page of 5 rows, for example, asking for top index 19 would stop at 15.
  int page = rc.bottom / 16;
  SendMessage(l, LB_SETTOPINDEX, 19, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 20 - page);
  // Keys keep the caret in view.
  SetFocus(l);
  h.keyPress(VK_HOME);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLongPtr(l, GWL_STYLE) & WS_VSCROLL);
}

} // namespace
