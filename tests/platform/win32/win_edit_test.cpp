// The "EDIT" class, message by message: typing and its notifications, the
// caret and selection by keys and mouse, line ends, scrolling, the limit,
// read-only and password modes, the clipboard's UTF-8 edge, and undo.
#include "win_log.h"

#include "win32/winedit.h"
#include "win32/wintext.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// Filled by parentProc, because an edit control sends its notifications to its parent. It is
// global because a window procedure has no access to the fixture, so SetUp and make() clear it
// between uses.
std::vector<int> codes; // notification codes of WM_COMMAND

LRESULT CALLBACK parentProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND)
    codes.push_back(HIWORD(wp));
  return DefWindowProc(hw, m, wp, lp);
}

class Edit : public ::testing::Test {
protected:
  void SetUp() override {
    codes.clear();
    Harness::registerClass("EditParent", parentProc);
    top = Harness::createTopLevel("EditParent", 300, 200);
    h.runUntilIdle();
  }
  // Creates the control as a child of top, focuses it so that keys reach it, and runs the queue
  // dry before a test starts.
  HWND make(DWORD style, const char *text = "", int w = 200, int hgt = 24) {
    HWND e = CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, hgt,
                            top, reinterpret_cast<HMENU>(intptr_t(5)), nullptr, nullptr);
    EXPECT_NE(e, nullptr);
    SetFocus(e);
    h.runUntilIdle();
    // Cleared last, so that codes sent during creation and focusing do not count towards a test's
    // own.
    codes.clear();
    return e;
  }
  // Holds up to 511 characters and the terminator; GetWindowText cuts off longer text.
  static std::string text(HWND e) {
    char buf[512];
    GetWindowText(e, buf, sizeof buf);
    return buf;
  }
  // Reads through the pointers, since the packed return value has just 16 bits for each end.
  static std::pair<DWORD, DWORD> sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  void type(const std::string &s) {
    h.typeText(s);
    h.runUntilIdle();
  }
  // The modifier goes down before the key and up after it, and all of it is queued before the loop
  // runs, so the control meets the key while the modifier reads held.
  void key(UINT vk, UINT mod = 0) {
    if (mod)
      h.keyDown(mod);
    h.keyPress(vk);
    if (mod)
      h.keyUp(mod);
    h.runUntilIdle();
  }
  int count(int code) const { return int(std::count(codes.begin(), codes.end(), code)); }

  Harness h;
  HWND top = nullptr;
};

TEST_F(Edit, TypingEditsAtTheCaretAndReportsEachChange) {
  HWND e = make(ES_AUTOHSCROLL, "held");
  EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(0)));
  key(VK_END);
  type("lo");
  EXPECT_EQ(text(e), "heldlo");
  EXPECT_EQ(count(EN_CHANGE), 2);
  key(VK_LEFT, VK_SHIFT);
  key(VK_LEFT, VK_SHIFT);
  EXPECT_EQ(sel(e), std::make_pair(DWORD(4), DWORD(6)));
  // Typing replaces the selection: "lo" at 4 to 6 gives way to "x". Backspace then leaves "held",
  // and Home with Delete takes the "h".
  type("x");
  EXPECT_EQ(text(e), "heldx");
  key(VK_BACK);
  key(VK_HOME);
  key(VK_DELETE);
  EXPECT_EQ(text(e), "eld");
  // Ctrl+Z brings back the text before the last change; again, the change.
  key('Z', VK_CONTROL);
  EXPECT_EQ(text(e), "held");
  key('Z', VK_CONTROL);
  EXPECT_EQ(text(e), "eld");
  // A single-line field takes no line end from the keyboard.
  key(VK_RETURN);
  EXPECT_EQ(text(e), "eld");
}

TEST_F(Edit, SelectionByMouseAndWordByDoubleClick) {
  HWND e = make(ES_AUTOHSCROLL, "alpha beta gamma");
  DWORD r = DWORD(SendMessage(e, EM_POSFROMCHAR, 6, 0));
  // The position comes packed as x and y; the casts to short keep a negative coordinate negative.
  int xBeta = short(LOWORD(r)), y = short(HIWORD(r)) + 4;
  h.mouseDown(e, xBeta + 1, y);
  // Character 10 is the space after "beta", so dragging just past its left edge ends the selection
  // at 10, which is exclusive.
  h.mouseMove(e, int(short(LOWORD(SendMessage(e, EM_POSFROMCHAR, 10, 0)))) + 1, y);
  h.mouseUp(e, 60, y);
  h.runUntilIdle();
  EXPECT_EQ(sel(e), std::make_pair(DWORD(6), DWORD(10)));
  // The clock does not move between the two clicks, so they pair as a double click. The word
  // "alpha" is 0 to 5, without the space after it.
  h.click(e, 2, y);
  h.click(e, 2, y);
  h.runUntilIdle();
  EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(5)));
}

TEST_F(Edit, MultiLineKeepsCRLFAndScrollsByLines) {
  HWND e = make(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, "", 200, 60);
  type("a");
  key(VK_RETURN);
  type("b");
  EXPECT_EQ(text(e), "a\r\nb");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  // The caret steps over a line end as one character.
  key(VK_LEFT);
  // From the end at 4 the first Left gives 3, before "b"; the second skips 2, between CR and LF,
  // and lands on 1.
  key(VK_LEFT);
  EXPECT_EQ(sel(e), std::make_pair(DWORD(1), DWORD(1)));
  SetWindowText(e, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 8);
  SendMessage(e, EM_LINESCROLL, 0, 3);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  SendMessage(e, EM_LINESCROLL, 0, -10);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Ctrl+End moves the caret to the end and the view with it.
  key(VK_END, VK_CONTROL);
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(Edit, LimitHoldsForTypingAndPasteAndTellsMaxText) {
  HWND e = make(ES_AUTOHSCROLL);
  SendMessage(e, EM_LIMITTEXT, 3, 0);
  type("abcde");
  EXPECT_EQ(text(e), "abc");
  // One for "d" and one for "e", the two characters refused.
  EXPECT_EQ(count(EN_MAXTEXT), 2);
  SendMessage(e, EM_SETSEL, 1, 2);
  ASSERT_TRUE(dvwin::putClipboardText(top, "XYZ"));
  // Replacing the selected "b" leaves room for 3 - 2 = 1 character, so just the "X" of "XYZ" goes
  // in.
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "aXc");
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 3);
  // A limit of zero asks for the largest one, not for an empty field.
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  EXPECT_GT(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
}

TEST_F(Edit, ReadOnlyRefusesTypingPasteAndCutButCopies) {
  HWND e = make(ES_AUTOHSCROLL | ES_READONLY, "fixed");
  type("zz");
  SendMessage(e, EM_SETSEL, 0, 2);
  ASSERT_TRUE(dvwin::putClipboardText(top, "new"));
  SendMessage(e, WM_PASTE, 0, 0);
  // On a read-only field the cut still copies "fi" over "new" but deletes nothing.
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(text(e), "fixed");
  EXPECT_TRUE(codes.empty());
  std::string clip;
  ASSERT_TRUE(dvwin::clipboardText(top, &clip));
  EXPECT_EQ(clip, "fi");
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  // The selection 0 to 2 is still in place, so "q" replaces "fi".
  type("q");
  EXPECT_EQ(text(e), "qxed");
}

TEST_F(Edit, PasswordFieldShowsMasksAndRefusesCopy) {
  HWND e = make(ES_AUTOHSCROLL | ES_PASSWORD, "secret");
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
  // A known text on the clipboard shows afterwards that neither the copy nor the cut wrote to it.
  ASSERT_TRUE(dvwin::putClipboardText(top, "before"));
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_COPY, 0, 0);
  SendMessage(e, WM_CUT, 0, 0);
  std::string clip;
  ASSERT_TRUE(dvwin::clipboardText(top, &clip));
  EXPECT_EQ(clip, "before");
  EXPECT_EQ(text(e), "secret");
  // The masks take the width of six asterisks, not of the letters.
  HWND plain = make(ES_AUTOHSCROLL, "******");
  EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, 6, 0), SendMessage(plain, EM_POSFROMCHAR, 6, 0));
}

TEST_F(Edit, AccentedTextCrossesTheClipboardAsUtf8) {
  HWND e = make(ES_AUTOHSCROLL, "caf\xE9 cr\xE8me");
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_COPY, 0, 0);
  std::string utf8;
  // Read from the backend directly, to see the UTF-8 bytes before any conversion back: the
  // control's single byte E9 has become C3 A9.
  ASSERT_TRUE(dvwin::winBackend().getClipboardText(&utf8));
  EXPECT_EQ(utf8, "caf\xC3\xA9 cr\xC3\xA8me");
  dvwin::winBackend().setClipboardText("na\xC3\xAFve \xE2\x82\xAC");
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "na\xEFve \x80");
}

TEST(TypedText, CharactersOutsideTheCodePageAreRefusedNotReplaced) {
  int refused = 0;
  // e acute and the euro sign have a form; a Greek alpha and a kanji do not.
  EXPECT_EQ(dvwin::utf8ToCp1252("\xC3\xA9\xCE\xB1?\xE2\x82\xAC\xE6\xBC\xA2", &refused), "\xE9?\x80");
  EXPECT_EQ(refused, 2);
  // Without a counter to report to, a character that has no form becomes "?"; with one, as above,
  // it is left out and counted.
  EXPECT_EQ(dvwin::utf8ToCp1252("\xCE\xB1"), "?");
}

TEST_F(Edit, GetSelTellsLargePositionsThroughThePointers) {
  std::string big(70000, 'x');
  HWND e = make(ES_AUTOHSCROLL, big.c_str());
  SendMessage(e, EM_SETSEL, 66000, 69000);
  auto s = sel(e);
  EXPECT_EQ(s, std::make_pair(DWORD(66000), DWORD(69000)));
  DWORD packed = DWORD(SendMessage(e, EM_GETSEL, 0, 0));
  // 66000 does not fit in 16 bits. The low word reads FFFF rather than the wrapped 66000 - 65536 =
  // 464, which would look like a real position.
  EXPECT_EQ(LOWORD(packed), 0xFFFF);
}

} // namespace
