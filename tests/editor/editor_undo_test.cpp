// The undo record: typing, cuts and pastes undone and redone by toggling.
#include "editor_fixture.h"

namespace edtest {
namespace {

using Rows = std::vector<std::string>;

// One record serves both directions: each Qel_EWDoUndo swaps the typed and the replaced text and
// flips the state between undo and redo.
TEST_F(EditorTest, TypingOverAWordTogglesBetweenBothTexts) {
  open();
  load("say word now\n");
  // Columns 4 up to but not including 8 are "word", so the first typed character replaces it.
  select(0, 4, 0, 8);
  type("abc");
  EXPECT_EQ(rows()[0], "say abc now");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoTyping);
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows()[0], "say word now");
  // Undoing leaves the restored text selected, as it was before the typing.
  EXPECT_EQ(selection(), "word");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWRedoTyping);
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows()[0], "say abc now");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoTyping);
  // The cursor stands after the retyped text: column 4 plus three characters.
  EXPECT_EQ(doc->cursorCol, 7);
}

TEST_F(EditorTest, TypedLinesAreUndoneAndRedone) {
  open();
  load("top\n");
  Qel_EWSetSelection(doc, 0, 3, 0, 3, 0);
  // The breaks belong to the same record as the letters, so one undo takes out all three pieces
  // and joins the rows again.
  type("\nnext\nend");
  EXPECT_EQ(rows(), (Rows{"top", "next", "end", ""}));
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows(), (Rows{"top", ""}));
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows(), (Rows{"top", "next", "end", ""}));
  // Redo ends where the typing ended, after "end" on the third row.
  EXPECT_EQ(doc->cursorRow, 2);
  EXPECT_EQ(doc->cursorCol, 3);
}

TEST_F(EditorTest, TheTypedTextHolds511Characters) {
  open();
  load("");
  // Breaks count towards the limit as well: i = 199 and i = 399 give two of them among the 511
  // characters, next to 509 letters.
  for (int i = 0; i < 511; ++i)
    type(i % 200 == 199 ? "\n" : "a");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoTyping);
  type("b");
  // Qel_EWUndoState reports "none" for a record that is unavailable. Only the field tells the two
  // apart, which is why both are looked at.
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoNone);
  EXPECT_EQ(doc->undoState, kEWUndoUnavailable);
  // Resetting keeps it unavailable; typing does not reopen it.
  Qel_EWResetUndoState(doc);
  type("c");
  EXPECT_EQ(doc->undoState, kEWUndoUnavailable);
  // A cut opens a new record.
  select(0, 0, 0, 2);
  Qel_EWDoCut(doc);
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoCut);
}

TEST_F(EditorTest, BackspacingPastTheTypedTextMakesUndoUnavailable) {
  open();
  load("xy");
  Qel_EWSetSelection(doc, 0, 2, 0, 2, 0);
  type("ab");
  backspace();
  backspace();
  // Both typed characters are gone again, yet the record is still open. The next backspace takes
  // the loaded "y", which the record does not hold.
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoTyping);
  backspace();
  EXPECT_EQ(rows()[0], "x");
  EXPECT_EQ(doc->undoState, kEWUndoUnavailable);
  // A cancelling command clears it.
  Qel_EWUndoCancelState(doc, 1);
  EXPECT_EQ(doc->undoState, kEWUndoNone);
}

TEST_F(EditorTest, CutIsUndoneWithTheClipboardRestored) {
  open();
  load("one two three\n");
  // A null view will do here because the recorder ignores that argument.
  rec.copyToClipboard(nullptr, "before");
  // Columns 3 to 7 take the space in front of "two", so "one three" keeps a single space.
  select(0, 3, 0, 7);
  Qel_EWDoCut(doc);
  EXPECT_EQ(rows()[0], "one three");
  EXPECT_EQ(rec.clipboard, " two");
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows()[0], "one two three");
  // Undoing a cut also swaps the clipboard back, and the redo below puts " two" there again.
  EXPECT_EQ(rec.clipboard, "before");
  EXPECT_EQ(selection(), " two");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWRedoCut);
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows()[0], "one three");
  EXPECT_EQ(rec.clipboard, " two");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoCut);
  // A motion leaves a cut record alone; a cancel of any record clears it.
  Qel_EWUndoCancelState(doc, 1);
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoCut);
  Qel_EWUndoCancelState(doc, 0);
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoNone);
}

TEST_F(EditorTest, PasteIsUndoneAndRedoneWithItsOwnText) {
  open();
  load("keep old text\nrest\n");
  // The break in the pasted text splits the row: "keep " gets "NEW" and " text" follows "LINES".
  rec.copyToClipboard(nullptr, "NEW\nLINES");
  select(0, 5, 0, 8);
  Qel_EWDoPaste(doc);
  EXPECT_EQ(rows(), (Rows{"keep NEW", "LINES text", "rest", ""}));
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows(), (Rows{"keep old text", "rest", ""}));
  EXPECT_EQ(selection(), "old");
  EXPECT_EQ(Qel_EWUndoState(doc), kEWRedoPaste);
  // Changing the clipboard between undo and redo shows that the redo takes its text from the
  // record. Otherwise this text would appear in the rows.
  rec.copyToClipboard(nullptr, "changed meanwhile");
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows(), (Rows{"keep NEW", "LINES text", "rest", ""}));
  // The cursor stands after the last pasted character, column 5 behind "LINES".
  EXPECT_EQ(doc->cursorRow, 1);
  EXPECT_EQ(doc->cursorCol, 5);
  EXPECT_EQ(Qel_EWUndoState(doc), kEWUndoPaste);
}

TEST_F(EditorTest, AMotionBetweenBurstsStartsANewRecord) {
  open();
  load("\n");
  type("first");
  Qel_EWUndoCancelState(doc, 1); // what an arrow key does
  Qel_EWSetSelection(doc, 1, 0, 1, 0, 0);
  type("second");
  // Only the burst after the motion is undone. Without the cancel in between, both words would
  // have to share one record.
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows(), (Rows{"first", ""}));
}

TEST_F(EditorTest, UndoStepsRefuseTheWrongState) {
  open();
  // A new document has no record, so the single steps raise. Qel_EWDoUndo looks at the state first
  // and has nothing to do.
  EXPECT_TRUE(raises([&] { Qel_EWUndoTyping(doc); }));
  EXPECT_TRUE(raises([&] { Qel_EWRedoCut(doc); }));
  EXPECT_TRUE(raises([&] { Qel_EWUndoSavePastePhase2(doc); }));
  // The editor control's undo does nothing with no record.
  Qel_EWDoUndo(doc);
  EXPECT_EQ(rows(), (Rows{""}));
}

} // namespace
} // namespace edtest
