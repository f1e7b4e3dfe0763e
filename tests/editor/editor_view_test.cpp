// The edit view: geometry, repainting with the inverted selection, the
// cursor, scrolling and the scroll-bar value space, as call sequences.
#include "editor_fixture.h"

namespace edtest {
namespace {

// Each line ends in a break, so n lines make n + 1 rows, the last one empty.
std::string numbered(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "line" + std::to_string(i) + "\n";
  return text;
}

TEST_F(EditorTest, GeometryCountsAPartlyVisibleRow) {
  // Built by hand and not with open(), which would clear the calls made by the first geometry
  // setup.
  view = new cQelEditWindow;
  // 644 is 80 columns of 8 pixels and 4 left over, and 100 is 6 rows of 16 and 4 left over. The
  // rest counts as a partly visible column and row, giving 81 and 7.
  view->width = 644;
  view->height = 100;
  view->scrollFlag = 1;
  view->verticalBar = view->horizontalBar = barSentinel();
  doc = Qel_EWNewDoc(view);
  view->document = doc;
  Qel_EWWinSetupGeometry(view);
  EXPECT_EQ(view->rows, 7);
  EXPECT_EQ(view->partialRow, 1);
  EXPECT_EQ(view->cols, 81);
  EXPECT_EQ(view->partialCol, 1);
  // The whole list is compared, so the order counts too. The first setup sets the vertical bar
  // before the horizontal one and passes 0 for notify; the resize below does it the other way
  // round and passes 1.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"bar V 0..0 = 0 p1.0000 n0", "bar H 0..177 = 0 p0.3164 n0",
                                                 "page V 5", "page H 20"}));
  // Resizing recomputes and sets both bars again.
  rec.calls.clear();
  // Both sizes are now exact multiples, 80 by 8 and 10 by 16, so no partial row or column remains.
  Qel_EWWinResize(view, 640, 160);
  EXPECT_EQ(view->rows, 10);
  EXPECT_EQ(view->partialRow, 0);
  EXPECT_EQ(view->cols, 80);
  EXPECT_EQ(rec.only("bar"),
            (std::vector<std::string>{"bar H 0..178 = 0 p0.3086 n1", "bar V 0..0 = 0 p1.0000 n1"}));
}

TEST_F(EditorTest, ScrollBarValueSpace) {
  struct Case {
    const char *name;
    std::int32_t width, height, lines, virtualLines, first;
    const char *bar;
    char which;
  };
  const std::vector<Case> table = {
      {"80 columns", 640, 160, 1, 0, 0, "bar H 0..178 = 0 p0.3086 n1", 'H'},
      {"300 columns", 2400, 160, 1, 0, 0, "bar H 0..0 = 0 p1.0000 n1", 'H'},
      {"plain lines", 640, 336, 100, 0, 0, "bar V 0..80 = 0 p0.2000 n1", 'V'},
      {"fewer lines than rows", 640, 336, 5, 0, 0, "bar V 0..0 = 0 p1.0000 n1", 'V'},
      {"virtual 64000", 640, 336, 100, 64000, 0, "bar V 0..31990 = 0 p0.0003 n1", 'V'},
      {"virtual value scaled", 640, 336, 100, 64000, 40, "bar V 0..31990 = 20 p0.0003 n1", 'V'},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    // Each case has its own view and document, since the size differs and the last case's line
    // counts must not carry over.
    open(8, c.width, c.height);
    doc->lineCount = 1;
    if (c.lines > 1)
      load(numbered(c.lines - 1));
    doc->virtualLineCount = c.virtualLines;
    rec.calls.clear();
    if (c.which == 'H')
      Qel_EWAdjustHorizontalScrollBar(view, c.first);
    else
      Qel_EWAdjustVerticalScrollBar(view, c.first);
    EXPECT_EQ(rec.only("bar"), std::vector<std::string>{c.bar});
    doc->virtualLineCount = 0;
    Qel_EWFreeWindow(view, 1);
    // The view is already freed. Left set, it would be freed again by TearDown after the last
    // case.
    view = nullptr;
  }
}

TEST_F(EditorTest, RepaintingARectanglePaintsTheRowsUnderIt) {
  // A height of 100 shows rows 0 to 5 in full and 4 pixels of row 6, which starts at 96.
  open(8, 640, 100);
  load(numbered(10));
  rec.calls.clear();
  // Only the partly visible last row.
  Qel_EWWinRepaint(view, 0, 96, 640, 4);
  EXPECT_EQ(rec.only("paint"), std::vector<std::string>{"paint 0,96 w640 h16 inv0+0 \"line6\""});
  // From a column, across two rows.
  rec.calls.clear();
  // The rectangle covers y 20 to 40 and so touches rows 1 and 2. Painting starts at its left
  // column, 16 / 8 = 2, but runs on to the right edge: 640 - 16 = 624 pixels, although the
  // rectangle is only 8 wide.
  Qel_EWWinRepaint(view, 16, 20, 8, 20);
  EXPECT_EQ(rec.only("paint"), (std::vector<std::string>{"paint 16,16 w624 h16 inv0+0 \"ne1\"",
                                                         "paint 16,32 w624 h16 inv0+0 \"ne2\""}));
  // Rows past the text are painted empty; the cursor goes off and on.
  Qel_EWSetSelection(doc, 0, 2, 0, 2, 0);
  load("a\n");
  rec.calls.clear();
  Qel_EWWinRepaintAll(view);
  EXPECT_EQ(rec.only("paint").size(), 7u);
  EXPECT_EQ(rec.calls.front(), "cursor 0");
  EXPECT_EQ(rec.calls.back(), "cursor 1");
}

TEST_F(EditorTest, TheSelectionIsPaintedInverted) {
  open(8, 640, 100);
  load(numbered(10));
  select(1, 2, 2, 3);
  rec.calls.clear();
  Qel_EWWinLinesRepaint(view, 0, 3);
  // Row 1 is inverted from column 2, 16 pixels in, to the right edge and not just to the end of
  // its text. Row 2 is inverted from 0 for 3 columns, 24 pixels.
  EXPECT_EQ(rec.only("paint"), (std::vector<std::string>{"paint 0,0 w640 h16 inv0+0 \"line0\"",
                                                         "paint 0,16 w640 h16 inv16+624 \"line1\"",
                                                         "paint 0,32 w640 h16 inv0+24 \"line2\""}));
  // A mark at column 257 inverts its row to the right edge.
  select(3, 0, 3, kEWPastEnd);
  rec.calls.clear();
  Qel_EWWinLinesRepaint(view, 3, 1);
  EXPECT_EQ(rec.only("paint"), std::vector<std::string>{"paint 0,48 w640 h16 inv0+640 \"line3\""});
}

TEST_F(EditorTest, TheCursorHidesWhileTextIsSelected) {
  open(8, 640, 100);
  load(numbered(3));
  Qel_EWSetSelection(doc, 1, 2, 1, 2, 1);
  // The cursor is drawn one pixel left of its cell: 2 * 8 - 1 = 15, at the top of row 1.
  EXPECT_EQ(rec.only("cursor at").back(), "cursor at 15,16");
  rec.calls.clear();
  select(1, 2, 1, 4);
  EXPECT_TRUE(rec.only("cursor at").empty());
  // The flag stays set while the selection keeps the cursor off the screen, so it does not tell
  // whether a cursor can be seen.
  EXPECT_EQ(doc->cursorShown, 1);
  rec.calls.clear();
  // Collapsing repaints the rows, and the cursor comes back with them.
  Qel_EWUndoSelection(doc, 1);
  EXPECT_EQ(rec.only("cursor at"), std::vector<std::string>{"cursor at 15,16"});
}

TEST_F(EditorTest, ScrollingMovesTheTextAndRepaintsTheStrip) {
  open(8, 640, 100);
  load(numbered(30));
  rec.calls.clear();
  Qel_EWWinScroll(view, 'V', 1);
  EXPECT_EQ(view->topLine, 1);
  // Only the six full rows move, 96 pixels.
  EXPECT_EQ(rec.only("scroll"), std::vector<std::string>{"scroll 0,0 640x96 by 0,-16"});
  // Two rows are painted although the view moved by one. The old row 6 showed just 4 pixels, so
  // there was no complete picture of it to move up to row 5.
  EXPECT_EQ(rec.only("paint"), (std::vector<std::string>{"paint 0,80 w640 h16 inv0+0 \"line6\"",
                                                         "paint 0,96 w640 h16 inv0+0 \"line7\""}));
  // Backward: the strip at the top.
  rec.calls.clear();
  Qel_EWWinScroll(view, 'V', -1);
  // Backwards all seven rows move, 7 * 16 = 112 pixels, and row 0 alone is uncovered.
  EXPECT_EQ(rec.only("scroll"), std::vector<std::string>{"scroll 0,0 640x112 by 0,16"});
  EXPECT_EQ(rec.only("paint"), std::vector<std::string>{"paint 0,0 w640 h16 inv0+0 \"line0\""});
  // A page or more, or a platform that cannot scroll: everything repainted.
  rec.calls.clear();
  Qel_EWWinScroll(view, 'V', 7);
  EXPECT_TRUE(rec.only("scroll").empty());
  EXPECT_EQ(rec.only("paint").size(), 7u);
  rec.scrollResult = 0;
  rec.calls.clear();
  Qel_EWWinScroll(view, 'H', 2);
  EXPECT_EQ(view->leftColumn, 2);
  EXPECT_EQ(rec.only("paint").size(), 7u);
  EXPECT_EQ(rec.only("paint").front(), "paint 0,0 w640 h16 inv0+0 \"ne7\"");
  // An axis other than V or H raises; it is not ignored.
  EXPECT_TRUE(raises([&] { Qel_EWWinScroll(view, 'X', 1); }));
}

TEST_F(EditorTest, TheCursorIsKeptVisible) {
  open(8, 640, 100); // 7 rows, 6 full
  load(numbered(40));
  Qel_EWSetSelection(doc, 10, 0, 10, 0, 0);
  Qel_EWEnsureCursorPosVisible(view, 0, 0);
  // Without centring the view moves just far enough to make the cursor's row the last full one: 10
  // - 6 + 1 = 5.
  EXPECT_EQ(view->topLine, 5);
  Qel_EWSetSelection(doc, 20, 0, 20, 0, 0);
  Qel_EWEnsureCursorPosVisible(view, 0, 1);
  // 15 would put row 20 on the last full row; centring goes half a view further, 7 / 2 = 3 rows.
  EXPECT_EQ(view->topLine, 15 + 3);
  EXPECT_EQ(view->vValue, 18);
  // Above the view with centring: half a view above the cursor.
  Qel_EWSetSelection(doc, 12, 0, 12, 0, 0);
  Qel_EWEnsureCursorPosVisible(view, 0, 1);
  EXPECT_EQ(view->topLine, 9);
  // Near the end centring stops at the last rows.
  Qel_EWSetSelection(doc, 40, 0, 40, 0, 0);
  Qel_EWEnsureCursorPosVisible(view, 0, 1);
  // 41 rows, of which the last six fill the full rows of the view: 35 to 40. Half a view above row
  // 40 would leave empty space below the text.
  EXPECT_EQ(view->topLine, 41 - 7 + 1);
}

TEST_F(EditorTest, TypingPastTheRightEdgeScrollsOneColumn) {
  open(8, 640, 100); // 80 columns
  load(std::string(79, 'w'));
  // Column 79 is the last one in view. The typed character takes the cursor to column 80, so the
  // view has to move by one.
  Qel_EWSetSelection(doc, 0, 79, 0, 79, 0);
  type("x");
  EXPECT_EQ(view->leftColumn, 1);
  // Home-left: a cursor left of the view within the first page shows column 0.
  Qel_EWSetSelection(doc, 0, 0, 0, 0, 0);
  Qel_EWEnsureCursorPosVisible(view, 1, 0);
  EXPECT_EQ(view->leftColumn, 0);
}

TEST_F(EditorTest, AReturnScrollsTheRowsBelowDown) {
  open(8, 640, 100);
  load(numbered(10));
  Qel_EWSetSelection(doc, 2, 5, 2, 5, 0);
  rec.calls.clear();
  Qel_EWEndLine(doc, 0);
  // Rows 3 to 6, 64 pixels from y = 48, move down by one row. Just the split row and the new empty
  // one are then painted.
  EXPECT_EQ(rec.only("scroll"), std::vector<std::string>{"scroll 0,48 640x64 by 0,16"});
  EXPECT_EQ(rec.only("paint"), (std::vector<std::string>{"paint 0,32 w640 h16 inv0+0 \"line2\"",
                                                         "paint 0,48 w640 h16 inv0+0 \"\""}));
  // The counter is not cleared together with the calls, so a report made by load() would show up
  // here too.
  EXPECT_EQ(rec.dirtyReports, 1);
}

TEST_F(EditorTest, AJoinRepaintsFromThePreviousRow) {
  open(8, 640, 100);
  load(numbered(10));
  Qel_EWSetSelection(doc, 2, 0, 2, 0, 0);
  rec.calls.clear();
  Qel_EWDeleteLeft(doc);
  std::vector<std::string> paints = rec.only("paint");
  ASSERT_EQ(paints.size(), 6u); // rows 1 to 6: the view's rows from the joined one
  // The rows below a join are painted again and not scrolled. Each shows the line after the one it
  // had, which brings "line7" to the last row.
  EXPECT_EQ(paints.front(), "paint 0,16 w640 h16 inv0+0 \"line1line2\"");
  EXPECT_EQ(paints.back(), "paint 0,96 w640 h16 inv0+0 \"line7\"");
  EXPECT_TRUE(rec.only("scroll").empty());
}

TEST_F(EditorTest, ASecondViewIsRepaintedToo) {
  open(8, 640, 100);
  load(numbered(5));
  // A smaller view without bars on the same document. The paint calls tell the two apart by their
  // width, 640 against 320.
  auto *second = new cQelEditWindow;
  second->width = 320;
  second->height = 48;
  second->document = doc;
  doc->secondWindow = second;
  Qel_EWWinSetupGeometry(second);
  Qel_EWSetSelection(doc, 1, 0, 1, 0, 0);
  rec.calls.clear();
  type("z");
  EXPECT_EQ(rec.only("paint"), (std::vector<std::string>{"paint 0,16 w640 h16 inv0+0 \"zline1\"",
                                                         "paint 0,16 w320 h16 inv0+0 \"zline1\""}));
  // Detached before it is freed, so that the document does not point to a dead view. The document
  // itself is still in use by the first view, which TearDown frees.
  doc->secondWindow = nullptr;
  Qel_EWFreeWindow(second, 0);
}

TEST_F(EditorTest, DirtyChangesReachTheViewsCallback) {
  // Static, so that the callback can reach it without capturing anything. It outlives the test,
  // which is why it is cleared first.
  static std::vector<int> seen;
  seen.clear();
  open();
  view->dirtyCallback = [](std::int32_t data, cQelEditWindow *, std::int16_t state) {
    seen.push_back(data * 10 + state);
  };
  view->dirtyData = 4;
  type("a");
  type("b");
  Qel_EWSetDirtyState(doc, 0);
  // Each entry is 4 * 10 + state: 41 for becoming dirty, 40 for the reset. The second letter adds
  // nothing because the document was dirty already.
  EXPECT_EQ(seen, (std::vector<int>{41, 40}));
}

} // namespace
} // namespace edtest
