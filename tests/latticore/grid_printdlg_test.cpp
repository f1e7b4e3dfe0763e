// The grid print dialog on the headless display, answered by script: OK
// runs the printer's job dialog and then writes the attributes; Cancel,
// of the dialog or of the job dialog, leaves them; and the dialog's
// picture against its golden image.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../winenv/winenv_fixture.h"
#include "GRPrintDlg.h"
#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "grid_lang_fixture.h"
#include "support/dialogscript.h"
#include "win32/wincommdlg.h"
#include "win32/windlg.h"
#include "win32/winprint.h"
#include "winenv/wcheckb.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wtexted.h"

namespace {

const char *const kClasses = R"(
string gdAttrs(grdPrintAttr a) {
  if (a == NIL) return "none";
  return sprintf("margins %g %g %g %g pages %d-%d fit %dx%d rows %d-%d [%s] [%s] wrap %d", a.myLeftMargin,
                 a.myRightMargin, a.myTopMargin, a.myBottomMargin, a.myPageBegin, a.myPageEnd, a.myFitIntoX,
                 a.myFitIntoY, a.myRowBegin, a.myRowEnd, a.myHeader, a.myFooter, a.myMultColRows);
}
)";

class GridPrintDialog : public GridLangTest {
protected:
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    gQel->Printer = nullptr;
    start(kClasses, "grdPrinterWindow gdD = new grdPrinterWindow();");
  }
  void TearDown() override {
    harness_.onIdle({});
    run("gdD.destroy();");
    gQel->Printer = nullptr;
    GridLangTest::TearDown();
  }
  // Runs the steps one per idle turn of whatever modal loop waits.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness_.onIdle([this] {
      if (step_ >= steps_.size())
        return false;
      steps_[step_++]();
      return true;
    });
  }
  static grdPrinterWindow *dialog() { return static_cast<grdPrinterWindow *>(gQel_ModalDialog); }
  // A click, and a message after it so that the modal loop looks again.
  static void click(cQelWindow *control) {
    grdPrinterWindow *d = dialog();
    d->handleChildNotify(control, kQelClickEvent, 0, nullptr);
    PostMessage(d->toWindowHandle(), WM_NULL, 0, 0);
  }
  // Selects a radio button or toggles the check box, as a click does.
  static void choose(cQelControl *control) {
    control->valueSet(control->value() ? 0 : 1);
    dialog()->handleChildNotify(control, kQelValueChangedEvent, control->value(), nullptr);
  }
  // The printer's job dialog: a file for the PDF, then OK (or Cancel).
  std::function<void()> jobDialog(bool ok) {
    return [this, ok] {
      HWND job = wintest::topDialog();
      ASSERT_NE(job, nullptr);
      SetDlgItemText(job, IDC_PRINTFILE, (::testing::TempDir() + "griddlg.pdf").c_str());
      wintest::clickDialogItem(harness_, job, ok ? IDOK : IDCANCEL);
      if (grdPrinterWindow *d = dialog())
        PostMessage(d->toWindowHandle(), WM_NULL, 0, 0);
    };
  }
  std::vector<std::function<void()>> steps_;
  std::size_t step_ = 0;
};

TEST_F(GridPrintDialog, OkWithNothingTouchedGivesTheDefaults) {
  script({[] { click(dialog()->okButton); }, jobDialog(true)});
  ASSERT_EQ(run("gdD.doModal();"), "");
  EXPECT_EQ(run("0 <: gdAttrs(gdD.printerAttr());"),
            "margins 0.5 0.5 0.5 0.5 pages 1-0 fit 0x0 rows 1-0 [] [] wrap 0");
}

TEST_F(GridPrintDialog, OkTakesWhatReadsAsNumbersAndTheChosenRanges) {
  script({[] {
            grdPrinterWindow *d = dialog();
            d->leftMargin->textSet("1");
            d->rightMargin->textSet("0.75");
            d->topMargin->textSet("abc");
            d->bottomMargin->textSet("");
            choose(d->fromPageToPage);
            d->fromPage->textSet("2");
            d->toPage->textSet("x");
            choose(d->fromToRow);
            d->fromRow->textSet("5");
            d->toRow->textSet("9");
            d->pageHeader->textSet("Page %PAGE");
            d->pageFooter->textSet("Grid");
            click(d->okButton);
          },
          jobDialog(true)});
  ASSERT_EQ(run("gdD.doModal();"), "");
  EXPECT_EQ(run("0 <: gdAttrs(gdD.printerAttr());"),
            "margins 1 0.75 0.5 0.5 pages 2-0 fit 0x0 rows 5-9 [Page %PAGE] [Grid] wrap 0");
}

// With wrapping the field across shows 1 but only the pages down count.
TEST_F(GridPrintDialog, FitIntoWithWrappingStoresOnlyThePagesDown) {
  script({[] {
            grdPrinterWindow *d = dialog();
            choose(d->fitIntoPages);
            EXPECT_TRUE(IsWindowEnabled(d->fitIntoFromPage->toWindowHandle()));
            d->fitIntoFromPage->textSet("3");
            d->fitIntoByPage->textSet("4");
            choose(d->multColRows);
            EXPECT_STREQ(d->fitIntoFromPage->text(), "1");
            EXPECT_FALSE(IsWindowEnabled(d->fitIntoFromPage->toWindowHandle()));
            click(d->okButton);
          },
          jobDialog(true)});
  ASSERT_EQ(run("gdD.doModal();"), "");
  EXPECT_EQ(run("0 <: gdAttrs(gdD.printerAttr());"),
            "margins 0.5 0.5 0.5 0.5 pages 1-0 fit 0x4 rows 1-0 [] [] wrap 1");
}

// Cancel of the job dialog keeps the grid print dialog open as it was;
// its own Cancel ends it with no attributes.
TEST_F(GridPrintDialog, CancelLeavesTheAttributes) {
  bool stillOpen = false;
  std::string margin;
  script({[] {
            dialog()->leftMargin->textSet("2");
            click(dialog()->okButton);
          },
          jobDialog(false),
          [&] {
            stillOpen = dialog() && IsWindowVisible(dialog()->toWindowHandle());
            margin = dialog()->leftMargin->text();
            click(dialog()->cancelButton);
          }});
  ASSERT_EQ(run("gdD.doModal();"), "");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(margin, "2");
  EXPECT_EQ(run("0 <: gdAttrs(gdD.printerAttr());"), "none");
}

TEST_F(GridPrintDialog, ThePicture) {
  script({[this] {
    grdPrinterWindow *d = dialog();
    choose(d->fromPageToPage);
    harness_.runUntilIdle();
    std::string png = ::testing::TempDir() + "latticore_grid_print_dialog.png";
    ASSERT_TRUE(wintest::Harness::writePng(d->toWindowHandle(), png));
    winenvtest::expectMatchesGolden(png, "grid_print_dialog");
    click(d->cancelButton);
  }});
  ASSERT_EQ(run("gdD.doModal();"), "");
}

} // namespace
