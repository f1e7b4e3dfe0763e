// The array-backed grid as a program uses it: columns of strings of
// unequal length, rows and columns added and deleted, reading back columns
// and the whole table, the input row, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "grid_lang_fixture.h"
#include "support/langvalues.h"

namespace {

const char *const kClasses = R"(
string agCol(string[*] c) { string s = ""; long i;
  if (c == NIL) return "NIL";
  for (i = 0; i <= c.top1(); i++) { if (i > 0) s = sprintf("%s,", s); s = sprintf("%s%s", s, c[i]); }
  return s; }
string agTab(any[*] t) { string s = ""; long i; string[*] c;
  for (i = 0; i <= t.top1(); i++) { c = t[i]; if (i > 0) s = sprintf("%s|", s); s = sprintf("%s%s", s, agCol(c)); }
  return s; }
class agSub : arrayGrid {
  public: long noCell;
  agSub(cwWindow parent);
  grdPoint curCell();
  cBoolean isRowNull(long row);
};
agSub::agSub(cwWindow parent) : arrayGrid(parent, 0, 0, 300, 100) { noCell = 0; }
grdPoint agSub::curCell() { if (noCell) return NIL; return arrayGrid::curCell(); }
cBoolean agSub::isRowNull(long row) { return row > 1; }
string agShow(grdGrid g) { string s = ""; string v; long r; long c;
  for (r = 1; r <= g.rowLimit(); r++) { if (r > 1) s = sprintf("%s/", s);
    for (c = 1; c <= g.colLimit(); c++) { v = g.dataGet(c, r); if (c > 1) s = sprintf("%s,", s); s = sprintf("%s%s", s, v); } }
  return s; }
)";

class ArrayGrid : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses,
          "cwScreenWindow agW = new cwScreenWindow(\"grid\", 0, 0, 600, 400, TRUE, cwWinDefaultStyle, "
          "cwCoordsPixels);\narrayGrid agG = new arrayGrid(agW, 0, 0, 400, 200, TRUE);");
  }
};

TEST_F(ArrayGrid, ConstructionAndEmptyData) {
  EXPECT_TRUE(hasValues(run, {{"agG.colLimit()", "0"},
                              {"agG.rowLimit()", "0"},
                              {"agG.myNumCols", "0"},
                              {"agG.myNumRows", "0"},
                              {"agG.allowedEdits()", "164"},
                              {"agG.selectRowIfPossible()", "TRUE"},
                              {"agG.autoExpandColWidths()", "TRUE"},
                              {"agG.inInputMode()", "FALSE"},
                              {"agG.colHeadType()", "kHeadNone"},
                              {"agG.dataArrayGet(0).top1()", "-1"}}));
  EXPECT_EQ(
      run("agG.dataArraySet(NIL); 0 <: agG.colLimit() <: agG.rowLimit() <: agTab(agG.dataArrayGet(0));"),
      "00");
}

// Each case: the columns given, then the grid as shown, the table read
// back whole and without trailing empty rows, and columnGet of column 1
// with and without the empty rows.
TEST_F(ArrayGrid, ReadingBackTables) {
  struct Case {
    const char *columns, *shown, *whole, *trimmed, *withNull, *withoutNull;
  } cases[] = {
      {R"({new string[*] = {"a", "b", "c"}, new string[*] = {"x"}})", "a,x/b,/c,", "a,b,c|x,,", "a,b,c|x,,",
       "a,b,c", "a,b,c"},
      {R"({new string[*] = {"a", "b", ""}, new string[*] = {"", "", ""}})", "a,/b,/,", "a,b,|,,", "a,b|,",
       "a,b,", "a,b"},
      {R"({new string[*] = {"", ""}, new string[*] = {""}})", ",/,", ",|,", "|", ",", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.columns);
    ASSERT_EQ(run(std::string("agG.dataArraySet(new any[*] = ") + c.columns + ");"), "");
    EXPECT_EQ(run("0 <: agShow(agG);"), c.shown);
    EXPECT_EQ(run("0 <: agTab(agG.dataArrayGet(0));"), c.whole);
    EXPECT_EQ(run("0 <: agTab(agG.dataArrayGet(1));"), c.trimmed);
    EXPECT_EQ(run("0 <: agCol(agG.columnGet(1, 1));"), c.withNull);
    EXPECT_EQ(run("0 <: agCol(agG.columnGet(1));"), c.withoutNull);
  }
  EXPECT_EQ(run("agG.columnGet(3);"), "error: Assert Failure: file GR/GRArrayGrid line 245");
  EXPECT_EQ(run("agG.rowGet(4);"), "error: Assert Failure: file GR/GRArrayGrid line 270");
  EXPECT_EQ(run("agG.isRowNull(3);"), "error: Assert Failure: file GR/GRArrayGrid line 154");
  EXPECT_EQ(run("agG.subClassFetchData(1, 9);"), "error: Assert Failure: file GR/GRArrayGrid line 195");
  EXPECT_EQ(run("agG.subClassFetchData(3, 1);"), "error: Assert Failure: file GR/GRArrayGrid line 194");
}

TEST_F(ArrayGrid, AddingRowsAndColumns) {
  ASSERT_EQ(run(R"(any[*] agD = new any[*] = {new string[*] = {"a", "b", "c"}, new string[*] = {"x"}};
agG.dataArraySet(agD); agG.dragRow(3, 1);)"),
            "");
  EXPECT_EQ(run("0 <: agShow(agG);"), "c,/a,x/b,");
  // The new row shows its values in every column, also in the short one;
  // the grid holds the caller's array and adds to it.
  EXPECT_EQ(run(R"(agG.addRow(2, new string[*] = {"m", "n"}); 0 <: agShow(agG) <: " " <: agG.myNumRows;
string[*] agC = agD[1]; 0 <: " " <: agCol(agC);)"),
            "c,/m,n/a,x/b, 4 x,,,n");
  EXPECT_EQ(
      run(R"(agG.appendRow(new string[*] = {"y", "z"}); agG.appendCol(new string[*] = {"1", "2"}, "Qty");
0 <: agShow(agG) <: " " <: agG.colLabel(3) <: " " <: agG.colHeadType();)"),
      "c,,1/m,n,2/a,x,/b,,/y,z, Qty kHeadLabel");
  EXPECT_EQ(run(R"(agG.addCol(1, new string[*] = {"p"}); 0 <: agShow(agG) <: " " <: agCol(agG.rowGet(1));)"),
            "p,c,,1/,m,n,2/,a,x,/,b,,/,y,z, p,c,,1");
}

// A refused row leaves the counts, the limits and the data as they were.
TEST_F(ArrayGrid, FailingAddRowChangesNothing) {
  ASSERT_EQ(
      run(R"(agG.dataArraySet(new any[*] = {new string[*] = {"a", "b"}, new string[*] = {"x", "y"}});)"), "");
  struct Case {
    const char *call, *error;
  } cases[] = {
      {R"(agG.addRow(4, new string[*] = {"m", "n"});)",
       "error: Assert Failure: file GR/GRArrayGrid line 286"},
      {R"(agG.addRow(0, new string[*] = {"m", "n"});)",
       "error: Assert Failure: file GR/GRArrayGrid line 286"},
      {R"(agG.addRow(1, new string[*] = {"m"});)", "error: Assert Failure: file GR/GRArrayGrid line 290"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(run(c.call), c.error);
    EXPECT_EQ(run("0 <: agShow(agG) <: \" \" <: agG.myNumRows <: agG.rowLimit();"), "a,x/b,y 22");
  }
  // Heads beyond the data make a display column without a data column.
  EXPECT_EQ(
      run(R"(agG.colHeadsSet(new string[*] = {"A", "B", "C"}); agG.addRow(1, new string[*] = {"m", "n", "o"});)"),
      "error: Assert Failure: file GR/GRArrayGrid line 300");
  EXPECT_EQ(run("0 <: agG.myNumRows <: agG.rowLimit() <: agG.colLimit();"), "223");
}

// Deleted rows and columns give up their strings; the data array keeps
// its size.
TEST_F(ArrayGrid, DeletingReleasesData) {
  ASSERT_EQ(run(R"(any[*] agD = new any[5]; long i;
for (i = 0; i < 5; i++) agD[i] = new string[*] = {sprintf("%d", i + 1), sprintf("%d%d", i + 1, i + 1)};
agG.dataArraySet(agD); agG.selectCols(2, 2); agG.selectRegion(new grdRect(4, 0, 1, 0));)"),
            "");
  EXPECT_EQ(run("agG.deleteSelectedCols(); 0 <: agShow(agG) <: \" \" <: agG.myNumCols <: \" \" <: agD.top1()"
                " <: (agD[1] == NIL) <: (agD[3] == NIL);"),
            "1,3,5/11,33,55 5 411");
  EXPECT_EQ(run("agG.deleteCol(2); string[*] agC = agD[0]; agG.deleteRow(1);\n"
                "0 <: agShow(agG) <: \" \" <: agCol(agC) <: \" \" <: (agD[2] == NIL) <: agG.myNumRows;"),
            "11,55 ,11 12");
}

TEST_F(ArrayGrid, InputRow) {
  ASSERT_EQ(run(R"(agG.dataArraySet(new any[*] = {new string[*] = {"a", "b"}, new string[*] = {"x", "y"}});
agG.inInputModeSet(TRUE);)"),
            "");
  EXPECT_EQ(run("0 <: agShow(agG) <: \" \" <: agG.inInputMode();"), "a,x/b,y/, TRUE");
  // A row goes in above the input row, which is never read back nor deleted.
  EXPECT_EQ(run(R"(agG.appendRow(new string[*] = {"c", "z"}); agG.deleteRow(4);
0 <: agShow(agG) <: " " <: agCol(agG.columnGet(1, 1)) <: " " <: agTab(agG.dataArrayGet(0));)"),
            "a,x/b,y/c,z/, a,b,c a,b,c|x,y,z");
  // New data keeps the mode; the selected input row survives a delete.
  EXPECT_EQ(run(R"(agG.dataArraySet(new any[*] = {new string[*] = {"p", "q", "r"}}); agG.selectRows(2, 4);
agG.deleteSelectedRows(); 0 <: agShow(agG) <: " " <: agG.rowLimit();)"),
            "p/ 2");
  // Typing into the input row and finishing the edit makes it a row (the
  // edit cell of a new grid is its first cell).
  EXPECT_EQ(run(R"(agG.dataArraySet(new any[*] = {new string[0]}); 0 <: agG.rowLimit() <: " ";
agG.dataSet(1, 1, "new"); agG.finishCellEdit(TRUE); 0 <: agShow(agG);)"),
            "1 new/");
  EXPECT_EQ(run("agG.inInputModeSet(FALSE); 0 <: agShow(agG) <: \" \" <: agG.inInputMode();"), "new FALSE");
}

TEST_F(ArrayGrid, ColumnWidthsFollowText) {
  EXPECT_EQ(run(R"(agG.dataArraySet(new any[*] = {new string[*] = {"abcdefghij", "a"}});
0 <: agG.colWidthChars(1) <: " ";
agG.dataArraySet(new any[*] = {new string[*] = {"ab"}}); 0 <: agG.colWidthChars(1) <: " ";
agG.colHeadSet(1, "Heading"); 0 <: agG.colWidthChars(1) <: " ";
agG.autoExpandColWidthsSet(FALSE); agG.dataArraySet(new any[*] = {new string[*] = {"abcdefghijkl"}});
0 <: agG.colWidthChars(1);)"),
            "10 2 7 7");
}

TEST_F(ArrayGrid, AClickSelectsTheRow) {
  ASSERT_EQ(run(R"(agG.dataArraySet(new any[*] = {new string[*] = {"a", "b", "c"}, new string[*] = {"x"}});
long rh = agG.defaultRowHeight(); long ch = agG.colHeadHeight(); long rw = agG.rowHeadWidth();)"),
            "");
  // A cell of row 2, then the row head of row 3.
  run("agG.handleMessage(agG.myDrawArea.da(), cwWinMouseDown, 0, new cwPoint(rw + 3, ch + rh + 3));");
  EXPECT_TRUE(hasValues(run, {{"agG.isRowSelected(2)", "TRUE"}, {"agG.isRowSelected(3)", "FALSE"}}));
  run("agG.doMouseDown(new cwPoint(2, ch + 2 * rh + 3));");
  EXPECT_TRUE(hasValues(run, {{"agG.isRowSelected(2)", "FALSE"}, {"agG.isRowSelected(3)", "TRUE"}}));
  EXPECT_EQ(run("agG.unselectAll(); agG.selectRowIfPossibleSet(FALSE);\n"
                "agG.doMouseDown(new cwPoint(rw + 3, ch + rh + 3)); 0 <: agG.isRowSelected(2);"),
            "FALSE");
}

// A language subclass is built as an arrayGrid and its overrides are
// reached from the grid's own steps.
TEST_F(ArrayGrid, LanguageSubclass) {
  EXPECT_EQ(
      run(R"(agSub agS = new agSub(agW); agS.dataArraySet(new any[*] = {new string[*] = {"a", "b"}, new string[*] = {"x"}});
0 <: agShow(agS) <: " " <: agS.allowedEdits() <: " " <: agTab(agS.dataArrayGet(1));)"),
      "a,x/b, 164 a|x");
  EXPECT_EQ(run(R"(agS.noCell = 1; agS.pasteString("1:2\n"); 0 <: agShow(agS);
agS.noCell = 0; agS.pasteString("1:2\n"); 0 <: " " <: agShow(agS);)"),
            "a,x/b, 1,2/b,");
}

TEST_F(ArrayGrid, DataOfAnotherKindIsRefused) {
  EXPECT_EQ(run("agG.dataArraySet(new any[*] = {new long[*] = {1, 2}});"),
            "error: Cannot convert Any variable of type long[*] to type string[*]");
  // Redrawing after deletes and adds works on the shown grid.
  EXPECT_EQ(run(R"(agG.dataArraySet(new any[*] = {new string[*] = {"a", "b", "c"}, new string[*] = {"x"}});
agG.deleteRow(1, TRUE); agG.deleteCol(1, TRUE); agG.appendCol(new string[*] = {"p", "q"}, "", TRUE);
agG.addRow(1, new string[*] = {"m", "n"}, TRUE); 0 <: agShow(agG);)"),
            "m,n/,p/,q");
}

} // namespace
