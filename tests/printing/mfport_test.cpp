// The metafile port and its print dialog: pages numbered from "PrintRange"
// into placeable metafile files that libwmf reads, names and writes that
// fail, cancelling, the reference context, and the dialog itself.
#include "printing.h"
#include "support/readfile.h"

#include "corelang/expglob.h"
#include "graphics/port.h"
#include "wdev/wmfport.h"
#include "wdev/wport.h"
#include "wdev/wprinter.h"
#include "wdev/wscreen.h"
#include "winenv/wappl.h"
#include "winenv/wmfdlg.h"
#include "winenv/wpushb.h"
#include "winenv/wscreenw.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace printing;

namespace {

// The first 22 bytes as little-endian words. The index stops at 20, so a whole header gives 11
// words and shorter input gives fewer, which is why callers check the size before they index.
std::vector<std::uint16_t> headerWords(const std::string &bytes) {
  std::vector<std::uint16_t> words;
  for (std::size_t i = 0; i + 1 < 22 && i + 1 < bytes.size(); i += 2)
    words.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                               static_cast<unsigned char>(bytes[i + 1]) << 8));
  return words;
}

// Jobs here run as printer, then port, then StartDoc, pages and EndDoc. Each page becomes a file
// of its own, named from the base, the page number and ".wmf".
class MetafilePort : public Printing {
protected:
  // What follows the semicolon becomes the printer's myPortName, the base of the file names:
  // "Metafile;/x/page" prints to /x/page1.wmf and so on.
  cQelPrinter *metafilePrinter(const std::string &base) {
    cQelPrinter *p = cQelPrinter::create(("Metafile;" + base).c_str());
    keepAlive(p);
    return p;
  }
  cQelMetafilePort *portOn(cQelPrinter *p) {
    cQelMetafilePort *port = Qel_NewMetafilePort(p, cwCoordsInches);
    keepAlive(port);
    return port;
  }
  // One page with a red square and a blue line.
  static void page(cQelPagedPort *port) {
    // Red is used for the fill and blue for the line, so that "fill:red" and "stroke:blue" in the
    // converted SVG each prove one of the two shapes.
    port->StartPage();
    port->SetRGBColor(1, 0, 0);
    port->DrawRectFilled(0.5, 0.5, 1, 1);
    port->SetRGBColor(0, 0, 1);
    port->DrawLine(0.5, 2, 2, 2);
    port->EndPage();
  }
};

TEST_F(MetafilePort, PrintRangeNumbersThePagesOfPlaceableMetafilesThatLibwmfReads) {
  std::string base = dir + "page";
  cQelPrinter *printer = metafilePrinter(base);
  EXPECT_TRUE(printer->isMetafile());
  EXPECT_STREQ(printer->myPortName, base.c_str());
  // First and last page, parted by a tab. It is set before the job starts; the three pages below
  // then get the numbers 3, 4 and 5.
  Qel_SetStringPreference("PrintRange", "3\t5");
  cQelMetafilePort *port = portOn(printer);
  ASSERT_GT(port->StartDoc(), 0);
  for (int i = 0; i < 3; ++i)
    page(port);
  port->EndDoc();
  EXPECT_EQ(printer->myDCGet(), nullptr) << "the job closed the printer";
  EXPECT_FALSE(std::filesystem::exists(base + "1.wmf"));
  EXPECT_FALSE(std::filesystem::exists(base + "6.wmf"));
  for (int n = 3; n <= 5; ++n) {
    std::string wmf = base + std::to_string(n) + ".wmf";
    std::string bytes = readFile(wmf);
    ASSERT_GT(bytes.size(), 22u) << wmf;
    std::vector<std::uint16_t> w = headerWords(bytes);
    ASSERT_EQ(w.size(), 11u);
    // The placeable key 0x9AC6CDD7, low word first. After the handle come left, top, right and
    // bottom, then the units per inch: 1280 by 1024 at 96.
    EXPECT_EQ(w[0], 0xCDD7);
    EXPECT_EQ(w[1], 0x9AC6);
    EXPECT_EQ(w[2], 0) << "handle";
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(w[5], 1280) << "the reference context's resolution";
    EXPECT_EQ(w[6], 1024);
    EXPECT_EQ(w[7], 96);
    // The eleventh word is the XOR of the ten before it, so the XOR of all eleven is 0.
    std::uint16_t x = 0;
    for (std::uint16_t word : w)
      x ^= word;
    EXPECT_EQ(x, 0) << "checksum";
    std::string svg = dir + "page.svg";
    // Nothing is skipped here: without wmf2svg the shell returns non-zero and the test stops.
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()), 0) << wmf;
    std::string out = readFile(svg);
    EXPECT_NE(out.find("fill:red"), std::string::npos) << out;
    EXPECT_NE(out.find("stroke:blue"), std::string::npos) << out;
  }
}

TEST_F(MetafilePort, WithoutPrintRangeTheFirstPageIsOneAndAFilledPieHasAnOutline) {
  std::string base = dir + "doc";
  cQelMetafilePort *port = portOn(metafilePrinter(base));
  port->StartDoc();
  port->StartPage();
  port->SetRGBColor(0, 0.5, 0);
  // A tenth of an inch is set only to show that the filled pie's outline does not use it, and that
  // the port still has it afterwards.
  port->SetLineWidth(0.1);
  port->DrawArcFilled(2, 2, 1, 0, 90);
  port->EndPage();
  port->EndDoc();
  EXPECT_EQ(port->LineWidth(), 0.1) << "restored";
  ASSERT_TRUE(std::filesystem::exists(base + "1.wmf"));
  std::string svg = dir + "pie.svg";
  ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + base + "1.wmf' 2>/dev/null").c_str()), 0);
  std::string out = readFile(svg);
  EXPECT_NE(out.find("fill:green"), std::string::npos) << out;
  EXPECT_NE(out.find("stroke:green"), std::string::npos) << out;
  // The default width (one pixel), not the port's tenth of an inch.
  std::size_t at = out.find("stroke-width:");
  ASSERT_NE(at, std::string::npos);
  // 13 is the length of "stroke-width:". atof reads the number that follows and stops at the first
  // character that cannot belong to it.
  double width = std::atof(out.c_str() + at + 13);
  // A second job on the same base replaces the first page's file, which has been read by now. Its
  // unfilled arc does use the tenth of an inch and gives the width to compare with.
  port = portOn(metafilePrinter(base));
  port->StartDoc();
  port->StartPage();
  port->SetLineWidth(0.1);
  port->DrawArc(2, 2, 1, 0, 90, 1);
  port->EndPage();
  port->EndDoc();
  ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + base + "1.wmf' 2>/dev/null").c_str()), 0);
  out = readFile(svg);
  at = out.find("stroke-width:");
  ASSERT_NE(at, std::string::npos);
  double heavy = std::atof(out.c_str() + at + 13);
  // Only the ratio is tested, so the units of the SVG do not matter. At 96 pixels to the inch the
  // heavy line is 9 to 10 pixels against one, well clear of the factor 5.
  EXPECT_LT(width * 5, heavy) << out;
}

// The records of a placeable metafile file: function and parameter words.
struct Record {
  std::uint16_t function;
  // The words after the size and the function, so params[0] is the record's fourth word.
  std::vector<std::uint16_t> params;
};

// Walks the chain of records by their sizes and returns them in file order. A record cut short by
// the end of the file ends the walk, and those before it are still returned.
std::vector<Record> records(const std::string &bytes) {
  std::vector<Record> out;
  auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  std::size_t at = 22 + 18; // the placeable header, then the metafile's
  while (at + 6 <= bytes.size()) {
    // The size is a 32-bit count of words, low word first, and includes its own two words and the
    // function word. A size below 3 is therefore no record, and a size of 0 would keep the loop in
    // place for ever.
    std::uint32_t size = word(at) | static_cast<std::uint32_t>(word(at + 2)) << 16;
    if (size < 3 || at + size * 2 > bytes.size())
      break;
    Record r{word(at + 4), {}};
    // Words 0 to 2 are size and function: a record of size 8 has five parameters, at bytes 6 to
    // 15.
    for (std::uint32_t i = 3; i < size; ++i)
      r.params.push_back(word(at + i * 2));
    out.push_back(r);
    at += size * 2;
  }
  return out;
}

// The pens a page made: style, width and colour.
struct PenRecord {
  int style, width;
  std::uint32_t color;
};

// Pens come back in the order they were made, so back() is the last one of the page.
std::vector<PenRecord> pens(const std::string &bytes) {
  std::vector<PenRecord> out;
  // The five words of a pen record are style, width, the unused y of the width, and the colour's
  // low and high words. Blue comes as 0x0000 and 0x00FF, which join to 0xFF0000.
  for (const Record &r : records(bytes))
    if (r.function == 0x02FA && r.params.size() >= 5)
      out.push_back({r.params[0], r.params[1], r.params[3] | static_cast<std::uint32_t>(r.params[4]) << 16});
  return out;
}

// A page drawn by `draw` on a one-page job, as file bytes (read back by
// libwmf too).
template <typename F>
std::string drawnPage(MetafilePort *test, cQelMetafilePort *port, const std::string &base, F &&draw) {
  // The callback runs with the page open, so the port settings it makes belong to this page. It is
  // called before this function returns and may capture the caller's locals by reference.
  port->StartDoc();
  port->StartPage();
  draw();
  port->EndPage();
  port->EndDoc();
  std::string wmf = base + "1.wmf";
  // The SVG stays at base + ".svg" for the caller to read. The check is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(std::system(("wmf2svg -o '" + base + ".svg' '" + wmf + "' 2>/dev/null").c_str()), 0) << wmf;
  return readFile(wmf);
}

TEST_F(MetafilePort, PensArePlainColoursOfTheStockDashStyles) {
  // Dash lengths in inches at 96 pixels to the inch (a tenth is 9 pixels).
  const double dash[] = {0.2, 0.1}, dot[] = {0.05, 0.05}, dashDot[] = {0.2, 0.05, 0.05, 0.05},
               dashDotDot[] = {0.2, 0.05, 0.05, 0.05, 0.05, 0.05};
  struct Case {
    const char *what;
    const double *pattern;
    int count;
    // Line width in inches; 0 asks for the thinnest line, one pixel.
    double width;
    // The pen expected in the file. Styles 0 to 4 are solid, dash, dot, dash dot and dash dot dot.
    // A width of 0.021 inch is 2.016 pixels, yet keeps its dots with a pen of 1, as GDI draws
    // broken lines only with pens one pixel wide. A width of 0.05 is 4.8 pixels, gives a pen of 5
    // and loses its dashes.
    int style, pixels;
  } cases[] = {
      {"dash", dash, 2, 0, 1, 1},
      {"dot", dot, 2, 0, 2, 1},
      {"dash dot", dashDot, 4, 0, 3, 1},
      {"dash dot dot", dashDotDot, 6, 0, 4, 1},
      {"2 pixels wide", dot, 2, 0.021, 2, 1},
      {"wide: solid", dash, 2, 0.05, 0, 5},
      {"no dashes", nullptr, 0, 0.05, 0, 5},
  };
  for (const Case &c : cases) {
    // Every case writes over the same file; drawnPage has returned the bytes before the next one
    // starts.
    std::string base = dir + "pen";
    cQelMetafilePort *port = portOn(metafilePrinter(base));
    std::string bytes = drawnPage(this, port, base, [&] {
      port->SetRGBColor(0, 0, 1);
      port->SetLineWidth(c.width);
      port->SetDash(c.count, c.pattern);
      port->DrawLine(0.5, 1, 3, 1);
    });
    // The page may make other pens on the way, so only the last one is compared.
    std::vector<PenRecord> made = pens(bytes);
    ASSERT_FALSE(made.empty()) << c.what;
    EXPECT_EQ(made.back().style, c.style) << c.what;
    EXPECT_EQ(made.back().width, c.pixels) << c.what;
    EXPECT_EQ(made.back().color, 0xFF0000u) << c.what << ": plain blue, without the palette flag";
  }
}

TEST_F(MetafilePort, NamedSymbolsTakeTheDefaultWidthNotTheScreens) {
  std::string base = dir + "sym";
  cQelMetafilePort *port = portOn(metafilePrinter(base));
  const double dot[] = {0.05, 0.05};
  std::string bytes = drawnPage(this, port, base, [&] {
    // If it were used, this width would give a pen of 9 or 10 pixels instead of 1. The dots set
    // next must likewise not reach the symbol, but must still be set on the port afterwards.
    port->SetSymbolLineWidth(0.1);
    port->SetDash(2, dot);
    port->MoveToXY(1, 1);
    port->DrawSymByName(cwSymbolSquare, 0.3);
  });
  std::vector<PenRecord> made = pens(bytes);
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made.back().width, 1) << "not the symbol width of a tenth of an inch";
  EXPECT_EQ(made.back().style, 0) << "no dashes";
  EXPECT_EQ(port->myDashCount, 2) << "the pattern is back";
}

TEST_F(MetafilePort, ATextBoxHasNoFrameAndKeepsItsBackgroundMode) {
  for (int clear : {0, 1}) {
    std::string base = dir + "box";
    cQelMetafilePort *port = portOn(metafilePrinter(base));
    std::string bytes = drawnPage(this, port, base, [&] {
      port->SetFont("helvetica", 12, cwStyleNormal);
      port->DrawTextString("Quarterly figures\nby region", 0.5, 0.5, 3, 1, clear);
    });
    // The mode starts at -1, which neither case expects, so a page that never sets a background
    // mode fails too.
    int rectangles = 0, texts = 0, lastMode = -1;
    // Counts rectangles (0x041B) and both kinds of text record (0x0521 and 0x0A32). For the
    // background mode (0x0102) the last record wins, so a mode put back after the text would show
    // up here.
    for (const Record &r : records(bytes)) {
      rectangles += r.function == 0x041B;
      texts += r.function == 0x0521 || r.function == 0x0A32;
      if (r.function == 0x0102 && !r.params.empty())
        lastMode = r.params[0];
    }
    EXPECT_EQ(rectangles, 0) << clear;
    EXPECT_EQ(texts, 2) << clear << ": two lines";
    EXPECT_EQ(lastMode, clear ? 2 : 1) << "opaque when clearing, else transparent; not restored";
    EXPECT_NE(readFile(base + ".svg").find("Quarterly"), std::string::npos);
  }
}

TEST_F(MetafilePort, NamesTooLongOrFilesThatCannotBeWrittenAreErrors) {
  std::string longBase = dir + std::string(300, 'x');
  cQelMetafilePort *port = portOn(metafilePrinter(longBase));
  port->StartDoc();
  // The page number is part of the file name, so the error is expected from the page and not from
  // StartDoc. rfind with position 0 can match only at the start, which makes this a test for a
  // prefix.
  EXPECT_EQ(raised([&] { page(port); }).rfind("Metafile name too long", 0), 0u);

  std::string missing = dir + "no/such/folder/p";
  port = portOn(metafilePrinter(missing));
  port->StartDoc();
  EXPECT_EQ(raised([&] { page(port); }), "Can't open metafile " + missing + "1.wmf");

  // A file that may not grow: the write fails and no part of it is left.
  std::string base = dir + "full";
  port = portOn(metafilePrinter(base));
  port->StartDoc();
  port->StartPage();
  port->DrawRectFilled(0.5, 0.5, 1, 1);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tiny = saved;
  // Sixteen bytes are fewer than the 22 of the placeable header, so even the smallest page cannot
  // be written.
  tiny.rlim_cur = 16;
  // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets the
  // write fail with an error instead, so it must be ignored before the limit is set.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  std::string error = raised([&] { port->EndPage(); });
  // The limit holds for the whole process, so it is lifted before anything else is written, and
  // before the signal gets its old handler back. Only the soft limit was lowered, which is why it
  // can be raised again without privileges.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.rfind("Can't write metafile " + base + "1.wmf", 0), 0u) << error;
  EXPECT_FALSE(std::filesystem::exists(base + "1.wmf"));
  port->EndDoc();

  // A page printed before stays whole when its replacement cannot be
  // written, and nothing else is left beside it.
  port = portOn(metafilePrinter(base));
  port->StartDoc();
  page(port);
  port->EndDoc();
  std::string before = readFile(base + "1.wmf");
  ASSERT_GT(before.size(), 64u);
  port = portOn(metafilePrinter(base));
  port->StartDoc();
  // Forty rectangles make this page larger than the one it replaces.
  port->StartPage();
  for (int i = 0; i < 40; ++i)
    port->DrawRectFilled(0.1 * i, 0.5, 1, 1);
  // With the old file's size as the limit, the new page fails only after a good part could have
  // been written. Writing straight over the old file would damage it and show in the comparison
  // below.
  tiny.rlim_cur = before.size();
  oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  error = raised([&] { port->EndPage(); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.rfind("Can't write metafile " + base + "1.wmf", 0), 0u) << error;
  EXPECT_EQ(readFile(base + "1.wmf"), before);
  port->EndDoc();
  // Counts the names that begin with "full": full1.wmf alone gives 1, and a temporary left beside
  // it under such a name would make it 2.
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    files += entry.path().filename().string().rfind("full", 0) == 0;
  EXPECT_EQ(files, 1);
}

TEST_F(MetafilePort, CancellingEndsTheJobAndKeepsThePagesWritten) {
  std::string base = dir + "cancel";
  cQelPrinter *printer = metafilePrinter(base);
  cQelMetafilePort *port = portOn(printer);
  port->StartDoc();
  page(port);
  // The job is cancelled with page 2 begun but not ended, so page 1 has its file and page 2 must
  // get none.
  port->StartPage();
  port->DrawRectFilled(0.5, 0.5, 1, 1);
  port->AbortDoc();
  EXPECT_EQ(printer->myDCGet(), nullptr) << "no open metafile is left with the printer";
  EXPECT_EQ(port->DeviceContext(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(base + "1.wmf"));
  EXPECT_FALSE(std::filesystem::exists(base + "2.wmf"));
  port->EndDoc(); // after a cancel: nothing more happens
  // The printer prints again.
  cQelMetafilePort *again = portOn(printer);
  again->StartDoc();
  page(again);
  again->EndDoc();
  EXPECT_TRUE(std::filesystem::exists(base + "1.wmf"));
}

TEST_F(MetafilePort, TheReferenceContextAnswersPositionsAndWidths) {
  cQelMetafilePort *port = portOn(metafilePrinter(dir + "q"));
  port->StartDoc();
  port->StartPage();
  // The current point moves to the end of the line, and the relative move then adds to it: 2.5 +
  // 0.5 = 3. The tolerance of 0.02 inch is about two pixels at 96 to the inch.
  port->DrawLine(1, 1, 2.5, 1.5);
  EXPECT_NEAR(port->XPosition(), 2.5, 0.02);
  EXPECT_NEAR(port->YPosition(), 1.5, 0.02);
  port->MoveRelative(0.5, 0.5);
  EXPECT_NEAR(port->XPosition(), 3, 0.02);
  port->SetFont("helvetica", 12, cwStyleNormal);
  // The bounds are wide because the width depends on the font found: between 0.05 and 0.17 inch
  // for each of the six letters at 12 points.
  double w = port->StringWidth("Drovan", 0, 6);
  EXPECT_GT(w, 0.3);
  EXPECT_LT(w, 1.0);
  port->EndPage();
  port->EndDoc();
}

// The dialog, driven while its modal loop runs.
class MetafileDialog : public Printing {
protected:
  void SetUp() override {
    Printing::SetUp();
    app = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
    keepAlive(app);
    gQel->UserApplication = app;
    harness.runUntilIdle();
  }
  void TearDown() override {
    // Drops the pending step first: it may hold references to locals of the test body, which are
    // gone by now.
    harness.onIdle({});
    gQel->UserApplication = nullptr;
    Printing::TearDown();
  }
  cQelApplication *app = nullptr;
  // Call this before the call that opens the dialog, as that one does not return until the dialog
  // is closed. The step then runs from the modal loop, when it is idle and the current modal
  // dialog is a metafile dialog.
  void whileModal(std::function<void(cQelMetafileDialog *)> step) {
    harness.onIdle([step, done = false]() mutable {
      auto *d = dynamic_cast<cQelMetafileDialog *>(gQel_ModalDialog);
      if (done || !d)
        return false;
      // Set before the step runs: a step that clicks can let the loop go idle again, and would
      // otherwise be entered a second time.
      done = true;
      step(d);
      return true;
    });
  }
  void press(cQelPushButton *button) { harness.click(button->toWindowHandle(), 5, 5); }
};

TEST_F(MetafileDialog, LaysOutItsFieldsAndButtons) {
  // The size asked for, 999 by 999, is not used: the dialog comes out at its own 430 by 200.
  cQelMetafileDialog *d = Qel_NewMetafileDialog(app, "Metafile Print Dialog", 20, 30, 999, 999);
  keepAlive(d);
  EXPECT_EQ(d->wWidth(), 430);
  EXPECT_EQ(d->wHeight(), 200);
  struct Place {
    // Places are in the dialog's own coordinates. The separator spans the full 430, and the
    // buttons stand 72 from the left and 430 - 287 - 70 = 73 from the right.
    cQelWindow *w;
    int x, y, width, height;
  } places[] = {{d->myBaseField, 162, 40, 250, 20}, {d->myFirstField, 192, 110, 60, 20},
                {d->myLastField, 312, 110, 60, 20}, {d->mySeparator, 0, 140, 430, 2},
                {d->myOkButton, 72, 154, 70, 24},   {d->myCancelButton, 287, 154, 70, 24}};
  for (const Place &p : places) {
    EXPECT_EQ(p.w->xPos(), p.x);
    EXPECT_EQ(p.w->yPos(), p.y);
    EXPECT_EQ(p.w->wWidth(), p.width);
    // A one-line field is as high as its font needs.
    EXPECT_GE(p.w->wHeight(), p.height);
  }
  d->destroy();
}

TEST_F(MetafileDialog, TheJobDialogTakesTheBaseNameAndPages) {
  cQelPrinter *p = cQelPrinter::create("Metafile");
  keepAlive(p);
  EXPECT_EQ(p->myPortName, nullptr) << "no base name until the dialog gives one";
  std::string shown;
  // Capturing by reference works because the step runs inside JobDialog below, while these locals
  // are alive. The presets are read before the fields are overwritten.
  whileModal([&](cQelMetafileDialog *d) {
    shown = std::string(d->myFirstField->text()) + "-" + d->myLastField->text();
    d->myBaseField->textSet("scene");
    d->myFirstField->textSet("2");
    d->myLastField->textSet("1");
    press(d->myOkButton);
  });
  ASSERT_EQ(p->JobDialog(0), 1);
  EXPECT_EQ(shown, "1-32000");
  EXPECT_STREQ(p->myPortName, "scene");
  EXPECT_EQ(pref("PrintRange"), "2\t2") << "the last page raised to the first";

  // Pages that are no numbers keep the presets; Cancel prints nothing.
  whileModal([&](cQelMetafileDialog *d) {
    shown = d->myBaseField->text();
    // Only the first page is spoilt; the last keeps its preset. The result is 1 to 32000 and not
    // the 2 to 2 of the dialog before, while the base name does carry over.
    d->myFirstField->textSet("x");
    press(d->myOkButton);
  });
  ASSERT_EQ(p->JobDialog(0), 1);
  EXPECT_EQ(shown, "scene");
  EXPECT_EQ(pref("PrintRange"), "1\t32000");
  whileModal([&](cQelMetafileDialog *d) { press(d->myCancelButton); });
  EXPECT_EQ(p->JobDialog(0), 0);
}

} // namespace
