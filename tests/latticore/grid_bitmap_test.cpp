// The grid's picture-cell editor and its drawing surface from the language:
// stepping through a library, the checks on the index, the two ways a
// picture is drawn (which must agree pixel for pixel), the editor every grid
// makes, and grdDrawingArea made by a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "corelang/sym.h"
#include "grid_lang_fixture.h"
#include "support/langvalues.h"
#include "support/userlibs.h"
#include "ui/udrarea.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"

namespace {

const char *const kClasses = R"(
class gbOwner : cwScreenWindow { public: gbOwner(); };
gbOwner::gbOwner() : cwScreenWindow("pictures", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels) {}
class gbSteps : bitmapControl {
  public: string log;
  gbSteps(bitmapLibrary library, cwWindow parent);
  void drawBitmap();
};
gbSteps::gbSteps(bitmapLibrary library, cwWindow parent) : bitmapControl(library, parent) { log = ""; }
void gbSteps::drawBitmap() { log = sprintf("%s%d ", log, index()); }
class gbGrid : grdGrid { public: gbGrid(cwWindow parent); };
gbGrid::gbGrid(cwWindow parent) : grdGrid(parent, 0, 0, 200, 100, 3, 3) {}
)";

class GridBitmap : public GridLangTest {
protected:
  void SetUp() override { start(kClasses, "gbOwner gbW = new gbOwner();"); }

  // The last drawing area made in the last screen window.
  cQelWindow *lastArea() {
    cQelWindow *screen = nullptr, *area = nullptr;
    for (cQelWindow *c = app_->myFirstChild; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        screen = c;
    for (cQelWindow *c = screen ? screen->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (dynamic_cast<cQelUserDrawingArea *>(c))
        area = c;
    return area;
  }
};

TEST_F(GridBitmap, StepsRoundTheLibrary) {
  ASSERT_EQ(run("gbSteps gbS = new gbSteps(new bitmapLibrary(kBitmapsCheckBox), gbW);"), "");
  EXPECT_TRUE(hasValues(run, {{"gbS.index()", "0"}, {"gbS.isVisible()", "FALSE"}}));
  run("gbS.nextBitmapDisplay(); gbS.nextBitmapDisplay(); gbS.prevBitmapDisplay(); gbS.prevBitmapDisplay();");
  EXPECT_TRUE(hasValues(run, {{"gbS.log", "1 0 1 0 "}}));
  run("gbS.indexSet(-1);");
  EXPECT_TRUE(hasValues(run, {{"gbS.index()", "-1"}}));
  EXPECT_EQ(run("gbS.indexSet(-2);"), "error: Assert Failure: file GR/GRBitMapCtl line 73");
  EXPECT_EQ(run("gbS.indexSet(2);"), "error: Assert Failure: file GR/GRBitMapCtl line 73");
  EXPECT_EQ(run("gbS.library();"), "error: Call to unimplemented method bitmapControl::library");
  EXPECT_EQ(run("bitmapControl gbN = new bitmapControl(NIL, gbW); gbN.drawBitmap();"),
            "error: Assert Failure: file GR/GRBitMapCtl line 31");
}

// On white the picture goes through the port's image drawing, on any other
// background bit by bit: both must set the same pixels. The control keeps
// its 10 by 10 pixels, so the picture is a small lopsided mark near the
// middle of a 16 by 16 one: a 3 by 3 block with one pixel above its right.
TEST_F(GridBitmap, BothDrawingPathsShowTheSamePicture) {
  ASSERT_EQ(
      run("long[*] gbP = new long[8]; gbP[2] = 0x40; gbP[3] = 0x03800380; gbP[4] = 0x03800000;\n"
          "any[*] gbM = new any[1]; gbM[0] = gbP;\n"
          "bitmapControl gbC = new bitmapControl(new bitmapLibrary(kBitmapsCustom, gbM), gbW); gbC.show();"),
      "");
  harness_.runUntilIdle();
  cQelWindow *area = lastArea();
  ASSERT_NE(area, nullptr);
  // Inside the frame, which takes the last column and row.
  const auto picture = [&](const char *background) {
    EXPECT_EQ(
        run(std::string("gbC.backgroundColorSet(new cvmColor(\"") + background + "\")); gbC.drawBitmap();"),
        "");
    std::string bits;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        bits += wintest::Harness::pixel(area->toWindowHandle(), x, y) == RGB(0, 0, 0) ? '#' : '.';
    return bits;
  };
  std::string onWhite = picture("white"), onRed = picture("red");
  EXPECT_EQ(onWhite, onRed);
  EXPECT_EQ(std::count(onWhite.begin(), onWhite.end(), '#'), 10) << onWhite;
  EXPECT_EQ(wintest::Harness::pixel(area->toWindowHandle(), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(run("gbC.foregroundColorSet(NIL); gbC.backgroundColorSet(NIL); gbC.drawBitmap();"), "");
  EXPECT_EQ(run("long[*] gbOdd = new long[9]; gbM[0] = gbOdd; gbC.drawBitmap();"),
            "error: Attempt to draw a non-bitmap.");
}

TEST_F(GridBitmap, EveryGridHasAHiddenPictureEditor) {
  ASSERT_EQ(run("gbGrid gbG = new gbGrid(gbW); bitmapControl gbE = gbG.myEditBitmapControl;\n"
                "grdCellAttr gbCa = new grdCellAttr(); gbCa.editTypeSet(bitmapControlType);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gbE != NIL", "1"},
                              {"gbE.isVisible()", "FALSE"},
                              {"gbE.index()", "0"},
                              {"gbE.myBitmapLibrary == NIL", "1"},
                              {"gbCa.editType()", "kGrdBitmapControlType"}}));
  // A click on the editor steps its picture; without a library there is none
  // to step to (the step divided by zero).
  EXPECT_EQ(run("gbG.handleBitmapControlChange(TRUE);"),
            "error: Assert Failure: file GR/GRBitMapCtl line 31");
  EXPECT_EQ(run("gbG.handleBitmapControlChange(FALSE);"),
            "error: Assert Failure: file GR/GRBitMapCtl line 31");
}

TEST_F(GridBitmap, ADrawingAreaMadeByAProgram) {
  EXPECT_EQ(run("grdDrawingArea gbD = new grdDrawingArea(gbW, 10, 10, 50, 40); cwWindow gbA = gbD.da();\n"
                "0 <: gbD.ratioValue() <: \" \" <: gbA.width() <: \" \" <: gbA.isVisible() <: \" \";\n"
                "grdFont gbF = new grdFont(\"Helvetica\", 12, cwStyleNormal); 0 <: gbD.grdDAFontSet(gbF);\n"
                // An equal font is not applied again, even after other code changed the window's.
                "gbA.fontSet(\"Courier\", 12, cwStyleNormal); 0 <: gbD.grdDAFontSet(gbF.copy()) <: \" \" <: "
                "gbA.fontFamily();\n"
                "gbF = new grdFont(\"helvetica\", 12, cwStyleNormal); gbD.grdDAFontSet(gbF); 0 <: \" \" <: "
                "gbA.fontFamily();"),
            "1 50 TRUE cSuccesscSuccess courier new arial");
}

// With the printer flag the surface is a printer window in pixels with its
// document open: a page of the default printer, destroyed at top level.
TEST_F(GridBitmap, APrinterSurfaceIsAPrinterWindow) {
  std::string pdf = ::testing::TempDir() + "grid_printer_surface_" + std::to_string(getpid()) + ".pdf";
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  EXPECT_EQ(run("void gbPrint() {\n"
                "  grdDrawingArea gbP = new grdDrawingArea(NIL, 0, 0, 10, 10, 0, cwCoordsPixels, 1);\n"
                "  cwWindow gbS = gbP.da();\n"
                "  0 <: gbS.isPrinter() <: \" \" <: (gbS.width() > 1000) <: \"\\n\";\n"
                "  cwPrinterWindow gbPW = gbS; gbPW.openPage(); gbPW.drawRectangle(100, 100, 200, 200); "
                "gbPW.closePage();\n"
                "}\n"
                "gbPrint();"),
            "TRUE 1\n");
  EXPECT_TRUE(std::filesystem::exists(pdf)) << "the document ended when the run returned to top level";
  std::filesystem::remove(pdf);
  Qel_DeletePreference(".PrintFileName");
}

} // namespace
