// The language's drawing area: its events reach the window's handleMessage
// with the area as source and the point in the area's units, a language
// subclass keeps its own fields beside the native part, and a copy to a
// metafile runs the program's update handler with isMetafile TRUE and
// reads back with libwmf's wmf2svg.
#include "ui_fixture.h"

#include "graphics/point.h"
#include "ui/udrarea.h"
#include "wdev/wport.h"
#include "winenv/wwindow.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

using namespace uitest;

namespace {

// cAreaWin prints a mouse press with the source's userData, which tells the area from the window,
// and takes its units and size from the creator. cRectWin prints updates whose source is another
// window, leaving out its own. cSketch counts its updates in a field of its own and draws a symbol
// and a line, so that a metafile copy has something to record.
const char *const kClasses = R"(
class cAreaWin : cwScreenWindow {
  cAreaWin(cwWindowCoords units, double width, double height);
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cAreaWin::cAreaWin(cwWindowCoords units, double width, double height)
    : cwScreenWindow("areas", 0.0, 0.0, width, height, TRUE, cwWinDefaultStyle, units) {}
void cAreaWin::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  cwPoint pt;
  if (message == cwWinMouseDown) {
    pt = param2;
    printf("down from %s at %.4f,%.4f\n", source.userData(), pt.x(), pt.y());
  }
}
class cRectWin : cwScreenWindow {
  cRectWin();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cRectWin::cRectWin() : cwScreenWindow("rects", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels) {}
void cRectWin::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  cwRectangle r;
  if (message == cwWinUpdate && source != this) {
    r = param2;
    printf("update from a child: %g,%g %gx%g\n", r.x(), r.y(), r.width(), r.height());
  }
}
class cSketch : cwDrawingArea {
  long updates; string name;
  cSketch(cwWindow parent);
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cSketch::cSketch(cwWindow parent) : cwDrawingArea(parent, 0.0, 0.0, 2.0, 1.0) { updates = 0; name = "sketch"; }
void cSketch::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  cfPlotArea plot;
  if (message == cwWinUpdate) {
    updates = updates + 1;
    if (isMetafile()) 0 <: "update for the metafile\n";
    // Something to record: a plot area draws on its owner's port.
    plot = new cfPlotArea(this);
    plot.drawSymbol(0.0, 1.0, 0.0, 0.5, 0.5, 1, 2.0);
    plot.drawLine(2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0);
  }
}
)";

class DrawingAreaTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The classes are defined once per process, but the result is checked before each test: if the
    // definition failed, no test body runs against missing classes.
    static std::string defined = Qel_TestRunText(kClasses);
    ASSERT_EQ(defined, "");
  }
  // The cast also matches language subclasses of the drawing area, whose type identifiers differ
  // from the built-in one. The first match in child order wins, and w must not be null.
  static cQelUserDrawingArea *area(cQelScreenWindow *w) {
    for (cQelWindow *c = w->myFirstChild; c; c = c->myNextSibling)
      if (auto *a = dynamic_cast<cQelUserDrawingArea *>(c))
        return a;
    return nullptr;
  }
};

TEST_F(DrawingAreaTest, AClickReachesTheWindowWithTheAreaAsSourceInItsUnits) {
  struct Case {
    const char *window, *area; // the constructors' arguments
  } cases[] = {{"cwCoordsPixels, 400.0, 300.0", "10.0, 10.0, 200.0, 100.0"},
               {"cwCoordsCentimeters, 10.0, 8.0", "1.0, 1.0, 5.0, 3.0"}};
  // The variables are declared once here so that each case can assign to them without declaring
  // them again.
  ASSERT_EQ(Qel_TestRunText("cwApplication app;\ncAreaWin w;\ncwDrawingArea a;\n"), "");
  for (const Case &c : cases) {
    ASSERT_EQ(Qel_TestRunText(std::string("app = new cwApplication(\"app\");\nw = new cAreaWin(") + c.window +
                              ");\na = new cwDrawingArea(w, " + c.area + ");\na.userDataSet(\"area\");\n"),
              "");
    // The last top window is taken as the one the script has just made.
    cQelScreenWindow *w = topWindows().back();
    cQelUserDrawingArea *a = area(w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->myPort->myUnits, w->myPort->myUnits) << "the area inherits its window's units";
    EXPECT_EQ(a->borderWidth(), 1);
    double fx = 1, fy = 1;
    // The click is given in pixels and the handler prints units, so the expected point is divided
    // by the pixels per unit. In the pixel window it stays 12.0000,8.0000; in centimetres, at 96
    // dots per inch, a unit is about 37.8 pixels and 12 becomes roughly 0.3175.
    Qel_wScreenPixelsPerUnit(a->myPort->myUnits, &fx, &fy);
    char expected[96];
    std::snprintf(expected, sizeof expected, "down from area at %.4f,%.4f\n", 12 / fx, 8 / fy);
    // The script is queued before doMessageLoop blocks; its second step closes the loop so that
    // the run returns the printed text.
    script({[&] { harness.click(a->toWindowHandle(), 12, 8); }, [&] { closeLoop(); }});
    EXPECT_EQ(Qel_TestRunText("app.doMessageLoop();\n"), expected) << c.window;
  }
}

// A toolkit drawing area made by compiled code in a language window reports
// its own rectangle with its updates; the window reads that rectangle, not
// the unit rectangle the language's own windows post.
TEST_F(DrawingAreaTest, AToolkitAreasUpdateReachesTheWindowWithItsRectangle) {
  ASSERT_EQ(
      Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\ncRectWin rw = new cRectWin();\n"),
      "");
  // Lets the window's first updates pass before the area exists, so that they cannot mix with the
  // captured output.
  harness.runUntilIdle();
  cQelScreenWindow *w = topWindows().back();
  cQelDrawingArea *native = Qel_DrawingArea(w, 10, 20, 60, 40, 1);
  // The area reports its update through this object. It starts as all zeros, so the 60x40 printed
  // below can only have been filled in by the update itself.
  native->myUpdateRect = cQelRectangle::create(0, 0, 0, 0);
  // The handler runs from the message pump here, outside Qel_TestRunText, so its printf has to be
  // caught on standard output and not in a returned text.
  testing::internal::CaptureStdout();
  InvalidateRect(native->toWindowHandle(), nullptr, FALSE);
  harness.runUntilIdle();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "update from a child: 0,0 60x40\n");
}

TEST_F(DrawingAreaTest, ASubclassKeepsItsFieldsBesideTheNativePart) {
  // The colour, the move and the size are native state, while name is a field of the subclass;
  // printing them together shows that neither overwrote the other. The last call exceeds 1.0 by
  // 0.01 and ends the run with an error, so it has to come after the printf.
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app");
cAreaWin w = new cAreaWin(cwCoordsInches, 4.0, 3.0);
cSketch sketchA = new cSketch(w);
sketchA.backgroundColorRGBSet(0.0, 1.0, 0.5);
sketchA.move(0.5, 0.5);
printf("%s %.2f %.2f %d\n", sketchA.name, sketchA.width(), sketchA.xPos(), sketchA.screenWindow() == w);
sketchA.backgroundColorRGBSet(0.0, 1.0, 1.01);
)");
  // A search for the last match at or before position 0 that answers 0 is a test for a prefix.
  EXPECT_TRUE(out.rfind("sketch 2.00 0.50 1\n", 0) == 0) << out;
  EXPECT_TRUE(endsWith(out, "error: Color values must be between 0.0 and 1.0")) << out;
  cQelUserDrawingArea *a = area(topWindows().back());
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->typeID(), kQelIDDrawingArea) << "the subclass's type";
}

TEST_F(DrawingAreaTest, ACopyToAMetafileRunsTheUpdateHandlerForTheMetafile) {
  std::string path = ::testing::TempDir() + "ui_drarea_copy.wmf";
  std::string svg = ::testing::TempDir() + "ui_drarea_copy.svg";
  // A file left by an earlier run must not pass for the new copy.
  std::remove(path.c_str());
  // The handler's line comes first because copyToMetafile calls it before returning, and
  // isMetafile() is FALSE again afterwards. The update count is only compared with zero, since
  // ordinary repaints would raise it too.
  std::string out =
      Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\n"
                      "cAreaWin w = new cAreaWin(cwCoordsInches, 4.0, 3.0);\n"
                      "cSketch sketchB = new cSketch(w);\n"
                      "sketchB.copyToMetafile(\"" +
                      path +
                      "\");\n"
                      "0 <: sketchB.isMetafile() <: \" \" <: (sketchB.updates > 0) <: \"\\n\";\n");
  EXPECT_EQ(out, "update for the metafile\nFALSE 1\n");
  std::ifstream in(path, std::ios::binary);
  char key[4] = {};
  in.read(key, 4);
  // The key 0x9AC6CDD7 is stored low byte first. Both strings are built with a length of 4 because
  // the bytes read have no terminator.
  EXPECT_EQ(std::string(key, 4), std::string("\xD7\xCD\xC6\x9A", 4)) << "a placeable metafile";
  // The drawing is checked only where wmf2svg is installed; without it the test rests on the
  // printed text and the key.
  if (system("command -v wmf2svg >/dev/null 2>&1") == 0) {
    EXPECT_EQ(system(("wmf2svg -o '" + svg + "' '" + path + "' 2>/dev/null").c_str()), 0);
    std::stringstream text;
    text << std::ifstream(svg).rdbuf();
    // The plot symbol the handler drew, a triangle.
    EXPECT_NE(text.str().find("<polygon"), std::string::npos) << text.str();
    std::remove(svg.c_str());
  }
  std::remove(path.c_str());
}

// An area made 200 by 100 pixels (with its border) is copied as a 200 by
// 100 picture: the placeable header's box and the metafile's window
// extent both say so.
TEST_F(DrawingAreaTest, ACopyToAMetafileHasTheAreasWholeSize) {
  std::string path = ::testing::TempDir() + "ui_drarea_extent.wmf";
  std::remove(path.c_str());
  ASSERT_EQ(Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\n"
                            "cwScreenWindow ew = new cwScreenWindow(\"w\", 0.0, 0.0, 300.0, 200.0, TRUE, "
                            "cwWinDefaultStyle, cwCoordsPixels);\n"
                            "cwDrawingArea ea = new cwDrawingArea(ew, 10.0, 10.0, 200.0, 100.0, TRUE, "
                            "cwCoordsPixels);\n"
                            "ea.copyToMetafile(\"" +
                            path + "\");\n"),
            "");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 22 bytes of placeable header and 18 of metafile header; this also keeps the fixed offsets read
  // below inside the file.
  ASSERT_GT(bytes.size(), 40u);
  // Reads a 16-bit value, low byte first. The casts matter for bytes above 127: 200 is stored as
  // C8 00, and a signed char would turn C8 into -56.
  auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                        << 8);
  };
  // The box follows the 4-byte key and a 2-byte handle: left at 6, top at 8, right at 10, bottom
  // at 12.
  EXPECT_EQ(word(10), 200) << "right of the placeable box";
  EXPECT_EQ(word(12), 100) << "bottom of the placeable box";
  // The records after the 22-byte placeable header and the 18-byte
  // metafile header: size in words, function, parameters. The last
  // SetWindowExt (0x020C, height first) holds before the drawing.
  int width = -1, height = -1;
  // Six bytes must remain for a record's size and function number.
  for (std::size_t at = 40; at + 6 <= bytes.size();) {
    std::size_t words = word(at) | static_cast<std::size_t>(word(at + 2)) << 16;
    // The size counts its own two words and the function word, so 3 is the least possible.
    // Stopping at less also keeps a size of 0 from looping forever.
    if (words < 3)
      break;
    if (word(at + 4) == 0x020C) {
      // A later record overwrites an earlier one, which leaves the last extent in force.
      height = word(at + 6);
      width = word(at + 8);
    }
    // Sizes are in 16-bit words: SetWindowExt with its two parameters has 5, so the next record
    // starts 10 bytes on.
    at += words * 2;
  }
  EXPECT_EQ(width, 200) << "the window extent";
  EXPECT_EQ(height, 100);
  std::remove(path.c_str());
}

// An area that erases itself in its update handler is copied with its
// background filled over its whole 200 by 100 pixels, as wmf2svg draws it.
TEST_F(DrawingAreaTest, AnEraseInACopyFillsTheWholeArea) {
  std::string path = ::testing::TempDir() + "ui_drarea_erase.wmf";
  std::string svg = ::testing::TempDir() + "ui_drarea_erase.svg";
  std::remove(path.c_str());
  ASSERT_EQ(Qel_TestRunText(
                "class cEraser : cwDrawingArea {\n"
                "  cEraser(cwWindow parent);\n"
                "  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any "
                "param2);\n"
                "};\n"
                "cEraser::cEraser(cwWindow parent) : cwDrawingArea(parent, 10.0, 10.0, 200.0, 100.0, "
                "TRUE, cwCoordsPixels) {}\n"
                "void cEraser::handleMessage(cwWindow source, cwWindowMessage message, long param1, any "
                "param2) {\n"
                "  if (message == cwWinUpdate) erase();\n"
                "}\n"
                "cwApplication app = new cwApplication(\"app\");\n"
                "cwScreenWindow xw = new cwScreenWindow(\"w\", 0.0, 0.0, 300.0, 200.0, TRUE, "
                "cwWinDefaultStyle, cwCoordsPixels);\n"
                "cEraser xa = new cEraser(xw);\n"
                "xa.copyToMetafile(\"" +
                path + "\");\n"),
            "");
  // Here the conversion is asserted, not skipped, so this test needs wmf2svg to be installed.
  ASSERT_EQ(system(("wmf2svg -o '" + svg + "' '" + path + "' 2>/dev/null").c_str()), 0);
  std::stringstream text;
  text << std::ifstream(svg).rdbuf();
  // One white rectangle over (nearly: wmf2svg insets a null-pen rectangle
  // by its pixel) the whole area, not a 1 x 1 one.
  const std::string out = text.str();
  const std::size_t rect = out.find("<rect ");
  ASSERT_NE(rect, std::string::npos) << out;
  double x = -1, y = -1, width = 0, height = 0;
  // Reads the first rectangle; the format relies on wmf2svg writing x, y, width and height in this
  // order, and fewer than four converted numbers fails the test with the SVG shown.
  ASSERT_EQ(std::sscanf(out.c_str() + rect, "<rect x=\"%lf\" y=\"%lf\" width=\"%lf\" height=\"%lf\"", &x, &y,
                        &width, &height),
            4)
      << out;
  EXPECT_LE(x, 2.0);
  EXPECT_LE(y, 2.0);
  // The limits leave a few pixels for the inset: up to 2 at the left and top, and 196 by 97 of the
  // 200 by 100. A fill of one unit would miss them by far.
  EXPECT_GE(width, 196.0) << out;
  EXPECT_GE(height, 97.0) << out;
  EXPECT_NE(out.find("fill:white", rect), std::string::npos) << out;
  std::remove(svg.c_str());
  std::remove(path.c_str());
}

} // namespace

// An area resized by the program draws over all of its new size, not only
// over the part it first had.
TEST_F(DrawingAreaTest, AResizedAreaDrawsOverItsWholeSize) {
  // Two ways for a program to grow the area from 10 by 10 to 100 by 80; both have to extend the
  // region it can draw on.
  const char *resizes[] = {"da.sizeSet(100.0, 80.0);", "da.configure(10.0, 10.0, 100.0, 80.0);"};
  ASSERT_EQ(
      Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\ncRectWin rw;\ncwDrawingArea da;\n"),
      "");
  for (const char *resize : resizes) {
    ASSERT_EQ(Qel_TestRunText(
                  std::string("rw = new cRectWin();\n"
                              "da = new cwDrawingArea(rw, 10.0, 10.0, 10.0, 10.0, TRUE, cwCoordsPixels);\n") +
                  resize + "\nda.colorSet(\"blue\");\nda.drawRectangleFilled(0.0, 0.0, 100.0, 80.0);\n"),
              "");
    // The pixels are read right after the script, with no repaint between, so they are what the
    // program's own drawing call left.
    HWND h = area(topWindows().back())->toWindowHandle();
    RECT r;
    GetClientRect(h, &r);
    // Collects the coordinates of the samples that are not blue, so a failure shows which part was
    // clipped. A drawing still held to the first 10 by 10 would miss from x = 14 on.
    std::string missed;
    for (int y = 0; y < r.bottom; y += 7)
      for (int x = 0; x < r.right; x += 7)
        if (wintest::Harness::pixel(h, x, y) != RGB(0, 0, 255))
          missed += " " + std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(missed, "") << resize;
    // The steps of 7 can stop short of the edge: in an area 98 wide the last sample is at 91 while
    // the last column is 97. The corner is therefore checked by itself.
    EXPECT_EQ(wintest::Harness::pixel(h, r.right - 1, r.bottom - 1), RGB(0, 0, 255)) << resize;
    // The window goes before the next round, which makes its own and finds it as the last top
    // window.
    ASSERT_EQ(Qel_TestRunText("rw.destroy();\n"), "");
  }
}

// The background a program gives a window or an area shows at the next
// repaint, and reads back.
TEST_F(DrawingAreaTest, ABackgroundColourShowsAndReadsBack) {
  ASSERT_EQ(Qel_TestRunText(
                "cwApplication app = new cwApplication(\"app\");\ncRectWin bw = new cRectWin();\n"
                "cwDrawingArea bd = new cwDrawingArea(bw, 150.0, 20.0, 60.0, 40.0, TRUE, cwCoordsPixels);\n"
                "bw.backgroundColorRGBSet(1.0, 0.5, 0.0);\nbd.backgroundColorRGBSet(0.0, 0.25, 1.0);\n"),
            "");
  harness.runUntilIdle();
  cQelScreenWindow *w = topWindows().back();
  HWND h = area(w)->toWindowHandle();
  // Each component is multiplied by 255 and cut, not rounded: 0.25 gives 63.75 and so 63, and 0.5
  // gives 127.5 and so 127.
  EXPECT_EQ(wintest::Harness::pixel(h, 30, 20), RGB(0, 63, 255));
  // This point lies left of and below the area, which covers 150 to 210 across and 20 to 60 down,
  // so it shows the window's own background.
  EXPECT_EQ(wintest::Harness::pixel(w->toWindowHandle(), 20, 100), RGB(255, 127, 0));
  // A repaint keeps them.
  InvalidateRect(w->toWindowHandle(), nullptr, TRUE);
  // TRUE asks for the background to be erased as well, so the colours must be painted anew and are
  // not just left over from the first repaint.
  InvalidateRect(h, nullptr, TRUE);
  harness.runUntilIdle();
  EXPECT_EQ(wintest::Harness::pixel(h, 30, 20), RGB(0, 63, 255));
  EXPECT_EQ(wintest::Harness::pixel(w->toWindowHandle(), 20, 100), RGB(255, 127, 0));
  // The values read back come from the stored bytes and not from the numbers passed in: 127 / 255
  // prints as 0.498 and 63 / 255 as 0.247.
  EXPECT_EQ(Qel_TestRunText(
                "double[*] c = bw.backgroundColorRGB(); printf(\"%.3f %.3f %.3f\\n\", c[0], c[1], c[2]);\n"
                "c = bd.backgroundColorRGB(); printf(\"%.3f %.3f %.3f\\n\", c[0], c[1], c[2]);\n"),
            "1.000 0.498 0.000\n0.000 0.247 1.000\n");
}
