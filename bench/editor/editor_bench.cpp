// Reads a 30,000-line source file into an edit view of 50 rows, pages from
// its top to its end, types a Return in the middle and saves, timing each.
// Painting goes to a platform that only counts the rows painted.
#include "benchsize.h"
#include "corelang/langmain.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewmgmt.h"
#include "editor/ewscroll.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Counting stands in for the screen: the editor calls its paintText and only a counter moves, so
// the timings hold the editor's own work. main builds a view and a document by hand, joins them
// through view->document, and takes them through reading, scrolling, Return and saving in that
// order, each step working on the state the one before it left. msSince measures each step from
// its own fresh start.
class Counting : public EWEnvPlatform {
public:
  long painted = 0;
  void paintText(cQelEditWindow *, std::int32_t, std::int32_t, const char *, const char *, std::int16_t,
                 std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int16_t) override {
    ++painted;
  }
};

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
  char name[] = "editor_bench";
  char *args[] = {name, nullptr};
  int stackBase = 0;
  Qel_StartCoreForTests(1, args, &stackBase);

  const char *path = "/tmp/editor_bench_source.txt";
  std::FILE *out = std::fopen(path, "wb");
  if (!out)
    return 1;
  const long lines = benchSize(30000, 300);
  // Every seventh line begins with one tab and the others with two: for i = 7 the line is one tab,
  // then value7 = compute(21, "text");
  for (long i = 0; i < lines; ++i)
    std::fprintf(out, "%s\tvalue%ld = compute(%ld, \"text\");\n", i % 7 ? "\t" : "", i, i * 3);
  std::fclose(out);

  Counting platform;
  Qel_EWSetEnvPlatform(&platform);
  auto *view = new cQelEditWindow;
  view->width = 640;
  view->height = 800;
  view->scrollFlag = 1;
  // Only a non-null value with no scroll bar behind it, so nothing may read through this pointer.
  view->verticalBar = reinterpret_cast<cQelScrollBar *>(static_cast<std::uintptr_t>(16));
  _EWEditDoc *doc = Qel_EWNewDoc(view);
  view->document = doc;
  Qel_EWWinSetupGeometry(view);
  Qel_EWDocAssignFilename(doc, path, 0);

  auto start = std::chrono::steady_clock::now();
  Qel_EWDocReadFile(doc);
  double readMs = msSince(start);
  // Again, with the process's pages already touched once.
  start = std::chrono::steady_clock::now();
  Qel_EWDocReadFile(doc);
  double rereadMs = msSince(start);

  start = std::chrono::steady_clock::now();
  int pages = 0;
  std::int32_t page = view->rows - 2;
  // A step is two rows short of a view, so neighbouring pages overlap. With 50 rows and 30,000
  // lines the step is 48, and 624 steps bring topLine to 29,952, past the 29,950 at which the last
  // line shows.
  while (view->topLine + view->rows < doc->lineCount) {
    Qel_EWAdjustVerticalScrollBar(view, view->topLine + page);
    ++pages;
  }
  double scrollMs = msSince(start);

  // Both ends are the same place, so this is a caret and the Returns below replace no text.
  Qel_EWSetSelection(doc, static_cast<std::int32_t>(lines / 2), 3, static_cast<std::int32_t>(lines / 2), 3,
                     0);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i)
    Qel_EWEndLine(doc, 1);
  double returnMs = msSince(start) / 100;

  start = std::chrono::steady_clock::now();
  Qel_EWDocSaveFile(doc, "/tmp/editor_bench_saved.txt", 0, 1);
  double saveMs = msSince(start);

  std::printf("read %d lines: %.2f ms (again: %.2f ms)\n", doc->lineCount - 100, readMs, rereadMs);
  std::printf("paged to the end in %d pages: %.2f ms (%.3f ms a page, %ld rows painted)\n", pages, scrollMs,
              scrollMs / pages, platform.painted);
  std::printf("Return in the middle: %.4f ms\n", returnMs);
  std::printf("save: %.2f ms\n", saveMs);
  Qel_EWFreeWindow(view, 1);
  // platform lives on main's stack, so the editor must let go of it before main returns, but only
  // after the window is freed.
  Qel_EWSetEnvPlatform(nullptr);
  std::remove(path);
  std::remove("/tmp/editor_bench_saved.txt");
  return 0;
}
