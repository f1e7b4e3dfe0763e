// Two paragraphs of field text drawn by their pieces on the headless
// display, in character cells as the record display draws them, with a
// selection highlighted, against a golden image.
#include <gtest/gtest.h>

#include <string>

#include "base/tallyhall.h"
#include "corelang/expglob.h"
#include "drovan/ports.h"
#include "drovan/system.h"
#include "support/golden.h"
#include "text/txCallback.h"
#include "text/txDocView.h"
#include "text/txParagraph.h"
#include "textlib.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wwindow.h"

namespace {

// A document on a window, measuring with the window's own fonts.
class WindowDoc : public txDocView {
public:
  explicit WindowDoc(cQelWindow *window) : myWindow(window) {}
  cQelWindow *da(std::int32_t) override { return myWindow; }
  std::int32_t numParagraphs(std::int32_t) override { return myCount; }
  // Guards only the upper end: an index at or past myCount gives null, while a negative index must
  // not be passed.
  txParagraph *paragraph(std::int32_t, std::int32_t idx) override {
    return idx < myCount ? myParas[idx] : nullptr;
  }
  double maxLabelWidth(std::int32_t) override { return myMaxLabelWidth; }
  std::int32_t doesHangingIndents(std::int32_t) override { return 1; }
  std::int32_t doesAlignedText(std::int32_t) override { return 1; }
  std::int32_t showsLabels(std::int32_t) override { return 1; }
  void addCallback(std::int32_t, txCallback *) override {}
  double spacing(std::int32_t) override { return 0.33; }
  std::int32_t currentPage(std::int32_t) override { return 1; }
  txSegment *compactLastThumbnail(std::int32_t) override { return nullptr; }
  std::int32_t forPrinting(std::int32_t) override { return 0; }
  void setCurrentPage(std::int32_t, std::int32_t) override {}
  void setCompactLastThumbnail(std::int32_t, txSegment *) override {}
  std::int32_t centerThumbnails(std::int32_t) override { return 0; }
  void finishPage() override {}

  cQelWindow *myWindow;
  // The array has four slots and nothing checks them on filling, so a fifth field in the test
  // needs a larger array. The pointers lie directly in the document, which the test registers with
  // the collector through its root.
  txParagraph *myParas[4] = {};
  std::int32_t myCount = 0;
  double myMaxLabelWidth = 0;
};

using CreateParagraph = txParagraph *(txDocView *, const char *, const char *, std::int32_t, cQelArray *,
                                      const char *);

TEST(TextDrawing, ParagraphsMatchTheirGoldenImage) {
  Tally_LoadForTests();
  // The string is the mangled name of txParagraph::create with its parameter types. A changed
  // signature changes the name too, so this string and CreateParagraph have to be changed
  // together.
  auto *create = Tally_Function<CreateParagraph>("_ZN11txParagraph6createEP9txDocViewPKcS3_iP9cQelArrayS3_");
  wintest::Harness harness;
  // This is global state: it is set to 0 for the length of the test and back to 1 in the last
  // line, together with the reset of UserApplication.
  gQel->DestroyUserWindows = 0;
  auto *app = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  // The window is assigned to a second variable of type any because Tally_GlobalAny reads the
  // native window pointer out of that one below.
  ASSERT_EQ(Qel_TestRunText(
                "cwScreenWindow gTDW = new cwScreenWindow(\"text\", 0, 0, 38, 9, TRUE, cwWinDefaultStyle, "
                "cwCoordsCharacters);\n"
                "gTDW.fontSet(\"Arial\", 12, cwStyleNormal); any gTD = gTDW;\n"),
            "");
  harness.runUntilIdle();
  auto *window = static_cast<cQelWindow *>(Tally_GlobalAny("gTD").payloadPointer());
  ASSERT_NE(window, nullptr);
  // The collector is given the address of this variable, not of the document, so the variable is
  // static and stays valid after the test function returns.
  static WindowDoc *doc;
  doc = new WindowDoc(window);
  Qel_MemRegisterRoot(&doc, sizeof doc);
  const char *fields[][2] = {
      {"Title: ", "++Bold++ and ^italic^ text with a ~jump link~ and %W%http://x;a web link%% that wraps "
                  "onto the next line."},
      {"Notes: ", "first line\nafter a break: @@sup@@, ||large||, `underlined` and !!both!!s"},
  };
  for (auto &field : fields) {
    txParagraph *p = create(doc, field[0], field[1], 0, nullptr, "");
    doc->myParas[doc->myCount++] = p;
    // initializeSegments returns the width of the label. The widest one has to be known before the
    // first doLayout, since aligned values of both fields start at one common column.
    doc->myMaxLabelWidth = std::max(doc->myMaxLabelWidth, p->initializeSegments(1));
  }
  double y = 0.5;
  // Each doLayout returns the y below its paragraph, which is where the next one starts; the first
  // starts at 0.5.
  for (std::int32_t i = 0; i < doc->myCount; ++i)
    y = doc->myParas[i]->doLayout(1, y, 0, nullptr);
  // Needs a second loop after the layout: the rectangles of one paragraph are fitted to the place
  // of the next, which must be laid out by then. The last paragraph has no neighbour and gets
  // null.
  for (std::int32_t i = 0; i < doc->myCount; ++i)
    doc->myParas[i]->fixBackgroundRectangles(1, i + 1 < doc->myCount ? doc->myParas[i + 1] : nullptr);
  window->erase();
  for (std::int32_t i = 0; i < doc->myCount; ++i)
    doc->myParas[i]->draw(1);
  // A selection from the middle of the first line into the second.
  cQelPoint *low = doc->myParas[0]->piece(2)->getPoint(1, 2, 1);
  txParagraph *first = doc->myParas[0];
  cQelPoint *high = first->piece(first->pieceCount() - 1)->getPoint(1, 3, 0);
  // Here the lookup fetches a variable rather than a function: the result is the address of the
  // global struct. updateHighlighting takes no range as argument, so both ends must be stored in
  // the struct before it is called.
  auto *globals = Tally_Function<tallyhall_struct>("gDrovan_tallyhall");
  globals->HighlightRangeLow = low;
  globals->HighlightRangeHigh = high;
  for (std::int32_t i = 0; i < doc->myCount; ++i)
    doc->myParas[i]->updateHighlighting(1);
  // Both ends of the selection lie in pieces of the first paragraph, so the second must report no
  // selected text.
  EXPECT_EQ(doc->myParas[0]->hasSelectedText(1), 1);
  EXPECT_EQ(doc->myParas[1]->hasSelectedText(1), 0);
  globals->HighlightRangeLow = globals->HighlightRangeHigh = nullptr;
  harness.runUntilIdle();
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's picture.
  std::string png = ::testing::TempDir() + "tallyhall_text_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(wintest::Harness::writePng(window->toWindowHandle(), png));
  goldentest::expectMatchesGolden(png, DROVAN_GOLDEN_DIR, "paragraphs");
  std::remove(png.c_str());
  Qel_TestRunText("gTDW.destroy(); gTDW = NIL; gTD = NIL;");
  gQel->UserApplication = nullptr;
  gQel->DestroyUserWindows = 1;
}

} // namespace
