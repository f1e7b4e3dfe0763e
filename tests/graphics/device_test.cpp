// The screen's metrics preferences and the shared font cache.
#include <gtest/gtest.h>

#include "corelang/mem/memcs.h"
#include "corelang/prefs.h"
#include "graphics/port.h"
#include "wdev/wdevice.h"
#include "wdev/wscreen.h"
#include "win32/gdi.h"
#include "winenv/wcontrol.h"

#include <vector>

namespace {

// Sets numeric preferences for one test and removes them afterwards.
class ScreenPrefs : public ::testing::Test {
protected:
  void TearDown() override {
    for (const char *name : {"ScreenWidth", "ScreenHeight", "AdjustFontMode"})
      Qel_DeletePreference(name);
    Qel_CurrentScreen()->SetScreenMetrics();
  }
  double factorFor(double mode) {
    Qel_SetNumericPreference("AdjustFontMode", mode);
    cQelScreen *s = Qel_CurrentScreen();
    s->SetScreenMetrics();
    return s->myFontFactor;
  }
};

fontCacheEntry *entryOf(HFONT font) {
  for (fontCacheEntry *e = Qel_wFontCache(); e; e = e->next)
    if (e->font == font)
      return e;
  return nullptr;
}

} // namespace

TEST_F(ScreenPrefs, AdjustFontModeTable) {
  // The headless display: 1024 rows, 96 dots per inch, 271 mm high.
  const double heightInches = 271 / 25.4;
  const struct {
    double mode, factor;
  } cases[] = {
      {1, -96 * 0.01384},                              // LOGPIXELSY, character heights
      {3, 96 * 0.01384},                               // LOGPIXELSY, cell heights
      {2, 128 * 0.01384},                              // VERTRES / 8, cell heights
      {0x640, -(1024 / heightInches) * 0.01384},       // true size
      {0x500, -(1024 / heightInches) * 0.01384 * 0.8}, // 80 percent
      {0, -(1024 / heightInches) * 0.01384 * 0.96},    // unset: 96 percent
  };
  for (const auto &c : cases)
    EXPECT_NEAR(factorFor(c.mode), c.factor, 1e-12) << c.mode;
}

// New metrics make the controls' default font again for the new factor;
// controls that use the old one keep it.
TEST_F(ScreenPrefs, NewMetricsRemakeTheControlsDefaultFont) {
  factorFor(0);
  HFONT before = cQelControl::getDefaultFont(0.0);
  double factor = factorFor(0x500);
  HFONT after = cQelControl::getDefaultFont(0.0);
  EXPECT_NE(after, before);
  int points = gQel_ControlFontSize < 6 || gQel_ControlFontSize > 18 ? 10 : gQel_ControlFontSize;
  EXPECT_EQ(cQelControl::defaultFontRecord().lfHeight, static_cast<LONG>(points * factor));
  EXPECT_NE(GetObjectType(before), 0u) << "the old font lives on";
}

TEST_F(ScreenPrefs, ScreenWidthPreferenceAndSquarePixels) {
  cQelScreen *s = Qel_CurrentScreen();
  s->SetScreenMetrics();
  const double ownX = 1280 * 25.4 / 339, ownY = 1024 * 25.4 / 271;
  EXPECT_NEAR(s->myXUnitPixels[cwCoordsInches], (ownX + ownY) / 2, 1e-9);
  Qel_SetNumericPreference("ScreenWidth", 13.3);
  s->SetScreenMetrics();
  // trunc(13.3 x 25.4) = 337 mm.
  EXPECT_NEAR(s->myXUnitPixels[cwCoordsInches], (1280 * 25.4 / 337 + ownY) / 2, 1e-9);
  Qel_SetNumericPreference("ScreenWidth", 1);
  s->SetScreenMetrics();
  EXPECT_NEAR(s->myXUnitPixels[cwCoordsInches], (ownX + ownY) / 2, 1e-9)
      << "1 or less: the display's own size";
  EXPECT_EQ(s->myXUnitPixels[cwCoordsPixels], 1);
  EXPECT_EQ(s->myYUnitPixels[cwCoordsPixels], 1);
  for (int unit = 1; unit < 5; ++unit)
    EXPECT_EQ(s->XScale(unit), s->YScale(unit)) << unit;
  EXPECT_DOUBLE_EQ(s->myXUnitPixels[cwCoordsPoints], s->myXUnitPixels[cwCoordsInches] * 0.01384);
  EXPECT_GT(s->XScale(cwCoordsCharacters), 10);
  EXPECT_EQ(s->Depth(), 32);
  EXPECT_EQ(s->hasPalette(), 0);
}

// The character is the text height of the controls' default font made by
// the last new metrics, measured when first asked for: whatever font the
// screen's context holds by then, and leaving it that font.
TEST_F(ScreenPrefs, TheCharacterIsTheControlFontsHeightMeasuredOnFirstUse) {
  cQelScreen *s = Qel_CurrentScreen();
  HDC dc = s->myDCGet();
  auto heightOf = [&](HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    SelectObject(dc, old);
    return static_cast<double>(tm.tmHeight);
  };
  std::vector<double> characters;
  for (double mode : {0.0, 2.0}) {
    Qel_SetNumericPreference("AdjustFontMode", mode);
    s->SetScreenMetrics();
    HFONT control = cQelControl::getDefaultFont(0.0);
    std::int32_t status = cFailure;
    HFONT other = cQelWenvDevice::GetFont("Courier", 40, s->myFontFactor, 0, &status);
    HGDIOBJ before = SelectObject(dc, other);
    EXPECT_EQ(before, control) << "new metrics select the controls' font";
    Qel_OutermostCollect(); // the font waiting to be measured survives it
    characters.push_back(s->YScale(cwCoordsCharacters));
    EXPECT_EQ(characters.back(), heightOf(control)) << mode;
    EXPECT_EQ(s->XScale(cwCoordsCharacters), characters.back());
    EXPECT_EQ(SelectObject(dc, before), other) << "the context keeps its font";
    cQelWenvDevice::DeleteFont(other);
  }
  EXPECT_GT(characters[0], 10);
  EXPECT_NE(characters[0], characters[1]) << "measured again for new metrics";
}

TEST(FontCache, SharedIgnoringCaseAndKeptByTheCache) {
  std::int32_t status = cFailure;
  HFONT a = cQelWenvDevice::GetFont("Courier", 37, -1.25, cwStyleBold, &status);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(status, cSuccess);
  ASSERT_NE(entryOf(a), nullptr);
  EXPECT_EQ(entryOf(a)->count, 2) << "one reference for the caller, one for the cache";
  EXPECT_EQ(entryOf(a)->height, -46);
  HFONT b = cQelWenvDevice::GetFont("courier", 37, -1.25, cwStyleBold, &status);
  EXPECT_EQ(a, b);
  EXPECT_EQ(entryOf(a)->count, 3);
  HFONT other = cQelWenvDevice::GetFont("courier", 37, -1.25, cwStyleItalic, &status);
  EXPECT_NE(other, a) << "the style tells entries apart";
  cQelWenvDevice::DeleteFont(a);
  cQelWenvDevice::DeleteFont(b);
  ASSERT_NE(entryOf(a), nullptr);
  EXPECT_EQ(entryOf(a)->count, 1);
  cQelWenvDevice::DeleteFont(reinterpret_cast<HFONT>(&status)); // not in the cache: nothing happens
  EXPECT_EQ(entryOf(a)->count, 1);
  EXPECT_EQ(cQelWenvDevice::GetFont("", 10, 1, 0, &status), nullptr);
  EXPECT_EQ(status, cFailure);
}

TEST(FontCache, FamiliesMapToTheWindowsFaces) {
  const struct {
    const char *family, *face;
    int code;
  } cases[] = {{"courier", "Courier New", FF_MODERN},
               {"TIMES NEW ROMAN", "Times New Roman", FF_ROMAN},
               {"Helvetica", "Arial", FF_SWISS},
               {"@times", "@Times New Roman", FF_ROMAN},
               {"Garamond", "", 0}};
  for (const auto &c : cases) {
    char face[32];
    int code = -1;
    EXPECT_EQ(Qel_FontFamilyInfo(c.family, face, sizeof face, &code), *c.face != 0) << c.family;
    EXPECT_STREQ(face, c.face);
    EXPECT_EQ(code, c.code);
  }
  // A rotated font carries its angle; a vertical face its orientation.
  HFONT f = Qel_wCreateFont(-20, cwStyleItalic, "times", 45.7);
  LOGFONT lf{};
  ASSERT_EQ(GetObject(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfEscapement, 450);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  DeleteObject(f);
  f = Qel_wCreateFont(-20, 0, "@arial", 0);
  GetObject(f, sizeof lf, &lf);
  EXPECT_EQ(lf.lfOrientation, 2700);
  EXPECT_EQ(lf.lfEscapement, 2700);
  DeleteObject(f);
}
