// Full repaint of a 1280x1024 headless window through a window port in
// user units (inches): 10,000 line segments, 2,000 text runs in three
// faces and 500 filled shapes, with the colour, width and font changes a
// program makes. Prints the time of one repaint (best and median), on one
// core.
#include "benchsize.h"
#include "corelang/langmain.h"
#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "win32/testharness.h"
#include "winenv/wwindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Processor time of this thread: steadier than wall time on a busy machine.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Lcg {
  std::uint32_t s = 12345;
  double next(double range) {
    s = s * 1103515245u + 12345u;
    return static_cast<double>((s >> 8) % 100000u) / 100000.0 * range;
  }
};

const char *kWords[] = {"Collection", "record",  "Image",     "42.50", "Total:",
                        "thumbnail",  "Windows", "\xE9t\xE9", "field", "Summary"};
const char *kFaces[] = {"helvetica", "times", "courier"};
const char *kColors[] = {"black", "red", "blue", "green"};

// `wide`: whether a third of the lines are 0.02 inch (2 pixels) wide, which
// the platform strokes as geometric pens; otherwise every line has the
// default width of one pixel.
void repaint(cQelPort *p, double w, double h, bool wide) {
  Lcg rnd;
  p->SetColor("white");
  p->EraseRectangle(0, 0, w, h);
  for (int i = 0; i < 10000; ++i) {
    if (i % 500 == 0) {
      p->SetColor(kColors[(i / 500) % 4]);
      p->SetLineWidth(wide && (i / 500) % 3 == 0 ? 0.02 : 0);
    }
    double x = rnd.next(w), y = rnd.next(h);
    p->DrawLine(x, y, x + rnd.next(2) - 1, y + rnd.next(2) - 1);
  }
  p->SetLineWidth(0);
  char text[64];
  for (int i = 0; i < 2000; ++i) {
    if (i % 100 == 0)
      p->SetFont(kFaces[(i / 100) % 3], 9 + (i / 100) % 4, cwStyleNormal);
    int n = 0;
    for (int k = 0; k < 3; ++k) {
      for (const char *word = kWords[static_cast<int>(rnd.next(10))]; *word && n < 60; ++word)
        text[n++] = *word;
      text[n++] = ' ';
    }
    text[n] = '\0';
    p->SetColor(kColors[i % 4]);
    p->MoveToXY(rnd.next(w - 1), rnd.next(h));
    p->DrawString(text, 0);
  }
  for (int i = 0; i < 500; ++i) {
    p->SetRGBColor(rnd.next(1), rnd.next(1), rnd.next(1));
    double x = rnd.next(w), y = rnd.next(h), s = 0.1 + rnd.next(0.5);
    switch (i % 4) {
    case 0: p->DrawRectFilled(x, y, s, s * 0.7); break;
    case 1: p->DrawOvalFilled(x, y, s, s * 0.6); break;
    case 2: p->DrawCircleFilled(x, y, s / 2); break;
    default: {
      const double tri[] = {x, y, x + s, y, x + s / 2, y - s};
      p->DrawPolyFilled(3, tri);
    }
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(benchSize(30, 1));
  int stackBase = 0;
  char name[] = "port_bench";
  char *args[] = {name, nullptr};
  Qel_StartCoreForTests(1, args, &stackBase);
  wintest::Harness harness;
  wintest::Harness::registerClass("QELDRAWAREA", DefWindowProc);
  HWND hwnd = wintest::Harness::createTopLevel("QELDRAWAREA", 1280, 1024);
  harness.runUntilIdle();
  cQelScreen *screen = Qel_CurrentScreen();
  double ppi = screen->myXUnitPixels[cwCoordsInches];
  double w = 1280 / ppi, h = 1024 / ppi;
  cQelWindowPort *port = Qel_NewWindowPortOnHandle(0, 0, w, h, screen, hwnd, cwCoordsInches);
  for (int i = 0; i < 3; ++i)
    repaint(port, w, h, true); // warm the glyph caches
  for (bool wide : {false, true}) {
    std::vector<double> ms, cpu;
    for (int i = 0; i < frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      double c0 = cpuMs();
      repaint(port, w, h, wide);
      cpu.push_back(cpuMs() - c0);
      auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf(
        "window port, full repaint 1280x1024 in inches, 10000 lines (%s) + 2000 text runs + 500 filled "
        "shapes: best %.2f ms, median %.2f ms; processor time best %.2f ms, median %.2f ms (%d frames)\n",
        wide ? "a third 2 pixels wide" : "all 1 pixel", ms.front(), ms[ms.size() / 2], cpu.front(),
        cpu[cpu.size() / 2], frames);
  }
  if (argc > 2)
    wintest::Harness::writePng(hwnd, argv[2]);
  port->Destroy();
  DestroyWindow(hwnd);
  return 0;
}
