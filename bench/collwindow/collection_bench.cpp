// A collection of 20,000 records of five fields in a collection window's
// master: the time of building the displayed rows, of showing them in the
// list grid (made, configured and drawn), of sorting by two keys (two
// column clicks), and of searching for a word (a subset whose condition is
// "Any field" contains the word). Prints milliseconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "benchlibs.h"
#include "benchsize.h"
#include "benchtimer.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

namespace {

// Drives a collection window's master through language texts that share the globals bnC, bnM and
// bnD, so the phases must run in order: fill, build rows, show, sort, search. The filler starts
// from a fixed seed, which makes the records the same on each run. The first step gives seed
// 207482415, so the first title is "heath fjord 833" (remainders 7 and 5 by 8, and 833 by 977).
// The phases' results are printed beside their times, not asserted.
const char *const kClasses = R"(
CollectionSortStruct bnRow(VornCollection c, long i) {
  CollectionSortStruct s = new CollectionSortStruct(); s.myOrigDataRow = i; s.myRecordData = c.data()[i];
  return s;
}
void bnFill(VornCollection c, long n) {
  string[*] words = new string[*] = {"amber", "basalt", "cobalt", "dune", "ember", "fjord", "garnet", "heath"};
  any[*] data = c.data(); long i; long seed = 12345;
  for (i = 0; i < n; i++) {
    seed = (seed * 16807) % 2147483647; if (seed < 0) seed = -seed;
    data[i] = new string[*] = {sprintf("%d", i + 1), sprintf("%s %s %d", words[seed % 8], words[(seed / 8) % 8], seed % 977),
      sprintf("%d", seed % 5000), sprintf("%d-%02d-%02d", 1900 + seed % 120, 1 + seed % 12, 1 + seed % 28),
      sprintf("A note on %s and %s", words[(seed / 64) % 8], words[(seed / 512) % 8])};
  }
  c.setNRecords(n);
}
VornCollection bnC; CollectionMaster bnM; CollectionGridControlData bnD;
)";

TEST(CollectionBench, TwentyThousandRecords) {
  TestLibraryHome home;
  benchLoadCollectionLibraries(home);
  gQel->DestroyUserWindows = 0;
  auto *app = new cQelApplication("bench", 10, 10, 1000, 800, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  wintest::Harness harness;
  // Checked because the later texts need these functions and globals.
  ASSERT_EQ(Qel_TestRunText(kClasses), "");
  // Kept as text because it is pasted into the label, the fill call and the index of the last row.
  const std::string n = std::to_string(benchSize(20000, 50));
  // The fields are added in the order in which bnFill lays out each record's strings: ID, Title,
  // Count, Date, Notes. Changing one order means changing the other.
  timed(
      ("fill " + n + " records").c_str(),
      "bnC = new VornCollection();\n"
      "bnC.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, FALSE));\n"
      "bnC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 2, 24, FALSE));\n"
      "bnC.addField(new VornCollectionEntry(\"Count\", kCollectionEntryTypeNumber, 2, 3, 3, 8, FALSE));\n"
      "bnC.addField(new VornCollectionEntry(\"Date\", kCollectionEntryTypeDate, 3, 4, 4, 12, FALSE));\n"
      "bnC.addField(new VornCollectionEntry(\"Notes\", kCollectionEntryTypeLongText, 4, 5, 5, 30, FALSE));\n"
      "bnFill(bnC, " +
          n + ");");
  timed("build the displayed rows", "bnM = new CollectionMaster(\"Collection\", 0, 0, 900, 700, FALSE, "
                                    "cwWinDefaultStyle, cwCoordsPixels);\n"
                                    "bnM.userDataSet(bnC); bnM.createMyData(); 0 <: bnM.myCount;");
  // The grid's data takes bnM.myData, so the rows must have been built already. The explicit
  // draw() puts the drawing inside the measured time.
  timed("show the list grid",
        "bnD = new CollectionGridControlData(); bnD.myCollection = bnC; bnD.myEntryData = bnM.myData;\n"
        "bnD.myColumns = new long[*] = {0, 0, 1, 2, 3, 4};\n"
        "bnM.myGrid = new CollectionSummaryGrid(bnD, bnM, 0, 0, 880, 680); "
        "bnM.myGrid.finishInitialization(TRUE);\n"
        "bnM.show(); bnM.myGrid.draw(); 0 <: bnM.myGrid.rowLimit();");
  // Prints the titles of the first and last rows. It reads row n - 1 (19999 at full size), so it
  // has to run before the search leaves fewer rows.
  timed("sort by two keys (two column clicks)",
        "bnM.doDirectSort(2); bnM.doDirectSort(1); 0 <: bnM.myData[0].myRecordData[1] <: \" / \" <: "
        "bnM.myData[" +
            n + " - 1].myRecordData[1];");
  // Leaving myField unset is what makes the condition apply to any field. The word is one that
  // bnFill draws for both titles and notes, so either can match, and createMyData() rebuilds the
  // rows under the condition.
  timed("search for a word (Any field contains)",
        "CollectionSubsetData s = new CollectionSubsetData(); s.myPrecededByAND = TRUE; s.myRelation = '=';\n"
        "s.myMatchString = \"garnet\"; bnM.mySubsetData = new CollectionSubsetData[*] = {s};\n"
        "bnM.createMyData(); 0 <: bnM.myCount;");
  // Cleared before the home is removed, so the core no longer points at the application made here.
  gQel->UserApplication = nullptr;
  home.remove();
}

} // namespace
