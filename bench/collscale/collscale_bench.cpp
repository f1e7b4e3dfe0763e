// How the collection manager's work grows with the collection: a generated
// collection of N records (ten fields: numbers, a phrase, short texts, a long
// text of 8 to 30 words, currency, dimension, date and image; about 560 bytes
// a record in the file) is opened, saved, listed with its sort keys, sorted
// by two keys, subset, listed again and searched for a word no record holds,
// by a subset and by the Find command of a collection window (with the
// collections of the collected memory it caused), each phase timed in this
// one process; then the list phases run once more,
// after everything the first round left to the collector, and each repeat is
// printed against its first run.
//
//   COLLSCALE_RECORDS=n   records (default 100,000); a list of sizes
//                         ("100000,1000000") runs each in a process of its
//                         own and prints each phase's growth from the first
//                         size to the last against n log n, the repeats
//                         against their first runs and the targets
//   COLLSCALE_FILE=path   the collection file: generated there unless it
//                         already exists (default: a scratch file, removed);
//                         with a list of sizes, a folder for one file a size
//   COLLSCALE_GCLOG=1     the memory log of each collection
//
// After the open, `xmllint --stream` reads the same file in a process of
// its own, and the open's processor time is printed against it.
//
// The collected memory is sized as the core sizes it (DROVAN_MEM overrides).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "benchlibs.h"
#include "benchtimer.h"
#include "corelang/mem/memcs.h"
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
const char *const kGlobals = "VornCollection bsC; CollectionMaster bsM; CollectionViewer bsW; long bsOk;";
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

// The Find command's search of every shown field of every record.
const char *const kFind = "bsW.mySearchCaseSensitive = FALSE; bsW.mySearchFieldIndex = -1; "
                          "bsW.mySearchString = \"xylophone\"; 0 <: bsW.searchHelper();";

// The Find command's "not found" note, answered without a window.
int answerAlert(char, const char *) { return 1; }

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
  const std::int32_t collections = Qel_MemCsNumCollect();
  timed(label, text);
  const double used = cpuMs() - cpu;
  // A repeat that took a whole-heap collection says so: at a million
  // records one costs about as much as the phase itself.
  std::printf("%-44s %9.1f ms of processor time, %d collections\n", "", used,
              Qel_MemCsNumCollect() - collections);
  return used;
}

std::vector<int> sizesWanted() {
  const char *text = std::getenv("COLLSCALE_RECORDS");
  std::vector<int> sizes;
  std::stringstream list(text ? text : "");
  for (std::string item; std::getline(list, item, ',');)
    if (int n = std::atoi(item.c_str()); n > 0)
      sizes.push_back(n);
  if (sizes.empty())
    sizes.push_back(100000);
  return sizes;
}

// Where a run of one size writes its figures for the run of all sizes:
// lines "name ms", names without blanks.
std::FILE *resultsFile() {
  const char *path = std::getenv("COLLSCALE_RESULTS");
  return path ? std::fopen(path, "a") : nullptr;
}

void record(const std::string &name, double ms) {
  if (std::FILE *f = resultsFile()) {
    std::fprintf(f, "%s %.1f\n", name.c_str(), ms);
    std::fclose(f);
  }
}

// The processor time of `xmllint --stream` over the file (user and system,
// as the phases count theirs), or a negative number when it cannot run.
double xmllintMs(const std::string &file) {
  const char *argv[] = {"xmllint", "--stream", "--noout", file.c_str(), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const int failed =
      posix_spawnp(&pid, "xmllint", &actions, nullptr, const_cast<char *const *>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed)
    return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One size in this process.
void runOneSize(int records) {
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
  benchLoadCollectionLibraries(home);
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
  const double open = phase("open", "bsC = new VornCollection(0); bsOk = bsC.open(\"" + in +
                                        "\"); 0 <: bsOk <: \" \" <: bsC.nRecords();");
  record("open", open);
  const double lint = xmllintMs(in);
  if (lint > 0) {
    std::printf("%-44s %9.1f ms of processor time; open / xmllint %.2f\n", "xmllint --stream (same file)",
                lint, open / lint);
    record("xmllint", lint);
  }
  record("save", phase("save", "bsOk = bsC.saveAsXML(\"" + out + "\", FALSE); 0 <: bsOk;"));
  fs::remove(out);
  std::map<std::string, double> first;
  // The first rows come before any sort key: the repeats, which sort by
  // the two keys, compare with the rows built after the sort.
  record("rows-unsorted",
         phase("rows with their sort keys (unsorted)",
               "bsM = new CollectionMaster(\"Collection\", 0, 0, 900, 700, FALSE, cwWinDefaultStyle, "
               "cwCoordsPixels); bsM.userDataSet(bsC); " +
                   std::string(kRows)));
  first["sort"] = phase("sort by two keys", kSort);
  first["subset"] = phase("subset (country and value)", kSubset);
  first["rows"] = phase("rows again (sorted by the two keys)", kRows);
  first["search"] = phase("search for a missing word", kSearch);
  using AlertHook = int (*)(char, const char *);
  auto setAlertHook = reinterpret_cast<AlertHook (*)(AlertHook)>(dlsym(RTLD_DEFAULT, "Tally_SetAlertHook"));
  ASSERT_NE(setAlertHook, nullptr);
  setAlertHook(answerAlert);
  ASSERT_EQ(Qel_TestRunText("bsW = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4); "
                            "bsW.userDataSet(bsC); bsW.show();"),
            "");
  const std::int32_t collections = Qel_MemCsNumCollect();
  record("find", phase("find a missing word (Find command)", kFind));
  std::printf("%-44s %9d collections of the collected memory\n", "",
              static_cast<int>(Qel_MemCsNumCollect() - collections));
  setAlertHook(nullptr);
  for (const auto &[name, ms] : first)
    record(name, ms);
  std::printf("-- repeated after the others (target: within 1.2 x the first run)\n");
  const struct {
    const char *name;
    const char *text;
  } repeats[] = {{"rows", kRows},     {"sort", kSort}, {"subset", kSubset},
                 {"search", kSearch}, {"rows", kRows}, {"search", kSearch}};
  std::map<std::string, int> times;
  for (const auto &r : repeats) {
    char label[64];
    double ms = phase(r.name, r.text);
    record(std::string(r.name) + "/repeat" + std::to_string(++times[r.name]), ms);
    std::snprintf(label, sizeof label, "%.2f", ms / first[r.name]);
    std::printf("%-44s %9s x the first run's processor time\n", "", label);
  }
  ASSERT_EQ(Qel_TestRunText("0 <: bsC.nRecords();"), std::to_string(records));
  gQel->UserApplication = nullptr;
  fs::remove_all(scratch);
  home.remove();
}

// Each size in a process of its own (the core is set up once a process),
// then the growth of every phase from the first size to the last.
void runSizes(const std::vector<int> &sizes) {
  const char *given = std::getenv("COLLSCALE_FILE");
  const fs::path results = fs::temp_directory_path() / ("collscale-results-" + std::to_string(getpid()));
  std::vector<std::map<std::string, double>> figures;
  for (int n : sizes) {
    fs::remove(results);
    const std::string records = "COLLSCALE_RECORDS=" + std::to_string(n);
    const std::string resultsVar = "COLLSCALE_RESULTS=" + results.string();
    const std::string fileVar =
        given ? "COLLSCALE_FILE=" + (fs::path(given) / ("collscale-" + std::to_string(n) + ".xml")).string()
              : "";
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
      if (std::strncmp(*e, "COLLSCALE_", 10) != 0)
        env.push_back(*e);
    env.push_back(const_cast<char *>(records.c_str()));
    env.push_back(const_cast<char *>(resultsVar.c_str()));
    if (given)
      env.push_back(const_cast<char *>(fileVar.c_str()));
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char *argv[] = {self, nullptr};
    std::fflush(stdout);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run of " << n << " records failed";
    std::map<std::string, double> f;
    std::ifstream in(results);
    std::string name;
    for (double ms; in >> name >> ms;)
      f[name] = ms;
    figures.push_back(f);
  }
  fs::remove(results);
  const double n0 = sizes.front(), n1 = sizes.back();
  const double allowed = n1 * std::log(n1) / (n0 * std::log(n0));
  auto &a = figures.front(), &b = figures.back();
  std::printf("\n%-28s %12d %12d %8s  (n log n: %.1f)\n", "processor ms", sizes.front(), sizes.back(),
              "growth", allowed);
  int over = 0;
  for (const char *name : {"open", "save", "rows-unsorted", "sort", "subset", "rows", "search", "find"}) {
    const double growth = b[name] / a[name];
    const bool ok = a[name] > 0 && growth <= allowed;
    over += !ok;
    std::printf("%-28s %12.1f %12.1f %8.2f  %s\n", name, a[name], b[name], growth, ok ? "ok" : "OVER");
  }
  std::printf("repeats, x the first run (at most 1.2):\n");
  for (const char *name : {"rows/repeat1", "sort/repeat1", "subset/repeat1", "search/repeat1", "rows/repeat2",
                           "search/repeat2"}) {
    const std::string first(name, std::strchr(name, '/'));
    const double r0 = a[name] / a[first], r1 = b[name] / b[first];
    const bool ok = a[name] > 0 && b[name] > 0 && r0 <= 1.2 && r1 <= 1.2;
    over += !ok;
    std::printf("%-28s %12.2f %12.2f %8s  %s\n", name, r0, r1, "", ok ? "ok" : "OVER");
  }
  auto target = [&](const char *what, double value, double most, const char *unit) {
    const bool ok = value > 0 && value <= most;
    over += !ok;
    std::printf("%-41s %12.2f %s (at most %.1f)  %s\n", what, value, unit, most, ok ? "ok" : "OVER");
  };
  std::printf("at %d records:\n", sizes.back());
  target("sort by two keys", b["sort"], 1500, "ms");
  target("search for a missing word", b["search"], 1500, "ms");
  target("open / xmllint --stream", b.count("xmllint") ? b["open"] / b["xmllint"] : -1, 1.5, "x");
  std::printf("%s\n", over ? "targets missed" : "every target met");
}

TEST(CollectionScale, PhasesAndTheirRepeats) {
  const std::vector<int> sizes = sizesWanted();
  if (sizes.size() == 1)
    runOneSize(sizes.front());
  else
    runSizes(sizes);
}

} // namespace
