// Utilities: mnemonics, the key-modifier state, cursors, monochrome bits,
// the toolkit-window test, dialog parents, help, and keyboard traversal.
#include "winenv_fixture.h"

#include "corelang/array.h"
#include "winenv/wpushb.h"
#include "winenv/wutils.h"

#include <cstring>
#include <unistd.h>

using namespace winenvtest;

namespace {

class UtilsTest : public WinenvTest {};

TEST_F(UtilsTest, ChooseMnemonicPrefersFreeUpperCaseAndStopsAtTab) {
  // One flag per letter, indexed from 'A' whatever the letter's case in the text.
  char used[26] = {};
  used['O' - 'A'] = 1;
  // "O" is taken and the capitals behind the tab do not count, so the first free small letter
  // wins. It is returned as written, 'p', while the flag set is that of 'P'.
  EXPECT_EQ(Qel_wChooseMnemonic("Open\tCtrl+O", used, 0), 'p');
  EXPECT_EQ(used['P' - 'A'], 1);
  char none[26] = {};
  // With a last argument of 1 small letters are not considered, so "abc" yields 0. A text starting
  // with \x01 yields 0 even though its "Z" is free.
  EXPECT_EQ(Qel_wChooseMnemonic("abc", none, 1), 0);
  EXPECT_EQ(Qel_wChooseMnemonic("\x01Zed", none, 0), 0);
}

TEST_F(UtilsTest, AssignMnemonicsWritesTheLettersIntoTheMenu) {
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 1, "File");
  AppendMenu(menu, MF_STRING, 2, "Format");
  AppendMenu(menu, MF_STRING, 3, "E&dit");
  AppendMenu(menu, MF_STRING, 4, "Fish && Chips");
  QelMnemonicItem items[] = {{"File", menu, 1, nullptr, 0},
                             {"Format", menu, 2, nullptr, 0},
                             {"E&dit", menu, 3, nullptr, 0},
                             {"Fish && Chips", menu, 4, nullptr, 0}};
  char used[26];
  Qel_wAssignMnemonics(items, 4, used, 1);
  // "File" takes F, so "Format" has no free capital left and falls back to 'o'. "Fish && Chips"
  // also loses F, but its capital C goes before any small letter.
  EXPECT_EQ(items[0].chosen, 'F');
  EXPECT_EQ(items[1].chosen, 'o');
  EXPECT_EQ(items[2].chosen, 0); // kept its own "&d"
  EXPECT_EQ(items[3].chosen, 'C');
  // A letter the text already marks counts as used, so no other item can be given D.
  EXPECT_EQ(used['D' - 'A'], 1);
  struct Want {
    UINT id;
    // "&&" stands for a literal ampersand and must stay whole; the new marker goes in front of the
    // chosen letter.
    const char *text;
  } wants[] = {{1, "&File"}, {2, "F&ormat"}, {3, "E&dit"}, {4, "Fish && &Chips"}};
  for (const Want &w : wants) {
    char text[64];
    GetMenuString(menu, w.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, w.text) << w.id;
  }
  // The menu belongs to no window, so nothing else would destroy it.
  DestroyMenu(menu);
}

TEST_F(UtilsTest, KeyModifierStateFollowsTheKeys) {
  // Key state follows the messages a focused window receives.
  cQelApplication *app = makeApp();
  // The window must be selected first, or the key messages would have no focused window to go to.
  app->select();
  harness.runUntilIdle();
  EXPECT_EQ(Qel_wGetWIN32KeyModifierState(), 0);
  harness.keyDown(VK_CONTROL);
  harness.keyDown(VK_MENU);
  harness.runUntilIdle();
  // The state is a sum of bits: Control and Alt held together give 24, and Shift alone gives 4
  // below.
  EXPECT_EQ(Qel_wGetWIN32KeyModifierState(), 8 + 16);
  harness.keyUp(VK_CONTROL);
  harness.keyUp(VK_MENU);
  harness.keyDown(VK_SHIFT);
  harness.runUntilIdle();
  EXPECT_EQ(Qel_wGetWIN32KeyModifierState(), 4);
  harness.keyUp(VK_SHIFT);
  harness.runUntilIdle();
}

TEST_F(UtilsTest, CursorsByShape) {
  for (int shape = 0; shape <= 8; ++shape) {
    // The result points to a cell holding the cursor handle, not to the handle itself, hence the
    // extra dereference here and in the comparison with GetCursor.
    void *cell = Qel_wCursorForShape(shape);
    ASSERT_NE(cell, nullptr) << shape;
    EXPECT_NE(*static_cast<HCURSOR *>(cell), nullptr) << shape;
  }
  EXPECT_EQ(Qel_wCursorForShape(9), nullptr);
  // Shapes 0 and 8 share one cell, and 8 is the last valid shape: 9 gives null.
  EXPECT_EQ(Qel_wCursorForShape(0), Qel_wCursorForShape(8));
  Qel_wDoWatchCursor(1);
  EXPECT_EQ(gQel_WatchCursorActive, 1);
  // The watch cursor is shape 2. Switching it on must change both the toolkit's own record and the
  // platform's cursor; switching it off goes back to shape 0.
  EXPECT_EQ(Qel_wGetCursor(), Qel_wCursorForShape(2));
  EXPECT_EQ(GetCursor(), *static_cast<HCURSOR *>(Qel_wCursorForShape(2)));
  Qel_wDoWatchCursor(0);
  EXPECT_EQ(Qel_wGetCursor(), Qel_wCursorForShape(0));
}

TEST_F(UtilsTest, ConvertBitmapBitsInvertsMostSignificantByteFirst) {
  // At size 32 each integer is one row with its top bit leftmost. 0x80000000 gives the bytes 80 00
  // 00 00, inverted 7F FF FF FF, and out[4] starts the second row.
  std::int32_t bits[32] = {static_cast<std::int32_t>(0x80000000u)};
  auto *out = reinterpret_cast<unsigned char *>(Qel_wConvertBitmapBits(bits, 32));
  EXPECT_EQ(out[0], 0x7F);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[4], 0xFF);
  // At size 16 each integer packs two rows, so eight are enough. 0x00FF0001 gives the bytes 00 FF
  // 00 01, inverted FF 00 FF FE.
  std::int32_t small[8] = {0x00FF0001};
  out = reinterpret_cast<unsigned char *>(Qel_wConvertBitmapBits(small, 16));
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[3], 0xFE);
  EXPECT_EQ(errorOf([&] { Qel_wConvertBitmapBits(small, 24); }).empty(), false);
}

TEST_F(UtilsTest, ToolkitWindowsAreRecognisedAndOthersAreNot) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  auto *ctl = new TestControl(w, kQelCheckBoxKind, 5, 5);
  EXPECT_EQ(isQelWindow(w->toShellWindowHandle()), 1);
  EXPECT_EQ(isQelWindow(ctl->toWindowHandle()), 1);
  // This window has the class name the test controls use, so the name alone cannot be what makes a
  // toolkit window.
  HWND foreign = wintest::Harness::createTopLevel("TESTCONTROL", 40, 40);
  EXPECT_EQ(isQelWindow(foreign), 0);
  // A user-data value that is no block of the collected memory.
  SetWindowLongPtr(foreign, GWLP_USERDATA, 0x1000);
  // Nonzero user data is not enough either; the value must be checked before it is followed as a
  // pointer.
  EXPECT_EQ(isQelWindow(foreign), 0);
  // The ancestor comes first and the descendant second; the swapped call answers 0.
  EXPECT_EQ(Qel_wIsDescendant(w->toShellWindowHandle(), ctl->toWindowHandle()), 1);
  EXPECT_EQ(Qel_wIsDescendant(ctl->toWindowHandle(), w->toShellWindowHandle()), 0);
  w->select();
  harness.runUntilIdle();
  EXPECT_EQ(Qel_wGetFrontWindow(), w);
  EXPECT_EQ(Qel_wGetValidDialogParent(), w);
}

TEST_F(UtilsTest, DialogParentFallsBackToTheApplication) {
  // With no application yet there is nothing to fall back on, so the call raises an error instead
  // of returning null.
  EXPECT_FALSE(errorOf([] { Qel_wGetValidDialogParent(); }).empty());
  cQelApplication *app = makeApp();
  SetActiveWindow(nullptr);
  EXPECT_EQ(Qel_wGetValidDialogParent(), app);
  // The application remains the fallback even when it is insensitive.
  app->insensitiveSet();
  EXPECT_EQ(Qel_wGetValidDialogParent(), app);
}

TEST_F(UtilsTest, HelpWithoutAFileAnswersZero) {
  cQelApplication *app = makeApp();
  EXPECT_EQ(Qel_wWinHelp(app, "/nonexistent/help.hlp", 0, nullptr, 0), 0);
  // The same absent file gives 1 for command 7, so a result of 1 does not prove that a help file
  // was found.
  EXPECT_EQ(Qel_wWinHelp(app, "/nonexistent/help.hlp", 7, nullptr, 0), 1);
  EXPECT_EQ(Qel_wSysFreeSpace(), 100);
  EXPECT_EQ(Qel_FindCmd("x", 1, 2), -1);
}

// ---- Keyboard traversal and the default button ----

class TraversalTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new LoggingWindow(app, 0, 0, 300, 200);
    // Creation order is the default traversal order, so the index in c is also the place in the
    // walk.
    for (int i = 0; i < 4; ++i)
      c[i] = new TestControl(w, kQelCheckBoxKind, 10, 10 + 30 * i);
  }
  HWND focused() { return GetFocus(); }
  HWND h(int i) { return c[i]->toWindowHandle(); }

  cQelApplication *app = nullptr;
  LoggingWindow *w = nullptr;
  TestControl *c[4] = {};
};

TEST_F(TraversalTest, TabWrapsAndSkipsDisabledAndHiddenControls) {
  // 9 is the Tab key and the last argument holds the modifiers, where 4 is Shift. A result of 1
  // means the key was used; from the last control the walk wraps to the first.
  EXPECT_EQ(w->processWIN32Traversal(c[3], 9, 0), 1);
  EXPECT_EQ(focused(), h(0));
  EnableWindow(h(1), FALSE);
  ShowWindow(h(2), SW_HIDE);
  EXPECT_EQ(w->processWIN32Traversal(c[0], 9, 0), 1);
  // With 1 disabled and 2 hidden, the next stop after 0 is 3. The backward walk below skips the
  // same two.
  EXPECT_EQ(focused(), h(3));
  // Shift+Tab goes back, wrapping from the first to the last.
  EXPECT_EQ(w->processWIN32Traversal(c[3], 9, 4), 1);
  EXPECT_EQ(focused(), h(0));
  EXPECT_EQ(w->processWIN32Traversal(c[0], 9, 4), 1);
  EXPECT_EQ(focused(), h(3));
  // Without a start the walk begins at the end.
  EXPECT_EQ(w->processWIN32Traversal(nullptr, 9, 0), 1);
  EXPECT_EQ(focused(), h(0));
  // A key that is not used for traversal answers 0.
  EXPECT_EQ(w->processWIN32Traversal(c[0], 40, 0), 0);
}

TEST_F(TraversalTest, AnExplicitOrderIsFollowed) {
  cQelArray *order = Qel_Array(kQelTypeAny, 3);
  // Control 1 is left out on purpose of the order 2, 0, 3, so an explicit order can be told from
  // creation order and need not name every control.
  int picks[3] = {2, 0, 3};
  for (int i = 0; i < 3; ++i) {
    Any v(static_cast<short>(kQelIDControl), static_cast<int>(reinterpret_cast<std::uintptr_t>(c[picks[i]])));
    std::memcpy(order->GetElementAddress(i, 0, 0), &v, sizeof v);
  }
  w->traversalOrderSet(order);
  ASSERT_EQ(w->traversalListLength(), 3);
  EXPECT_EQ(w->processWIN32Traversal(c[2], 9, 0), 1);
  EXPECT_EQ(focused(), h(0));
  // 3 is last in the list, so the walk wraps to the list's first entry, 2, not to control 0.
  EXPECT_EQ(w->processWIN32Traversal(c[3], 9, 0), 1);
  EXPECT_EQ(focused(), h(2));
  // A null order removes the explicit list, leaving its length at 0.
  w->traversalOrderSet(nullptr);
  EXPECT_EQ(w->traversalListLength(), 0);
}

TEST_F(TraversalTest, ReturnActivatesTheEnabledDefaultButton) {
  // Counts activations instead of acting, so the test can tell a press that ran the button from
  // one that was merely consumed.
  struct Button : cQelPushButton {
    void activate() override { ++activated; }
    int activated = 0;
  };
  auto *ok = new Button, *other = new Button;
  // CreateWindowEx finds the class by name, so it must be registered before the loop.
  TestControl::registerClass();
  for (Button *b : {ok, other}) {
    b->windowHandleSet(CreateWindowEx(0, "TESTCONTROL", "", WS_CHILD | WS_VISIBLE, 0, 150, 40, 20,
                                      w->toWindowHandle(), nullptr, nullptr, nullptr));
    // Stores the object in its window's user data, linking the handle back to the button, before
    // the button joins the window's children.
    SetWindowLongPtr(b->toWindowHandle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
    w->addChild(b);
  }
  w->defaultButtonSet(other);
  // Only one button can be the default: naming the second one clears the first one's flag.
  w->defaultButtonSet(ok);
  EXPECT_EQ(ok->myIsDefault, 1);
  EXPECT_EQ(other->myIsDefault, 0);
  EXPECT_EQ(w->processWIN32Traversal(nullptr, 13, 0), 1);
  EXPECT_EQ(ok->activated, 1);
  EnableWindow(ok->toWindowHandle(), FALSE);
  // Return (13) is still consumed with the default button disabled, but the button is not
  // activated and the count stays at 1.
  EXPECT_EQ(w->processWIN32Traversal(nullptr, 13, 0), 1);
  EXPECT_EQ(ok->activated, 1);
}

TEST_F(TraversalTest, RemovingTheFocusedControlMovesTheFocusToTheWorkingArea) {
  w->focusSet(c[1]);
  EXPECT_EQ(w->focus(), c[1]);
  EXPECT_EQ(focused(), h(1));
  // Removal clears both records of the focus: the toolkit's becomes null, and the platform's
  // passes to the window's own handle rather than to a neighbouring control.
  w->removeChild(c[1]);
  EXPECT_EQ(w->focus(), nullptr);
  EXPECT_EQ(focused(), w->toWindowHandle());
}

} // namespace

namespace {

TEST_F(UtilsTest, IconsFromIcoFilesAndTheHostsIcon) {
  // mkstemp writes the final name over the X's, so the path has to be a writable array.
  char path[] = "/tmp/winenv-icon-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // One 16 by 16 entry.
  unsigned char ico[22] = {0, 0, 1, 0, 1, 0, 16, 16};
  ASSERT_EQ(write(fd, ico, sizeof ico), static_cast<ssize_t>(sizeof ico));
  close(fd);
  HICON icon = ExtractIcon(nullptr, path, 0);
  int w = 0, h = 0;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(dvwin::iconKind(icon, &w, &h), 1);
  EXPECT_EQ(w, 16);
  // An index beyond the only entry answers the value 1, which is no icon handle and must not be
  // destroyed. A file that does not exist gives null instead.
  EXPECT_EQ(ExtractIcon(nullptr, path, 3), reinterpret_cast<HICON>(1));
  DestroyIcon(icon);
  unlink(path);
  EXPECT_EQ(ExtractIcon(nullptr, "/nonexistent.ico", 0), nullptr);
  // The shell class carries the host's icon 150.
  cQelApplication *app = makeApp();
  HICON shellIcon = reinterpret_cast<HICON>(GetClassLongPtr(app->toShellWindowHandle(), GCLP_HICON));
  // The kind tells the sources apart: 1 for the icon read from the file above, 2 for the host's
  // own.
  EXPECT_EQ(dvwin::iconKind(shellIcon, nullptr, nullptr), 2);
}

} // namespace

namespace {

class DrawBitmapTest : public WinenvTest {
protected:
  // A white 8 by 8 target with the 16 by 16 monochrome bitmap of the bits
  // drawn on it.
  COLORREF drawn(const std::int32_t *bits, DWORD rop, int greyed, int px, int py) {
    // A memory device context has no usable surface of its own until a bitmap is selected into it,
    // so the target goes in before anything is drawn.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 16, 16};
    // The white ground makes a pixel that was drawn black stand out from one left alone.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBITMAP mono = CreateBitmap(16, 16, 1, 1, Qel_wConvertBitmapBits(bits, 16));
    Qel_wDrawBitmap(dc, mono, nullptr, 0, 0, rop, greyed, 1.0);
    COLORREF c = GetPixel(dc, px, py);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first. The pixel has already been read by then.
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteObject(target);
    DeleteDC(dc);
    return c;
  }
};

TEST_F(DrawBitmapTest, SetPixelsDrawBlackAndClearOnesLeaveTheTarget) {
  // The top-left pixel set, the rest clear.
  std::int32_t bits[8] = {static_cast<std::int32_t>(0x80000000u)};
  EXPECT_EQ(drawn(bits, SRCCOPY, 0, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(drawn(bits, SRCCOPY, 0, 1, 0), RGB(255, 255, 255));
  // SRCAND gives the same picture: the conversion turns set pixels into zeros, which force black,
  // and clear ones into ones, which keep the white below.
  EXPECT_EQ(drawn(bits, SRCAND, 0, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(drawn(bits, SRCAND, 0, 5, 5), RGB(255, 255, 255));
}

} // namespace
