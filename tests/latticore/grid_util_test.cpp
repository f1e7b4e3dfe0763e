// The library's plain functions as a program calls them: dates read
// without raising, the rule for two-digit years of one reading, title
// case, copies of string arrays and one-bit bitmaps drawn on a window.
#include <gtest/gtest.h>

#include <string>

#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "grid_lang_fixture.h"

namespace {

const char *const kClasses = R"(
class guOwner : cwScreenWindow {
  public: guOwner();
};
guOwner::guOwner() : cwScreenWindow("bits", 0, 0, 120, 80, TRUE, cwWinDefaultStyle, cwCoordsPixels) { }
string guPrefs() {
  string m = "-"; any o = cGetPref("CenturyOrigin"); any c = cGetPref("CenturyMethod");
  if (c != NIL) m = c;
  return sprintf("%s %d", m, o);
}
)";

class GridUtil : public GridLangTest {
protected:
  void SetUp() override {
    for (const char *name : {"CenturyMethod", "CenturyOrigin", "DV_YYHANDLING"})
      Qel_DeletePreference(name);
    start(kClasses, "");
  }
  void TearDown() override {
    for (const char *name : {"CenturyMethod", "CenturyOrigin", "DV_YYHANDLING"})
      Qel_DeletePreference(name);
    GridLangTest::TearDown();
  }
};

// Each line sets a rule and shows what was in force before and what the
// preferences hold after.
TEST_F(GridUtil, TwoDigitYearRules) {
  struct Case {
    const char *rule, *answer, *prefs;
  } cases[] = {
      {" sliding / 50 ", "TWENTIETH", "SlidingWindow -50"},
      {"TWENTIETH", "SLIDING/-50", "- 0"},
      {"FIXED/1950", "TWENTIETH", "FixedWindow 1950"},
      {"FIXED/19x5", "ERROR", "FixedWindow 1950"},
      {"WINDOW/10", "ERROR", "FixedWindow 1950"},
      {"SLIDING/-50", "FIXED/1950", "SlidingWindow -50"},
      {"\tfixed", "SLIDING/-50", "FixedWindow 0"},
      {"TWENTIETH/30", "FIXED/0", "- 30"},
      {"/5", "ERROR", "- 30"},
      {"TWENTIETH/0", "TWENTIETH", "- 0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("0 <: ds_setYYPrefs(\"") + c.rule + "\") <: \" \" <: guPrefs();"),
              std::string(c.answer) + " " + c.prefs)
        << c.rule;
}

// The rule of one reading applies to it alone; a bad date answers NIL.
TEST_F(GridUtil, ReadingADateWithARuleForItsYears) {
  struct Case {
    const char *call, *out;
  } cases[] = {
      {"ds_interpretAsDate(\"01/02/49\", \"MM/DD/YY\", \"FIXED/1950\").year()", "2049"},
      {"ds_interpretAsDate(\"01/02/50\", \"MM/DD/YY\", \"FIXED/1950\").year()", "1950"},
      {"ds_interpretAsDate(\"01/02/49\", \"MM/DD/YY\", \"TWENTIETH\").year()", "1949"},
      {"createCDateTime(\"01/02/49\", \"MM/DD/YY\").year()", "1949"},
      {"(createCDateTime(\"no date\", \"\") == NIL)", "1"},
      {"(ds_interpretAsDate(\"31/31/31\", \"MM/DD/YY\", \"FIXED/1950\") == NIL)", "1"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("0 <: ") + c.call + " <: \" \" <: guPrefs();"), std::string(c.out) + " - 0")
        << c.call;
  // The default rule comes from DV_YYHANDLING; the one in force before is
  // put back.
  ASSERT_EQ(run("ds_setYYPrefs(\"SLIDING/10\"); cSetPref(\"DV_YYHANDLING\", \"FIXED/1950\");"), "");
  EXPECT_EQ(run("0 <: ds_interpretAsDate(\"01/02/49\", \"MM/DD/YY\", \"\").year() <: \" \" <: guPrefs();"),
            "2049 SlidingWindow -10");
}

TEST_F(GridUtil, ABadDateRaisesNothingAndKeepsTrappingOn) {
  Qel_SetBooleanPreference("TrapSystemErrors", 1);
  EXPECT_EQ(run("0 <: (createCDateTime(\"13/45/2001\", \"MM/DD/YYYY\") == NIL) <: \" \" <: "
                "cGetPref(\"TrapSystemErrors\");"),
            "1 TRUE");
}

TEST_F(GridUtil, TitleCaseAndStringArrayCopies) {
  EXPECT_EQ(run("0 <: toTitleCase(\"hELLO wORLD\") <: \"|\" <: toTitleCase(\"x-y z\") <: \"|\""
                " <: toTitleCase(\"tab\\tsep \") <: \"|\" <: toTitleCase(\"\") <: \"|\";"),
            "Hello World|X-y Z|Tab\tsep ||");
  EXPECT_EQ(run("string[*] a = new string[3]; a[0] = \"p\"; a[2] = \"r\"; string[*] b = strArrayCopy(a);\n"
                "b[0] = \"q\"; 0 <: b.nElements() <: a[0] <: b[0] <: b[2];"),
            "3pqr");
}

// One bitmap pixel is one window pixel; a set bit is drawn in the
// window's colour, a clear one leaves the background.
TEST_F(GridUtil, BitmapsOfSixteenAndThirtyTwoPixels) {
  ASSERT_EQ(run("guOwner guW = new guOwner();"), "");
  // Drawn once the window has shown itself, so no repaint wipes the bits.
  harness_.runUntilIdle();
  ASSERT_EQ(run("guW.colorSet(\"black\");\n"
                "long[*] b16 = new long[8]; b16[0] = 0x80000001;\n"
                "long[*] b32 = new long[32]; b32[31] = 0x80000001;\n"
                "bitmapDraw(guW, b16, 20.0, 20.0); bitmapDraw(guW, b32, 80.0, 40.0);"),
            "");
  HWND w = nullptr;
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  for (cQelWindow *c = app->myFirstChild; c; c = c->myNextSibling)
    if (c->myContainerCode == kQelContainerScreen)
      w = c->toWindowHandle();
  ASSERT_NE(w, nullptr);
  const COLORREF background = GetSysColor(COLOR_BTNFACE); // a screen window's
  // 16 by 16 centred on (20, 20): top-left (12, 12); the element's high
  // half is row 0, its low half row 1.
  EXPECT_EQ(wintest::Harness::pixel(w, 12, 12), RGB(0, 0, 0));
  EXPECT_EQ(wintest::Harness::pixel(w, 27, 13), RGB(0, 0, 0));
  EXPECT_EQ(wintest::Harness::pixel(w, 27, 12), background);
  EXPECT_EQ(wintest::Harness::pixel(w, 12, 13), background);
  // 32 by 32 centred on (80, 40): top-left (64, 24); row 31 at y 55.
  EXPECT_EQ(wintest::Harness::pixel(w, 64, 55), RGB(0, 0, 0));
  EXPECT_EQ(wintest::Harness::pixel(w, 95, 55), RGB(0, 0, 0));
  EXPECT_EQ(wintest::Harness::pixel(w, 65, 55), background);
  EXPECT_EQ(wintest::Harness::pixel(w, 64, 54), background);
  EXPECT_EQ(run("long[*] b10 = new long[10]; bitmapDraw(guW, b10, 1.0, 1.0);"),
            "error: Attempt to draw a non-bitmap.");
  EXPECT_EQ(run("void guCodes(cwWindow w) { try { bitmapDraw(w, new long[10], 1.0, 1.0); } catch e {"
                " 0 <: e.majorCode() <: \" \" <: e.minorCode(); } }\nguCodes(guW);"),
            "cMajExRuntime cMinExRuntime"); // 2 and 2000000
}

// The attributes a print starts from; the footer is drawn as the header.
TEST_F(GridUtil, PrintAttributesAndTheirDefaults) {
  EXPECT_EQ(run("vPrintAttr v = new vPrintAttr();\n"
                "0 <: sprintf(\"%g %g %g %g %d %d %d %d [%s] [%s]\", v.myLeftMargin, v.myRightMargin, "
                "v.myTopMargin,"
                " v.myBottomMargin, v.myPageBegin, v.myPageEnd, v.myFitIntoX, v.myFitIntoY, v.myHeader, "
                "v.myFooter);"),
            "0 0 0 0 1 0 0 0 [] []");
  EXPECT_EQ(run("grdPrintAttr g = new grdPrintAttr();\n"
                "0 <: sprintf(\"%d %d %d %d %d \", g.myRowBegin, g.myRowEnd, g.myColBegin, g.myColEnd, "
                "g.myPageBegin)"
                " <: g.myHeaderCellAttr.font().fontFamily() <: \" \" <: g.myHeaderCellAttr.font().fontSize()"
                " <: \" \" <: g.myHeaderCellAttr.textAlign();\n"
                "g.myHeaderCellAttr.fontSet(new grdFont(\"Arial\", 12.0, cwStyleNormal));\n"
                "0 <: \" \" <: g.myFooterCellAttr.font().fontFamily();"),
            "1 0 1 0 1 Times 10 kGrdAlignCenter Arial");
}

} // namespace
