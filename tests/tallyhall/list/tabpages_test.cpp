// Tabbed pages: the tabs a container makes from its pages and labels, their
// sizes, activation by the mouse and by status changes, deletion of the
// active tab, the checks on indexes, and the tabs drawn headless.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corelang/langcpp.h"
#include "graphics/point.h"
#include "list/KTTabPages.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"

namespace {

const char *const kClasses = R"(
class tpOwner : cwScreenWindow { public: string log; tpOwner(long w, long h); };
tpOwner::tpOwner(long w, long h) : cwScreenWindow("tabs", 0, 0, w, h, TRUE, cwWinDefaultStyle, cwCoordsPixels) {
  log = "";
}
void tpChanged(tabPages t, long index) { tpOwner o = t.parent(); o.log = sprintf("%s%d ", o.log, index); }
void tpToLast(tabPages t, long index) {
  tpOwner o = t.parent(); o.log = sprintf("%s%d>2 ", o.log, index); t.activeTabSet(2);
}
)";

class TabPages : public ViewsTest {
protected:
  void SetUp() override {
    start(kClasses, "tpOwner tpW = new tpOwner(400, 300);\n"
                    "cwGroupBox tpA = new cwGroupBox(tpW, 20, 40, 200, 100);\n"
                    "cwGroupBox tpB = new cwGroupBox(tpW, 20, 40, 150, 80);\n"
                    "tabPages tpT = new tabPages(tpW, 10, 10, 380, 280, new cwGroupBox[*] = {tpA, tpB},\n"
                    "  new string[*] = {\"List\", \"Item Details\", \"Third\"});");
  }

  // The last tabbed pages made in the last screen window.
  tabPages *tabs() {
    const std::int16_t id = Qel_FindOrAddObjectType("tabPages", 0);
    tabPages *found = nullptr;
    for (cQelWindow *c = lastScreenWindow()->myFirstChild; c; c = c->myNextSibling)
      if (c->typeID() == id)
        found = static_cast<tabPages *>(c);
    return found;
  }
  // A plain click (or one with modifiers) in the middle of a tab's rectangle.
  void click(int pressOn, int releaseOn, std::int32_t mods = 0) {
    tabPages *t = tabs();
    auto middle = [&](int i) {
      cQelRectangle *r = t->tabRect(i);
      return cQelPoint::create(r->X() + r->Width() / 2, r->Y() + r->Height() / 2);
    };
    t->handleMouseDown(1, middle(pressOn), mods);
    t->handleMouseUp(1, middle(releaseOn), mods);
  }
  std::string state() { return run("0 <: tpT.activeTab() <: \" \" <: tpW.log; tpW.log = \"\";"); }
};

TEST_F(TabPages, PagesAndLabelsMakeTheTabs) {
  EXPECT_TRUE(hasValues(run, {{"tpT.numTabs()", "3"},
                              {"tpT.activeTab()", "0"},
                              {"tpT.getPage(2) == NIL", "1"},
                              {"tpA.isVisible()", "TRUE"},
                              {"tpB.isVisible()", "FALSE"},
                              {"tpT.findPage(\"Item Details\") == tpB", "1"},
                              {"tpT.findPage(\"item details\") == NIL", "1"}}));
  ASSERT_EQ(run("tpT.appendTab(NIL, \"Fourth\", \"four\");"), "");
  EXPECT_TRUE(hasValues(run, {{"tpT.tabTagToIndex(\"four\")", "3"},
                              {"tpT.tabTagToIndex(\"none\")", "-1"},
                              {"tpT.text(3)", "Fourth"}}));
  // Pages stay centred in the page area at their natural size.
  cQelRectangle *P = tabs()->pageDisplayRect();
  EXPECT_EQ(run("0 <: tpA.xPos() <: \",\" <: tpA.yPos();"),
            std::to_string(std::lround(10 + P->X() + (P->Width() - 200) / 2 + 1)) + "," +
                std::to_string(std::lround(10 + P->Y() + (P->Height() - 100) / 2 + 1)));
}

// Variable tabs are the label's width plus two corners and 7 pixels, at
// least 30; fixed tabs share the row, the first ones taking the pixels left.
TEST_F(TabPages, TabSizes) {
  tabPages *t = tabs();
  ASSERT_EQ(run("tpT.textSet(0, \"\"); tpT.labelFontSet(\"Courier New\", 10, 0);"), "");
  EXPECT_EQ(t->tabSize(0), 30);
  // A size of the fixed-pitch font at which five characters are 40 pixels.
  bool found = false;
  for (double size = 8; size <= 20 && !found; size += 0.5) {
    t->labelFontSet(1, const_cast<char *>("Courier New"), size, 0);
    found = std::trunc(t->stringWidth("ABCDE", 0, 5)) == 40;
  }
  ASSERT_TRUE(found);
  ASSERT_EQ(run("tpT.textSet(1, \"ABCDE\");"), "");
  EXPECT_EQ(t->tabSize(1), 63);

  ASSERT_EQ(
      run("tpOwner tpW2 = new tpOwner(400, 200);\n"
          "tabPages tpF = new tabPages(tpW2, 0, 0, 302, 100, NIL, new string[*] = {\"a\", \"b\", \"c\"});\n"
          "tpF.fixedSizeSet(TRUE);"),
      "");
  t = tabs();
  EXPECT_EQ(t->tabSize(0), 99);
  EXPECT_EQ(t->tabSize(1), 99);
  EXPECT_EQ(t->tabSize(2), 98);
  EXPECT_EQ(t->tabRect(2)->X(), 1 + 99 + 2 + 99 + 2);
  ASSERT_EQ(run("tpF.tabStatusSet(1, kTabHidden);"), "");
  EXPECT_EQ(t->tabSize(0), 149);
  EXPECT_EQ(t->tabSize(1), 0);
  EXPECT_EQ(t->tabRect(1), nullptr);
  EXPECT_EQ(t->tabSize(2), 149);
}

TEST_F(TabPages, TabsThatDoNotFitHaveNoRectangle) {
  ASSERT_EQ(run("tpT.textSet(2, \"A label far too long to have room on the row of this area\");"), "");
  tabPages *t = tabs();
  EXPECT_NE(t->tabRect(1), nullptr);
  EXPECT_EQ(t->tabRect(2), nullptr);
  t->handleMouseDown(1, cQelPoint::create(370, 20), 0);
  EXPECT_EQ(t->myMouseDownTab, -1);
}

TEST_F(TabPages, ClicksActivateEnabledTabs) {
  ASSERT_EQ(run("tpT.registerCallOut(kCallOutTabChanged, tpChanged);"), "");
  click(1, 1);
  EXPECT_EQ(state(), "1 1 ");
  EXPECT_TRUE(hasValues(run, {{"tpA.isVisible()", "FALSE"}, {"tpB.isVisible()", "TRUE"}}));
  click(0, 1);    // pressed on one tab, released on another
  click(0, 0, 1); // with Shift
  EXPECT_EQ(state(), "1 ");
  ASSERT_EQ(run("tpT.tabStatusSet(0, kTabDisabled);"), "");
  click(0, 0);
  EXPECT_EQ(state(), "1 ");
  // The call-out may choose another tab.
  ASSERT_EQ(run("tpT.tabStatusSet(0, kTabEnabled); tpT.registerCallOut(kCallOutTabChanged, tpToLast);"), "");
  click(0, 0);
  // (its own activeTabSet tells it again)
  EXPECT_EQ(state(), "2 0>2 2>2 ");
  EXPECT_TRUE(hasValues(run, {{"tpA.isVisible()", "FALSE"}, {"tpB.isVisible()", "FALSE"}}));
}

TEST_F(TabPages, SharedPageStaysShown) {
  ASSERT_EQ(run("tpT.setPage(tpA, 2); tpT.activeTabSet(2);"), "");
  EXPECT_TRUE(
      hasValues(run, {{"tpT.activeTab()", "2"}, {"tpA.isVisible()", "TRUE"}, {"tpA.isEnabled()", "TRUE"}}));
}

TEST_F(TabPages, HidingTheActiveTab) {
  ASSERT_EQ(run("tpT.tabStatusSet(0, kTabHidden);"), "");
  EXPECT_TRUE(hasValues(run, {{"tpT.activeTab()", "1"},
                              {"tpA.isVisible()", "FALSE"},
                              {"tpB.isVisible()", "TRUE"},
                              {"tpT.numVisibleTabs()", "2"}}));
  ASSERT_EQ(run("tpT.tabStatusSet(2, kTabDisabled); tpT.tabStatusSet(1, kTabHidden);"), "");
  EXPECT_TRUE(hasValues(run, {{"tpT.activeTab()", "-1"}, {"tpB.isVisible()", "FALSE"}}));
}

// The active tab deleted: its page goes, the first enabled tab left takes
// over; none left, no tab is active.
TEST_F(TabPages, DeletingTheActiveTab) {
  ASSERT_EQ(run("tpT.activeTabSet(1); tpT.tabStatusSet(0, kTabDisabled); tpT.deleteTab(1);"), "");
  EXPECT_TRUE(hasValues(run, {{"tpT.numTabs()", "2"},
                              {"tpT.activeTab()", "1"},
                              {"tpT.tabStatus(1)", "kTabEnabled"},
                              {"tpT.text(1)", "Third"},
                              {"tpB.isVisible()", "FALSE"}}));
  ASSERT_EQ(run("tpT.deleteTab(1);"), "");
  EXPECT_TRUE(hasValues(run, {{"tpT.numTabs()", "1"}, {"tpT.activeTab()", "-1"}}));
  // A tab before the active one: the active tab keeps its page.
  ASSERT_EQ(run("tpT.tabStatusSet(0, kTabEnabled); tpT.appendTab(tpB, \"B\"); tpT.activeTabSet(1); "
                "tpT.deleteTab(0);"),
            "");
  EXPECT_TRUE(
      hasValues(run, {{"tpT.numTabs()", "1"}, {"tpT.activeTab()", "0"}, {"tpB.isVisible()", "TRUE"}}));
}

TEST_F(TabPages, IndexesAndValuesAreChecked) {
  struct Case {
    const char *call;
  } cases[] = {{"tpT.activeTabSet(3);"},
               {"tpT.deleteTab(-1);"},
               {"tpT.tabStatusSet(0, 4);"},
               {"tpT.tabColorSet(kIndividualForeColor, NIL, 9);"},
               {"tpT.registerCallOut(2, tpChanged);"},
               {"tpT.insertTab(NIL, \"x\", 3);"},
               {"tpT.relativePosSet(new cwRectangle(0.5, 0, 0.6, 1));"}};
  for (const Case &c : cases)
    EXPECT_EQ(run(c.call).rfind("error: Assert Failure: file KTTabPages line ", 0), 0u) << c.call;
}

// Each setter's bounds: the edge values are taken and read back, the values
// just past them fail the check and leave the property as it was.
TEST_F(TabPages, SettersHoldTheirBounds) {
  struct Case {
    const char *property, *taken, *refused;
  } cases[] = {{"tabSeparation", "0", "-1"},
               {"tabRowHeight", "0", "-1"},
               {"cornerSize", "0", "-1"},
               {"shape", "kTabChamfered", "kTabChamfered - 1"},
               {"shape", "kTabSlanted", "kTabSlanted + 1"},
               {"orientation", "kOrientBottom", "kOrientBottom - 1"},
               {"orientation", "kOrientRight", "kOrientRight + 1"},
               {"labelAlignment", "kAlignLeft", "kAlignLeft - 1"},
               {"labelAlignment", "kAlignCenter", "kAlignCenter + 1"}};
  for (const Case &c : cases) {
    const std::string set = std::string("tpT.") + c.property + "Set(";
    const std::string get = std::string("tpT.") + c.property + "()";
    EXPECT_EQ(run(set + c.taken + ");"), "") << c.property << " " << c.taken;
    const std::string want = run(std::string("0 <: ") + c.taken + ";");
    EXPECT_EQ(run("0 <: " + get + ";"), want) << c.property << " " << c.taken;
    EXPECT_EQ(run(set + c.refused + ");").rfind("error: Assert Failure: file KTTabPages line ", 0), 0u)
        << c.property << " " << c.refused;
    EXPECT_EQ(run("0 <: " + get + ";"), want) << c.property << " after " << c.refused;
  }
}

TEST_F(TabPages, ColoursAreCopied) {
  ASSERT_EQ(run("cRGB tpC = new cRGB(\"red\"); tpT.tabColorSet(kIndividualBackColor, tpC, 1);\n"
                "tpC.myColorName = \"green\";"),
            "");
  EXPECT_TRUE(hasValues(run, {{"tpT.tabColor(kIndividualBackColor, 1).myColorName", "red"},
                              {"tpT.tabColor(kActiveBackColor) == NIL", "1"},
                              {"tpT.tabColor(kActiveForeColor).myColorName", "black"}}));
}

TEST_F(TabPages, UpdatesInsideThePageDrawNoTab) {
  settle();
  tabPages *t = tabs();
  cQelRectangle *P = t->pageDisplayRect();
  // An update strictly inside the page area leaves the tab row alone: the
  // row erased beforehand stays erased.
  t->eraseAllTabs();
  t->handleUpdate(1, cQelRectangle::create(P->X() + 5, P->Y() + 5, 20, 20));
  expectPicture("tabs_erased_row");
  t->handleUpdate(1, cQelRectangle::create(0, 0, 380, 40));
  expectPicture("tabs_top_first");
}

TEST_F(TabPages, Pictures) {
  ASSERT_EQ(run("tpT.tabStatusSet(2, kTabDisabled); tpT.activeTabSet(1);"), "");
  expectPicture("tabs_top_active_second");
  ASSERT_EQ(run("tpT.shapeSet(kTabChamfered); tpT.orientationSet(kOrientBottom); "
                "tpT.tabColorSet(kIndividualBackColor, new cRGB(\"\", 0.8, 0.9, 1.0), 0);"),
            "");
  expectPicture("tabs_bottom_chamfered");
  ASSERT_EQ(run("tpT.shapeSet(kTabSquared); tpT.orientationSet(kOrientLeft); tpT.fixedSizeSet(TRUE);"), "");
  expectPicture("tabs_left_squared_fixed");
}

} // namespace
