// The grid's clipboard on an array-backed grid: the selection as text, text
// into the cells, values with separators that come back whole, text from
// other programs, and pastes that do not fit.
#include <gtest/gtest.h>

#include <string>

#include "grid_lang_fixture.h"
#include "win32/winedit.h"

namespace {

// gcShow writes the whole grid as one string, commas between the columns and a slash between the
// rows, without escaping anything. gcFill derives a value from its place: column 2 of row 3 is
// character 96 + 2, "b", then 3, giving "b3". Both pass the column first, as dataGet and dataSet
// take it.
const char *const kClasses = R"(
string gcShow(grdGrid g) { string s = ""; string v; long r; long c;
  for (r = 1; r <= g.rowLimit(); r++) { if (r > 1) s = sprintf("%s/", s);
    for (c = 1; c <= g.colLimit(); c++) { v = g.dataGet(c, r); if (c > 1) s = sprintf("%s,", s); s = sprintf("%s%s", s, v); } }
  return s; }
void gcFill(grdGrid g) { long r; long c;
  for (r = 1; r <= g.rowLimit(); r++) for (c = 1; c <= g.colLimit(); c++) g.dataSet(c, r, sprintf("%c%d", 96 + c, r)); }
)";

// A grid of 3 columns and 10 rows holding a1 .. c10.
class GridClip : public GridLangTest {
protected:
  // The outer array holds the columns, each an array of 10 strings. It has to be set before
  // gcFill, whose loops run to the limits the grid then has.
  void SetUp() override {
    start(kClasses,
          "cwScreenWindow gcW = new cwScreenWindow(\"grid\", 0, 0, 600, 400, TRUE, cwWinDefaultStyle, "
          "cwCoordsPixels);\narrayGrid gcG = new arrayGrid(gcW, 0, 0, 400, 200, TRUE);\n"
          "any[*] gcD = new any[3]; long i; for (i = 0; i < 3; i++) gcD[i] = new string[10];\n"
          "gcG.dataArraySet(gcD); gcFill(gcG);");
  }
  // Makes line ends and tabs visible as two characters; a carriage return passes through
  // unchanged.
  static std::string escaped(std::string s) {
    std::string out;
    for (char c : s)
      out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
  }
  static std::string copied() { return escaped(run("0 <: gcG.copyToString();")); }
};

// The rectangles are column, row, width and height. Two separate cells come out as the row
// spanning them, with the unselected b1 left as an empty field: "a1::c1".
TEST_F(GridClip, CopyToString) {
  struct Case {
    const char *select, *text;
  } cases[] = {
      {"gcG.selectRegion(new grdRect(1, 1, 2, 2));", "a1:b1\\na2:b2\\n"},
      {"gcG.selectRegion(new grdRect(1, 1, 1, 1)); gcG.selectRegion(new grdRect(3, 1, 1, 1));", "a1::c1\\n"},
      {"gcG.selectCols(2, 2);", "b1\\nb2\\nb3\\nb4\\nb5\\nb6\\nb7\\nb8\\nb9\\nb10\\n"},
      {"", ""},
  };
  // Selecting a region adds to the selection, which the second case relies on, so each case has to
  // clear what the one before it left.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.select);
    ASSERT_EQ(run(std::string("gcG.unselectAll(); ") + c.select), "");
    EXPECT_EQ(copied(), c.text);
  }
  // 59 is ";" between the fields and 124 is "|" after each row. The last case left nothing
  // selected, so only b2 and c2 are copied.
  EXPECT_EQ(escaped(run("gcG.selectRegion(new grdRect(2, 2, 2, 1)); 0 <: gcG.copyToString(FALSE, 59, 124);")),
            "b2;c2|");
}

// The copied text spans b1 as an empty field, but b1 was not selected and must keep its value in
// the grid.
TEST_F(GridClip, CutEmptiesOnlyTheCopiedCells) {
  EXPECT_EQ(
      run("gcG.selectRegion(new grdRect(1, 1, 1, 1)); gcG.selectRegion(new grdRect(3, 1, 1, 1));\n"
          "0 <: gcG.copyToString(TRUE) <: gcShow(gcG);"),
      "a1::c1\n,b1,/a2,b2,c2/a3,b3,c3/a4,b4,c4/a5,b5,c5/a6,b6,c6/a7,b7,c7/a8,b8,c8/a9,b9,c9/a10,b10,c10");
}

// Each case: the current cell, the text pasted, then the first three rows.
TEST_F(GridClip, PasteString) {
  // A bare empty field leaves its cell alone, while a quoted empty one ("") empties it. In text
  // with tabs the colon is ordinary, so 12:30 stays in one cell. Quotes count only when they
  // enclose the whole field: "a"b and an unclosed "open go in as they stand, quotes included.
  struct Case {
    const char *at, *text, *rows;
  } cases[] = {
      {"2, 2", "1:2\n3:4\n", "a1,b1,c1/a2,1,2/a3,3,4"},
      {"1, 1", "1::2\n", "1,b1,2/a2,b2,c2/a3,b3,c3"},
      {"1, 1", ":x\n\ny\n", "a1,x,c1/a2,b2,c2/y,b3,c3"},
      {"1, 2", "p\tq\t12:30\r\nr\t\ts", "a1,b1,c1/p,q,12:30/r,b3,s"},
      {"1, 1", "\"12:30\":\"two\nlines\":\"say \"\"hi\"\"\"\n",
       "12:30,two\nlines,say \"hi\"/a2,b2,c2/a3,b3,c3"},
      {"1, 1", "\"\":\"a\"b:\"open\n", ",\"a\"b,\"open/a2,b2,c2/a3,b3,c3"},
      {"3, 3", "last\n\n\n", "a1,b1,c1/a2,b2,c2/a3,b3,last"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(escaped(c.text));
    // The cases share one grid, so the values pasted by the last one are overwritten first.
    ASSERT_EQ(run("gcFill(gcG);"), "");
    std::string text;
    // The text becomes part of a string literal in the language, so line ends, tabs and quotes
    // must be written as escapes there.
    for (char ch : std::string(c.text))
      text += ch == '\n'   ? std::string("\\n")
              : ch == '\t' ? std::string("\\t")
              : ch == '\r' ? std::string("\\r")
              : ch == '"'  ? std::string("\\\"")
                           : std::string(1, ch);
    ASSERT_EQ(run(std::string("gcG.curCellSet(") + c.at + "); gcG.pasteString(\"" + text + "\");"), "");
    std::string shown = run("0 <: gcShow(gcG);");
    // No case writes to row 4, so "/a4" reliably marks the end of the third row.
    EXPECT_EQ(shown.substr(0, shown.find("/a4")), c.rows);
  }
}

// Values holding the separators, line ends, tabs and quotes come back
// whole; plain ones are written as they are.
TEST_F(GridClip, RoundTrip) {
  ASSERT_EQ(
      run("gcG.dataSet(1, 1, \"12:30\"); gcG.dataSet(2, 1, \"two\\nlines\"); gcG.dataSet(3, 1, \"say "
          "\\\"hi\\\"\");\n"
          "gcG.dataSet(1, 2, \"tab\\there\"); gcG.dataSet(2, 2, \"\"); gcG.dataSet(3, 2, \"plain text\");\n"
          "gcG.selectRegion(new grdRect(1, 1, 3, 2)); string gcT = gcG.copyToString();"),
      "");
  // Only the empty value of column 2 is written as nothing between two colons, without quotes.
  EXPECT_EQ(escaped(run("0 <: gcT;")),
            "\"12:30\":\"two\\nlines\":\"say \"\"hi\"\"\"\\n\"tab\\there\"::plain text\\n");
  // The four comparisons print 1 each. The empty value does not overwrite on the way back: its
  // bare field leaves b6 in place.
  EXPECT_EQ(
      run("gcG.curCellSet(1, 5); gcG.pasteString(gcT); 0 <: (gcG.dataGet(1, 5) == \"12:30\")\n"
          " <: (gcG.dataGet(2, 5) == \"two\\nlines\") <: (gcG.dataGet(3, 5) == \"say \\\"hi\\\"\")\n"
          " <: (gcG.dataGet(1, 6) == \"tab\\there\") <: gcG.dataGet(2, 6) <: \"|\" <: gcG.dataGet(3, 6);"),
      "1111b6|plain text");
}

// A paste that does not fit is refused as a whole and says so.
TEST_F(GridClip, PasteThatDoesNotFit) {
  const std::string unchanged = run("0 <: gcShow(gcG);");
  // Three lines from row 9 would need row 11 of 10, and three fields from column 2 would need
  // column 4 of 3. The two assertion lines tell rows from columns. In the second case the first
  // line would fit, yet it must not be written either.
  struct Case {
    const char *at, *text, *error;
  } cases[] = {
      {"1, 9", "1\\n2\\n3\\n", "error: Assert Failure: file GR/GRGrid line 1905"},
      {"2, 1", "1\\n2:3:4\\n", "error: Assert Failure: file GR/GRGrid line 1906"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run(std::string("gcG.curCellSet(") + c.at + "); gcG.pasteString(\"" + c.text + "\");"),
              c.error);
    EXPECT_EQ(run("0 <: gcShow(gcG);"), unchanged);
  }
  // Trailing empty fields and lines take no room.
  EXPECT_EQ(run("gcG.curCellSet(3, 10); gcG.pasteString(\"z::\\n\\n\"); 0 <: gcG.dataGet(3, 10);"), "z");
}

// copy, cut and paste go through the system clipboard.
TEST_F(GridClip, SystemClipboard) {
  ASSERT_EQ(run("gcG.selectRegion(new grdRect(1, 1, 2, 1)); gcG.copy();"), "");
  std::string text;
  ASSERT_TRUE(dvwin::clipboardText(nullptr, &text));
  EXPECT_EQ(escaped(text), "a1:b1\\n");
  // The paste starts at the current cell, so a1 lands in b3 and b1 in c3.
  EXPECT_EQ(run("gcG.curCellSet(2, 3); gcG.paste(); 0 <: gcG.dataGet(2, 3) <: gcG.dataGet(3, 3);"), "a1b1");
  ASSERT_EQ(run("gcG.unselectAll(); gcG.selectRegion(new grdRect(3, 4, 1, 1)); gcG.cut();"), "");
  ASSERT_TRUE(dvwin::clipboardText(nullptr, &text));
  EXPECT_EQ(escaped(text), "c4\\n");
  // The bar shows that the statement did print, since a run without output also answers an empty
  // string.
  EXPECT_EQ(run("0 <: gcG.dataGet(3, 4) <: \"|\";"), "|");
  // Text another program copied, separated by tabs.
  ASSERT_TRUE(dvwin::putClipboardText(nullptr, "x\t7:45\r\ny\tz\r\n"));
  ASSERT_EQ(run("gcG.curCellSet(1, 7); gcG.paste();"), "");
  // The pasted x begins row 7, so the search skips the rows changed by the earlier steps.
  std::string shown = run("0 <: gcShow(gcG);");
  EXPECT_EQ(shown.substr(shown.find("/x")), "/x,7:45,c7/y,z,c8/a9,b9,c9/a10,b10,c10");
}

} // namespace
