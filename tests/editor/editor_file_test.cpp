// The edit document: reading and saving files, the line store and its limits.
#include "editor_fixture.h"

namespace edtest {
namespace {

// One case of the read and save table. `rows` holds the text as stored, where a tab fills one
// place for each column it spans, and `saved` can differ from `file` because line ends are written
// back as \n and a last line without one gains it.
struct RoundTrip {
  const char *name;
  std::int16_t tabWidth;
  std::string file;
  std::vector<std::string> rows;
  std::string saved; // what saving writes back
};

// The explicit length of 6 carries the text past its embedded NUL; built from the literal alone,
// the string would stop after "a".
std::string nulLine() { return std::string("a\0b\nc\n", 6); }

TEST_F(EditorTest, FilesReadIntoRowsAndSaveBack) {
  const std::string long300(300, 'q');
  // Tabs in a file stand on 8-column stops whatever the document's own tab width, so "a\tb" gives
  // seven tab places at width 4 as well as 8. Forty tabs cover 320 columns, stored as a full row
  // of 256 and a continued row of 64.
  const std::vector<RoundTrip> table = {
      {"lf", 8, "x\ny\n", {"x", "y", ""}, "x\ny\n"},
      {"no final end", 8, "x\ny", {"x", "y"}, "x\ny\n"},
      {"crlf", 8, "a\r\nb\r\n", {"a", "b", ""}, "a\nb\n"},
      {"cr", 8, "a\rb\r", {"a", "b", ""}, "a\nb\n"},
      {"mixed", 4, "a\r\n\rb\n", {"a", "", "b", ""}, "a\n\nb\n"},
      {"nul", 8, nulLine(), {std::string("a\0b", 3), "c", ""}, nulLine()},
      {"empty", 8, "", {""}, ""},
      {"tab w4", 4, "a\tb\n", {"a" + tabs(7) + "b", ""}, "a\tb\n"},
      {"tab w8", 8, "a\tb\n", {"a" + tabs(7) + "b", ""}, "a\tb\n"},
      {"300 columns",
       8,
       long300 + "\nz\n",
       {long300.substr(0, 256), long300.substr(256), "z", ""},
       long300 + "\nz\n"},
      {"300 columns w4",
       4,
       long300 + "\n",
       {long300.substr(0, 256), long300.substr(256), ""},
       long300 + "\n"},
      {"tabs past 256 w4", 4, tabs(40) + "x\n", {tabs(256), tabs(64) + "x", ""}, tabs(40) + "x\n"},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    open(c.tabWidth);
    load(c.file);
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(Qel_EWDocIsDirty(doc), 0);
    EXPECT_EQ(save(), c.saved);
    // What was saved reads back as the same rows.
    if (c.saved == c.file) {
      // Only texts that saving left unchanged are read again: "x\ny" is saved with a final \n and
      // would come back with an additional empty row.
      Qel_EWDocReadFile(doc);
      EXPECT_EQ(rows(), c.rows);
    }
    Qel_EWFreeWindow(view, 1);
    view = nullptr;
  }
}

TEST_F(EditorTest, ALineLongerThanTheReadBufferIsKept) {
  open();
  std::string line;
  // The alphabet makes misplaced text visible: 256 is not a multiple of 26, so neighbouring rows
  // start with different letters and swapping them would change the saved line.
  for (int i = 0; i < 9000; ++i)
    line += static_cast<char>('a' + i % 26);
  load(line + "\nend\n");
  EXPECT_EQ(doc->lineCount, 38); // 35 full rows of 256, one of 40, "end", ""
  EXPECT_EQ(doc->lines[35]->length, 9000 - 35 * 256);
  EXPECT_EQ(save(), line + "\nend\n");
}

TEST_F(EditorTest, MoreThan32767LinesAreHeldAndSaved) {
  open();
  std::string file;
  // Each line holds its own index, so a row number cut to 16 bits would fetch text that does not
  // match.
  for (int i = 0; i < 40000; ++i)
    file += std::to_string(i) + "\n";
  load(file);
  ASSERT_EQ(doc->lineCount, 40001);
  EXPECT_EQ(std::string(doc->lines[39999]->text), "39999");
  EXPECT_EQ(save(), file);
}

TEST_F(EditorTest, ReadingSizesThePoolsFromTheFile) {
  open();
  load("");
  EXPECT_EQ(doc->linePool, nullptr);
  EXPECT_EQ(doc->textPool, nullptr);
  load(std::string(4000, 'x') + "\n");
  ASSERT_NE(doc->linePool, nullptr);
  // The last pointers address the final element, hence the + 1. The 4000 columns need 16 rows, and
  // the empty last row makes 17, well within the 100 records.
  EXPECT_EQ(doc->linePoolLast - doc->linePool + 1, 100);
  EXPECT_EQ(doc->textPoolLast - doc->textPool + 1, 7001);
  // Every row of a read file lives in the pools.
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    EXPECT_GE(doc->lines[r], doc->linePool);
    EXPECT_LE(doc->lines[r], doc->linePoolLast);
  }
}

TEST_F(EditorTest, ReadingKeepsTheCursorWhereItCan) {
  open();
  load("one\ntwo\nthree\n");
  Qel_EWSetSelection(doc, 2, 4, 2, 5, 0);
  // This changes only the file on disk; the selection still refers to the old rows when the
  // document is read again.
  writeFile("a\nbb\n");
  Qel_EWDocReadFile(doc);
  // Row 2 exists (the empty last row): column cut to its length.
  EXPECT_EQ(doc->cursorRow, 2);
  EXPECT_EQ(doc->cursorCol, 0);
  writeFile("a");
  Qel_EWSetSelection(doc, 0, 0, 0, 0, 0);
  Qel_EWSetSelection(doc, 0, 1, 0, 1, 0);
  Qel_EWDocReadFile(doc);
  EXPECT_EQ(doc->cursorCol, 1);
  // A file shorter than the cursor's row: the start of the last row.
  load("1\n2\n3\n4\n5\n6\n");
  Qel_EWSetSelection(doc, 5, 1, 5, 1, 0);
  writeFile("x\nyy");
  Qel_EWDocReadFile(doc);
  EXPECT_EQ(doc->cursorRow, 1);
  // Column 1 would fit in "yy", but once its row is gone the old column is not carried over.
  EXPECT_EQ(doc->cursorCol, 0);
  EXPECT_EQ(doc->markRow, 1);
  EXPECT_EQ(doc->markCol, 0);
}

TEST_F(EditorTest, SavingRulesAndFailures) {
  open();
  // An unnamed empty document is clean whatever it was told.
  Qel_EWSetDirtyState(doc, 1);
  EXPECT_EQ(Qel_EWDocIsDirty(doc), 0);
  load("abc\n");
  // Clean and not forced: nothing is written.
  writeFile("other");
  // A result of 1 does not mean that the file was written: "other" is still on disk afterwards.
  EXPECT_EQ(Qel_EWDocSaveFile(doc, nullptr, 0, 0), 1);
  EXPECT_EQ(readFile(), "other");
  type("x");
  EXPECT_EQ(Qel_EWDocIsDirty(doc), 1);
  // Saving under another name keeps the document dirty and its name.
  std::string other = tempPath() + ".copy";
  EXPECT_EQ(Qel_EWDocSaveFile(doc, other.c_str(), 0, 0), 1);
  EXPECT_EQ(Qel_EWDocIsDirty(doc), 1);
  EXPECT_STREQ(Qel_EWDocGetFilename(doc, nullptr), tempPath().c_str());
  std::remove(other.c_str());
  EXPECT_EQ(Qel_EWDocSaveFile(doc, nullptr, 0, 0), 1);
  EXPECT_EQ(readFile(), "xabc\n");
  EXPECT_EQ(Qel_EWDocIsDirty(doc), 0);
  // A file that cannot be written: reported, result 0, still clean.
  type("y");
  EXPECT_EQ(Qel_EWDocSaveFile(doc, "/nonexistent-dir/x.txt", 0, 1), 0);
  // The typed "y" has reached no file, so the document must go on counting as changed.
  EXPECT_EQ(Qel_EWDocIsDirty(doc), 1);
}

TEST_F(EditorTest, AFileThatCannotBeOpenedLeavesTheDocumentAlone) {
  open();
  load("keep\n");
  Qel_EWDocAssignFilename(doc, "/nonexistent-dir/none.txt", 7);
  // The start value 9 is neither the assigned 7 nor the expected 0, so the check shows that the
  // call really stores a qualifier.
  std::int16_t qualifier = 9;
  Qel_EWDocGetFilename(doc, &qualifier);
  EXPECT_EQ(qualifier, 0);
  Qel_EWDocReadFile(doc);
  EXPECT_EQ(rows(), (std::vector<std::string>{"keep", ""}));
}

TEST_F(EditorTest, TypedTabsSaveAsEightColumnTabsOrSpaces) {
  for (std::int16_t width : {4, 8}) {
    SCOPED_TRACE(width);
    open(width);
    load("");
    type("a\t");
    EXPECT_EQ(rows()[0], "a" + tabs(width - 1));
    // At width 4 the typed tab ends at column 4, which is no 8-column stop, so three spaces are
    // written. At width 8 it ends on a stop and one tab character is enough.
    EXPECT_EQ(save(), width == 4 ? "a   \n" : "a\t\n");
    Qel_EWFreeWindow(view, 1);
    view = nullptr;
  }
}

TEST_F(EditorTest, RetabifyAndNormalize) {
  char out[257];
  // The last two arguments are the old and new tab widths, and the result is the new length. Here
  // "b" stands at column 8, which takes two stops of 4.
  EXPECT_EQ(Qel_Retabify("a\tb", 3, out, 8, 4), 4);
  EXPECT_STREQ(out, "a\t\tb");
  EXPECT_EQ(Qel_Retabify("a\t\tb", 4, out, 4, 8), 3);
  EXPECT_STREQ(out, "a\tb");
  // With stops of 4, "b" stands at column 4; no 8-column tab ends there, so spaces fill the gap.
  EXPECT_EQ(Qel_Retabify("a\tb", 3, out, 4, 8), 5);
  EXPECT_STREQ(out, "a   b");
  open(4);
  std::string stored = "a" + tabs(7) + "b";
  // Styles run parallel to the stored columns: "b" is at stored column 8 but at index 3 of the
  // output, and its 6 has to move with it.
  char styles[16] = {5, 0, 0, 0, 0, 0, 0, 0, 6};
  char outStyles[16];
  EXPECT_EQ(Qel_EWNormalizeText(doc, stored.c_str(), styles, 9, 0, -1, out, outStyles), 4);
  EXPECT_STREQ(out, "a\t\tb");
  EXPECT_EQ(outStyles[0], 5);
  EXPECT_EQ(outStyles[3], 6);
  // From a column, with a limit of stored columns.
  EXPECT_EQ(Qel_EWNormalizeText(doc, stored.c_str(), nullptr, 9, 1, 3, out, nullptr), 1);
  EXPECT_STREQ(out, "\t");
}

TEST_F(EditorTest, ReadOnlyMarksAndTheirOrder) {
  open();
  load("a\nb\nc\n");
  Qel_EWMarkReadOnlyLines(doc, 0, 1, 1, 1);
  EXPECT_EQ(doc->lines[0]->flags, kEWReadOnly | kEWOpensBlock);
  EXPECT_EQ(doc->lines[1]->flags, kEWReadOnly | kEWClosesBlock);
  EXPECT_EQ(doc->hasReadOnlyLines, 1);
  // A reversed range raises, and so does a row beyond the four that exist, counting the empty last
  // one.
  EXPECT_TRUE(raises([&] { Qel_EWMarkReadOnlyLines(doc, 2, 1, 0, 0); }));
  EXPECT_TRUE(raises([&] { Qel_EWMarkReadOnlyLines(doc, 0, 9, 0, 0); }));
}

} // namespace
} // namespace edtest

namespace edtest {
namespace {

TEST_F(EditorTest, AFailedAllocationIsReported) {
  open();
  load("text\n");
  // A line table of 2^31 slots does not fit below 4 GiB.
  std::int32_t capacity = doc->lineCapacity;
  // The argument is an increase, so subtracting the present capacity asks for a total of exactly
  // 0x7FFFFFFF without overflowing 32 bits.
  cQelException *e = Qel_Protect([&] { Qel_EWGrowDocLength(doc, 0x7FFFFFFF - capacity); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Not enough memory for the editor");
  // The old table and its capacity have to stay in force until the larger one has been obtained.
  EXPECT_EQ(doc->lineCapacity, capacity);
  EXPECT_EQ(rows(), (std::vector<std::string>{"text", ""}));
}

TEST_F(EditorTest, RebuildingThePoolsKeepsTextAndContinuations) {
  open();
  std::string longLine(300, 'r');
  load(longLine + "\nb\n");
  // Row 2 is "b", because the 300 columns take up rows 0 and 1.
  Qel_EWMarkReadOnlyLines(doc, 2, 2, 0, 0);
  Qel_EWReallocCache(doc, 10, 1000);
  // Rebuilding drops the read-only mark but keeps the link between rows 0 and 1, so the long line
  // is still saved without a break at column 256.
  EXPECT_EQ(doc->lines[2]->flags, 0);
  EXPECT_EQ(save(), longLine + "\nb\n");
}

} // namespace
} // namespace edtest
