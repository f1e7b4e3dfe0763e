// The devices as language classes and the printer window: the units of a
// device, the printer's open state, the viewer's rows, and a three-page
// print from a language program that reads back as a PDF of three pages
// (poppler-utils) and as three metafiles (libwmf's wmf2svg).
#include "ui_fixture.h"

#include "corelang/sym.h"
#include "corelang/viewer.h"
#include "support/command.h"
#include "ui/udevice.h"
#include "ui/uprwin.h"
#include "ui/uutils.h"
#include "wdev/wprinter.h"
#include "wdev/wscreen.h"
#include "win32/winprint.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace uitest;

namespace {

// What a run printed, with the report of an error that ended it cut down to
// "error: " and its text.
std::string runText(const std::string &text) {
  std::string out = Qel_TestRunText(text);
  std::size_t report = out.find("Runtime Error: ");
  std::size_t error = out.rfind("error: ");
  if (report != std::string::npos && error != std::string::npos && error > report)
    out.erase(report, error - report);
  return out;
}

// Three pages, each with as many boxes as its number. One top-level
// statement: a printer window goes when its run returns to top level.
const char *const kPrintThree = R"(
void printThree() {
  cwPrinterWindow pw = new cwPrinterWindow();
  long page; long box;
  for (page = 1; page <= 3; page = page + 1) {
    pw.openPage();
    for (box = 1; box <= page; box = box + 1) pw.drawRectangle(box * 1.0, 1.0, 0.5, 0.5);
    pw.closePage();
  }
  pw.destroy();
}
)";

class PrintTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    dvwin::setSystemPrintersEnabled(false);
    gQel->Screen = Qel_CurrentScreen();
    gQel->Printer = nullptr;
    for (const char *name : {"PrintRange", ".DocumentName", ".PrintFileName"})
      Qel_DeletePreference(name);
    dir = ::testing::TempDir() + "uiprint_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    gQel->Printer = nullptr;
    UiTest::TearDown();
  }
  // Prints the three pages, defining printThree on first use.
  static std::string printThree() {
    static std::string defined = runText(kPrintThree);
    EXPECT_EQ(defined, "");
    return runText("printThree();");
  }
  std::string dir;
};

TEST_F(PrintTest, DeviceUnitsAndRefusedUnits) {
  cQelScreen *s = Qel_CurrentScreen();
  char expected[256];
  std::snprintf(expected, sizeof expected, "%g %g %g 1 FALSE FALSE\n", s->Width(), s->Width() / s->XScale(1),
                s->YScale(1));
  EXPECT_EQ(runText("0 <: cwCurrentScreen.width(cwCoordsPixels) <: \" \" <: cwCurrentScreen.width() <: \" \""
                    " <: cwCurrentScreen.yUnitsToPixels() <: \" \" <: (cwCurrentScreen.depth() > 0) <: \" \""
                    " <: cwCurrentScreen.isPrinter() <: \" \" <: cwCurrentScreen.isPostScript() <: \"\\n\";\n"
                    "cwCurrentScreen.updateDisplay();\n"),
            expected);
  for (const char *call : {"cwCurrentScreen.width(5);", "cwCurrentScreen.xUnitsToPixels(-1);"})
    EXPECT_EQ(runText(call).rfind("error: Illegal cwWindowCoords value (", 0), 0u) << call;
  EXPECT_EQ(runText("cwCurrentScreen.width(5);"), "error: Illegal cwWindowCoords value (5)");
}

TEST_F(PrintTest, PrinterOpenedTellsAWorkingPrinterFromAMissingOne) {
  EXPECT_EQ(runText("0 <: (cwCurrentPrinter == NIL) <: \"\\n\";"), "1\n");
  EXPECT_EQ(
      runText("cwPrinter mp = new cwPrinter(\"Metafile;" + dir +
              "m\");\n"
              "0 <: mp.printerOpened() <: \" \" <: mp.isPrinter() <: \" \" <: mp.printerError() <: \"\\n\";\n"
              "mp.setAsCurrent();\n"
              "0 <: (cwCurrentPrinter == mp) <: \"\\n\";\n"),
      "TRUE TRUE 0\n1\n");
  // A printer that could not be set up answers FALSE, so a printer window
  // on it refuses to start.
  cQelPrinter *missing = cQelPrinter::create(nullptr);
  missing->myOpened = 0;
  gQel->Printer = missing;
  EXPECT_EQ(runText("0 <: cwCurrentPrinter.printerOpened() <: \"\\n\";\n"
                    "cwPrinterWindow bad = new cwPrinterWindow();\n"),
            "FALSE\nerror: cwPrinterWindow:  Failed to open printer");
}

TEST_F(PrintTest, TheViewerShowsTheDeviceInPointsAndPixels) {
  cQelScreen *s = Qel_CurrentScreen();
  cQelViewer *v = Qel_WindowClass(145)->ssym_viewer;
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetExtent(s), 7);
  char w[32];
  std::snprintf(w, sizeof w, "%ld", static_cast<long>(s->Width()));
  EXPECT_STREQ(v->GetLabel(s, nullptr, 0), "myPointWidth");
  EXPECT_STREQ(v->GetLabel(s, nullptr, 6), "myIsPrinter");
  char *first = v->GetValue(s, nullptr, 2);
  char *second = v->GetValue(s, nullptr, 6);
  EXPECT_STREQ(first, w) << "each row keeps its own text";
  EXPECT_STREQ(second, "FALSE");
  EXPECT_EQ(v->GetDynamicType(s, nullptr, 0), 2);
}

TEST_F(PrintTest, TheDefaultPrinterIsMadeOnFirstUseAndPrintsThreePagesToPdf) {
  std::string pdf = dir + "three.pdf";
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  int notifiers = Qel_PrinterNotifierCount();
  ASSERT_EQ(printThree(), "");
  EXPECT_NE(gQel->Printer, nullptr) << "cwCurrentPrinter is the default printer now";
  EXPECT_EQ(Qel_PrinterNotifierCount(), notifiers == 0 ? 1 : notifiers);
  std::string info = commandOutput("pdfinfo '" + pdf + "' 2>&1");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
}

// Printing to a file in a folder that is not there is an error the user
// sees, naming the file and the reason; nothing is written and the run
// does not carry on as if it had printed.
TEST_F(PrintTest, PrintingIntoAMissingFolderFailsWithAMessage) {
  std::string pdf = dir + "none/out.pdf";
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  EXPECT_EQ(printThree(), "error: Can't print: " + pdf + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir + "none"));
}

TEST_F(PrintTest, TheMetafilePrinterWritesOneMetafilePerPage) {
  std::string base = dir + "page";
  ASSERT_EQ(runText("cwPrinter mf = new cwPrinter(\"Metafile;" + base + "\");\nmf.setAsCurrent();\n"), "");
  ASSERT_EQ(printThree(), "");
  for (int page = 1; page <= 3; ++page) {
    std::string wmf = base + std::to_string(page) + ".wmf", svg = dir + std::to_string(page) + ".svg";
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()), 0) << wmf;
    std::string text = commandOutput("grep -c '<rect\\|<path\\|<polygon' '" + svg + "'");
    EXPECT_GE(std::atoi(text.c_str()), page) << svg;
  }
  EXPECT_FALSE(std::filesystem::exists(base + "4.wmf"));
}

// "0 0 0 W\n" with W the page width in inches of the default printer.
std::string widthLine() {
  cQelPrinter *p = cQelPrinter::create(nullptr);
  char line[64];
  std::snprintf(line, sizeof line, "0 0 0 %g\n", p->Width() / p->XScale(1));
  return line;
}

TEST_F(PrintTest, APrinterWindowIsAPageThatDoesNotMove) {
  Qel_SetStringPreference(".PrintFileName", (dir + "unused.pdf").c_str());
  ASSERT_EQ(runText("cwPrinterWindow pp;\n"), "");
  ASSERT_EQ(runText("void still() {\n"
                    "  pp = new cwPrinterWindow(cwCoordsInches, FALSE);\n"
                    "  pp.move(2.0, 3.0); pp.show(); pp.hide(); pp.borderWidthSet(3.0);\n"
                    "  0 <: pp.xPos() <: \" \" <: pp.yPos() <: \" \" <: pp.borderWidth() <: \" \" <: "
                    "pp.width() <: \"\\n\";\n"
                    "  pp.sizeSet(1.0, 0.0);\n"
                    "}\n"
                    "still();\n"),
            widthLine() + "error: Dimensions must be greater than zero");
  EXPECT_EQ(runText("void ptGone() {\n"
                    "  cwPrinterWindow pg = new cwPrinterWindow(cwCoordsInches, FALSE);\n"
                    "  pg.destroy(); pg.openPage();\n"
                    "}\n"
                    "ptGone();\n"),
            "error: Attempt to call method of destroyed window");
  EXPECT_FALSE(std::filesystem::exists(dir + "unused.pdf")) << "no document was started";
  EXPECT_EQ(runText("cwPrinterWindow px = new cwPrinterWindow(7);"),
            "error: Illegal cwWindowCoords value (7)");
}

TEST_F(PrintTest, AnUnfinishedDocumentEndsWhenTheRunReturnsToTopLevel) {
  std::string pdf = dir + "left.pdf";
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  ASSERT_EQ(runText("cwPrinterWindow lw;\n"), "");
  ASSERT_EQ(runText("void leave() {\n"
                    "  lw = new cwPrinterWindow();\n"
                    "  lw.openPage(); lw.drawRectangle(1.0, 1.0, 1.0, 1.0); lw.closePage();\n"
                    "}\n"
                    "leave();\n"),
            "");
  std::string info = commandOutput("pdfinfo '" + pdf + "' 2>&1");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
}

TEST_F(PrintTest, ACancelledJobPrintsNothingAndTheWindowIsStillDestroyed) {
  std::string pdf = dir + "cancelled.pdf";
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  EXPECT_EQ(runText("void stop() {\n"
                    "  cwPrinterWindow cw = new cwPrinterWindow();\n"
                    "  cw.openPage(); cw.drawRectangle(1.0, 1.0, 1.0, 1.0);\n"
                    "  cw.cancel(); cw.destroy();\n"
                    "}\n"
                    "stop();\n"),
            "");
  std::string info = commandOutput("pdfinfo '" + pdf + "' 2>&1");
  EXPECT_EQ(info.find("Pages:"), std::string::npos) << info;
}

// The inspector of a printer window: its page in the window's units.
TEST_F(PrintTest, TheInspectorShowsThePageInTheWindowsUnits) {
  Qel_SetStringPreference(".PrintFileName", (dir + "unused.pdf").c_str());
  cQelPrinterWindow *w = cQelPrinterWindow::create(1 /* inches */, 0);
  ASSERT_NE(w, nullptr);
  cQelViewer *v = Qel_WindowClass(kQelIDPrinterWindow)->Viewer();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->GetLabel(w, nullptr, 0)), "myWidth");
  EXPECT_EQ(std::string(v->GetLabel(w, nullptr, 1)), "myHeight");
  EXPECT_NEAR(std::atof(v->GetValue(w, nullptr, 0)), w->width(), 0.01);
  EXPECT_NEAR(std::atof(v->GetValue(w, nullptr, 1)), w->height(), 0.01);
  EXPECT_GT(w->height(), w->width()) << "a portrait page";
  w->destroy();
}

} // namespace
