// The editor control in language windows and dialogs on the headless
// display: keys, the mouse with auto-scroll, the caret, styles as painted,
// the double-click callback, saving and reading files, freeing the
// document in either order, and the editor dialog.
#include "ui_fixture.h"

#include "corelang/env/envutils.h"
#include "editor/ewctl.h"
#include "editor/ewfuncs.h"
#include "editor/ewmgmt.h"
#include "editor/ewwin.h"
#include "ui/ueditdlg.h"
#include "winenv/wpushb.h"
#include "winenv/wscroll.h"
#include "winenv/wtexted.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace uitest;

namespace {

// A language window that records the events its handleMessage receives.
class RecordingWindow : public cQelScreenWindow {
public:
  // The 1 before the 15 makes this a language window; TheDocumentIsFreedOnceWhicheverComesFirst
  // passes 1 and 0 in that same place to get both kinds.
  RecordingWindow(cQelApplication *app, int x, int y, int w, int h)
      : cQelScreenWindow(app, app, "recording", x, y, w, h, 1, 1, 15) {}
  void handleMessage(std::int32_t, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override {
    // Other messages are dropped here and not handed to the base class, so a test can count events
    // without filtering out focus or scroll traffic.
    if (message != kQelMouseDoubleClickEvent)
      return;
    // The type is checked before getString, so a payload of another type shows up as a readable
    // marker in the failed comparison.
    char *text = param2.typeCode() == kQelTypeString ? param2.getString() : nullptr;
    events.push_back({source, param1, text ? text : "<not a string>"});
  }
  struct Event {
    cQelObject *source;
    std::int32_t modifiers;
    std::string text;
  };
  std::vector<Event> events;
};

// Tests build their windows with a language program, fetch the C++ object behind the editor with
// languageEditor, and then drive it with keys and clicks. Results are read back either from the
// object or by running a second program.
class EditorUiTest : public UiTest {
protected:
  // The key test changes these two globals, which would otherwise carry over into the next test's
  // key handling.
  void TearDown() override {
    gQel_EmacsMeta = 0;
    gQel_KeyboardEditingStyle = cDefaultEditing;
    UiTest::TearDown();
  }
  // Takes ownership of a text the editor returned: it is copied first and then freed, so the
  // pointer passed in must not be used again.
  static std::string take(char *text) {
    std::string s = text ? text : "<null>";
    Qel_EnvFreePtr(text);
    return s;
  }
  // The first editor below a window.
  static cQelEditor *editorIn(cQelWindow *w) {
    // The search goes depth first: a child is tested, then everything below it, and then its next
    // sibling. An editor nested in the first child is therefore found before one that is a later
    // sibling.
    for (cQelWindow *c = w->myFirstChild; c; c = c->myNextSibling) {
      if (auto *e = dynamic_cast<cQelEditor *>(c))
        return e;
      if (cQelEditor *e = editorIn(c))
        return e;
    }
    return nullptr;
  }
  // Windows are searched oldest first, so a test that makes several editors gets the first one
  // found in the oldest window that has one.
  static cQelEditor *languageEditor() {
    for (cQelScreenWindow *w : topWindows())
      if (cQelEditor *e = editorIn(w))
        return e;
    return nullptr;
  }
  // The modifier is held down around the press, and 0 means none. Running until idle lets the key
  // take full effect before the caller checks anything.
  void key(UINT vk, UINT modifier = 0) {
    if (modifier)
      harness.keyDown(modifier);
    harness.keyPress(vk);
    if (modifier)
      harness.keyUp(modifier);
    harness.runUntilIdle();
  }
  void type(const std::string &s) {
    harness.typeText(s);
    harness.runUntilIdle();
  }
  // A client point of the edit window in the left part of a cell.
  static POINT cell(cQelEditWindow *e, int row, int col) {
    // Row and column count from 0 at the corner of the view, while the language counts from 1. One
    // pixel inside the left edge is close enough to put the caret before that character; half a
    // line height lands in the middle of the row.
    return {e->leftMargin + col * e->charWidth + 1, e->topMargin + row * e->lineHeight + e->lineHeight / 2};
  }
  static std::string run(const std::string &program) { return Qel_TestRunText(program); }
  // Starts the first program of a test. Later run calls use ed, field or back again, so the
  // windows made here have to outlive the program that made them.
  static constexpr const char *kWindow = "cwDestroyUserWindows = 0;\n"
                                         "cwApplication edApp = new cwApplication(\"app\", 0, 0, 4, 3);\n";
};

TEST_F(EditorUiTest, AnEditorInALanguageDialogTakesKeysAndTabLeavesIt) {
  ASSERT_EQ(run(std::string(kWindow) +
                "cwDialogWindow dlg = new cwDialogWindow(NIL, \"keys\", 0, 0, 420, 300, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cwEditor ed = new cwEditor(dlg, 10, 10, 300, 150);\n"
                "cwTextEdit field = new cwTextEdit(\"\", dlg, 10, 200, 100, 24, TRUE);\n"),
            "");
  cQelEditor *ed = languageEditor();
  ASSERT_NE(ed, nullptr);
  // Keys go to whichever window has the focus, so it is set and settled before the first character
  // is typed.
  ed->focusSet();
  harness.runUntilIdle();
  // Control+A means start of line under this style; TearDown puts the default back.
  gQel_KeyboardEditingStyle = cEmacsEditing;
  type("one two");
  // Control+A is the start of the line, Alt+F a word forward under EmacsMeta.
  key('A', VK_CONTROL);
  type(">");
  gQel_EmacsMeta = 1;
  key('F', VK_MENU);
  // After the ">" the line is ">one two". The word move stops behind "one", at column 5, so the
  // "!" goes in there and leaves the caret at column 6.
  type("!");
  EXPECT_EQ(run("0 <: ed.text() <: \"|\\n\";\n"), ">one! two\n|\n");
  std::int32_t pos[4];
  ed->selectionPos(pos);
  EXPECT_EQ(pos[0], 1);
  EXPECT_EQ(pos[1], 6);
  // Tab leaves the editor for the next control and types nothing.
  key(VK_TAB);
  // The focus belongs to the inner edit window, so its handle is compared and not that of the
  // editor around it.
  EXPECT_NE(GetFocus(), ed->editWindow->toWindowHandle());
  EXPECT_EQ(take(ed->text()), ">one! two\n");
  // Typing shows where the focus went: the character arrives in the text field, whose text comes
  // back without the closing newline that the editor adds.
  type("x");
  EXPECT_EQ(run("0 <: field.text() <: \"|\\n\";\n"), "x|\n");
  // Shift+Tab comes back.
  key(VK_TAB, VK_SHIFT);
  EXPECT_EQ(GetFocus(), ed->editWindow->toWindowHandle());
}

TEST_F(EditorUiTest, AScrollBarWithItsOwnBrushIsColouredByTheEditor) {
  auto *app = makeApp();
  auto *w = new RecordingWindow(app, 20, 20, 400, 300);
  auto *ed = Qel_Editor(w, 10, 10, 300, 150);
  // This context stands in for the one a scroll bar passes to its parent when it asks for colours.
  // It is kept open so that the background colour set by the answer can be read from it
  // afterwards.
  HDC dc = GetDC(ed->toWindowHandle());
  auto colour = [&](cQelWindow *bar) {
    return SendMessage(ed->toWindowHandle(), WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(bar->toWindowHandle()));
  };
  // Without a brush of its own the bar is left to the default handling.
  HBRUSH own = CreateSolidBrush(RGB(0, 128, 0));
  LRESULT plain = colour(ed->verticalBar);
  EXPECT_NE(plain, reinterpret_cast<LRESULT>(own));
  // The two settings are answered by different routes: the brush is the result of the message, and
  // the colour is set as the background of the context.
  ed->verticalBar->hBrushSet(own);
  ed->verticalBar->colorRefSet(RGB(0, 128, 0));
  EXPECT_EQ(colour(ed->verticalBar), reinterpret_cast<LRESULT>(own));
  EXPECT_EQ(GetBkColor(dc), RGB(0, 128, 0));
  // The bar lets go of the brush before it is deleted; otherwise it would still hold a dead handle
  // when the window is next painted or torn down.
  ed->verticalBar->hBrushSet(nullptr);
  ReleaseDC(ed->toWindowHandle(), dc);
  DeleteObject(own);
}

TEST_F(EditorUiTest, ADragBelowTheViewScrollsOnTheClockAndTheCaretAnswers) {
  ASSERT_EQ(run(std::string(kWindow) +
                "cwScreenWindow win = new cwScreenWindow(\"drag\", 0, 0, 400, 300, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cwEditor ed = new cwEditor(win, 10, 10, 300, 120);\n"
                "long i;\n"
                "for (i = 1; i <= 30; i++) ed.insertText(\"line\\n\");\n"
                "ed.cursorSet(1, 1);\n"),
            "");
  cQelEditor *ed = languageEditor();
  ASSERT_NE(ed, nullptr);
  cQelWin32EditWindow *view = static_cast<cQelWin32EditWindow *>(ed->editWindow);
  HWND h = view->toWindowHandle();
  // A click puts the caret in the cell's column.
  POINT p = cell(view, 1, 3);
  harness.click(h, p.x, p.y);
  harness.runUntilIdle();
  EXPECT_EQ(run("long[*] at = ed.selectionPos(); 0 <: at[0] <: \",\" <: at[1] <: \"\\n\";\n"), "2,4\n");
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, view->leftMargin + 3 * view->charWidth - 1);
  EXPECT_EQ(caret.y, view->topMargin + view->lineHeight);
  // Held below the view, the drag scrolls a row every 100 milliseconds.
  harness.clock().advance(2000);
  harness.mouseDown(h, p.x, p.y);
  harness.runUntilIdle();
  RECT client{};
  GetClientRect(h, &client);
  // The pointer stays where it is after this one move, so further scrolling has to come from the
  // timer and not from mouse messages.
  harness.mouseMove(h, p.x, client.bottom + 30);
  harness.runUntilIdle();
  // Read after the move has been handled, so that a scroll caused by the move itself is not
  // counted among the three that follow.
  std::int32_t top = view->topLine;
  harness.advance(300);
  EXPECT_EQ(view->topLine, top + 3);
  harness.mouseUp(h, p.x, client.bottom + 30);
  harness.runUntilIdle();
  // As much time again passes after the release; a timer still running would move the view by
  // three more rows.
  harness.advance(300);
  EXPECT_EQ(view->topLine, top + 3);
  EXPECT_EQ(view->timerId, 0);
  // topLine counts from 0 and the language from 1, so a view standing at top + 3 is reported as
  // top + 4.
  EXPECT_EQ(run("long[*] ul = ed.upperLeftPosition(); 0 <: ul[0] <: \"\\n\";\n"),
            std::to_string(top + 4) + "\n");
  // The selection runs from the press to the last row reached.
  std::int32_t pos[4];
  ed->selectionPos(pos);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 4);
  EXPECT_GT(pos[2], 2);
}

TEST_F(EditorUiTest, StylesAndTheSelectionAsPainted) {
  ASSERT_EQ(run(std::string(kWindow) +
                "cwScreenWindow win = new cwScreenWindow(\"styles\", 0, 0, 400, 200, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cwEditor ed = new cwEditor(win, 10, 10, 360, 150);\n"
                "ed.insertText(\"plain special bold\\nsuper fat normal\\nselected text\");\n"
                "ed.styleApply(cwEditorStyleSpecial, 1, 7, 1, 14);\n"
                "ed.styleApply(cwEditorStyleBold, 1, 15, 1, 19);\n"
                "ed.styleApply(cwEditorStyleSuper, 2, 1, 2, 6);\n"
                "ed.styleApply(cwEditorStyleFat, 2, 7, 2, 10);\n"
                "ed.styleApply(cwEditorStyleBold, 3, 1, 3, 9);\n"
                "ed.selectionSet(3, 5, 2, 12);\n"),
            "");
  // The window has to be painted before its picture is taken.
  harness.runUntilIdle();
  cQelEditor *ed = languageEditor();
  ASSERT_NE(ed, nullptr);
  std::string actual = ::testing::TempDir() + "editor_styles.png";
  ASSERT_TRUE(wintest::Harness::writePng(ed->toWindowHandle(), actual));
  winenvtest::expectMatchesGolden(actual, "editor_styles");
}

TEST_F(EditorUiTest, ADoubleClickedWordGoesToTheScreenWindow) {
  auto *app = makeApp();
  auto *w = new RecordingWindow(app, 20, 20, 400, 300);
  auto *ed = Qel_Editor(w, 10, 10, 300, 150);
  ed->insertText("alpha beta");
  harness.runUntilIdle();
  HWND h = ed->editWindow->toWindowHandle();
  // Column 7 is the "e" of "beta", so the whole word must be found from a point inside it.
  POINT p = cell(ed->editWindow, 0, 7);
  harness.click(h, p.x, p.y);
  // Fifty milliseconds is short enough for the second click to be taken as a double click.
  harness.clock().advance(50);
  harness.click(h, p.x, p.y);
  harness.runUntilIdle();
  // A fatal check, because the lines below index the first event.
  ASSERT_EQ(w->events.size(), 1u);
  // The click lands on the inner edit window, yet the event must name the editor.
  EXPECT_EQ(w->events[0].source, ed);
  EXPECT_EQ(w->events[0].modifiers, 0);
  EXPECT_EQ(w->events[0].text, "beta");
}

TEST_F(EditorUiTest, TheTwoSpecialStyleParametersAreToldApartByPosition) {
  ASSERT_EQ(run(std::string(kWindow) +
                "cwScreenWindow win = new cwScreenWindow(\"init\", 0, 0, 400, 300, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cwEditor ed = new cwEditor(win, 10, 10, 300, 150, TRUE, 12, FALSE, 4, "
                "cwEditorModeReadOnly, cwEditorSpecialBold, \"red\", cwEditorDblClickLine, "
                "cwEditorCallbacksSpecial);\n"),
            "");
  cQelEditor *ed = languageEditor();
  ASSERT_NE(ed, nullptr);
  auto *view = static_cast<cQelWin32EditWindow *>(ed->editWindow);
  // The eleventh sets the special font, the thirteenth the double click.
  EXPECT_EQ(view->specialBold, 1);
  EXPECT_EQ(view->specialItalic, 0);
  EXPECT_EQ(view->hasSpecialColor, 0);
  EXPECT_EQ(view->document->specialFlags, 0x2092 | 0x800);
  EXPECT_EQ(ed->editorMode(), kEWReadOnlyMode);
  // Each row makes an editor with its own double-click and callback values and gives the document
  // flags expected from them. The last row, 9 and 9, lies beyond the other values and must give
  // the same flags as 0 and 1.
  struct Case {
    std::int16_t dblClick, callbacks, flags;
  } cases[] = {{0, 1, 0x2049}, {2, 0, 0x2249}, {3, 3, 0x3449}, {4, 4, 0x3E49}, {9, 9, 0x2049}};
  for (const Case &c : cases) {
    auto *e =
        new cQelEditor(ed->myParent, 0, 0, 200, 100, 1, 10, 0, 4, 0, 5, "blue", c.dblClick, c.callbacks);
    EXPECT_EQ(e->editWindow->document->specialFlags, c.flags) << c.dblClick << " " << c.callbacks;
  }
}

TEST_F(EditorUiTest, SavedTextReadsBackAndTheOwnFileSaves) {
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "editor_save";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "text.txt").string();
  // A file left by an earlier run could make a failed save look like a good one.
  std::filesystem::remove(file);
  ASSERT_EQ(run(std::string(kWindow) +
                "cwScreenWindow win = new cwScreenWindow(\"files\", 0, 0, 400, 300, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cwEditor ed = new cwEditor(win, 10, 10, 300, 150);\n"
                "cwEditor back = new cwEditor(win, 10, 170, 300, 100);\n"
                "ed.insertText(\"first\\nsecond\");\n"),
            "");
  std::string q = "\"" + file + "\"";
  EXPECT_EQ(run("0 <: ed.save(" + q + ") <: \"\\n\";\n"), "TRUE\n");
  // Reading the file also sets the editor's filename and leaves it unmodified. The next step
  // depends on that, since it saves without giving a name.
  EXPECT_EQ(run("back.readTextFromFile(" + q +
                ");\n"
                "0 <: back.text() <: \"|\" <: back.filename() <: \"|\" <: back.isDirty() <: \"\\n\";\n"),
            "first\nsecond\n|" + file + "|FALSE\n");
  EXPECT_EQ(run("back.cursorSet(1, 1); back.insertText(\"new \");\n"
                "0 <: back.isDirty() <: \" \" <: back.save() <: \" \" <: back.isDirty() <: \"\\n\";\n"),
            "TRUE TRUE FALSE\n");
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  // The file itself is compared, which shows that a second save does not add another closing
  // newline.
  EXPECT_EQ(s.str(), "new first\nsecond\n");
}

TEST_F(EditorUiTest, TheDocumentIsFreedOnceWhicheverComesFirst) {
  auto *app = makeApp();
  // Both kinds of screen window: a language one frees the document with
  // the view; another leaves it to destroyCleanup.
  for (std::int32_t language : {1, 0}) {
    auto *w = new cQelScreenWindow(app, app, "owner", 20, 20, 400, 300, 1, language, 15);
    auto *cleanedFirst = Qel_Editor(w, 10, 10, 300, 100);
    cleanedFirst->insertText("cleaned first");
    // Kept aside because destroyCleanup clears the editor's own pointer, and the view is still
    // examined afterwards.
    cQelEditWindow *view = cleanedFirst->editWindow;
    cleanedFirst->destroyCleanup();
    EXPECT_EQ(cleanedFirst->editWindow, nullptr);
    EXPECT_TRUE(view->isDestroyed());
    EXPECT_FALSE(cleanedFirst->hasDocument());
    // Repeating the cleanup and then destroying the editor must find nothing left to free.
    cleanedFirst->destroyCleanup();
    cleanedFirst->destroy();
    harness.runUntilIdle();

    auto *destroyedFirst = Qel_Editor(w, 10, 120, 300, 100);
    destroyedFirst->insertText("destroyed first");
    view = destroyedFirst->editWindow;
    destroyedFirst->destroy();
    harness.runUntilIdle();
    // Both sides are truth values: with language 1 the document must already be gone, and with 0
    // it must still be there until the cleanup below.
    EXPECT_EQ(view->document == nullptr, language == 1);
    destroyedFirst->destroyCleanup();
    EXPECT_EQ(view->document, nullptr);
    EXPECT_EQ(destroyedFirst->editWindow, nullptr);
    destroyedFirst->destroyCleanup();
    w->destroy();
    harness.runUntilIdle();
  }
}

TEST_F(EditorUiTest, MethodsAfterDestroyCleanupAreRefused) {
  ASSERT_EQ(run(std::string(kWindow) +
                "cwScreenWindow win = new cwScreenWindow(\"gone\", 0, 0, 400, 300, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cwEditor ed = new cwEditor(win, 10, 10, 300, 150);\n"),
            "");
  cQelEditor *ed = languageEditor();
  ASSERT_NE(ed, nullptr);
  // The cleanup is done from C++ while the language variable ed still refers to the object, so the
  // call that follows reaches an editor without its window.
  ed->destroyCleanup();
  std::string out = run("ed.text();\n");
  EXPECT_NE(out.find("Attempt to call method of destroyed window"), std::string::npos) << out;
}

// ---- The editor dialog ------------------------------------------------------------------

class EditorDialogTest : public EditorUiTest {
protected:
  // Gives null when the modal dialog is of another class, which lets a step check what it got
  // before using it.
  static cQelUserEditorDialog *dialog() {
    return dynamic_cast<cQelUserEditorDialog *>(static_cast<cQelWindow *>(gQel_ModalDialog));
  }
  void press(cQelPushButton *b) { harness.click(b->toWindowHandle(), 5, 5); }
};

TEST_F(EditorDialogTest, OkAnswersTheTextAndCancelOrCloseNil) {
  ASSERT_EQ(run(std::string(kWindow) + "cBoolean isNil(any value) { return value == NIL; }\n"), "");
  // Measured inside a step, while the dialog exists, and compared once the program has returned
  // and the dialog is gone.
  std::int32_t editorW = 0, editorH = 0, expectW = 0, expectH = 0, okX = 0;
  // The steps are set up before run, because cwEditorDialog does not return until the dialog
  // closes. The press is a step of its own, so the typed keys are handled first.
  script({[&] {
            cQelUserEditorDialog *d = dialog();
            ASSERT_NE(d, nullptr);
            cQelEditWindow *v = d->editor->editWindow;
            editorW = d->editor->wWidth();
            editorH = d->editor->wHeight();
            // With no size given, the dialog has 8 rows of 60 columns, plus the margin and the
            // scroll bar on each axis.
            expectW = 60 * v->charWidth + v->leftMargin + GetSystemMetrics(SM_CXVSCROLL);
            expectH = 8 * v->lineHeight + v->topMargin + GetSystemMetrics(SM_CYHSCROLL);
            okX = d->okButton->xPos();
            d->editor->focusSet();
            harness.typeText("more ");
          },
          [&] { press(dialog()->okButton); }});
  EXPECT_EQ(run("0 <: cwEditorDialog(NIL, \"Say more\", \"start\\nend\") <: \"|\\n\";\n"),
            "more start\nend\n|\n");
  EXPECT_EQ(editorW, expectW);
  EXPECT_EQ(editorH, expectH);
  EXPECT_EQ(okX, 10);

  script({[&] {
    // The text is changed before cancelling, so that NIL cannot be mistaken for the answer to an
    // untouched dialog.
    dialog()->editor->insertText("dropped");
    press(dialog()->cancelButton);
  }});
  EXPECT_EQ(run("0 <: isNil(cwEditorDialog(NIL, \"\", \"x\", 3, 20, \"T\", \"Yes\", \"No\")) <: \"\\n\";\n"),
            "TRUE\n");
  // Posted and not sent, so the step is finished before the dialog starts to close.
  script({[&] { PostMessage(dialog()->toShellWindowHandle(), WM_CLOSE, 0, 0); }});
  EXPECT_EQ(run("0 <: isNil(cwEditorDialog(NIL, \"p\")) <: \"\\n\";\n"), "TRUE\n");
}

TEST_F(EditorDialogTest, BadSizesAndUnitsAreRefusedBeforeAnyWindow) {
  // An empty script makes the first idle turn of a waiting loop a failure, so a dialog that did
  // open would be reported and ended.
  script({});
  // Each call has a single bad argument; the last one has good sizes, so that the unit check is
  // reached.
  struct Case {
    const char *call, *error;
  } cases[] = {
      {"cwEditorDialog(NIL, \"p\", \"\", 0);", "Illegal negative or zero row/column size value"},
      {"cwEditorDialog(NIL, \"p\", \"\", 4, -1);", "Illegal negative or zero row/column size value"},
      {"cwEditorDialog(NIL, \"p\", \"\", 4, 4, \"t\", \"o\", \"c\", 1.0, 1.0, 7);",
       "Illegal cwWindowCoords value (7)"},
  };
  for (const Case &c : cases) {
    std::string out = run(c.call);
    EXPECT_NE(out.find(c.error), std::string::npos) << c.call << ": " << out;
  }
}

} // namespace
