// The "COMBOBOX" class, message by message: the dropped height, choosing
// from the list with the mouse and keys and the notifications of each, and
// the edit field of an editable combo.
#include "win_log.h"

#include "win32/wincombo.h"
#include "win32/winedit.h"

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
