// Printer DCs: their measures, the document and page calls, and the PDF
// they write, read back with poppler-utils.
#include <gtest/gtest.h>

#include "support/command.h"
#include "win32/gdi.h"
#include "win32/winprint.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Prints small documents to the file printer and checks the return codes, the measures and the
// file left behind. A test opens a DC for a paper and orientation, starts a document, then
// brackets the drawing for each page with StartPage and EndPage. The order matters: page calls
// need a running document, and a document lasts until EndDoc, AbortDoc or a refusal by the abort
// procedure. The output path is cleared before each test, so a file found there comes from that
// test.
DEVMODE devMode(short paper, short orientation) {
  DEVMODE dm{};
  dm.dmSize = sizeof dm;
  // Only members flagged here count as set in a DEVMODE.
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = paper;
  dm.dmOrientation = orientation;
  return dm;
}

class PrinterDC : public ::testing::Test {
protected:
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    path = ::testing::TempDir() + "print_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           ".pdf";
    std::filesystem::remove(path);
  }
  void TearDown() override {
    if (dc)
      DeleteDC(dc);
  }
  // Overwrites dc without deleting it, so a test that opens a second DC must delete the first.
  void open(short paper, short orientation) {
    DEVMODE dm = devMode(paper, orientation);
    dc = CreateDC("WINSPOOL", dvwin::kPrintToFile, nullptr, &dm);
    ASSERT_NE(dc, nullptr);
  }
  int startDoc(const char *output) {
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = "Test";
    di.lpszOutput = output;
    return StartDoc(dc, &di);
  }
  HDC dc = nullptr;
  std::string path;
};

TEST_F(PrinterDC, MeasuresThePageAt600DotsPerInch) {
  struct Case {
    short paper, orientation;
    int horzRes, vertRes, horzSize, vertSize;
  } cases[] = {
      {DMPAPER_A4, DMORIENT_PORTRAIT, 4961, 7016, 210, 297},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 7016, 4961, 297, 210},
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 5100, 6600, 216, 279},
      {DMPAPER_A5, DMORIENT_LANDSCAPE, 4961, 3496, 210, 148},
  };
  for (const Case &c : cases) {
    open(c.paper, c.orientation);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes) << c.paper;
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes) << c.paper;
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize) << c.paper;
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertSize) << c.paper;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
    // Keeps TearDown from deleting the same DC again.
    dc = nullptr;
  }
  EXPECT_EQ(CreateDC("WINSPOOL", "No Such Printer", nullptr, nullptr), nullptr);
}

TEST_F(PrinterDC, ThreePagesMakeAPdfOfThreePagesOfThePaperChosen) {
  open(DMPAPER_A5, DMORIENT_LANDSCAPE);
  ASSERT_GT(startDoc(path.c_str()), 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  for (int page = 1; page <= 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, red);
    // The bar grows an inch a page, so page 2 ends at 1800 dots, or x = 300 at 100 dpi. Red at 290
    // rules out page 1, which ends at 200, and white at 350 rules out page 3, which ends at 400.
    Rectangle(dc, 600, 600, 600 + page * 600, 1200);
    ASSERT_GT(EndPage(dc), 0);
  }
  DeleteObject(red);
  ASSERT_GT(EndDoc(dc), 0);
  std::string info = commandOutput("pdfinfo -f 1 -l 3 '" + path + "' 2>&1");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  for (int page = 1; page <= 3; ++page) {
    // 210 x 148 mm in points of 1/72 inch: 210 / 25.4 * 72 = 595.276.
    std::string size = "Page    " + std::to_string(page) + " size:  595.276 x 419.528 pts\n";
    EXPECT_NE(info.find(size), std::string::npos) << info;
  }
  // Page 2 at 100 dpi: a red bar from 1 to 3 inches across, 1 to 2 down.
  auto pixel = [&](int x, int y) {
    // The crop is a single pixel, so the last three bytes of the image are its red, green and
    // blue.
    std::string crop = " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W 1 -H 1 '";
    std::string rgb =
        commandOutput("pdftoppm -f 2 -l 2 -r 100" + crop + path + "' | tail -c 3 | od -An -tu1");
    // If nothing is rendered these stay -1 and divide to 0, giving 0x000, which no check below
    // expects.
    int r = -1, g = -1, b = -1;
    std::sscanf(rgb.c_str(), "%d %d %d", &r, &g, &b);
    return (r / 16) << 8 | (g / 16) << 4 | b / 16;
  };
  EXPECT_EQ(pixel(150, 150), 0xF00);
  EXPECT_EQ(pixel(290, 190), 0xF00);
  EXPECT_EQ(pixel(350, 150), 0xFFF);
  EXPECT_EQ(pixel(150, 250), 0xFFF);
}

TEST_F(PrinterDC, PageCallsOutsideADocumentFail) {
  open(DMPAPER_A4, DMORIENT_PORTRAIT);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  ASSERT_GT(startDoc(path.c_str()), 0);
  EXPECT_EQ(startDoc(path.c_str()), SP_ERROR) << "one document at a time";
  EXPECT_EQ(EndPage(dc), SP_ERROR) << "no page open";
  // Succeeds because the refused calls above left the first document running.
  EXPECT_GT(AbortDoc(dc), 0);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  DOCINFO di{sizeof(DOCINFO), "x", path.c_str(), nullptr, 0};
  EXPECT_EQ(StartDoc(screen, &di), SP_ERROR);
  DeleteDC(screen);
}

// An abort procedure that answers FALSE, and AbortDoc, leave no file.
bool gContinue = true;
// An abort procedure gets no pointer to the test, so its answer and count are globals, set again
// by the test that uses them.
int gAsked = 0;
BOOL CALLBACK abortProc(HDC, int) {
  ++gAsked;
  return gContinue;
}

TEST_F(PrinterDC, AbortingLeavesNoFileAndEndsTheDocument) {
  open(DMPAPER_A5, DMORIENT_PORTRAIT);
  SetAbortProc(dc, abortProc);
  gContinue = true;
  gAsked = 0;
  ASSERT_GT(startDoc(path.c_str()), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_EQ(gAsked, 1);
  gContinue = false;
  ASSERT_GT(StartPage(dc), 0);
  // The refusal ends the whole document, including the page already finished, so EndDoc then has
  // nothing to end.
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(EndDoc(dc), SP_ERROR) << "the document is over";
  gContinue = true;
  ASSERT_GT(startDoc(path.c_str()), 0) << "a new document can start";
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(EndPage(dc), SP_ERROR);
}

TEST_F(PrinterDC, AnOutputThatCannotBeWrittenIsReported) {
  open(DMPAPER_A5, DMORIENT_PORTRAIT);
  EXPECT_EQ(startDoc("/nonexistent-folder/out.pdf"), SP_ERROR);
  // A full disk: the failure shows at the latest when the file is closed.
  ASSERT_GT(startDoc("/dev/full"), 0);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 10, 10, 500, 500);
  int end = EndPage(dc);
  // EndDoc runs only if the page went through, so end keeps whichever failure came first.
  if (end > 0)
    end = EndDoc(dc);
  EXPECT_LT(end, 0);
  EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

TEST_F(PrinterDC, PassThroughEscapesAreNotSupported) {
  open(DMPAPER_A4, DMORIENT_PORTRAIT);
  // The data opens with a 16-bit length, low byte first: 5, for the five letters of "gsave".
  char buf[16] = "\x05\x00gsave";
  EXPECT_EQ(Escape(dc, PASSTHROUGH, 0, buf, nullptr), 0);
  EXPECT_EQ(Escape(dc, POSTSCRIPT_PASSTHROUGH, 0, buf, nullptr), 0);
}

} // namespace
