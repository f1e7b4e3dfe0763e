// The GDI port drawing through a window port on headless windows: edge
// rules checked pixel by pixel, and whole scenes compared with golden
// images (set DROVAN_UPDATE_GOLDEN=1 to make them again, then look at them).
#include <gtest/gtest.h>

#include "corelang/mem/memcs.h"
#include "graphics/port.h"
#include "support/golden.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "win32/gdi.h"
#include "win32/testharness.h"
#include "winenv/wwindow.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Drives a window port on a 320 by 240 headless window and reads the result back as pixels. A test
// first calls open(), which makes the window and then the port on its handle, then draws and
// checks single pixels, counts of non-white pixels or the port's own answers. The golden scenes
// instead save the window as an image and compare it whole. TearDown releases whatever port and
// window the fixture still points to, so a test that destroys its port early must clear the
// pointer.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The fixture lives where the collector does not look: the port it holds is
// kept in a registered root.
void keepAlive(cQelPort *port) {
  // The root is the address of this static pointer, so it is registered once and later calls only
  // change what it points to. Only the port passed last is kept alive by it.
  static cQelPort *live = nullptr;
  static bool registered = false;
  if (!registered) {
    Qel_MemRegisterCoreRoot(&live, sizeof live);
    registered = true;
  }
  live = port;
}

class WindowPort : public ::testing::Test {
protected:
  static constexpr int W = 320, H = 240;
  // Not done in SetUp, because tests choose the window class, which decides the background, and
  // the units. A test may call it again, but it overwrites hwnd and port, so the first pair must
  // be released before that.
  void open(const char *className = "QELDRAWAREA", std::int32_t units = cwCoordsPixels) {
    wintest::Harness::registerClass(className, DefWindowProc);
    hwnd = wintest::Harness::createTopLevel(className, W, H);
    harness.runUntilIdle();
    cQelScreen *screen = Qel_CurrentScreen();
    // The port takes its size in its own units, so the pixel size is divided by the screen's
    // pixels per unit. In inches on a screen of 96 pixels per inch, 320 pixels would be passed as
    // about 3.33.
    port = Qel_NewWindowPortOnHandle(0, 0, W / screen->XScale(units), H / screen->YScale(units), screen, hwnd,
                                     units);
    keepAlive(port);
  }
  // The port goes before the window it was made on. Both are null if the test never called open()
  // or cleared them.
  void TearDown() override {
    if (port)
      port->Destroy();
    if (hwnd)
      DestroyWindow(hwnd);
  }
  COLORREF at(int x, int y) { return wintest::Harness::pixel(hwnd, x, y); }
  // Counts the pixels that are not white in columns x0 to x1 - 1 and rows y0 to y1 - 1; the far
  // edges are excluded. It measures drawing only where the background is white, as a coloured
  // background would count as ink too.
  int ink(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += at(x, y) != kWhite;
    return n;
  }
  // Compares the window with a golden image, pixel for pixel.
  void matchesGolden(const std::string &name) {
    std::string actual = ::testing::TempDir() + "graphics_" + name + ".png";
    // A failed write ends the helper here, so an image left by an earlier run is never compared in
    // its place.
    ASSERT_TRUE(wintest::Harness::writePng(hwnd, actual));
    goldentest::expectMatchesGolden(actual, DROVAN_GOLDEN_DIR, name);
  }

  // Made before the test body runs and destroyed after TearDown, so it outlives the window and the
  // port.
  wintest::Harness harness;
  HWND hwnd = nullptr;
  cQelWindowPort *port = nullptr;
};

} // namespace

// ---- Edge rules ---------------------------------------------------------------------------------

TEST_F(WindowPort, RectanglesIncludeTheFarEdge) {
  open();
  // Height 5 with both ends included covers rows 10 to 15 of column 10, which makes 6 pixels.
  port->DrawRect(10, 10, 0, 5);
  EXPECT_EQ(ink(0, 0, W, H), 6) << "width 0 is a one-pixel line, both ends included";
  EXPECT_EQ(at(10, 15), kBlack);
  port->SetColor("red");
  // Filled without an outline, as Win32 fills: exactly the width and height.
  port->DrawRectFilled(20, 20, 4, 3);
  EXPECT_EQ(at(23, 22), RGB(255, 0, 0));
  EXPECT_EQ(at(24, 22), kWhite);
  EXPECT_EQ(at(23, 23), kWhite);
}

TEST_F(WindowPort, ArcEdgeCases) {
  open();
  port->DrawArc(50, 50, 20, 30, 30, 0);
  EXPECT_EQ(ink(0, 0, W, H), 0) << "equal angles, open: nothing";
  port->DrawArc(50, 50, 20, 30, 30, 1);
  // Angles open upwards: at 30 degrees the radius ends near (67, 40), inside this box. The next
  // check finds nothing below row 50, the row of the centre.
  EXPECT_GT(ink(50, 30, 70, 51), 10) << "equal angles, closed: the radius at 30 degrees";
  EXPECT_EQ(ink(0, 51, W, H), 0);
  // Wiped so that the next count sees only the next arc.
  port->EraseRectangle(0, 0, W, H);
  port->DrawArc(50, 50, 20, 0, 360, 0);
  EXPECT_EQ(ink(0, 0, W, H), 20) << "a full turn draws only the radius at 0 degrees (its end excluded)";
  port->EraseRectangle(0, 0, W, H);
  port->DrawArc(50, 50, 0.4, 0, 90, 1);
  EXPECT_EQ(ink(0, 0, W, H), 0) << "a radius below one pixel draws nothing";
}

TEST_F(WindowPort, LinesPositionsAndWidths) {
  open();
  const double v[] = {10, 10, 40, 10, 40, 30};
  // One point makes no line. With three points the pen ends on the last one, (40, 30), and the
  // relative calls below start from there.
  port->DrawLines(1, v);
  EXPECT_EQ(ink(0, 0, W, H), 0);
  port->DrawLines(3, v);
  EXPECT_DOUBLE_EQ(port->XPosition(), 40);
  EXPECT_DOUBLE_EQ(port->YPosition(), 30);
  port->DrawLineRelative(10, 0);
  EXPECT_DOUBLE_EQ(port->XPosition(), 50);
  port->MoveRelative(-50, -30);
  EXPECT_DOUBLE_EQ(port->XPosition(), 0);
  EXPECT_EQ(port->StringWidth("abc", 0, 0), 0);
  // The second argument is the first character and the third the count: from 1, a count of 50 is
  // cut to the two characters left. A start of 7, beyond the end, gives width 0.
  EXPECT_EQ(port->StringWidth("abc", 1, 50), port->StringWidth("bc", 0, 2)) << "never past the end";
  EXPECT_EQ(port->StringWidth("abc", 7, 1), 0);
}

TEST_F(WindowPort, AttributesAreRealisedOnlyWhenChanged) {
  open();
  port->FontAscent();
  port->SetColor("blue");
  // Asking for a font metric realises the pending attributes, which brings myChangedAttrs back to
  // 0. Setting a colour alone does not draw or realise anything the test could see.
  port->FontAscent();
  EXPECT_EQ(port->myChangedAttrs, 0);
  port->SetColor("blue");
  EXPECT_EQ(port->myChangedAttrs, 0) << "the same colour marks nothing";
  EXPECT_EQ(port->SetFont("HELVETICA", 12, cwStyleNormal), cSuccess);
  EXPECT_STREQ(port->FontFamily(), "arial");
  double small = port->FontAscent();
  port->SetFont("helvetica", 24, cwStyleNormal);
  // Twice the size should give about twice the ascent; 1.8 leaves room for rounding to whole
  // pixels.
  EXPECT_GT(port->FontAscent(), small * 1.8) << "the metrics of the new font at once";
}

TEST_F(WindowPort, SymbolsAndTheClip) {
  open();
  port->MoveToXY(30, 30);
  port->DrawSymByNameFilled(cwSymbolPoint, 20);
  EXPECT_EQ(ink(0, 0, W, H), 1) << "a point is one pixel whatever the size";
  // The clip covers 50 to 90 both ways. The centre at x 40 lies outside it, while the one at 52
  // lies inside but so near the edge that the circle reaches left of 50.
  port->SetClipRect(50, 50, 40, 40);
  port->MoveToXY(40, 60);
  port->DrawSymByName(cwSymbolSquare, 10);
  EXPECT_EQ(ink(30, 50, 60, 70), 0) << "a centre outside the clip: not drawn";
  port->MoveToXY(52, 60);
  port->DrawSymByName(cwSymbolCircle, 10);
  EXPECT_GT(ink(40, 50, 50, 70), 0) << "a centre inside: drawn whole across the edge";
  EXPECT_EQ(port->ClipStatus(), 1) << "the clip comes back after the symbol";
  port->MoveToXY(10, 200);
  // ClipStatus alone could be right while the clip was lost, so a symbol centred outside is tried
  // once more.
  port->DrawSymByName(cwSymbolSquare, 10);
  EXPECT_EQ(ink(0, 190, 20, 210), 0);
}

TEST_F(WindowPort, BackgroundFollowsTheWindowClass) {
  open("QELDIALOGTEST");
  port->EraseRectangle(0, 0, 10, 10);
  EXPECT_EQ(at(5, 5), GetSysColor(COLOR_BTNFACE));
  // The first port and window are released by hand, since TearDown sees only the pair made by the
  // second open().
  cQelWindowPort *area = port;
  port = nullptr;
  area->Destroy();
  DestroyWindow(hwnd);
  open("QELDRAWAREA");
  port->EraseRectangle(0, 0, 10, 10);
  EXPECT_EQ(at(5, 5), GetSysColor(COLOR_WINDOW));
}

TEST_F(WindowPort, BoxedTextBreaksAndKeepsAccentedLetters) {
  open();
  port->SetFont("helvetica", 10, cwStyleNormal);
  port->DrawTextString("      ", 10, 10, 100, 40, 0);
  // The counted area starts one pixel inside the box, so the frame is left out.
  EXPECT_EQ(ink(11, 11, 109, 49), 0) << "only spaces: the frame and no text";
  port->DrawTextString("caf\xe9 cr\xe8me", 10, 60, 200, 30, 0);
  port->DrawTextString("cafe creme", 10, 100, 200, 30, 0);
  // Both areas have the same size and place within their boxes, so the accents are the only
  // difference in the text that can change the count.
  EXPECT_NE(ink(11, 61, 209, 89), ink(11, 101, 209, 129)) << "the accents are drawn";
  port->EraseRectangle(0, 0, W, H);
  port->DrawTextString("one\r\ntwo", 10, 10, 200, 60, 0);
  int first = ink(11, 11, 200, 27), second = ink(11, 27, 200, 50);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0) << "a carriage return and newline make two lines";
  port->EraseRectangle(0, 0, W, H);
  port->DrawTextString("Supercalifragilistic", 10, 10, 40, 100, 0);
  EXPECT_GT(ink(11, 27, 49, 44), 0) << "a word longer than the box breaks inside";
}

TEST_F(WindowPort, RotatedTextOfWholeTurns) {
  open();
  port->SetFont("helvetica", 12, cwStyleNormal);
  port->MoveToXY(10, 30);
  port->DrawString("Turn", 0);
  port->MoveToXY(10, 60);
  port->DrawStringRotated("Turn", 720, 0);
  int plain = ink(0, 10, 100, 35), turned = ink(0, 40, 100, 65);
  EXPECT_GT(plain, 0);
  EXPECT_EQ(plain, turned) << "720 degrees is plain text";
  port->MoveToXY(10, 90);
  port->DrawStringRotated("Turn", -360, 0);
  // Only some ink is asked for, not the same count as plain text, because this turn is drawn by
  // the rotated path.
  EXPECT_GT(ink(0, 70, 100, 95), 0) << "-360 is a full turn through the rotated path";
  EXPECT_GT(port->XPosition(), 10) << "text advances the pen";
}

TEST_F(WindowPort, CopyRectScrollsPixelsAndEraseClears) {
  open();
  port->SetColor("red");
  port->DrawRectFilled(10, 10, 20, 20);
  // The 20 by 20 square lands on columns 100 to 119 and rows 50 to 69, so (119, 69) is its last
  // pixel and (120, 70) is outside.
  port->CopyRect(10, 10, 20, 20, 100, 50);
  EXPECT_EQ(at(105, 55), RGB(255, 0, 0));
  EXPECT_EQ(at(119, 69), RGB(255, 0, 0));
  EXPECT_EQ(at(120, 70), kWhite);
  port->Erase();
  EXPECT_EQ(ink(0, 0, W, H), 0);
  port->InvalidateRect(0, 0, 10, 10);
  EXPECT_TRUE(wintest::Harness::hasUpdateRegion(hwnd));
}

TEST_F(WindowPort, WhatTheToolkitAsksOfAPort) {
  open("QELDRAWAREA", cwCoordsInches);
  EXPECT_EQ(Qel_wPortDC(port), port->DeviceContext());
  EXPECT_DOUBLE_EQ(port->myPixelWidth, W) << "the area in inches, back in pixels";
  // The new size is given in pixels although the port works in inches. It changes the area and not
  // the pixels per unit checked next.
  Qel_wPortResized(port, 200, 100);
  EXPECT_EQ(port->myPixelWidth, 200);
  double x = 0, y = 0;
  ASSERT_EQ(Qel_wPortPixelsPerUnit(port, &x, &y), 1);
  double sx = 0, sy = 0;
  Qel_wScreenPixelsPerUnit(cwCoordsInches, &sx, &sy);
  EXPECT_EQ(x, sx);
  EXPECT_EQ(y, sy);
  EXPECT_EQ(Qel_wPortPixelsPerUnit(nullptr, &x, &y), 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The old brush is fetched before the swap and deleted after it, so the port is not left holding
  // a deleted brush.
  HBRUSH old = Qel_wPortBackgroundBrush(port);
  Qel_wPortBackgroundBrushSet(port, red);
  DeleteObject(old);
  port->EraseRectangle(0, 0, 0.1, 0.1);
  EXPECT_EQ(at(2, 2), RGB(255, 0, 0));
}

TEST_F(WindowPort, ADestroyedPortDrawsNothing) {
  open();
  port->Destroy();
  // The object can still be called after Destroy(), but it has no device context, and the drawing
  // calls below must do nothing. The window is still open, so its pixels can be counted.
  EXPECT_EQ(port->DeviceContext(), nullptr);
  port->DrawString("gone", 1);
  port->DrawStringRotated("gone", 45, 1);
  port->DrawTextString("gone", 0, 0, 50, 50, 1);
  port->DrawRect(0, 0, 20, 20);
  EXPECT_EQ(ink(0, 0, W, H), 0);
  // Keeps TearDown from destroying the port a second time.
  port = nullptr;
}

// ---- Golden scenes --------------------------------------------------------------------------------

TEST_F(WindowPort, GoldenShapes) {
  open();
  port->DrawRect(10, 10, 60, 40);
  port->SetColor("red");
  port->DrawRectFilled(80, 10, 60, 40);
  port->SetColor("blue");
  port->DrawOval(150, 10, 60, 40);
  port->DrawOvalFilled(220, 10, 60, 40);
  port->SetColor("green");
  port->DrawCircle(40, 90, 25);
  port->DrawCircleFilled(110, 90, 25);
  port->SetColor("magenta");
  port->DrawArc(180, 90, 25, 30, 150, 0);
  // The end angle is smaller than the start, which covers an arc that passes through 0 degrees.
  port->DrawArc(250, 90, 25, 300, 60, 1);
  port->DrawArcFilled(250, 90, 15, 90, 200);
  port->SetColor("black");
  port->SetLineWidth(5);
  port->DrawLine(10, 140, 150, 140);
  const double dashes[] = {6, 3, 2, 3};
  port->SetDash(4, dashes);
  port->SetLineWidth(0);
  port->DrawLine(10, 155, 150, 155);
  port->SetLineWidth(3);
  const double zig[] = {10, 170, 40, 200, 70, 170, 100, 200, 130, 170};
  port->DrawLines(5, zig);
  // No dashes means solid lines again; without this the star's outline would be dashed.
  port->SetDash(0, nullptr);
  port->SetLineWidth(0);
  port->SetRGBColor(0.2, 0.6, 0.4);
  // The points are ordered so that the edges cross, so the image also fixes how the middle of the
  // star is filled.
  const double star[] = {220, 140, 235, 190, 190, 160, 250, 160, 205, 190};
  port->DrawPolyFilled(5, star);
  port->SetColor("black");
  port->DrawPoly(5, star);
  matchesGolden("shapes");
}

TEST_F(WindowPort, GoldenSymbols) {
  open();
  for (int s = cwSymbolSquare; s <= cwSymbolPoint; ++s) {
    // The symbol's number picks its column, 50 pixels apart, with the outline at row 40 and the
    // filled form at row 90.
    port->MoveToXY(30 + 50 * s, 40);
    port->DrawSymByName(s, 20);
    port->MoveToXY(30 + 50 * s, 90);
    port->DrawSymByNameFilled(s, 20);
  }
  // In inches: a user symbol and symbols at the port's scale.
  const double diamond[] = {0, -0.5, 0.5, 0, 0, 0.5, -0.5, 0};
  port->MoveToXY(30, 150);
  port->DrawSym(4, diamond, 30);
  port->MoveToXY(80, 150);
  port->DrawSymFilled(4, diamond, 30);
  port->SetSymbolLineWidth(3);
  port->SetColor("red");
  port->MoveToXY(130, 150);
  port->DrawSymByName(cwSymbolUpTriangle, 24);
  matchesGolden("symbols");
}

TEST_F(WindowPort, GoldenText) {
  open();
  const char *faces[] = {"courier", "times", "helvetica"};
  for (int i = 0; i < 3; ++i) {
    port->SetFont(faces[i], 12, i == 1 ? cwStyleBoldItalic : cwStyleNormal);
    port->MoveToXY(10, 20 + 18 * i);
    port->DrawString("Drovan draws caf\xe9 text", 0);
  }
  port->SetFont("helvetica", 11, cwStyleUnderline);
  port->MoveToXY(10, 90);
  port->SetColor("white");
  port->SetRGBColor(0, 0, 0.5);
  port->DrawString("On a cleared background", 1);
  port->SetColor("black");
  port->SetFont("times", 12, cwStyleNormal);
  port->MoveToXY(295, 130);
  port->DrawStringRotated("Rotated 90", 90, 0);
  port->MoveToXY(200, 200);
  port->DrawStringRotated("At 30 degrees", 30, 1);
  port->SetFont("helvetica", 9, cwStyleNormal);
  // The literal is split after some letters because a hex escape takes in every hex digit that
  // follows: unsplit, \xe7 followed by "ade" would be read as one number too large for a char.
  port->DrawTextString("Boxed text wraps at spaces: na\xefve fa\xe7"
                       "ade, \xc5ngstr\xf6m and cr\xe8me br\xfbl\xe9"
                       "e.",
                       10, 110, 150, 80, 1);
  // Some words are above the largest signed 32-bit value, and a braced list of std::int32_t would
  // reject them as narrowing, so they are kept unsigned and cast one by one.
  static const std::uint32_t rows[8] = {0x0FF01008, 0x24244002, 0x42428001, 0x80018811,
                                        0x8811700E, 0x40022004, 0x10080FF0, 0x00000000};
  std::int32_t smile[8];
  for (int i = 0; i < 8; ++i)
    smile[i] = static_cast<std::int32_t>(rows[i]);
  port->DrawImage(190, 60, smile, 16, 1, 1);
  port->DrawImage(230, 60, smile, 16, 2, 0);
  matchesGolden("text");
}

TEST_F(WindowPort, GoldenDrawingModes) {
  open();
  // Stripes to draw over, then one filled box per mode.
  port->SetColor("cyan");
  // Each stripe is 9 rows high out of 20, so every box crosses both cyan and bare background and
  // shows its mode against each.
  for (int y = 0; y < H; y += 20)
    port->DrawRectFilled(0, y, W - 1, 9);
  const char *colors[] = {"red", "yellow", "blue"};
  for (int mode = cwPenModeCopy; mode <= cwPenModeInvert; ++mode) {
    port->SetDrawingMode(mode);
    port->SetColor(colors[mode % 3]);
    // Boxes are 28 wide and 34 apart, which leaves 6 columns between modes.
    port->DrawRectFilled(10 + 34 * mode, 20, 28, 120);
    port->SetLineWidth(3);
    port->DrawLine(10 + 34 * mode, 160, 38 + 34 * mode, 220);
    port->SetLineWidth(0);
  }
  // XOR twice restores what was there.
  port->SetDrawingMode(cwPenModeXor);
  // The second box undoes the first, as a ^ b ^ b is a, so the golden image shows no trace of
  // either.
  port->DrawRectFilled(100, 150, 30, 30);
  port->DrawRectFilled(100, 150, 30, 30);
  port->SetDrawingMode(cwPenModeCopy);
  matchesGolden("modes");
}

TEST_F(WindowPort, GoldenUserUnits) {
  // Inches at twice the scale, the view origin moved: the same scene as a
  // program in user units draws it.
  open("QELDRAWAREA", cwCoordsInches);
  // User lengths are multiplied by the scale, so the rectangle 4 wide and 3 high below comes to 2
  // by 1.5 inches.
  port->SetXScale(0.5);
  port->SetYScale(0.5);
  port->SetViewOrigin(-0.25, -0.25);
  port->SetColor("blue");
  port->DrawRect(0, 0, 4, 3);
  port->DrawLine(0, 0, 4, 3);
  // In user units the clip covers x 1 to 3 and y 1 to 2. The circle spans y 0.5 to 2.5, so its top
  // and bottom are cut off.
  port->SetClipRect(1, 1, 2, 1);
  port->SetColor("red");
  port->DrawCircleFilled(2, 1.5, 1);
  // The text below starts at y 3.5, outside the clip, and would not show with the clip on.
  port->SetClipStatus(0);
  port->SetFont("courier", 10, cwStyleNormal);
  port->MoveToXY(0.25, 3.5);
  port->SetColor("black");
  port->DrawString("Inches, scale 0.5", 0);
  matchesGolden("userunits");
}
