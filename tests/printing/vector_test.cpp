// Printed pages as a program makes them, read back with poppler-utils: a
// grid printed with printGrid (as the gridedit example shows one) and the
// drawing of the workbench example's drawing area on a printer window are
// vector PDFs whose text pdftotext reads, in fonts pdffonts lists as
// embedded, with no picture of the page in them.
#include <gtest/gtest.h>

#include "../latticore/grid_lang_fixture.h"
#include "corelang/prefs.h"
#include "support/command.h"
#include "win32/winprint.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The grid asks subClassFetchData for its cells. Rows count from 1 while names counts from 0,
// hence row - 1. Row 4 reads "Jupiter", 4 * 1.5 = 6 and 4 * 7 = 28.
const char *const kClasses = R"dv(
class pvGrid : grdGrid {
  public:
  string[*] names;
  pvGrid(cwWindow parent);
  any subClassFetchData(long col, long row);
};
class pvOwner : cwScreenWindow { public: pvOwner(); };
pvOwner::pvOwner() : cwScreenWindow("print", 0, 0, 400, 220, TRUE, cwWinDefaultStyle, cwCoordsPixels) { }
pvGrid::pvGrid(cwWindow parent) : grdGrid(parent, 10, 10, 330, 190, 3, 4, TRUE, TRUE) {
  names = new string[4];
  names[0] = "Mercury"; names[1] = "Venus"; names[2] = "Earth"; names[3] = "Jupiter";
  colConfigure(1, 10, kGrdText, "name", "Planet");
  colConfigure(2, 10, kGrdNumber, "distance", "Distance (AU)");
colConfigure(3, 6, kGrdNumber, "moons", "Moons");
colHeadTypeSet(kHeadLabel);
}
any pvGrid::subClassFetchData(long col, long row) {
  if (col == 1)
    return names[row - 1];
  if (col == 2)
    return row * 1.5;
  return row * 7;
}
// What the workbench draws on its drawing area, on a printer page.
void pvDrawing() {
  cwPrinterWindow pw = new cwPrinterWindow();
  pw.openPage();
  pw.colorRGBSet(0.1, 0.3, 0.8);
  pw.drawCircleFilled(2.0, 2.0, 1.0);
  pw.drawCircle(4.5, 2.0, 1.0);
  pw.colorRGBSet(0.0, 0.0, 0.0);
  pw.moveTo(1.0, 4.0);
  pw.drawString("Shapes on paper", FALSE);
  pw.closePage();
  pw.destroy();
}
)dv";

class VectorPdf : public GridLangTest {
protected:
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    // With no current printer left over from an earlier test, printing cannot go on with that
    // one's device and settings.
    gQel->Printer = nullptr;
    for (const char *name : {"PRINT_DELAY", ".PrintFileName", "PrintRange"})
      Qel_DeletePreference(name);
    dir = ::testing::TempDir() + "vectorpdf_" + std::to_string(getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pdf = dir + "page.pdf";
    // The output name is set after the loop that deletes it and before the script prints, as
    // swapping the two would lose it.
    Qel_SetStringPreference(".PrintFileName", pdf.c_str());
    start(kClasses, "pvOwner pvW = new pvOwner(); pvGrid pvG = new pvGrid(pvW);");
    harness_.runUntilIdle();
  }
  void TearDown() override {
    gQel->Printer = nullptr;
    GridLangTest::TearDown();
    // The overload that takes an error code does not throw when a file cannot be removed, so
    // cleaning up cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // The page read back: its text, its fonts ("name emb") and how many
  // pictures it holds.
  void readBack() {
    text = commandOutput("pdftotext -layout '" + pdf + "' -");
    // The listing opens with two heading lines, which tail -n +3 skips.
    std::istringstream lines(commandOutput("pdffonts '" + pdf + "' | tail -n +3"));
    fonts.clear();
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;)
        w.push_back(word);
      // A font's type may be several words, so the embedded column is counted from the end, before
      // sub, uni and the two numbers of the object. "ABCDEF+Sans CID TrueType Identity-H yes yes
      // yes 8 0" gives "Sans yes". A name without a plus stays whole, since npos + 1 is 0.
      if (w.size() >= 7)
        fonts.push_back(w[0].substr(w[0].find('+') + 1) + " " + w[w.size() - 5]);
    }
    images = std::atoi(commandOutput("pdfimages -list '" + pdf + "' | tail -n +3 | wc -l").c_str());
  }
  // A pixel of the first page at 100 dots per inch, as 0xRRGGBB.
  int pixel(int x, int y) {
    // The rendering is a single pixel in PPM form, whose last three bytes are red, green and blue;
    // od turns them into decimal numbers.
    std::string rgb = commandOutput("pdftoppm -f 1 -l 1 -r 100 -x " + std::to_string(x) + " -y " +
                                    std::to_string(y) + " -W 1 -H 1 '" + pdf + "' | tail -c 3 | od -An -tu1");
    // When the tools print nothing the three values stay -1 and the result is -1, which equals no
    // colour.
    int r = -1, g = -1, b = -1;
    std::istringstream(rgb) >> r >> g >> b;
    return r << 16 | g << 8 | b;
  }
  std::string dir, pdf, text;
  std::vector<std::string> fonts;
  int images = -1;
};

TEST_F(VectorPdf, APrintedGridIsTextAndLines) {
  ASSERT_EQ(run("pvG.printGrid(pvW, new grdPrintAttr());"), "");
  // The harness's clock is moved on before the file is read, whereas the drawing test reads
  // straight after its script has closed the page.
  harness_.advance(3000);
  readBack();
  // "28" stands in the last row and the last column and in no other cell, so finding it shows that
  // the grid was printed to its end.
  for (const char *word : {"Planet", "Distance (AU)", "Moons", "Mercury", "Venus", "Earth", "Jupiter", "28"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
  // Without this check an empty list would pass the loop below unnoticed.
  ASSERT_FALSE(fonts.empty());
  for (const std::string &f : fonts)
    EXPECT_EQ(f.substr(f.size() - 4), " yes") << f;
  EXPECT_EQ(images, 0) << "no picture of the page";
  EXPECT_LT(std::filesystem::file_size(pdf), 60000u);
}

TEST_F(VectorPdf, ADrawingIsTextAndPathsOnWhitePaper) {
  ASSERT_EQ(run("pvDrawing();"), "");
  readBack();
  EXPECT_NE(text.find("Shapes on paper"), std::string::npos) << text;
  EXPECT_EQ(fonts.size(), 1u);
  for (const std::string &f : fonts)
    EXPECT_EQ(f.substr(f.size() - 4), " yes") << f;
  EXPECT_EQ(images, 0);
  // At 100 dots per inch pixel (200, 200) is the point (2, 2) in inches, the centre of the filled
  // circle. The colour 0.1, 0.3, 0.8 times 255 is 25.5, 76.5 and 204, cut to 0x19, 0x4C and 0xCC.
  EXPECT_EQ(pixel(200, 200), 0x194CCC) << "inside the filled circle";
  EXPECT_EQ(pixel(450, 200), 0xFFFFFF) << "inside the outline: white paper";
  // The point (3, 3) lies 1.41 inches from one centre and 1.80 from the other, outside both
  // circles of radius 1, so the bare page must be white as well.
  EXPECT_EQ(pixel(300, 300), 0xFFFFFF);
}

} // namespace
