// The printer port: a three-page document is a PDF of the paper chosen
// whose second page looks like the same scene on the screen; the document
// name, cancelling; and the PostScript port's halftone screens.
#include "printing.h"

#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wprinter.h"
#include "wdev/wprport.h"
#include "wdev/wpsport.h"
#include "wdev/wscreen.h"
#include "win32/gdi.h"
#include "winenv/wwindow.h"

#include <cairo.h>
#include <cstdlib>
#include <vector>

using namespace printing;

namespace {

// The scene of the comparison, in inches: shapes only, since text is sized
// by cell height on printers and by character height on the screen.
void scene(cQelPort *port) {
  // The colours lie far apart from the white ground in at least one channel, since farPixels
  // counts a pixel only when a channel differs by more than 128.
  port->SetRGBColor(1, 0, 0);
  port->DrawRectFilled(0.5, 0.5, 1.5, 1);
  port->SetRGBColor(0, 0, 1);
  port->DrawCircleFilled(3, 1, 0.5);
  port->SetRGBColor(0, 0.5, 0);
  port->DrawOvalFilled(0.5, 2, 2, 0.8);
  port->SetRGBColor(0, 0, 0);
  // The width is in inches like the coordinates, so the line and the outline scale with the
  // device: 0.05 inch is 4.8 pixels at 96 dots per inch.
  port->SetLineWidth(0.05);
  port->DrawLine(2.8, 2, 4.5, 3);
  port->DrawRect(0.25, 0.25, 4.5, 2.9);
}

class PrinterPort : public Printing {
protected:
  // The print-to-file printer on A5 landscape, chosen in the dialog.
  cQelPrinter *a5Landscape() {
    // The printer is rooted before the dialog runs, as the collector must not take it while the
    // choices are being made.
    cQelPrinter *p = cQelPrinter::create(nullptr);
    keepAlive(p);
    answer([&](HWND dlg) {
      // The tests that start a document set .PrintFileName first, and their output is looked for
      // there, not under this name.
      SetDlgItemText(dlg, IDC_PRINTFILE, (dir + "unused.pdf").c_str());
      // A start index of -1 makes the search begin at the first entry, and the message selects the
      // first one that begins with "A5".
      SendDlgItemMessage(dlg, IDC_PAPER, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>("A5"));
      click(dlg, IDC_LANDSCAPE);
      click(dlg, IDOK);
    });
    EXPECT_EQ(p->JobDialog(0), 1);
    return p;
  }
  // Ports share the eight slots of keepAlive with the printers, so each port takes one more slot.
  cQelPrinterPort *portOn(cQelPrinter *p) {
    cQelPrinterPort *port = Qel_NewPrinterPort(p, cwCoordsInches);
    keepAlive(port);
    return port;
  }
};

// How far two images differ: the share of pixels of `a` whose colour no
// pixel of `b` within one pixel comes near (edges may fall a pixel apart).
double farPixels(cairo_surface_t *a, cairo_surface_t *b, int w, int h) {
  // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
  // 32-bit pixels. Both images must therefore use a format of four bytes a pixel.
  auto at = [](cairo_surface_t *s, int x, int y) {
    return reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) +
                                              y * cairo_image_surface_get_stride(s))[x];
  };
  // The shifts 0, 8 and 16 compare blue, green and red and leave the top byte out. A difference of
  // exactly 128 still counts as near, which lets softened edges pass.
  auto near = [](uint32_t p, uint32_t q) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 128)
        return false;
    return true;
  };
  int far = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The search covers the pixel and its eight neighbours and stops at the first near one. The
      // bounds are tested before at is called, so a pixel on the border never reads outside the
      // image.
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
          found = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h &&
                  near(at(a, x, y), at(b, x + dx, y + dy));
      far += !found;
    }
  }
  return double(far) / (w * h);
}

TEST_F(PrinterPort, AThreePageDocumentPrintsAsTheScreenShowsIt) {
  constexpr int W = 480, H = 336;
  // The scene on the screen, kept as the golden image.
  wintest::Harness::registerClass("QELDRAWAREA", DefWindowProc);
  HWND hwnd = wintest::Harness::createTopLevel("QELDRAWAREA", W, H);
  harness.runUntilIdle();
  cQelScreen *screen = Qel_CurrentScreen();
  double screenDpi = screen->XScale(cwCoordsInches);
  // The port's size is the window's size in inches, so one inch of the scene covers screenDpi
  // pixels. The PDF is later rendered at that same resolution.
  cQelWindowPort *onScreen =
      Qel_NewWindowPortOnHandle(0, 0, W / screenDpi, H / screenDpi, screen, hwnd, cwCoordsInches);
  keepAlive(onScreen);
  onScreen->EraseRectangle(0, 0, 10, 10);
  scene(onScreen);
  std::string golden = std::string(DROVAN_GOLDEN_DIR) + "/printed_scene.png";
  // A missing golden image, or the environment variable, has the picture written anew. ADD_FAILURE
  // does not stop the test but makes the run fail, so a fresh image cannot pass before somebody
  // has looked at it.
  if (std::getenv("DROVAN_UPDATE_GOLDEN") || !std::filesystem::exists(golden)) {
    ASSERT_TRUE(wintest::Harness::writePng(hwnd, golden));
    ADD_FAILURE() << "made " << golden << ": look at it, then run again";
  }
  onScreen->Destroy();
  DestroyWindow(hwnd);

  cQelPrinter *printer = a5Landscape();
  cQelPrinterPort *port = portOn(printer);
  std::string pdf = dir + "scene.pdf";
  // The file and document names are read when the document starts, so they are set before
  // StartDoc.
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  Qel_SetStringPreference(".DocumentName", "Scene");
  ASSERT_GT(port->StartDoc(), 0);
  // Pages 1 and 3 carry just a rectangle, of width 1 and 3, so rendering the wrong page would show
  // in the comparison with the scene.
  for (int page = 1; page <= 3; ++page) {
    port->StartPage();
    if (page == 2)
      scene(port);
    else
      port->DrawRectFilled(1, 1, page, 1);
    port->EndPage();
  }
  port->EndDoc();
  EXPECT_EQ(port->myDCGet(), nullptr) << "the context stays with the printer";
  EXPECT_NE(printer->myDCGet(), nullptr);

  // A5 landscape is 210 by 148 mm: 210 / 25.4 * 72 = 595.276 and 148 / 25.4 * 72 = 419.528 points.
  // The tool's error output is joined in, so a failure message shows it too.
  std::string info = commandOutput("pdfinfo -f 1 -l 3 '" + pdf + "' 2>&1");
  EXPECT_NE(info.find("Title:           Scene\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  for (int page = 1; page <= 3; ++page)
    EXPECT_NE(info.find("Page    " + std::to_string(page) + " size:  595.276 x 419.528 pts\n"),
              std::string::npos)
        << info;

  char resolution[32];
  std::snprintf(resolution, sizeof resolution, "%.4f", screenDpi);
  std::string rendered = dir + "page";
  // The page is cut from its upper left corner to the window's size, and -singlefile makes the
  // name plain "page.png" without a page number.
  commandOutput("pdftoppm -png -singlefile -f 2 -l 2 -r " + std::string(resolution) + " -x 0 -y 0 -W " +
                std::to_string(W) + " -H " + std::to_string(H) + " '" + pdf + "' '" + rendered + "'");
  cairo_surface_t *a = cairo_image_surface_create_from_png((rendered + ".png").c_str());
  cairo_surface_t *g = cairo_image_surface_create_from_png(golden.c_str());
  // An image that could not be loaded has no pixels to read, so these checks stop the test before
  // farPixels.
  ASSERT_EQ(cairo_surface_status(a), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(g), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(a), W);
  ASSERT_EQ(cairo_image_surface_get_height(a), H);
  // Of 480 * 336 = 161280 pixels at most 322 may be far. Both directions are needed: the first
  // finds marks that only the print has, the second marks that are missing from it.
  EXPECT_LT(farPixels(a, g, W, H), 0.002) << rendered << ".png against " << golden;
  EXPECT_LT(farPixels(g, a, W, H), 0.002) << golden << " against " << rendered << ".png";
  cairo_surface_destroy(a);
  cairo_surface_destroy(g);
}

TEST_F(PrinterPort, TheDocumentNameIsTakenOnceAndCancellingLeavesNoDocument) {
  cQelPrinter *printer = a5Landscape();
  cQelPrinterPort *port = portOn(printer);
  std::string first = dir + "first.pdf", second = dir + "second.pdf";
  Qel_SetStringPreference(".DocumentName", "Report");
  Qel_SetStringPreference(".PrintFileName", first.c_str());
  ASSERT_GT(port->StartDoc(), 0);
  EXPECT_EQ(gQel_ContinuePrinting, 1);
  port->StartPage();
  port->DrawRectFilled(1, 1, 1, 1);
  port->EndPage();
  // The job is cancelled in the middle of its second page, after a finished one, so there is
  // output to throw away.
  port->StartPage();
  port->AbortDoc();
  EXPECT_EQ(gQel_ContinuePrinting, 0);
  EXPECT_FALSE(std::filesystem::exists(first)) << "a cancelled job leaves no file";
  EXPECT_EQ(pref(".DocumentName"), "<absent>");

  // The printer takes a new document at once.
  cQelPrinterPort *again = portOn(printer);
  // Only the file name is set this time. The title must fall back to the default, which shows that
  // "Report" was used up by the first document.
  Qel_SetStringPreference(".PrintFileName", second.c_str());
  ASSERT_GT(again->StartDoc(), 0) << "no document was left open";
  again->StartPage();
  again->EndPage();
  again->EndDoc();
  EXPECT_NE(commandOutput("pdfinfo '" + second + "'").find("Title:           Drovan Document\n"),
            std::string::npos);
}

// Records what a PostScript port sends and answers as a printer that takes
// pass-through escapes would.
class RecordingPostScriptPort : public cQelPostScriptPort {
public:
  using cQelPostScriptPort::cQelPostScriptPort;
  // The text is recorded before the answer is given, so a refused text appears in sent too.
  // Setting accept to 0 plays a printer that refuses.
  std::int32_t SendPostScript(const char *text) override {
    sent.push_back(text);
    return accept;
  }
  std::vector<std::string> sent;
  std::int32_t accept = 1;
};

TEST_F(PrinterPort, ThePostScriptPortScreensFilledShapes) {
  cQelPrinter *printer = a5Landscape();
  auto *port = new RecordingPostScriptPort(printer, cwCoordsInches);
  keepAlive(port);
  // The density 85.9 and the angle 35.5 are expected cut to 85 and 35, not rounded. The procedure
  // in braces computes 1 - (x*x + y*y), so a dot grows from the centre of its cell: 1 at (0, 0),
  // 0.5 at (0.5, 0.5).
  const std::string screen = "gsave 85 35 {dup mul exch dup mul add 1.0 exch sub} setscreen ";
  port->SetHalftoneDensity(85.9);
  port->SetHalftoneAngle(35.5);
  port->DrawRectFilled(1, 1, 1, 1);
  EXPECT_EQ(port->sent, (std::vector<std::string>{screen, "grestore"}));
  port->sent.clear();
  // Neither a filled arc nor an outline is screened, so both together must send nothing.
  port->DrawArcFilled(2, 2, 1, 0, 90);
  port->DrawRect(1, 1, 1, 1);
  EXPECT_TRUE(port->sent.empty());
  port->DrawSymByNameFilled(cwSymbolSquare, 0.2);
  EXPECT_EQ(port->sent, (std::vector<std::string>{screen, "grestore"})) << "a named square is one rectangle";
  port->sent.clear();
  port->accept = 0;
  port->DrawCircleFilled(2, 2, 1);
  EXPECT_EQ(port->sent, (std::vector<std::string>{screen})) << "refused: no second drawing, no grestore";

  // Our printers take no pass-through escape.
  cQelPostScriptPort *plain = Qel_NewPostScriptPort(printer, cwCoordsInches);
  keepAlive(plain);
  EXPECT_EQ(plain->SendPostScript("grestore"), 0);
  EXPECT_EQ(plain->SendPostScript(""), 1);
}

} // namespace
