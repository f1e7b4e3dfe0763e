// The edit window QELEDITWIN driven by scripted keys and mouse: typing,
// the keys that give commands, Control chords, Alt as PREFIX under
// EmacsMeta, Tab leaving the window in a language window, clicks and
// double clicks, the auto-scroll timer, the caret, and how it paints.
#include "winenv_fixture.h"

#include "corelang/env/envutils.h"
#include "corelang/prefs.h"
#include "editor/ewctl.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewfuncs.h"
#include "editor/ewmgmt.h"
#include "editor/ewwin.h"
#include "win32/winchecks.h"
#include "winenv/wscroll.h"
#include "winenv/wtexted.h"

#include <string>
#include <vector>

using namespace winenvtest;

namespace {

// Keys and clicks go through the harness as window messages, so nothing has happened until
// runUntilIdle has let the application handle them. The helpers that type or press keys end with
// that call; a test that drives the harness directly has to make it before it looks at the result.
class EditWindowTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  void TearDown() override {
    // Some tests change these globals. Without the reset the next test would run with the wrong
    // key bindings.
    gQel_EmacsMeta = 0;
    gQel_KeyboardEditingStyle = cDefaultEditing;
    WinenvTest::TearDown();
  }
  // The focus is set here because typed keys go to the window that has it. A test that creates
  // another control and needs the editor focused sets it again.
  cQelWin32EditWindow *make(int height = 120, std::int16_t mode = kEWReadWrite) {
    auto *e = Qel_EditWindow(w, 10, 10, 300, height, 8, mode, nullptr, nullptr, 0, 10, 1);
    HWND h = e->toWindowHandle();
    SetFocus(h);
    harness.runUntilIdle();
    return e;
  }
  static std::vector<std::string> rows(cQelEditWindow *e) {
    _EWEditDoc *doc = e->document;
    // The line being edited lives in a buffer of its own; without this call its row could still
    // show the text from before the typing.
    Qel_EWUpdateCurrentLine(doc);
    std::vector<std::string> out;
    for (std::int32_t r = 0; r < doc->lineCount; ++r)
      out.emplace_back(doc->lines[r]->text, static_cast<std::size_t>(doc->lines[r]->length));
    return out;
  }
  void type(const std::string &s) {
    harness.typeText(s);
    harness.runUntilIdle();
  }
  // The modifier is held down around the key press and let go afterwards, so it does not leak into
  // the next key. 0 means none.
  void key(UINT vk, UINT modifier = 0) {
    if (modifier)
      harness.keyDown(modifier);
    harness.keyPress(vk);
    if (modifier)
      harness.keyUp(modifier);
    harness.runUntilIdle();
  }
  // A client point in the left part of a character cell.
  static POINT cell(cQelEditWindow *e, int row, int col) {
    // One pixel into the cell rounds to its left boundary, and half a line height down is well
    // inside the row. Row and column count from the top left of what is shown, so they match the
    // document only while the view is not scrolled.
    return {e->leftMargin + col * e->charWidth + 1, e->topMargin + row * e->lineHeight + e->lineHeight / 2};
  }
  // No Return follows the last line, so the document has exactly this many rows and the cursor
  // stays at the end of the last.
  void fill(cQelEditWindow *e, int lines) {
    for (int i = 0; i < lines; ++i) {
      type("line" + std::to_string(i));
      if (i + 1 < lines)
        key(VK_RETURN);
    }
  }

  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(EditWindowTest, TypingAndTheKeysThatGiveCommands) {
  auto *e = make();
  type("hello");
  key(VK_HOME);
  type("X");
  key(VK_END);
  key(VK_RETURN);
  type("ab");
  // From after "ab" this puts the cursor between the two letters, so Backspace takes the "a" and
  // leaves "b".
  key(VK_LEFT);
  key(VK_BACK);
  EXPECT_EQ(rows(e), (std::vector<std::string>{"Xhello", "b"}));
  key(VK_UP);
  key(VK_DELETE);
  // Backspace left the cursor at the start: Delete takes the X.
  EXPECT_EQ(rows(e), (std::vector<std::string>{"hello", "b"}));
  // Control+Home goes to the document's start; Control+I is a tab (a
  // run of tab bytes to the next stop).
  key(VK_HOME, VK_CONTROL);
  harness.keyDown(VK_CONTROL);
  harness.keyPress('I');
  harness.keyUp(VK_CONTROL);
  harness.runUntilIdle();
  // The window was made with a tab width of 8 and the cursor is in column 0, so reaching the next
  // stop takes eight tab bytes.
  EXPECT_EQ(rows(e)[0], std::string(8, '\t') + "hello");
}

TEST_F(EditWindowTest, TabLeavesTheWindowInALanguageWindow) {
  auto *e = make();
  auto *field = Qel_TextEdit(w, 10, 200, 100, 24, "", 1, 1);
  SetFocus(e->toWindowHandle());
  harness.runUntilIdle();
  EXPECT_EQ(w->myFocusChild, e);
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), field->toWindowHandle());
  // The Tab moved the focus and was not typed as well: the document is still one empty row.
  EXPECT_EQ(rows(e), std::vector<std::string>{""});
}

TEST_F(EditWindowTest, AltIsPrefixAndControlUnderEmacsMeta) {
  gQel_KeyboardEditingStyle = cEmacsEditing;
  auto *e = make();
  type("one two");
  key(VK_HOME);
  // Without EmacsMeta Alt+F is not the editor's.
  key('F', VK_MENU);
  EXPECT_EQ(e->document->cursorCol, 0);
  // Set with the window already open, so the setting is read when the key arrives and not when the
  // window is made.
  gQel_EmacsMeta = 1;
  key('F', VK_MENU);
  // A word forward from the start ends behind "one".
  EXPECT_EQ(e->document->cursorCol, 3);
  // The chord must not leave its letter in the text either.
  EXPECT_EQ(rows(e), std::vector<std::string>{"one two"});
}

TEST_F(EditWindowTest, ClicksPlaceTheCaretAndRepeatedClicksSelect) {
  auto *e = make();
  type("alpha beta");
  // Column 7 is inside "beta", which starts at column 6, so the double click below has a word to
  // pick.
  POINT p = cell(e, 0, 7);
  harness.click(e->toWindowHandle(), p.x, p.y);
  harness.runUntilIdle();
  EXPECT_EQ(e->document->cursorCol, 7);
  POINT caret{};
  GetCaretPos(&caret);
  // The caret stands in the column left of its cell.
  EXPECT_EQ(caret.x, e->leftMargin + 7 * e->charWidth - 1);
  std::int32_t sx, sy;
  Qel_EWGetCursorPos(e, &sx, &sy);
  // Qel_EWGetCursorPos gives the left edge of the cell in screen coordinates, one pixel right of
  // where the caret is drawn.
  POINT screen{e->leftMargin + 7 * e->charWidth, caret.y};
  ClientToScreen(e->toWindowHandle(), &screen);
  EXPECT_EQ(sx, screen.x);
  EXPECT_EQ(sy, screen.y);
  // A second click soon after is a double click: the word.
  harness.clock().advance(50);
  harness.click(e->toWindowHandle(), p.x, p.y);
  harness.runUntilIdle();
  char *word = Qel_EWGetNormalizedSelection(e->document, 1);
  EXPECT_STREQ(word, "beta");
  Qel_EnvFreePtr(word);
  // A third click within the double-click time: the line.
  harness.clock().advance(50);
  harness.click(e->toWindowHandle(), p.x, p.y);
  harness.runUntilIdle();
  char *line = Qel_EWGetNormalizedSelection(e->document, 1);
  // A line selection takes in the end of the line, even here, where the document has a single row
  // with no break after it.
  EXPECT_STREQ(line, "alpha beta\n");
  Qel_EnvFreePtr(line);
  // Shift plus a click extends from the mark.
  harness.clock().advance(2000);
  harness.click(e->toWindowHandle(), p.x, p.y);
  POINT start = cell(e, 0, 2);
  harness.keyDown(VK_SHIFT);
  harness.click(e->toWindowHandle(), start.x, start.y);
  harness.keyUp(VK_SHIFT);
  harness.runUntilIdle();
  EXPECT_TRUE(Qel_EWHasSelection(e->document));
}

TEST_F(EditWindowTest, DraggingBelowTheViewScrollsEveryHundredMilliseconds) {
  auto *e = make(80);
  fill(e, 30);
  // Filling has scrolled the view down to the last lines; the drag has to start at the top to have
  // room to scroll.
  key(VK_HOME, VK_CONTROL);
  ASSERT_EQ(e->topLine, 0);
  HWND h = e->toWindowHandle();
  POINT p = cell(e, 1, 2);
  harness.mouseDown(h, p.x, p.y);
  harness.runUntilIdle();
  // y = 100 lies below the window, which is 80 pixels high.
  harness.mouseMove(h, p.x, 100);
  harness.runUntilIdle();
  // Read after the move, because the move itself may already scroll. Only the timer's steps are
  // counted: 300 milliseconds give three rows.
  std::int32_t top = e->topLine;
  EXPECT_NE(e->mouseState & 2, 0);
  harness.advance(300);
  EXPECT_EQ(e->topLine, top + 3);
  // Back inside: the timer stops.
  harness.mouseMove(h, p.x, p.y);
  harness.runUntilIdle();
  // Read again because the view has moved since; now the same 300 milliseconds must change
  // nothing.
  top = e->topLine;
  harness.advance(300);
  EXPECT_EQ(e->topLine, top);
  EXPECT_EQ(e->timerId, 0);
  harness.mouseUp(h, p.x, p.y);
  harness.runUntilIdle();
  EXPECT_EQ(e->mouseState, 0);
  EXPECT_TRUE(Qel_EWHasSelection(e->document));
}

TEST_F(EditWindowTest, TheVerticalBarFollowsTheView) {
  auto *bar = Qel_ScrollBar(w, 320, 10, 16, 80, 0, 0, 1, 1, 0);
  // The bar is made first and handed to the edit window, which then keeps its value and range in
  // step with the view.
  auto *e = Qel_EditWindow(w, 10, 10, 300, 80, 8, kEWReadWrite, bar, nullptr, 1, 10, 1);
  SetFocus(e->toWindowHandle());
  harness.runUntilIdle();
  fill(e, 20);
  // Twenty lines do not fit into 80 pixels, so typing the last one must have scrolled. This keeps
  // the comparison below from passing with 0 on both sides.
  EXPECT_GT(e->topLine, 0);
  EXPECT_EQ(bar->value(), e->topLine);
  EXPECT_GE(bar->scrollMax(), e->topLine);
  key(VK_HOME, VK_CONTROL);
  EXPECT_EQ(e->topLine, 0);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(EditWindowTest, GotoAsksThroughThePromptDialog) {
  auto *e = make();
  fill(e, 5);
  std::int16_t windows = gQel->WindowsEnabled;
  gQel->WindowsEnabled = 1;
  bool typed = false;
  // The prompt runs inside Qel_EWDocFunctionKey, which returns only after it is answered. The
  // answer therefore has to come from a hook put in place beforehand. It types once, and on later
  // calls returns false to say that it has nothing more to do.
  harness.onIdle([&] {
    if (typed)
      return false;
    typed = true;
    harness.typeText("3\r");
    return true;
  });
  Qel_EWDocFunctionKey(e->document, kEWGoto, 0);
  // The hook refers to local variables and must be gone before they are.
  harness.onIdle({});
  gQel->WindowsEnabled = windows;
  EXPECT_TRUE(typed);
  // Line numbers in the prompt start at 1 and rows at 0.
  EXPECT_EQ(e->document->cursorRow, 2);
}

TEST_F(EditWindowTest, ALanguageWindowTakesItsEditorAlong) {
  auto *e = make();
  type("kept until the window goes");
  w->destroy();
  harness.runUntilIdle();
  // The object is still read after its window is gone, so destroying it has to clear these
  // pointers and not leave them dangling.
  EXPECT_EQ(e->document, nullptr);
  EXPECT_TRUE(e->isDestroyed());
  EXPECT_EQ(e->normalFont, nullptr);
}

TEST_F(EditWindowTest, ViewOnlyTakesOnlyCopy) {
  auto *e = make(120, kEWViewOnly);
  EXPECT_EQ(e->myTraversable, 0);
  type("abc");
  // A letter and a command key take different ways into the editor; neither may change the text.
  key(VK_RETURN);
  EXPECT_EQ(rows(e), std::vector<std::string>{""});
}

TEST_F(EditWindowTest, PaintsTextWithTheSelectionInverted) {
  auto *e = make();
  type("The quick brown fox");
  key(VK_RETURN);
  type("jumps over the lazy dog");
  // The selection runs from "quick" over the row's end to "jumps", so the picture holds a part
  // inverted to the right edge and a part that stops within the row.
  Qel_EWSetSelection(e->document, 0, 4, 1, 5, 1);
  harness.runUntilIdle();
  std::string actual = ::testing::TempDir() + "editwin_selection.png";
  // Stops the test on failure, since without the file there is nothing to compare.
  ASSERT_TRUE(wintest::Harness::writePng(w->toWindowHandle(), actual));
  expectMatchesGolden(actual, "editwin_selection");
}

// Focus that leaves for another control and comes back must leave the
// screen as a fresh redraw paints it: no caret over a selection, and the
// caret drawn where there is none.
TEST_F(EditWindowTest, FocusComingBackDrawsWhatARedrawDraws) {
  auto *e = make();
  auto *field = Qel_TextEdit(w, 10, 200, 100, 24, "", 1, 1);
  type("alpha beta");
  // The selection comes first; End then drops it, so that the second round runs with a bare caret
  // on the same text.
  for (bool selected : {true, false}) {
    if (selected)
      Qel_EWSetSelection(e->document, 0, 6, 0, 10, 1);
    SetFocus(field->toWindowHandle());
    harness.runUntilIdle();
    SetFocus(e->toWindowHandle());
    harness.runUntilIdle();
    // The first picture holds what the change of focus has drawn, the second what a complete
    // redraw gives. A caret left behind or left out shows up as a difference.
    dvwin::ScreenImage drawn = dvwin::captureScreen();
    dvwin::invalidateEverything();
    harness.runUntilIdle();
    std::string detail;
    EXPECT_FALSE(dvwin::screenDifference(drawn, dvwin::captureScreen(), &detail))
        << (selected ? "with a selection: " : "without: ") << detail;
    if (selected)
      key(VK_END);
  }
}

} // namespace

// ---- The editor control ---------------------------------------------------------------

namespace {

class EditorControlTest : public EditWindowTest {
protected:
  // Takes over the block and frees it. A null text becomes a visible word, because a std::string
  // must not be built from a null pointer.
  static std::string take(char *text) {
    std::string s = text ? text : "<null>";
    Qel_EnvFreePtr(text);
    return s;
  }
};

TEST_F(EditorControlTest, TextAndPositionsAreOneBased) {
  auto *ed = Qel_Editor(w, 10, 10, 300, 150);
  ed->insertText("abcdefgh\nxy\n");
  EXPECT_EQ(ed->nLines(), 3);
  // text() ends in exactly one line break: none is added here, while "typed" in a later test comes
  // back as "typed\n".
  EXPECT_EQ(take(ed->text()), "abcdefgh\nxy\n");
  EXPECT_EQ(ed->lineLength(1), 8);
  // A line past the last one has length 0 and does not raise.
  EXPECT_EQ(ed->lineLength(4), 0);
  // Column 100 is cut to the end of "xy": two characters, so column 3.
  ed->cursorSet(2, 100, 1);
  std::int32_t pos[4];
  ed->selectionPos(pos);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 3);
  // Given back to front on purpose; selectionPos returns the earlier end first.
  ed->selectionSet(2, 2, 1, 3, 1);
  ed->selectionPos(pos);
  EXPECT_EQ((std::vector<int>{pos[0], pos[1], pos[2], pos[3]}), (std::vector<int>{1, 3, 2, 2}));
  EXPECT_EQ(take(Qel_EWGetNormalizedSelection(ed->editWindow->document, 1)), "cdefgh\nx");

  struct Case {
    int index, line, col;
  };
  for (Case c : {Case{0, 1, 1}, Case{-3, 1, 1}, Case{8, 1, 9}, Case{9, 2, 1}, Case{11, 2, 3}, Case{12, 3, 1},
                 Case{99, 3, 1}}) {
    std::int32_t line, col;
    ed->charIndexToPos(c.index, &line, &col);
    EXPECT_EQ(line, c.line) << c.index;
    EXPECT_EQ(col, c.col) << c.index;
  }
  EXPECT_EQ(ed->posToCharIndex(2, 1), 9);
  EXPECT_EQ(ed->posToCharIndex(0, 5), 0);
  EXPECT_EQ(ed->posToCharIndex(2, 50), 11);
  EXPECT_EQ(ed->posToCharIndex(9, 1), 12);
}

TEST_F(EditorControlTest, ASingleLineEditorIs24PixelsAndDropsLineBreaks) {
  // A height of 0 asks for the single-line form.
  auto *ed = Qel_Editor(w, 10, 10, 300, 0);
  EXPECT_EQ(ed->wHeight(), 24);
  EXPECT_EQ(ed->verticalBar, nullptr);
  ed->insertText("one\ntwo");
  EXPECT_EQ(ed->nLines(), 1);
  EXPECT_EQ(take(ed->text()), "onetwo\n");
}

TEST_F(EditorControlTest, TypingGoesInAndTabLeaves) {
  auto *ed = Qel_Editor(w, 10, 10, 300, 150);
  auto *field = Qel_TextEdit(w, 10, 200, 100, 24, "", 1, 1);
  // The focus is given to the control, and the typing shows that it arrives in the edit window
  // inside.
  ed->focusSet();
  harness.runUntilIdle();
  type("typed");
  EXPECT_EQ(take(ed->text()), "typed\n");
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), field->toWindowHandle());
}

TEST_F(EditorControlTest, TheDocumentIsFreedOnceInEitherOrder) {
  auto *first = Qel_Editor(w, 10, 10, 300, 150);
  first->destroyCleanup();
  EXPECT_EQ(first->editWindow, nullptr);
  // A second cleanup must find nothing left to free.
  first->destroyCleanup();
  auto *second = Qel_Editor(w, 10, 10, 300, 150);
  // Kept aside because the edit window is looked at directly after the control is destroyed. Here
  // the window goes first and takes the document along, so the cleanup after it must not free the
  // document again.
  cQelEditWindow *inner = second->editWindow;
  second->destroy();
  harness.runUntilIdle();
  EXPECT_EQ(inner->document, nullptr);
  second->destroyCleanup();
  EXPECT_EQ(second->editWindow, nullptr);
}

} // namespace
