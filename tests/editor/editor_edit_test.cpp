// Editing operations: typing with tab runs, line breaks and indentation,
// deleting and joining, the selection, the clipboard and the read-only rule.
#include "editor_fixture.h"

#include "corelang/dbcs.h"
#include "editor/ewfuncs.h"
#include "winenv/wscreenw.h"

namespace edtest {
namespace {

using Rows = std::vector<std::string>;

struct TypingCase {
  const char *name;
  std::int16_t tabWidth;
  std::string line;
  std::int16_t column;
  std::string typed;
  std::string result;
  std::int16_t cursor;
};

TEST_F(EditorTest, TypingKeepsTabRunsOnTheirStops) {
  const std::vector<TypingCase> table = {
      {"over a run's first place", 4, "\ty", 0, "x", "x" + tabs(3) + "y", 1},
      {"pushes a run on", 4, "abc\ty", 3, "x", "abcx" + tabs(4) + "y", 4},
      {"tab at column 1", 4, "", 0, "a\t", "a" + tabs(3), 4},
      {"tab at column 1, width 8", 8, "", 0, "a\t", "a" + tabs(7), 8},
      {"tab before text", 4, "ab", 0, "\t", tabs(4) + "ab", 4},
      {"plain insert", 8, "ace", 1, "b", "abce", 2},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    open(c.tabWidth);
    load("");
    type(c.line);
    Qel_EWSetSelection(doc, 0, c.column, 0, c.column, 0);
    type(c.typed);
    EXPECT_EQ(rows()[0], c.result);
    EXPECT_EQ(doc->cursorCol, c.cursor);
    EXPECT_EQ(doc->markCol, c.cursor);
    EXPECT_EQ(Qel_EWDocIsDirty(doc), 1);
    Qel_EWFreeWindow(view, 1);
    view = nullptr;
  }
}

TEST_F(EditorTest, DeletingLeftTakesAWholeRunAndRealignsTheNext) {
  open(4);
  load("");
  type("a\tb\tc");
  ASSERT_EQ(rows()[0], "a" + tabs(3) + "b" + tabs(3) + "c");
  Qel_EWSetSelection(doc, 0, 4, 0, 4, 0);
  Qel_EWDeleteLeft(doc);
  EXPECT_EQ(rows()[0], "ab" + tabs(2) + "c");
  EXPECT_EQ(doc->cursorCol, 1);
  // At the start of the document nothing happens.
  Qel_EWSetSelection(doc, 0, 0, 0, 0, 0);
  Qel_EWDeleteLeft(doc);
  EXPECT_EQ(rows()[0], "ab" + tabs(2) + "c");
}

TEST_F(EditorTest, ReturnSplitsAndIndents) {
  for (bool indent : {true, false}) {
    SCOPED_TRACE(indent);
    open(8);
    load("\t\tfoo\n");
    Qel_EWSetSelection(doc, 0, 16, 0, 16, 0);
    Qel_EWEndLine(doc, indent ? 1 : 0);
    if (indent) {
      EXPECT_EQ(rows(), (Rows{tabs(16), tabs(16) + "foo", ""}));
      EXPECT_EQ(doc->cursorCol, 16);
    } else {
      EXPECT_EQ(rows(), (Rows{tabs(16), "foo", ""}));
      EXPECT_EQ(doc->cursorCol, 0);
    }
    EXPECT_EQ(doc->cursorRow, 1);
    Qel_EWFreeWindow(view, 1);
    view = nullptr;
  }
}

TEST_F(EditorTest, TypingOverWholeLinesLeavesTheTextOnItsOwnLine) {
  open();
  load("one\ntwo\nthree");
  select(0, 0, 2, 0);
  type("x");
  EXPECT_EQ(rows(), (Rows{"x", "three"}));
  EXPECT_EQ(doc->cursorRow, 0);
  EXPECT_EQ(doc->cursorCol, 1);
}

TEST_F(EditorTest, JoiningPastTheLineLimitKeepsEveryCharacter) {
  open();
  std::string a(200, 'a'), b(100, 'b');
  load(a + "\n" + b + "\n");
  Qel_EWSetSelection(doc, 1, 0, 1, 0, 0);
  Qel_EWDeleteLeft(doc);
  EXPECT_EQ(rows(), (Rows{a + b.substr(0, 56), b.substr(56), ""}));
  EXPECT_EQ(doc->cursorRow, 0);
  EXPECT_EQ(doc->cursorCol, 200);
  // The two rows are one line of the file now.
  EXPECT_EQ(save(), a + b + "\n");
  // Deleting a selection across rows joins the same way.
  load("xy\n" + a + "\n" + b + "\n");
  select(0, 1, 2, 0);
  Qel_EWDeleteSelection(doc, 1);
  EXPECT_EQ(save(), "x" + b + "\n");
}

TEST_F(EditorTest, PastingSplicesLinesAndGrowsTheTable) {
  open();
  load("start end");
  rec.copyToClipboard(nullptr, "A\r\nB\rC\nD");
  Qel_EWSetSelection(doc, 0, 6, 0, 6, 0);
  Qel_EWDoPaste(doc);
  EXPECT_EQ(rows(), (Rows{"start A", "B", "C", "Dend"}));
  EXPECT_EQ(doc->cursorRow, 3);
  EXPECT_EQ(doc->cursorCol, 1);

  std::string many;
  for (int i = 0; i < 600; ++i)
    many += "l\n";
  rec.copyToClipboard(nullptr, many.c_str());
  load("x");
  ASSERT_EQ(doc->lineCapacity, 500);
  Qel_EWDoPaste(doc);
  EXPECT_EQ(doc->lineCount, 601);
  EXPECT_EQ(doc->lineCapacity, 1350);
}

TEST_F(EditorTest, PastingALongLineKeepsItAll) {
  open();
  load("");
  std::string longLine(300, 'p');
  rec.copyToClipboard(nullptr, longLine.c_str());
  Qel_EWDoPaste(doc);
  EXPECT_EQ(rows(), (Rows{longLine.substr(0, 256), longLine.substr(256)}));
  EXPECT_EQ(doc->cursorRow, 1);
  EXPECT_EQ(save(), longLine + "\n");
}

// Typing on when a line is full: the line goes on in a continued row, so
// that the whole text is kept as one line, wherever the cursor stands; a
// single line refuses the character with a beep.
TEST_F(EditorTest, TypingIntoAFullLineGoesOnInTheNextRow) {
  struct Case {
    const char *name;
    std::int16_t column;
    std::string typed;
    Rows result;
    std::int16_t cursorRow, cursorCol;
  };
  const std::string full(256, 'z');
  const std::vector<Case> table = {
      {"at the end", 256, "qr", {full, "qr"}, 1, 2},
      {"inside", 10, "q", {full.substr(0, 10) + "q" + full.substr(10, 245), "z"}, 0, 11},
      {"a tab at the end", 256, "\t", {full, tabs(8)}, 1, 8},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    open(8);
    load("");
    type(full);
    Qel_EWSetSelection(doc, 0, c.column, 0, c.column, 0);
    type(c.typed);
    EXPECT_EQ(rows(), c.result);
    EXPECT_EQ(doc->cursorRow, c.cursorRow);
    EXPECT_EQ(doc->cursorCol, c.cursorCol);
    EXPECT_EQ(rec.beeps, 0);
    const std::string expected =
        c.column == 256 ? full + c.typed : full.substr(0, 10) + c.typed + full.substr(10);
    EXPECT_EQ(save(), (c.typed == "\t" ? full + "\t" : expected) + "\n");
    Qel_EWFreeWindow(view, 1);
    view = nullptr;
  }
}

TEST_F(EditorTest, ASingleLineDocumentBeepsAtAFullLine) {
  view = new cQelEditWindow;
  view->width = 400;
  view->height = 16;
  view->horizontalBar = barSentinel();
  doc = Qel_EWNewDoc(view);
  view->document = doc;
  Qel_EWWinSetupGeometry(view);
  ASSERT_EQ(doc->singleLine, 1);
  const std::string full(256, 'z');
  type(full);
  type("q");
  EXPECT_EQ(rows(), (Rows{full}));
  EXPECT_EQ(rec.beeps, 1);
}

TEST_F(EditorTest, ASingleLineDocumentDropsLineBreaks) {
  view = new cQelEditWindow;
  view->width = 400;
  view->height = 16;
  view->horizontalBar = barSentinel();
  doc = Qel_EWNewDoc(view);
  view->document = doc;
  Qel_EWWinSetupGeometry(view);
  EXPECT_EQ(doc->singleLine, 1);
  rec.copyToClipboard(nullptr, "a\r\nb");
  Qel_EWDoPaste(doc);
  EXPECT_EQ(rows(), (Rows{"ab"}));
}

// A dialog as far as a single-line document's Return sees it.
class ReturnTaker : public cQelScreenWindow {
public:
  std::int32_t processWIN32Traversal(cQelWindow *start, std::int32_t key, std::int32_t modifiers) override {
    calls.push_back({start, key, modifiers});
    return 1;
  }
  struct Call {
    cQelWindow *start;
    std::int32_t key, modifiers;
  };
  std::vector<Call> calls;
};

TEST_F(EditorTest, ReturnInASingleLineDocumentGoesToTheDialog) {
  view = new cQelEditWindow;
  view->width = 400;
  view->height = 16;
  view->horizontalBar = barSentinel();
  doc = Qel_EWNewDoc(view);
  view->document = doc;
  Qel_EWWinSetupGeometry(view);
  ASSERT_EQ(doc->singleLine, 1);
  auto *dialog = new ReturnTaker;
  doc->parent = dialog;
  load("ab");
  Qel_EWSetSelection(doc, 0, 1, 0, 1, 0);
  doc->lastCommand = 0;
  Qel_EWDocFunctionKey(doc, kEWReturn, 0);
  EXPECT_EQ(rows(), (Rows{"ab"})) << "no line break";
  ASSERT_EQ(dialog->calls.size(), 1u);
  EXPECT_EQ(dialog->calls[0].start, dialog);
  EXPECT_EQ(dialog->calls[0].key, 13);
  EXPECT_EQ(dialog->calls[0].modifiers, 0);
  EXPECT_EQ(doc->lastCommand, 0) << "Return is not remembered";
  doc->parent = nullptr;
}

TEST_F(EditorTest, SelectionTextAndClipboard) {
  open(8);
  load("ab\tc\nline two\nlast\n");
  select(0, 1, 1, 4);
  EXPECT_EQ(selection(), "b\tc\nline");
  // Ending at column 257 takes the line break.
  select(1, 0, 1, kEWPastEnd);
  EXPECT_EQ(selection(), "line two\n");
  EXPECT_EQ(Qel_EWCanCopy(doc), 1);
  Qel_EWDoCopy(doc);
  EXPECT_EQ(rec.clipboard, "line two\n");
  Qel_EWDoCut(doc);
  EXPECT_EQ(rows(), (Rows{"ab" + tabs(6) + "c", "last", ""}));
  Qel_EWUndoSelection(doc, 1);
  EXPECT_EQ(Qel_EWCanCopy(doc), 0);
  EXPECT_EQ(Qel_EWCanCut(doc), 0);
  // No selection: a new empty text.
  EXPECT_EQ(selection(), "");
}

TEST_F(EditorTest, WholeLinePasteGoesBeforeTheCursorLine) {
  open();
  load("one\ntwo\n");
  Qel_EWSetSelection(doc, 1, 0, 1, 0, 0);
  Qel_EWDoFullLinePaste(doc, "new\n");
  EXPECT_EQ(rows(), (Rows{"one", "new", "two", ""}));
  EXPECT_EQ(doc->cursorRow, 2);
  EXPECT_EQ(doc->cursorCol, 0);
  Qel_EWSetSelection(doc, 0, 0, 0, 0, 0);
  Qel_EWDoFullLinePaste(doc, "top\n");
  EXPECT_EQ(rows(), (Rows{"top", "one", "new", "two", ""}));
  // Whole selected lines are replaced.
  select(1, 0, 2, kEWPastEnd);
  Qel_EWDoFullLinePaste(doc, "mid\n");
  EXPECT_EQ(rows(), (Rows{"top", "mid", "two", ""}));
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoPaste);
}

TEST_F(EditorTest, ReadOnlyLinesRefuseTyping) {
  open();
  load("free\nlocked\nfree\n");
  Qel_EWMarkReadOnlyLines(doc, 1, 1, 1, 1);
  Qel_EWSetSelection(doc, 1, 2, 1, 2, 0);
  type("x");
  EXPECT_EQ(rec.beeps, 1);
  EXPECT_EQ(rows()[1], "locked");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoNone);
  // A selection over the block is protected; one that starts at the open
  // start of the block and ends at column 0 is not.
  select(0, 2, 2, 0);
  EXPECT_EQ(Qel_EWReadOnlyProtected(doc, 1, 0), 1);
  EXPECT_EQ(Qel_EWCanCut(doc), 0);
  select(1, 0, 1, kEWPastEnd);
  EXPECT_EQ(Qel_EWReadOnlyProtected(doc, 1, 0), 1);
  // The open start of the block takes text.
  select(1, 0, 1, 0);
  EXPECT_EQ(Qel_EWReadOnlyProtected(doc, 1, 0), 0);
  select(0, 0, 0, 2);
  EXPECT_EQ(Qel_EWReadOnlyProtected(doc, 1, 0), 0);
  // A read-only document refuses everything with a beep.
  doc->mode = kEWReadOnlyMode;
  type("y");
  EXPECT_EQ(rec.beeps, 2);
  EXPECT_EQ(Qel_EWCanPaste(doc), 0);
}

TEST_F(EditorTest, ReturnMovesReadOnlyMarksWithTheSplitText) {
  open();
  load("abcd\n");
  Qel_EWMarkReadOnlyLines(doc, 0, 0, 1, 1);
  doc->hasReadOnlyLines = 0; // let the break through
  Qel_EWSetSelection(doc, 0, 2, 0, 2, 0);
  Qel_EWEndLine(doc, 0);
  EXPECT_EQ(doc->lines[0]->flags, 0);
  EXPECT_EQ(doc->lines[1]->flags, kEWReadOnly | kEWOpensBlock | kEWClosesBlock);
}

TEST_F(EditorTest, IndentationForANewLine) {
  open(8);
  load("\t{\n\tx = 1;\n");
  std::int16_t flag = -1;
  Qel_EWSetSelection(doc, 1, 10, 1, 10, 0);
  EXPECT_STREQ(Qel_EWGetInitialIndentString(doc, &flag), "\t");
  EXPECT_EQ(flag, 1);
  // Before any text the previous line is the model; a brace cuts back a stop.
  Qel_EWSetSelection(doc, 1, 0, 1, 0, 0);
  EXPECT_STREQ(Qel_EWGetInitialIndentString(doc, &flag), "");
  EXPECT_EQ(flag, 0);
}

} // namespace
} // namespace edtest

namespace edtest {
namespace {

// Double-byte mode for one test.
struct KanjiMode {
  std::int16_t saved = gQel_KanjiMode;
  KanjiMode() { gQel_KanjiMode = 1; }
  ~KanjiMode() { gQel_KanjiMode = saved; }
};

TEST_F(EditorTest, DoubleByteCharactersAreTypedAndDeletedWhole) {
  KanjiMode kanji;
  open();
  load("ab\n");
  Qel_EWSetSelection(doc, 0, 1, 0, 1, 0);
  const std::string pair = "\x82\xA0";
  type(pair);
  EXPECT_EQ(rows()[0], "a" + pair + "b");
  EXPECT_EQ(doc->cursorCol, 3);
  // A column on the trail byte moves onto the lead byte.
  Qel_EWSetSelection(doc, 0, 2, 0, 2, 0);
  EXPECT_EQ(doc->cursorCol, 1);
  EXPECT_EQ(doc->markCol, 1);
  Qel_EWSetSelection(doc, 0, 3, 0, 3, 0);
  backspace();
  EXPECT_EQ(rows()[0], "ab");
  EXPECT_EQ(doc->cursorCol, 1);
  // The typed record took the pair back as one character.
  EXPECT_EQ(doc->typedLength, 0);
}

} // namespace
} // namespace edtest
