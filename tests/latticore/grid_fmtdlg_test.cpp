// The cell format dialog run modally on a grid from the language, the
// user's choices scripted on its controls: what OK writes for columns,
// whole rows and the whole grid, Cancel leaving the grid alone, and a
// number that does not read raising the conversion error.
#include <gtest/gtest.h>

#include <string>

#include "GRCellFmtDlg.h"
#include "GRColorDlg.h"
#include "GRGrid.h"
#include "GRGridFormatter.h"
#include "grid_dialog_fixture.h"
#include "support/langvalues.h"
#include "win32/winbutton.h"
#include "winenv/wcombobx.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"

namespace {

// cwWindowMessage codes.

const char *const kClasses = R"(
class fdGrid : grdGrid {
  fdGrid(cwWindow parent);
  any subClassFetchData(long col, long row);
};
fdGrid::fdGrid(cwWindow parent) : grdGrid(parent, 0, 0, 380, 200, 4, 10, FALSE, TRUE) {}
any fdGrid::subClassFetchData(long col, long row) { return col * 1000.25 + row; }
// What the grid's attributes say, column by column, as data types: the
// columns' defaults, then the own attributes of rows 1 to 4 ("-" for none).
string fdTypes(fdGrid g) {
  string s = ""; long c; long r; grdCellAttr a;
  for (c = 1; c <= 4; c++) s = sprintf("%s%d", s, g.colCellAttrGet(c).gridFormatter().dataTypeGet());
  s = sprintf("%s ", s);
  for (r = 1; r <= 4; r++) {
    for (c = 1; c <= 4; c++) {
      a = g.cellAttrGet(c, r, FALSE, FALSE);
      if (a == NIL) s = sprintf("%s-", s); else s = sprintf("%s%d", s, a.gridFormatter().dataTypeGet());
    }
    s = sprintf("%s ", s);
  }
  return sprintf("%s%d", s, g.defCellAttrGet().gridFormatter().dataTypeGet());
}
)";

// A typical test queues its steps with script() first and then runs language text that opens the
// dialog. doModal holds that text until a step closes the dialog, so the steps are the only place
// where the controls can be driven or read. What the test compares afterwards is the text printed
// once doModal has returned.
class FormatDialog : public GridDialogTest {
protected:
  // All four columns start as text, so an unformatted grid prints as "2222 ---- ---- ---- ---- 0":
  // the column types, the cells of rows 1 to 4, then the grid default. Expected strings in the
  // tests are best read as differences from that one.
  void SetUp() override {
    start(kClasses,
          "cwScreenWindow fdW = new cwScreenWindow(\"fmt\", 0, 0, 400, 220, TRUE, cwWinDefaultStyle,\n"
          "  cwCoordsPixels);\n"
          "fdGrid fdG = new fdGrid(fdW); fdG.colLabelSet(2, \"Price\");\n"
          "long fdC; for (fdC = 1; fdC <= 4; fdC++) fdG.colDataTypeSet(fdC, kGrdText);");
  }
  // Selects (language text on fdG), runs the dialog and answers fdTypes
  // and what `after` prints.
  static std::string runDialog(const std::string &select, const std::string &after = "") {
    // The selection is cleared first because one test may call this more than once on the same
    // fdG. The grid is printed only after the dialog is destroyed, so the result shows what was
    // written to the grid and not what the dialog still held. `after` is appended as further
    // statements, and its output follows the fdTypes string directly, which is why callers print a
    // space first.
    return run("fdG.unselectAll(); " + select +
               "\ngrdCellFmtDlg fdD = new grdCellFmtDlg(fdW); fdD.userDataSet(fdG); fdD.doModal();\n"
               "fdD.destroy(); 0 <: fdTypes(fdG);" +
               after);
  }
  static grdCellFmtDlg *dialog() { return modal<grdCellFmtDlg>(); }
  // Hands the dialog a child notification directly, without a mouse or keyboard event, so it works
  // only while the format dialog is the running modal one.
  static void notify(cQelWindow *control, std::int32_t message) {
    dialog()->handleChildNotify(control, message, -1, nullptr);
  }
  // Selects the entry and then sends the value-changed notification explicitly, so that the dialog
  // reacts to the choice and swaps its text group for the number group.
  static void chooseNumber() {
    dialog()->dataType->uSelectItem(1, 1, 0, 0);
    notify(dialog()->dataType, kQelValueChangedEvent);
  }
  // Unlike notify, this goes through the button's own message handler, so the radio button
  // processes the click itself before the dialog hears of it.
  static void clickRadio(cQelRadioButton *b) { b->handleWIN32Message(BN_CLICKED, 0, 0); }
  // IsWindowVisible also requires every parent window to be visible, so the answer means something
  // only while the dialog is on screen. Comparing with 0 gives a bool, which std::to_string prints
  // as 0 or 1.
  static bool shown(cQelWindow *w) { return IsWindowVisible(w->toWindowHandle()) != 0; }
};

// Data types: 1 number, 2 text.
TEST_F(FormatDialog, NumberOnSelectedColumnsWritesANumberFormatter) {
  std::string opened, chosen;
  // The group flags are read before and after the choice: "10" means the text group is shown and
  // the number group hidden, "01" the reverse. The picture is left to a second step, after the
  // changes of the first.
  script({[&] {
            grdCellFmtDlg *d = dialog();
            opened = std::string(d->dataType->uText()) + " " + std::to_string(shown(d->textGroup)) +
                     std::to_string(shown(d->numberGroup)) + " " + d->dataTypeLabel->label();
            chooseNumber();
            clickRadio(d->decimal);
            chosen = std::to_string(shown(d->textGroup)) + std::to_string(shown(d->numberGroup)) + " " +
                     d->groupFormatLabel->label();
          },
          [] {
            expectPicture(dialog(), "cell_format_number");
            notify(dialog()->okButton, kQelClickEvent);
          }});
  // Columns 2 and 3 turn from 2 to 1 while no cell gets an attribute and the default stays 0. The
  // last 1 is the radio button value read from column 3, which shows that the decimal choice
  // reached the far end of the selection too.
  EXPECT_EQ(runDialog("fdG.selectCols(2, 3);",
                      " 0 <: \" \" <: fdG.colCellAttrGet(3).gridFormatter().radioButtonGet();"),
            "2112 ---- ---- ---- ---- 0 1");
  EXPECT_EQ(opened, "Text 10 Selected Columns:");
  EXPECT_EQ(chosen, "01 Number Formatting:");
}

TEST_F(FormatDialog, OneColumnShowsItsLabelForRenaming) {
  std::string label;
  script({[&] {
    grdCellFmtDlg *d = dialog();
    label = std::string(d->dataTypeLabel->label()) + " " + d->columnData->uText();
    // No notification is sent by the test for this field; the new label is expected in the grid
    // once OK has been handled.
    d->columnData->textSet("Cost");
    chooseNumber();
    notify(d->okButton, kQelClickEvent);
  }});
  EXPECT_EQ(runDialog("fdG.selectCols(2, 2);", " 0 <: \" \" <: fdG.colLabel(2);"),
            "2122 ---- ---- ---- ---- 0 Cost");
  EXPECT_EQ(label, "Column: Price");
}

TEST_F(FormatDialog, CancelLeavesTheGridUnchanged) {
  // Two different settings are changed before Cancel, the data type and the alignment, so the
  // check covers both the formatter and the attribute that holds it.
  script({[] {
    chooseNumber();
    clickRadio(dialog()->rightJustify);
    notify(dialog()->cancelButton, kQelClickEvent);
  }});
  EXPECT_EQ(runDialog("fdG.selectCols(1, 4);", " 0 <: \" \" <: fdG.colCellAttrGet(1).textAlign();"),
            "2222 ---- ---- ---- ---- 0 kGrdAlignLeft");
}

TEST_F(FormatDialog, TheWholeGridTakesTheFormat) {
  script({[] {
    EXPECT_EQ(std::string(dialog()->dataTypeLabel->label()), "All Columns");
    chooseNumber();
    notify(dialog()->okButton, kQelClickEvent);
  }});
  // Here the final digit changes from 0 to 1 as well: formatting the whole grid writes the default
  // attribute along with the four columns, and still creates no cell attributes.
  EXPECT_EQ(runDialog("fdG.selectionsGet().selectGrid();"), "1111 ---- ---- ---- ---- 1");
}

TEST_F(FormatDialog, WholeRowsFormatEveryCellOfTheRowsOnly) {
  // Rows are written cell by cell: the columns stay 2222 and rows 2 and 3 print 1111 each, eight
  // cell attributes in all. Cell (3, 2) has its attribute before the dialog opens, and the closing
  // 1 says that the same object is still there afterwards.
  script({[] {
    chooseNumber();
    notify(dialog()->okButton, kQelClickEvent);
  }});
  // A cell with an attribute of its own keeps it, formatted in place.
  EXPECT_EQ(runDialog("fdG.cellAttrGet(3, 2, FALSE, TRUE).textAlignSet(kGrdAlignRight); grdCellAttr fdOwn = "
                      "fdG.cellAttrGet(3, 2, FALSE, FALSE);\nfdG.selectRows(2, 3);",
                      " 0 <: \" \" <: (fdOwn == fdG.cellAttrGet(3, 2, FALSE, FALSE));"),
            "2222 ---- 1111 1111 ---- 0 1");
}

TEST_F(FormatDialog, NumbersThatDoNotReadRaiseTheConversionErrorAndTheDialogStaysOpen) {
  std::string state;
  script({[&] {
            grdCellFmtDlg *d = dialog();
            chooseNumber();
            d->decimalPlaces->uTextSet("x");
            // Setting the text is followed by an explicit change call on the control, which is
            // what makes the unreadable entry get converted.
            d->decimalPlaces->handleValueChanged();
            d->fontSize->uTextSet("big");
            d->fontSize->handleValueChanged();
            // Read while the dialog is still up: 0 means it has not been told to finish, and 3 is
            // the decimal count the column had before, so the failed conversion did not overwrite
            // it.
            state = std::to_string(d->myModalDone) + " " +
                    std::to_string(d->myFormatter->decimalPlacesGet(kGrdVirtual));
          },
          [] { notify(dialog()->okButton, kQelClickEvent); }});
  // The decimal count is set before the dialog opens, giving the failed entry a known value to
  // leave behind. OK still writes the number type, hence 1222, together with the untouched 3.
  EXPECT_EQ(runDialog("fdG.selectCols(1, 1); fdG.colCellAttrGet(1).gridFormatter().decimalPlacesSet(3);",
                      " 0 <: \" \" <: fdG.colCellAttrGet(1).gridFormatter().decimalPlacesGet();"),
            // The conversion errors are shown on the error display (standard error).
            "1222 ---- ---- ---- ---- 0 3");
  EXPECT_EQ(state, "0 3");
}

// The cases share one dialog object, so their order matters. The first must run before any grid is
// given; the last relies on the grid from the third case's init, since without it the "has no
// grid" error would come up instead of the assertion.
TEST_F(FormatDialog, TheSelectionStepsCheckTheirKindAndTheirGrid) {
  struct Case {
    const char *call, *error;
  } cases[] = {
      {"fdX.makeFormatter(1);", "error: The cell format dialog has no grid: init gives it one"},
      {"fdX.init(NIL);", "error: The cell format dialog needs a grdGrid as its user data"},
      {"fdX.init(fdG); fdX.makeFormatter(3);", "error: Assert Failure: file GR/GRCellFmtDlg line 462"},
      {"fdX.makeFormatter(6);", "error: Assert Failure: file GR/GRCellFmtDlg line 462"},
  };
  ASSERT_EQ(run("grdCellFmtDlg fdX = new grdCellFmtDlg(fdW);"), "");
  for (const Case &c : cases)
    EXPECT_EQ(run(c.call), c.error) << c.call;
  // The dialog must still be destroyed without an error after the four failed calls.
  EXPECT_EQ(run("fdX.destroy();"), "");
}

// The text colour set through the colour dialog reaches the grid only with
// OK.
TEST_F(FormatDialog, AColourSetInTheColourDialogIsWrittenOnlyOnOK) {
  // Cancel runs first because both passes use the same grid: after an OK pass column 1 would
  // already hold the designer colour, and the Cancel expectation of "name 0" could not be met.
  for (bool ok : {false, true}) {
    // The notification in the first step opens the colour dialog on top of the format dialog, so
    // the second step runs against the colour dialog and the third finds the format dialog in
    // front again.
    script({[] { notify(dialog()->button8, kQelClickEvent); },
            [] {
              auto *c = modal<cvmColorDialog>();
              c->rb_designerColor->handleWIN32Message(BN_CLICKED, 0, 0);
              // The slider value and the colour level differ by one here: 2 on the slider is read
              // back from the grid as red level 1.
              c->sb_redLevel->valueSet(2);
              c->handleChildNotify(c->sb_redLevel, 101, 2, nullptr);
              c->handleChildNotify(c->pb_ok, kQelClickEvent, 0, nullptr);
            },
            [ok] { notify(ok ? dialog()->okButton : dialog()->cancelButton, kQelClickEvent); }});
    EXPECT_EQ(runDialog("fdG.selectCols(1, 1);",
                        " cvmColor fdFore = fdG.colCellAttrGet(1).foreColor();\n"
                        "0 <: \" \" <: fdFore.modeGet() <: \" \" <: fdFore.redLevelGet();"),
              ok ? "2222 ---- ---- ---- ---- 0 designer 1" : "2222 ---- ---- ---- ---- 0 name 0")
        << ok;
  }
}

TEST_F(FormatDialog, ColumnHeadsTakeTheEditedAttributeOnOK) {
  std::string label;
  // The 0 after the label says that the data type list is disabled for heads, so only attribute
  // settings such as the alignment are changed.
  script({[&] {
    label = std::string(dialog()->dataTypeLabel->label()) + " " +
            std::to_string(dialog()->dataType->isEnabled() != 0);
    clickRadio(dialog()->rightJustify);
    notify(dialog()->okButton, kQelClickEvent);
  }});
  // The head selection is made by hand in this test, so the closing text also takes it back. The
  // column and cell types must stay as they were, with only the head attribute's alignment
  // changed.
  EXPECT_EQ(
      runDialog(
          "fdG.selectionsGet().selectColHeaders(TRUE);",
          " 0 <: \" \" <: fdG.colHeadCellAttr().textAlign(); fdG.selectionsGet().selectColHeaders(FALSE);"),
      "2222 ---- ---- ---- ---- 0 kGrdAlignRight");
  EXPECT_EQ(label, "Column Headers: 0");
}

// The grid's own entries open the dialog: on the selection, with change
// recording on while it runs, and on the heads, marked only meanwhile.
TEST_F(FormatDialog, TheGridsFormatSelectedCellsRunsTheDialogOnTheSelection) {
  std::string seen;
  script({[&] {
    grdCellFmtDlg *d = dialog();
    char title[64] = "";
    GetWindowText(d->toShellWindowHandle(), title, sizeof title);
    // The two trailing flags are 1 when the grid is recording changes and when the dialog's owner
    // is the grid's own screen window.
    seen = std::string(title) + " " + d->dataTypeLabel->label() + " " +
           std::to_string(d->myGrid->recordingChanges(kGrdVirtual)) + " " +
           std::to_string(d->myOwnerWindow == d->myGrid->myScreenWindowParent);
    chooseNumber();
    notify(d->okButton, kQelClickEvent);
  }});
  // Recording is read again after the call and must be FALSE, showing that it was switched on only
  // for the run of the dialog.
  EXPECT_EQ(run("fdG.unselectAll(); fdG.selectCols(2, 3); fdG.formatSelectedCells();\n"
                "0 <: fdTypes(fdG) <: \" \" <: fdG.recordingChanges();"),
            "2112 ---- ---- ---- ---- 0 FALSE");
  EXPECT_EQ(seen, "Format Cells Selected Columns: 1 1");
}

TEST_F(FormatDialog, TheGridsFormatHeadersEntriesChangeTheHeadsOnly) {
  struct Case {
    const char *call, *attr, *label;
  } cases[] = {
      {"fdG.formatColHeaders();", "colHeadCellAttr", "Column Headers: 0"},
      {"fdG.formatRowHeaders();", "rowHeadCellAttr", "Row Headers: 0"},
  };
  for (const Case &c : cases) {
    std::string label;
    script({[&] {
      label = std::string(dialog()->dataTypeLabel->label()) + " " +
              std::to_string(dialog()->dataType->isEnabled() != 0);
      clickRadio(dialog()->rightJustify);
      notify(dialog()->okButton, kQelClickEvent);
    }});
    // Column 1 is selected beforehand as a control: afterwards it must still be selected and still
    // left-aligned, which shows that the heads were formatted in place of the selection, not in
    // addition to it.
    run(std::string("fdG.unselectAll(); fdG.selectCols(1, 1); ") + c.call);
    EXPECT_TRUE(hasValues(run, {{std::string("fdG.") + c.attr + "().textAlign()", "kGrdAlignRight"},
                                {"fdG.colCellAttrGet(1).textAlign()", "kGrdAlignLeft"},
                                {"fdG.selectionsGet().isColHeadersSelected()", "FALSE"},
                                {"fdG.selectionsGet().isRowHeadersSelected()", "FALSE"},
                                {"fdG.isColSelected(1)", "TRUE"}}))
        << c.call;
    EXPECT_EQ(label, c.label) << c.call;
  }
}

// A double click opens the dialog only where the program allows cell
// formatting; either way it leaves no edit to start.
TEST_F(FormatDialog, ADoubleClickOpensTheDialogWhenFormattingIsAllowed) {
  for (int allowed : {0, 1}) {
    // The step counts its own runs, so when formatting is not allowed a count of 0 proves that no
    // dialog appeared. Cancel keeps the first pass from affecting the second, and recording must
    // be off after both.
    int opened = 0;
    script({[&] {
      ++opened;
      notify(dialog()->cancelButton, kQelClickEvent);
    }});
    EXPECT_EQ(run(std::string("fdG.allowedEditTypeSet(kCfgCellFmt, ") + (allowed ? "TRUE" : "FALSE") +
                  "); fdG.unselectAll(); fdG.selectCols(2, 2);\n"
                  "fdG.doDoubleClick(new cwPoint(5, 5)); 0 <: fdG.recordingChanges();"),
              "FALSE");
    EXPECT_EQ(opened, allowed) << allowed;
  }
}

} // namespace
