// Full repaint of a 1280x1024 headless language window in inches, drawn by
// a program of the language through the cwWindow methods: 10,000 lines,
// 2,000 texts and 500 filled shapes with the colour, width and font changes
// a program makes. The same drawing made by native code on the port
// directly gives the port's own cost. Prints the median and best times of
// one repaint, wall and processor; exits 1 when the language's median
// processor time reaches 16 ms.
#include "benchsize.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "graphics/port.h"
#include "wdev/wscreen.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// The program's drawing; the native twin below draws the same.
const char *const kProgram = R"(
class cBenchRng {
  long seed;
  cBenchRng();
  double next(double range);
};
cBenchRng::cBenchRng() { seed = 12345; }
double cBenchRng::next(double range) {
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF;
  return (seed % 100000) / 100000.0 * range;
}
// The values are drawn once, in the order the native twin draws them, so
// that a repaint times the drawing calls and not the generator.
void benchFill(double width, double height, double[*,*] lines, double[*,*] texts, double[*,*] shapes) {
  long i, k;
  cBenchRng rnd = new cBenchRng();
  for (i = 0; i < 10000; i++) {
    lines[i, 0] = rnd.next(width); lines[i, 1] = rnd.next(height);
    lines[i, 2] = lines[i, 0] + rnd.next(2) - 1; lines[i, 3] = lines[i, 1] + rnd.next(2) - 1;
  }
  for (i = 0; i < 2000; i++) { texts[i, 0] = rnd.next(width - 1); texts[i, 1] = rnd.next(height); }
  for (i = 0; i < 500; i++)
    for (k = 0; k < 6; k++) shapes[i, k] = rnd.next(k < 3 ? 1 : k == 3 ? width : k == 4 ? height : 0.5);
}
void benchRepaint(cwWindow w, double width, double height, double[*,*] lines, double[*,*] texts,
                  double[*,*] shapes, string[*] words, string[*] faces, string[*] colors) {
  long i;
  double x, y, s;
  double[*,*] tri = new double[3, 2];
  w.colorSet("white");
  w.eraseRectangle(0, 0, width, height);
  w.lineWidthSet(0);
  for (i = 0; i < 10000; i++) {
    if (i % 500 == 0) w.colorSet(colors[(i / 500) % 4]);
    w.drawLine(lines[i, 0], lines[i, 1], lines[i, 2], lines[i, 3]);
  }
  for (i = 0; i < 2000; i++) {
    if (i % 100 == 0) w.fontSet(faces[(i / 100) % 3], 9 + (i / 100) % 4, cwStyleNormal);
    w.colorSet(colors[i % 4]);
    w.moveTo(texts[i, 0], texts[i, 1]);
    w.drawString(words[i % 10], FALSE);
  }
  for (i = 0; i < 500; i++) {
    w.colorRGBSet(shapes[i, 0], shapes[i, 1], shapes[i, 2]);
    x = shapes[i, 3]; y = shapes[i, 4]; s = 0.1 + shapes[i, 5];
    if (i % 4 == 0) w.drawRectangleFilled(x, y, s, s * 0.7);
    else if (i % 4 == 1) w.drawOvalFilled(x, y, s, s * 0.6);
    else if (i % 4 == 2) w.drawCircleFilled(x, y, s / 2);
    else {
      tri[0, 0] = x; tri[0, 1] = y; tri[1, 0] = x + s; tri[1, 1] = y; tri[2, 0] = x + s / 2; tri[2, 1] = y - s;
      w.drawPolyFilled(tri);
    }
  }
}
)";

// Must give the same sequence as cBenchRng in the program text, or the two drawings would differ.
// From the seed 12345 the first state is 1406932606, whose last five digits make 0.32606, so
// next(2) returns 0.65212.
struct Lcg {
  std::int32_t s = 12345;
  double next(double range) {
    // The product is taken unsigned because signed overflow is undefined. The mask keeps the low
    // 31 bits, so s is never negative and the remainder below is not either.
    s = static_cast<std::int32_t>((static_cast<std::uint32_t>(s) * 1103515245u + 12345u) & 0x7FFFFFFFu);
    return static_cast<double>(s % 100000) / 100000.0 * range;
  }
};

// Same words in the same order as benchWords in main; both sides pick by i % 10, so a change here
// has to be made there too. The faces and colours below are paired with benchFaces and benchColors
// in the same way.
const char *kWords[] = {"Collection", "record",  "Image",   "42.50", "Total:",
                        "thumbnail",  "Windows", "summary", "field", "Summary"};
const char *kFaces[] = {"helvetica", "times", "courier"};
const char *kColors[] = {"black", "red", "blue", "green"};

// Flat arrays with a fixed stride: four numbers for a line (both ends), two for a text (its
// position), six for a shape (red, green, blue, x, y, size). nativeRepaint indexes by these
// strides.
struct Values {
  std::vector<double> lines, texts, shapes;
};

// The program's benchFill, in the same order.
Values fill(double w, double h) {
  Lcg rnd;
  Values v;
  for (int i = 0; i < 10000; ++i) {
    double x = rnd.next(w), y = rnd.next(h);
    // The end lies within one inch of the start on each axis, as next(2) - 1 runs from -1 up to
    // just under 1. x2 and y2 are separate statements to fix the order of the draws, which decides
    // which value each one gets.
    double x2 = x + rnd.next(2) - 1;
    double y2 = y + rnd.next(2) - 1;
    v.lines.insert(v.lines.end(), {x, y, x2, y2});
  }
  for (int i = 0; i < 2000; ++i) {
    // Drawn before the y below, as in benchFill. The range w - 1 starts each text at least an inch
    // from the right edge.
    double x = rnd.next(w - 1);
    v.texts.insert(v.texts.end(), {x, rnd.next(h)});
  }
  for (int i = 0; i < 500; ++i)
    for (int k = 0; k < 6; ++k)
      v.shapes.push_back(rnd.next(k < 3 ? 1 : k == 3 ? w : k == 4 ? h : 0.5));
  return v;
}

// Makes the same calls as benchRepaint in the same order, with the same colour and font changes,
// so that the difference in time is the cost of going through the language. A change to one must
// be made in the other.
void nativeRepaint(cQelPort *p, double w, double h, const Values &v) {
  p->SetColor("white");
  p->EraseRectangle(0, 0, w, h);
  p->SetLineWidth(0);
  for (int i = 0; i < 10000; ++i) {
    // Twenty colour changes in all, cycling through four: at i = 2500 the index is 5 % 4 = 1, red.
    if (i % 500 == 0)
      p->SetColor(kColors[(i / 500) % 4]);
    const double *l = &v.lines[4 * static_cast<std::size_t>(i)];
    p->DrawLine(l[0], l[1], l[2], l[3]);
  }
  for (int i = 0; i < 2000; ++i) {
    // Faces cycle by three and sizes by four, from 9 to 12, so a pair comes back only after twelve
    // blocks. At i = 500, block 5, the font is courier at size 10.
    if (i % 100 == 0)
      p->SetFont(kFaces[(i / 100) % 3], 9 + (i / 100) % 4, cwStyleNormal);
    p->SetColor(kColors[i % 4]);
    p->MoveToXY(v.texts[2 * static_cast<std::size_t>(i)], v.texts[2 * static_cast<std::size_t>(i) + 1]);
    p->DrawString(kWords[i % 10], 0);
  }
  for (int i = 0; i < 500; ++i) {
    const double *d = &v.shapes[6 * static_cast<std::size_t>(i)];
    p->SetRGBColor(d[0], d[1], d[2]);
    // The size runs from 0.1 to just under 0.6 inch, so no shape vanishes.
    double x = d[3], y = d[4], s = 0.1 + d[5];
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

// Takes its text by value because Qel_CompileString wants a writable char pointer; each call hands
// over a fresh copy. A null exception means success; otherwise the message goes to the error
// output and the result is false.
bool run(std::string text) {
  cQelException *e = Qel_CompileString(text.data());
  if (e)
    std::fprintf(stderr, "error: %s\n", e->GetText());
  return !e;
}

// Processor time of this thread: steadier than wall time on a busy machine.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Times {
  double median, best, cpuMedian, cpuBest;
};

// Needs at least one frame, since the median and best are read from the vectors without a check;
// main raises smaller counts to 1.
Times timeOf(int frames, const std::function<void()> &frame) {
  std::vector<double> ms, cpu;
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    // The processor clock is read inside the wall clock's span, so the wall figure also covers the
    // two cpuMs calls.
    double c0 = cpuMs();
    frame();
    cpu.push_back(cpuMs() - c0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Each list is sorted by itself, so the wall and processor figures may come from different
  // frames. With 30 frames the median is element 15, the upper of the two middle ones.
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  return {ms[ms.size() / 2], ms.front(), cpu[cpu.size() / 2], cpu.front()};
}

void report(const char *what, const Times &t) {
  std::printf("  %s median %.2f ms, best %.2f ms; processor time median %.2f ms, best %.2f ms\n", what,
              t.median, t.best, t.cpuMedian, t.cpuBest);
}

// The window is created by the language program, so native code has to look for it among the
// application's children. Returns the first whose container code is 0, or null when there is no
// application or no such child.
cQelWindow *benchWindow() {
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
    if (c->myContainerCode == 0)
      return c;
  return nullptr;
}

} // namespace

int main(int argc, char **argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(benchSize(30, 1));
  // atoi gives 0 for an argument that is not a number, which becomes one frame here.
  if (frames < 1)
    frames = 1;
  // Set before the core starts and before any window is made.
  setenv("DROVAN_DISPLAY", "headless", 1);
  int stackBase = 0;
  char name[] = "uidraw_bench";
  char *args[] = {name, nullptr};
  Qel_StartCoreForTests(1, args, &stackBase);
  // The window must outlive the statements that make and draw it.
  gQel->DestroyUserWindows = 0;
  wintest::Harness harness;
  cQelScreen *screen = Qel_CurrentScreen();
  double ppi = screen->myXUnitPixels[cwCoordsInches];
  double wi = 1280 / ppi, hi = 1024 / ppi;
  char make[1024];
  // %.17g writes a double so that it reads back exactly; benchFill then works with the same width
  // and height as fill, and the coordinates match.
  std::snprintf(make, sizeof make,
                "cwApplication benchApp = new cwApplication(\"bench\", 0, 0, 4, 3);\n"
                "cwScreenWindow benchWin = new cwScreenWindow(\"bench\", 0, 0, %.17g, %.17g, TRUE, "
                "cwWinDefaultStyle, cwCoordsInches);\n"
                "string[*] benchWords = new string[10] = {\"Collection\", \"record\", \"Image\", \"42.50\", "
                "\"Total:\", \"thumbnail\", \"Windows\", \"summary\", \"field\", \"Summary\"};\n"
                "string[*] benchFaces = new string[3] = {\"helvetica\", \"times\", \"courier\"};\n"
                "string[*] benchColors = new string[4] = {\"black\", \"red\", \"blue\", \"green\"};\n"
                "double[*,*] benchLines = new double[10000, 4];\n"
                "double[*,*] benchTexts = new double[2000, 2];\n"
                "double[*,*] benchShapes = new double[500, 6];\n"
                "benchFill(%.17g, %.17g, benchLines, benchTexts, benchShapes);\n",
                wi, hi, wi, hi);
  // The order matters: the second text calls benchFill, which the first defines.
  if (!run(kProgram) || !run(make))
    return 2;
  // Lets the new window's pending messages run before its port is looked up.
  harness.runUntilIdle();
  cQelWindow *w = benchWindow();
  cQelPort *port = w ? w->myPort : nullptr;
  if (!port)
    return 2;
  char call[256];
  std::snprintf(
      call, sizeof call,
      "benchRepaint(benchWin, %.17g, %.17g, benchLines, benchTexts, benchShapes, benchWords, benchFaces, "
      "benchColors);",
      wi, hi);
  Values values = fill(wi, hi);
  // These untimed passes come before both measurements, so neither side pays for the first use of
  // a glyph.
  for (int i = 0; i < 3; ++i)
    nativeRepaint(port, wi, hi, values); // warm the glyph caches
  // Every frame hands the call text to Qel_CompileString again, so the language's figure includes
  // compiling that one statement as well as running benchRepaint.
  Times language = timeOf(frames, [&] { run(call); });
  Times native = timeOf(frames, [&] { nativeRepaint(port, wi, hi, values); });
  std::printf("one repaint (10,000 lines, 2,000 texts, 500 filled shapes) in user units, %d frames\n",
              frames);
  report("language program:", language);
  report("port directly:   ", native);
  // A difference of two medians: 9.0 ms against 6.5 ms would print 2.50.
  std::printf("  the language's share: %.2f ms of processor time\n", language.cpuMedian - native.cpuMedian);
  return benchStatus(language.cpuMedian < 16.0);
}
