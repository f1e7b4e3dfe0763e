// A whole scene drawn into a (headless) window and written as PNG:
// lines, shapes, text in the three mapped faces, clipping and an XOR
// rubber band. Key pixels are checked; the picture is for the eye.
#include "gdi_fixture.h"
#include "win32/testharness.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

HFONT face(const char *name, int height, int weight = FW_NORMAL, BYTE italic = 0) {
  return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, name);
}

// The environment variable wins. Otherwise a new temporary directory is made, and an empty string
// reports that this failed. mkdtemp writes the final name over the X's, so dir must be a writable
// array.
std::string outputPath() {
  if (const char *p = std::getenv("GDI_SCENE_PNG"))
    return p;
  char dir[] = "/tmp/gdi_sceneXXXXXX";
  if (!mkdtemp(dir))
    return "";
  return std::string(dir) + "/scene.png";
}

} // namespace

TEST(GdiScene, DrawsAndWritesAPicture) {
  const int w = 400, h = 300;
  wintest::Harness harness;
  wintest::Harness::registerClass("GdiScene", DefWindowProc);
  HWND wnd = wintest::Harness::createTopLevel("GdiScene", w, h);
  ASSERT_NE(wnd, nullptr);
  // Waiting messages are handled before drawing starts, so their painting can't land on top of the
  // scene.
  harness.runUntilIdle();
  RECT clip{0, 0, w, h};
  HDC dc = GetDC(wnd);
  cairo_surface_t *s = gdiDCSurface(dc);
  ASSERT_NE(s, nullptr);
  // Reads a pixel of the window's surface as Canvas::px does, flushing first because drawing and
  // reading alternate.
  auto at = [&](int x, int y) {
    cairo_surface_flush(s);
    uint32_t p =
        ((uint32_t *)(cairo_image_surface_get_data(s) + (size_t)y * cairo_image_surface_get_stride(s)))[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };

  HBRUSH bg = CreateSolidBrush(RGB(240, 240, 240));
  FillRect(dc, &clip, bg);

  // A fan of lines, a dashed one and a wide one.
  for (int i = 0; i <= 10; ++i) {
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 10 + i * 12, 130);
  }
  HPEN dash = CreatePen(PS_DASHDOT, 1, RGB(0, 0, 160));
  HPEN wide = CreatePen(PS_SOLID, 6, RGB(0, 128, 0));
  SelectObject(dc, dash);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 10, 140, nullptr);
  LineTo(dc, 190, 140);
  SelectObject(dc, wide);
  MoveToEx(dc, 20, 155, nullptr);
  LineTo(dc, 180, 175);

  // Shapes.
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
  HBRUSH yellow = CreateSolidBrush(RGB(255, 220, 0));
  HPEN black = (HPEN)GetStockObject(BLACK_PEN);
  SelectObject(dc, black);
  SelectObject(dc, hatch);
  Rectangle(dc, 210, 10, 290, 60);
  SelectObject(dc, yellow);
  Ellipse(dc, 300, 10, 390, 60);
  // The radials run from the centre (250, 110) to the right and straight up. Arcs go
  // counter-clockwise by default, so this is the upper right quarter.
  Pie(dc, 210, 70, 290, 150, 290, 110, 250, 70);
  POINT star[] = {{340, 70}, {360, 140}, {300, 95}, {380, 95}, {320, 140}};
  // The star's outline crosses itself. WINDING fills its middle too, where ALTERNATE would leave a
  // hole.
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, star, 5);
  RoundRect(dc, 20, 190, 180, 230, 20, 20);

  // Text in the three faces.
  const char *faces[] = {"Arial", "Times New Roman", "Courier New"};
  SetTextColor(dc, RGB(0, 0, 0));
  int y = 160;
  for (const char *f : faces) {
    HFONT font = face(f, -16);
    HGDIOBJ old = SelectObject(dc, font);
    // The escapes are single Windows-1252 bytes, the euro sign and e acute, so the string's size
    // is also its character count.
    std::string line = std::string(f) + ": Sample \x80 12,50 \xE9t\xE9";
    TextOut(dc, 210, y, line.c_str(), (int)line.size());
    SelectObject(dc, old);
    DeleteObject(font);
    y += 22;
  }
  HFONT bold = face("helvetica", -13, FW_BOLD, 1);
  SelectObject(dc, bold);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 180));
  TextOut(dc, 210, 230, "bold italic, opaque", 19);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(bold);

  // Clipping: stripes limited to an elliptic region.
  HRGN ell = CreateEllipticRgn(20, 240, 180, 295);
  SelectClipRgn(dc, ell);
  HBRUSH blue = CreateSolidBrush(RGB(0, 90, 200));
  // Stripes are 4 pixels wide and start every 8, so the one from 96 to 99 holds the pixel checked
  // at (96, 268).
  for (int x = 0; x < 200; x += 8) {
    RECT stripe{x, 235, x + 4, 300};
    FillRect(dc, &stripe, blue);
  }
  SelectClipRgn(dc, nullptr);

  // XOR rubber band over everything: drawn twice it would vanish.
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(dc, dot);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetROP2(dc, R2_XORPEN);
  // The background mode is still OPAQUE from the bold text, so the pen's gaps are drawn in this
  // colour. Over the grey of 240 a white gap gives 240 XOR 255 = 15, while a black dot leaves 240
  // as it was.
  SetBkColor(dc, RGB(255, 255, 255));
  Rectangle(dc, 195, 5, 395, 295);
  SetROP2(dc, R2_COPYPEN);

  // Key pixels.
  EXPECT_EQ(at(10, 10), RGB(0, 0, 0)) << "the fan's apex";
  EXPECT_EQ(at(100, 165), RGB(0, 128, 0)) << "the wide line";
  EXPECT_EQ(at(345, 35), RGB(255, 220, 0)) << "inside the ellipse";
  EXPECT_EQ(at(96, 268), RGB(0, 90, 200)) << "a stripe inside the clip";
  EXPECT_EQ(at(22, 242), RGB(240, 240, 240)) << "a stripe outside the clip";
  EXPECT_EQ(at(198, 5), RGB(15, 15, 15)) << "a rubber-band gap: light grey XOR white";
  EXPECT_EQ(at(195, 5), RGB(240, 240, 240)) << "a rubber-band dot: XOR black";
  int ink = 0;
  // The area holds the text lines starting at y 160, 182 and 204, and stays clear of the rubber
  // band at x 195 and 395. The threshold on red also counts dark smoothed edges.
  for (int yy = 150; yy < 220; ++yy)
    for (int xx = 210; xx < 390; ++xx)
      ink += at(xx, yy) == RGB(0, 0, 0) || GetRValue(at(xx, yy)) < 100;
  EXPECT_GT(ink, 300) << "the three lines of text";

  std::string path = outputPath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(wintest::Harness::writePng(wnd, path));
  std::printf("scene written to %s\n", path.c_str());
  // A picture at a path the user chose is kept. Otherwise the file goes first, since rmdir removes
  // only an empty directory.
  if (!std::getenv("GDI_SCENE_PNG")) {
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
  }

  ReleaseDC(wnd, dc);
  DestroyWindow(wnd);
  // The dotted pen stayed selected until the DC was released, so the objects are deleted only now.
  for (HGDIOBJ o : {(HGDIOBJ)bg, (HGDIOBJ)dash, (HGDIOBJ)wide, (HGDIOBJ)hatch, (HGDIOBJ)yellow, (HGDIOBJ)ell,
                    (HGDIOBJ)blue, (HGDIOBJ)dot})
    DeleteObject(o);
}
