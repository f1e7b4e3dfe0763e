// Text edit fields: line ends both ways, heights and visible lines, the
// scroll bar that shows only when the text needs it, insertion, password
// and read-only modes, the length limit, reports, save and restore, and
// selection positions beyond 16 bits.
#include "winenv_fixture.h"

#include "win32/winedit.h"
#include "winenv/wtexted.h"

#include <cstring>

using namespace winenvtest;

namespace {

class TextEditTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  // Reads what the platform control really holds, line ends unconverted, where text() gives the
  // contracted form. The extra byte is for the terminator GetWindowText writes, and is dropped
  // afterwards.
  static std::string raw(cQelTextEdit *t) {
    HWND h = t->toWindowHandle();
    std::string s(static_cast<std::size_t>(GetWindowTextLength(h)) + 1, '\0');
    GetWindowText(h, s.data(), static_cast<int>(s.size()));
    s.pop_back();
    return s;
  }
  static bool barShown(cQelTextEdit *t) {
    return GetWindowLongPtr(t->toWindowHandle(), GWL_STYLE) & WS_VSCROLL;
  }
  // A 16-pixel font, whatever the default control font is.
  static void sixteen(cQelTextEdit *t) {
    // Tries sizes in half steps until the measured height is 16 pixels, so the tests can state
    // exact heights. The font must be selected into the device context to be measured, and the old
    // one goes back before the release. FAIL leaves only this helper, not the calling test.
    for (double size = 8; size < 20; size += 0.5) {
      t->controlFontSet("Arial", size, 0);
      HDC dc = GetDC(t->toWindowHandle());
      HGDIOBJ old = SelectObject(dc, t->fontHandleGet());
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(t->toWindowHandle(), dc);
      if (tm.tmHeight == 16)
        return;
    }
    FAIL() << "no 16-pixel Arial";
  }
  // The idle run makes sure every key has been handled before the test looks at the text or the
  // events.
  void typeText(const std::string &s) {
    harness.typeText(s);
    harness.runUntilIdle();
  }

  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(TextEditTest, LineEndsAreExpandedInAndContractedOut) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 100, "", 0, 1);
  // Each of the four forms is one line end, including the reversed "\n\r". Two "\n" in a row,
  // tested below, stay two.
  for (const char *in : {"a\nb", "a\rb", "a\r\nb", "a\n\rb"}) {
    t->textSet(in);
    EXPECT_EQ(raw(t), "a\r\nb") << in;
    EXPECT_STREQ(t->text(), "a\nb") << in;
  }
  t->textSet("x\n\ny");
  EXPECT_EQ(raw(t), "x\r\n\r\ny");
  EXPECT_STREQ(t->text(), "x\n\ny");
  // 0 and -1 select the whole text. The selection is contracted on its way out just as text() is.
  t->selectionPosSet(0, -1);
  EXPECT_STREQ(t->selectedText(), "x\n\ny");
  // A single-line field passes its text through.
  auto *s = Qel_TextEdit(w, 10, 150, 200, 24, "a\nb", 1, 1);
  EXPECT_EQ(raw(s), "a\nb");
}

TEST_F(TextEditTest, HeightFollowsTheFontAndTheBarTheLines) {
  auto *single = Qel_TextEdit(w, 10, 10, 100, 50, "", 1, 1);
  sixteen(single);
  // The requested height of 50 is not kept: a single-line field becomes one 16-pixel line plus 8
  // pixels.
  EXPECT_EQ(single->wHeight(), 24);
  EXPECT_EQ(single->myVisibleLines, 1);

  auto *multi = Qel_TextEdit(w, 10, 50, 200, 100, "", 0, 1);
  sixteen(multi);
  EXPECT_EQ(multi->wHeight(), 100);
  // A multi-line field keeps its 100 pixels. Less the same 8, that leaves 92, enough for five
  // whole lines (80) but not six (96).
  EXPECT_EQ(multi->myVisibleLines, 5);
  multi->textSet("1\n2\n3\n4\n5\n6");
  EXPECT_FALSE(barShown(multi)) << "the bar waits for enableScrollBar";
  multi->enableScrollBar(1);
  EXPECT_TRUE(barShown(multi));
  // With the bar enabled, setting the text decides anew: six lines exceed the five visible ones,
  // five do not.
  multi->textSet("1\n2\n3\n4\n5");
  EXPECT_FALSE(barShown(multi));
  // Typing the sixth line shows it.
  multi->focusSet();
  // Positions count the characters the control holds, so five digits and four two-character line
  // ends put the end of the text at 13.
  multi->selectionPosSet(13, 13);
  harness.keyPress(VK_RETURN);
  harness.runUntilIdle();
  EXPECT_TRUE(barShown(multi));
}

TEST_F(TextEditTest, InsertReplaceAndClear) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 24, "abcd", 1, 1);
  t->selectionPosSet(1, 3);
  // Insertion does not replace the selection: "x" goes in at its start, position 1, and "bc"
  // survives. The caret ends up behind the new text, at 2.
  t->insertText("x");
  EXPECT_EQ(raw(t), "axbcd");
  std::int32_t a = -1, b = -1;
  t->selectionPos(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  t->selectionPosSet(2, 4);
  // Replacing does consume the selection, here the "bc" at 2 to 4. The null insertion after it
  // changes nothing.
  t->replaceText("YZ");
  t->insertText(nullptr);
  EXPECT_EQ(raw(t), "axYZd");
  t->selectionPosSet(0, 2);
  t->clearText();
  EXPECT_EQ(raw(t), "YZd");
  auto *m = Qel_TextEdit(w, 10, 50, 200, 100, "", 0, 1);
  // Inserted text gets the same line end expansion as textSet.
  m->insertText("p\nq");
  EXPECT_EQ(raw(m), "p\r\nq");
}

TEST_F(TextEditTest, PasswordModeMasksAndKeepsTheClipboard) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 24, "hidden", 1, 1);
  t->passwordModeSet(1);
  EXPECT_EQ(SendMessage(t->toWindowHandle(), EM_GETPASSWORDCHAR, 0, 0), '*');
  // A known clipboard text is needed to show that the cut and the copy below leave the clipboard
  // alone.
  ASSERT_TRUE(dvwin::putClipboardText(t->toWindowHandle(), "clip"));
  t->selectionPosSet(0, 3);
  // In password mode a cut neither copies nor deletes. The selection stays as well, which is why
  // clearText below still removes "hid".
  t->cutText();
  t->copyText();
  EXPECT_EQ(raw(t), "hidden");
  std::string clip;
  ASSERT_TRUE(dvwin::clipboardText(t->toWindowHandle(), &clip));
  EXPECT_EQ(clip, "clip");
  t->clearText();
  EXPECT_EQ(raw(t), "den");
  t->passwordModeSet(0);
  EXPECT_EQ(SendMessage(t->toWindowHandle(), EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(TextEditTest, ReadOnlyRefusesTypingAndPasteAndBeeps) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 24, "keep", 1, 1, 1);
  EXPECT_NE(t->readOnly(), 0);
  t->focusSet();
  // The harness counts beeps cumulatively, so the test compares with the count taken before
  // typing.
  int beeps = harness.beepCount();
  typeText("zz");
  EXPECT_GT(harness.beepCount(), beeps);
  ASSERT_TRUE(dvwin::putClipboardText(t->toWindowHandle(), "new"));
  t->pasteText();
  EXPECT_EQ(raw(t), "keep");
  t->readOnlySet(0);
  EXPECT_EQ(t->readOnly(), 0);
  // Selecting everything first makes the paste replace "keep" rather than add to it.
  t->selectionPosSet(0, -1);
  harness.keyDown(VK_CONTROL);
  harness.keyPress('V');
  harness.keyUp(VK_CONTROL);
  harness.runUntilIdle();
  EXPECT_EQ(raw(t), "new");
}

TEST_F(TextEditTest, PasteExpandsLineEndsInAMultiLineField) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 100, "ab", 0, 1);
  ASSERT_TRUE(dvwin::putClipboardText(t->toWindowHandle(), "1\n2"));
  // The caret stands between "a" and "b", and the pasted "1\n2" becomes "1\r\n2" there.
  t->selectionPosSet(1, 1);
  t->pasteText();
  EXPECT_EQ(raw(t), "a1\r\n2b");
}

TEST_F(TextEditTest, MaximumLengthHoldsAndBeeps) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 24, "", 1, 1);
  t->setMaxLength(4);
  t->focusSet();
  int beeps = harness.beepCount();
  typeText("abcdef");
  EXPECT_EQ(raw(t), "abcd");
  EXPECT_GT(harness.beepCount(), beeps);
  // A limit of 0 lifts the restriction. The refused "ef" was dropped, not held back, so it has to
  // be typed again.
  t->setMaxLength(0);
  typeText("ef");
  EXPECT_EQ(raw(t), "abcdef");
}

TEST_F(TextEditTest, ReportsChangesFocusAndNoneForResizing) {
  auto *t = Qel_TextEdit(w, 10, 10, 200, 100, "x", 0, 1);
  auto *other = Qel_TextEdit(w, 10, 150, 200, 24, "", 1, 1);
  t->focusSet();
  harness.runUntilIdle();
  typeText("a");
  // Only the focus gain is there: value reports are off at first, so typing "a" left no 100 event.
  EXPECT_EQ(w->events, (std::vector<std::pair<int, int>>{{114, 1}}));
  // Any nonzero setting is stored as 1, so 5 reads back as 1.
  t->reportValueChangedSet(5);
  EXPECT_EQ(t->reportValueChanged(), 1);
  w->events.clear();
  typeText("bc");
  // One report for each typed character, not one for the whole run.
  EXPECT_EQ(w->events, (std::vector<std::pair<int, int>>{{100, 0}, {100, 0}}));
  w->events.clear();
  t->sizeSet(150, 80);
  EXPECT_TRUE(w->events.empty());
  other->focusSet();
  harness.runUntilIdle();
  ASSERT_FALSE(w->events.empty());
  // Only the first event is checked, the loss of focus by the old field; the other field's gain
  // may follow it.
  EXPECT_EQ(w->events.front(), std::make_pair(114, 0));
}

TEST_F(TextEditTest, NavigateOnReturnOnlyForSingleLine) {
  auto *m = Qel_TextEdit(w, 10, 10, 200, 100, "", 0, 1);
  // A multi-line field ignores the setting without an error, since Return starts a new line there.
  m->navigateOnReturnSet(1);
  EXPECT_EQ(m->navigateOnReturn(), 0);
  auto *s = Qel_TextEdit(w, 10, 150, 200, 24, "", 1, 1);
  s->navigateOnReturnSet(1);
  EXPECT_EQ(s->navigateOnReturn(), 1);
  s->navigateOnReturnSet(0);
  EXPECT_EQ(s->navigateOnReturn(), 0);
}

TEST_F(TextEditTest, SaveAndRestoreKeepTheWholeText) {
  // 300 characters would not survive a buffer of 256.
  std::string longText(300, 'q');
  auto *t = Qel_TextEdit(w, 10, 10, 200, 24, longText.c_str(), 1, 1);
  t->saveValue();
  t->textSet("other");
  t->restoreValue();
  EXPECT_EQ(raw(t), longText);
  auto *fresh = Qel_TextEdit(w, 10, 50, 200, 24, "", 1, 1);
  // Restoring without an earlier save is an error, not a silent reset to empty.
  EXPECT_NE(errorOf([&] { fresh->restoreValue(); }), "");
}

TEST_F(TextEditTest, SelectionBeyond65535IsTold) {
  std::string big(70000, 'z');
  auto *t = Qel_TextEdit(w, 10, 10, 200, 24, big.c_str(), 1, 1);
  // Both ends need more than 16 bits; cut to 16, 65600 would read as 64. The selected length is
  // 69999 - 65600 = 4399.
  t->selectionPosSet(65600, 69999);
  std::int32_t a = 0, b = 0;
  t->selectionPos(&a, &b);
  EXPECT_EQ(a, 65600);
  EXPECT_EQ(b, 69999);
  EXPECT_EQ(std::strlen(t->selectedText()), 4399u);
}

} // namespace
