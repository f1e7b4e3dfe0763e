// Selection by mouse, special clicks and search: clicks, double and triple
// clicks, drags and shift-clicks on given pixels, the callbacks with their
// codes, the search and the identifier test.
#include "editor_fixture.h"

#include "editor/ewselect.h"

namespace edtest {
namespace {

struct Call {
  std::string text;
  std::int16_t code;
};
std::vector<Call> gCalls;

void record(std::int32_t, cQelEditWindow *, char *text, std::int16_t length, std::int16_t code) {
  gCalls.push_back({std::string(text, static_cast<std::size_t>(length)), code});
}

// 8-pixel characters and 16-pixel rows, no margins.
class SelectTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    gCalls.clear();
  }
  static std::int32_t px(int col) { return col * 8; }
  static std::int32_t py(int row) { return row * 16 + 3; }
  void click(int row, int col, std::int16_t mods = 0, bool count = true) {
    Qel_EWBeginSelect(view, px(col), py(row), count ? 1 : 0, mods, nullptr);
  }
  void drag(int row, int col) { Qel_EWAdjustSelect(view, px(col), py(row)); }
  void release() { Qel_EWEndSelect(view); }
  std::vector<int> sel() const { return {doc->cursorRow, doc->cursorCol, doc->markRow, doc->markCol}; }
};

TEST_F(SelectTest, PointsSnapToCharacterBoundariesAndTabStops) {
  open(8);
  load("ab\tx\nshort");
  struct Case {
    std::int32_t x, y;
    int row, col;
  };
  const std::vector<Case> table = {
      {3 * 8, 3, 0, 2}, {6 * 8, 3, 0, 8}, {3 * 8 - 5, 3, 0, 2}, {3, 3, 0, 0},
      {5, 3, 0, 1},     {400, 19, 1, 5},  {10, 150, 1, 5},      {-20, -20, 0, 0},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    std::int32_t row;
    std::int16_t col;
    Qel_EWXYtoRowCol(doc, c.x, c.y, &row, &col, nullptr, nullptr);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
  }
}

TEST_F(SelectTest, ClicksSelectCharacterWordAndLine) {
  open(8);
  load("x = foo_bar + 1\nnext");
  click(0, 6);
  EXPECT_EQ(sel(), (std::vector<int>{0, 6, 0, 6}));
  click(0, 6);
  EXPECT_EQ(sel(), (std::vector<int>{0, 4, 0, 11}));
  EXPECT_EQ(doc->clickUnit, 2);
  // Dragging to the "1" extends by words; back inside keeps the word alone.
  drag(0, 14);
  EXPECT_EQ(sel(), (std::vector<int>{0, 4, 0, 15}));
  drag(0, 5);
  EXPECT_EQ(sel(), (std::vector<int>{0, 4, 0, 11}));
  drag(0, 1);
  EXPECT_EQ(sel(), (std::vector<int>{0, 0, 0, 11}));
  release();
  // The next counted click at the last drag spot advances a word selection
  // to the line; a fresh series goes character, word, line.
  click(0, 1);
  EXPECT_EQ(doc->clickUnit, 3);
  click(0, 1, 0, false);
  click(0, 1);
  EXPECT_EQ(doc->clickUnit, 2);
  click(0, 1);
  EXPECT_EQ(sel(), (std::vector<int>{0, 0, 0, kEWPastEnd}));
  drag(1, 2);
  EXPECT_EQ(sel(), (std::vector<int>{0, 0, 1, kEWPastEnd}));
  release();
  // A click not counted, or elsewhere, is a single click again.
  click(1, 2, 0, false);
  EXPECT_EQ(doc->clickUnit, 1);
  EXPECT_EQ(doc->lastCommand, 0);
}

TEST_F(SelectTest, CharacterDragsAndShiftClicksAreOrderedOnRelease) {
  open(8);
  load("hello world\nsecond line");
  click(1, 4);
  drag(0, 2);
  EXPECT_EQ(sel(), (std::vector<int>{1, 4, 0, 2})); // either order while dragging
  release();
  EXPECT_EQ(sel(), (std::vector<int>{0, 2, 1, 4}));
  // A shift-click before the cursor keeps the old mark as the fixed end.
  Qel_EWExtendSelect(view, px(0), py(0));
  release();
  EXPECT_EQ(sel(), (std::vector<int>{0, 0, 1, 4}));
  Qel_EWExtendSelect(view, px(6), py(1));
  release();
  EXPECT_EQ(sel(), (std::vector<int>{0, 0, 1, 6}));
}

TEST_F(SelectTest, DraggingBelowTheViewScrollsOneRowPerStep) {
  open(8, 640, 160);
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "line " + std::to_string(i) + "\n";
  load(text);
  click(2, 0);
  ASSERT_EQ(view->topLine, 0);
  drag(12, 0);
  EXPECT_EQ(view->topLine, 1);
  Qel_EWAdjustSelect(view, px(0), py(12)); // a timer tick at the same point
  EXPECT_EQ(view->topLine, 2);
  doc->specialFlags = kEWSpecialMouseOff;
  drag(13, 0);
  EXPECT_EQ(view->topLine, 2);
}

TEST_F(SelectTest, SpecialClicksCallBackWithTheirCodes) {
  open(8);
  load("call foo_bar now");
  // Word: the word stays selected.
  Qel_EWSetSpecialHandling(view, 7, 0x49, record);
  click(0, 6);
  click(0, 6);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].text, "foo_bar");
  EXPECT_EQ(gCalls[0].code, 1);
  EXPECT_EQ(sel(), (std::vector<int>{0, 5, 0, 12}));
  // Control double click: code 8; with 0x2000 the mapped modifiers (2).
  click(0, 1, kEWClickControl, false);
  click(0, 1, kEWClickControl);
  EXPECT_EQ(gCalls.back().code, 8);
  Qel_EWSetSpecialHandling(view, 7, 0x2049, record);
  click(0, 1, kEWClickControl, false);
  click(0, 1, kEWClickControl);
  EXPECT_EQ(gCalls.back().text, "call");
  EXPECT_EQ(gCalls.back().code, 2);
  // Line: called back with the line; no selection is left.
  gCalls.clear();
  Qel_EWSetSpecialHandling(view, 7, 0x92, record);
  click(0, 14, 0, false);
  click(0, 14);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].text, "call foo_bar now");
  EXPECT_EQ(gCalls[0].code, 2);
  EXPECT_FALSE(Qel_EWHasSelection(doc));
  // A Control click with 0x4 calls back with the line, code 4.
  Qel_EWSetSpecialHandling(view, 7, 0x4, record);
  click(0, 3, kEWClickControl, false);
  EXPECT_EQ(gCalls.back().code, 4);
  // Mouse selection switched off.
  gCalls.clear();
  Qel_EWSetSpecialHandling(view, 7, 0x149, record);
  click(0, 1);
  click(0, 1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(SelectTest, StyledWordsWidenAndGateTheCallback) {
  open(8);
  load("");
  // "ab.cd" styled Special (1) on a.cd, then " ef" plain.
  Qel_EWSetStyle(doc, 1);
  type("ab.cd");
  Qel_EWSetStyle(doc, 0);
  type(" ef");
  // 0x200 widens the word over the Special neighbours; 0x800 calls back
  // only for an all-Special word.
  Qel_EWSetSpecialHandling(view, 0, 0xA01, record);
  click(0, 1, 0, false);
  click(0, 1);
  EXPECT_EQ(sel(), (std::vector<int>{0, 0, 0, 5}));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].text, "ab.cd");
  click(0, 7, 0, false);
  click(0, 7);
  EXPECT_EQ(sel(), (std::vector<int>{0, 6, 0, 8}));
  EXPECT_EQ(gCalls.size(), 1u);
}

struct FindCase {
  const char *name;
  std::int16_t flags;
  const char *text;
  int fromRow, fromCol, selEnd; // selEnd > fromCol: a selection on the row
  int found, row, col;
};

TEST_F(SelectTest, SearchHonoursWordsWrapAndDirection) {
  open(8);
  load("pan and an\nab Ab ab\nlast an");
  const std::vector<FindCase> table = {
      {"plain", 0, "an", 0, 0, 0, 1, 0, 1},
      {"whole word", kEWFindWholeWord, "an", 0, 0, 0, 1, 0, 8},
      {"case folded", 0, "AB", 1, 1, 0, 1, 1, 3},
      {"case sensitive", kEWFindCase, "Ab", 1, 4, 0, 0, 0, 0},
      {"selection moves past the match", 0, "ab", 1, 0, 2, 1, 1, 3},
      {"no wrap", 0, "pan", 1, 0, 0, 0, 0, 0},
      {"wrap", kEWFindWrap, "pan", 1, 0, 0, 1, 0, 0},
      {"backwards", kEWFindBackwards, "ab", 1, 5, 0, 1, 1, 3},
      {"backwards with selection", kEWFindBackwards, "ab", 1, 6, 8, 1, 1, 3},
      {"backwards wrap", kEWFindBackwards | kEWFindWrap | kEWFindWholeWord, "an", 0, 1, 0, 1, 2, 5},
      {"empty", 0, "", 0, 0, 0, 0, 0, 0},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    Qel_EWSetSelection(doc, c.fromRow, static_cast<std::int16_t>(c.fromCol), c.fromRow,
                       static_cast<std::int16_t>(std::max(c.fromCol, c.selEnd)), 0);
    std::int32_t row = -1;
    std::int16_t col = -1, length = -1;
    EXPECT_EQ(Qel_EWFindNext(view, c.flags, c.text, &row, &col, &length), c.found);
    if (c.found) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(col, c.col);
      EXPECT_EQ(length, static_cast<std::int16_t>(std::strlen(c.text)));
    }
    EXPECT_EQ(doc->cursorRow, c.fromRow);
  }
}

TEST_F(SelectTest, IdentifierTest) {
  open(8);
  load("a = $foo_1 + 2x;");
  struct Case {
    int start, end, result;
  };
  const std::vector<Case> table = {
      {4, 10, 1}, {0, 1, 1}, {5, 10, 0}, {4, 9, 0}, {13, 15, 0}, {14, 15, 0}, {2, 2, 0}, {2, 5, 0},
  };
  for (const auto &c : table) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
    Qel_EWSetSelection(doc, 0, static_cast<std::int16_t>(c.start), 0, static_cast<std::int16_t>(c.end), 0);
    EXPECT_EQ(Qel_EWIdentifierIsSelected(doc), c.result);
  }
}

} // namespace
} // namespace edtest
