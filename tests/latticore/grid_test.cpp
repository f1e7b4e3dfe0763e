// latticore's grid classes used from compiled text: cell points and
// rectangles with the parts two rectangles do not share, the selection
// model, the cell formatter, colour specifications with their conversions,
// the drawing area's colour and font cache, the base bodies of subclass
// methods, and language subclasses whose overrides the compiled code reaches.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "GRCellAttr.h"
#include "GRColor.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRScrollbar.h"
#include "GRScrollpane.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "support/langvalues.h"
#include "support/userlibs.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

namespace {

// Fixture shared by the tests and the base of the window fixtures below. Its state is static, and
// scripts run in one interpreter for the whole process, so script globals, functions and classes
// outlive the test that made them: gtR, gtP and gtRs, defined once here, are used from GridWindow
// and GridPane tests too. New script names carry the gt prefix to stay apart from the library's
// own. A test may declare a global again, as gtA is on each pass of the loops below.
class Grid : public testing::Test {
protected:
  // The library and the helpers are loaded once a process, whichever
  // suite comes first; the home folder is not needed after loading.
  static void SetUpTestSuite() {
    // gtest calls SetUpTestSuite for each suite, and GridWindow and GridPane inherit this one.
    // Because loaded_ is a single static shared with the derived fixtures, the second and third
    // suites return here instead of loading latticore.so and defining the helpers again.
    if (loaded_)
      return;
    // Set before the work rather than after it: if the helper script below fails its assertion,
    // later suites do not try to load a second time.
    loaded_ = true;
    home_.load({{LATTICORE_PATH, "latticore.so"}});
    home_.remove();
    // Shared helpers: a rectangle and a point printed as (c, r, w, h).
    ASSERT_EQ(run("string gtR(grdRect r) { if (r == NIL) return \"NIL\";\n"
                  "  return sprintf(\"(%d,%d,%d,%d)\", r.col(), r.row(), r.width(), r.height()); }\n"
                  "string gtP(grdPoint p) { if (p == NIL) return \"NIL\";\n"
                  "  return sprintf(\"(%d,%d)\", p.col(), p.row()); }\n"
                  "string gtRs(grdRect[*] a) { string s = \"\"; long i;\n"
                  "  for (i = 0; i <= a.top1(); i++) s = sprintf(\"%s%s\", s, gtR(a[i]));\n"
                  "  return s; }\n"),
              "");
  }

  // Runs script text and gives back what it printed. An error raised by the script comes back as
  // text too, starting with "error: ", so comparing the result with "" checks at once that a setup
  // script printed nothing and raised nothing.
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  // Gives a reference to the script variable's own storage, so C++ can read it and also assign to
  // it, as GridWindow::SetUp does. The address is taken as an Any, which holds only for variables
  // declared with the script type any; that is why tests copy a typed object into an extra any
  // variable first. The script declaring the name must have run before.
  static Any &globalAny(const char *name) {
    cQelGlobalSym *g = Qel_GlobalSymLookup(name);
    EXPECT_NE(g, nullptr) << name;
    return *static_cast<Any *>(g->gsym_address);
  }
  // The text of the error the body raises, or "" when it raises none.
  template <typename F>
  static std::string errorOf(F &&body) {
    // For calls made straight from C++, where no run() is there to turn an error into text.
    // Qel_Protect gives null when the body finishes normally. The text has no "error: " in front,
    // so expectations here differ from those for run() by that prefix.
    cQelException *e = Qel_Protect(body);
    return e ? e->GetText() : "";
  }

  static inline TestLibraryHome home_;
  static inline bool loaded_ = false;
};

// The constructor takes column, row, width, height, and the lower right corner lies inside: row 5
// with height 2 ends at 5 + 2 - 1 = 6. A width or height of 0 gives a corner coordinate of 0, the
// mark for whole rows or columns. Negative sizes reach back from the origin: (5,5,-2,-3) runs from
// (5-2, 5-3) = (3,2) to (4,4). pointIn does not follow them there and answers FALSE for (4,4).
TEST_F(Grid, RectangleCorners) {
  ASSERT_EQ(run("grdRect gtCr1 = new grdRect(3, 5, 0, 2); grdRect gtCr2 = new grdRect(5, 5, -2, -3);\n"
                "grdRect gtCr3 = new grdRect(2, 3, 4, 0); grdRect gtCr4 = new grdRect(2, 3, 2, 2);\n"
                "grdRect gtCr5 = new grdRect(2, 3, 2, 2); gtCr5.configure(7, 8, 9, 10);\n"
                "grdPoint gtCp = new grdPoint(1, 2); gtCp.moveTo(6, 7);"),
            "");
  // hasValues evaluates each expression through run and compares the printed text. Methods
  // returning a boolean print TRUE or FALSE, while a bare comparison such as a == b prints 1 or 0,
  // so the expected text depends on which of the two an entry uses.
  EXPECT_TRUE(hasValues(run, {{"gtP(gtCr1.upperLeft())", "(3,5)"},
                              {"gtP(gtCr1.lowerRight())", "(0,6)"},
                              {"gtP(gtCr2.upperLeft())", "(3,2)"},
                              {"gtP(gtCr2.lowerRight())", "(4,4)"},
                              {"gtCr2.pointIn(new grdPoint(4, 4))", "FALSE"},
                              {"gtP(gtCr3.lowerRight())", "(5,0)"},
                              {"gtCr3.pointIn(new grdPoint(2, 3))", "FALSE"},
                              {"gtCr4.pointIn(new grdPoint(3, 4))", "TRUE"},
                              {"gtCr4.pointIn(new grdPoint(4, 4))", "FALSE"},
                              {"gtCr4.pointIn(NIL)", "FALSE"},
                              {"gtR(gtCr4.copy())", "(2,3,2,2)"},
                              {"gtCr4.isEqual(gtCr4.copy())", "TRUE"},
                              {"gtCr4.isEqual(new grdRect(2, 3, 2, 1))", "FALSE"},
                              {"gtR(gtCr5)", "(7,8,9,10)"},
                              {"gtP(gtCp.copy())", "(6,7)"},
                              {"gtCp.isEqual(new grdPoint(6, 7))", "TRUE"},
                              {"gtCp.isEqual(NIL)", "FALSE"}}));
}

// Ranges are worked out inclusively: "0, 4, 0, 2" is rows 4 to 5 and meets rows 5 to 7, while
// height 1 leaves row 4 alone and misses them. Rectangles that merely touch do not overlap:
// columns 1 to 2 and 3 to 4 share nothing. The pairs given in both orders check that the answer
// does not depend on which rectangle is asked. "0, 0, 0, 0", the form selectGrid stores for the
// whole grid, is expected not to overlap a column.
TEST_F(Grid, RectanglesOverlap) {
  // (a, b, expected): whole rows count only rows, whole columns only columns.
  struct Case {
    // a and b are constructor arguments as script text, pasted between the brackets of new
    // grdRect(...); expect is the printed boolean.
    const char *a, *b, *expect;
  } cases[] = {
      {"0, 4, 0, 2", "0, 5, 0, 3", "TRUE"},  {"0, 4, 0, 1", "0, 5, 0, 3", "FALSE"},
      {"0, 5, 0, 3", "0, 4, 0, 2", "TRUE"},  {"1, 1, 2, 2", "3, 1, 2, 2", "FALSE"},
      {"1, 1, 3, 3", "3, 3, 2, 2", "TRUE"},  {"3, 3, 2, 2", "1, 1, 3, 3", "TRUE"},
      {"2, 0, 2, 0", "3, 0, 4, 0", "TRUE"},  {"2, 0, 1, 0", "3, 0, 4, 0", "FALSE"},
      {"0, 0, 0, 0", "1, 0, 1, 0", "FALSE"}, {"1, 1, 2, 2", "1, 3, 2, 2", "FALSE"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("grdRect gtA = new grdRect(") + c.a + "); 0 <: gtA.overlaps(new grdRect(" +
                  c.b + "));"),
              c.expect)
        << c.a << " / " << c.b;
  // NIL is an accepted argument and counts as no overlap, not as an error.
  EXPECT_EQ(run("grdRect gtA = new grdRect(1, 1, 2, 2); 0 <: gtA.overlaps(NIL);"), "FALSE");
}

// The pieces come in a fixed order: left of the shared part, right of it, above it, below it, with
// those that would have no extent left out. In the first case columns 3-4 and rows 3-4 are shared,
// leaving (1,3,2,2), (5,3,2,4), (1,1,4,2) and (3,5,2,2). Their areas 4 + 8 + 8 + 4 = 24 equal 2 *
// (16 - 4), so no cell is given twice. The side pieces span the rows from the top of the shared
// part, and the piece above takes the full width of its rectangle.
TEST_F(Grid, NonOverlappingRegions) {
  // expect is the list joined by gtRs without separators, so it pins the order and the number of
  // the pieces as well as their sizes.
  struct Case {
    const char *a, *b, *expect;
  } cases[] = {
      {"1, 1, 4, 4", "3, 3, 4, 4", "(1,3,2,2)(5,3,2,4)(1,1,4,2)(3,5,2,2)"},
      {"1, 1, 9, 9", "3, 3, 2, 2", "(1,3,2,7)(5,3,5,7)(1,1,9,2)(3,5,2,5)"},
      {"3, 1, 4, 4", "1, 3, 4, 4", "(1,3,2,4)(5,3,2,2)(3,1,4,2)(3,5,2,2)"},
      {"1, 1, 9, 4", "3, 3, 2, 4", "(1,3,2,2)(5,3,5,2)(1,1,9,2)(3,5,2,2)"},
      {"1, 1, 2, 2", "5, 5, 1, 1", "(1,1,2,2)(5,5,1,1)"},
      {"0, 2, 0, 5", "0, 4, 0, 5", "(0,2,0,2)(0,7,0,2)"},
      {"2, 0, 5, 0", "4, 0, 5, 0", "(2,0,2,0)(7,0,2,0)"},
      {"2, 0, 6, 0", "4, 0, 2, 0", "(2,0,2,0)(6,0,2,0)"},
  };
  // gtA is declared anew on each pass. gtRs walks up to top1(), the last index of the array, which
  // is -1 for an empty one; an empty result would therefore print nothing.
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("grdRect gtA = new grdRect(") + c.a +
                  "); 0 <: gtRs(gtA.nonOverlappingRegions(new grdRect(" + c.b + ")));"),
              c.expect)
        << c.a << " / " << c.b;
  // Disjoint rectangles answer themselves, not copies.
  EXPECT_EQ(run("grdRect gtA = new grdRect(1, 1, 1, 1); grdRect gtB = new grdRect(3, 3, 1, 1);\n"
                "grdRect[*] gtN = gtA.nonOverlappingRegions(gtB);\n"
                "0 <: (gtN[0] == gtA) <: (gtN[1] == gtB) <: gtN.top1();"),
            "111");
  // Whole rows never meet cells.
  EXPECT_EQ(run("grdRect gtA = new grdRect(0, 1, 0, 3); gtA.nonOverlappingRegions(new grdRect(1, 1, 2, 2));"),
            "error: Assert Failure: file GR/GRRect line 234");
  // The same refusal for whole columns. It is a separate assertion in the library, which is why
  // the number closing the expected text differs from the one for rows.
  EXPECT_EQ(run("grdRect gtA = new grdRect(1, 0, 3, 0); gtA.nonOverlappingRegions(new grdRect(1, 1, 2, 2));"),
            "error: Assert Failure: file GR/GRRect line 243");
}

// The compiled code calls through the virtual slot: an override of
// overlaps decides what nonOverlappingRegions sees.
TEST_F(Grid, ALanguageOverrideIsReachedFromCompiledCode) {
  // (1,1,4,4) and (2,2,1,1) do share a cell, so the base overlaps would lead to pieces being cut
  // out. The override says FALSE, and nonOverlappingRegions takes the path for disjoint rectangles
  // and answers both unchanged. "[override]" appears once and before the result, since the script
  // prints it while the compiled method is still working.
  EXPECT_EQ(run("class gtNever : grdRect { gtNever(long c, long r, long w, long h); cBoolean "
                "overlaps(grdRect o); };\n"
                "gtNever::gtNever(long c, long r, long w, long h) : grdRect(c, r, w, h) { }\n"
                "cBoolean gtNever::overlaps(grdRect o) { 0 <: \"[override]\"; return FALSE; }\n"
                "gtNever gtV = new gtNever(1, 1, 4, 4);\n"
                "0 <: gtRs(gtV.nonOverlappingRegions(new grdRect(2, 2, 1, 1))) <: \"\\n\";\n"),
            "[override](1,1,4,4)(2,2,1,1)\n");
  // The formatter reads its style through its own getter.
  EXPECT_EQ(run("class gtCur : grdCellFormatter { gtCur(); long radioButtonGet(); };\n"
                "gtCur::gtCur() : grdCellFormatter(kGrdNumber) { }\n"
                "long gtCur::radioButtonGet() { return kGrdCurrency; }\n"
                "gtCur gtCu = new gtCur(); 0 <: gtCu.format(3, 0) <: gtCu.formatNumber(4, 0);"),
            "$3.00$4.00");
  // A statically bound call from the override runs the compiled body.
  EXPECT_EQ(run("class gtTwice : grdPoint { gtTwice(long c, long r); long col(); };\n"
                "gtTwice::gtTwice(long c, long r) : grdPoint(c, r) { }\n"
                "long gtTwice::col() { return 2 * grdPoint::col(); }\n"
                "gtTwice gtW = new gtTwice(3, 4);"),
            "");
  // The point stores column 3, but copy and isEqual ask col(), which the override doubles: 2 * 3 =
  // 6, while the row stays 4. The override must call grdPoint::col() with its class name; an
  // unqualified col() would dispatch back to itself without end.
  EXPECT_TRUE(hasValues(run, {{"gtP(gtW.copy())", "(6,4)"}, {"gtW.isEqual(new grdPoint(6, 4))", "TRUE"}}));
}

// The base bodies of the grid's subclass operations, reached as the grid
// classes will reach them: by address, with the dispatch flag.
TEST_F(Grid, HookBodiesForwardToOverridesOrNameThemselves) {
  using Hook = Any (*)(int32_t, cQelObject *, int32_t, int32_t);
  // Looks a body up by its mangled name among the symbols already loaded, so the library has to be
  // in the process with its symbols visible. The cast is unchecked: the mangled name fixes the
  // parameters (int, object pointer, int, int) but not the return type, so Hook must be kept in
  // step by hand. A name that is not found gives null, hence the assertion before each call.
  auto hook = [](const char *symbol) { return reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, symbol)); };
  Hook fetch = hook("_Z25grdGrid_subClassFetchDataiP10cQelObjectii");
  ASSERT_NE(fetch, nullptr);
  // gtFeed derives from grdRect and not from a grid class, so a call that reaches its
  // subClassFetchData got there by the method's name on the object. gtFeedObj is declared any so
  // that globalAny can read it. The script's printScaleSet is there for the last check of this
  // test.
  ASSERT_EQ(run("class gtFeed : grdRect { gtFeed(); any subClassFetchData(long c, long r); void "
                "printScaleSet(double r, any w); };\n"
                "gtFeed::gtFeed() : grdRect(1, 1, 1, 1) { }\n"
                "any gtFeed::subClassFetchData(long c, long r) { return c * 100 + r; }\n"
                "void gtFeed::printScaleSet(double r, any w) { 0 <: \"never\"; }\n"
                "any gtFeedObj = new gtFeed();"),
            "");
  // The bodies take the object itself, so the pointer is taken out of the Any. The global
  // gtFeedObj goes on holding the object during the calls.
  auto *feed = static_cast<cQelObject *>(globalAny("gtFeedObj").payloadPointer());
  // With the flag 1 the base body forwards to the script method: 3 * 100 + 4 = 304. The arguments
  // thus arrive in the order column, row.
  EXPECT_EQ(fetch(1, feed, 3, 4).payloadLong(), 304);
  // With the flag 0 the same body on the same object does not look for the override and raises the
  // error naming itself. This is the form a statically bound call needs; forwarding there would
  // send an override that calls its base straight back to itself.
  EXPECT_EQ(errorOf([&] { fetch(0, feed, 3, 4); }),
            "Call to unimplemented method grdGrid::subClassFetchData");
  // symbol is the mangled name to look up, text the class and method the error must name. The
  // entries share one parameter list, which is what lets a single Hook type serve for them.
  struct Case {
    const char *symbol, *text;
  } cases[] = {
      {"_Z22grdGrid_isCellModifiediP10cQelObjectii", "grdGrid::isCellModified"},
      {"_Z26grdGrid_lookupModifiedCelliP10cQelObjectii", "grdGrid::lookupModifiedCell"},
      {"_Z26grdGrid_removeModifiedCelliP10cQelObjectii", "grdGrid::removeModifiedCell"},
      {"_Z24grdGrid_nextModifiedCelliP10cQelObjectii", "grdGrid::nextModifiedCell"},
      {"_Z16grdGrid_colColoriP10cQelObjectii", "grdGrid::colColor"},
      {"_Z16grdGrid_cellFontiP10cQelObjectii", "grdGrid::cellFont"},
      {"_Z30grdGrid_doHandleEditCellChangeiP10cQelObjectii", "grdGrid::doHandleEditCellChange"},
      {"_Z26grdScrollPane_rowHeightSetiP10cQelObjectii", "grdScrollPane::rowHeightSet"},
  };
  // The flag is 0 and gtFeed defines none of these methods, so each body has to raise its own
  // name. The symbol is streamed into the null check because a misspelt entry would otherwise not
  // show which one it was.
  for (const Case &c : cases) {
    Hook h = hook(c.symbol);
    ASSERT_NE(h, nullptr) << c.symbol;
    EXPECT_EQ(errorOf([&] { h(0, feed, 1, 1); }), std::string("Call to unimplemented method ") + c.text);
  }
  // Never forwarded, even to a language method of that name.
  using PrintScale = void (*)(cQelObject *, double, cQelWindow *);
  // This body takes no dispatch flag in front: its parameters are the object, a double and a
  // window pointer, so it needs a function type of its own.
  auto printScale = reinterpret_cast<PrintScale>(
      dlsym(RTLD_DEFAULT, "_Z21grdGrid_printScaleSetP10cQelObjectdP10cQelWindow"));
  // feed does have a script method printScaleSet that would print "never". Getting the error from
  // the call below shows that the base body raised instead of passing the call on.
  ASSERT_NE(printScale, nullptr);
  EXPECT_EQ(errorOf([&] { printScale(feed, 2.0, nullptr); }),
            "Call to unimplemented method grdGrid::printScaleSet");
}

// The entries run from top to bottom and some of them change gtS, so their order is part of the
// test. Selections add up: rows 3 to 5 are stored as (0,3,0,3), then columns 2 to 3 as (2,0,2,0),
// then the grid as (0,0,0,0). Rows alone give kGrdRowsSelected, rows with columns
// kGrdCellsSelected, and the grid wins over both. A new object already answers kGrdRowsSelected
// although its list of rows is empty (top1() is -1).
TEST_F(Grid, SelectingRowsColumnsAndTheGrid) {
  ASSERT_EQ(run("grdSelections gtS = new grdSelections();"), "");
  EXPECT_TRUE(hasValues(run, {{"gtP(gtS.curCell())", "(1,1)"},
                              {"gtR(gtS.curRegion())", "NIL"},
                              {"gtS.selectionType()", "kGrdRowsSelected"},
                              {"gtS.selectedRows().top1()", "-1"},
                              {"gtP(gtS.selectRows(3, 5))", "(1,3)"},
                              {"gtS.isCellSelected(7, 4)", "TRUE"},
                              {"gtS.isRowSelected(5)", "TRUE"},
                              {"gtS.isRowSelected(6)", "FALSE"},
                              {"gtS.selectionType()", "kGrdRowsSelected"},
                              {"gtS.selectedRows()[0]", "3"},
                              {"gtS.selectedRows()[1]", "4"},
                              {"gtS.selectedRows()[2]", "5"},
                              {"gtS.selectedRows().top1()", "2"},
                              {"gtP(gtS.selectCols(2, 3))", "(2,1)"},
                              {"gtS.selectionType()", "kGrdCellsSelected"},
                              {"gtS.isColSelected(3)", "TRUE"},
                              {"gtS.isGridSelected()", "FALSE"},
                              {"gtP(gtS.selectGrid())", "(1,1)"},
                              {"gtS.selectionType()", "kGrdGridSelected"},
                              {"gtS.isGridSelected()", "TRUE"},
                              {"gtRs(gtS.selectedRegions())", "(0,3,0,3)(2,0,2,0)(0,0,0,0)"}}));
  // Selected column headers decide the type even while the whole-grid region from above is still
  // in the list.
  run("gtS.selectColHeaders(1);");
  EXPECT_TRUE(hasValues(
      run, {{"gtS.selectionType()", "kGrdColHeadersSelected"}, {"gtS.isColHeadersSelected()", "TRUE"}}));
  // reset empties the regions but leaves the header selection alone, so the type goes on answering
  // column headers. Code that wants a blank model has to switch the headers off as well, as the
  // next step does with selectColHeaders(0).
  run("gtS.reset();");
  EXPECT_TRUE(hasValues(run, {{"gtS.selectionType()", "kGrdColHeadersSelected"},
                              {"gtS.isColHeadersSelected()", "TRUE"},
                              {"gtRs(gtS.selectedRegions())", ""}}));
  // Passing 0 takes the header selection away and 1 sets it. The column headers go first because a
  // header selection decides the type by itself.
  run("gtS.selectColHeaders(0); gtS.selectRowHeaders(1);");
  EXPECT_TRUE(hasValues(run, {{"gtS.selectionType()", "kGrdRowHeadersSelected"}}));
  // With both header selections off and no other region left after the reset, a plain block of
  // cells gives kGrdCellsSelected.
  run("gtS.selectRowHeaders(0); gtS.selectRegion(new grdRect(2, 2, 2, 2));");
  EXPECT_TRUE(hasValues(run, {{"gtS.selectionType()", "kGrdCellsSelected"}}));
  // Changing a limit drops the regions already selected, here (2,2,2,2), even though it would fit
  // within 10 rows. The column limit was not set in this test, so 256 is its default.
  run("gtS.rowLimitSet(10);");
  EXPECT_TRUE(hasValues(
      run, {{"gtRs(gtS.selectedRegions())", ""}, {"gtS.rowLimit()", "10"}, {"gtS.colLimit()", "256"}}));
  // The model hands out copies: changing them changes nothing inside.
  EXPECT_EQ(run("grdSelections gtC = new grdSelections(); gtC.selectRegion(new grdRect(1, 1, 2, 2));\n"
                "gtC.curRegion().sizeSet(9, 9); gtC.curCell().moveTo(7, 7); "
                "gtC.selectedRegions()[0].sizeSet(8, 8);\n"
                "0 <: gtR(gtC.curRegion()) <: gtP(gtC.curCell());"),
            "(1,1,2,2)(1,1)");
}

// The bounds are first and last: selectCols(2, 6) less 3 to 4 leaves column 2 and columns 5 to 6,
// so selectedCols prints 2, 5 and 6 run together as "256". The current cell moves to the start of
// the later piece, (5,0), and likewise to (0,6) when rows 2 to 9 lose rows 4 and 5. A whole-grid
// region is not cut by unselectRows. When the last region is removed, the current cell returns to
// (1,1).
TEST_F(Grid, UnselectingBands) {
  EXPECT_EQ(
      run("grdSelections gtU = new grdSelections(); gtU.selectCols(2, 6); gtU.unselectCols(3, 4);\n"
          "long[*] gtUc = gtU.selectedCols();\n"
          "0 <: gtRs(gtU.selectedRegions()) <: gtUc[0] <: gtUc[1] <: gtUc[2] <: gtP(gtU.curCell()) <: "
          "\"\\n\";\n"
          "gtU.reset(); gtU.selectGrid(); gtU.unselectRows(1, 2); 0 <: gtRs(gtU.selectedRegions()) <: "
          "\"\\n\";\n"
          // Cells stay; whole rows lose the band, split in two.
          "gtU.reset(); gtU.selectRegion(new grdRect(1, 1, 2, 2)); gtU.selectRows(2, 9); gtU.unselectRows(4, "
          "5);\n"
          "0 <: gtRs(gtU.selectedRegions()) <: gtP(gtU.curCell()) <: \"\\n\";\n"
          // A band beside the columns leaves them; one over them removes them.
          "gtU.reset(); gtU.selectCols(2, 3); gtU.unselectCols(5, 6); 0 <: gtRs(gtU.selectedRegions()) <: "
          "\"|\";\n"
          "gtU.unselectCols(1, 4); 0 <: gtRs(gtU.selectedRegions()) <: gtP(gtU.curCell()) <: \"\\n\";\n"),
      "(2,0,1,0)(5,0,2,0)256(5,0)\n"
      "(0,0,0,0)\n"
      "(1,1,2,2)(0,2,0,2)(0,6,0,4)(0,6)\n"
      "(2,0,2,0)|(1,1)\n");
}

// kWithinRow moves along the columns first, kWithinCol along the rows first. In columns 2-3, rows
// 2-3 the first goes (3,2), (2,3), (3,3) and wraps to (2,2). Entering the whole row 5 going
// forward gives (1,5), and stepping back from there gives (0,5) before the previous region. In the
// 3 by 4 grid a step past either end gives NIL and the current cell stays. resizeRegion takes the
// opposite corner: column 3 from column 2 gives width 2, and row 0 turns the region into whole
// columns.
TEST_F(Grid, TraversingTheCurrentCell) {
  EXPECT_EQ(
      run("grdSelections gtT = new grdSelections(); gtT.selectRegion(new grdRect(2, 2, 2, 2));\n"
          "0 <: gtP(gtT.next(kWithinRow)) <: gtP(gtT.next(kWithinRow)) <: gtP(gtT.next(kWithinRow))\n"
          "  <: gtP(gtT.next(kWithinRow)) <: \"\\n\";\n"
          "0 <: gtP(gtT.prev(kWithinRow)) <: gtP(gtT.prev(kWithinCol)) <: gtP(gtT.prev(kWithinCol)) <: "
          "\"\\n\";\n"
          "0 <: gtP(gtT.next(kWithinCol)) <: gtP(gtT.next(kWithinCol)) <: gtP(gtT.first()) <: "
          "gtP(gtT.last()) <: \"\\n\";\n"
          // Two regions: the end of one leads into the next, the last back to the first.
          "gtT.reset(); gtT.selectRegion(new grdRect(1, 1, 1, 2)); gtT.selectRows(5, 5); gtT.curCellSet(0, "
          "5);\n"
          "0 <: gtP(gtT.next(kWithinRow)) <: gtP(gtT.next(kWithinRow)) <: gtP(gtT.next(kWithinRow))\n"
          "  <: gtR(gtT.curRegion()) <: \"\\n\";\n"
          "0 <: gtP(gtT.prev(kWithinRow)) <: gtP(gtT.prev(kWithinRow)) <: gtR(gtT.curRegion()) <: \"\\n\";\n"
          // Without a region the whole grid is walked, and the walk ends.
          "gtT = new grdSelections(3, 4); gtT.curCellSet(1, 4); 0 <: gtP(gtT.next(kWithinCol));\n"
          "gtT.curCellSet(3, 4); 0 <: gtP(gtT.next(kWithinCol)) <: gtP(gtT.curCell());\n"
          "gtT.curCellSet(1, 1); 0 <: gtP(gtT.prev(kWithinRow)) <: \"\\n\";\n"
          "gtT.curCellSet(2, 3); gtT.selectRegion(new grdRect(2, 3, 1, 1));\n"
          "0 <: gtR(gtT.resizeRegion(3, 0)) <: \"\\n\";\n"),
      "(3,2)(2,3)(3,3)(2,2)\n"
      "(3,3)(3,2)(2,3)\n"
      "(3,2)(3,3)(2,2)(3,3)\n"
      "(1,1)(1,2)(1,5)(0,5,0,1)\n"
      "(0,5)(1,2)(1,1,1,2)\n"
      "(2,1)NIL(3,4)NIL\n"
      "(2,0,2,0)\n");
}

// gtE has 9 columns and 10 rows, so each call breaks one bound: a region from column 9 with width
// 2 would end in column 10, and row 11 is past the last row. The 7 given to next and prev is no
// traversal direction. The number closing each message tells which assertion fired, so the test
// would also notice one check taking over from another.
TEST_F(Grid, SelectionArgumentsAreChecked) {
  // call is a complete script statement; error is just the number at the end of the assertion
  // text, the rest being the same for these cases.
  struct Case {
    const char *call, *error;
  } cases[] = {
      {"new grdSelections(-1, 5);", "24"},
      {"gtE.selectRegion(new grdRect(-1, 1, 2, 2));", "93"},
      {"gtE.selectRegion(new grdRect(9, 1, 2, 2));", "94"},
      {"gtE.selectRows(0, 11);", "108"},
      {"gtE.selectCols(-1, 2);", "130"},
      {"gtE.unselectCols(1, 11);", "155"},
      {"gtE.unselectRows(-2, 1);", "197"},
      {"gtE.next(7);", "332"},
      {"gtE.prev(7);", "406"},
      {"gtE.resizeRegion(-1, 2);", "443"},
  };
  // Built once and shared by the cases. A call that changed the model before it failed would leave
  // a region behind, which the final check on selectedRegions would show.
  ASSERT_EQ(run("grdSelections gtE = new grdSelections(9, 10); gtE.curCellSet(2, 2);"), "");
  // An error ends the script text it happens in, but the interpreter and gtE live on, so each
  // following case works on the same object.
  for (const Case &c : cases)
    EXPECT_EQ(run(c.call), std::string("error: Assert Failure: file GR/GRGridSelect line ") + c.error)
        << c.call;
  // Nothing was added by the refused calls.
  EXPECT_EQ(run("0 <: gtRs(gtE.selectedRegions()) <: \"|\";"), "|");
}

// Some results are easy to take for mistakes when changing the formatter. The percent sign stands
// in front, so 0.125 with one decimal gives %12.5. Currency keeps two decimals although five were
// asked for. Text holding a number, "42", is accepted by a number formatter, while "abc" and dates
// give #ERROR. A style outside the known ones, 9, and the type kGrdTime give an empty text
// instead.
TEST_F(Grid, FormattingValues) {
  // (type, settings, value, expected text)
  struct Case {
    // type is the constructor argument and settings are statements run on f before formatting.
    // value goes into the call of format as it stands, so it may bring its own second argument,
    // the width: "2.5, 6" pads 2.50 to six characters.
    const char *type, *settings, *value, *expect;
  } cases[] = {
      {"kGrdNumber", "f.radioButtonSet(kGrdDecimal);", "-1234.5", "-1234.50"},
      {"kGrdNumber", "f.radioButtonSet(kGrdDecimal); f.representNegativesSet(kGrdNegativeParentheses);",
       "-1234.5", "(1234.50)"},
      {"kGrdNumber", "f.radioButtonSet(kGrdDecimal); f.representNegativesSet(kGrdNoNegatives);", "-1234.5",
       "1234.50"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPercentage); f.decimalPlacesSet(1);", "0.125", "%12.5"},
      {"kGrdNumber", "f.radioButtonSet(kGrdCurrency); f.decimalPlacesSet(5);", "3", "$3.00"},
      {"kGrdNumber", "", "1.0 / 3", "0.3333333333"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPlusOrMinus);", "0", "0"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPlusOrMinus);", "-7", "-"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPlusOrMinus);", "0.5", "+"},
      {"kGrdNumber", "f.radioButtonSet(9);", "5", ""},
      {"kGrdNumber", "", "\"abc\"", "#ERROR"},
      {"kGrdNumber", "", "\"42\"", "42"},
      {"kGrdNumber", "", "new cDateTime(2024, 2, 29)", "#ERROR"},
      {"kGrdUnknown", "", "5", "#ERROR"},
      {"kGrdUnknown", "", "\"x\"", "#ERROR"},
      {"kGrdText", "f.radioButtonSet(kGrdUpperCase);", "\"mixed Case\"", "MIXED CASE"},
      {"kGrdText", "f.radioButtonSet(kGrdLowerCase);", "\"mixed Case\"", "mixed case"},
      {"kGrdText", "f.radioButtonSet(kGrdTitleCase);", "\"hELLO big wORLD\"", "Hello Big World"},
      {"kGrdText", "", "12", "12"},
      {"kGrdText", "", "new cDateTime(2024, 2, 29)", "#ERROR"},
      {"kGrdDate", "", "new cDateTime(2024, 2, 29)", "02/29/24"},
      {"kGrdDate", "f.parseStringSet(\"YYYY-MM-DD\");", "new cDateTime(2024, 2, 29)", "2024-02-29"},
      {"kGrdDate", "", "\"02/29/24\"", "#ERROR"},
      {"kGrdUndefined", "f.radioButtonSet(kGrdCurrency);", "2.5", "2.5"},
      {"kGrdUndefined", "", "\"as is\"", "as is"},
      {"kGrdUndefined", "", "NIL", ""},
      {"kGrdTime", "", "5", ""},
      // The default width is no limit; a smaller one pads.
      {"kGrdNumber", "f.radioButtonSet(kGrdDecimal);", "-2.5, 10000", "-2.50"},
      {"kGrdNumber", "f.radioButtonSet(kGrdDecimal);", "2.5, 6", "  2.50"},
  };
  // A value without ", " gets the width 0 added. The search looks at plain text, so the commas
  // inside new cDateTime(2024, 2, 29) count as well, and dates are formatted with the width
  // argument left to its default.
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("grdCellFormatter f = new grdCellFormatter(") + c.type + "); " + c.settings +
                  " 0 <: f.format(" + c.value +
                  (std::string(c.value).find(", ") == std::string::npos ? ", 0" : "") + ");"),
              c.expect)
        << c.type << " " << c.settings << " " << c.value;
  // Lasting changes: a date formatter keeps the default pattern, an
  // undefined one its reset style.
  EXPECT_EQ(
      run("grdCellFormatter gtD = new grdCellFormatter(kGrdDate); gtD.format(new cDateTime(2024, 2, 29));\n"
          "0 <: gtD.parseStringGet() <: \"|\";\n"
          "gtD = new grdCellFormatter(kGrdUndefined); gtD.radioButtonSet(kGrdCurrency); gtD.format(1);\n"
          "0 <: gtD.radioButtonGet() <: gtD.modeGet();"),
      "mm/dd/yy|00");
  // 7 is none of the ways to show negatives, and the pair of calls has to end in an assertion
  // instead of some text for -1. Earlier rows cover the defined settings.
  EXPECT_EQ(run("grdCellFormatter gtFn = new grdCellFormatter(kGrdNumber); gtFn.representNegativesSet(7); "
                "gtFn.format(-1);"),
            "error: Assert Failure: file GR/GRGridFormatter line 161");
}

// The reverse of format, with its own rules. In percentage style "12%" becomes 12 / 100 = 0.12,
// but "7" without the sign stays 7. A dollar sign is accepted in currency style and refused in the
// default one. The whole text must be a number: "12abc" gives NIL, while blanks around " -2.5e1 "
// are allowed. After dataTypeSet two types are involved: a formatter made for text but set to
// number reads "4" and answers it as the text 4.00.
TEST_F(Grid, ReadingEditedText) {
  // text is what a user would have typed. It is placed between quotes in the script, so an entry
  // containing a quote or a backslash would need escaping for the script as well.
  struct Case {
    const char *type, *settings, *text, *expect;
  } cases[] = {
      {"kGrdNumber", "f.radioButtonSet(kGrdPercentage);", "12%", "0.12"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPercentage);", "x%", "NIL"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPercentage);", "7", "7"},
      {"kGrdNumber", "f.radioButtonSet(kGrdCurrency);", "$5", "5"},
      {"kGrdNumber", "f.radioButtonSet(kGrdCurrency);", "$3.00", "3"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPlusOrMinus);", "+", "1"},
      {"kGrdNumber", "f.radioButtonSet(kGrdPlusOrMinus);", "-", "-1"},
      {"kGrdNumber", "", "x", "NIL"},
      {"kGrdNumber", "", "", "NIL"},
      {"kGrdNumber", "", "12abc", "NIL"},
      {"kGrdNumber", "", " -2.5e1 ", "-25"},
      {"kGrdNumber", "", "$3.00", "NIL"},
      {"kGrdText", "", "abc", "abc"},
      {"kGrdUnknown", "", "abc", "abc"},
      {"kGrdTime", "", "12:00", "NIL"},
      // Read as the current type, then given the type the formatter was made for.
      {"kGrdNumber", "f.dataTypeSet(kGrdText);", "42", "42"},
      {"kGrdNumber", "f.dataTypeSet(kGrdText);", "forty", "NIL"},
      {"kGrdText", "f.dataTypeSet(kGrdNumber); f.radioButtonSet(kGrdDecimal);", "4", "4.00"},
  };
  // unformat can answer a number, a text or NIL, so the result is held in an any variable. The
  // script prints the word NIL itself, which keeps a refused text apart from a result that prints
  // as nothing.
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("grdCellFormatter f = new grdCellFormatter(") + c.type + "); " + c.settings +
                  " any v = f.unformat(\"" + c.text + "\"); if (v == NIL) 0 <: \"NIL\"; else 0 <: v;"),
              c.expect)
        << c.type << " " << c.settings << " " << c.text;
  // Reads a four-digit year although the default pattern mm/dd/yy shows two digits. The output is
  // 2024, 2, 29 and the 1 of the NIL comparison, printed without gaps. Text that is no date gives
  // NIL, not an error.
  EXPECT_EQ(run("grdCellFormatter gtDF = new grdCellFormatter(kGrdDate); cDateTime gtDV = "
                "gtDF.unformat(\"02/29/2024\");\n"
                "0 <: gtDV.year() <: gtDV.month() <: gtDV.day() <: (gtDF.unformat(\"no date\") == NIL);"),
            "20242291");
}

// isEqual looks at the settings and not at the identity of the objects, so two new formatters of
// one type are equal. NIL as the argument answers FALSE.
TEST_F(Grid, FormattersCopyAndCompare) {
  ASSERT_EQ(run("grdCellFormatter gtFa = new grdCellFormatter(kGrdNumber);"), "");
  EXPECT_TRUE(hasValues(run, {{"gtFa.isEqual(new grdCellFormatter(kGrdNumber))", "TRUE"},
                              {"gtFa.isEqual(new grdCellFormatter(kGrdText))", "FALSE"},
                              {"gtFa.isEqual(NIL)", "FALSE"}}));
  // Several settings are given explicit values before copying, so that a setting forgotten by copy
  // can show up as a difference between the two.
  run("gtFa.radioButtonSet(kGrdScientific); gtFa.parseStringSet(\"DD\"); gtFa.decimalPlacesSet(4);\n"
      "gtFa.representNegativesSet(kGrdNoNegatives); gtFa.redNegativesSet(1);\n"
      "grdCellFormatter gtFb = gtFa.copy();");
  EXPECT_TRUE(hasValues(run, {{"gtFa.isEqual(gtFb)", "TRUE"}}));
  // Patterns are compared with their case: "DD" and "dd" count as different.
  run("gtFb.parseStringSet(\"dd\");");
  EXPECT_TRUE(hasValues(run, {{"gtFa.isEqual(gtFb)", "FALSE"}}));
  // A fresh copy is taken first, so the red-negatives setting is now the one difference, and
  // isEqual has to notice it by itself.
  run("gtFb = gtFa.copy(); gtFb.redNegativesSet(0);");
  EXPECT_TRUE(hasValues(run, {{"gtFa.isEqual(gtFb)", "FALSE"}}));
  // gtFa was made for numbers and then switched to text. The copy takes the current type as its
  // original type, so it will unformat to text where gtFa would still answer numbers. Own settings
  // such as the four decimals come along. The convertDataType entries pin how outside type codes
  // map to formatter types, with 30 falling to kGrdUnknown.
  run("gtFa.dataTypeSet(kGrdText); gtFb = gtFa.copy();");
  EXPECT_TRUE(hasValues(run, {{"gtFb.myOrigDataType == kGrdText", "1"},
                              {"gtFb.myDecimalPlaces", "4"},
                              {"gtFa.convertDataType(12) == kGrdNumber", "1"},
                              {"gtFa.convertDataType(21) == kGrdText", "1"},
                              {"gtFa.convertDataType(56) == kGrdDate", "1"},
                              {"gtFa.convertDataType(33) == kGrdDate", "1"},
                              {"gtFa.convertDataType(30) == kGrdUnknown", "1"}}));
}

// Out-of-range input is clamped, and where this happens matters. HSVtoRGB(30, 1, 2) first gives
// red 2 and green 2 * 0.5 = 1, and clamping the results leaves 1 1 0; clamping the value
// beforehand would give green 0.5. Hue -30 is taken as 0 and not wrapped to 330, while 360 is the
// same red as 0. In the other direction a negative hue is wrapped: for (1, 0, 0.5) it is 60 * (0 -
// 0.5) = -30, answered as 330.
TEST_F(Grid, ColoursConvertBetweenRGBAndHSV) {
  struct Case {
    const char *call, *expect;
  } cases[] = {
      {"HSVtoRGB(0, 0, 0.5)", "0.5 0.5 0.5"}, {"HSVtoRGB(360, 1, 1)", "1 0 0"},
      {"HSVtoRGB(120, 1, 1)", "0 1 0"},       {"HSVtoRGB(300, 1, 1)", "1 0 1"},
      {"HSVtoRGB(30, 1, 2)", "1 1 0"},        {"HSVtoRGB(-30, 1, 1)", "1 0 0"},
      {"HSVtoRGB(240, 0.5, 1)", "0.5 0.5 1"}, {"RGBtoHSV(0.5, 0.5, 0.5)", "0 0 0.5"},
      {"RGBtoHSV(0, 0, 0)", "0 0 0"},         {"RGBtoHSV(1, 0, 1)", "300 1 1"},
      {"RGBtoHSV(1, 1, 0)", "60 1 1"},        {"RGBtoHSV(2, 0, 0)", "0 1 1"},
      {"RGBtoHSV(0, 0.5, 1)", "210 1 1"},     {"RGBtoHSV(1, 0, 0.5)", "330 1 1"},
  };
  // One loop serves both directions. The start of the call's name decides which record type comes
  // back and so which three fields are printed.
  for (const Case &c : cases) {
    std::string call = c.call;
    // x stands for the variable, whose name depends on the direction and is filled in below.
    std::string fields = call.rfind("HSV", 0) == 0 ? "x.red <: \" \" <: x.green <: \" \" <: x.blue"
                                                   : "x.hue <: \" \" <: x.saturation <: \" \" <: x.value";
    std::string type = call.rfind("HSV", 0) == 0 ? "dvRGB" : "dvHSV";
    std::string var = type == "dvRGB" ? "gtRGB" : "gtHSV";
    // Each pass turns one "x." into the variable's name, leaving the dot. The loop ends because
    // neither gtRGB nor gtHSV ends in x; a name that did would be found again on every pass.
    for (std::string::size_type at; (at = fields.find("x.")) != std::string::npos;)
      fields.replace(at, 1, var);
    EXPECT_EQ(run(type + " " + var + " = " + call + "; 0 <: " + fields + ";"), c.expect) << call;
  }
  // New records start with zero in the fields printed here. The zeros are printed without gaps.
  EXPECT_EQ(run("dvRGB gtZ = new dvRGB(); dvHSV gtH = new dvHSV(); 0 <: gtZ.red <: gtZ.blue <: gtH.hue <: "
                "gtH.value;"),
            "0000");
}

TEST_F(Grid, ColourSpecifications) {
  // A colour made without arguments is in "name" mode but already has usable gray settings. They
  // agree with the preset lists: the default gray index is 2, and entry 2 of the angle and density
  // lists holds the same 35 and 85 that the object answers.
  ASSERT_EQ(run("cvmColor gtK = new cvmColor();"), "");
  EXPECT_TRUE(hasValues(run, {{"gtK.modeGet()", "name"},
                              {"gtK.colorNameGet()", "black"},
                              {"gtK.grayLevelGet()", "0.85"},
                              {"gtK.grayDensityGet()", "85"},
                              {"gtK.grayAngleGet()", "35"},
                              {"gtK.enableGrayGet()", "TRUE"},
                              {"gtK.changedGet()", "FALSE"},
                              {"gtK.colorNameCountGet()", "8"},
                              {"gtK.grayCountGet()", "8"},
                              {"gtK.defaultGrayIndexGet()", "2"},
                              {"gtK.colorNameListGet()[0]", "black"},
                              {"gtK.colorNameListGet()[7]", "yellow"},
                              {"gtK.angleListGet()[2]", "35"},
                              {"gtK.densityListGet()[2]", "85"},
                              {"gtK.levelCountListGet()[7]", "2"}}));
  // Only the fields of the current mode count.
  run("cvmColor gtG = new cvmColor(\"black\", \"name\", 0.3);");
  // gtG has gray level 0.3 against 0.85 in gtK, yet both are in "name" mode with the name black,
  // so they count as equal.
  EXPECT_TRUE(hasValues(run, {{"gtK.isEqual(gtG)", "TRUE"},
                              {"gtK.isEqual(NIL)", "FALSE"},
                              {"gtK.isEqual(new cvmColor(\"red\"))", "FALSE"}}));
  // The same two objects with nothing changed but the mode: the gray levels 0.3 and 0.85 are now
  // compared, and the answer turns to FALSE.
  run("gtK.modeSet(\"gray\"); gtG.modeSet(\"gray\");");
  EXPECT_TRUE(hasValues(run, {{"gtK.isEqual(gtG)", "FALSE"}}));
  run("gtG.grayLevelSet(0.85);");
  EXPECT_TRUE(hasValues(run, {{"gtK.isEqual(gtG)", "TRUE"}}));
  // The enable flags take part in the comparison too. Their order matters: the middle one belongs
  // to gray, as the window test below shows by switching it off and on.
  run("gtG.enable(1, 0, 1);");
  EXPECT_TRUE(hasValues(run, {{"gtK.isEqual(gtG)", "FALSE"}}));
  // The last three arguments are the red, green and blue levels. copyTo(NIL) makes a new object
  // instead of filling an existing one, and in "designer" mode the pair is compared by those
  // levels.
  run("cvmColor gtRc = new cvmColor(\"x\", \"designer\", 0, 0, 0, 0.1, 0.2, 0.3);\n"
      "cvmColor gtRc2 = gtRc.copyTo(NIL);");
  EXPECT_TRUE(hasValues(run, {{"gtRc.isEqual(gtRc2)", "TRUE"}}));
  run("gtRc2.greenLevelSet(0.25);");
  EXPECT_TRUE(hasValues(run, {{"gtRc.isEqual(gtRc2)", "FALSE"}}));
  // "other" is neither of the modes used above. The greens still differ, 0.2 against 0.25, and the
  // two objects must go on comparing as unequal.
  run("gtRc.modeSet(\"other\"); gtRc2.modeSet(\"other\");");
  EXPECT_TRUE(hasValues(run, {{"gtRc.isEqual(gtRc2)", "FALSE"}}));
  // copyTo carries the settings, never the enable flags.
  run("gtRc.enable(0, 0, 0); gtRc.changedSet(1); cvmColor gtRc3 = gtRc.copyTo(NIL);");
  // gtRc had its flags set to 0 and its changed mark set to 1, while the copy answers TRUE and
  // FALSE as a new object does. The mode and the blue level show that the settings themselves came
  // across.
  EXPECT_TRUE(hasValues(run, {{"gtRc3.enableColorNameGet()", "TRUE"},
                              {"gtRc3.changedGet()", "FALSE"},
                              {"gtRc3.blueLevelGet()", "0.3"},
                              {"gtRc3.modeGet()", "other"}}));
}

// These methods exist so that subclasses can define them; the base bodies raise an error with
// their own name, even for valid arguments. In the last part gtS is still a variable of type
// grdSelections that now holds a gtSel, and the call reaches the script method through the virtual
// slot.
TEST_F(Grid, UnimplementedMethodsNameThemselves) {
  EXPECT_EQ(run("grdSelections gtS = new grdSelections(); gtS.unselectRegion(new grdRect(1, 1, 1, 1));"),
            "error: Call to unimplemented method grdSelections::unselectRegion");
  EXPECT_EQ(run("grdCellFormatter gtF = new grdCellFormatter(kGrdText); gtF.formatTypeSet(kGrdNumber);"),
            "error: Call to unimplemented method grdCellFormatter::formatTypeSet");
  // A language subclass that defines them is called instead.
  EXPECT_EQ(run("class gtSel : grdSelections { void unselectRegion(grdRect r); };\n"
                "void gtSel::unselectRegion(grdRect r) { 0 <: \"unselect \" <: gtR(r); }\n"
                "gtS = new gtSel(); gtS.unselectRegion(new grdRect(1, 2, 3, 4));"),
            "unselect (1,2,3,4)");
}

// The brackets make a blank string field visible between the zeros of the number fields. A new
// SortStruct holds no array yet, so myDataVals is NIL and has to be created before use.
TEST_F(Grid, Records) {
  EXPECT_EQ(run("VornEntry gtVe = new VornEntry();\n"
                "0 <: \"[\" <: gtVe.TITLE <: \"]\" <: gtVe.VK_YEAR <: gtVe.STD_H <: gtVe.price <: "
                "gtVe.CANON_SEQ <: \"[\" <: gtVe.REFERENCE <: \"]\";\n"
                "gtVe.TITLE = \"Map\"; gtVe.STD_W = 2.5; 0 <: gtVe.TITLE <: gtVe.STD_W;\n"
                "SortStruct gtSS = new SortStruct(); 0 <: \"[\" <: gtSS.mySortKey <: \"]\" <: "
                "(gtSS.myDataVals == NIL);"),
            "[]0000[]Map2.5[]1");
}

// A cell's set answers its column's values until it holds its own; a set
// records what was given to it only while recording is on.
TEST_F(Grid, CellAttributesInheritFromTheirColumn) {
  // Builds the chain the values are looked up in: gtCa, the cell in row 3, asks the default cell
  // set of its column gtC1, which asks that of the default column gtDc. Nothing is set yet, so the
  // answers below are the built-in ones.
  ASSERT_EQ(run("grdColAttr gtDc = new grdColAttr(); grdColAttr gtC1 = new grdColAttr(gtDc, 1, \"A\");\n"
                "grdCellAttr gtCa = gtC1.createCellAttr(3);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gtCa.allowEdit()", "TRUE"},
                              {"gtCa.defaultValue()", ""},
                              {"gtCa.textAlign() == kGrdAlignLeft", "1"},
                              {"gtCa.foreColor() == NIL", "1"},
                              {"gtCa.attrsChanged()", "0"},
                              {"gtCa.cellModified()", "FALSE"}}));
  // Two levels at once: the default value is set on gtDc and has to pass through gtC1, the
  // alignment on gtC1 itself. gtCa was made before either was set, so it looks values up when
  // asked and does not copy them when created.
  run("gtDc.defaultCellAttr().defaultValueSet(\"-\"); gtC1.defaultCellAttr().textAlignSet(kGrdAlignRight);");
  EXPECT_TRUE(hasValues(run, {{"gtCa.defaultValue()", "-"}, {"gtCa.textAlign() == kGrdAlignRight", "1"}}));
  // Setting a value gives the cell its own and leaves the column's "-" alone. attrsChanged stays 0
  // because recording has not been switched on.
  run("gtCa.defaultValueSet(\"x\");");
  EXPECT_TRUE(hasValues(run, {{"gtCa.defaultValue()", "x"},
                              {"gtC1.defaultCellAttr().defaultValue()", "-"},
                              {"gtCa.attrsChanged()", "0"}}));
  // Recording is one switch for the whole family: turned on through a single cell, it reads as on
  // at the default column as well.
  run("gtCa.recordingChangesSet(1);");
  EXPECT_TRUE(hasValues(run, {{"gtDc.defaultCellAttr().recordingChanges()", "TRUE"}}));
  // attrsChanged is a set of bits, and the font has the value 8. The default value set earlier is
  // missing from it, since recording was off at that time. Asking with 0 as second argument
  // answers 0 and clears nothing, for attrsChanged still gives 8 afterwards.
  run("gtCa.fontSet(new grdFont(\"Arial\", 9, cwStyleNormal));");
  EXPECT_TRUE(hasValues(run, {{"gtCa.hasAttrChanged(kCellAttrFont)", "8"},
                              {"gtCa.hasAttrChanged(kCellAttrFont, 0)", "0"},
                              {"gtCa.attrsChanged()", "8"}}));
  // Plain numbers are accepted here and answered as edit types: 149 as the combo box and 123 as
  // the text editor. The named constant further down comes back as it was given.
  run("gtCa.editTypeSet(149);");
  EXPECT_TRUE(hasValues(run, {{"gtCa.editType() == kGrdComboBoxType", "1"}}));
  run("gtCa.editTypeSet(123);");
  EXPECT_TRUE(hasValues(run, {{"gtCa.editType() == kGrdTextEditType", "1"}}));
  run("gtCa.editTypeSet(kGrdEditableComboBoxType);");
  EXPECT_TRUE(hasValues(run, {{"gtCa.editType() == kGrdEditableComboBoxType", "1"}}));
}

TEST_F(Grid, CopyingCellAttributes) {
  // Values that differ from the target's are copied, and recorded ones
  // even when equal; edits allowed and modified never are.
  ASSERT_EQ(run("grdColAttr gtDk = new grdColAttr(); grdColAttr gtK1 = new grdColAttr(gtDk);\n"
                "grdColAttr gtK2 = new grdColAttr(gtDk);\n"
                "grdCellAttr gtSrc = gtK1.createCellAttr(1);\n"
                "gtSrc.defaultValueSet(\"?\"); gtSrc.textAlignSet(kGrdAlignCenter); gtSrc.allowEditSet(0);\n"
                "gtSrc.cellModifiedSet(1); gtSrc.foreColorSet(new cvmColor(\"red\"));\n"
                "grdCellAttr gtDst = gtSrc.copy(gtK2);"),
            "");
  // copy was called without a target and made a cell of gtK2. The default value, alignment and
  // colour differ from what gtK2 offers and are carried over. The source also has editing switched
  // off and the modified mark on, but the new cell answers TRUE and FALSE. Recording is off, so
  // nothing is marked as changed.
  EXPECT_TRUE(hasValues(run, {{"gtDst.defaultValue()", "?"},
                              {"gtDst.textAlign() == kGrdAlignCenter", "1"},
                              {"gtDst.allowEdit()", "TRUE"},
                              {"gtDst.cellModified()", "FALSE"},
                              {"gtDst.foreColor().colorNameGet()", "red"},
                              {"gtDst.attrsChanged()", "0"}}));
  // The font is set on the default column shared by gtK1 and gtK2, so both cells see the same
  // object before the copy. There is no difference to carry over, and gtR2 goes on answering gtF9
  // itself, compared by identity.
  run("grdFont gtF9 = new grdFont(\"Arial\", 9, cwStyleNormal);\n"
      "gtDk.defaultCellAttr().fontSet(gtF9);\n"
      "grdCellAttr gtR1 = gtK1.createCellAttr(2); grdCellAttr gtR2 = gtK2.createCellAttr(2);\n"
      "gtR1.copy(gtK2, gtR2);");
  EXPECT_TRUE(hasValues(run, {{"gtR2.attrsChanged()", "0"}, {"gtR2.font() == gtF9", "1"}}));
  // Now gtR1 has a font of its own that equals gtF9 in value and was recorded. copy must pass it
  // on although nothing differs: gtR2 gets the mark 8 and no longer answers the object gtF9.
  // Without this rule, a deliberate choice of the current default would be lost on copying.
  run("gtR1.recordingChangesSet(1); gtR1.fontSet(gtF9.copy()); gtR1.copy(gtK2, gtR2);");
  EXPECT_TRUE(hasValues(run, {{"gtR1.attrsChanged()", "8"},
                              {"gtR2.hasAttrChanged(kCellAttrFont)", "8"},
                              {"gtR2.font() == gtF9", "0"}}));
}

TEST_F(Grid, ColumnsShareTheDefaultColumnsWidthsUntilGivenTheirOwn) {
  // gtWd is made without a parent and acts as the default column; the other two are made from it.
  // Stored index and label are optional.
  ASSERT_EQ(run("grdColAttr gtWd = new grdColAttr(); grdColAttr gtWa = new grdColAttr(gtWd, 4, \"NAME\");\n"
                "grdColAttr gtWb = new grdColAttr(gtWd);"),
            "");
  // -1 stands for a width not set and for a column without a stored index. Visibility starts as
  // TRUE.
  EXPECT_TRUE(hasValues(run, {{"gtWd.colWidth()", "-1"},
                              {"gtWd.visible()", "TRUE"},
                              {"gtWa.colWidth()", "-1"},
                              {"gtWa.visible()", "TRUE"},
                              {"gtWa.storedColumnIndex()", "4"},
                              {"gtWa.fieldLabel()", "NAME"},
                              {"gtWb.storedColumnIndex()", "-1"}}));
  run("gtWd.colWidthSet(12);");
  EXPECT_TRUE(hasValues(run, {{"gtWa.colWidth()", "12"}}));
  // Once gtWa has its own 5 it no longer follows the default column, whereas gtWb, still without a
  // width, moves from 12 to 14. The order of the two calls is the point: the default changes after
  // gtWa took its own.
  run("gtWa.colWidthSet(5); gtWd.colWidthSet(14);");
  EXPECT_TRUE(
      hasValues(run, {{"gtWa.colWidth()", "5"}, {"gtWb.colWidth()", "14"}, {"gtWd.colWidth()", "14"}}));
  // Hiding one column must not hide the default column, or the others would vanish with it. The
  // width of gtWa is already marked as changed here, before this test switches recording on.
  run("gtWb.visibleSet(0);");
  EXPECT_TRUE(hasValues(run, {{"gtWd.visible()", "TRUE"},
                              {"gtWb.visible()", "FALSE"},
                              {"gtWa.hasAttrChanged(kColAttrWidth)", "1"}}));
  // As with cells, recording is switched on for the family: set through gtWa, it is on for gtWb
  // too.
  run("gtWa.recordingChangesSet(1);");
  EXPECT_TRUE(hasValues(run, {{"gtWb.recordingChanges()", "TRUE"}}));
  // The data type belongs to the column alone, and gtWb keeps kGrdUnknown.
  run("gtWa.dataTypeSet(kGrdDate);");
  EXPECT_TRUE(
      hasValues(run, {{"gtWa.dataType() == kGrdDate", "1"}, {"gtWb.dataType() == kGrdUnknown", "1"}}));
  // A width of 0 is refused even though an unset width reads as -1. Hiding a column is done
  // through visibleSet.
  EXPECT_EQ(run("gtWa.colWidthSet(0);"), "error: Assert Failure: file GR/GRColAttr line 96");
  EXPECT_EQ(run("gtWa.dynamicColWidthSet(-1);"), "error: Assert Failure: file GR/GRColAttr line 116");
  EXPECT_EQ(run("gtWa.headCellAttr();"), "error: Call to unimplemented method grdColAttr::headCellAttr");
}

// lookupCellAttr(3) answers NIL while row 3 has no set of its own. A second argument of 1 asks for
// the column's default set in that case, and a third of 1 creates one for the row. Row 0 means the
// column's default set itself. The comparisons are by identity, so they tell a row's own set from
// the default one even when both answer the same values. Deleting one row or resetting the column
// brings the NIL back.
TEST_F(Grid, PerRowCellAttributes) {
  EXPECT_EQ(
      run("grdColAttr gtPd = new grdColAttr(); grdColAttr gtPc = new grdColAttr(gtPd);\n"
          "0 <: (gtPc.lookupCellAttr(3) == NIL) <: (gtPc.lookupCellAttr(3, 1) == gtPc.defaultCellAttr())\n"
          "  <: (gtPc.lookupCellAttr(0) == gtPc.defaultCellAttr()) <: \" \";\n"
          "grdCellAttr gtR3 = gtPc.lookupCellAttr(3, 0, 1);\n"
          "0 <: (gtPc.lookupCellAttr(3) == gtR3) <: (gtR3 != gtPc.defaultCellAttr()) <: \" \";\n"
          "gtPc.deleteCellAttr(3); 0 <: (gtPc.lookupCellAttr(3) == NIL) <: \" \";\n"
          "gtPc.createCellAttr(2); gtPc.createCellAttr(5); gtPc.resetCellAttrs(); 0 <: "
          "(gtPc.lookupCellAttr(5) == NIL);\n"),
      "111 11 1 1");
  // Row 0 stands for the column's default set in lookups, so no separate set may be created for
  // it.
  EXPECT_EQ(run("gtPc.createCellAttr(0);"), "error: Assert Failure: file GR/GRColAttr line 313");
}

// top() is the last valid value, so a check box with two images answers 1, no bitmaps gives -1 and
// three custom ones give 2. The value -1 is accepted by bitmapGet and gives a bitmap as well. A
// type passed as second argument holds for that one call. Custom bitmaps are answered as the same
// array objects that were handed in, and bitmapTypeSet switches such a library back to a built-in
// set.
TEST_F(Grid, BitmapLibraries) {
  EXPECT_EQ(
      run("string gtBits(long[*] b) { string s = \"\"; long i;\n"
          "  for (i = 0; i <= b.top1(); i++) s = sprintf(\"%s%08X \", s, b[i]); return s; }\n"
          "bitmapLibrary gtBl = new bitmapLibrary(kBitmapsCheckBox);\n"
          "0 <: gtBl.top() <: \" \" <: gtBl.bitmapGet(-1).top1() <: \" \" <: gtBl.bitmapGet(-1)[31] <: "
          "\"\\n\";\n"
          "long[*] gtBox = gtBl.bitmapGet(1); 0 <: gtBox.top1() <: \" \" <: sprintf(\"%08X %08X\", "
          "gtBox[4], gtBox[25]) <: \"\\n\";\n"
          "0 <: gtBits(gtBl.bitmapGet(0, kBitmapsSmileyFrown)) <: \"\\n\";\n"
          "bitmapLibrary gtBn = new bitmapLibrary(kBitmapsNone); 0 <: gtBn.top() <: (gtBn.bitmapGet(0) == "
          "NIL) <: \" \";\n"
          "any[*] gtMine = new any[3]; gtMine[0] = gtBl.bitmapGet(0); gtMine[1] = gtBl.bitmapGet(-1); "
          "gtMine[2] = gtBox;\n"
          "bitmapLibrary gtBc = new bitmapLibrary(kBitmapsCustom, gtMine);\n"
          "0 <: gtBc.top() <: (gtBc.bitmapGet(2) == gtBox) <: \" \";\n"
          "gtBc.bitmapTypeSet(kBitmapsUpDownArrows); 0 <: gtBc.top() <: sprintf(\" %08X\", "
          "gtBc.bitmapGet(1)[1]);\n"),
      "1 31 0\n"
      "31 00000004 03FFFFC0\n"
      "000007E0 08101008 26642664 20042004 23C42424 10080810 07E00000 00000000 \n"
      "-11 21 1 01C001C0");
  // Check boxes end at value 1, so 2 is refused. The message names the value and the type in use.
  EXPECT_EQ(run("gtBl.bitmapGet(2);"), "error: Bitmap value (2) is Invalid for type kBitmapsCheckBox");
  // The message must name the type given in the call, not the check box type the library was made
  // with.
  EXPECT_EQ(run("gtBl.bitmapGet(2, kBitmapsUpDownArrows);"),
            "error: Bitmap value (2) is Invalid for type kBitmapsUpDownArrows");
  // The custom type needs an array of bitmaps, and the built-in types must not be given one; each
  // of the two mistakes has its own assertion.
  EXPECT_EQ(run("new bitmapLibrary(kBitmapsCustom);"), "error: Assert Failure: file GR/GRBitMapCtl line 111");
  EXPECT_EQ(run("new bitmapLibrary(kBitmapsCheckBox, gtMine);"),
            "error: Assert Failure: file GR/GRBitMapCtl line 113");
}

// Grids as the manager sees them: objects answering the grid's scrolling
// methods by name. A grid scrolled by the manager reports the scroll back,
// as a grid does, and the manager ignores it.
TEST_F(Grid, GridsUnderOneManagerScrollTogether) {
  // gtGrd stands in for a grid although it derives from grdPoint. Each scroll prints the grid's
  // name, direction and amount, so the output is a log of who was scrolled, and it then reports to
  // the manager as a user's scroll would. The check on mg lets a grid scroll before it has a
  // manager. In the later checks the figures run together: "8080801" is the answered maximum 80,
  // vmax 80 for A and B, and 1 for B being the largest; when B shrinks to 40, A's 50 takes over
  // for both.
  ASSERT_EQ(run("class gtGrd : grdPoint { public: string nm; grdMultiGridMgr mg; long v; long h; long vmax; "
                "long hmax;\n"
                "  gtGrd(string n); void resizeVScroll(); void resizeHScroll();\n"
                "  void scrollUpOrDown(long n); void scrollLeftOrRight(long n);\n"
                "  long vertScrollValue(); long horzScrollValue(); void vertScrollMaxSet(long m); void "
                "horzScrollMaxSet(long m); };\n"
                "gtGrd::gtGrd(string n) : grdPoint(1, 1) { nm = n; v = 1; h = 1; }\n"
                "void gtGrd::resizeVScroll() { }\n"
                "void gtGrd::resizeHScroll() { }\n"
                "void gtGrd::scrollUpOrDown(long n) { long[*] a = new long[1]; a[0] = n; v += n;\n"
                "  0 <: nm <: \"v\" <: n <: \" \"; if (mg != NIL) mg.scrollVert(this, v, a); }\n"
                "void gtGrd::scrollLeftOrRight(long n) { long[*] a = new long[1]; a[0] = n; h += n;\n"
                "  0 <: nm <: \"h\" <: n <: \" \"; if (mg != NIL) mg.scrollHorz(this, h, a); }\n"
                "long gtGrd::vertScrollValue() { return v; }\n"
                "long gtGrd::horzScrollValue() { return h; }\n"
                "void gtGrd::vertScrollMaxSet(long m) { vmax = m; }\n"
                "void gtGrd::horzScrollMaxSet(long m) { hmax = m; }\n"
                "gtGrd gtGa = new gtGrd(\"A\"); gtGrd gtGb = new gtGrd(\"B\");\n"
                "grdMultiGridMgr gtM = new grdMultiGridMgr(); gtM.addGrid(gtGa); gtM.addGrid(gtGb); gtGa.mg "
                "= gtM; gtGb.mg = gtM;\n"),
            "");
  // A scrolls down 3 rows and right 2 columns: B follows, A is not
  // scrolled again.
  EXPECT_EQ(run("gtGa.scrollUpOrDown(3); gtGa.scrollLeftOrRight(2);\n"
                "0 <: \"| \" <: gtGa.v <: gtGb.v <: gtGa.h <: gtGb.h <: \" \" <: gtM.mySyncVertValue <: "
                "gtM.mySyncHorzValue;"),
            "Av3 Bv3 Ah2 Bh2 | 4433 43");
  // The largest maximum of a visible grid is everyone's.
  EXPECT_EQ(run("long[*] gtVp = new long[1];\n"
                "gtVp[0] = 50; gtM.resizeVScroll(gtGa, 50, gtVp); 0 <: gtVp[0] <: \" \";\n"
                "gtVp[0] = 80; gtM.resizeVScroll(gtGb, 80, gtVp); 0 <: gtVp[0] <: gtGa.vmax <: gtGb.vmax <: "
                "(gtM.myMaxVertGrid == gtGb) <: \" \";\n"
                "gtVp[0] = 40; gtM.resizeVScroll(gtGb, 40, gtVp); 0 <: gtVp[0] <: gtGa.vmax <: gtGb.vmax <: "
                "(gtM.myMaxVertGrid == gtGa) <: gtM.maxHeight();"),
            "50 8080801 505050150");
  // A hidden grid neither follows nor counts; shown again, it catches up.
  EXPECT_EQ(run("gtM.gridVisibleSet(gtGb, 0); gtGa.scrollUpOrDown(2); 0 <: \"| \" <: gtGb.v <: \" \";\n"
                "gtM.gridVisibleSet(gtGb, 1); 0 <: \"| \" <: gtGa.v <: gtGb.v;"),
            "Av2 | 4 Bv2 | 66");
  // handleMessage wants an argument array, and the two messages below do not belong to the
  // manager: FALSE tells the caller that they were not handled.
  run("long[*] gtNo = new long[1];");
  EXPECT_TRUE(hasValues(run, {{"gtM.handleMessage(gtGa, 1012, 1, gtNo)", "FALSE"},
                              {"gtM.handleMessage(gtGa, 5, 1, gtNo)", "FALSE"}}));
  // Scrolling prints what each grid shows (Av1); the other does not follow.
  EXPECT_EQ(run("gtM.syncVertScrollSet(0); gtGa.scrollUpOrDown(1);"), "Av1 ");
  // B was at 6 when vertical syncing went off and stays there, while A went on to 7. Nothing
  // catches up until the two are brought together again.
  EXPECT_TRUE(hasValues(run, {{"gtGb.v", "6"}, {"gtM.syncVertScroll()", "FALSE"}}));
}

// Grids that report their own rows when asked, as grids do: a taller grid
// hidden while the other scrolls, then shown again, leads from where the
// group is, and both stay in step from then on.
TEST_F(Grid, AGridShownAgainLeadsFromTheGroupsPosition) {
  // resizeVScroll passes its row count in a one-element array and reads it back, since the manager
  // replaces it with the group's maximum. That is how vmax of the 50-row grid can become 80. The
  // managers are set before addGrid, so these grids can report their rows as soon as the manager
  // asks. Here nothing is printed by the grids, and the checks read the values directly.
  ASSERT_EQ(run("class gtRg : grdPoint { public: grdMultiGridMgr mg; long v; long rows; long vmax;\n"
                "  gtRg(long r); void resizeVScroll(); void resizeHScroll();\n"
                "  void scrollUpOrDown(long n); void scrollLeftOrRight(long n);\n"
                "  long vertScrollValue(); long horzScrollValue(); void vertScrollMaxSet(long m); void "
                "horzScrollMaxSet(long m); };\n"
                "gtRg::gtRg(long r) : grdPoint(1, 1) { rows = r; v = 1; }\n"
                "void gtRg::resizeVScroll() { long[*] a = new long[1]; a[0] = rows;\n"
                "  if (mg != NIL) mg.resizeVScroll(this, rows, a); vmax = a[0]; }\n"
                "void gtRg::resizeHScroll() { }\n"
                "void gtRg::scrollUpOrDown(long n) { long[*] a = new long[1]; a[0] = n; v += n;\n"
                "  if (mg != NIL) mg.scrollVert(this, v, a); }\n"
                "void gtRg::scrollLeftOrRight(long n) { }\n"
                "long gtRg::vertScrollValue() { return v; }\n"
                "long gtRg::horzScrollValue() { return 1; }\n"
                "void gtRg::vertScrollMaxSet(long m) { vmax = m; }\n"
                "void gtRg::horzScrollMaxSet(long m) { }\n"
                "gtRg gtShort = new gtRg(50); gtRg gtTall = new gtRg(80);\n"
                "grdMultiGridMgr gtRm = new grdMultiGridMgr(); gtShort.mg = gtRm; gtTall.mg = gtRm;\n"
                "gtRm.addGrid(gtShort); gtRm.addGrid(gtTall);\n"),
            "");
  // Both grids are visible, so the maximum is the 80 rows of gtTall; the 1 behind it is the
  // identity check.
  EXPECT_EQ(run("0 <: gtRm.maxHeight() <: (gtRm.myMaxVertGrid == gtTall);"), "801");
  // With gtTall hidden the maximum falls to 50. gtShort goes from 1 to 6, while the hidden grid
  // stays at 1 and is now five rows out of step.
  EXPECT_EQ(run("gtRm.gridVisibleSet(gtTall, 0); gtShort.scrollUpOrDown(5);\n"
                "0 <: gtRm.maxHeight() <: \" \" <: gtShort.v <: \" \" <: gtTall.v;"),
            "50 6 1");
  // gtTall becomes the grid with the largest maximum again while its own position is still 1. It
  // has to be moved to 6; taking its old position for the group would drag gtShort back to the
  // top.
  EXPECT_EQ(run("gtRm.gridVisibleSet(gtTall, 1);\n"
                "0 <: gtRm.maxHeight() <: \" \" <: gtShort.v <: \" \" <: gtTall.v;"),
            "80 6 6");
  // One more scroll shows that no offset is left over: both go from 6 to 7. A remaining difference
  // would appear here even if the positions had matched just once.
  EXPECT_EQ(run("gtShort.scrollUpOrDown(1); 0 <: gtShort.v <: \" \" <: gtTall.v;"), "7 7");
}

// A headless window with a drawing port, known to the scripts as gtWin.
class GridWindow : public Grid {
protected:
  // Gives each test a new application, window and port. harness_ is a member, so it already exists
  // when this runs, and window creation has its Win32 side ready.
  void SetUp() override {
    // The window outlives the top-level statements that use it.
    gQel->DestroyUserWindows = 0;
    auto *app = new cQelApplication("app", 10, 10, 400, 300, 1, 0, 0, nullptr);
    gQel->UserApplication = app;
    window_ = new cQelScreenWindow(app, app, "grid", 10, 10, 200, 150, 1, 1, 15);
    // The test supplies the port itself and keeps it in port_, because most checks in these tests
    // read the port to see which colour or font really arrived. Its size matches the window's 200
    // by 150 pixels.
    window_->myPort = port_ = Qel_NewWindowPort(0, 0, 200, 150, Qel_CurrentScreen(), window_, cwCoordsPixels);
    // The variable must exist and be of type any before globalAny can write to it.
    ASSERT_EQ(run("any gtWin;"), "");
    // The value carries the window's own type, so scripts may call window methods on it, while the
    // pointer is converted to the cQelObject base first. Without that conversion the stored
    // address could differ from the one expected for an object.
    globalAny("gtWin") = Any(window_->typeID(), static_cast<cQelObject *>(window_));
  }
  // Puts back the interpreter settings changed in SetUp. They belong to the whole process, and
  // tests of other suites run after this one in the same interpreter.
  void TearDown() override {
    gQel->UserApplication = nullptr;
    gQel->DestroyUserWindows = 1;
  }

  // Takes the object out of an any variable as a C++ pointer. The cast is not checked, so T has to
  // be the class of the object the script stored, and the script variable has to keep it alive
  // while the pointer is used.
  template <typename T>
  static T *object(const char *global) {
    return static_cast<T *>(globalAny(global).payloadPointer());
  }

  // Declared in the fixture so that it is built before SetUp and destroyed after TearDown,
  // surrounding the whole life of the windows.
  wintest::Harness harness_;
  cQelScreenWindow *window_ = nullptr;
  cQelPort *port_ = nullptr;
};

TEST_F(GridWindow, ColoursApplyToAWindow) {
  // In "designer" mode the three levels go to the port unchanged. The values 0.25, 0.5 and 1 have
  // exact binary forms, so comparing them with EXPECT_EQ is sound.
  EXPECT_EQ(run("cvmColor gtCd = new cvmColor(\"x\", \"designer\", 0, 0, 0, 0.25, 0.5, 1);\n"
                "0 <: (gtCd.applyToWindow(gtWin) == cSuccess);"),
            "1");
  EXPECT_EQ(port_->RedLevel(), 0.25);
  EXPECT_EQ(port_->GreenLevel(), 0.5);
  EXPECT_EQ(port_->BlueLevel(), 1);
  // With restore the window's colour state stays as it was.
  EXPECT_EQ(run("gtCd.redLevelSet(0.75); 0 <: (gtCd.applyToWindow(gtWin, 1) == cSuccess);"), "1");
  // The colour applied in between had red 0.75, so finding 0.25 shows that the earlier level was
  // put back and not just left unread.
  EXPECT_EQ(port_->RedLevel(), 0.25);
  EXPECT_EQ(run("cvmColor gtCr = new cvmColor(\"red\"); 0 <: (gtCr.applyToWindow(gtWin) == cSuccess);"), "1");
  EXPECT_EQ(port_->RedLevel(), 1);
  EXPECT_EQ(port_->GreenLevel(), 0);
  // A disabled mode applies nothing.
  EXPECT_EQ(run("cvmColor gtGr = new cvmColor(\"black\", \"gray\", 0.5); gtGr.enable(1, 0, 1);\n"
                "0 <: (gtGr.applyToWindow(gtWin) == cFailure);"),
            "1");
  // Checks the port as well as the result cFailure: a refused colour must not have changed the
  // gray level on its way.
  EXPECT_NE(port_->GrayLevel(), 0.5);
  EXPECT_EQ(run("gtGr.enable(1, 1, 1); 0 <: (gtGr.applyToWindow(gtWin) == cSuccess);"), "1");
  EXPECT_EQ(port_->GrayLevel(), 0.5);
  // gtGr was given just a gray level; density and angle come from the defaults of a new colour and
  // are passed to the port together with it.
  EXPECT_EQ(port_->HalftoneDensity(), 85);
  EXPECT_EQ(port_->HalftoneAngle(), 35);
  // Neither NIL as window nor the mode "none" is an error for the script; both answer cFailure.
  EXPECT_EQ(run("cvmColor gtCn = new cvmColor(); 0 <: (gtCn.applyToWindow(NIL) == cFailure);\n"
                "gtCn.modeSet(\"none\"); 0 <: (gtCn.applyToWindow(gtWin) == cFailure);"),
            "11");
  // Has to be the last step, since the window is of no use afterwards. gtWin still refers to the
  // object, and a call on it raises an error, unlike the cFailure for NIL.
  window_->destroy();
  EXPECT_EQ(run("gtCn.applyToWindow(gtWin);"), "error: Attempt to call method of destroyed window");
}

TEST_F(GridWindow, TheDrawingAreaAppliesAFontOrColourOnlyWhenItChanges) {
  using Create = grdDrawingArea *(*)(cQelWindow *);
  // create is a static member, so its address fits a plain function pointer; it is looked up by
  // its mangled name in the loaded library.
  auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "_ZN14grdDrawingArea6createEP10cQelWindow"));
  ASSERT_NE(create, nullptr);
  grdDrawingArea *da = create(window_);
  EXPECT_EQ(da->ratioValue(1), 1.0);
  EXPECT_EQ(da->da(1), window_);
  // Three fonts for the cache: gtFtb equals gtFta as a copy but is another object, and gtFtc
  // differs in the case of its name. The extra any variables are needed because object() can read
  // those alone.
  ASSERT_EQ(run("grdFont gtFta = new grdFont(\"Arial\", 10, cwStyleBold); grdFont gtFtb = gtFta.copy();\n"
                "grdFont gtFtc = new grdFont(\"arial\", 10, cwStyleBold);\n"
                "any gtF1 = gtFta; any gtF2 = gtFtb; any gtF3 = gtFtc;\n"
                "any gtCol1 = new cvmColor(\"red\"); any gtCol2 = new cvmColor(\"red\");"),
            "");
  ASSERT_TRUE(hasValues(run, {{"gtFta.isEqual(gtFtb)", "TRUE"},
                              {"gtFta.isEqual(gtFtc)", "FALSE"},
                              {"gtFta.isEqual(NIL)", "FALSE"}}));
  // The first call has nothing to compare with and has to reach the port. Its result is kept
  // because calls that apply nothing must answer the same value.
  std::int32_t first = da->grdDAFontSet(1, object<grdFont>("gtF1"));
  EXPECT_EQ(first, cSuccess);
  EXPECT_STREQ(port_->FontFamily(), "arial");
  // Set behind its back: the drawing area does not notice, and an equal
  // font (the same object or another) is not applied again.
  port_->SetFont("Courier New", 12, 0);
  // The port was changed to Courier directly, so it works as a probe: had either call applied its
  // font again, the family would be back at arial. The second call passes another object, which
  // shows that the comparison is by value.
  EXPECT_EQ(da->grdDAFontSet(1, object<grdFont>("gtF1")), first);
  EXPECT_EQ(da->grdDAFontSet(1, object<grdFont>("gtF2")), first);
  EXPECT_STREQ(port_->FontFamily(), "courier new");
  // Family names compare with their case (the port itself ignores it).
  da->grdDAFontSet(1, object<grdFont>("gtF3"));
  // gtFtc is "arial" against the remembered "Arial", so it counts as a change and is applied. This
  // is visible because the port still had Courier.
  EXPECT_STREQ(port_->FontFamily(), "arial");
  EXPECT_EQ(port_->FontStyle(), cwStyleBold);

  EXPECT_EQ(da->grdDAColorSet(1, object<cvmColor>("gtCol1")), cSuccess);
  EXPECT_EQ(port_->RedLevel(), 1);
  port_->SetRGBColor(0, 0, 1);
  // The same probe for colours: the port was set to blue behind the drawing area's back, and an
  // equal red from another object is answered with cSuccess without being applied, so the red
  // level stays 0.
  EXPECT_EQ(da->grdDAColorSet(1, object<cvmColor>("gtCol2")), cSuccess);
  EXPECT_EQ(port_->RedLevel(), 0);
  da->ratioValueSet(1, 2.5);
  EXPECT_EQ(da->ratioValue(1), 2.5);
  // A null font or colour ends in an assertion, in contrast to the script-level calls that answer
  // cFailure for a NIL window.
  EXPECT_EQ(errorOf([&] { da->grdDAFontSet(1, nullptr); }), "Assert Failure: file GR/GRDrawArea line 45");
  EXPECT_EQ(errorOf([&] { da->grdDAColorSet(1, nullptr); }), "Assert Failure: file GR/GRDrawArea line 58");
}

// The setters change the font object and leave the window alone: after Times New Roman 9 was set,
// the port still has Arial at 14. A caller must use fontSet again to make such a change visible.
// The port answers family names in small letters, while the font object keeps the spelling it was
// given.
TEST_F(GridWindow, FontsApplyToWindows) {
  EXPECT_EQ(
      run("grdFont gtFo = new grdFont(\"Arial\", 14, cwStyleItalic);\n"
          "0 <: (gtFo.fontSet(gtWin) == cSuccess) <: gtFo.fontFamily() <: gtFo.fontSize();\n"
          "gtFo.fontFamilySet(\"Times New Roman\"); gtFo.fontSizeSet(9); gtFo.fontStyleSet(cwStyleNormal);\n"
          "0 <: \"|\" <: gtFo.fontFamily() <: gtFo.fontSize() <: (gtFo.fontStyle() == cwStyleNormal);"),
      "1Arial14|Times New Roman91");
  EXPECT_STREQ(port_->FontFamily(), "arial");
  EXPECT_EQ(port_->FontSize(), 14);
  EXPECT_EQ(run("0 <: (gtFo.fontSet(NIL) == cFailure);"), "1");
}

TEST_F(GridWindow, ExtendedScrollBarsScaleWideRanges) {
  ASSERT_EQ(run("xScrollBar gtXs = new xScrollBar(gtWin, 0, 0, 16, 100, 1, 1, 100000, 10);\n"
                "0 <: gtXs.xMin() <: \" \" <: gtXs.xMax() <: \" \" <: gtXs.xValue() <: \" \" <: "
                "gtXs.xPageIncrement();\n"
                "any gtXa = gtXs;"),
            "1 100000 1 10");
  // The value range of 100000 is wider than the native bar's positions 0 to 30000, so extended
  // values are scaled by 30000 / 100000 = 0.3 after taking off the minimum.
  auto *bar = object<xScrollBar>("gtXa");
  EXPECT_DOUBLE_EQ(bar->myScaling, 0.3);
  EXPECT_EQ(bar->scrollMax(), 30000);
  struct {
    std::int32_t extended, scaled;
  } points[] = {{1, 0}, {100000, 30000}, {50001, 15000}, {2, 0}, {4, 1}};
  // Scaling rounds to the nearest position: 50001 gives 50000 * 0.3 = 15000, value 2 gives 0.3 and
  // so 0, value 4 gives 0.9 and so 1. Several extended values therefore share one native position,
  // and the bar has to remember the exact value itself.
  for (const auto &p : points)
    EXPECT_EQ(bar->toScaled(p.extended), p.scaled) << p.extended;
  EXPECT_EQ(bar->toExtended(15000), 50001);
  // A line step moves the value by exactly one, though a native step is
  // worth more than three; a page step is noted.
  bar->xValueSet(1, 50001);
  EXPECT_EQ(bar->value(), 15000);
  // The native bar as the user moved it.
  for (std::int32_t expected : {50002, 50003, 50004}) {
    // Stands for a click on an arrow: the native bar moves by one, which would be 1 / 0.3, about
    // 3.3 extended units. xValueChanged recognises the single step and adds exactly 1, otherwise
    // most values could not be reached with the arrows.
    bar->valueSet(bar->value() + 1);
    bar->xValueChanged(1);
    EXPECT_EQ(bar->xValue(1), expected);
    EXPECT_EQ(bar->isPageIncr(1), 0);
  }
  // A jump by 10 native positions, the page increment, is not a line step. The extended value is
  // then taken from the native position, and isPageIncr tells the owner that it was a page.
  bar->valueSet(bar->value() + 10);
  bar->xValueChanged(1);
  EXPECT_EQ(bar->isPageIncr(1), 1);
  EXPECT_EQ(bar->xValue(1), bar->toExtended(bar->value()));
  // The top of the range stays within the native 16-bit positions.
  bar->xValueSet(1, 100000);
  EXPECT_EQ(bar->value(), 30000);
  // With two thousand million as maximum the native bar still ends at 30000. The exact value read
  // back shows that it is kept and not worked out again from the position.
  bar->xMaxSet(1, 2000000000);
  bar->xValueSet(1, 2000000000);
  EXPECT_EQ(bar->value(), 30000);
  EXPECT_EQ(bar->xValue(1), 2000000000);
}

// The page increment is limited by the range but the wish is remembered: 10 is answered as 5 while
// the maximum is 5, and as 10 once it is 50. Values are held within the range, 500 becoming 50,
// and moving a bound pulls the value along: to 20 with a lower maximum, to 10 with a higher
// minimum.
TEST_F(GridWindow, ExtendedScrollBarRangesAndPages) {
  ASSERT_EQ(run("xScrollBar gtXp = new xScrollBar(gtWin, 0, 0, 16, 100, 1, 1, 5, 10);"), "");
  EXPECT_TRUE(hasValues(run, {{"gtXp.xPageIncrement()", "5"}}));
  run("gtXp.xMaxSet(50);");
  EXPECT_TRUE(hasValues(run, {{"gtXp.xPageIncrement()", "10"}}));
  run("gtXp.xValueSet(500);");
  EXPECT_TRUE(hasValues(run, {{"gtXp.xValue()", "50"}}));
  run("gtXp.xMaxSet(20);");
  EXPECT_TRUE(hasValues(run, {{"gtXp.xValue()", "20"}}));
  run("gtXp.xValueSet(3); gtXp.xMinSet(10);");
  EXPECT_TRUE(hasValues(run, {{"gtXp.xValue()", "10"}, {"gtXp.softMax()", "FALSE"}}));
  // An open-ended range grows to keep the value at three quarters.
  ASSERT_EQ(run("xScrollBar gtXo = new xScrollBar(gtWin, 0, 0, 16, 100, 0, 0, 100, 10, 1, 0, 1);\n"
                "gtXo.xValueSet(70);"),
            "");
  // 70 is below three quarters of 100, so the maximum stays.
  EXPECT_TRUE(hasValues(run, {{"gtXo.xMax()", "100"}}));
  // 80 lies beyond 75, so the range grows to 80 * 4 / 3 = 106.67, cut to 106. A minimum above that
  // maximum is refused afterwards.
  run("gtXo.xValueSet(80);");
  EXPECT_TRUE(hasValues(run, {{"gtXo.xMax()", "106"}, {"gtXo.softMax()", "TRUE"}}));
  EXPECT_EQ(run("gtXo.xMinSet(200);"), "error: Assert Failure: file GR/GRScrollbar line 202");
}

// A pane over a 1000-pixel drawing area with a cell of 8 by 16 pixels: a
// default column 64 wide, rows and column heads 17 high, row heads 16 wide.
class GridPane : public GridWindow {
protected:
  void SetUp() override {
    // Has to come first: it creates the application that the wide window below is attached to, and
    // the window harness state the pane relies on.
    GridWindow::SetUp();
    auto *app = static_cast<cQelApplication *>(gQel->UserApplication);
    wide_ = new cQelScreenWindow(app, app, "pane", 0, 0, 1000, 300, 1, 1, 15);
    wide_->myPort = Qel_NewWindowPort(0, 0, 1000, 300, Qel_CurrentScreen(), wide_, cwCoordsPixels);
    ASSERT_EQ(run("any gtWide;"), "");
    globalAny("gtWide") = Any(wide_->typeID(), static_cast<cQelObject *>(wide_));
    // The first bar is the horizontal one, 100 by 16, and the second the vertical one, 16 by 100.
    // The pane is also stored in an any variable so that C++ can reach it.
    ASSERT_EQ(run("grdScrollPane gtPn = new grdScrollPane(gtWide, new xScrollBar(gtWide, 0, 0, 100, 16, 1, "
                  "1, 99, 10, 1, 1),\n"
                  "  new xScrollBar(gtWide, 0, 0, 16, 100, 1, 1, 99, 10, 1, 0));\n"
                  "any gtPa = gtPn;"),
              "");
    pane_ = object<grdScrollPane>("gtPa");
    // Fixes the character cell by hand, so the pixel figures in the tests follow from 8 and 16 and
    // not from the metrics of a font.
    pane_->myCharWidthPixels = 8;
    pane_->myCharHeightPixels = 16;
  }
  cQelScreenWindow *wide_ = nullptr;
  grdScrollPane *pane_ = nullptr;
};

TEST_F(GridPane, SizesAndPositions) {
  // Column 3 starts at 16 + 2 * 64 = 144, and column 11 is past the limit of 10. Row 17 starts at
  // 17 * 17 = 289 and would end at 306 in a 300-pixel window, so it is the last displayed but 16
  // the last full one. Column 10 starts at 592; asked with 1 it answers the space left to the
  // edge, 1000 - 592 - 1 = 407, while colAtPoint(999) still finds no column there. The last line
  // shows a row limit of 16384: 17 * 16386 = 278562.
  EXPECT_EQ(
      run("0 <: gtPn.defaultColWidth() <: \" \" <: gtPn.defaultRowHeight() <: \" \" <: gtPn.colHeadHeight()\n"
          "  <: \" \" <: gtPn.rowHeadWidth() <: \" \" <: gtPn.maxNumViewableRows() <: \"\\n\";\n"
          "gtPn.colLimitSet(10);\n"
          "0 <: gtPn.colLoc(1) <: \" \" <: gtPn.colLoc(3) <: \" \" <: gtPn.colLoc(0) <: \" \" <: "
          "gtPn.colLoc(11) <: \"\\n\";\n"
          "0 <: gtPn.rowAtPoint(16) <: gtPn.rowAtPoint(17) <: gtPn.rowAtPoint(34) <: gtPn.rowAtPoint(300) <: "
          "\"\\n\";\n"
          "0 <: gtPn.colWidth(10, 1) <: \" \" <: gtPn.colWidth(10) <: \" \" <: gtPn.colWidth(11) <: "
          "\"\\n\";\n"
          "0 <: gtPn.colAtPoint(15) <: \" \" <: gtPn.colAtPoint(16) <: \" \" <: gtPn.colAtPoint(600) <: \" "
          "\" <: gtPn.colAtPoint(999)\n"
          "  <: \" \" <: gtPn.lastColDisplayed() <: \" \" <: gtPn.lastRowDisplayed() <: \" \" <: "
          "gtPn.lastRowFullyDisplayed() <: \"\\n\";\n"
          "0 <: gtPn.rowLoc(gtPn.rowLimit() + 2, 0) <: \" \" <: gtPn.rowLoc(gtPn.rowLimit() + 3, 0) <: \" \" "
          "<: gtPn.rowLoc(2) <: \"\\n\";\n"),
      "64 17 17 16 16\n"
      "16 144 0 -1\n"
      "012-1\n"
      "407 64 -1\n"
      "0 1 10 -1 10 17 16\n"
      "278562 -1 34\n");
  // Column 2, row 3: x is 16 + 64 = 80 and y is 17 * 3 = 51, the heads being counted in both
  // directions.
  cQelRectangle *r = pane_->cellRect(1, 2, 3, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x(), 80);
  EXPECT_EQ(r->y(), 51);
  EXPECT_EQ(r->width(), 64);
  EXPECT_EQ(r->height(), 17);
  // Row 30 would start at 17 * 30 = 510, below the window, so there is no rectangle. Callers must
  // be ready for null.
  EXPECT_EQ(pane_->cellRect(1, 2, 30, 1), nullptr);
  EXPECT_TRUE(
      hasValues(run, {{"gtPn.isCellFullyVisible(2, 3)", "TRUE"}, {"gtPn.isRowFullyVisible(17)", "FALSE"}}));
}

TEST_F(GridPane, WidthsAndHeads) {
  // Column 0 means the row heads: 3 characters of 8 pixels make 24, and column 1 starts there.
  // Column 3 gets 2 * 8 = 16, so column 4 starts at 24 + 64 + 64 + 16 = 168; column 2 without its
  // own width answers -1 in characters. A new default width of 80 is 10 characters and reaches
  // column 2. Without row heads their width and the start of column 1 are both 0.
  EXPECT_EQ(run("gtPn.colWidthCharsSet(0, 3.0); 0 <: gtPn.rowHeadWidthChars() <: \" \" <: gtPn.colLoc(1) <: "
                "\" \";\n"
                "gtPn.colWidthCharsSet(3, 2.0); 0 <: gtPn.colWidthChars(2) <: \" \" <: gtPn.colWidth(3) <: "
                "\" \" <: gtPn.colLoc(4) <: \" \";\n"
                "gtPn.defaultColWidthSet(80); 0 <: gtPn.defaultColWidthChars() <: \" \" <: gtPn.colWidth(2) "
                "<: \" \";\n"
                "gtPn.colHeadTypeSet(kHeadLabel); gtPn.rowHeadTypeSet(kHeadNone); 0 <: gtPn.rowHeadWidth() "
                "<: gtPn.colLoc(1);"),
            "3 24 -1 16 168 10 80 00");
  // kHeadLabel was accepted for the column heads above but is refused for the row heads.
  EXPECT_EQ(run("gtPn.rowHeadTypeSet(kHeadLabel);"), "error: Assert Failure: file GR/GRScrollpane line 444");
  EXPECT_EQ(run("gtPn.defaultRowHeightCharsSet(-1);"),
            "error: Assert Failure: file GR/GRScrollpane line 162");
  EXPECT_EQ(run("gtPn.rowHeightChars(0);"), "error: Assert Failure: file GR/GRScrollpane line 358");
  EXPECT_EQ(run("gtPn.horzScrollTypeSet(3);"), "error: Assert Failure: file GR/GRScrollpane line 520");
  EXPECT_EQ(run("gtPn.rowHeightSet(1, 20);"),
            "error: Call to unimplemented method grdScrollPane::rowHeightSet");
}

// The amounts scrolling works from.
TEST_F(GridPane, ScrollAmountsAndPages) {
  // With 16 full rows in view, row 85 as the first one brings row 100 to the bottom: 100 - 16 + 1
  // = 85. In 5000 pixels the 40 columns, 16 + 40 * 64 = 2576 wide, fit entirely, and a maximum of
  // 1 means there is nothing to scroll.
  EXPECT_EQ(run("gtPn.colLimitSet(40); gtPn.rowLimitSet(100);\n"
                "0 <: gtPn.horzScrollResizeMaxAmt() <: \" \" <: gtPn.vertScrollResizeMaxAmt() <: \" \" <: "
                "gtPn.horzScrollResizeMaxAmt(5000);"),
            "27 85 1");
  // The distance in pixels from the first displayed column to column 3: two columns of 64.
  EXPECT_EQ(pane_->scrollAmount(3), 128);
  EXPECT_EQ(pane_->pageRightCols(), 15);
  EXPECT_EQ(pane_->pageDownRows(), 16);
  // The page up is a full page even at row 1, whereas paging left answers -1 at column 1. The
  // limits are thus handled differently in the two directions.
  EXPECT_EQ(pane_->pageUpRows(), -16);
  EXPECT_EQ(pane_->pageLeftCols(), -1);
  // Written directly, so the pane takes column 5 as its first without any scrolling or repainting.
  // The amount to column 3 is again two columns, now to the left and still positive, and a page
  // left goes back 4 columns to column 1.
  pane_->myLeftCol = 5;
  EXPECT_EQ(pane_->scrollAmount(3), 128);
  EXPECT_EQ(pane_->pageLeftCols(), -4);
  // Column 5 now sits right beside the row heads at 16, and column 4 is out of view. With 0 as
  // second argument the scroll position is ignored: 16 + 3 * 64 = 208.
  EXPECT_EQ(run("0 <: gtPn.colLoc(5) <: \" \" <: gtPn.colLoc(4) <: \" \" <: gtPn.colAtPoint(20) <: \" \" <: "
                "gtPn.colLoc(4, 0);"),
            "16 -1 5 208");
  EXPECT_EQ(errorOf([&] { pane_->scrollAmount(0); }), "Assert Failure: file GR/GRScrollpane line 1985");
  // From column 5 a move of -5 would make column 0 the first, which is the row head, so it is
  // refused.
  EXPECT_EQ(run("gtPn.scrollLeftOrRight(-5);"), "error: Assert Failure: file GR/GRScrollpane line 1505");
  // Three columns of 80 pixels beside the row head of 16 fit in 260 (no
  // bar: the row head counts once), not in 250 (the bar starts at 3).
  EXPECT_EQ(
      run("gtPn.colLimitSet(3); long gtCol; for (gtCol = 1; gtCol <= 3; gtCol++) "
          "gtPn.colWidthCharsSet(gtCol, 10.0);\n"
          "0 <: gtPn.horzScrollResizeMaxAmt(260) <: \" \" <: gtPn.horzScrollResizeMaxAmt(257) <: \" \" <: "
          "gtPn.horzScrollResizeMaxAmt(250);"),
      "1 1 3");
}

TEST_F(GridWindow, DrawingACell) {
  using Create = grdDrawingArea *(*)(cQelWindow *);
  auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "_ZN14grdDrawingArea6createEP10cQelWindow"));
  ASSERT_NE(create, nullptr);
  grdDrawingArea *da = create(window_);
  // The cell attributes come from the column's default set. They need a font and the text type
  // before anything can be drawn.
  ASSERT_EQ(run("grdColAttr gtDw = new grdColAttr(); any gtCw = gtDw.defaultCellAttr();\n"
                "gtDw.defaultCellAttr().fontSet(new grdFont(\"Arial\", 10, cwStyleNormal)); "
                "gtDw.dataTypeSet(kGrdText);\n"
                "any gtRed = new cvmColor(\"red\"); any gtBlack = new cvmColor(\"black\");"),
            "");
  auto *cell = object<grdCellAttr>("gtCw");
  // Covers x from 10 to 69 and y from 10 to 29; the pixel positions below are chosen from these
  // bounds.
  cQelRectangle *rect = cQelRectangle::create(10, 10, 60, 20);
  // The background fills the whole cell; the text is drawn in the
  // foreground colour inside it.
  cell->drawCell(1, da, rect, Any("x"), object<cvmColor>("gtBlack"), object<cvmColor>("gtRed"), nullptr);
  HWND h = window_->toWindowHandle();
  // A point near the lower right corner, away from the single letter, so it shows the background
  // and not the text.
  EXPECT_EQ(wintest::Harness::pixel(h, 68, 28), RGB(255, 0, 0));
  // x = 75 is just outside the cell. It must look like a distant point that nothing was drawn on,
  // which shows that the fill stops at the rectangle.
  EXPECT_EQ(wintest::Harness::pixel(h, 75, 28), wintest::Harness::pixel(h, 150, 100));
  // Text too wide for a cell two lines high wraps at a space.
  auto inkRows = [&](int top, int bottom) {
    // Counts the pixel rows of the cell's width that hold ink. A dark red component tells black
    // text from the white background; the break makes a row count once however many dark pixels it
    // has.
    int rows = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 70; ++x)
        if (GetRValue(wintest::Harness::pixel(h, x, y)) < 128) {
          ++rows;
          break;
        }
    return rows;
  };
  // White is needed for this check because ink is recognised by its dark red component.
  ASSERT_EQ(run("any gtWhite = new cvmColor(\"white\");"), "");
  // The rectangle is 40 pixels high, from y 40 to 79. Ink near the top and again from 66 on means
  // the text went on to a second line and was not cut off at the right edge.
  cell->drawCell(1, da, cQelRectangle::create(10, 40, 60, 40), Any("wide wide wide wide"),
                 object<cvmColor>("gtBlack"), object<cvmColor>("gtWhite"), nullptr);
  EXPECT_GT(inkRows(40, 52), 0);
  EXPECT_GT(inkRows(66, 80), 0);
  // The same text in a cell 20 pixels high must still draw something within it.
  cell->drawCell(1, da, cQelRectangle::create(10, 90, 60, 20), Any("wide wide wide wide"),
                 object<cvmColor>("gtBlack"), object<cvmColor>("gtWhite"), nullptr);
  EXPECT_GT(inkRows(90, 110), 0);
  // 7 is no alignment, and the drawing stops with an assertion before choosing a position for the
  // text.
  EXPECT_EQ(errorOf([&] { cell->drawCellData(1, da, rect, Any("x"), kQelTypeString, 7); }),
            "Assert Failure: file GR/GRCellAttr line 579");
  // The check box bitmaps above hold 32 longs and the smiley one 8; an array of 16 is expected to
  // be refused when drawn as a bitmap.
  ASSERT_EQ(run("long[*] gtB16 = new long[16]; any gtB16a = gtB16;"), "");
  // The type number of bitmap libraries is read from the library's exported variable at run time,
  // so the test does not depend on its value.
  auto *bitmapID = static_cast<int16_t *>(dlsym(RTLD_DEFAULT, "gGrd_BitmapLibraryID"));
  ASSERT_NE(bitmapID, nullptr);
  EXPECT_EQ(errorOf([&] { cell->drawCellData(1, da, rect, globalAny("gtB16a"), *bitmapID, 0); }),
            "Assert Failure: file GR/GRCellAttr line 553");
}

} // namespace
namespace {

// The bars are windows of the toolkit: their paints validate them, so the
// display settles after the layout and after each scroll.
TEST_F(GridPane, ScrollingMovesTheFirstRowAndColumnAndSettles) {
  // Large enough limits that both directions really have something to scroll in this window.
  run("gtPn.colLimitSet(40); gtPn.rowLimitSet(100);");
  // The first check scrolls; the second finds nothing left to do.
  EXPECT_TRUE(hasValues(run, {{"gtPn.checkScrollConfig()", "TRUE"}, {"gtPn.checkScrollConfig()", "FALSE"}}));
  // Paints have to come to an end: a result below 100 is what counts as settled here. If a paint
  // kept causing another one, the count would run past it.
  EXPECT_LT(harness_.runUntilIdle(), 100);
  // From row 1 and column 1 the pane moves to 1 + 2 = 3 and 1 + 3 = 4, and both bars agree. Column
  // 4 now starts right behind the row heads at 16, and the first pixel below the column heads, 17,
  // belongs to row 3.
  EXPECT_EQ(
      run("gtPn.scrollUpOrDown(2); gtPn.scrollLeftOrRight(3);\n"
          "0 <: gtPn.firstRowDisplayed() <: gtPn.firstColDisplayed() <: \" \" <: gtPn.VScrollValue() <: "
          "gtPn.HScrollValue()\n"
          "  <: \" \" <: gtPn.colLoc(4) <: \" \" <: gtPn.colAtPoint(20) <: \" \" <: gtPn.rowAtPoint(17);"),
      "34 34 16 4 3");
  EXPECT_LT(harness_.runUntilIdle(), 100);
  // Exactly back to row 1, the smallest position, which isAtVertScrollMin has to recognise.
  run("gtPn.scrollUpOrDown(-2);");
  EXPECT_TRUE(hasValues(run, {{"gtPn.firstRowDisplayed()", "1"}, {"gtPn.isAtVertScrollMin()", "TRUE"}}));
  EXPECT_LT(harness_.runUntilIdle(), 100);
  // The bar is the toolkit's window object of its handle.
  EXPECT_EQ(Qel_wWindowObject(pane_->myVScroll->toWindowHandle()), pane_->myVScroll);
}

} // namespace
