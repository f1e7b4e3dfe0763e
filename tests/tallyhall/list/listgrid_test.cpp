// The collection list grid: cells and heads fetched from the displayed
// rows, the stored column layout, the list's font size, the whole-row
// selection and the marking of rows in multi-delete mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "GRFont.h"
#include "GRScrollpane.h"
#include "corelang/langcpp.h"
#include "corelang/prefs.h"
#include "graphics/point.h"
#include "list/CollectionSummaryGrid.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"

namespace {

// Builds a grid over eight records in a script window and checks it from both sides: through
// script calls on lgG and through the C++ object behind it, which grid() finds among the window's
// children. lgRow wraps a record together with its position in the collection, and the grid reads
// its cells from an array of these wrappers. Cells are addressed by column and then row, both
// counted from 1. Column 1 carries the record's position and stays out of the selection, so the
// visible fields begin at column 2. Changes to fonts take effect when finishInitialization() runs
// again.
const char *const kClasses = R"(
class lgOwner : cwScreenWindow { public: lgOwner(); };
lgOwner::lgOwner() : cwScreenWindow("list", 0, 0, 420, 260, TRUE, cwWinDefaultStyle, cwCoordsPixels) {}
CollectionSortStruct lgRow(VornCollection c, long i) {
  CollectionSortStruct s = new CollectionSortStruct();
  s.myOrigDataRow = i; s.myRecordData = c.data()[i];
  return s;
}
)";

class ListGrid : public ViewsTest {
protected:
  // In each field the last two numbers are its stored list position, with -1 for unlisted, and its
  // width in characters. "Price (net)" has width 0 on purpose, for the test of the saved layout.
  // The file a.jpg only has to exist; its content is no picture.
  void SetUp() override {
    images_ = std::filesystem::temp_directory_path() / ("tallyhall-list-" + std::to_string(getpid()));
    std::filesystem::create_directories(images_);
    std::ofstream(images_ / "a.jpg") << "x";
    start(
        kClasses,
        "lgOwner lgW = new lgOwner(); VornCollection lgC = new VornCollection();\n"
        "lgC.setURLBasePath(\"" +
            images_.string() +
            "\"); lgC.setCurrency(kCollectionCurrencyEuros);\n"
            "lgC.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, -1, 8, "
            "FALSE));\n"
            "lgC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 1, 20, "
            "FALSE));\n"
            "lgC.addField(new VornCollectionEntry(\"Price\", kCollectionEntryTypeCurrency, 2, 3, 2, 10, "
            "FALSE));\n"
            "lgC.addField(new VornCollectionEntry(\"Price (net)\", kCollectionEntryTypeCurrency, 3, 4, 3, 0, "
            "FALSE));\n"
            "lgC.addField(new VornCollectionEntry(\"Size\", kCollectionEntryTypeDimension, 4, 5, 4, 6, "
            "FALSE));\n"
            "lgC.addField(new VornCollectionEntry(\"Pic\", kCollectionEntryTypeImage, 5, 6, -1, 6, FALSE));\n"
            "any[*] lgA = lgC.data(); lgA[0] = new string[*] = {\"1\", \"++Rare++ ~see 12~\", \"5\", \"4\", "
            "\"3\", "
            "\"a.jpg\"};\n"
            "long i; for (i = 1; i < 8; i++) lgA[i] = new string[*] = {sprintf(\"%d\", i + 1), "
            "sprintf(\"Plain %d\", i), \"7\", \"6\", \"2\", \"\"};\n"
            "lgC.setNRecords(8);\n"
            "CollectionGridControlData lgD = new CollectionGridControlData(); lgD.myCollection = lgC;\n"
            "lgD.myColumns = new long[*] = {0, 1, 2, 3, 4};\n"
            "lgD.myEntryData = new CollectionSortStruct[8]; for (i = 0; i < 8; i++) lgD.myEntryData[i] = "
            "lgRow(lgC, i);\n"
            "CollectionSummaryGrid lgG = new CollectionSummaryGrid(lgD, lgW, 0, 0, 400, 240);\n"
            "lgG.finishInitialization(TRUE);");
  }
  void TearDown() override {
    ViewsTest::TearDown();
    std::filesystem::remove_all(images_);
  }

  // Compares type ids, so the cast is made only for a child that really is the grid. The result is
  // null when the window has no such child.
  CollectionSummaryGrid *grid() {
    const std::int16_t id = Qel_FindOrAddObjectType("CollectionSummaryGrid", 0);
    CollectionSummaryGrid *found = nullptr;
    for (cQelWindow *c = lastScreenWindow()->myFirstChild; c; c = c->myNextSibling)
      if (c->typeID() == id)
        found = static_cast<CollectionSummaryGrid *>(c);
    return found;
  }
  // A press or release (message 104 or 105) in the middle of row r, column 2.
  std::int32_t clickRow(std::int32_t message, std::int32_t row, std::int32_t mods) {
    CollectionSummaryGrid *g = grid();
    std::int32_t y = 0;
    // Walks down to the first pixel of the row and then on to its last one, so the click lands two
    // pixels above the row's lower edge. The limit of 240 is the grid's height: a row that is not
    // displayed ends the loop and fails the check below.
    while (y < 240 && g->myScrollPane->rowAtPoint(1, y) != row)
      ++y;
    while (y < 240 && g->myScrollPane->rowAtPoint(1, y + 1) == row)
      ++y;
    EXPECT_LT(y, 240) << "row " << row;
    std::int32_t x = 0;
    while (x < 400 && g->myScrollPane->colAtPoint(1, x) != 2)
      ++x;
    // The click goes three pixels inside column 2. In the modifiers 1 is Shift, 2 is Ctrl and 3
    // both. The result is 1 when the click has been dealt with and 0 when the grid should handle
    // it as well.
    return g->handleMultiSelect(1, nullptr, message, mods,
                                Any(kQelTypePoint, cQelPoint::create(x + 3, y - 2)));
  }
  // Gives the marked rows and, after the "@", the anchor from which a Shift click extends, for
  // example "3,4,5,6 @3".
  std::string marks() {
    return run("0 <: cArrayCatSep(\",\", lgG.multiSelectedRows()) <: \" @\" <: lgG.anchorRow();");
  }

  std::filesystem::path images_;
};

TEST_F(ListGrid, CellsAndHeads) {
  // Column 1 yields the record's position, counted from 0, and not its ID, which would be "1" for
  // the first row. The displayed title loses its "++" and "~" marks, while the raw text keeps
  // them.
  EXPECT_TRUE(hasValues(run, {{"lgG.subClassFetchData(1, 1)", "0"},
                              {"lgG.subClassFetchData(1, 2)", "1"},
                              {"lgG.subClassFetchData(2, 1)", "Rare see 12"},
                              {"lgG.subClassFetchRawData(2, 1)", "++Rare++ ~see 12~"},
                              {"lgG.subClassFetchData(3, 1)", "5"}}));
  CollectionSummaryGrid *g = grid();
  struct Case {
    std::int32_t col;
    const char *head;
  } heads[] = {{1, ""}, {2, "Title"}, {3, "Price (\x80)"}, {4, "Price (net)"}, {5, "Size"}};
  // The currency sign, one byte in Windows-1252, is added to "Price" but not to "Price (net)",
  // which already has a parenthesis. "Size" stays bare until a unit is set.
  for (const Case &c : heads)
    EXPECT_STREQ(g->subClassFetchColHead(1, c.col), c.head) << c.col;
  // The grid is not initialised again here: heads are put together when fetched, so a new currency
  // or unit shows at once. The raw head leaves the unit out.
  ASSERT_EQ(run("lgC.setCurrency(kCollectionCurrencyPounds); lgC.setUnits(kCollectionUnitsInches);"), "");
  EXPECT_STREQ(g->subClassFetchColHead(1, 3), "Price (\xA3)");
  EXPECT_STREQ(g->subClassFetchColHead(1, 5), "Size (in.)");
  EXPECT_STREQ(g->subClassFetchColHeadRaw(1, 5), "Size");
  // A column or row out of range, head 0, and asking for a marked row while multi-delete mode is
  // off each stop with an assertion. Only the start of the message is compared, so the line number
  // in it may change.
  for (const char *call : {"lgG.subClassFetchData(7, 1);", "lgG.subClassFetchData(1, 9);",
                           "lgG.subClassFetchColHead(0);", "lgG.isSelectedRow(1);"})
    EXPECT_EQ(run(call).rfind("error: Assert Failure: file CollectionSummaryGrid line ", 0), 0u) << call;
}

TEST_F(ListGrid, FontSizeFromThePreference) {
  // With no preference set the size is 12.
  EXPECT_EQ(grid()->defaultCellFont(1)->fontSize(1), 12);
  // A size of 20 is not accepted and falls back to 10, for cells and heads alike. The value may
  // also be stored as a double: 13.0 gives 13.
  Qel_SetPreference("ZOLM_RESULTS_SIZE", Any(20));
  ASSERT_EQ(run("lgG.finishInitialization(FALSE);"), "");
  EXPECT_EQ(grid()->defaultCellFont(1)->fontSize(1), 10);
  EXPECT_EQ(grid()->defaultHeadFont(1)->fontSize(1), 10);
  Qel_SetPreference("ZOLM_RESULTS_SIZE", Any(13.0));
  ASSERT_EQ(run("lgG.finishInitialization(FALSE);"), "");
  EXPECT_EQ(grid()->defaultCellFont(1)->fontSize(1), 13);
  // The fixture's TearDown does not remove the preference, so the test does it itself.
  Qel_DeletePreference("ZOLM_RESULTS_SIZE");
}

// The selection is always columns 2 to the last of one row.
TEST_F(ListGrid, WholeRowSelection) {
  // One region, columns 2 to 5 of the row.
  auto isRowRegion = [](const char *row) {
    // Keeps the first region in a script variable that the checks below read. The width is 4
    // because columns 2 to 5 are covered.
    EXPECT_EQ(run("grdRect r = lgG.selectedRegions()[0];"), "");
    return hasValues(run, {{"lgG.selectedRegions().nElements()", "1"},
                           {"r.col()", "2"},
                           {"r.row()", row},
                           {"r.width()", "4"},
                           {"r.height()", "1"}});
  };
  // Row 1 is selected from the start. A request for two rows, or for row 0, leaves that selection
  // as it is.
  EXPECT_TRUE(isRowRegion("1"));
  ASSERT_EQ(run("lgG.selectRows(2, 3); lgG.selectRows(0, 0);"), "");
  EXPECT_TRUE(isRowRegion("1"));
  ASSERT_EQ(run("lgG.unselectAll(); lgG.selectRows(3, 3);"), "");
  EXPECT_TRUE(isRowRegion("3"));
  EXPECT_TRUE(hasValues(run, {{"lgG.isCellSelected(1, 3)", "FALSE"}, {"lgG.isCellSelected(2, 3)", "TRUE"}}));
}

// Changing the layout stores it in the field definitions and marks the
// collection dirty; the same layout leaves it clean.
TEST_F(ListGrid, SaveColumnInfo) {
  // A field of width 0 is listed as wide as its name: that is a change.
  ASSERT_EQ(run("lgC.setDirty(FALSE); lgG.saveColumnInfo();"), "");
  // The name "Price (net)" has 11 characters, and that becomes the stored width. The next save
  // finds nothing to change.
  EXPECT_TRUE(hasValues(run, {{"lgC.isDirty()", "TRUE"}, {"lgC.getField(\"Price (net)\").width()", "11"}}));
  ASSERT_EQ(run("lgC.setDirty(FALSE); lgG.saveColumnInfo();"), "");
  EXPECT_EQ(run("0 <: lgC.isDirty();"), "FALSE");
  // Moving column 2 to place 4 gives Price, Price (net), Title, Size, stored as positions 1 to 4.
  // The width is set after the move, so it applies to Price, which is now column 2. The row height
  // starts at 0 to show that the save fills it in.
  ASSERT_EQ(run("lgG.dragCol(2, 4); lgG.colWidthCharsSet(2, 15); gDrovan_tallyhall.DefaultGridRowHeight = 0; "
                "lgG.saveColumnInfo();"),
            "");
  EXPECT_TRUE(hasValues(run, {{"lgC.isDirty()", "TRUE"},
                              {"lgC.getField(\"Price\").listIndex()", "1"},
                              {"lgC.getField(\"Price (net)\").listIndex()", "2"},
                              {"lgC.getField(\"Title\").listIndex()", "3"},
                              {"lgC.getField(\"Size\").listIndex()", "4"},
                              {"lgC.getField(\"ID\").listIndex()", "-1"},
                              {"lgC.getField(\"Price\").width()", "15"},
                              {"gDrovan_tallyhall.DefaultGridRowHeight > 0", "1"}}));
  // Stored positions with a gap, in the columns' order, are no change (a
  // file opened and closed untouched asks nothing) and are renumbered; out
  // of the columns' order they are one.
  struct Gap {
    // The grid's order stays Price, Price (net), Title, Size. Positions 1, 2, 5, 7 still rise in
    // that order, so nothing is dirty; 1, 2, 9, 8 put Size before Title, which counts as a change.
    // Both end as 3 and 4, so the second case starts from clean numbers.
    int title, size;
    const char *dirty;
  } gaps[] = {{5, 7, "FALSE"}, {9, 8, "TRUE"}};
  for (const Gap &g : gaps) {
    ASSERT_EQ(run("lgC.getField(\"Title\").setListIndex(" + std::to_string(g.title) +
                  "); lgC.getField(\"Size\").setListIndex(" + std::to_string(g.size) +
                  "); lgC.setDirty(FALSE); lgG.saveColumnInfo();"),
              "");
    EXPECT_TRUE(hasValues(run, {{"lgC.isDirty()", g.dirty},
                                {"lgC.getField(\"Title\").listIndex()", "3"},
                                {"lgC.getField(\"Size\").listIndex()", "4"}}))
        << g.title << ", " << g.size;
  }
}

TEST_F(ListGrid, MultiDeleteMarking) {
  // The row selected when the mode is switched on becomes the first mark and the anchor.
  ASSERT_EQ(run("lgG.unselectAll(); lgG.selectRows(2, 2); lgG.setMultiDeleteMode(TRUE);"), "");
  EXPECT_EQ(marks(), "2 @2");
  EXPECT_EQ(clickRow(104, 3, 0), 0); // a plain click: only this row, and the grid handles it too
  EXPECT_EQ(marks(), "3 @3");
  EXPECT_EQ(clickRow(104, 6, 1), 1); // Shift
  EXPECT_EQ(marks(), "3,4,5,6 @3");
  // Ctrl flips the one row and leaves the anchor where it was.
  EXPECT_EQ(clickRow(104, 4, 2), 1); // Ctrl
  EXPECT_EQ(marks(), "3,5,6 @3");
  // Unmarking the anchor moves it to the next mark below.
  EXPECT_EQ(clickRow(104, 3, 2), 1);
  EXPECT_EQ(marks(), "5,6 @5");
  EXPECT_EQ(clickRow(104, 6, 2), 1);
  // The last mark cannot be taken away, so the mode keeps at least one marked row here.
  EXPECT_EQ(clickRow(104, 5, 2), 0); // the anchor as the only mark
  EXPECT_EQ(marks(), "5 @5");
  // The range runs from the clicked row 2 to the anchor 5. Rows 2, 3 and 4 were unmarked and
  // become marked, row 5 loses its mark, and the clicked row is the new anchor.
  EXPECT_EQ(clickRow(104, 2, 3), 1); // Shift and Ctrl flip the range
  EXPECT_EQ(marks(), "2,3,4 @2");
  EXPECT_TRUE(hasValues(run, {{"lgG.isCellSelected(1, 3)", "FALSE"},
                              {"lgG.isCellSelected(4, 3)", "TRUE"},
                              {"lgG.nSelectedRows()", "3"}}));
  // Off: the anchor row stays selected.
  ASSERT_EQ(run("lgG.setMultiDeleteMode(FALSE);"), "");
  ASSERT_EQ(run("grdRect r = lgG.selectedRegions()[0];"), "");
  // nSelectedRows() counts marks, so it drops to 0 although the region still covers row 2.
  EXPECT_TRUE(hasValues(run, {{"r.row()", "2"}, {"lgG.nSelectedRows()", "0"}}));
}

TEST_F(ListGrid, Picture) {
  settle();
  // Draws explicitly before the comparison, so the picture shows the rows in their present state.
  ASSERT_EQ(run("lgG.draw();"), "");
  expectPicture("listgrid_rows");
}

} // namespace
