// Editor commands: motions with the goal column, kill and append, SHIFT and
// COMMENT ranges and the line limit, SELECT_PAIR, GOTO and view-only mode.
#include "editor_fixture.h"

#include "corelang/any.h"
#include "corelang/dbcs.h"
#include "corelang/prefs.h"
#include "editor/ewfuncs.h"

namespace edtest {
namespace {

using Rows = std::vector<std::string>;

// Answers the Goto Line prompt.
class Prompting : public Recorder {
public:
  std::string answer;
  bool cancel = false;
  std::string message, title;
  // Stands in for the dialog: records what was asked, then returns null for a cancelled prompt or
  // the prepared answer. The answer goes into a fresh block from Qel_EnvAllocPtr, with its closing
  // zero, because the result is a writable buffer and not the test's own string.
  char *promptForText(cQelWindow *, const char *m, const char *t) override {
    message = m;
    title = t;
    if (cancel)
      return nullptr;
    auto *copy = static_cast<char *>(Qel_EnvAllocPtr(answer.size() + 1, 0));
    std::memcpy(copy, answer.c_str(), answer.size() + 1);
    return copy;
  }
};

// Each test opens a document, loads text, places the cursor and sends command codes. The results
// are read from the document and from prompt, which stands in for the platform and records
// clipboard, beeps and questions.
class CommandTest : public EditorTest {
protected:
  Prompting prompt;
  void SetUp() override { Qel_EWSetEnvPlatform(&prompt); }
  // Command codes are negative and go through the same entry as keys; the last argument is 0
  // because no Control key is held.
  void cmd(std::int16_t code) { Qel_EWDocFunctionKey(doc, code, 0); }
  // Cursor and mark are set to the same place, so nothing is selected.
  void at(std::int32_t r, std::int16_t c) { Qel_EWSetSelection(doc, r, c, r, c, 0); }
  std::pair<std::int32_t, std::int16_t> cursor() const { return {doc->cursorRow, doc->cursorCol}; }
  std::pair<std::int32_t, std::int16_t> mark() const { return {doc->markRow, doc->markCol}; }
};

// From column 30 the five-letter row forces the cursor to 5, but the goal stays 30 and is reached
// again on row 0.
TEST_F(CommandTest, UpAndDownKeepTheGoalColumn) {
  open();
  load(std::string(40, 'a') + "\nshort\n" + std::string(40, 'b'));
  at(2, 30);
  cmd(kEWUp);
  EXPECT_EQ(cursor(), std::make_pair(1, std::int16_t{5}));
  cmd(kEWUp);
  EXPECT_EQ(cursor(), std::make_pair(0, std::int16_t{30}));
  // Another command in between makes the current column the goal.
  cmd(kEWLeft);
  // The goal is now 29: the first DOWN stops at 5 on the short row, the second gets back to 29.
  cmd(kEWDown);
  cmd(kEWDown);
  EXPECT_EQ(cursor(), std::make_pair(2, std::int16_t{29}));
  // Nothing above row 0 or below the last row.
  cmd(kEWDown);
  EXPECT_EQ(cursor(), std::make_pair(2, std::int16_t{29}));
}

// With tabs every 8 columns, the tab in row 0 fills columns 0 to 7 and x stands at 8. RIGHT and
// LEFT cross such a run in one step and pass from one row to the next. In row 1 the word cd_e$f
// covers columns 3 to 8, so _ and $ count as word characters and WORD_RIGHT from 2 lands on 9.
TEST_F(CommandTest, HorizontalMotionsStepOverTabRunsAndLineEnds) {
  open(8);
  load("\tx\nab cd_e$f  g");
  struct Case {
    std::int16_t code;
    std::int32_t row;
    std::int16_t col;
    std::int32_t toRow;
    std::int16_t toCol;
  };
  const std::vector<Case> table = {
      {kEWRight, 0, 0, 0, 8},    {kEWLeft, 0, 8, 0, 0},      {kEWRight, 0, 9, 1, 0},
      {kEWLeft, 1, 0, 0, 9},     {kEWWordRight, 0, 9, 1, 2}, {kEWWordRight, 1, 2, 1, 9},
      {kEWWordLeft, 1, 9, 1, 3}, {kEWWordLeft, 1, 3, 1, 0},  {kEWWordLeft, 1, 0, 0, 8},
      {kEWEol, 1, 0, 1, 12},     {kEWBol, 1, 5, 1, 0},       {kEWEnd, 0, 0, 1, 12},
      {kEWHome, 1, 4, 0, 0},     {kEWRight, 1, 12, 1, 12},
  };
  for (const auto &c : table) {
    // The codes are negative, so the sign is turned round to index the name table.
    SCOPED_TRACE(std::string(gQel_EWCommandNames[-c.code]) + " from " + std::to_string(c.row) + "," +
                 std::to_string(c.col));
    at(c.row, c.col);
    cmd(c.code);
    EXPECT_EQ(cursor(), std::make_pair(c.toRow, c.toCol));
    // A motion leaves no selection behind: the mark follows the cursor.
    EXPECT_EQ(mark(), cursor());
    EXPECT_EQ(doc->lastCommand, c.code);
  }
}

// The first kill takes "abc" and the second the line end, which joins the rows. Together they
// leave "abc\n" on the clipboard.
TEST_F(CommandTest, KillAppendCollectsWhatARunRemoves) {
  open();
  load("abc\ndef");
  at(0, 0);
  cmd(kEWKillAppend);
  cmd(kEWKillAppend);
  EXPECT_EQ(prompt.clipboard, "abc\n");
  EXPECT_EQ(rows(), (Rows{"def"}));
  // A plain KILL replaces the clipboard; at the end of the text it does
  // nothing and does not beep.
  cmd(kEWKill);
  EXPECT_EQ(prompt.clipboard, "def");
  cmd(kEWKill);
  EXPECT_EQ(rows(), (Rows{""}));
  EXPECT_EQ(prompt.beeps, 0);
}

// Pieces removed to the left go in front of the clipboard text and pieces removed to the right go
// behind it, so the text keeps its reading order: " ", then "two ", then "two three".
TEST_F(CommandTest, DeleteWordAppendsOnTheRightSide) {
  open();
  load("one two three");
  at(0, 8);
  cmd(kEWDelWordLeftAppend); // "two " is taken in two pieces: " " then "two"
  cmd(kEWDelWordLeftAppend);
  EXPECT_EQ(prompt.clipboard, "two ");
  cmd(kEWDelWordRightAppend);
  EXPECT_EQ(prompt.clipboard, "two three");
  EXPECT_EQ(rows(), (Rows{"one "}));
  // Without the append form the clipboard is replaced, so only the single blank remains on it.
  cmd(kEWDelWordLeft);
  EXPECT_EQ(prompt.clipboard, " ");
  EXPECT_EQ(rows(), (Rows{"one"}));
}

TEST_F(CommandTest, TransposeSwapsTheCharactersAroundTheCursor) {
  open();
  load("abc");
  at(0, 1);
  cmd(kEWTranspose);
  EXPECT_EQ(rows(), (Rows{"bac"}));
  EXPECT_EQ(doc->cursorCol, 1);
  // At column 0 there is no character to the left to swap with, so the line stays as it is.
  at(0, 0);
  cmd(kEWTranspose);
  EXPECT_EQ(rows(), (Rows{"bac"}));
}

// Columns count bytes, and the cursor ends between the swapped characters. In the first case a and
// the pair around column 1 change places; the pair now comes first, so the cursor moves to 2.
TEST_F(CommandTest, TransposeMovesDoubleByteCharactersWhole) {
  std::int16_t savedMode = gQel_KanjiMode;
  gQel_KanjiMode = 1;
  const std::string kana = "\x82\xA0", other = "\x82\xA2";
  struct Case {
    std::string text;
    std::int16_t col;
    std::string want;
    std::int16_t wantCol;
  } cases[] = {
      {"a" + kana + "b", 1, kana + "ab", 2},        // single before double
      {"a" + kana + "b", 3, "ab" + kana, 2},        // double before single
      {kana + other, 2, other + kana, 2},           // two doubles
      {kana + kana + "x", 2, kana + kana + "x", 2}, // equal: nothing
  };
  for (const Case &k : cases) {
    open();
    load(k.text);
    at(0, k.col);
    cmd(kEWTranspose);
    EXPECT_EQ(rows(), (Rows{k.want})) << k.col;
    EXPECT_EQ(doc->cursorCol, k.wantCol) << k.col;
  }
  // The mode is global; left on, it would change how later tests measure text.
  gQel_KanjiMode = savedMode;
}

// One row of the table: the selection before the command, then the text and the mark expected
// after it. The columns are int32_t here and are narrowed when the selection is set.
struct LineCase {
  const char *name;
  std::int16_t code;
  std::string text;
  std::int32_t row, col, markRow, markCol;
  Rows result;
  std::pair<std::int32_t, std::int16_t> markAfter;
};

// The cursor ends at column 0 of its row in each case, while the mark depends on the edit. A mark
// at column 0 leaves its row out of the range. SHIFT_LEFT needs a full tab width of blanks, so
// rows with two or four stay put. Inserting before a tab uses up its columns: "//" and 6 columns
// keep x at column 8, and the mark goes to 2 + 6 + 1 = 9, the end of the line.
TEST_F(CommandTest, ShiftAndCommentWorkOnTheSelectedLines) {
  const std::string t8 = tabs(8);
  const std::vector<LineCase> table = {
      {"shift right, mark at column 0 excludes its row",
       kEWShiftRight,
       "a\nb\nc",
       0,
       1,
       2,
       0,
       {t8 + "a", t8 + "b", "c"},
       {2, 0}},
      {"shift right skips empty lines; last line",
       kEWShiftRight,
       "a\n\nc",
       0,
       0,
       2,
       1,
       {t8 + "a", "", t8 + "c"},
       {2, 9}},
      {"shift left takes only blank prefixes",
       kEWShiftLeft,
       "\ta\n  b\n    c",
       0,
       0,
       2,
       1,
       {"a", "  b", "    c"},
       {2, 1}},
      {"toggle with one commented line inserts",
       kEWCommentToggle,
       "//a\nb",
       0,
       0,
       1,
       1,
       {"////a", "//b"},
       {1, 3}},
      {"toggle with all commented removes", kEWCommentToggle, "//a\n//b", 0, 0, 1, 1, {"a", "b"}, {1, 1}},
      {"insert over a leading tab keeps alignment",
       kEWCommentInsert,
       "\tx",
       0,
       0,
       0,
       0,
       {"//" + tabs(6) + "x"},
       {0, 9}},
      {"insert re-aligns the first run",
       kEWCommentInsert,
       "a\tx",
       0,
       0,
       0,
       0,
       {"//a" + tabs(5) + "x"},
       {0, 9}},
      {"remove before a tab restores it",
       kEWCommentRemove,
       "//\tx\nplain",
       0,
       0,
       1,
       0,
       {t8 + "x", "plain"},
       {1, 0}},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    open(8);
    load(c.text);
    Qel_EWSetSelection(doc, c.row, static_cast<std::int16_t>(c.col), c.markRow,
                       static_cast<std::int16_t>(c.markCol), 0);
    cmd(c.code);
    EXPECT_EQ(rows(), c.result);
    EXPECT_EQ(cursor(), std::make_pair(c.row, std::int16_t{0}));
    EXPECT_EQ(mark(), c.markAfter);
    EXPECT_EQ(doc->lastCommand, c.code);
    // Each case opens its own view, so the old one is freed and the pointer cleared before the
    // next open.
    Qel_EWFreeWindow(view, 1);
    view = nullptr;
  }
}

// A line holds at most 256 bytes. A shift by 8 would take the 250-byte line to 258, so it is
// refused with one beep, while "ab" grows to 10.
TEST_F(CommandTest, ShiftAndCommentNeverPassTheLineLimit) {
  // A line that cannot grow is left as it is; the others still change.
  // (Files hold one tab per run.)
  open(8);
  const std::string full(250, 'x');
  load(full + "\nab");
  Qel_EWSetSelection(doc, 0, 0, 1, 2, 0);
  cmd(kEWShiftRight);
  EXPECT_EQ(rows(), (Rows{full, tabs(8) + "ab"}));
  EXPECT_EQ(doc->lastCommand, kEWShiftRight);
  EXPECT_EQ(prompt.beeps, 1);
  Qel_EWSetSelection(doc, 0, 0, 0, 3, 0);
  const std::string almost(255, 'y');
  Qel_EWFreeWindow(view, 1);
  open(8);
  load(almost + "\n" + std::string(254, 'z'));
  Qel_EWSetSelection(doc, 0, 0, 1, 1, 0);
  cmd(kEWCommentInsert);
  // 255 + 2 is one byte over the limit and stays as it was; 254 + 2 is exactly 256 and is changed.
  EXPECT_EQ(rows(), (Rows{almost, "//" + std::string(254, 'z')}));
  for (const auto &r : rows())
    EXPECT_LE(r.size(), 256u);
}

// Column 3 of row 0 lies inside the outer pair only, so the inner (b) is passed over. The cursor
// goes to the opener at 1 and the mark to 12, just past the closer at 11.
TEST_F(CommandTest, SelectPairFindsTheEnclosingPair) {
  open();
  load("f(a, (b), c)\n{ x(\n) }");
  at(0, 3);
  cmd(kEWSelectPair);
  EXPECT_EQ(cursor(), std::make_pair(0, std::int16_t{1}));
  EXPECT_EQ(mark(), std::make_pair(0, std::int16_t{12}));
  // Across lines, an inner pair skipped.
  at(1, 1);
  // The search forward meets the ( at the end of row 1 and must match it with the ) on row 2
  // before it accepts } as the closer.
  cmd(kEWSelectPair);
  EXPECT_EQ(cursor(), std::make_pair(1, std::int16_t{0}));
  EXPECT_EQ(mark(), std::make_pair(2, std::int16_t{3}));
  // No opener: a beep, yet the code is stored.
  doc->lastCommand = 0;
  at(0, 0);
  cmd(kEWSelectPair);
  EXPECT_EQ(prompt.beeps, 1);
  EXPECT_EQ(doc->lastCommand, kEWSelectPair);
}

// The cases run in order, each starting where the last one ended. Answers count from 1, so "2,3"
// goes to row 1, column 2. A line past the end, such as 5, moves nothing. A line of 0 stays on the
// current row, so "0,2" changes only the column.
TEST_F(CommandTest, GotoReadsLineAndCharacter) {
  open();
  load("one\ntwo\nthree");
  at(0, 1);
  struct Case {
    const char *answer;
    std::pair<std::int32_t, std::int16_t> to;
  };
  const std::vector<Case> table = {
      {"5", {0, 1}}, {"2,3", {1, 2}}, {"3", {2, 0}}, {",9", {2, 0}}, {"0,2", {2, 1}}, {"", {2, 1}},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.answer);
    prompt.answer = c.answer;
    cmd(kEWGoto);
    EXPECT_EQ(cursor(), c.to);
  }
  EXPECT_EQ(prompt.title, "Goto Line");
  EXPECT_EQ(prompt.message, "Line:  3, Char:  2,  Last Line:  3, Last Char:  5\n"
                            "Enter line, char to Specify New Position");
  prompt.cancel = true;
  cmd(kEWGoto);
  EXPECT_EQ(cursor(), std::make_pair(2, std::int16_t{1}));
}

// Refused codes leave no trace: no motion, no beep and no change to lastCommand. Read-only mode
// differs, since it answers a refused change with a beep.
TEST_F(CommandTest, ViewOnlyPerformsOnlyGotoAndCopyCodes) {
  open();
  load("one\ntwo\nthree");
  doc->mode = kEWViewOnly;
  at(0, 0);
  for (std::int16_t code : {kEWDown, kEWKill, kEWPaste, kEWShiftRight, kEWSelectPair}) {
    cmd(code);
    EXPECT_EQ(cursor(), std::make_pair(0, std::int16_t{0}));
  }
  Qel_EWDocFunctionKey(doc, 'C', 1);
  EXPECT_FALSE(prompt.hasClipboard);
  EXPECT_EQ(prompt.beeps, 0);
  EXPECT_EQ(doc->lastCommand, 0);
  // GOTO selects the whole line; COPY copies it.
  prompt.answer = "2";
  cmd(kEWGoto);
  EXPECT_EQ(cursor(), std::make_pair(1, std::int16_t{0}));
  // The mark lies past the end of the line, so COPY takes the line break too.
  EXPECT_EQ(mark(), std::make_pair(1, kEWPastEnd));
  cmd(kEWCopy);
  EXPECT_EQ(prompt.clipboard, "two\n");
}

// Six whole rows fit, so the top moves by 6 each way. The cursor goes from row 0 to 7 on the way
// down but only from 7 to 1 on the way back, so it does not return to its starting row.
TEST_F(CommandTest, PagesMoveByTheViewsRows) {
  // 100 pixels of 16-pixel rows: 7 rows, the last partial.
  open(8, 640, 100);
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "row " + std::to_string(i) + "\n";
  load(text);
  at(0, 3);
  cmd(kEWPgFwd);
  EXPECT_EQ(view->topLine, 6);
  EXPECT_EQ(cursor(), std::make_pair(7, std::int16_t{3}));
  cmd(kEWPgBkwd);
  EXPECT_EQ(view->topLine, 0);
  EXPECT_EQ(cursor(), std::make_pair(1, std::int16_t{3}));
}

TEST_F(CommandTest, LineCommandsAndReadOnlyLines) {
  open();
  load("abc\nfixed\nxyz");
  // OPEN breaks the line and leaves the cursor before the break.
  at(0, 1);
  cmd(kEWOpen);
  EXPECT_EQ(rows(), (Rows{"a", "bc", "fixed", "xyz"}));
  EXPECT_EQ(cursor(), std::make_pair(0, std::int16_t{1}));
  // DELETE_UNDER takes the character under the cursor; at the end of the
  // line it does nothing and does not beep.
  at(1, 0);
  cmd(kEWDeleteUnder);
  EXPECT_EQ(rows()[1], "c");
  at(1, 1);
  cmd(kEWDeleteUnder);
  EXPECT_EQ(rows()[1], "c");
  EXPECT_EQ(prompt.beeps, 0);

  // After the earlier OPEN "fixed" stands on row 2, so that is the row to protect.
  Qel_EWMarkReadOnlyLines(doc, 2, 2, 0, 0);
  const std::int16_t refused[] = {kEWDeleteLeft, kEWKill,      kEWReturn,       kEWShiftRight,
                                  kEWOpen,       kEWTranspose, kEWCommentToggle};
  at(2, 2);
  for (std::int16_t code : refused)
    cmd(code);
  // Seven commands were sent and each was refused with one beep, SHIFT and COMMENT included.
  EXPECT_EQ(prompt.beeps, 7);
  // At column 0 of the line after a read-only one, DELETE_LEFT would join.
  at(3, 0);
  cmd(kEWDeleteLeft);
  EXPECT_EQ(prompt.beeps, 8);
  // KILL at the end of a line before a read-only line takes nothing.
  at(1, 1);
  cmd(kEWKill);
  EXPECT_EQ(rows(), (Rows{"a", "c", "fixed", "xyz"}));
  // Motions and COPY still work on a read-only line.
  at(2, 0);
  cmd(kEWEol);
  EXPECT_EQ(cursor(), std::make_pair(2, std::int16_t{5}));
}

// Whole lines pasted at column 0 of a protected line go in before it and leave its text alone. The
// protection moves down with the line: "partial", which has no line end and would join the locked
// text, is refused at its new row 2.
TEST_F(CommandTest, PasteOfWholeLinesAtAProtectedLine) {
  open();
  load("one\nlocked\nthree");
  Qel_EWMarkReadOnlyLines(doc, 1, 1, 1, 0);
  prompt.clipboard = "new\n";
  prompt.hasClipboard = true;
  at(1, 0);
  cmd(kEWPaste);
  EXPECT_EQ(rows(), (Rows{"one", "new", "locked", "three"}));
  prompt.clipboard = "partial";
  at(2, 0);
  cmd(kEWPaste);
  EXPECT_EQ(prompt.beeps, 1);
  EXPECT_EQ(rows(), (Rows{"one", "new", "locked", "three"}));
}

TEST_F(CommandTest, ReadOnlyModeRefusesChangesWithABeep) {
  open();
  load("abc");
  doc->mode = kEWReadOnlyMode;
  at(0, 1);
  // Set by hand so that a refused command that recorded its own code would show up.
  doc->lastCommand = kEWLeft;
  for (std::int16_t code : {kEWDeleteLeft, kEWKill, kEWTranspose, kEWOpen, kEWReturn})
    cmd(code);
  EXPECT_EQ(prompt.beeps, 5);
  EXPECT_EQ(rows(), (Rows{"abc"}));
  EXPECT_EQ(doc->lastCommand, kEWLeft);
}

} // namespace
} // namespace edtest

namespace edtest {
namespace {

// The editing style and the key bindings are globals, so both are put back after each test;
// otherwise the next test would read its keys through leftover tables.
class BindingTest : public CommandTest {
protected:
  std::int16_t savedStyle = 0;
  void SetUp() override {
    CommandTest::SetUp();
    savedStyle = gQel_KeyboardEditingStyle;
  }
  void TearDown() override {
    Qel_PrefSetKeyBindings(Qel_NilToAnyVar());
    gQel_KeyboardEditingStyle = savedStyle;
    CommandTest::TearDown();
  }
  void bind(const char *text) { Qel_PrefSetKeyBindings(Qel_StringToAnyVar(text)); }
  // The error text a binding raises, empty when none.
  std::string bindError(const char *text) {
    cQelException *e = Qel_Protect([&] { bind(text); });
    return e ? std::string(e->GetText()) : std::string();
  }
  // Looks a letter up with Control held; prefixed says whether the prefix key came before it.
  std::int16_t key(char letter, bool prefixed = false) { return Qel_EWKeyToCommand(letter, 1, prefixed); }
};

// A letter that the style does not bind comes back as itself, such as A in the default style. The
// prefix selects a second table: in the pen style U is PASTE after Control+Z but unbound alone.
// The private style starts with nothing bound, so K stays K.
TEST_F(BindingTest, FixedTablesTurnControlLettersIntoCommands) {
  struct Case {
    std::int16_t style;
    char letter;
    bool prefixed;
    std::int16_t code;
  };
  const std::vector<Case> table = {
      {cDefaultEditing, 'C', false, kEWCopy},  {cDefaultEditing, 'A', false, 'A'},
      {cDefaultEditing, 'M', true, kEWReturn}, {cEmacsEditing, 'A', false, kEWBol},
      {cEmacsEditing, 'L', true, kEWGoto},     {cEmacsEditing, 'K', false, kEWKillAppend},
      {cEmacsEditing, 'C', false, 'C'},        {cPenEditing, 'Z', false, kEWPrefix},
      {cPenEditing, 'U', true, kEWPaste},      {cPenEditing, 'U', false, 'U'},
      {cPrivateEditing, 'K', false, 'K'},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(std::to_string(c.style) + " " + c.letter);
    gQel_KeyboardEditingStyle = c.style;
    EXPECT_EQ(key(c.letter, c.prefixed), c.code);
  }
  // Only the Control chord of an upper-case letter is looked up.
  gQel_KeyboardEditingStyle = cEmacsEditing;
  EXPECT_EQ(Qel_EWKeyToCommand('a', 1, false), 'a');
  EXPECT_EQ(Qel_EWKeyToCommand('A', 0, false), 'A');
}

TEST_F(BindingTest, EmacsPrefixReachesGotoThroughKeys) {
  gQel_KeyboardEditingStyle = cEmacsEditing;
  open();
  load("one\ntwo");
  prompt.answer = "2";
  Qel_EWDocFunctionKey(doc, 'X', 1);
  // The document is remembered while a prefix is pending. The next key uses the prefix up, whether
  // or not it is the end of a longer chord.
  EXPECT_EQ(gQel_EWPrefixDoc, doc);
  Qel_EWDocFunctionKey(doc, 'L', 1);
  EXPECT_EQ(doc->cursorRow, 1);
  EXPECT_EQ(gQel_EWPrefixDoc, nullptr);
  // Typing clears a pending prefix: Control+L alone is REFRESH.
  Qel_EWDocFunctionKey(doc, 'X', 1);
  Qel_EWDocInsertChar(doc, 'q', 0);
  Qel_EWDocFunctionKey(doc, 'L', 1);
  EXPECT_EQ(doc->lastCommand, kEWRefresh);
}

// Letters and function names may be in lower case, = and : both separate them, and ^ marks a key
// that follows the prefix. So ^y binds only the prefixed Y, and NONE takes away one binding while
// the rest stay.
TEST_F(BindingTest, KeyBindingsFillThePrivateTable) {
  gQel_KeyboardEditingStyle = cPrivateEditing;
  bind("k=kill_append\n^y = paste");
  EXPECT_EQ(key('K'), kEWKillAppend);
  EXPECT_EQ(key('Y', true), kEWPaste);
  EXPECT_EQ(key('Y'), 'Y');
  bind("k:NONE");
  EXPECT_EQ(key('K'), 'K');
  EXPECT_EQ(key('Y', true), kEWPaste); // other keys keep their bindings
  bind("");
  EXPECT_EQ(key('Y', true), 'Y');
}

// Setting a preference takes effect at once: the style variable and the key table change without a
// further call.
TEST_F(BindingTest, ThePreferenceStoreReachesTheHandler) {
  Qel_SetNumericPreference("EditingStyle", cPrivateEditing);
  EXPECT_EQ(gQel_KeyboardEditingStyle, cPrivateEditing);
  Qel_SetStringPreference("KeyBindings", "q = goto");
  EXPECT_EQ(key('Q'), kEWGoto);
}

TEST_F(BindingTest, BadBindingsRaiseAndKeepThePreviousBindings) {
  gQel_KeyboardEditingStyle = cPrivateEditing;
  // This binding is the witness: if a bad text were taken in part or cleared the table, K would no
  // longer give KILL.
  bind("k=KILL");
  struct Case {
    const char *text;
    const char *error;
  };
  const std::vector<Case> table = {
      {"kk=CUT", "Illegal key specification \"kk\" in key binding"},
      {"1=CUT", "Illegal key specification \"1\" in key binding"},
      {"k=CUT2", "Unrecognized editor function \"CUT2\" in key binding"},
      {"k=cut_it", "Unrecognized editor function \"CUT_IT\" in key binding"},
      {"a=COPY\nk=bogus\nb=PASTE", "Unrecognized editor function \"BOGUS\" in key binding"},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.text);
    // The message quotes the key as it was written but the function name in upper case, so cut_it
    // is reported as CUT_IT.
    EXPECT_EQ(bindError(c.text), c.error);
  }
  // Nothing of a bad text is taken, not even its good lines.
  EXPECT_EQ(key('A'), 'A');
  EXPECT_EQ(key('B'), 'B');
  EXPECT_EQ(key('K'), kEWKill);
  // A long specification is reported cut, not past the message buffer.
  const std::string longSpec = std::string(5000, 'k') + "=CUT";
  EXPECT_EQ(bindError(longSpec.c_str()).rfind("Illegal key specification \"kkkk", 0), 0u);
  // A key without a function name ends the reading quietly.
  EXPECT_EQ(bindError("c=CUT\nd"), "");
  // The line before the unfinished one is still taken, which an error would have prevented.
  EXPECT_EQ(key('C'), kEWCut);
}

} // namespace
} // namespace edtest
