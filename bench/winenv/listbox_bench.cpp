// Fills a list box with 100,000 items through the toolkit (each append
// widens the horizontal extent by the new item alone), scrolls it to the
// end and paints it; then the same through fillList. Prints milliseconds.
#include "benchsize.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "win32/winlist.h"
#include "winenv/wappl.h"
#include "winenv/wlistbx.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Measures two ways of filling a list box with the same strings, item by item with appendItem and
// in one fillList call. Each pass makes its own list in the same window, scrolls to the last item
// and forces a paint, with the clock started just before the list is made. The core, the
// application object and the window must exist before either list, and the strings outlive both
// passes. The exit status comes from both totals staying under a second.
double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const int kItems = static_cast<int>(benchSize(100000, 100));

std::string itemText(int i) { return "Item " + std::to_string(i) + " of the long list"; }

} // namespace

int main() {
  setenv("DROVAN_DISPLAY", "headless", 1);
  // A writable array, since the argument vector takes char pointers and a string literal is const.
  char name[] = "listbox_bench";
  char *args[] = {name, nullptr};
  int stackBase = 0;
  Qel_StartCoreForTests(1, args, &stackBase);

  auto *app = new cQelApplication("bench", 10, 10, 800, 600, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  auto *window = new cQelScreenWindow(app, app, "lists", 20, 20, 400, 400, 1, 0, 15);
  std::vector<std::string> texts;
  // Built before the clock starts, so that making the strings is not measured.
  for (int i = 0; i < kItems; ++i)
    texts.push_back(itemText(i));

  auto start = std::chrono::steady_clock::now();
  cQelListBox *list = Qel_ListBox(window, 10, 10, 300, 300, 1, 1);
  for (const std::string &t : texts)
    list->appendItem(t.c_str());
  // The clock runs on from here, so total includes this filling time as well as the scroll and the
  // paint.
  double filled = msSince(start);
  list->scrollTo(kItems - 1);
  // UpdateWindow paints a pending update region at once instead of leaving it to a message loop,
  // which keeps the painting inside the measured time.
  UpdateWindow(list->toWindowHandle());
  double total = msSince(start);

  // These point into the strings of texts, so texts must not change until fillList is done.
  std::vector<const char *> pointers;
  for (const std::string &t : texts)
    pointers.push_back(t.c_str());
  auto again = std::chrono::steady_clock::now();
  cQelListBox *second = Qel_ListBox(window, 10, 10, 300, 300, 1, 1);
  second->fillList(pointers.data(), kItems);
  second->scrollTo(kItems - 1);
  UpdateWindow(second->toWindowHandle());
  double viaFill = msSince(again);

  std::printf("appendItem x %d: %.1f ms; with scrolling to the end and painting: %.1f ms\n", kItems, filled,
              total);
  std::printf("fillList of %d, scrolled and painted: %.1f ms\n", kItems, viaFill);
  std::printf("top %d of %d, extent %ld\n", list->topPos(), list->nItems(),
              static_cast<long>(SendMessage(list->toWindowHandle(), LB_GETHORIZONTALEXTENT, 0, 0)));
  return benchStatus(total < 1000.0 && viaFill < 1000.0);
}
