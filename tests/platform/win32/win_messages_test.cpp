// Windows and messages: the order of the life-cycle messages, sending and
// posting, nested loops, subclassing, slots and handles.
#include "win_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <thread>

using namespace wintest;

namespace {

// The log is one static list shared by the whole program, so it is emptied before each test. Tests
// clear it again just before the step they measure, to drop the messages of the setup.
class Messages : public ::testing::Test {
protected:
  void SetUp() override {
    log().clear();
    Harness::registerClass("Logged", loggingProc);
  }
  Harness h;
};

TEST_F(Messages, CreateShowSizePaintCloseDestroyInOrder) {
  const std::vector<UINT> life = {WM_NCCREATE, WM_CREATE, WM_SIZE,  WM_MOVE,    WM_SHOWWINDOW, WM_ACTIVATE,
                                  WM_SETFOCUS, WM_PAINT,  WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
  HWND w = Harness::createTopLevel("Logged", 200, 100);
  ASSERT_TRUE(w);
  h.runUntilIdle();
  EXPECT_EQ(messagesOf(w, life), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                                    WM_ACTIVATE, WM_SETFOCUS, WM_PAINT}));
  log().clear();
  // Position and size both change, so a move and a size are expected, each between the position
  // messages and the paint. The paint arrives only once the loop runs.
  MoveWindow(w, 10, 10, 300, 200, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(messagesOf(w, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_PAINT}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_PAINT}));
  RECT rc;
  GetClientRect(w, &rc);
  EXPECT_EQ(countOf(w, WM_SIZE), 1);
  log().clear();
  // Posted, so the whole chain from WM_CLOSE to WM_NCDESTROY happens inside the loop, with
  // DefWindowProc turning the close into destruction.
  PostMessage(w, WM_CLOSE, 0, 0);
  h.runUntilIdle();
  // Hiding the active window deactivates it before it is destroyed.
  EXPECT_EQ(messagesOf(w, life), (std::vector<UINT>{WM_CLOSE, WM_ACTIVATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Messages, ChildrenAreNotifiedAndDestroyedParentFirstThenChildFirst) {
  HWND top = Harness::createTopLevel("Logged", 200, 100);
  HWND child = Harness::createChild("Logged", top, 10, 10, 50, 20, 7);
  HWND grandchild = Harness::createChild("Logged", child, 1, 1, 5, 5, 8);
  ASSERT_TRUE(grandchild);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgItem(top, 7), child);
  EXPECT_EQ(GetDlgCtrlID(grandchild), 8);
  EXPECT_TRUE(IsChild(top, grandchild));
  bool notified = false;
  // WM_PARENTNOTIFY packs the event into the low word of wParam and the child's id, here 7, into
  // the high word, with the child's handle in lParam.
  for (auto &l : log())
    if (l.hwnd == top && l.msg == WM_PARENTNOTIFY && LOWORD(l.wp) == WM_CREATE && HIWORD(l.wp) == 7 &&
        reinterpret_cast<HWND>(l.lp) == child)
      notified = true;
  EXPECT_TRUE(notified);

  log().clear();
  DestroyWindow(top);
  std::vector<std::pair<HWND, UINT>> order;
  for (auto &l : log())
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY)
      order.push_back({l.hwnd, l.msg});
  // WM_DESTROY goes down the tree while the children still exist, and WM_NCDESTROY comes back up,
  // so a parent's last message follows those of its descendants.
  std::vector<std::pair<HWND, UINT>> expected = {{top, WM_DESTROY},        {child, WM_DESTROY},
                                                 {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                 {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(Messages, CreationRefusedByTheProcedureGivesNoWindow) {
  // The lambda captures nothing, which is what lets it convert to a plain window procedure.
  // Returning -1 from WM_CREATE cancels the creation.
  Harness::registerClass("Refuses", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    log().push_back({hw, m, wp, lp});
    if (m == WM_CREATE)
      return -1;
    return DefWindowProc(hw, m, wp, lp);
  });
  EXPECT_EQ(Harness::createTopLevel("Refuses", 10, 10), nullptr);
  // The test never receives a handle for the refused window, so it reads the log for all windows.
  // The window is still taken down with both destruction messages, which lets a procedure release
  // what it had set up.
  EXPECT_EQ(messagesOf(nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

// SendMessage runs the procedure at once, even from inside itself; posted
// messages wait for the loop.
TEST_F(Messages, SendReentersSynchronouslyPostQueues) {
  // Static because the captureless procedure can't reach ordinary locals. It outlives the test
  // body, so it is cleared before use.
  static std::vector<std::string> trace;
  trace.clear();
  Harness::registerClass("Reenter", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      trace.push_back("outer in");
      // The inner call returns 20 * 2 = 40 before the next line runs, and the outer handler then
      // answers 40 + 1 = 41.
      LRESULT r = SendMessage(hw, WM_USER + 1, 20, 0);
      trace.push_back("outer got " + std::to_string(r));
      PostMessage(hw, WM_USER + 2, 0, 0);
      trace.push_back("outer out");
      return r + 1;
    }
    if (m == WM_USER + 1) {
      trace.push_back("inner");
      return LRESULT(wp) * 2;
    }
    if (m == WM_USER + 2)
      trace.push_back("posted");
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Reenter", 10, 10);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 41);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer in", "inner", "outer got 40", "outer out"}));
  h.runUntilIdle();
  EXPECT_EQ(trace.back(), "posted");
  // A handle that names no window is not fatal: sending gives 0 and posting gives FALSE.
  EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x1234567890ull), WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x1234567890ull), WM_USER, 0, 0));
}

// A handler that runs its own loop (as a modal dialog does) gets the
// messages posted meanwhile and returns when its loop ends.
TEST_F(Messages, NestedLoopInsideAHandlerRunsAndReturns) {
  static std::vector<int> seen;
  static bool done;
  seen.clear();
  done = false;
  Harness::registerClass("Nested", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      PostMessage(hw, WM_USER + 1, 1, 0);
      PostMessage(hw, WM_USER + 1, 2, 0);
      PostMessage(hw, WM_USER + 2, 0, 0);
      MSG msg;
      // The flag is tested before GetMessage, so once WM_USER + 2 has been dispatched the loop
      // ends instead of waiting for another message. A quit would end it as well.
      while (!done && GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // The 99 marks the point where the handler resumes, after everything its own loop has
      // dispatched.
      seen.push_back(99);
      return 0;
    }
    if (m == WM_USER + 1)
      seen.push_back(int(wp));
    if (m == WM_USER + 2)
      done = true;
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Nested", 10, 10);
  h.runUntilIdle();
  // The outer loop takes WM_USER first. The 3 is already queued when the handler posts 1 and 2, so
  // the nested loop reaches it before them.
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 3, 0);
  h.runUntilIdle();
  // The message posted before the nested loop began comes first.
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2, 99}));
}

TEST_F(Messages, QuitEndsGetMessageWithTheExitCode) {
  HWND w = Harness::createTopLevel("Logged", 10, 10);
  h.runUntilIdle();
  PostMessage(w, WM_USER, 0, 0);
  // The quit is requested after the post, and the waiting message is still delivered first.
  // GetMessage answers FALSE for the quit even though its filter admits only key messages.
  PostQuitMessage(7);
  MSG m;
  // Posted messages come before the quit, whatever the filter.
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER));
  EXPECT_FALSE(GetMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(Messages, PeekFiltersByWindowAndRange) {
  HWND a = Harness::createTopLevel("Logged", 10, 10);
  HWND b = Harness::createTopLevel("Logged", 10, 10);
  HWND bChild = Harness::createChild("Logged", b, 0, 0, 5, 5);
  h.runUntilIdle();
  // Four messages with distinct numbers go to window a, the child of b, b itself and no window at
  // all, so each number shows which target a filter let through.
  PostMessage(a, WM_USER + 5, 0, 0);
  PostMessage(bChild, WM_USER + 6, 0, 0);
  PostMessage(b, WM_USER + 7, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 8, 0, 0);
  MSG m;
  // Filtering by b also admits its descendants, and the oldest match wins: the child's message was
  // posted before b's own.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE)); // b and its children
  EXPECT_EQ(m.message, UINT(WM_USER + 6));
  // PM_NOREMOVE leaves the message in the queue, which is why WM_USER + 7 turns up again at the
  // end.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 8, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 7));
  // A window of -1 selects only messages posted to the thread, whose hwnd is null.
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 8));
  EXPECT_EQ(m.hwnd, nullptr);
  // Without filters the rest comes in posting order, 5 and then 7, after which the range is empty.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 5));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 7));
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 100, PM_REMOVE));
}

// A subclass procedure sees messages first and passes them on.
TEST_F(Messages, SubclassSeesMessagesFirstAndPassesThemOn) {
  // Holds the procedure that was replaced. The subclass calls through it for nearly every message,
  // so it must be set before any message reaches the window again.
  static WNDPROC original;
  static std::vector<std::string> trace;
  trace.clear();
  Harness::registerClass("Base", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      trace.push_back("base " + std::to_string(wp));
      return 5;
    }
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Base", 10, 10);
  WNDPROC sub = [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      trace.push_back("sub " + std::to_string(wp));
      // For a wParam of 1 the base sees 2 and answers 5, which becomes 50, so both the argument
      // and the result show that the call passed through here.
      return CallWindowProc(original, hw, m, wp + 1, lp) * 10;
    }
    if (m == WM_USER + 1) {
      trace.push_back("sub only");
      return 1;
    }
    return CallWindowProc(original, hw, m, wp, lp);
  };
  // SetWindowLongPtr returns the previous value of the slot, here the class's own procedure.
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
  ASSERT_TRUE(original);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC)), sub);
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 0), 50);
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"sub 1", "base 2", "sub only"}));
  // The class keeps its procedure for new windows.
  HWND other = Harness::createTopLevel("Base", 10, 10);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(other, GWLP_WNDPROC)), original);
}

// Slots keep full pointers; handles fit a program's 32-bit longs, so that a
// window posted to through a long gets the message.
TEST_F(Messages, SlotsKeepFullPointersAndHandlesFitALong) {
  // Reserves 16 extra bytes per window, room for two pointer-sized slots at offsets 0 and 8.
  Harness::registerClass("Extra", loggingProc, 0, 16);
  HWND w = Harness::createTopLevel("Extra", 10, 10);
  HWND child = Harness::createChild("Extra", w, 0, 0, 5, 5);
  // This loop variable hides the fixture's harness of the same name inside the loop body.
  for (HWND h : {w, child, GetDesktopWindow()}) {
    EXPECT_GT(reinterpret_cast<uintptr_t>(h), 0u);
    EXPECT_LE(reinterpret_cast<uintptr_t>(h), 0x7FFFFFFFu);
  }
  // Imitates a program that keeps a handle in a 32-bit integer. Since handles stay at or below
  // 0x7FFFFFFF the sign bit is clear, and widening the value again gives the same handle.
  auto slot = static_cast<int32_t>(reinterpret_cast<uintptr_t>(child));
  EXPECT_TRUE(PostMessage(reinterpret_cast<HWND>(static_cast<intptr_t>(slot)), WM_USER + 7, 0, 0));
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  // Both 32-bit halves are non-zero and differ, so a slot that cut the value short would be
  // noticed.
  LONG_PTR big = LONG_PTR(0x7FEDCBA987654321ll);
  SetWindowLongPtr(w, GWLP_USERDATA, big);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), big);
  EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), big); // never cut to 32 bits
  SetWindowLongPtr(w, 8, big);
  EXPECT_EQ(GetWindowLongPtr(w, 8), big);
  // Zero is also a valid slot value, so only the error code tells a failure apart, and it has to
  // be cleared first. Offset 8 ends exactly at byte 16, while 9 would end at 17.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtr(w, 9), 0); // would run past the 16 extra bytes
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  HWND again = Harness::createTopLevel("Extra", 10, 10);
  EXPECT_NE(again, w); // handles are not reused while the range lasts
}

TEST_F(Messages, TextAndStylesGoThroughTheirMessages) {
  // The accented letter is a single byte, so the length is 4.
  HWND w = Harness::createTopLevel("Logged", 10, 10, "Caf\xE9");
  char buf[8];
  EXPECT_EQ(GetWindowTextLength(w), 4);
  // The size of 3 counts the terminator, which leaves room for two characters.
  EXPECT_EQ(GetWindowText(w, buf, 3), 2); // bounded by the buffer
  EXPECT_STREQ(buf, "Ca");
  log().clear();
  SetWindowText(w, "Title");
  EXPECT_EQ(countOf(w, WM_SETTEXT), 1);
  GetWindowText(w, buf, sizeof buf);
  EXPECT_STREQ(buf, "Title");
  LONG_PTR style = GetWindowLongPtr(w, GWL_STYLE);
  // The old style is read first and one bit added, because the call replaces the whole style word.
  SetWindowLongPtr(w, GWL_STYLE, style | WS_VSCROLL);
  EXPECT_EQ(messagesOf(w, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(Messages, GeometryInScreenAndClientCoordinates) {
  HWND top = Harness::createTopLevel("Logged", 200, 100);
  RECT wr, cr;
  GetWindowRect(top, &wr);
  GetClientRect(top, &cr);
  EXPECT_EQ(cr.right, 200);
  EXPECT_EQ(cr.bottom, 100);
  RECT adjusted{0, 0, 200, 100};
  // Turns the wanted client size into the outer size by adding the frame. The FALSE says there is
  // no menu bar. The window must be as wide as this result, while its client area is exactly 200
  // by 100.
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(wr.right - wr.left, adjusted.right - adjusted.left);
  EXPECT_EQ(wr.left, 100);
  HWND child = CreateWindowEx(WS_EX_CLIENTEDGE, "Logged", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 60,
                              40, top, nullptr, nullptr, nullptr);
  GetClientRect(child, &cr);
  // Each side loses 1 + 2 = 3 pixels, so the client width is 54. The same 3 pixels offset the
  // child's client origin from its position of 20, 30.
  EXPECT_EQ(cr.right, 60 - 2 * 3); // border 1 and client edge 2 each side
  POINT p{0, 0};
  ClientToScreen(child, &p);
  POINT topOrigin{0, 0};
  ClientToScreen(top, &topOrigin);
  EXPECT_EQ(p.x, topOrigin.x + 20 + 3);
  EXPECT_EQ(p.y, topOrigin.y + 30 + 3);
  EXPECT_EQ(WindowFromPoint(p), child);
  // A point 5 pixels into the parent's client area lies outside the child, which starts at 20, 30,
  // so the parent itself is found.
  POINT inTop{topOrigin.x + 5, topOrigin.y + 5};
  EXPECT_EQ(WindowFromPoint(inTop), top);
  // The hit test takes screen coordinates, so the point is built from the window rectangle: 5
  // pixels below the top edge is in the title bar.
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 50, wr.top + 5)), HTCAPTION);
  // Minimized, it takes no clicks where its small rectangle lies.
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  RECT small;
  GetWindowRect(top, &small);
  EXPECT_EQ(WindowFromPoint(POINT{small.left + 5, small.top + 5}), nullptr);
  ShowWindow(top, SW_RESTORE);
  EXPECT_EQ(WindowFromPoint(inTop), top);
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  GetClientRect(top, &cr);
  EXPECT_EQ(cr.right, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &cr);
  // Restoring must bring back the position from before maximizing, the 100 checked at the start.
  EXPECT_EQ(cr.left, 100);
  EXPECT_FALSE(IsZoomed(top));
}

TEST_F(Messages, KeysTranslateIntoCharacters) {
  static std::string chars;
  chars.clear();
  Harness::registerClass("Chars", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CHAR)
      chars += char(wp);
    if (m == WM_SYSCHAR)
      chars += "<alt " + std::string(1, char(wp)) + ">";
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Chars", 10, 10);
  h.runUntilIdle();
  // Keys go to the window with the focus, so without it the checks below would say nothing about
  // translation.
  ASSERT_EQ(GetFocus(), w);
  h.typeText("Hi 2,");
  // Ctrl+C arrives as control character 3. With Alt held, F arrives as WM_SYSCHAR instead, in
  // lower case because Shift is up.
  h.keyDown(VK_CONTROL);
  h.keyPress('C');
  h.keyUp(VK_CONTROL);
  h.keyDown(VK_MENU);
  h.keyPress('F');
  h.keyUp(VK_MENU);
  h.keyPress(VK_F5); // no character
  // Injects a character directly, with no key press behind it, and the byte must come through
  // unchanged.
  dvwin::injectChar(0xE9);
  // Ctrl+Alt+Q is a key for the toolkit, never also a character.
  h.keyDown(VK_CONTROL);
  h.keyDown(VK_MENU);
  h.keyPress('Q');
  h.keyUp(VK_MENU);
  h.keyUp(VK_CONTROL);
  h.runUntilIdle();
  // The escape \x03 ends where it should because the next character, '<', is not a hexadecimal
  // digit. F5 and Ctrl+Alt+Q must leave no trace in the string.
  EXPECT_EQ(chars, "Hi 2,\x03<alt f>\xE9");
}

// A procedure that throws while its window is destroyed (a language error
// unwinding) leaves no half-destroyed window behind.
TEST_F(Messages, DestructionFinishesWhenAProcedureThrows) {
  Harness::registerClass("Throws", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY)
      throw std::runtime_error("raised in WM_DESTROY");
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND top = Harness::createTopLevel("Logged", 100, 100);
  // The child that throws is created before its sibling, so the test can tell whether the sibling
  // is still destroyed after the exception.
  HWND thrower = Harness::createChild("Throws", top, 0, 0, 10, 10);
  HWND sibling = Harness::createChild("Logged", top, 20, 0, 10, 10);
  log().clear();
  // The exception must reach the caller, but only after the teardown is complete: parent and
  // sibling each get WM_NCDESTROY exactly once, and no window of the class can be found
  // afterwards.
  EXPECT_THROW(DestroyWindow(top), std::runtime_error);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(thrower));
  EXPECT_FALSE(IsWindow(sibling));
  EXPECT_EQ(countOf(sibling, WM_NCDESTROY), 1);
  EXPECT_EQ(countOf(top, WM_NCDESTROY), 1);
  EXPECT_EQ(FindWindow("Logged", nullptr), nullptr);
}

} // namespace

namespace {

TEST_F(Messages, DeferredMovesApplyTogetherAtTheEnd) {
  HWND top = Harness::createTopLevel("Logged", 300, 200);
  HWND a = Harness::createChild("Logged", top, 0, 0, 10, 10, 1);
  HWND b = Harness::createChild("Logged", top, 0, 0, 10, 10, 2);
  HDWP d = BeginDeferWindowPos(2);
  // The returned handle replaces the old one each time, because DeferWindowPos may hand back a
  // different structure from the one it was given.
  d = DeferWindowPos(d, a, nullptr, 5, 6, 50, 60, SWP_NOZORDER);
  d = DeferWindowPos(d, b, nullptr, 100, 0, 20, 20, SWP_NOZORDER);
  RECT r;
  GetWindowRect(a, &r);
  // Window rectangles are in screen coordinates, so the parent's client origin is subtracted to
  // compare them with the positions asked for.
  POINT o{0, 0};
  ClientToScreen(top, &o);
  EXPECT_EQ(r.left - o.x, 0); // nothing moved yet
  ASSERT_TRUE(EndDeferWindowPos(d));
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left - o.x, 5);
  EXPECT_EQ(r.bottom - r.top, 60);
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left - o.x, 100);
  // Ending the batch uses up its handle, so a second call with it fails.
  EXPECT_FALSE(EndDeferWindowPos(d)); // used up
  EXPECT_EQ(GetWindowThreadProcessId(a, nullptr), GetCurrentThreadId());
}

} // namespace

namespace {

TEST_F(Messages, MaximizingAsksForTheLimits) {
  Harness::registerClass("Limited", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The structure behind lParam belongs to the sender, and the procedure answers by writing into
    // it. The size and place given here replace those of a full-screen window.
    if (m == WM_GETMINMAXINFO) {
      auto *mmi = reinterpret_cast<MINMAXINFO *>(lp);
      mmi->ptMaxSize = POINT{400, 300};
      mmi->ptMaxPosition = POINT{10, 20};
      return 0;
    }
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Limited", 100, 100);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(w, &r);
  // Left, top, width and height must all match the procedure's answer, here 10, 20, 400 and 300.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_TRUE(IsZoomed(w));
}

} // namespace

namespace {

TEST_F(Messages, ClipboardTextRoundTrips) {
  HWND w = Harness::createTopLevel("Logged", 10, 10);
  // Clipboard data has to be movable global memory. The 8 zeroed bytes hold the 4 characters and
  // the terminator with room to spare.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
  strcpy(static_cast<char *>(GlobalLock(mem)), "a\r\nb");
  GlobalUnlock(mem);
  // Without an open clipboard the call fails and the block stays with the caller, so the same
  // handle can be offered again below.
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), nullptr); // not open
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(w));
  EmptyClipboard();
  // On success the block passes to the clipboard, so the test must not free it or write to it any
  // more.
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), mem);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // This handle still belongs to the clipboard: it is locked for reading and unlocked, but never
  // freed here.
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(got);
  // The 4 characters and the terminator make 5, not the 8 bytes first allocated.
  EXPECT_EQ(GlobalSize(got), 5u);
  EXPECT_STREQ(static_cast<const char *>(GlobalLock(got)), "a\r\nb");
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardData(2), nullptr); // only text here
  CloseClipboard();
}

} // namespace

namespace {

TEST_F(Messages, SystemColoursChangeForEveryWindow) {
  HWND a = Harness::createTopLevel("Logged", 10, 10);
  HWND b = Harness::createTopLevel("Logged", 10, 10);
  log().clear();
  INT index = COLOR_WINDOW;
  COLORREF black = RGB(0, 0, 0);
  // Takes a count and two parallel arrays; with a count of 1, the addresses of single variables
  // serve as arrays.
  SetSysColors(1, &index, &black);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), black); // black is a colour like any other
  EXPECT_EQ(countOf(a, WM_SYSCOLORCHANGE), 1);
  EXPECT_EQ(countOf(b, WM_SYSCOLORCHANGE), 1);
  // A colour that was not named in the call keeps its value.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  // An index out of range gives 0, which is also the value of black. The brush is what tells the
  // two apart, since it is null only for a bad index.
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
}

} // namespace

namespace {

// Under the real clock GetMessage sleeps until another thread posts.
TEST_F(Messages, PostsFromAnotherThreadWakeAWaitingLoop) {
  dvwin::winSetClock(nullptr);
  HWND w = Harness::createTopLevel("Logged", 10, 10);
  // Empties the queue before the thread starts, so the first message GetMessage returns below is
  // the posted one and not one left over from creating the window.
  h.runUntilIdle();
  std::thread poster([w] {
    PostMessage(w, WM_USER + 3, 1, 2);
    // A thread id of 0 must still reach this loop. Both posts come from one thread, so their order
    // is fixed and the two reads below can rely on it.
    PostThreadMessage(0, WM_USER + 4, 0, 0);
  });
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 3));
  EXPECT_EQ(m.hwnd, w);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 4));
  // The thread has to be joined before its object goes out of scope, since destroying a joinable
  // std::thread ends the program.
  poster.join();
}

} // namespace
