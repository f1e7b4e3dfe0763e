// The "BUTTON" and "STATIC" classes, message by message: clicks and their
// notifications, check and radio states, keyboard activation, owner drawing,
// colours asked of the parent, fonts, and icons.
#include "win_log.h"

#include "win32/winbutton.h"
#include "win32/winscroll.h"
#include "win32/winstatic.h"
#include "win32/wintip.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace wintest;

namespace {

// Drives button, static, scroll bar and tool tip windows as a user would and compares what they
// report. The controls are children of a window whose procedure, parentProc, writes their
// notifications into the vectors below before passing them to DefWindowProc. A test injects mouse
// or key input through the harness, runs the queue until idle so that the input is delivered, and
// then reads these logs, the control's state by message, or pixels of the screen. The logs are
// shared by all tests, so SetUp empties them, and a test clears them again between its steps.
std::vector<std::pair<int, int>> commands; // (id, code) of WM_COMMAND
// Holds copies, because the structure WM_DRAWITEM points to belongs to the sender and need not
// outlast the message.
std::vector<DRAWITEMSTRUCT> drawn;
std::vector<std::pair<int, int>> scrolls; // (code, position) of WM_VSCROLL
// The answer to WM_CTLCOLORSTATIC; while null, the question goes to DefWindowProc.
HBRUSH staticBrush = nullptr;

// Records, and steps in only for the background brush: every other message still gets its default
// handling, so logging does not change how the controls behave.
LRESULT CALLBACK parentProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND)
    commands.push_back({LOWORD(wp), HIWORD(wp)});
  // The position is the high 16 bits of wParam; the cast to short keeps the sign, so 0xFFFF is
  // logged as -1 and not 65535.
  if (m == WM_VSCROLL)
    scrolls.push_back({LOWORD(wp), short(HIWORD(wp))});
  if (m == WM_DRAWITEM)
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT *>(lp));
  if (m == WM_CTLCOLORSTATIC && staticBrush)
    return reinterpret_cast<LRESULT>(staticBrush);
  return DefWindowProc(hw, m, wp, lp);
}

class Controls : public ::testing::Test {
protected:
  void SetUp() override {
    commands.clear();
    drawn.clear();
    scrolls.clear();
    staticBrush = nullptr;
    Harness::registerClass("CtlParent", parentProc);
    top = Harness::createTopLevel("CtlParent", 300, 200);
    h.runUntilIdle();
  }
  // A test that sets the brush leaves it to this cleanup, which also runs when an ASSERT ends the
  // test early.
  void TearDown() override {
    if (staticBrush)
      DeleteObject(staticBrush);
  }
  // Creates a visible child and lets it paint. For a child window the menu argument carries the
  // control's id, which comes back in the low word of WM_COMMAND.
  HWND make(const char *cls, DWORD style, int x, int y, int w, int hgt, int id, const char *text = "OK") {
    HWND c = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, hgt, top,
                          reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    EXPECT_NE(c, nullptr);
    h.runUntilIdle();
    return c;
  }
  Harness h;
  HWND top = nullptr;
};

TEST_F(Controls, PushButtonClicksOnlyWhenReleasedInside) {
  HWND b = make("BUTTON", BS_PUSHBUTTON, 10, 10, 60, 24, 7);
  h.mouseDown(b, 5, 5);
  h.runUntilIdle();
  // The press alone pushes the button in and takes the focus; the command waits for the release.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(commands.empty());
  h.mouseUp(b, 5, 5);
  h.runUntilIdle();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(7, BN_CLICKED));
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

  // Dragged off before the release: no click, and the button pops back out.
  commands.clear();
  h.mouseDown(b, 5, 5);
  h.runUntilIdle(); // the move goes where the capture is
  // The button is 60 wide, so x = 100 is outside it. It still hears of the move, as it captured
  // the mouse at the press.
  h.mouseMove(b, 100, 5);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  h.mouseUp(b, 100, 5);
  h.runUntilIdle();
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Controls, SpaceActivatesTheFocusedButton) {
  HWND b = make("BUTTON", BS_DEFPUSHBUTTON, 10, 10, 60, 24, 3);
  SetFocus(b);
  h.keyDown(VK_SPACE);
  h.runUntilIdle();
  // Compared without a mask, so no other state bit may be set.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  h.keyUp(VK_SPACE);
  h.runUntilIdle();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(3, BN_CLICKED));
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // A dialog finds its default button by this code, so a change of style at run time must show in
  // it.
  SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Controls, CheckBoxesToggleOnlyWhenAutomatic) {
  // The ids 1 to 3 matter: the dialog calls further down find the boxes through the parent by id.
  HWND autoBox = make("button", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1);
  HWND plain = make("button", BS_CHECKBOX, 10, 40, 100, 20, 2);
  HWND three = make("button", BS_AUTO3STATE, 10, 70, 100, 20, 3);
  for (HWND c : {autoBox, plain, three})
    h.click(c, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(commands.size(), 3u); // every kind reports the click
  // The second click on the three-state box: unchecked, checked, then indeterminate.
  h.click(three, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  // Only three-state boxes keep the third state.
  SendMessage(plain, BM_SETCHECK, BST_INDETERMINATE, 0);
  // A two-state box asked for the third state becomes checked.
  EXPECT_EQ(IsDlgButtonChecked(top, 2), BST_CHECKED);
  CheckDlgButton(top, 1, BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(top, 1), BST_UNCHECKED);
  // A push button keeps no check.
  HWND push = make("button", BS_PUSHBUTTON, 150, 10, 60, 24, 4);
  SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Controls, AutoRadioButtonsClearTheirGroupOnly) {
  // WS_GROUP starts a group that lasts until the next control with that style, so a, b and c
  // belong together and "other" is on its own.
  HWND a = make("button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
  HWND b = make("button", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
  HWND c = make("button", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 3);
  HWND other = make("button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 100, 20, 4);
  // Clicked first, so that the later clicks on a and c would clear it if they reached past their
  // group.
  h.click(other, 5, 5);
  h.click(a, 5, 5);
  h.click(c, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(a, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  // Over the ids 1 to 3 it checks 2 and clears the rest, including 3, which the click had set.
  CheckRadioButton(top, 1, 3, 2);
  EXPECT_EQ(IsDlgButtonChecked(top, 2), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(top, 3), BST_UNCHECKED);
}

TEST_F(Controls, DisabledButtonsAndGroupBoxesTakeNoClicks) {
  HWND b = make("button", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
  HWND g = make("button", BS_GROUPBOX, 100, 10, 100, 100, 2, "Group");
  EnableWindow(b, FALSE);
  h.click(b, 5, 5);
  h.click(g, 50, 50);
  // A click by message is refused too while the button is disabled, not just the mouse.
  SendMessage(b, BM_CLICK, 0, 0);
  h.runUntilIdle();
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(SendMessage(g, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EnableWindow(b, TRUE);
  SendMessage(b, BM_CLICK, 0, 0);
  // No queue run is needed: BM_CLICK notifies the parent before SendMessage returns.
  EXPECT_EQ(commands.size(), 1u);
}

TEST_F(Controls, OwnerDrawnButtonsAskTheParentToDraw) {
  HWND b = make("button", BS_OWNERDRAW, 10, 10, 60, 24, 9);
  // make has already let the button paint, so the first request to draw is in the log.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().CtlType, UINT(ODT_BUTTON));
  EXPECT_EQ(drawn.back().CtlID, 9u);
  EXPECT_EQ(drawn.back().hwndItem, b);
  // The rectangle is in the button's own coordinates: its right edge is the width 60, not 70 as
  // measured in the parent.
  EXPECT_EQ(drawn.back().rcItem.right, 60);
  EXPECT_EQ(drawn.back().itemState, 0u);
  // Emptied so that the next entry can only come from a redraw after the press.
  drawn.clear();
  h.mouseDown(b, 5, 5);
  h.runUntilIdle();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().itemState, UINT(ODS_SELECTED | ODS_FOCUS));
  h.mouseUp(b, 5, 5);
  h.runUntilIdle();
}

TEST_F(Controls, FontsAreKeptAndTheParentColoursTheBackground) {
  HWND s = make("STATIC", SS_LEFT, 10, 10, 200, 40, 1, "x");
  HWND c = make("BUTTON", BS_AUTOCHECKBOX, 10, 60, 200, 20, 2, "x");
  HFONT f = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  SendMessage(s, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(s, WM_GETFONT, 0, 0)), f);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(c, WM_GETFONT, 0, 0)), f);
  staticBrush = CreateSolidBrush(RGB(255, 0, 0));
  // The parent is asked for the brush during painting, so a new brush shows only after a repaint.
  InvalidateRect(s, nullptr, TRUE);
  InvalidateRect(c, nullptr, TRUE);
  h.runUntilIdle();
  // Both points, in the top window's coordinates, lie near the right end of their control, far
  // from the "x" at its left, so they show background. The second shows that a check box asks with
  // WM_CTLCOLORSTATIC as well.
  EXPECT_EQ(Harness::pixel(top, 200, 45), RGB(255, 0, 0));
  EXPECT_EQ(Harness::pixel(top, 205, 75), RGB(255, 0, 0));
  // The controls go before the font: they hold the test's own handle, as WM_GETFONT showed, and
  // must not be left with a deleted one.
  DestroyWindow(s);
  DestroyWindow(c);
  DeleteObject(f);
}

TEST_F(Controls, StaticTextAlignsAndWraps) {
  // The ink of the text: leftmost and rightmost dark columns of a row band.
  auto inkSpan = [&](HWND w, int y0, int y1, int *left, int *right) {
    // Pixels are read through the top window, so the control's corner is converted from screen to
    // client coordinates of that window.
    RECT r;
    GetWindowRect(w, &r);
    POINT p{r.left, r.top};
    ScreenToClient(top, &p);
    *left = 10000;
    *right = -1;
    // Red below 128 counts as ink. A band with none leaves the starting values, 10000 on the left
    // and -1 on the right, and the -1 is what the no-wrap case below looks for.
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < r.right - r.left; ++x)
        if (GetRValue(Harness::pixel(top, p.x + x, p.y + y)) < 128) {
          *left = std::min(*left, x);
          *right = std::max(*right, x);
        }
  };
  HWND l = make("static", SS_LEFT, 0, 0, 150, 20, 1, "Hi");
  HWND c = make("static", SS_CENTER, 0, 30, 150, 20, 2, "Hi");
  HWND r = make("static", SS_RIGHT, 0, 60, 150, 20, 3, "Hi");
  int ll, lr, cl, cr, rl, rr;
  inkSpan(l, 0, 20, &ll, &lr);
  inkSpan(c, 0, 20, &cl, &cr);
  inkSpan(r, 0, 20, &rl, &rr);
  EXPECT_LT(ll, 3);
  // The middle of the ink should be the middle of the control, 150 / 2 = 75, give or take 3 pixels
  // for the shapes of the letters.
  EXPECT_NEAR((cl + cr) / 2, 75, 3);
  EXPECT_GT(rr, 146);
  // Word wrap puts the second word on a second line; no-wrap keeps one.
  HWND wrap = make("static", SS_LEFT, 0, 100, 60, 40, 4, "Wrapped words");
  HWND line = make("static", SS_LEFTNOWORDWRAP, 0, 150, 60, 40, 5, "Wrapped words");
  int a, b;
  // Rows 20 to 40 lie below the first line of text, so ink there means a second line.
  inkSpan(wrap, 20, 40, &a, &b);
  EXPECT_GE(b, 0) << "second line has ink";
  inkSpan(line, 20, 40, &a, &b);
  EXPECT_EQ(b, -1);
}

// A label with a path too long for it shows the path shortened in its
// middle, as a plain label showing the short form does; its text stays whole.
TEST_F(Controls, StaticTextShortensAPathInItsMiddle) {
  const char *path = "Coins (/tmp/journey/user/Coins.xml)";
  const char *shortened = "Coins (/tmp/jo.../Coins.xml)";
  // The reference picture, 40 pixels below the place where the labels under test are made.
  HWND plain = make("static", SS_LEFTNOWORDWRAP, 0, 40, 280, 20, 2, shortened);
  HDC dc = GetDC(plain);
  SIZE size{};
  // Measures the short form in the label's own DC; a label just that wide has room for this text
  // and not for the whole path.
  GetTextExtentPoint32(dc, shortened, int(strlen(shortened)), &size);
  ReleaseDC(plain, dc);
  for (DWORD kind : {DWORD(SS_LEFTNOWORDWRAP), DWORD(SS_LEFT)}) {
    HWND label = make("static", kind | SS_PATHELLIPSIS, 0, 0, size.cx, 20, 1, path);
    char text[64] = {};
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, path);
    // Compares pixel by pixel with the reference. ASSERT stops at the first difference, where
    // EXPECT could report thousands.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < size.cx; ++x)
        ASSERT_EQ(Harness::pixel(top, x, y), Harness::pixel(top, x, 40 + y))
            << "style " << kind << " at (" << x << ", " << y << ")";
    DestroyWindow(label);
  }
}

TEST_F(Controls, IconStaticsTakeTheirIconsSize) {
  // Made 5 x 5 so that the 32 x 32 found below can only come from the icon. The size is read
  // straight after the message, so the control resizes while handling it.
  HWND s = make("static", SS_ICON, 10, 10, 5, 5, 1, "");
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  RECT rc;
  GetClientRect(s, &rc);
  EXPECT_EQ(rc.right, 32);
  EXPECT_EQ(rc.bottom, 32);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(s, STM_GETICON, 0, 0)), icon);
  EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Controls, ScrollBarsReportArrowsPagesAndThumbTracking) {
  HWND sb = make("SCROLLBAR", SBS_VERT, 10, 10, 20, 150, 1, "");
  // Positions run from 0 to 100 from here on; asking for 500 below gives 100.
  SetScrollRange(sb, SB_CTL, 0, 100, TRUE);
  SetScrollPos(sb, SB_CTL, 500, TRUE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 100) << "clamped into the range";
  SetScrollPos(sb, SB_CTL, 0, TRUE);
  // The bar is 150 high, so y = 145 falls on the arrow at its lower end.
  h.click(sb, 10, 145); // the lower arrow
  h.runUntilIdle();
  std::vector<std::pair<int, int>> arrows = {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}};
  EXPECT_EQ(scrolls, arrows);
  // The bar only reports the wish to scroll. Its position stays until the owner calls
  // SetScrollPos, which parentProc does not do.
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0) << "the owner moves the bar";
  scrolls.clear();
  h.click(sb, 10, 110); // the track below the thumb
  h.runUntilIdle();
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(scrolls[0].first, SB_PAGEDOWN);
  // Thumb drag: tracks while moving, the position at the release.
  scrolls.clear();
  // With the position at 0 the thumb lies just below the upper arrow, where y = 25 hits it.
  h.mouseDown(sb, 10, 25);
  h.runUntilIdle();
  // The queue runs after each move so that every one is handled by itself and gives its own
  // SB_THUMBTRACK.
  for (int y : {50, 75, 100}) {
    h.mouseMove(sb, 10, y);
    h.runUntilIdle();
  }
  h.mouseUp(sb, 10, 100);
  h.runUntilIdle();
  // Three tracks for the three moves, then the final position and the end of scrolling.
  ASSERT_EQ(scrolls.size(), 5u);
  // Starts below the range so that the first track may report any position from 0 up; each later
  // one must be greater than the one before.
  int last = -1;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scrolls[i].first, SB_THUMBTRACK);
    EXPECT_GT(scrolls[i].second, last);
    last = scrolls[i].second;
  }
  EXPECT_EQ(scrolls[3], std::make_pair(int(SB_THUMBPOSITION), last));
  EXPECT_EQ(scrolls[4].first, SB_ENDSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &si));
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(GetScrollPos(top, SB_VERT), 0) << "frame bars are not kept";
}

TEST_F(Controls, FrameBarsKeepTheirStateAndReportToTheirWindow) {
  // The child has the parent's own class, so parentProc also receives the child's WM_VSCROLL; a
  // frame bar reports to the window it belongs to, not to that window's parent.
  HWND child = CreateWindow("CtlParent", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 120, 150, top,
                            nullptr, nullptr, nullptr);
  h.runUntilIdle();
  RECT c;
  GetClientRect(child, &c);
  // A frame bar lies outside the client area, so its middle is half a bar's width past the
  // client's right edge.
  const int x = c.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
  SetScrollRange(child, SB_VERT, 0, 100, TRUE);
  SetScrollPos(child, SB_VERT, 500, TRUE);
  EXPECT_EQ(GetScrollPos(child, SB_VERT), 100) << "clamped into the range";
  EXPECT_EQ(GetScrollPos(child, SB_HORZ), 0) << "no horizontal bar";
  // The window was made without WS_HSCROLL, so there is no bar to give a range to.
  EXPECT_FALSE(SetScrollRange(child, SB_HORZ, 0, 10, TRUE));
  SetScrollPos(child, SB_VERT, 0, TRUE);
  h.click(child, x, c.bottom - 5); // the lower arrow
  h.runUntilIdle();
  std::vector<std::pair<int, int>> arrows = {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}};
  EXPECT_EQ(scrolls, arrows);
  // A thumb drag runs in the bar's own loop until the release.
  scrolls.clear();
  // The whole drag is queued before the queue runs, since the press starts a loop that ends only
  // with the release. The three moves must still arrive as three tracks.
  h.mouseDown(child, x, 25);
  for (int y : {50, 75, 100})
    h.mouseMove(child, x, y);
  h.mouseUp(child, x, 100);
  h.runUntilIdle();
  ASSERT_EQ(scrolls.size(), 5u);
  int last = -1;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scrolls[i].first, SB_THUMBTRACK);
    EXPECT_GT(scrolls[i].second, last);
    last = scrolls[i].second;
  }
  EXPECT_EQ(scrolls[3], std::make_pair(int(SB_THUMBPOSITION), last));
  EXPECT_EQ(scrolls[4].first, SB_ENDSCROLL);
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(child);
  // Asking a destroyed window for its position is allowed and gives 0.
  EXPECT_EQ(GetScrollPos(child, SB_VERT), 0);
}

TEST_F(Controls, ToolTipsShowAfterTheHoverDelay) {
  HWND b = make("BUTTON", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
  HWND other = make("BUTTON", BS_PUSHBUTTON, 100, 10, 60, 24, 2);
  HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  // With TTF_IDISHWND the id field holds the tool's window handle, here the button b, while top is
  // the owner.
  TOOLINFO ti{
      sizeof ti, TTF_IDISHWND, top, reinterpret_cast<UINT_PTR>(b), {}, nullptr, const_cast<LPSTR>("Press me"),
      0};
  ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  // The same owner and id are already registered, so a second add is refused.
  EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  // Moves the pointer and also relays the move by hand: the tool was added without TTF_SUBCLASS,
  // so the tip hears of the mouse only through TTM_RELAYEVENT.
  auto hover = [&](HWND over) {
    h.mouseMove(over, 5, 5);
    h.runUntilIdle();
    MSG m{over, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  };
  hover(b);
  // The clock is the harness's, so the delay is tested to the millisecond: hidden at 499, shown at
  // 500.
  h.advance(499);
  EXPECT_FALSE(IsWindowVisible(tip));
  h.advance(1);
  EXPECT_TRUE(IsWindowVisible(tip));
  char text[80] = "";
  GetWindowText(tip, text, sizeof text);
  EXPECT_STREQ(text, "Press me");
  // Off the tool: hidden; a tool that is not ours never shows.
  hover(other);
  EXPECT_FALSE(IsWindowVisible(tip));
  // Twice the delay, so a tip for the unregistered button would have had time to appear.
  h.advance(1000);
  EXPECT_FALSE(IsWindowVisible(tip));
  // New text, asked of the owner when it is a callback.
  ti.lpszText = LPSTR_TEXTCALLBACK;
  SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  char got[80] = "";
  // The text is copied into the buffer the caller supplies here; owner and id select the tool.
  TOOLINFO query{sizeof query, TTF_IDISHWND, top, reinterpret_cast<UINT_PTR>(b), {}, nullptr, got, 0};
  SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&query));
  // The owner is top, whose parentProc has no answer for the text request, so the buffer ends up
  // empty.
  EXPECT_STREQ(got, "") << "the owner answers nothing";
  SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  DestroyWindow(tip);
}

} // namespace
