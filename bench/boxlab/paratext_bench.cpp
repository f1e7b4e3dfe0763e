// Layout of a paragraph of 2,000 words (one run of text, as a program
// appends it) in a 6-inch column of 12-point Times on a headless window
// port in inches. Prints the time of one layout (best and median), on one
// core.
#include "benchsize.h"
#include "boxlab/paratext.h"
#include "corelang/langmain.h"
#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *kWords[] = {"layout", "of",    "a",      "paragraph", "in",   "Times", "the",      "column",
                        "breaks", "lines", "where",  "words",     "end,", "and",   "measures", "every",
                        "token",  "once",  "(more)", "well-kept", "text", "42.50", "is",       "set"};

std::string paragraph(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    text += kWords[(i * 7 + i / 5) % (sizeof kWords / sizeof kWords[0])];
    text += ' ';
  }
  return text;
}

} // namespace

int main(int argc, char **argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(benchSize(50, 1));
  int stackBase = 0;
  char name[] = "paratext_bench";
  char *args[] = {name, nullptr};
  Qel_StartCoreForTests(1, args, &stackBase);
  wintest::Harness harness;
  auto *app = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
  auto *w = new cQelScreenWindow(app, app, "bench", 10, 10, 700, 500, 1, 1, 15);
  harness.runUntilIdle();
  cQelScreen *screen = Qel_CurrentScreen();
  double ppi = screen->myXUnitPixels[cwCoordsInches];
  w->myPort = Qel_NewWindowPort(0, 0, 700 / ppi, 500 / ppi, screen, w, cwCoordsInches);
  cQelParaText *p = cQelParaText::create(w, nullptr, nullptr, 6);
  p->AppendText(paragraph(2000).c_str());
  p->configureSelf(1); // warm the font cache
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    p->configureSelf(1);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "paragraph of 2000 words in a 6-inch column: %d lines, %.2f x %.2f inches; layout best %.2f ms, "
      "median %.2f ms (%d runs)\n",
      p->CountLines(), p->myTextWidth, p->myTextHeight, ms.front(), ms[ms.size() / 2], runs);
  return 0;
}
