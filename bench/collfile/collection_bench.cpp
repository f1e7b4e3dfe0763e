// A collection of 20,000 records of eight fields, two of them image fields
// holding two references each: the time of opening its file and of saving
// it, each the median of five runs, in milliseconds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchlibs.h"
#include "benchsize.h"

namespace fs = std::filesystem;

namespace {

// Times the core opening and saving a collection file that the program generates for itself. The
// XML text is built in memory and written to a scratch folder, then five rounds of statement texts
// open it and save it to a second file. The rounds share the language globals gBc and gBok, which
// have to be declared before the first round.
const int kRecords = static_cast<int>(benchSize(20000, 50));

// Entry f of names and of types describe the same field, and the editpos written is f + 1, so the
// two arrays must stay the same length and in step.
std::string collectionText(int records) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<COLLECTION>\n <VERSION>1.2</VERSION>\n"
      " <NAME>Bench</NAME>\n <UPDATED>05-JUL-2023 08:09:10</UPDATED>\n <METADATA>\n"
      "  <CURRENCY>DOLLARS</CURRENCY>\n  <UNITS>CENTIMETERS</UNITS>\n"
      "  <IMAGE_DIRECTORY>images</IMAGE_DIRECTORY>\n  <PREFERENCES>\n  </PREFERENCES>\n";
  const char *const names[] = {"Id", "Title", "Country", "Year", "Value", "Notes", "Front", "Back"};
  const char *const types[] = {"phrase", "phrase", "stext", "number", "currency", "ltext", "image", "image"};
  for (int f = 0; f < 8; ++f)
    text += "  <FIELD type=\"" + std::string(types[f]) + "\" editpos=\"" + std::to_string(f + 1) + "\">" +
            names[f] + "</FIELD>\n";
  text += " </METADATA>\n <DATA n_records=\"" + std::to_string(records) + "\">\n";
  // Values depend only on i, so each run gets the same text. Record i = 130 has Id 131, Year 1900
  // + 130 % 120 = 1910 and Value 130 % 97 = 33, written as 33.50.
  for (int i = 0; i < records; ++i) {
    const std::string n = std::to_string(i);
    text += "  <RECORD>\n   <FIELD fname=\"Id\">" + std::to_string(i + 1) + "</FIELD>\n" +
            "   <FIELD fname=\"Title\">Stamp number " + n + " of the set</FIELD>\n" +
            "   <FIELD fname=\"Country\">Isle of Man</FIELD>\n   <FIELD fname=\"Year\">" +
            std::to_string(1900 + i % 120) + "</FIELD>\n   <FIELD fname=\"Value\">" + std::to_string(i % 97) +
            ".50</FIELD>\n   <FIELD fname=\"Notes\">Lightly hinged &amp; centred; a small thin at the "
            "top.</FIELD>\n" +
            "   <FIELD fname=\"Front\">scans\\" + n + "a.jpg; scans\\" + n + "c.jpg</FIELD>\n" +
            "   <FIELD fname=\"Back\">scans\\" + n + "b.jpg; http://example.org/" + n +
            ".jpg</FIELD>\n  </RECORD>\n";
  }
  return text + " </DATA>\n</COLLECTION>\n";
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty; five
// values give index 2, the true middle.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

TEST(CollectionBench, OpenAndSaveTwentyThousandRecords) {
  TestLibraryHome home;
  benchLoadCollectionLibraries(home);
  const fs::path dir = fs::temp_directory_path() / ("collection-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string in = (dir / "in.xml").string();
  const std::string out = (dir / "out.xml").string();
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the first open reads it.
  std::ofstream(in, std::ios::binary) << collectionText(kRecords);
  ASSERT_EQ(Qel_TestRunText("VornCollection gBc; long gBok;"), "");
  std::vector<double> opens, saves;
  for (int run = 0; run < 5; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    // Each round opens into a new collection, so constructing it counts in the open time.
    ASSERT_EQ(Qel_TestRunText("gBc = new VornCollection(0); gBok = gBc.open(\"" + in + "\");"), "");
    auto t1 = std::chrono::steady_clock::now();
    ASSERT_EQ(Qel_TestRunText("gBok = gBc.saveAsXML(\"" + out + "\", FALSE);"), "");
    auto t2 = std::chrono::steady_clock::now();
    opens.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    saves.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  // By now gBok holds the result of the last save, so the record count is what shows that the open
  // read everything: "1 20000" at full size.
  ASSERT_EQ(Qel_TestRunText("0 <: gBok <: \" \" <: gBc.nRecords();"), "1 " + std::to_string(kRecords));
  std::printf("collection of %d records (%.1f MB): open %.1f ms, save %.1f ms (median of 5)\n", kRecords,
              static_cast<double>(fs::file_size(in)) / 1e6, median(opens), median(saves));
  fs::remove_all(dir);
  home.remove();
}

} // namespace
