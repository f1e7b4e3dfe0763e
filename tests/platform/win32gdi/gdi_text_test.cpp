// Fonts, metrics and text output.
#include "gdi_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
HFONT font(const char *face, int height = -13, int weight = FW_NORMAL, int escapement = 0) {
  return CreateFont(height, 0, escapement, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

TEXTMETRIC metricsOf(HDC dc, const char *face, int height = -13) {
  HFONT f = font(face, height);
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(f);
  return tm;
}

int extentOf(HDC dc, const char *face, const char *text) {
  HFONT f = font(face);
  HGDIOBJ old = SelectObject(dc, f);
  SIZE sz{};
  GetTextExtentPoint32(dc, text, (int)std::strlen(text), &sz);
  SelectObject(dc, old);
  DeleteObject(f);
  return sz.cx;
}
} // namespace

// Arial at 10 points on a 96 dpi screen is a 13-pixel em. These figures are
// what layouts are computed from; they must not drift between runs.
TEST_F(Canvas, Arial10PointMetricsAreStable) {
  TEXTMETRIC a = metricsOf(dc, "Arial");
  TEXTMETRIC b = metricsOf(dc, "Arial");
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(a.tmHeight, 16);
  EXPECT_EQ(a.tmAscent, 13);
  EXPECT_EQ(a.tmDescent, 3);
  EXPECT_EQ(a.tmInternalLeading, 3);
  EXPECT_EQ(a.tmAveCharWidth, 6);
  EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
  EXPECT_EQ(extentOf(dc, "Arial", "Hello, World"), 71);
  EXPECT_EQ(extentOf(dc, "Arial", "Hello, World"), extentOf(dc, "Arial", "Hello, World"));
}

TEST_F(Canvas, TheThreeFacesAndTheirAliases) {
  struct Case {
    const char *face;
    const char *alias;
  } cases[] = {{"Courier New", "courier"}, {"Times New Roman", "times"}, {"Arial", "helvetica"}};
  for (const Case &c : cases) {
    TEXTMETRIC a = metricsOf(dc, c.face), b = metricsOf(dc, c.alias);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c.alias;
    EXPECT_EQ(extentOf(dc, c.face, "The quick brown fox"), extentOf(dc, c.alias, "The quick brown fox"))
        << c.alias;
  }
  EXPECT_NE(extentOf(dc, "Arial", "The quick brown fox"),
            extentOf(dc, "Times New Roman", "The quick brown fox"));
  // Courier is fixed pitch: the Win32 pitch bit is clear for it.
  TEXTMETRIC mono = metricsOf(dc, "Courier New");
  EXPECT_EQ(mono.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(extentOf(dc, "Courier New", "iiii"), extentOf(dc, "Courier New", "WWWW"));
  EXPECT_EQ(metricsOf(dc, "Arial").tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
  EXPECT_LT(extentOf(dc, "Arial", "iiii"), extentOf(dc, "Arial", "WWWW"));
  // The face reported is the one asked for.
  HFONT f = font("Times New Roman");
  SelectObject(dc, f);
  char face[LF_FACESIZE];
  GetTextFace(dc, sizeof face, face);
  EXPECT_STREQ(face, "Times New Roman");
  char small[4];
  EXPECT_EQ(GetTextFace(dc, sizeof small, small), 3) << "truncated, terminated";
  EXPECT_STREQ(small, "Tim");
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, PositiveHeightIsTheCellHeight) {
  TEXTMETRIC cell = metricsOf(dc, "Arial", 20);
  EXPECT_GE(cell.tmHeight, 19);
  EXPECT_LE(cell.tmHeight, 21);
  TEXTMETRIC em = metricsOf(dc, "Arial", -20);
  EXPECT_EQ(em.tmHeight - em.tmInternalLeading, 20);
}

TEST_F(Canvas, ExtentIsTheSumOfCharacterWidths) {
  HFONT f = font("Times New Roman");
  SelectObject(dc, f);
  const char *text = "Width of \x80 and \xE9t\xE9";
  INT widths[256];
  ASSERT_TRUE(GetCharWidth32(dc, 0, 255, widths));
  int sum = 0;
  for (const char *p = text; *p; ++p)
    sum += widths[(unsigned char)*p];
  SIZE sz;
  GetTextExtentPoint32(dc, text, (int)std::strlen(text), &sz);
  EXPECT_EQ(sz.cx, sum);
  EXPECT_GT(widths[0x80], 0) << "the euro sign of Windows-1252 has a glyph";
  EXPECT_FALSE(GetCharWidth32(dc, 0, 256, widths));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, TextOutAlignmentAndCurrentPosition) {
  HFONT f = font("Arial", -20);
  SelectObject(dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
  MoveToEx(dc, 5, 40, nullptr);
  TextOut(dc, 0, 0, "HH", 2);
  SIZE sz;
  GetTextExtentPoint32(dc, "HH", 2, &sz);
  POINT cur;
  GetCurrentPositionEx(dc, &cur);
  EXPECT_EQ(cur.x, 5 + sz.cx);
  EXPECT_EQ(cur.y, 40);
  // On the baseline: ink above y, none below it (H has no descender).
  EXPECT_GT(countNot(kWhite, RECT{5, 40 - tm.tmAscent, 5 + sz.cx, 40}), 20);
  EXPECT_EQ(countNot(kWhite, RECT{0, 41, W, H}), 0);
  // Top alignment puts the ink below y, right alignment ends it at x.
  SetTextAlign(dc, TA_TOP | TA_RIGHT);
  TextOut(dc, 100, 60, "HH", 2);
  EXPECT_GT(countNot(kWhite, RECT{100 - sz.cx, 60, 100, 60 + tm.tmHeight}), 20);
  EXPECT_EQ(countNot(kWhite, RECT{100, 41, W, H}), 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, OpaqueTextFillsItsCell) {
  HFONT f = font("Arial");
  SelectObject(dc, f);
  SetBkColor(dc, kBlue);
  SetTextColor(dc, kRed);
  SIZE sz;
  GetTextExtentPoint32(dc, "ab", 2, &sz);
  TextOut(dc, 10, 10, "ab", 2);
  EXPECT_EQ(px(10, 10), kBlue);
  EXPECT_EQ(px(10 + sz.cx - 1, 10 + sz.cy - 1), kBlue);
  EXPECT_EQ(px(10 + sz.cx, 10), kWhite);
  EXPECT_EQ(px(10, 10 + sz.cy), kWhite);
  // Red ink somewhere inside.
  bool red = false;
  for (int y = 10; y < 10 + sz.cy; ++y)
    for (int x = 10; x < 10 + sz.cx; ++x)
      red = red || (GetRValue(px(x, y)) > 200 && GetBValue(px(x, y)) < 80);
  EXPECT_TRUE(red);
  // Text ignores the raster operation, as on Win32.
  SetROP2(dc, R2_NOP);
  TextOut(dc, 10, 50, "ab", 2);
  EXPECT_EQ(px(10, 50), kBlue);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, ExtTextOutOpaqueAndClipped) {
  HFONT f = font("Arial", -30);
  SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, kBlue);
  RECT r{10, 10, 30, 20};
  ExtTextOut(dc, 10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "WWW", 3, nullptr);
  EXPECT_EQ(px(29, 19), kBlue);
  EXPECT_EQ(countNot(kWhite, RECT{30, 0, W, H}), 0) << "clipped to the rectangle";
  EXPECT_EQ(countNot(kWhite, RECT{0, 20, W, H}), 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, RotatedTextRunsUpwards) {
  HFONT f = font("Arial", -16, FW_NORMAL, 900);
  SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE);
  TextOut(dc, 50, 90, "HHHH", 4);
  EXPECT_GT(countNot(kWhite, RECT{30, 40, 50, 90}), 30);
  EXPECT_EQ(countNot(kWhite, RECT{52, 0, W, H}), 0);
  EXPECT_EQ(countNot(kWhite, RECT{0, 91, W, H}), 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, DrawTextLayout) {
  HFONT f = font("Arial");
  SelectObject(dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  RECT calc{0, 0, 1000, 0};
  EXPECT_EQ(DrawText(dc, "one\ntwo\r\nthree", -1, &calc, DT_CALCRECT), 3 * tm.tmHeight);
  SIZE three;
  GetTextExtentPoint32(dc, "three", 5, &three);
  EXPECT_EQ(calc.right, three.cx);
  // Word breaking keeps words whole where it can.
  RECT narrow{0, 0, three.cx + 2, 0};
  EXPECT_EQ(DrawText(dc, "three three three", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * tm.tmHeight);
  // "&&" is an ampersand; a single "&" underlines and takes no room.
  RECT a{0, 0, 1000, 0}, b{0, 0, 1000, 0};
  DrawText(dc, "&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  DrawText(dc, "File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.right, b.right);
  RECT c{0, 0, 1000, 0}, e{0, 0, 1000, 0};
  DrawText(dc, "A&&B", -1, &c, DT_CALCRECT | DT_SINGLELINE);
  DrawText(dc, "A&B", -1, &e, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(c.right, e.right);
  // Centred in a box: ink balanced about the middle.
  SetBkMode(dc, TRANSPARENT);
  RECT box{0, 0, W, 40};
  DrawText(dc, "IIII", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  int left = countNot(kWhite, RECT{0, 0, W / 2, 40});
  int right = countNot(kWhite, RECT{W / 2, 0, W, 40});
  EXPECT_GT(left, 0);
  EXPECT_NEAR(left, right, left / 2 + 2);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// A line too wide for its box is drawn shortened: the pixels equal those of
// the shortened text drawn plainly, and DT_CALCRECT measures that text.
TEST_F(Canvas, EllipsisShortensALineToItsBox) {
  HFONT f = font("Arial");
  SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  auto extent = [&](const std::string &t) {
    SIZE sz{};
    GetTextExtentPoint32(dc, t.c_str(), (int)t.size(), &sz);
    return (int)sz.cx;
  };
  const struct {
    const char *text;
    UINT format;
    const char *shown;
  } cases[] = {
      // The path loses its middle and keeps its start and its file name.
      {"Ab (/tmp/journey/Ab.xml)", DT_PATH_ELLIPSIS, "Ab (/tm.../Ab.xml)"},
      {"C:\\Stamps\\Europe\\St.xml", DT_PATH_ELLIPSIS, "C:\\Sta...\\St.xml"},
      {"Ab (/tmp/journey/Ab.xml)", DT_END_ELLIPSIS, "Ab (/tmp/jour..."},
      // A file name with no room left for the start, and a text that is no
      // path, are shortened at their end.
      {"Ab (/tmp/journey-with-a-long-name.xml)", DT_PATH_ELLIPSIS, "Ab (/tmp/jou..."},
      {"Abcdefghijklmnopqrstuvwxyz", DT_PATH_ELLIPSIS, "Abcdefghij..."},
  };
  for (const auto &c : cases) {
    std::string shown = c.shown;
    int width = extent(shown);
    ASSERT_LT(width, W) << c.shown;
    RECT calc{0, 0, width, 0};
    DrawText(dc, c.text, -1, &calc, c.format | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(calc.right, width) << c.text;
    RECT all{0, 0, W, H};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT box{0, 0, width, 20}, plain{0, 50, W, 70};
    DrawText(dc, c.text, -1, &box, c.format | DT_SINGLELINE | DT_NOPREFIX);
    DrawText(dc, shown.c_str(), -1, &plain, DT_SINGLELINE | DT_NOPREFIX);
    std::vector<uint32_t> p = snapshot();
    EXPECT_TRUE(std::equal(p.begin(), p.begin() + 20 * W, p.begin() + 50 * W)) << c.text;
  }
  // A line that fits is drawn whole.
  RECT wide{0, 0, W, 0};
  DrawText(dc, "Ab (/t/Ab.xml)", -1, &wide, DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(wide.right, extent("Ab (/t/Ab.xml)"));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, ExtremeHeightsAreBounded) {
  HFONT f = font("Arial", INT32_MIN);
  SelectObject(dc, f);
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_GT(tm.tmHeight, 0);
  EXPECT_LE(tm.tmHeight, 20000);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Canvas, UnknownFaceStillGivesAFont) {
  HFONT f = font("No Such Face At All");
  SelectObject(dc, f);
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_GT(tm.tmHeight, 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// A character advances by the width its glyph is drawn with. Arial's kin ask
// to be drawn aliased at the 10-point size of dialogs (their gasp table), and
// there text advances by the grid-fitted glyphs' widths, as on Windows; the
// glyphs must then be drawn fitted the same way, aliased: smoothed glyphs at
// their design widths left gaps inside words ("Draw n", "Window s"). From 18
// pixels per em the same faces are smoothed. Either way the ink stays inside
// the measured width and reaches its end.
TEST_F(Canvas, TextIsDrawnAsItIsMeasured) {
  struct Case {
    const char *face;
    int height;
    bool aliased;
  } cases[] = {
      {"Arial", -13, true}, {"Arial", -11, true}, {"Times New Roman", -13, true}, {"Arial", -20, false}};
  const char *words[] = {"Drawn", "Windows", "Title", "byname", "Match", "Upper/Lower"};
  for (const Case &c : cases) {
    HFONT f = font(c.face, c.height);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    for (const char *word : words) {
      RECT all{0, 0, W, H};
      FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
      SIZE sz;
      GetTextExtentPoint32(dc, word, (int)std::strlen(word), &sz);
      ASSERT_LT(sz.cx + 2, W) << word;
      TextOut(dc, 2, 2, word, (int)std::strlen(word));
      int first = -1, last = -1, gray = 0;
      for (int x = 0; x < W; ++x) {
        bool ink = false;
        for (int y = 0; y < H; ++y) {
          COLORREF p = px(x, y);
          ink = ink || p != kWhite;
          gray += p != kWhite && p != kBlack;
        }
        if (ink && first < 0)
          first = x;
        if (ink)
          last = x;
      }
      std::string what = std::string(c.face) + " " + std::to_string(c.height) + " \"" + word + "\"";
      EXPECT_EQ(gray == 0, c.aliased) << what;
      EXPECT_GE(first, 2) << what;
      EXPECT_LE(last, 2 + sz.cx) << what << ": ink beyond the measured width";
      EXPECT_GE(last, 2 + sz.cx - 3) << what << ": the text ends short of its measured width";
    }
    SelectObject(dc, old);
    DeleteObject(f);
  }
}
