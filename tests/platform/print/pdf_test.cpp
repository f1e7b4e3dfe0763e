// What a printer DC writes, read back with poppler-utils: text that stays
// text in embedded fonts, shapes that stay paths, a picture kept at its own
// size, white paper; a document that fails or is cancelled leaves the file
// it was to replace; and printing to a file without libcups.
#include <gtest/gtest.h>

#include "support/command.h"
#include "support/leftover.h"
#include "support/readfile.h"
#include "win32/gdi.h"
#include "win32/winprint.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The 0xRGB of a pixel of a page rendered at 100 dots per inch, four bits a
// channel.
int pixel(const std::string &pdf, int page, int x, int y) {
  std::string crop = " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W 1 -H 1 '";
  std::string p = std::to_string(page);
  std::string rgb =
      commandOutput("pdftoppm -f " + p + " -l " + p + " -r 100" + crop + pdf + "' | tail -c 3 | od -An -tu1");
  int r = -1, g = -1, b = -1;
  std::sscanf(rgb.c_str(), "%d %d %d", &r, &g, &b);
  return (r / 16) << 8 | (g / 16) << 4 | b / 16;
}

// The fonts pdffonts lists, each "name emb" with emb yes or no.
std::vector<std::string> fonts(const std::string &pdf) {
  std::vector<std::string> out;
  std::istringstream lines(commandOutput("pdffonts '" + pdf + "'"));
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2)
      continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
      w.push_back(word);
    // name, type (one or two words), encoding, emb, sub, uni, object, generation
    if (w.size() >= 7)
      out.push_back(w[0].substr(w[0].find('+') + 1) + " " + w[w.size() - 5]);
  }
  return out;
}

class PdfPage : public ::testing::Test {
protected:
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    dir =
        ::testing::TempDir() + "pdf_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir + "out.pdf";
    dc = CreateDC("WINSPOOL", dvwin::kPrintToFile, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override {
    if (dc)
      DeleteDC(dc);
  }
  int startDoc(const std::string &output) {
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = "Test";
    di.lpszOutput = output.c_str();
    return StartDoc(dc, &di);
  }
  // A page of text in two faces, shapes and a picture of 2 x 2 pixels.
  void drawPage() {
    ASSERT_GT(StartPage(dc), 0);
    HFONT sans = CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT serif = CreateFont(-100, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    HGDIOBJ oldFont = SelectObject(dc, sans);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 600, 300, "Printed text, searchable", 24);
    SelectObject(dc, serif);
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 600, 600, "Caf\xE9 \x80 5", 8);
    SelectObject(dc, oldFont);
    DeleteObject(sans);
    DeleteObject(serif);
    // A red box from 1 to 3 inches across, 2 to 3 down, framed by a
    // one-dot pen; a line that XOR with black leaves out.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Rectangle(dc, 600, 1200, 1800, 1800);
    Ellipse(dc, 600, 2400, 1800, 3000);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 0, 2100, nullptr);
    LineTo(dc, 4000, 2100);
    SetROP2(dc, R2_COPYPEN);
    // The picture from 4 to 6 inches across, 2 to 4 down: blue, green over
    // black, yellow (a bottom-up DIB).
    struct {
      BITMAPINFOHEADER h;
      unsigned char bits[16];
    } dib{};
    dib.h.biSize = sizeof dib.h;
    dib.h.biWidth = 2;
    dib.h.biHeight = 2;
    dib.h.biPlanes = 1;
    dib.h.biBitCount = 24;
    const unsigned char rows[16] = {0, 0, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    std::copy(rows, rows + 16, dib.bits);
    StretchDIBits(dc, 2400, 1200, 1200, 1200, 0, 0, 2, 2, dib.bits, reinterpret_cast<BITMAPINFO *>(&dib.h),
                  DIB_RGB_COLORS, SRCCOPY);
    ASSERT_GT(EndPage(dc), 0);
  }
  HDC dc = nullptr;
  std::string dir, path;
};

TEST_F(PdfPage, TextStaysTextShapesStayPathsAndAPictureKeepsItsSize) {
  ASSERT_GT(startDoc(path), 0);
  drawPage();
  ASSERT_GT(EndDoc(dc), 0);

  std::string text = commandOutput("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Printed text, searchable"), std::string::npos) << text;
  EXPECT_NE(text.find("Caf\xC3\xA9 \xE2\x82\xAC 5"), std::string::npos)
      << "Windows-1252 read as such: " << text;
  EXPECT_EQ(fonts(path), (std::vector<std::string>{"LiberationSans yes", "LiberationSerif-Bold yes"}));
  // The only picture is the program's, at its own 2 x 2 pixels.
  std::string images =
      commandOutput("pdfimages -list '" + path + "' | tail -n +3 | awk '{print $4 \"x\" $5}'");
  EXPECT_EQ(images, "2x2\n");
  EXPECT_LT(fs::file_size(path), 60000u);

  EXPECT_EQ(pixel(path, 1, 150, 250), 0xF00) << "inside the box";
  EXPECT_EQ(pixel(path, 1, 100, 200), 0x000) << "its frame";
  EXPECT_EQ(pixel(path, 1, 120, 450), 0xF00) << "inside the ellipse";
  EXPECT_EQ(pixel(path, 1, 350, 250), 0xFFF) << "paper between the shapes stays white";
  EXPECT_EQ(pixel(path, 1, 200, 350), 0xFFF) << "the XOR line leaves the paper";
  EXPECT_EQ(pixel(path, 1, 450, 250), 0x00F);
  EXPECT_EQ(pixel(path, 1, 550, 250), 0x0F0);
  EXPECT_EQ(pixel(path, 1, 450, 350), 0x000);
  EXPECT_EQ(pixel(path, 1, 550, 350), 0xFF0);
}

// A document replaces the file only when it is complete: cancelled, or
// failing as it is written, it leaves the previous file and nothing else.
TEST_F(PdfPage, AFailedOrCancelledDocumentLeavesThePreviousFile) {
  writeFile(path, "previous");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto only = [&] {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    return names;
  };

  ASSERT_GT(startDoc(path), 0);
  drawPage();
  // Compared as a flag: a PDF in its place would fill the report.
  auto previous = [&] { return readFile(path) == "previous"; };
  EXPECT_TRUE(previous()) << "while the document is written";
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_TRUE(previous());
  EXPECT_EQ(only(), std::vector<std::string>{"out.pdf"});

  // Files may grow to 4 KiB only: the PDF cannot be written.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool failed = startDoc(path) <= 0;
    for (int page = 0; page < 3 && !failed; ++page) {
      StartPage(dc);
      TextOut(dc, 600, 600, "A page that does not fit", 24);
      failed = EndPage(dc) <= 0;
    }
    if (!failed)
      failed = EndDoc(dc) <= 0;
    _exit(failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported";
  EXPECT_TRUE(previous());
  EXPECT_EQ(only(), std::vector<std::string>{"out.pdf"});

  // Complete, it takes the old file's place and mode.
  ASSERT_GT(startDoc(path), 0);
  drawPage();
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(readFile(path).substr(0, 5), "%PDF-");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(only(), std::vector<std::string>{"out.pdf"});
}

// A document killed part-way leaves its marked temporary beside the file:
// the next document printed to it removes that, and leaves a file of the
// user's that only looks like a temporary of the old kind.
TEST_F(PdfPage, TheNextDocumentRemovesWhatAKilledOneLeft) {
  const LeftoversBeside beside(path);
  ASSERT_TRUE(beside.made());
  const mode_t mask = umask(027);
  const int started = startDoc(path);
  umask(mask);
  ASSERT_GT(started, 0);
  drawPage();
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(beside.onlyTheKilledWritesGone());
  EXPECT_NE(commandOutput("pdftotext '" + path + "' -").find("Printed text, searchable"), std::string::npos);
  // A new file, with the mode a create gives.
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A program that never lists printers never loads libcups; printing to a
// file does not list them.
TEST_F(PdfPage, CupsIsLoadedOnlyWhenPrintersAreListed) {
  auto loaded = [] {
    void *lib = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (lib)
      dlclose(lib);
    return lib != nullptr;
  };
  dvwin::setSystemPrintersEnabled(true);
  EXPECT_FALSE(loaded()) << "not at start";
  ASSERT_GT(startDoc(path), 0);
  drawPage();
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_FALSE(loaded()) << "not for the file printer";
  std::vector<std::string> names = dvwin::printerNames();
  EXPECT_EQ(names.back(), dvwin::kPrintToFile);
  EXPECT_EQ(loaded(), dvwin::cupsLoaded()) << "loaded by the first listing where the system has it";
  dvwin::setSystemPrintersEnabled(false);
}

TEST_F(PdfPage, WithoutCupsTheFilePrinterIsListedAndPrints) {
  dvwin::setCupsLibrary("libdrovan-no-such-cups.so.2");
  dvwin::setSystemPrintersEnabled(true);
  EXPECT_EQ(dvwin::printerNames(), std::vector<std::string>{dvwin::kPrintToFile});
  EXPECT_EQ(dvwin::defaultPrinterName(), dvwin::kPrintToFile);
  EXPECT_FALSE(dvwin::cupsLoaded());
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlg(&pd));
  DeleteDC(dc);
  dc = pd.hDC;
  ASSERT_GT(startDoc(path), 0);
  drawPage();
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_NE(commandOutput("pdftotext '" + path + "' -").find("Printed text"), std::string::npos);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  dvwin::setCupsLibrary("libcups.so.2");
  dvwin::setSystemPrintersEnabled(false);
}

} // namespace
