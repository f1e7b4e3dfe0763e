// The "COMBOBOX" class, message by message: the dropped height, choosing
// from the list with the mouse and keys and the notifications of each, and
// the edit field of an editable combo.
#include "win_log.h"

#include "win32/wincombo.h"
#include "win32/winedit.h"
#include "win32/wininput.h"
#include "win32/winlist.h"
#include "win32/winscroll.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

std::vector<int> codes;

LRESULT CALLBACK parentProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND)
    codes.push_back(HIWORD(wp));
  return DefWindowProc(hw, m, wp, lp);
}

class Combo : public ::testing::Test {
protected:
  void SetUp() override {
    codes.clear();
    Harness::registerClass("ComboParent", parentProc);
    top = Harness::createTopLevel("ComboParent", 300, 300);
    h.runUntilIdle();
  }
  HWND make(DWORD style) {
    HWND c = CreateWindowEx(WS_EX_CLIENTEDGE, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 250,
                            top, reinterpret_cast<HMENU>(intptr_t(4)), nullptr, nullptr);
    EXPECT_NE(c, nullptr);
    for (const char *i : {"red", "green", "blue"})
      SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
    h.runUntilIdle();
    codes.clear();
    return c;
  }
  static std::string text(HWND c) {
    char buf[64];
    GetWindowText(c, buf, sizeof buf);
    return buf;
  }
  Harness h;
  HWND top = nullptr;
};

TEST_F(Combo, WindowKeepsOneLineAndTheListTheAskedHeight) {
  HWND c = make(CBS_DROPDOWNLIST);
  RECT wr, dr;
  GetWindowRect(c, &wr);
  EXPECT_LT(wr.bottom - wr.top, 40);
  SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dr));
  EXPECT_EQ(dr.bottom - dr.top, 250);
  SetWindowPos(c, nullptr, 0, 0, 100, 120, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(c, &wr);
  SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dr));
  EXPECT_EQ(wr.right - wr.left, 100);
  EXPECT_EQ(dr.bottom - dr.top, 120);
}

TEST_F(Combo, ChoosingFromTheDroppedListNotifiesInOrder) {
  HWND c = make(CBS_DROPDOWNLIST);
  h.click(c, 20, 5);
  h.runUntilIdle();
  ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(codes, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
  RECT wr, lr;
  GetWindowRect(c, &wr);
  int item = int(SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
  // The list lies below the combo; click its second item.
  POINT p{wr.left + 20, wr.bottom + item + item / 2};
  HWND under = WindowFromPoint(p);
  ASSERT_NE(under, nullptr);
  GetWindowRect(under, &lr);
  EXPECT_EQ(lr.top, wr.bottom);
  codes.clear();
  h.click(under, 20, item + item / 2);
  h.runUntilIdle();
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(text(c), "green");
  EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Combo, KeysChooseAndEscapeCancels) {
  HWND c = make(CBS_DROPDOWNLIST);
  SetFocus(c);
  h.runUntilIdle();
  codes.clear();
  h.keyPress(VK_DOWN);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK}));
  h.keyPress(VK_F4);
  h.keyPress(VK_DOWN);
  h.keyPress(VK_ESCAPE);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0) << "cancel brings back the item";
  EXPECT_EQ(codes.back(), CBN_CLOSEUP);
  h.typeText("b");
  h.runUntilIdle();
  EXPECT_EQ(text(c), "blue");
}

TEST_F(Combo, EditableComboPassesItsFieldOn) {
  HWND c = make(CBS_DROPDOWN);
  HWND edit = GetWindow(c, GW_CHILD);
  char cls[8];
  GetClassName(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  SetFocus(c);
  h.runUntilIdle();
  EXPECT_EQ(GetFocus(), edit);
  codes.clear();
  h.typeText("te");
  h.runUntilIdle();
  EXPECT_EQ(text(c), "te");
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 2);
  SendMessage(c, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(text(c), "blue");
  SendMessage(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(text(c), "");
}

} // namespace

// The dropped list shows its bar only when the items do not fit, as a list
// box does; whatever the list held at an earlier drop or while it was hidden.
TEST_F(Combo, DroppedListHasABarOnlyWhenItemsDoNotFit) {
  const struct {
    int before, atDrop; // items added before a first drop, and at the drop
    bool bar;
  } cases[] = {{0, 3, false}, {0, 40, true}, {40, 3, false}, {3, 40, true}};
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.before) + " then " + std::to_string(k.atDrop) + " items");
    HWND c = make(CBS_DROPDOWNLIST);
    SendMessage(c, CB_RESETCONTENT, 0, 0);
    auto fill = [&](int n) {
      SendMessage(c, CB_RESETCONTENT, 0, 0);
      for (int i = 0; i < n; ++i)
        SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    };
    if (k.before) {
      fill(k.before);
      SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
      h.runUntilIdle();
      SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
    }
    fill(k.atDrop);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    h.runUntilIdle();
    RECT wr;
    GetWindowRect(c, &wr);
    HWND list = WindowFromPoint(POINT{wr.left + 5, wr.bottom + 3});
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list, c);
    RECT lr;
    GetClientRect(list, &lr);
    // Where the bar's up arrow lies: the button face, or the list's white.
    const int thick = GetSystemMetrics(SM_CXVSCROLL);
    const bool face = Harness::pixel(list, lr.right - thick / 2, thick / 2) != RGB(255, 255, 255);
    EXPECT_EQ(face, k.bar);
    SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(c);
    h.runUntilIdle();
  }
}

namespace {

// A combo of 30 items, and its dropped list with the list's bar.
struct Long {
  HWND combo, list = nullptr, bar = nullptr;
};

Long makeLong(HWND top, DWORD style) {
  Long k{CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, 150, 120, top,
                        reinterpret_cast<HMENU>(intptr_t(5)), nullptr, nullptr)};
  for (int i = 0; i < 30; ++i)
    SendMessage(k.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
  return k;
}

void findList(Long &k) {
  RECT wr;
  GetWindowRect(k.combo, &wr);
  k.list = WindowFromPoint(POINT{wr.left + 5, wr.bottom + 3});
  k.bar = k.list ? GetWindow(k.list, GW_CHILD) : nullptr;
}

int thumb(const Long &k) { return GetScrollPos(k.bar, SB_CTL); }

} // namespace

// Up, Down, PageUp and PageDown move through the items in both kinds of
// drop-down combo, closed or dropped (an editable one's field hands them to
// the list), and the dropped list's thumb follows.
TEST_F(Combo, KeysMoveThroughTheListAndTheThumbFollows) {
  for (DWORD style : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
    SCOPED_TRACE(style == CBS_DROPDOWN ? "editable" : "list only");
    Long k = makeLong(top, style);
    SetFocus(k.combo);
    h.runUntilIdle();
    h.keyPress(VK_DOWN);
    h.keyPress(VK_DOWN);
    h.runUntilIdle();
    EXPECT_EQ(SendMessage(k.combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(k.combo), "item 1");
    h.keyPress(VK_UP);
    h.runUntilIdle();
    EXPECT_EQ(SendMessage(k.combo, CB_GETCURSEL, 0, 0), 0);
    h.keyPress(VK_F4);
    h.runUntilIdle();
    ASSERT_TRUE(SendMessage(k.combo, CB_GETDROPPEDSTATE, 0, 0));
    findList(k);
    ASSERT_NE(k.bar, nullptr);
    EXPECT_EQ(thumb(k), 0);
    h.keyPress(VK_NEXT);
    h.runUntilIdle();
    int page = int(SendMessage(k.combo, CB_GETCURSEL, 0, 0));
    EXPECT_GT(page, 1) << "PageDown moves by the items in view";
    h.keyPress(VK_NEXT);
    h.keyPress(VK_NEXT);
    h.runUntilIdle();
    int at = int(SendMessage(k.combo, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(at, 3 * page);
    EXPECT_EQ(text(k.combo), "item " + std::to_string(at));
    EXPECT_EQ(thumb(k), SendMessage(k.list, LB_GETTOPINDEX, 0, 0));
    EXPECT_GT(thumb(k), 0) << "the thumb follows the keys";
    h.keyPress(VK_PRIOR);
    h.keyPress(VK_PRIOR);
    h.keyPress(VK_PRIOR);
    h.runUntilIdle();
    EXPECT_EQ(SendMessage(k.combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(thumb(k), 0);
    h.keyPress(VK_RETURN);
    h.runUntilIdle();
    EXPECT_FALSE(SendMessage(k.combo, CB_GETDROPPEDSTATE, 0, 0));
    DestroyWindow(k.combo);
    h.runUntilIdle();
  }
}

// The wheel over a dropped combo, over its field or its list, scrolls the
// list and moves the thumb but chooses nothing.
TEST_F(Combo, WheelOverADroppedComboScrollsWithoutChoosing) {
  for (bool overList : {false, true}) {
    SCOPED_TRACE(overList ? "over the list" : "over the field");
    Long k = makeLong(top, CBS_DROPDOWN);
    SendMessage(k.combo, CB_SETCURSEL, 2, 0);
    SetFocus(k.combo);
    h.runUntilIdle();
    h.keyPress(VK_F4);
    h.runUntilIdle();
    findList(k);
    ASSERT_NE(k.bar, nullptr);
    RECT wr;
    GetWindowRect(overList ? k.list : k.combo, &wr);
    POINT p{wr.left + 20, wr.top + 8};
    dvwin::injectMouseMove(p.x, p.y);
    h.runUntilIdle();
    SendMessage(k.combo, CB_SETCURSEL, 2, 0);
    h.runUntilIdle();
    codes.clear();
    dvwin::injectMouseWheel(-2 * WHEEL_DELTA, p.x, p.y);
    h.runUntilIdle();
    dvwin::injectMouseMove(p.x, p.y); // as the display reports the pointer again
    h.runUntilIdle();
    EXPECT_GT(SendMessage(k.list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(thumb(k), SendMessage(k.list, LB_GETTOPINDEX, 0, 0));
    EXPECT_EQ(SendMessage(k.combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(text(k.combo), "item 2");
    EXPECT_TRUE(SendMessage(k.combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 0);
    DestroyWindow(k.combo);
    h.runUntilIdle();
  }
}
