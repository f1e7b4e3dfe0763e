// The grid library's dialogs: the visible-columns dialog moving labels and
// applying them, the go-to dialog refusing rows and scrolling its grid,
// the sort dialog moving keys between its two array grids.
// Each runs headless, either driven through its handlers or modally with
// a scripted user; the pictures are compared with golden images.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../winenv/winenv_fixture.h"
#include "GRGoToDlg.h"
#include "GRGrid.h"
#include "GRSortDlg.h"
#include "GRVisColsDlg.h"
#include "corelang/expglob.h"
#include "grid_lang_fixture.h"
#include "support/dialogscript.h"
#include "support/langvalues.h"
#include "winenv/wcombobx.h"
#include "winenv/wdlg.h"
#include "winenv/wlistbx.h"
#include "winenv/wpushb.h"
#include "winenv/wtexted.h"

namespace {

const char *const kClasses = R"(
class dgGrid : grdGrid {
  dgGrid(cwWindow parent, long cols);
  any subClassFetchData(long col, long row);
};
dgGrid::dgGrid(cwWindow parent, long cols) : grdGrid(parent, 0, 0, 380, 200, cols, 100, FALSE, TRUE) {}
any dgGrid::subClassFetchData(long col, long row) { return sprintf("%c%d", 64 + col, row); }
class dgOwner : cwScreenWindow {
  public: dgGrid grid;
  dgOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
dgOwner::dgOwner() : cwScreenWindow("grid", 0, 0, 400, 220, TRUE, cwWinDefaultStyle, cwCoordsPixels) {}
void dgOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (grid != NIL && code < 1000) grid.handleMessage(source, message, param1, param2);
}
// The items of a list, a selected one marked with "*".
string dgList(cwListBox l) {
  string s = ""; string mark; long i; long j; short[*] sel = l.selectedPositions();
  for (i = 0; i < l.nItems(); i++) {
    mark = "";
    if (sel != NIL) for (j = 0; j < sel.nElements(); j++) if (sel[j] == i) mark = "*";
    s = sprintf("%s%s%s ", s, l.item(i), mark);
  }
  return s;
}
string dgLabels(string[*] labels) {
  string s = ""; long i;
  for (i = 0; i < labels.nElements(); i++) s = sprintf("%s%s ", s, labels[i]);
  return s;
}
string dgState(grdColsVisibleDlg d) { return sprintf("%s| %s", dgList(d.colsShown), dgList(d.colsHidden)); }
// A visible-columns dialog over the grid, initialised as its modal run would.
grdColsVisibleDlg dgOpen(grdGrid g) {
  grdColsVisibleDlg d = new grdColsVisibleDlg();
  d.userDataSet(g);
  d.handleMessage(d, cwWinDialogInit, 0, NIL);
  return d;
}
// A subclass whose handler runs before the compiled one.
class dgVisDlg : grdColsVisibleDlg {
  public: string log;
  dgVisDlg();
  void hideAll_Click();
};
dgVisDlg::dgVisDlg() : grdColsVisibleDlg() { log = ""; }
void dgVisDlg::hideAll_Click() { log = sprintf("%shideAll ", log); grdColsVisibleDlg::hideAll_Click(); }
void dgSelect(cwListBox l, long pos) { l.selectItem(pos, TRUE, TRUE); }
string dgCells(grdGrid g) {
  string s = ""; long r; long c;
  for (r = 1; r <= g.rowLimit(); r++) {
    for (c = 1; c <= g.colLimit(); c++) { if (c > 1) s = sprintf("%s:", s); s = sprintf("%s%s", s, g.dataGetAsString(c, r)); }
    s = sprintf("%s ", s);
  }
  return s;
}
string dgSort(grdSortDlg d) { return sprintf("%s| %s", dgCells(d.myNonSortedGrid), dgCells(d.mySortOrderGrid)); }
string dgOrder(any[*] so) {
  string[*] names = so[0]; string[*] dirs = so[1]; long i; string s = sprintf("%d:", so.nElements());
  for (i = 0; i < names.nElements(); i++) s = sprintf("%s%s/%s ", s, names[i], dirs[i]);
  return s;
}
any[*] dgOrderOf(string a, string b) {
  any[*] so = new any[2]; string[*] names = new string[2]; string[*] dirs = new string[2];
  names[0] = a; names[1] = b; dirs[0] = "0"; dirs[1] = "1"; so[0] = names; so[1] = dirs;
  return so;
}
any[*] dgNoOrder() { any[*] so = new any[2]; so[0] = new string[0]; so[1] = new string[0]; return so; }
string[*] dgRest() { string[*] rest = new string[3]; rest[0] = "Size"; rest[1] = "Kind"; rest[2] = "Owner"; return rest; }
)";

class GridDialog : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses, "dgOwner dgW = new dgOwner(); dgGrid dgG = new dgGrid(dgW, 6); dgW.grid = dgG; long c;\n"
                    "for (c = 1; c <= 6; c++) dgG.colLabelSet(c, sprintf(\"C%d\", c));");
    harness_.runUntilIdle();
  }
  void TearDown() override {
    harness_.onIdle({});
    gQel_MessageLoopLevel = 0;
    GridLangTest::TearDown();
  }
  // Hides the columns named, shows the others.
  static void hide(const std::vector<int> &cols) {
    std::string text = "for (c = 1; c <= 6; c++) dgG.colVisibleSet(c, TRUE, FALSE);";
    for (int c : cols)
      text += " dgG.colVisibleSet(" + std::to_string(c) + ", FALSE, FALSE);";
    ASSERT_EQ(run(text), "");
  }
  static std::string shownInGrid() { return run("0 <: dgLabels(dgG.visibleColsByLabel(TRUE));"); }

  // Runs the steps one per idle turn of whatever modal loop waits.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness_.onIdle([this] {
      if (step_ < steps_.size()) {
        steps_[step_++]();
        return true;
      }
      if (step_++ == steps_.size()) {
        ADD_FAILURE() << "a loop still waits after the script";
        if (auto *d = static_cast<cQelDialogWindow *>(gQel_ModalDialog))
          d->endModal();
        if (HWND dlg = wintest::topDialog())
          PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        PostMessage(nullptr, WM_NULL, 0, 0);
        return true;
      }
      return false;
    });
  }
  // As dgState shows it, read from the native lists.
  static std::string state(grdColsVisibleDlg *d) { return list(d->colsShown) + "| " + list(d->colsHidden); }
  static std::string list(cQelListBox *l) {
    std::int32_t *sel = nullptr, count = 0;
    l->selectedPositions(&sel, &count);
    std::string out;
    for (std::int32_t i = 0; i < l->nItems(); ++i) {
      out += l->itemText(i);
      for (std::int32_t j = 0; j < count; ++j)
        if (sel[j] == i)
          out += "*";
      out += " ";
    }
    if (sel)
      l->freeSelectedPositionsList(sel, count);
    return out;
  }
  void click(cQelWindow *control) { harness_.click(control->toWindowHandle(), 4, 4); }
  template <class D>
  static D *modal() {
    return static_cast<D *>(static_cast<cQelDialogWindow *>(gQel_ModalDialog));
  }
  void expectPicture(cQelWindow *dlg, const std::string &name) {
    harness_.runUntilIdle();
    std::string png = ::testing::TempDir() + "latticore_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(dlg->toWindowHandle(), png));
    winenvtest::expectMatchesGolden(png, name);
  }

  std::vector<std::function<void()>> steps_;
  std::size_t step_ = 0;
};

// ---- Visible columns ----

TEST_F(GridDialog, TheListsStartFromTheGrid) {
  hide({2, 5});
  EXPECT_EQ(run("0 <: dgState(dgOpen(dgG));"), "C1* C3 C4 C6 | C2 C5 ");
  // With every column hidden the shown list is empty and the first hidden
  // label is selected.
  hide({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(run("0 <: dgState(dgOpen(dgG));"), "| C1* C2 C3 C4 C5 C6 ");
  // Without a grid as user data there is nothing to show.
  EXPECT_EQ(
      run("grdColsVisibleDlg d = new grdColsVisibleDlg(); d.handleMessage(d, cwWinDialogInit, 0, NIL);"),
      "error: The user data of grdColsVisibleDlg must be a grid");
}

TEST_F(GridDialog, MovingLabelsKeepsGridOrder) {
  struct Case {
    std::vector<int> hidden;
    const char *moves, *state;
  } cases[] = {
      // One hidden label back goes in front of the first hidden one further
      // right; the next hidden label is selected and the shown list not.
      {{2, 4, 6},
       "dgSelect(d.colsHidden, 1); d.handleMessage(d.colsHidden, cwWinValueChanged, 1, NIL);"
       "d.handleMessage(d.showOne, cwWinButtonClick, 0, NIL);",
       "C1 C3 C4 C5 | C2 C6* "},
      // The first and the fifth column, not neighbours: one block in front
      // of the sixth column's label, after those of the second to fourth.
      {{2, 3, 4, 6},
       "dgSelect(d.colsShown, 1); d.handleMessage(d.hideOne, cwWinButtonClick, 0, NIL);",
       "| C2 C3 C4 C1 C5 C6 "},
      // The only shown label moved leaves the shown list empty.
      {{1, 2, 4, 5, 6}, "d.handleMessage(d.hideOne, cwWinButtonClick, 0, NIL);", "| C1 C2 C3 C4 C5 C6 "},
      // Selecting in one list clears the other; ">" then finds nothing.
      {{2, 5}, "d.handleMessage(d.hideAll, cwWinButtonClick, 0, NIL);", "| C2* C5 C1 C3 C4 C6 "},
      {{2, 5}, "d.handleMessage(d.showAll, cwWinButtonClick, 0, NIL);", "C1* C3 C4 C6 C2 C5 | "},
      {{},
       "d.handleMessage(d.showAll, cwWinButtonClick, 0, NIL); d.handleMessage(d.showOne, cwWinButtonClick, "
       "0, NIL);",
       "C1* C2 C3 C4 C5 C6 | "},
      {{2},
       "dgSelect(d.colsHidden, 0); d.handleMessage(d.colsHidden, cwWinValueChanged, 0, NIL);"
       "d.handleMessage(d.hideOne, cwWinButtonClick, 0, NIL);",
       "C1 C3 C4 C5 C6 | C2* "},
  };
  for (const Case &c : cases) {
    hide(c.hidden);
    EXPECT_EQ(run(std::string("grdColsVisibleDlg d = dgOpen(dgG); ") + c.moves + " 0 <: dgState(d);"),
              c.state)
        << c.moves;
  }
  // The lists alone changed: the grid shows what it showed.
  EXPECT_EQ(shownInGrid(), "C1 C3 C4 C5 C6 ");
}

TEST_F(GridDialog, OkAppliesTheListsAndALabelTwiceActsOnTheColumnFoundFirst) {
  hide({2, 3, 4, 6});
  EXPECT_EQ(run("grdColsVisibleDlg d = dgOpen(dgG); d.handleMessage(d.hideAll, cwWinButtonClick, 0, NIL);\n"
                "d.handleMessage(d.showOne, cwWinButtonClick, 0, NIL);\n"
                "d.handleMessage(d.okButton, cwWinButtonClick, 0, NIL); 0 <: dgState(d);"),
            "C2 | C3* C4 C6 C1 C5 ");
  EXPECT_EQ(shownInGrid(), "C2 ");
  // Columns 1 and 3 both "A": the later position counts for the lists, the
  // grid's own lookup (the first "A") for the visibility.
  ASSERT_EQ(run("dgG.colLabelSet(1, \"A\"); dgG.colLabelSet(3, \"A\");"), "");
  hide({2, 3});
  EXPECT_EQ(run("grdColsVisibleDlg d = dgOpen(dgG); 0 <: dgState(d) <: \"/\" <: d.myLabels.lookup(\"A\");\n"
                "dgSelect(d.colsHidden, 1); d.handleMessage(d.showOne, cwWinButtonClick, 0, NIL);\n"
                "0 <: \"/\" <: dgState(d); d.handleMessage(d.okButton, cwWinButtonClick, 0, NIL);"),
            "A* C4 C5 C6 | C2 A /2/A A C4 C5 C6 | C2* ");
  EXPECT_TRUE(hasValues(run, {{"dgG.colVisible(1)", "TRUE"}, {"dgG.colVisible(3)", "FALSE"}}));
}

TEST_F(GridDialog, CancelAfterMovesLeavesTheGridAsItWas) {
  hide({2, 5});
  ASSERT_EQ(run("grdColsVisibleDlg dgD = new grdColsVisibleDlg(dgW); dgD.userDataSet(dgG);"), "");
  std::string during;
  script({[&] {
            auto *d = modal<grdColsVisibleDlg>();
            ASSERT_NE(d, nullptr);
            click(d->hideAll);
          },
          [&] {
            auto *d = modal<grdColsVisibleDlg>();
            d->colsHidden->selectItem(3, 1, 0, 0);
            click(d->showOne);
          },
          [&] { click(modal<grdColsVisibleDlg>()->showAll); },
          [&] { click(modal<grdColsVisibleDlg>()->hideOne); },
          [&] {
            during = state(modal<grdColsVisibleDlg>());
            expectPicture(modal<grdColsVisibleDlg>(), "grid_cols_visible_dlg");
            click(modal<grdColsVisibleDlg>()->cancelButton);
          }});
  EXPECT_EQ(run("dgD.doModal(); 0 <: dgState(dgD);"), "C2* C5 C1 C4 C6 | C3 ");
  EXPECT_EQ(during, "C2* C5 C1 C4 C6 | C3 ");
  EXPECT_EQ(shownInGrid(), "C1 C3 C4 C6 ");
}

TEST_F(GridDialog, ALanguageSubclassTakesPartInTheDispatch) {
  hide({2});
  EXPECT_EQ(run("dgVisDlg dgV = new dgVisDlg(); dgV.userDataSet(dgG); dgV.handleMessage(dgV, "
                "cwWinDialogInit, 0, NIL);\n"
                "dgV.handleMessage(dgV.hideAll, cwWinButtonClick, 0, NIL); 0 <: dgV.log <: dgState(dgV);"),
            "hideAll | C2* C1 C3 C4 C5 C6 ");
}

// ---- Go to ----

TEST_F(GridDialog, GoToRefusesRowsThatAreNoNumberAboveZero) {
  ASSERT_EQ(run("dgG.colHeadTypeSet(kHeadLabel);"), "");
  std::vector<std::string> alerts;
  std::vector<std::function<void()>> steps;
  // A row past 32 bits is refused too, not wrapped into another row.
  for (const char *row : {"0", "-3", "abc", "", "4294967297"}) {
    steps.push_back([this, row] {
      auto *d = modal<GoToRowColDlg>();
      ASSERT_NE(d, nullptr);
      d->rowNumber->textSet(row);
      click(d->okButton);
    });
    steps.push_back([&] {
      HWND alert = wintest::topDialog();
      ASSERT_NE(alert, nullptr);
      char text[128];
      GetWindowText(GetDlgItem(alert, 801), text, sizeof text);
      alerts.push_back(text);
      wintest::clickDialogItem(harness_, alert, IDOK);
    });
  }
  steps.push_back([this] {
    auto *d = modal<GoToRowColDlg>();
    ASSERT_NE(d, nullptr);
    d->colGoto->textSet("C5");
    d->rowNumber->textSet("40");
    expectPicture(d, "grid_goto_dlg");
    click(d->okButton);
  });
  script(steps);
  EXPECT_EQ(run("dgG.scrollToDlg(); 0 <: dgG.lastRowFullyDisplayed() <: \" \" <: dgG.isColDisplayed(5);"),
            "40 TRUE");
  ASSERT_EQ(alerts.size(), 5u);
  for (const std::string &a : alerts)
    EXPECT_EQ(a, "Row must be a number greater than 0");
}

TEST_F(GridDialog, GoToWithoutAColumnScrollsTheRowsAndCancelNothing) {
  ASSERT_EQ(run("dgG.colHeadTypeSet(kHeadLabel);"), "");
  std::string shown;
  script({[&] {
    auto *d = modal<GoToRowColDlg>();
    ASSERT_NE(d, nullptr);
    shown = std::string(d->colGoto->text()) + "/" + d->rowNumber->text() + "/" +
            std::to_string(d->colGoto->nItems());
    d->colGoto->textSet("");
    d->rowNumber->textSet("12");
    click(d->okButton);
  }});
  EXPECT_EQ(run("dgG.colVisibleSet(2, FALSE, FALSE); dgG.scrollToDlg(); 0 <: dgG.lastRowFullyDisplayed();"),
            "12");
  // The first shown column and row are offered; hidden columns are not.
  EXPECT_EQ(shown, "C1/1/5");
  script({[&] { click(modal<GoToRowColDlg>()->cancelButton); }});
  EXPECT_EQ(run("dgG.scrollToDlg(\"C3\", 90); 0 <: dgG.lastRowFullyDisplayed();"), "12");
}

TEST_F(GridDialog, AClosedGoToDialogAnswersNoCell) {
  ASSERT_EQ(run("GoToRowColDlg dgT = new GoToRowColDlg(dgW); dgT.colsSet(dgG.labelsGet());\n"
                "dgT.defColSet(\"C2\"); dgT.defRowSet(5);"),
            "");
  EXPECT_EQ(run("0 <: dgT.colGet() <: \"/\" <: dgT.rowGet();"), "C2/5");
  script({[] { PostMessage(modal<GoToRowColDlg>()->toShellWindowHandle(), WM_CLOSE, 0, 0); }});
  EXPECT_EQ(run("dgT.doModal(); 0 <: \"[\" <: dgT.colGet() <: \"]\" <: dgT.rowGet();"), "[]-1");
}

TEST_F(GridDialog, GoToNeedsLabelsAsColumnHeads) {
  EXPECT_EQ(run("dgG.scrollToDlg();"), "error: Assert Failure: file GR/GRGrid line 902");
}

// ---- Sort order ----

TEST_F(GridDialog, SortKeysMoveBetweenTheLists) {
  ASSERT_EQ(run("grdSortDlg dgS = new grdSortDlg(dgW); any[*] dgSo = dgOrderOf(\"Name\", \"Date\");\n"
                "dgS.init(dgSo, dgRest());"),
            "");
  EXPECT_EQ(run("0 <: dgSort(dgS);"), "Size Kind Owner | Name:0 Date:1 ");
  struct Case {
    const char *step, *state;
  } cases[] = {
      // ">" appends the selected columns in the order of selectedRows, each
      // with the up arrow.
      {"dgS.myNonSortedGrid.selectRows(1, 1); dgS.myNonSortedGrid.selectRows(3, 3);"
       "dgS.handleMessage(dgS.addOneSortOrder, cwWinButtonClick, 0, NIL);",
       "Kind | Name:0 Date:1 Size:0 Owner:0 "},
      // "<" drops the direction of a key moved back.
      {"dgS.mySortOrderGrid.selectRows(2, 2); dgS.handleMessage(dgS.addOneColumns, cwWinButtonClick, 0, "
       "NIL);",
       "Kind Date | Name:0 Size:0 Owner:0 "},
      // A double click in a list moves its selected rows to the other; one
      // on a head (row -1 is none) does nothing.
      {"dgS.myNonSortedGrid.selectRows(1, 1);"
       "dgS.handleMessage(dgS.myNonSortedGrid, kGrdCBDoubleClick, 0, new grdPoint(1, -1));",
       "Kind Date | Name:0 Size:0 Owner:0 "},
      {"dgS.handleMessage(dgS.myNonSortedGrid, kGrdCBDoubleClick, 0, new grdPoint(1, 1));",
       "Date | Name:0 Size:0 Owner:0 Kind:0 "},
      // "<<" returns every key in sort order, whatever is selected.
      {"dgS.mySortOrderGrid.selectRows(3, 3); dgS.handleMessage(dgS.addAllColumns, cwWinButtonClick, 0, "
       "NIL);",
       "Date Name Size Owner Kind | "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string(c.step) + " 0 <: dgSort(dgS);"), c.state) << c.step;
  // OK with no keys left yields two empty columns; the array given is
  // untouched by the moves.
  EXPECT_EQ(run("dgS.handleMessage(dgS.okButton, cwWinButtonClick, 0, NIL);\n"
                "0 <: dgOrder(dgS.sortOrder()) <: \"/\" <: dgOrder(dgSo);"),
            "2:/2:Name/0 Date/1 ");
}

TEST_F(GridDialog, SortCancelKeepsTheOrderGivenAndOkTakesTheEdited) {
  ASSERT_EQ(run("grdSortDlg dgS = new grdSortDlg(dgW); any[*] dgSo = dgOrderOf(\"Name\", \"Date\");\n"
                "dgS.init(dgSo, dgRest());"),
            "");
  script({[&] {
            auto *d = modal<grdSortDlg>();
            ASSERT_NE(d, nullptr);
            d->myNonSortedGrid->selectRows(kGrdVirtual, 2, 2);
            click(d->addOneSortOrder);
          },
          [&] {
            expectPicture(modal<grdSortDlg>(), "grid_sort_dlg");
            click(modal<grdSortDlg>()->cancelButton);
          }});
  // Cancel answers the very array given, as it was given.
  EXPECT_EQ(run("dgS.doModal(); 0 <: dgOrder(dgS.sortOrder()) <: (dgS.sortOrder() == dgSo);"),
            "2:Name/0 Date/1 1");
  script({[&] { click(modal<grdSortDlg>()->okButton); }});
  EXPECT_EQ(run("dgS.doModal(); 0 <: dgOrder(dgS.sortOrder());"), "2:Name/0 Date/1 Kind/0 ");
  // An empty order shows an empty list and gives two empty columns back.
  EXPECT_EQ(run("dgS = new grdSortDlg(dgW); dgS.init(dgNoOrder(), dgRest()); 0 <: dgSort(dgS);"),
            "Size Kind Owner | ");
  script({[&] { click(modal<grdSortDlg>()->okButton); }});
  EXPECT_EQ(run("dgS.doModal(); 0 <: dgOrder(dgS.sortOrder());"), "2:");
}

} // namespace
