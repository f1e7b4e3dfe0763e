// The web site of a fixture collection generated from the collection
// window into a scratch folder: the site's files and page names, pages and
// index against golden files, image copies and thumbnails, every page read
// back by xmllint, record text that stays text, the checks of the wizard's
// folder page, and a page that cannot be written. The wizard and the ready
// dialog are answered by a script; alerts and the browser are recorded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "corelang/array.h"
#include "corelang/expglob.h"
#include "dialogs/CollectionColsDialog.h"
#include "forms/GenerationReadyDialog.h"
#include "isource/image.h"
#include "print/ReportWizard.h"
#include "support/command.h"
#include "support/userlibs.h"
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "web/HTMLDialog.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gLaunched;

int recordLaunch(const char *const *argv, int) {
  std::string line;
  for (int i = 1; argv[i]; ++i)
    line += argv[i];
  gLaunched.push_back(line);
  return 0;
}

std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// xmllint's complaints about a file; empty when it is valid against the DTD it
// names (the installed copy, found through the XML catalog).
std::string xmllint(const fs::path &p) {
  const std::string command = "xmllint --noout --nonet --valid '" + p.string() + "' 2>&1";
  std::FILE *pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe))
    out += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  return status == 0 ? out : out + "(status " + std::to_string(status) + ")";
}

void writePng(const fs::path &p, int w, int h) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, p.c_str());
  cairo_surface_destroy(s);
}

// ID # (edit 0), Title, Notes, (Photo); records given as rows of four.
std::string collectionSetup(const std::vector<std::vector<std::string>> &rows, const std::string &imageDir) {
  const auto lit = languageLiteral;
  std::string s =
      "VornCollection wsC = new VornCollection();\n"
      "wsC.setName(\"Coins & <Medals>\");\n"
      "wsC.addField(new VornCollectionEntry(\"ID #\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, "
      "FALSE));\n"
      "wsC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 2, 20, "
      "TRUE));\n"
      "wsC.addField(new VornCollectionEntry(\"Notes\", kCollectionEntryTypeLongText, 2, 3, 3, 20, "
      "TRUE));\n"
      "wsC.addField(new VornCollectionEntry(\"(Photo)\", kCollectionEntryTypeImage, 3, 4, 4, 20, "
      "TRUE));\n"
      "wsC.setURLBasePath(" +
      lit(imageDir) + ");\nany[*] wsA = wsC.data();\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    s += "wsA[" + std::to_string(i) + "] = new string[*] = {";
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      s += (j ? ", " : "") + lit(rows[i][j]);
    s += "};\n";
  }
  s += "wsC.setNRecords(" + std::to_string(rows.size()) +
       ");\n"
       "CollectionViewer wsW = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4);\n"
       "wsW.userDataSet(wsC); wsW.show();\n";
  return s;
}

class WebSite : public testing::Test {
protected:
  static void SetUpTestSuite() {
    const std::string loading = loadTallyhall(home_);
    EXPECT_EQ(loading.find("failed"), std::string::npos) << loading;
  }
  static void TearDownTestSuite() { home_.remove(); }
  void SetUp() override {
    app_ = openTestApplication();
    dir_ = scratchFolder("tallyhall_web_");
    fs::create_directories(dir_ / "pix");
    writePng(dir_ / "pix" / "big.png", 800, 600);
    writePng(dir_ / "pix" / "small.png", 100, 80);
    recordAlerts();
    gLaunched.clear();
    setLauncher(recordLaunch);
    ASSERT_EQ(run("gDrovan_tallyhall.BaseDirectory = \"" TALLYHALL_HOME "/help/\";\n"
                  "gDrovan_tallyhall.ThumbnailSizeWidth = 75; gDrovan_tallyhall.ThumbnailSizeHeight = 75;\n"
                  "gDrovan_tallyhall.gHTMLWizardData = NIL;"),
              "");
  }
  void TearDown() override {
    harness_.onIdle({});
    setAlertHook(nullptr);
    setLauncher(nullptr);
    closeTestApplication();
    fs::remove_all(dir_);
  }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  static HTMLDialog *wizard() { return static_cast<HTMLDialog *>(gQel_ModalDialog); }

  // The wizard's answer: the output folder `site` in the scratch folder and
  // the index fields by position in their lists (0: none).
  std::function<void()> finishWizard(const std::string &folder, int index1, int index2, int index3) {
    return [=, this] {
      HTMLDialog *w = wizard();
      ASSERT_NE(w, nullptr);
      w->txt_parentDir->textSet(dir_.c_str());
      w->txt_folderName->textSet(folder.c_str());
      const int positions[] = {index1, index2, index3};
      cQelComboBox *combos[] = {w->combo_index1, w->combo_index2, w->combo_index3};
      for (int i = 0; i < 3; ++i)
        if (positions[i])
          combos[i]->selectItem(positions[i], 1, 0, 1);
      w->pb_finish_Click(1);
    };
  }

  // The ready dialog's answer: run, as a test run or not.
  static std::function<void()> ready(bool testRun) {
    return [testRun] {
      auto *d = static_cast<GenerationReadyDialog *>(gQel_ModalDialog);
      ASSERT_NE(d, nullptr);
      d->cb_doTestRun->valueSet(testRun ? 1 : 0);
      d->pb_run_Click(1);
    };
  }

  void open(const std::vector<std::vector<std::string>> &rows) {
    ASSERT_EQ(runOnce("long wsUnused;"), "");
    ASSERT_EQ(run(collectionSetup(rows, (dir_ / "pix").string())), "");
    harness_.runUntilIdle();
  }

  std::set<std::string> files(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(folder))
      names.insert(fs::relative(e.path(), folder).string() + (e.is_directory() ? "/" : ""));
    return names;
  }

  void expectGolden(const fs::path &page, const char *golden) {
    const std::string text = slurp(page);
    const fs::path want = fs::path(DROVAN_GOLDEN_DIR) / golden;
    if (std::getenv("DROVAN_UPDATE_GOLDEN")) {
      std::ofstream(want, std::ios::binary) << text;
      return;
    }
    EXPECT_EQ(text, slurp(want)) << page << " differs from " << want;
  }

  static inline TestLibraryHome home_;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
  fs::path dir_;
  ModalScript script{harness_};
};

const std::vector<std::vector<std::string>> kCoins = {
    {"A-1", "\"><script>alert(1)</script>",
     "Struck in <Rome>, 120 \x80; caf\xe9.\nSee ~B 2~ and %W%javascript:alert(1);this%%.",
     "big.png; small.png"},
    {"B 2", "Bronze & ++bold++", "", "http://x.org/a.jpg;small.png; missing.png;HTTPS://x.org/b.jpg"},
    {"c/3", "", "%X%mint;The mint%%", ""},
};

TEST_F(WebSite, GeneratesSiteWithIndex) {
  ASSERT_EQ(run("gDrovan_tallyhall.ExtendedInformationTable = new cDictionary();\n"
                "gDrovan_tallyhall.ExtendedInformationTable.insert(\"mint\", \"It's <Rome> & more\");"),
            "");
  open(kCoins);
  script({finishWizard("site", 2, 1, 0), ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  const fs::path site = dir_ / "site";
  EXPECT_EQ(files(site), (std::set<std::string>{"A-1.html", "B 2.html", "c3.html", "index.html", "images/",
                                                "images/A-1_1.png", "images/A-1_2.png", "images/B 2_1.png",
                                                "thumbnails/", "thumbnails/A-1_1.jpg", "thumbnails/A-1_2.jpg",
                                                "thumbnails/B 2_1.jpg", "jquery.js", "popup.js", "header.js",
                                                "footer.js", "popupstyles.css", "bg-pup.png"}));
  expectGolden(site / "A-1.html", "A-1.html");
  expectGolden(site / "B 2.html", "B 2.html");
  expectGolden(site / "c3.html", "c3.html");
  expectGolden(site / "index.html", "index.html");
  for (const auto &e : fs::directory_iterator(site))
    if (e.path().extension() == ".html") {
      EXPECT_EQ(xmllint(e.path()), "") << e.path();
    }
  // The copy keeps the image; the thumbnail fits the wizard's size.
  EXPECT_EQ(fs::file_size(site / "images" / "A-1_1.png"), fs::file_size(dir_ / "pix" / "big.png"));
  cQelImage *thumb = cQelImage::create();
  ASSERT_TRUE(thumb->Read((site / "thumbnails" / "A-1_1.jpg").c_str()));
  EXPECT_EQ(thumb->Width(), 75);
  EXPECT_EQ(thumb->Height(), 56);
  thumb->Close();
  // The completion note, the index in the browser, the window as it was.
  EXPECT_EQ(gLaunched, std::vector<std::string>{"file://" + (site / "index.html").string()});
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "n:Web site generation complete.\n\nWeb site is in the following folder: " +
                            site.string() + ".\n\n(Index page displayed in your browser.)");
  EXPECT_EQ(
      run("0 <: gDrovan_tallyhall.gReportEntryNumber <: \" \" <: (gDrovan_tallyhall.gHTMLWizardData == NIL) "
          "<: \" \" <: gDrovan_tallyhall.ThumbnailSizeWidth;"),
      "0 1 75");
}

// A parent folder on a portable drive ("-TD<letter>=<mount point>"), named
// by the drive's letter as the preference keeps it: the wizard takes it,
// keeps it so named, and the site is written below the mount point.
TEST_F(WebSite, ASiteOnAPortableDriveIsWrittenBelowItsMountPoint) {
  fs::create_directories(dir_ / "out");
  std::string argument = "-TDQ=" + dir_.string();
  char *argv[] = {argument.data(), nullptr};
  gQel->UserArguments = Qel_StringsToArray(argv);
  ASSERT_EQ(run("0 <: processThumbDrive();"), "1");
  gQel->UserArguments = nullptr;
  open({{"A-1", "x", "", ""}});
  script({[] {
            HTMLDialog *w = wizard();
            ASSERT_NE(w, nullptr);
            w->txt_parentDir->textSet("Q:\\out\\");
            w->txt_folderName->textSet("site");
            w->pb_finish_Click(1);
          },
          ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  const fs::path site = dir_ / "out" / "site";
  EXPECT_TRUE(fs::is_regular_file(site / "A-1.html"));
  EXPECT_TRUE(fs::is_regular_file(site / "popup.js"));
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_NE(gAlerts[0].find("Web site is in the following folder: " + site.string() + "."), std::string::npos)
      << gAlerts[0];
  EXPECT_EQ(run("0 <: cGetPref(\"ZOLM_HTML_WIZARD_PARENT_DIR\");"), "Q:\\out");
}

TEST_F(WebSite, ThumbnailOfMaximumSize) {
  open({{"A-1", "", "", "big.png;small.png"}});
  script({[this] {
            HTMLDialog *w = wizard();
            ASSERT_NE(w, nullptr);
            w->txt_parentDir->textSet(dir_.c_str());
            w->txt_folderName->textSet("site");
            w->txt_imageWidth->textSet("200");
            w->txt_imageHeight->textSet("200");
            w->pb_finish_Click(1);
          },
          ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  const fs::path thumbs = dir_ / "site" / "thumbnails";
  const struct {
    const char *name;
    int w, h;
  } cases[] = {{"A-1_1.jpg", 200, 150}, {"A-1_2.jpg", 100, 80}};
  for (const auto &c : cases) {
    cQelImage *image = cQelImage::create();
    ASSERT_TRUE(image->Read((thumbs / c.name).c_str())) << c.name;
    EXPECT_EQ(image->Width(), c.w) << c.name;
    EXPECT_EQ(image->Height(), c.h) << c.name;
    image->Close();
  }
  // One shown image field among others keeps its place; no index.
  EXPECT_FALSE(fs::exists(dir_ / "site" / "index.html"));
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "n:Web site generation complete.\n\nWeb site is in the following folder: " +
                            (dir_ / "site").string() + ".");
  EXPECT_TRUE(gLaunched.empty());
}

// Thumbnails are JPEG data, named so (`file` reads each), and the page
// refers to them by that name; the copies keep the pictures' own.
TEST_F(WebSite, ThumbnailsAreNamedForWhatTheyHold) {
  const std::string made =
      commandOutput(std::string(DEBIAN_PYTHON3) +
                    " -c 'import sys; from PIL import Image\n"
                    "for n in sys.argv[1:]: Image.new(\"RGB\", (120, 90), (200, 30, 30)).save(n)' " +
                    (dir_ / "pix" / "a.gif").string() + " " + (dir_ / "pix" / "b.bmp").string() + " " +
                    (dir_ / "pix" / "c.jpg").string() + " " + (dir_ / "pix" / "d.JPEG").string() + " 2>&1");
  ASSERT_EQ(made, "");
  open({{"A-1", "", "", "big.png;a.gif;b.bmp;c.jpg;d.JPEG"}});
  script({finishWizard("site", 0, 0, 0), ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  const fs::path site = dir_ / "site";
  const std::string page = slurp(site / "A-1.html");
  const struct {
    const char *copy, *thumbnail;
  } cases[] = {{"A-1_1.png", "A-1_1.jpg"},
               {"A-1_2.gif", "A-1_2.jpg"},
               {"A-1_3.bmp", "A-1_3.jpg"},
               {"A-1_4.jpg", "A-1_4.jpg"},
               {"A-1_5.JPEG", "A-1_5.JPEG"}};
  for (const auto &c : cases) {
    EXPECT_TRUE(fs::exists(site / "images" / c.copy)) << c.copy;
    const fs::path thumbnail = site / "thumbnails" / c.thumbnail;
    EXPECT_EQ(commandOutput("file -b '" + thumbnail.string() + "' | cut -d, -f1"), "JPEG image data\n")
        << thumbnail;
    const std::string link = std::string("<a href=\"images/") + c.copy +
                             "\" rel=\"lightbox\" title=\"Image window\"><img src=\"thumbnails/" +
                             c.thumbnail + "\"";
    EXPECT_NE(page.find(link), std::string::npos) << link;
  }
  EXPECT_EQ(files(site / "thumbnails").size(), 5u);
}

TEST_F(WebSite, PagesNumberedWhenIDsCollide) {
  open({{"a-1", "first", "", ""}, {"A-1", "second", "see ~A-1~", ""}, {"", "third", "", ""}});
  // A second index field without a first: no index.
  script({finishWizard("site", 0, 1, 0), ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  const fs::path site = dir_ / "site";
  for (const char *page : {"1.html", "2.html", "3.html"})
    EXPECT_TRUE(fs::exists(site / page)) << page;
  const std::string second = slurp(site / "2.html");
  EXPECT_NE(second.find("see <a href=\"2.html\">A-1</a>"), std::string::npos) << second;
  EXPECT_NE(second.find("<a href=\"1.html\">&#8656;PREVIOUS</a>"), std::string::npos);
  EXPECT_NE(second.find("<a href=\"3.html\">NEXT&#8658;</a>"), std::string::npos);
  EXPECT_NE(second.find("<td width=\"33%\" align=\"center\">&#160;</td>"), std::string::npos);
  EXPECT_FALSE(fs::exists(site / "index.html"));
}

// A test run writes the first page only and asks; "Make adjustments"
// reopens the wizard with the run's settings, and the next run is full.
TEST_F(WebSite, TestRunThenAdjustments) {
  open(kCoins);
  gAnswers = {2}; // "Make adjustments" when asked after the test page
  const fs::path site = dir_ / "site";
  script({finishWizard("site", 2, 0, 0), ready(true),
          [&] {
            EXPECT_TRUE(fs::exists(site / "A-1.html"));
            EXPECT_FALSE(fs::exists(site / "B 2.html"));
            EXPECT_FALSE(fs::exists(site / "index.html"));
            const std::string first = slurp(site / "A-1.html");
            EXPECT_NE(first.find("<font color=\"#888888\">NEXT&#8658;</font>"), std::string::npos);
            HTMLDialog *w = wizard();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(std::string(w->txt_parentDir->text()), dir_.string());
            EXPECT_EQ(std::string(w->txt_folderName->text()), "site");
            w->pb_finish_Click(1);
          },
          ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"file://" + (site / "A-1.html").string(),
                                                 "file://" + (site / "index.html").string()}));
  ASSERT_EQ(gAlerts.size(), 2u);
  EXPECT_EQ(gAlerts[0], "3:Examine test page. Proceed with full run?");
  EXPECT_EQ(gAlerts[1].substr(0, 31), "n:Web site generation complete.");
  EXPECT_TRUE(fs::exists(site / "c3.html"));
  EXPECT_TRUE(fs::exists(site / "index.html"));
}

// A page that cannot be written ends the run with a stop alert naming it,
// and no completion note.
TEST_F(WebSite, FailedWriteIsReported) {
  open({{"A-1", "first", "", ""}, {"B-2", "second", "", ""}});
  fs::create_directories(dir_ / "site" / "B-2.html");
  script({finishWizard("site", 0, 0, 0), ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "s:Failed to write web page " + (dir_ / "site" / "B-2.html").string() + ".");
  EXPECT_EQ(run("0 <: gDrovan_tallyhall.gReportEntryNumber <: \" \" <: (gDrovan_tallyhall.gHTMLWizardData == "
                "NIL);"),
            "0 1");
}

// A page is written beside the old one and renamed into place: a write
// that fails (here at a file-size limit) leaves the old page whole.
TEST_F(WebSite, AFailedRegenerationKeepsTheOldPage) {
  open({{"A-1", "short", "", ""}});
  ASSERT_EQ(run("string[*] wsR = wsA[0]; wsR[1] = \"\"; long wsI;\n"
                "for (wsI = 0; wsI < 600; wsI++) wsR[1] = sprintf(\"%s%s\", wsR[1], \"wwwwwwwwww\");"),
            "");
  fs::create_directories(dir_ / "site");
  std::ofstream(dir_ / "site" / "A-1.html") << "old page";
  script({finishWizard("site", 0, 0, 0), ready(false)});
  {
    const FileSizeLimit full(4096);
    EXPECT_EQ(run("wsW.GenerateWebSite();"), "");
  }
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "s:Failed to write web page " + (dir_ / "site" / "A-1.html").string() + ".");
  EXPECT_EQ(slurp(dir_ / "site" / "A-1.html"), "old page");
  for (const auto &e : fs::directory_iterator(dir_ / "site"))
    EXPECT_EQ(e.path().filename().string().find("A-1.html."), std::string::npos) << e.path();
}

// The conversion and the page names as the language reaches them.
TEST_F(WebSite, LanguageEntries) {
  open({{"A-1", "x", "", ""}});
  EXPECT_EQ(run("0 <: wsW.HTMLCreateCodedString(\"a <Rare> & ~A-1~\", NIL, 1);"), "a <b>Rare</b> &amp; A-1");
  EXPECT_EQ(run("0 <: wsW.HTMLCreateCodedString(\"alphabet soup\", NIL, 1, 10, FALSE, FALSE);"),
            "alphabet&#160;&#8230;");
  EXPECT_EQ(run("cDictionary wsI = new cDictionary(); wsI.insert(\"A-1\", 3);\n"
                "0 <: wsW.HTMLCreateCodedString(\"~A-1~\", wsI, 0);"),
            "<a href=\"3.html\">A-1</a>");
  EXPECT_EQ(run("0 <: wsW.HTMLCleanIDName(\"x/y B_2-\");"), "xy B_2-");
}

// Image values that only contain "http://" are no web addresses, and
// style runs that cross or span a line break still give well-formed pages
// (read back by xmllint): no script or data link, the runs closed in order.
TEST_F(WebSite, HostileImageValuesAndCrossingRuns) {
  open({{"A-1", "++a ^b++ c^", "^one\ntwo^ and `u ++v` w++",
         "javascript:alert(1)//http://x; data:text/html,http://y; https://ok.example/p.jpg"}});
  script({finishWizard("odd", 0, 0, 0), ready(false)});
  ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
  const fs::path page = dir_ / "odd" / "A-1.html";
  EXPECT_EQ(xmllint(page), "");
  const std::string text = slurp(page);
  EXPECT_EQ(text.find("href=\"javascript"), std::string::npos);
  EXPECT_EQ(text.find("href=\"data:"), std::string::npos);
  EXPECT_NE(text.find("<a href=\"https://ok.example/p.jpg\">Online image</a>"), std::string::npos);
  EXPECT_NE(text.find("<b>a <i>b</i></b><i> c</i>"), std::string::npos) << text;
  EXPECT_NE(text.find("<p><i>one</i></p><p style=\"margin-bottom: 0em\"><i>\n\ntwo</i>"), std::string::npos)
      << text;
}

// A page written by a collection window that was never shown takes its
// rows from the collection's fields.
TEST_F(WebSite, PageOfWindowNeverShown) {
  open({{"A-1", "Denarius", "", ""}});
  const fs::path page = dir_ / "hidden.html";
  ASSERT_EQ(run("CollectionViewer wsH = new CollectionViewer(\"H\", 0, 0, 50, 24, FALSE, 15, 4);\n"
                "wsH.userDataSet(wsC);\n"
                "wsH.HTMLCreatePageForRecord(wsA[0], NIL, 1, \"" +
                page.string() + "\", \"\", \"\", FALSE, FALSE);"),
            "");
  EXPECT_EQ(xmllint(page), "");
  EXPECT_NE(slurp(page).find("<b>Title:</b></td>\n\t\t<td>Denarius"), std::string::npos) << slurp(page);
}

// The support files are looked for before anything is written.
TEST_F(WebSite, SupportFilesChecked) {
  open({{"A-1", "x", "", ""}});
  fs::create_directories(dir_ / "app" / "help");
  fs::create_directories(dir_ / "app" / "web");
  for (const char *file : {"jquery.js", "header.js"})
    std::ofstream(dir_ / "app" / "web" / file) << "//";
  const struct {
    std::string base;
    const char *alert;
  } cases[] = {
      {"https://help.example.org/help/", "s:Cannot locate support javascript and CSS files."},
      {(dir_ / "app" / "help").string() + "/", "s:Cannot find source support file 'popup.js'."},
  };
  for (const auto &c : cases) {
    gAlerts.clear();
    ASSERT_EQ(run("gDrovan_tallyhall.BaseDirectory = \"" + c.base + "\";"), "");
    script({finishWizard("site", 0, 0, 0)});
    ASSERT_EQ(run("wsW.GenerateWebSite();"), "");
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert}) << c.base;
    EXPECT_FALSE(fs::exists(dir_ / "site"));
  }
}

// The folder page of the wizard: its refusals in order, and the question
// about an existing folder, asked once for a run.
TEST_F(WebSite, WizardFolderChecks) {
  open({{"A-1", "x", "", ""}});
  fs::create_directories(dir_ / "exists");
  fs::create_directories(dir_ / "pix");
  std::ofstream(dir_ / "plain") << "x";
  ASSERT_EQ(run("HTMLDialog wsD = new HTMLDialog(wsW); wsD.userDataSet(wsC);\n"
                "wsD.handleMessage(wsD, cwWinDialogInit, 0, NIL);"),
            "");
  // The folder name proposed from the collection's name: one blank where
  // a dropped character stood between two.
  EXPECT_EQ(run("0 <: wsD.txt_folderName.text();"), "Coins Medals");
  const std::string parent = dir_.string();
  const struct {
    std::string parent, folder;
    int answer;
    const char *alert; // null: accepted
  } cases[] = {
      {"", "f", 1, "n:You must specify a parent directory for the output folder."},
      {"relative/dir", "f", 1,
       "n:The parent directory must be the full pathname of an existing, writable, directory"},
      {parent + "/nope", "f", 1,
       "n:The parent directory must be the full pathname of an existing, writable, directory"},
      {parent + "/", "  ", 1, "n:You must specify a folder name."},
      {parent, "a/b", 1,
       "n:The folder name must consist of alphanumeric, space, hyphen or underline characters only."},
      // An accented letter is a letter; an en dash is not.
      {parent, "caf\xe9 \x96 bar", 1,
       "n:The folder name must consist of alphanumeric, space, hyphen or underline characters only."},
      {parent, "plain", 1,
       "n:'plain' is the name of an existing file (not a folder) in the parent directory.\nPlease choose a "
       "new "
       "(not yet existing) name for the output folder."},
      // The collection's image folder: the site's copies would replace its pictures.
      {parent, "pix", 1,
       "n:The folder 'pix' holds the collection file or its images, which the web site's files would "
       "overwrite.\nPlease choose a new (not yet existing) name for the output folder."},
      {parent, "exists", 0,
       "q:The folder 'exists' already exists in the parent directory.\n\nExisting files there will be "
       "overwritten. Proceed, or modify the folder name?"},
      {parent, "new_site 2", 1, nullptr},
  };
  for (const auto &c : cases) {
    gAlerts.clear();
    gAnswer = c.answer;
    ASSERT_EQ(run("wsD.txt_parentDir.textSet(\"" + c.parent + "\"); wsD.txt_folderName.textSet(\"" +
                  c.folder + "\"); wsD.pb_next2_Click();"),
              "");
    if (!c.alert) {
      EXPECT_TRUE(gAlerts.empty()) << c.folder;
      continue;
    }
    ASSERT_EQ(gAlerts.size(), 1u) << c.folder;
    EXPECT_EQ(gAlerts[0], c.alert);
  }
  // After a test page into "exists", that folder is not asked about again;
  // another existing folder is.
  ASSERT_EQ(run("HTMLWizardData wsP = new HTMLWizardData(); wsP.outputDir = \"" + parent +
                "/exists\"; wsP.maxImageWidth = 80; wsP.maxImageHeight = 90;\n"
                "gDrovan_tallyhall.gHTMLWizardData = wsP;\n"
                "HTMLDialog wsE = new HTMLDialog(wsW); wsE.userDataSet(wsC);\n"
                "wsE.handleMessage(wsE, cwWinDialogInit, 0, NIL);"),
            "");
  EXPECT_EQ(run("0 <: wsE.txt_parentDir.text() <: \"|\" <: wsE.txt_folderName.text() <: \"|\" <: "
                "wsE.txt_imageWidth.text();"),
            parent + "|exists|80");
  gAlerts.clear();
  ASSERT_EQ(run("wsE.pb_next2_Click();"), "");
  EXPECT_TRUE(gAlerts.empty());
  fs::create_directories(dir_ / "other");
  ASSERT_EQ(run("wsE.txt_folderName.textSet(\"other\"); wsE.pb_next2_Click();"), "");
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0].substr(0, 20), "q:The folder 'other'");
  ASSERT_EQ(run("gDrovan_tallyhall.gHTMLWizardData = NIL; wsD.destroy(); wsE.destroy();"), "");
}

} // namespace

// The wizards' controls are fields of the language, named as the pages
// give them; both wizards share the frame's names.
TEST_F(WebSite, WizardControlsAreLanguageFields) {
  open({{"A-1", "x", "", ""}});
  ASSERT_EQ(run("HTMLDialog wsF = new HTMLDialog(wsW); wsF.userDataSet(wsC);\n"
                "wsF.handleMessage(wsF, cwWinDialogInit, 0, NIL);\n"
                "ReportDialog wsR = new ReportDialog(wsW); wsR.userDataSet(wsC);"),
            "");
  const struct {
    const char *expression, *value;
  } cases[] = {
      {"wsF.pb_browse.label()", "Browse"},
      {"wsF.label39.label()", "Parent directory:"},
      {"wsF.label40.label()", "Folder name:"},
      {"wsF.rb_subsetOnly.label()", "Include only records in a particular subset"},
      {"wsF.lbl_instructions2_5.label()",
       "* Where to create and what to name the folder for the output files"},
      {"wsF.lbl_indexBy3.label()", "Third field:"},
      {"wsF.combo_index3.nItems()", "5"},
      {"wsF.list_fields.nItems()", "4"},
      {"wsF.lbl_panel5.label()", "Index Page [Step 4 of 4]"},
      {"wsF.pb_finish.label()", "Finish"},
      {"wsF.lbl_title3.label()", "Web Site Creation Wizard"},
      {"wsR.lbl_title3.label()", "Printed Report Wizard"},
      {"wsR.pb_Cancel5.label()", "Cancel"},
      {"wsR.lbl_intro2_2.label()",
       "subsets, you can choose to produce a report for only the records in a particular subset."},
  };
  for (const auto &c : cases)
    EXPECT_EQ(run(std::string("0 <: ") + c.expression + ";"), c.value) << c.expression;
}

// The last window of a class at any depth under `w`, or null.
static cQelWindow *lastOfType(cQelWindow *w, const char *type) {
  const std::int16_t id = Qel_FindOrAddObjectType(type, 0);
  cQelWindow *found = nullptr;
  for (cQelWindow *c = w->myFirstChild; c; c = c->myNextSibling) {
    if (c->typeID() == id)
      found = c;
    if (cQelWindow *below = lastOfType(c, type))
      found = below;
  }
  return found;
}

// Both wizards' Back and Next: each click shows one page, and that page's
// forward button (Next, or Finish on the last) is the only default one.
TEST_F(WebSite, WizardBackAndNextShowOnePageAndItsDefault) {
  open({{"A-1", "x", "", ""}});
  struct Step {
    const char *click;
    int page;
  } steps[] = {{"", 1},         {"pb_next1", 2}, {"pb_back2", 1}, {"pb_next1", 2}, {"pb_next2", 3},
               {"pb_back3", 2}, {"pb_next2", 3}, {"pb_next3", 4}, {"pb_back4", 3}, {"pb_next3", 4},
               {"pb_next4", 5}, {"pb_back5", 4}, {"pb_next4", 5}};
  for (const char *type : {"HTMLDialog", "ReportDialog"}) {
    // Boxes that pass the pages' checks: the web wizard's folder, and the
    // image sizes of both.
    const bool web = type[0] == 'H';
    const std::string v = web ? "wsNH" : "wsNR";
    const std::string folder = web ? v + ".txt_parentDir.textSet(\"" + dir_.string() + "\"); " + v +
                                         ".txt_folderName.textSet(\"navigated\");\n"
                                   : v + ".setCurrentSubset(\"\");\n";
    ASSERT_EQ(run(type + (" " + v) + " = new " + type + "(wsW); " + v + ".userDataSet(wsC);\n" +
                  (web ? "" : folder) + v + ".handleMessage(" + v + ", cwWinDialogInit, 0, NIL);\n" +
                  (web ? folder : "") + v + ".txt_imageWidth.textSet(\"100\"); " + v +
                  ".txt_imageHeight.textSet(\"100\");"),
              "")
        << type;
    auto *wizard = static_cast<WizardDialog *>(lastOfType(app_, type));
    ASSERT_NE(wizard, nullptr) << type;
    for (const Step &s : steps) {
      const std::string where = std::string(type) + " after " + (*s.click ? s.click : "opening");
      if (*s.click) {
        ASSERT_EQ(run(v + "." + s.click + "_Click();"), "") << where;
      }
      cQelGroupBox *panels[] = {wizard->panel1, wizard->panel2, wizard->panel3, wizard->panel4,
                                wizard->panel5};
      cQelPushButton *forward[] = {wizard->pb_next1, wizard->pb_next2, wizard->pb_next3, wizard->pb_next4,
                                   wizard->pb_finish};
      std::string shown, defaults;
      for (int i = 0; i < 5; ++i) {
        if (panels[i]->myVisible)
          shown += std::to_string(i + 1);
        if (forward[i]->myIsDefault)
          defaults += std::to_string(i + 1);
      }
      EXPECT_EQ(shown, std::to_string(s.page)) << where;
      EXPECT_EQ(defaults, std::to_string(s.page)) << where;
    }
    EXPECT_TRUE(gAlerts.empty()) << type << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
    ASSERT_EQ(run(v + ".destroy();"), "");
  }
}

// Both wizards' Select Fields: the chooser's OK puts its choice in the
// wizard's field list, its Cancel changes nothing.
TEST_F(WebSite, WizardsTakeTheFieldsTheChooserGives) {
  open({{"A-1", "x", "", ""}});
  for (const char *type : {"HTMLDialog", "ReportDialog"}) {
    const std::string v = type[0] == 'H' ? "wsFH" : "wsFR";
    ASSERT_EQ(run(type + (" " + v) + " = new " + type + "(wsW); " + v + ".userDataSet(wsC);\n" +
                  (type[0] == 'H' ? "" : v + ".setCurrentSubset(\"\");\n") + v + ".handleMessage(" + v +
                  ", cwWinDialogInit, 0, NIL);\n" + v + ".rb_customFields.valueSet(TRUE); " + v +
                  ".rb_customFields_ValueChanged(TRUE);"),
              "")
        << type;
    std::string chosen;
    script({[&] {
      auto *chooser = modal<CollectionColsDialog>();
      ASSERT_NE(chooser, nullptr);
      chooser->pb_allLeft_Click(1);
      chooser->lb_fields->selectItem(1, 1, 0, 0);
      chosen = chooser->lb_fields->itemText(1);
      chooser->pb_toRight_Click(1);
      chooser->pb_ok_Click(1);
    }});
    ASSERT_EQ(run(v + ".pb_selectFields_Click();"), "") << type;
    ASSERT_FALSE(chosen.empty()) << type;
    EXPECT_TRUE(hasValues(run, {{v + ".list_fields.nItems()", "1"}, {v + ".list_fields.item(0)", chosen}}))
        << type;
    script({[] { modal<CollectionColsDialog>()->pb_cancel_Click(1); }});
    ASSERT_EQ(run(v + ".pb_selectFields_Click();"), "") << type;
    EXPECT_TRUE(hasValues(run, {{v + ".list_fields.nItems()", "1"}, {v + ".list_fields.item(0)", chosen}}))
        << type;
    ASSERT_EQ(run(v + ".destroy();"), "");
  }
}

// The moves a page holds while its boxes fail: both wizards check the
// fields page whichever way it is left, the web wizard its folder page
// only on the way forward; a held move says why and keeps the page.
// Arriving at the folder page from the first selects the folder name.
TEST_F(WebSite, WizardPagesHoldTheirMovesWhileTheirBoxesFail) {
  open({{"A-1", "x", "", ""}});
  const std::string noParent = "n:You must specify a parent directory for the output folder.";
  const std::string badWidth = "n:Illegal image width (must be an integer between 10 and 500).";
  struct Step {
    const char *boxes; // language statements run before the click
    const char *click;
    int page;
    std::string alert;
  };
  const std::string parent = "txt_parentDir.textSet(\"" + dir_.string() + "\");";
  const std::vector<Step> web = {
      {"txt_parentDir.textSet(\"\");", "pb_next1", 2, ""},
      {"", "pb_next2", 2, noParent},
      {"", "pb_back2", 1, ""},
      {parent.c_str(), "pb_next1", 2, ""},
      {"", "pb_next2", 3, ""},
      {"txt_imageWidth.textSet(\"5\");", "pb_back3", 3, badWidth},
      {"", "pb_next3", 3, badWidth},
      {"txt_imageWidth.textSet(\"100\");", "pb_back3", 2, ""},
  };
  const std::vector<Step> report = {
      {"", "pb_next1", 2, ""},
      {"txt_imageWidth.textSet(\"5\");", "pb_next2", 3, ""},
      {"", "pb_back3", 3, badWidth},
      {"", "pb_next3", 3, badWidth},
      {"txt_imageWidth.textSet(\"100\");", "pb_next3", 4, ""},
      {"txt_imageWidth.textSet(\"5\");", "pb_back4", 3, ""},
  };
  for (const char *type : {"HTMLDialog", "ReportDialog"}) {
    const bool isWeb = type[0] == 'H';
    const std::string v = isWeb ? "wsLH" : "wsLR";
    ASSERT_EQ(run(type + (" " + v) + " = new " + type + "(wsW); " + v + ".userDataSet(wsC);\n" +
                  (isWeb ? "" : v + ".setCurrentSubset(\"\");\n") + v + ".handleMessage(" + v +
                  ", cwWinDialogInit, 0, NIL);\n" + (isWeb ? v + ".txt_folderName.textSet(\"held\"); " : "") +
                  v + ".txt_imageWidth.textSet(\"100\"); " + v + ".txt_imageHeight.textSet(\"100\");"),
              "")
        << type;
    for (const Step &s : isWeb ? web : report) {
      const std::string where = std::string(type) + " " + s.boxes + " " + s.click;
      gAlerts.clear();
      ASSERT_EQ(run(*s.boxes ? v + "." + s.boxes : std::string()), "") << where;
      ASSERT_EQ(run(v + "." + s.click + "_Click();"), "") << where;
      EXPECT_EQ(run("0 <: " + v + ".panel" + std::to_string(s.page) + ".isVisible();"), "TRUE") << where;
      EXPECT_EQ(gAlerts, s.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.alert})
          << where;
      if (isWeb && std::string(s.click) == "pb_next1") {
        EXPECT_EQ(run("0 <: " + v + ".txt_folderName.selectedText();"), "held") << where;
      }
    }
    ASSERT_EQ(run(v + ".destroy();"), "");
  }
}
