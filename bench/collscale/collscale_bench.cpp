// How the collection manager's work grows with the collection: a generated
// collection of N records (ten fields: numbers, a phrase, short texts, a long
// text of 8 to 30 words, currency, dimension, date and image; about 560 bytes
// a record in the file) is opened, saved, listed with its sort keys, sorted
// by two keys, subset, listed again and searched for a word no record holds,
// each phase timed in this one process; then the list phases run once more,
// after everything the first round left to the collector, and each repeat is
// printed against its first run.
//
//   COLLSCALE_RECORDS=n   records (default 100,000)
//   COLLSCALE_FILE=path   the collection file: generated there unless it
//                         already exists (default: a scratch file, removed)
//   COLLSCALE_GCLOG=1     the memory log of each collection
//
// The collected memory is sized as the core sizes it (DROVAN_MEM overrides).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "benchtimer.h"
#include "support/userlibs.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

namespace fs = std::filesystem;

namespace {

// Park-Miller: the same collection on every machine.
class Lehmer {
public:
  uint32_t next() {
    return state_ = static_cast<uint32_t>(static_cast<uint64_t>(state_) * 48271u % 2147483647u);
  }
  uint32_t below(uint32_t n) { return next() % n; }

private:
  uint32_t state_ = 20260101;
};

const char *const kWords[] = {"amber",   "basalt",    "cobalt",  "dune",    "ember",      "fjord",   "garnet",
                              "heath",   "indigo",    "juniper", "kestrel", "lagoon",     "meadow",  "nectar",
                              "orchard", "pebble",    "quartz",  "russet",  "saffron",    "thistle", "umber",
                              "violet",  "willow",    "yarrow",  "zephyr",  "perforated", "hinged",  "mint",
                              "used",    "cancelled", "block",   "pair",    "sheet",      "cover",   "margin",
                              "gum",     "crease",    "toned",   "centred", "faded"};
constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
const char *const kCountries[] = {"Isle of Man", "Iceland", "Portugal", "Norway", "Chile",   "Japan",
                                  "Kenya",       "Canada",  "Austria",  "Peru",   "Belgium", "Fiji"};

struct Field {
  const char *name, *type;
};
const Field kFields[] = {{"Number", "number"},   {"Title", "phrase"}, {"Country", "stext"},
                         {"Printer", "stext"},   {"Notes", "ltext"},  {"Value", "currency"},
                         {"Width", "dimension"}, {"Issued", "date"},  {"Quantity", "number"},
                         {"Picture", "image"}};

void words(std::string &out, Lehmer &random, int n) {
  for (int i = 0; i < n; ++i) {
    if (i)
      out += ' ';
    out += kWords[random.below(kWordCount)];
  }
}

void writeRecord(std::ofstream &file, Lehmer &random, int i) {
  std::string values[10];
  values[0] = std::to_string(i + 1);
  words(values[1], random, 2);
  values[1] += ' ' + std::to_string(random.below(1000));
  values[2] = kCountries[random.below(12)];
  words(values[3], random, 1);
  values[3] += " Printing Works";
  words(values[4], random, 8 + static_cast<int>(random.below(23)));
  values[5] = std::to_string(random.below(5000)) + "." + std::to_string(10 + random.below(90));
  values[6] = std::to_string(1 + random.below(40)) + "." + std::to_string(random.below(10));
  values[7] = std::to_string(1 + random.below(12)) + "/" + std::to_string(1 + random.below(28)) + "/" +
              std::to_string(1850 + random.below(170));
  values[8] = std::to_string(random.below(200));
  values[9] = "scans\\" + std::to_string(i) + ".jpg";
  std::string text = "  <RECORD>\n";
  for (int f = 0; f < 10; ++f)
    text += std::string("   <FIELD fname=\"") + kFields[f].name + "\">" + values[f] + "</FIELD>\n";
  file << text << "  </RECORD>\n";
}

void generate(const std::string &path, int records) {
  std::ofstream file(path, std::ios::binary);
  file << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<COLLECTION>\n <VERSION>1.2</VERSION>\n"
          " <NAME>Scale</NAME>\n <UPDATED>05-JUL-2023 08:09:10</UPDATED>\n <METADATA>\n"
          "  <CURRENCY>DOLLARS</CURRENCY>\n  <UNITS>CENTIMETERS</UNITS>\n"
          "  <IMAGE_DIRECTORY>images</IMAGE_DIRECTORY>\n  <PREFERENCES>\n  </PREFERENCES>\n";
  for (int f = 0; f < 10; ++f)
    file << "  <FIELD type=\"" << kFields[f].type << "\" editpos=\"" << f + 1 << "\">" << kFields[f].name
         << "</FIELD>\n";
  file << " </METADATA>\n <DATA n_records=\"" << records << "\">\n";
  Lehmer random;
  for (int i = 0; i < records; ++i)
    writeRecord(file, random, i);
  file << " </DATA>\n</COLLECTION>\n";
}

// The statements of each phase; a subset is a list of conditions made by
// bsCondition (field -1: "Any field").
const char *const kGlobals = "VornCollection bsC; CollectionMaster bsM; long bsOk;";
const char *const kSetup = R"(
CollectionSubsetData bsCondition(VornCollection c, long field, char relation, string match) {
  CollectionSubsetData s = new CollectionSubsetData(); s.myPrecededByAND = TRUE; s.myRelation = relation;
  if (field >= 0) s.myField = c.fields()[field];
  s.myMatchString = match; return s;
}
)";
const char *const kRows =
    "bsM.mySubsetData = new CollectionSubsetData[*]; bsM.createMyData(); 0 <: bsM.myCount;";
const char *const kSort =
    "bsM.doDirectSort(3); bsM.doDirectSort(6); 0 <: bsM.myData[0].myRecordData[2] <: \" / \" <: "
    "bsM.myData[bsM.myCount - 1].myRecordData[2];";
const char *const kSubset =
    "bsM.mySubsetData = new CollectionSubsetData[*] = {bsCondition(bsC, 2, '=', \"Isle\"), "
    "bsCondition(bsC, 5, '>', \"2500\")}; bsM.createMyData(); 0 <: bsM.myCount;";
const char *const kSearch = "bsM.mySubsetData = new CollectionSubsetData[*] = {bsCondition(bsC, -1, '=', "
                            "\"xylophone\")}; bsM.createMyData(); 0 <: bsM.myCount;";

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A phase: its wall time as benchtimer's timed() prints it, then the
// processor time it took, which a loaded machine disturbs less. Returns
// the processor time.
double phase(const char *label, const std::string &text) {
  const double cpu = cpuMs();
  timed(label, text);
  const double used = cpuMs() - cpu;
  std::printf("%-44s %9.1f ms of processor time\n", "", used);
  return used;
}

int recordsWanted() {
  const char *text = std::getenv("COLLSCALE_RECORDS");
  int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 100000;
}

TEST(CollectionScale, PhasesAndTheirRepeats) {
  const int records = recordsWanted();
  const char *given = std::getenv("COLLSCALE_FILE");
  const fs::path scratch = fs::temp_directory_path() / ("collscale-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string in = given ? given : (scratch / "in.xml").string();
  const std::string out = (scratch / "out.xml").string();
  if (!fs::exists(in)) {
    auto t0 = std::chrono::steady_clock::now();
    generate(in, records);
    std::printf("generated %d records in %s (%.1f MB, %.0f bytes a record) in %.1f s\n", records, in.c_str(),
                static_cast<double>(fs::file_size(in)) / 1e6,
                static_cast<double>(fs::file_size(in)) / records,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }

  TestLibraryHome home;
  home.load(
      {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
  gQel->DestroyUserWindows = 0;
  auto *app = new cQelApplication("bench", 10, 10, 1000, 800, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  wintest::Harness harness;
  // COLLSCALE_GCLOG=1: the memory log of every collection (what it marked
  // and swept, and how long it took) between the phases' lines.
  if (std::getenv("COLLSCALE_GCLOG"))
    gQel->MemCollectMessages = 1;
  ASSERT_EQ(Qel_TestRunText(kGlobals), "");
  ASSERT_EQ(Qel_TestRunText(kSetup), "");

  std::printf("%d records, memory limit %u MB\n", records, Qel_MemCsHardLimit() >> 20);
  phase("open", "bsC = new VornCollection(0); bsOk = bsC.open(\"" + in +
                    "\"); 0 <: bsOk <: \" \" <: bsC.nRecords();");
  phase("save", "bsOk = bsC.saveAsXML(\"" + out + "\", FALSE); 0 <: bsOk;");
  fs::remove(out);
  std::map<std::string, double> first;
  // The first rows come before any sort key: the repeats, which sort by
  // the two keys, compare with the rows built after the sort.
  phase("rows with their sort keys (unsorted)",
        "bsM = new CollectionMaster(\"Collection\", 0, 0, 900, 700, FALSE, cwWinDefaultStyle, "
        "cwCoordsPixels); bsM.userDataSet(bsC); " +
            std::string(kRows));
  first["sort"] = phase("sort by two keys", kSort);
  first["subset"] = phase("subset (country and value)", kSubset);
  first["rows"] = phase("rows again (sorted by the two keys)", kRows);
  first["search"] = phase("search for a missing word", kSearch);
  std::printf("-- repeated after the others (target: within 1.2 x the first run)\n");
  const struct {
    const char *name;
    const char *text;
  } repeats[] = {{"rows", kRows},     {"sort", kSort}, {"subset", kSubset},
                 {"search", kSearch}, {"rows", kRows}, {"search", kSearch}};
  for (const auto &r : repeats) {
    char label[64];
    double ms = phase(r.name, r.text);
    std::snprintf(label, sizeof label, "%.2f", ms / first[r.name]);
    std::printf("%-44s %9s x the first run's processor time\n", "", label);
  }
  ASSERT_EQ(Qel_TestRunText("0 <: bsC.nRecords();"), std::to_string(records));
  gQel->UserApplication = nullptr;
  fs::remove_all(scratch);
  home.remove();
}

} // namespace
