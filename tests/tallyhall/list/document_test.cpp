// The formatted document of a record: the normalised search text, the font
// size, group spacing, searching with wrap-around (also past 32,767
// characters), and a record shown with a thumbnail and links by the
// collection master, its clickable items classified (also with thumbnails
// off, for links named by a portable drive's letter).
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "corelang/array.h"
#include "corelang/prefs.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"

namespace {

// The tests drive one set of script objects through run(), which executes a piece of script and
// returns what it printed, and compare that text with the expected one. Names made in one run()
// call stay usable in later calls of the same test. These classes support that: the window hands
// message 106 to its document so that a repaint draws the record again, and tdTypes lists a
// record's clickable items as type:key pairs. Layout and drawing are asked for explicitly, after
// the paragraphs have been added.
const char *const kClasses = R"(
class tdOwner : cwScreenWindow {
  public: cwDrawingArea area; txDoc doc;
  tdOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
tdOwner::tdOwner() : cwScreenWindow("record", 0, 0, 60, 18, TRUE, cwWinDefaultStyle, cwCoordsCharacters) {
  area = new cwDrawingArea(this, 0, 0, 58, 16);
}
// The record is drawn again whenever its area is repainted.
void tdOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (code == 106 && doc != NIL) doc.draw();
}
string tdTypes(CollectionMaster m) {
  string s = ""; long i;
  for (i = 0; i < m.myDoc.numCallbacks(); i++)
    s = sprintf("%s%d:%s ", s, m.myDoc.callback(i).callbackType(), m.myDoc.callback(i).callbackKey());
  return s;
}
)";

// Two documents share the window's drawing area: tdD starts empty and takes paragraphs straight
// from a test, while tdM.myDoc is filled by the collection master from the single record.
class Document : public ViewsTest {
protected:
  // The process id in the directory name keeps runs at the same time apart. The picture is written
  // before the script starts because the record names it relative to the collection's base path.
  void SetUp() override {
    images_ = std::filesystem::temp_directory_path() / ("tallyhall-doc-" + std::to_string(getpid()));
    std::filesystem::create_directories(images_);
    writePicture(images_ / "moon.png");
    // Fields, row data and the record count are all in place before createMyData() builds the
    // master's rows from them. The image field holds two entries in one string, separated by a
    // semicolon: a local picture and a web link.
    start(kClasses,
          "CollectionMaster tdM = new CollectionMaster(\"Collection\", 0, 0, 400, 300, FALSE, "
          "cwWinDefaultStyle, cwCoordsPixels);\n"
          "tdOwner tdW = new tdOwner(); txDoc tdD = new txDoc(tdW.area);\n"
          "VornCollection tdC = new VornCollection(); tdC.setURLBasePath(\"" +
              images_.string() +
              "\");\n"
              "tdC.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, -1, 8, "
              "FALSE));\n"
              "tdC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 1, 20, "
              "FALSE));\n"
              "tdC.addField(new VornCollectionEntry(\"Price\", kCollectionEntryTypeCurrency, 2, 3, 2, 8, "
              "FALSE));\n"
              "tdC.addField(new VornCollectionEntry(\"Pictures\", kCollectionEntryTypeImage, 3, 4, 3, 8, "
              "FALSE));\n"
              "tdC.setCurrency(kCollectionCurrencyDollars);\n"
              "any[*] tdA = tdC.data(); tdA[0] = new string[*] = {\"1\", \"The ++first++ ~Moon~ landing\", "
              "\"25000\", \"moon.png; http://example.com/more\"};\n"
              "tdC.setNRecords(1);\n"
              "tdM.userDataSet(tdC); tdM.myFields = tdC.fields(); tdM.myNFields = tdC.nFields(); "
              "tdM.createMyData();\n"
              "tdM.myDoc = new txDoc(tdW.area);");
  }
  // The preference is removed here so that a size set by one test cannot reach the next.
  void TearDown() override {
    ViewsTest::TearDown();
    Qel_DeletePreference("ZOLM_RESULTS_SIZE");
    std::filesystem::remove_all(images_);
  }
  // A 40 by 30 picture: a disc on blue.
  static void writePicture(const std::filesystem::path &path) {
    // The disc is filled over the painted background, so the order of the two matters. The arc's
    // end angle of 6.3 is slightly more than a full turn (about 6.283), which closes the circle.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.8);
    cairo_arc(cr, 20, 15, 10, 0, 6.3);
    cairo_fill(cr);
    // The context is released first; the surface has its own reference and must live until the PNG
    // has been written.
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
  }

  std::filesystem::path images_;
};

// The array receives, for each character kept, its position in the original text. In "Ab, c--d!"
// the comma at 2 goes and the blank at 3 stands for the whole run, so the offsets jump from 1 to
// 3; the mark at 8 is dropped from the end. Hyphens inside stay. NIL is accepted when no offsets
// are wanted, and outer blanks and an empty text yield no stray blank.
TEST_F(Document, CleanVersion) {
  EXPECT_EQ(run("long[*] o = new long[0]; 0 <: \"[\" <: tdD.cleanVersion(\"Ab, c--d!\", o) <: \"] \" "
                "<: cArrayCatSep(\",\", o) <: \" [\" <: tdD.cleanVersion(\"  x  \", NIL) <: \"][\" "
                "<: tdD.cleanVersion(\"\", NIL) <: \"]\";"),
            "[Ab c--d] 0,1,3,4,5,6,7 [x][]");
}

// The printed size is the preference itself when acceptable, here 13; both 9 and 15 fall back to
// 10, and an unset preference gives 12. The screen size is two more in each case, for example 15
// against 13.
TEST_F(Document, FontSize) {
  struct Case {
    const char *pref;
    int screen, printing;
  } cases[] = {{"9", 12, 10}, {"15", 12, 10}, {"13", 15, 13}, {nullptr, 14, 12}};
  ASSERT_EQ(run("tdD.addParagraph(\"Title: \", \"text\", 0, NIL, \"\");"), "");
  for (const Case &c : cases) {
    if (c.pref)
      Qel_SetPreference("ZOLM_RESULTS_SIZE", Any(std::stoi(c.pref)));
    else
      Qel_DeletePreference("ZOLM_RESULTS_SIZE");
    // Both sizes are read in one go, screen first, which shows that the second call sets the font
    // anew instead of keeping the first size.
    EXPECT_EQ(run("tdD.initializeSegments(FALSE); 0 <: tdW.area.fontSize() <: \" \";"
                  "tdD.initializeSegments(TRUE); 0 <: tdW.area.fontSize();"),
              std::to_string(c.screen) + " " + std::to_string(c.printing))
        << (c.pref ? c.pref : "unset");
  }
}

// Levels 0, 0, 1: group spacing before the third paragraph only.
TEST_F(Document, GroupSpacing) {
  // The third argument is the paragraph's level. Positions and heights are read only after
  // doLayout() has placed the paragraphs.
  ASSERT_EQ(
      run("tdD.addParagraph(\"A: \", \"one\", 0, NIL, \"\"); tdD.addParagraph(\"B: \", \"two\", 0, NIL, "
          "\"\");\n"
          "tdD.addParagraph(\"C: \", \"three\", 1, NIL, \"\"); tdD.addParagraph(\"D: \", \"four\", -1, NIL, "
          "\"\");\n"
          "tdD.initializeSegments(FALSE); tdD.doLayout();"),
      "");
  // A gap is the top of a paragraph less the bottom of the one before it. The variables stay in
  // the script for the checks that follow.
  ASSERT_EQ(run("txParagraph p0 = tdD.paragraph(0); txParagraph p1 = tdD.paragraph(1);\n"
                "txParagraph p2 = tdD.paragraph(2); txParagraph p3 = tdD.paragraph(3);\n"
                "double g1 = p1.yPos() - p0.yPos() - p0.height(); double g2 = p2.yPos() - p1.yPos() - "
                "p1.height();\n"
                "double g3 = p3.yPos() - p2.yPos() - p2.height();"),
            "");
  // The small tolerance absorbs rounding in the double arithmetic. The last check shows that level
  // -1 after level 1 does not open a group of its own.
  EXPECT_TRUE(hasValues(
      run, {{"tdD.spacing() > 0", "1"}, {"g2 >= g1 + tdD.spacing() - 0.0001", "1"}, {"g3 < g2", "1"}}));
}

// Searching again moves to the next match and wraps round after the last.
TEST_F(Document, SearchWrapsRound) {
  // The second paragraph's match lies past 32,767 characters.
  ASSERT_EQ(run("string[*] parts = new string[401]; long i; for (i = 0; i < 400; i++) parts[i] = \""
                "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                "xxxxxx \";\n"
                "parts[400] = \"moon\";\n"
                "tdD.addParagraph(\"A: \", \"a moon here\", 0, NIL, \"\");\n"
                "tdD.addParagraph(\"B: \", cArrayCat(parts), 1, NIL, \"\");\n"
                "tdD.initializeSegments(FALSE); tdD.doLayout();"),
            "");
  // Prints whether a match was found, the index of its paragraph, whether its offset exceeds
  // 32,767, and its length. The upper-case word also checks that case is ignored.
  const char *search =
      "0 <: tdD.searchFor(new string[*] = {\"MOON\"}, TRUE, FALSE) <: \" \" <: "
      "tdD.myLastParagraphSearchFound <: \" \" <: (tdD.myLastParagraphSearchFoundOffset > 32767) "
      "<: \" \" <: tdD.myDisplayedSearchTextLength;";
  EXPECT_EQ(run(search), "1 0 0 4");
  // The match as the collection window selects it.
  auto select = [&] {
    // The two ends of the last match go into the global highlight range before the highlighting is
    // updated. The result is indexed without a check, so this may follow only a successful search;
    // after a failed one the location is NIL.
    return run("cwPoint[*] pts = tdD.searchStringLocation(); gDrovan_tallyhall.HighlightRangeLow = pts[0]; "
               "gDrovan_tallyhall.HighlightRangeHigh = pts[1]; tdD.updateHighlighting();");
  };
  ASSERT_EQ(select(), "");
  EXPECT_EQ(run(search), "1 1 1 4");
  ASSERT_EQ(select(), "");
  EXPECT_EQ(run(search), "1 0 0 4");
  // The first entry runs the search whose outcome the other two read, so their order matters. A
  // miss also resets the paragraph index to -1 instead of leaving the last match.
  EXPECT_TRUE(hasValues(run, {{"tdD.searchFor(new string[*] = {\"sun\"}, TRUE, FALSE)", "0"},
                              {"tdD.searchStringLocation() == NIL", "1"},
                              {"tdD.myLastParagraphSearchFound", "-1"}}));
}

// A record with a thumbnail and links, as the collection window shows it.
TEST_F(Document, RecordWithThumbnailAndLinks) {
  settle();
  // The window gets the document only once it is filled; from then on a repaint draws it too.
  ASSERT_EQ(run("tdM.myDoc.doesAlignedTextSet(TRUE); tdM.updateOneEntry(0); tdW.doc = tdM.myDoc; "
                "tdW.area.erase(); tdM.myDoc.draw();"),
            "");
  // One paragraph for each of the four fields; the price at index 2 is stored as "25000" and shown
  // with its digits grouped.
  EXPECT_EQ(run("0 <: tdM.myDoc.numParagraphs() <: \" \" <: tdM.myDoc.paragraph(2).rawText();"), "4 25,000");
  const std::string moon = (images_ / "moon.png").string();
  // Type 1 is the marked word, with the word as its key; 2 is the thumbnail and 4 the web link,
  // both with an empty key.
  EXPECT_EQ(run("0 <: tdTypes(tdM);"), "1:Moon 2: 4: ");
  // A thumbnail is written between "~%" and "%~" with its full path, a plain link between single
  // tildes as it was entered.
  EXPECT_EQ(run("0 <: tdM.myDoc.paragraph(3).rawText();"), "~%" + moon + "%~  ~http://example.com/more~");
  expectPicture("document_record", false);
  // No row: the message paragraph.
  ASSERT_EQ(run("tdM.myDoc.clearOut(); tdM.updateOneEntry(-1);"), "");
  EXPECT_EQ(run("0 <: tdM.myDoc.asText();"), "A row must be selected in the list to view item details.\n");
}

// Thumbnails switched off: a link named by the portable drive's letter
// ("-TD<letter>=<mount point>"), with a slash or the letter alone, is
// classified by its file below the mount point: a picture shown before as
// a thumbnail and a page.
TEST_F(Document, DriveLetterLinksWithThumbnailsOff) {
  std::ofstream(images_ / "page.htm") << "<p>x</p>";
  // The string must outlive argv, which points into it; the null entry ends the list.
  std::string argument = "-TDQ=" + images_.string();
  char *argv[] = {argument.data(), nullptr};
  gQel->UserArguments = Qel_StringsToArray(argv);
  ASSERT_EQ(run("0 <: processThumbDrive();"), "1");
  // The drive's letter has been taken by now: the links below still resolve although the arguments
  // are gone.
  gQel->UserArguments = nullptr;
  // tdRec refers to the collection's own row, so the assignment changes the record, and the
  // master's rows are then rebuilt. After C++ and script unescaping the first link reads
  // Q:\moon.png.
  ASSERT_EQ(run("any[*] tdRows = tdC.data(); string[*] tdRec = tdRows[0]; tdRec[3] = \"Q:\\\\moon.png; "
                "Q:page.htm\";\n"
                "tdM.createMyData(); tdM.updateOneEntry(0);"),
            "");
  const std::string moon = (images_ / "moon.png").string();
  EXPECT_EQ(run("0 <: tdM.myDoc.paragraph(3).rawText();"), "~%" + moon + "%~  ~Q:page.htm~");
  // The document is emptied before it is filled again, so that index 3 is once more the picture
  // field.
  ASSERT_EQ(run("gDrovan_tallyhall.NoImageThumbnails = TRUE; tdM.myDoc.clearOut(); tdM.updateOneEntry(0);"),
            "");
  EXPECT_EQ(run("0 <: tdM.myDoc.paragraph(3).rawText();"), "~Q:\\moon.png~  ~Q:page.htm~");
  // The picture is now type 3, a link to an image, where it was a thumbnail before; the page is
  // type 4 like the web link.
  EXPECT_EQ(run("0 <: tdTypes(tdM);"), "1:Moon 3: 4: ");
  run("gDrovan_tallyhall.NoImageThumbnails = FALSE;");
}

} // namespace
