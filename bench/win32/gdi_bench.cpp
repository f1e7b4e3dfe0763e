// Full repaint of a 1280x1024 window: background, 2000 text runs and 2000
// lines, through the drawing layer as a window's paint handler would do it.
// Prints the time of one repaint (best and median of the runs), on one core.
#include "benchsize.h"
#include "win32/gdisurface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Times how long one full repaint takes when every pass asks for the same drawing. main builds an
// image surface with a DC on it, makes three fonts and three pens, runs repaint a few times
// untimed, then times it frame by frame and sorts the results. repaint starts a new Lcg from the
// same fixed seed on each call, so the passes differ in time but not in content.
struct Lcg {
  uint32_t s = 12345;
  int next(int n) {
    s = s * 1103515245u + 12345u;
    // The low bits of such a generator repeat with short periods, so they are shifted out before
    // the remainder; the result lies in 0 to n - 1, and n must be positive.
    return (int)((s >> 8) % (uint32_t)n);
  }
};

// The count must match the next(10) that picks from this table.
const char *kWords[] = {"Collection", "record",  "Image",     "42.50", "Total:",
                        "thumbnail",  "Windows", "\xE9t\xE9", "field", "Summary"};

void repaint(HDC dc, HFONT *fonts, HPEN *pens, int runs, int lines) {
  RECT all{0, 0, 1280, 1024};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  Lcg rnd;
  SetBkMode(dc, TRANSPARENT);
  char text[64];
  for (int i = 0; i < runs; ++i) {
    SelectObject(dc, fonts[i % 3]);
    int n = 0;
    for (int w = 0; w < 3; ++w) {
      const char *word = kWords[rnd.next(10)];
      // The limit of 60 leaves room for the space after each of the three words, so n ends at 63
      // at most and fits the 64 bytes.
      while (*word && n < 60)
        text[n++] = *word++;
      text[n++] = ' ';
    }
    SetTextColor(dc, RGB(rnd.next(128), 0, rnd.next(128)));
    TextOut(dc, rnd.next(1200), rnd.next(1010), text, n);
  }
  for (int i = 0; i < lines; ++i) {
    SelectObject(dc, pens[i % 3]);
    int x = rnd.next(1280), y = rnd.next(1024);
    MoveToEx(dc, x, y, nullptr);
    // Each offset runs from -200 to 199, so a line can end outside the window: x = 50 with a draw
    // of 0 ends at -150.
    LineTo(dc, x + rnd.next(400) - 200, y + rnd.next(400) - 200);
  }
}

} // namespace

int main(int argc, char **argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(benchSize(30, 1));
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 1024);
  RECT clip{0, 0, 1280, 1024};
  HDC dc = gdiCreateSurfaceDC(s, 0, 0, clip, nullptr);
  // A negative height asks for the character height in pixels, not the cell height.
  HFONT fonts[3] = {CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"),
                    CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman"),
                    CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New")};
  HPEN pens[3] = {CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreatePen(PS_SOLID, 1, RGB(200, 0, 0)),
                  CreatePen(PS_DOT, 1, RGB(0, 0, 200))};
  for (int i = 0; i < 3; ++i)
    repaint(dc, fonts, pens, 2000, 2000); // warm the glyph caches
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    repaint(dc, fonts, pens, 2000, 2000);
    // Flushed inside the timed span, so that drawing cairo still holds back is counted too.
    cairo_surface_flush(s);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  // Sorted ascending, so the front is the best time and the middle index the median; 30 frames
  // give index 15, the upper of the two middle values.
  std::sort(ms.begin(), ms.end());
  std::printf("full repaint 1280x1024, 2000 text runs + 2000 lines: best %.2f ms, median %.2f ms "
              "(%d frames)\n",
              ms.front(), ms[ms.size() / 2], frames);
  if (argc > 2)
    cairo_surface_write_to_png(s, argv[2]);
  // The DC goes first because a font and a pen are still selected into it, and GDI objects should
  // not be deleted while selected; the surface it draws on goes last.
  gdiDeleteSurfaceDC(dc);
  for (HFONT f : fonts)
    DeleteObject(f);
  for (HPEN p : pens)
    DeleteObject(p);
  cairo_surface_destroy(s);
  return 0;
}
