// The abstract port: units and conversions, colours, line and dash
// attributes, the clip rectangle and graphics contexts.
#include <gtest/gtest.h>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "graphics/device.h"
#include "graphics/gcontext.h"
#include "graphics/port.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

// A device of 96 pixels per inch in both directions.
cQelDevice *device96() {
  auto *d = new cQelDevice();
  // The index is the coordinate unit: pixels stay 1 and inches give 96, the factor behind most
  // numbers in the tests below.
  const double units[5] = {1, 96, 96 / 2.54, 96 * 0.01384, 16};
  for (int i = 0; i < 5; ++i)
    d->myXUnitPixels[i] = d->myYUnitPixels[i] = units[i];
  return d;
}

// Each call builds a new device too, so two ports in one test share no scale, origin or
// attributes.
cQelPort *port(std::int32_t units) { return new cQelPort(0, 0, 10, 10, device96(), units); }

std::string raised(const std::function<void()> &body) {
  // An empty result means either that nothing was raised or that the error had no text; comparing
  // with the full message rules out both.
  cQelException *e = Qel_Protect(body);
  return e && e->GetText() ? e->GetText() : "";
}

} // namespace

TEST(Port, ConversionsRoundHalvesTowardPositiveInfinity) {
  cQelPort *p = port(cwCoordsPixels);
  const struct {
    double user;
    int pixel;
  } pixels[] = {{2.5, 3}, {-2.5, -2}, {-2.6, -3}, {2.4, 2}, {-0.5, 0}, {-1.5, -1}, {0, 0}};
  for (const auto &c : pixels)
    EXPECT_EQ(static_cast<int>(p->UserXToPortX(c.user)), c.pixel) << c.user;
  // Inches at 96 pixels per inch with the view origin at (1, 0).
  cQelPort *q = port(cwCoordsInches);
  q->SetViewOrigin(1, 0);
  const struct {
    double user;
    int pixel;
  } inches[] = {{1.5, 48}, {0.75, -24}, {0.99, -1}};
  for (const auto &c : inches)
    EXPECT_EQ(static_cast<int>(q->UserXToPortX(c.user)), c.pixel) << c.user;
  EXPECT_DOUBLE_EQ(q->myXOriginPixels, 96);
  // A pixel offset moves port positions but not object positions.
  q->myXPixelOffset = 10;
  EXPECT_EQ(static_cast<int>(q->UserXToPortX(1.5)), 58);
  EXPECT_EQ(static_cast<int>(q->UserXToObjectX(1.5)), 48);
}

TEST(Port, ScaleMirrorsAndIsNeverZero) {
  cQelPort *p = port(cwCoordsInches);
  p->SetXScale(-2);
  // The sign stays in the factor, -2 * 96, so positions are mirrored, while the pixel and inch
  // widths below come out positive: 1/192 and 96/192.
  EXPECT_DOUBLE_EQ(p->myXPixelsPerUnit, -192);
  EXPECT_EQ(static_cast<int>(p->UserXToPortX(1)), -192);
  EXPECT_DOUBLE_EQ(p->PixelWidth(), 1.0 / 192);
  EXPECT_DOUBLE_EQ(p->InchWidth(), 0.5);
  p->SetClipRect(0, 0, 1, 1);
  // 1 * 192 plus the far edge pixel.
  EXPECT_DOUBLE_EQ(p->myClipWidth, 193) << "sizes use the absolute factor";
  EXPECT_EQ(raised([&] { p->SetYScale(0); }), "The scale of a drawing port must not be 0");
  EXPECT_DOUBLE_EQ(p->YScale(), 1) << "a refused scale changes nothing";
}

TEST(Port, ClipRectangleGainsTheFarEdgePixel) {
  cQelPort *p = port(cwCoordsInches);
  EXPECT_EQ(p->SetClipStatus(1), cFailure) << "no rectangle yet";
  // The call reports success although it stores nothing: a stored empty rectangle would have width
  // 1, as further down.
  EXPECT_EQ(p->SetClipRect(0, 0, 0, 5), cSuccess);
  EXPECT_EQ(p->myClipStatus, 0);
  EXPECT_EQ(p->myClipWidth, 0) << "an empty rectangle with clipping off changes nothing";
  // Setting a rectangle that is not empty also turns clipping on, with no call to SetClipStatus.
  // The width is 1 * 96 + 1 = 97.
  p->SetClipRect(0.5, 0.25, 1, 1);
  EXPECT_EQ(p->myClipStatus, 1);
  EXPECT_EQ(p->myClipWidth, 97);
  EXPECT_DOUBLE_EQ(p->ClipWidth(), 97.0 / 96);
  EXPECT_DOUBLE_EQ(p->ClipX(), 0.5);
  EXPECT_DOUBLE_EQ(p->ClipY(), 0.25);
  p->myChangedAttrs = 0;
  // The same empty rectangle is stored now that clipping is on: 0 * 96 + 1 = 1 wide and 5 * 96 + 1
  // = 481 high.
  p->SetClipRect(0, 0, 0, 5);
  EXPECT_EQ(p->myClipWidth, 1);
  EXPECT_EQ(p->myClipHeight, std::trunc(5 * 96 + 1.0));
  EXPECT_EQ(p->myClipStatus, 1);
  EXPECT_TRUE(p->myChangedAttrs & cwClip);
  EXPECT_EQ(p->SetClipStatus(0), cSuccess);
  EXPECT_EQ(p->SetClipStatus(1), cSuccess) << "the stored rectangle is not empty";
}

TEST(Port, ColoursByNameLevelsAndGray) {
  cQelPort *p = port(cwCoordsPixels);
  EXPECT_EQ(p->SetColor("RED"), cSuccess);
  EXPECT_STREQ(p->Color(), "red");
  // The leading space is not trimmed, and a refused name leaves the current colour in place.
  EXPECT_EQ(p->SetColor(" red"), cFailure);
  EXPECT_STREQ(p->Color(), "red");
  p->SetColor("green");
  EXPECT_EQ(p->GreenLevel(), 0.5);
  p->SetColor("blue");
  EXPECT_STREQ(p->Color(), "blue");
  p->myChangedAttrs = 0;
  p->SetRGBColor(0, 0, 1);
  EXPECT_STREQ(p->Color(), "blue") << "the same levels change nothing";
  p->SetRGBColor(0, 0, 0.9);
  // Levels that differ from the current ones drop the colour's name.
  EXPECT_STREQ(p->Color(), "");
  EXPECT_EQ(p->myChangedAttrs, cwRGBColor);
  p->SetRGBColor(0.5, 0.5, 0.5);
  EXPECT_EQ(p->GrayLevel(), 0.5);
  p->SetRGBColor(0.5, 0.5, 0.6);
  // -1 stands for levels that are not all equal, so it must not be used as a gray.
  EXPECT_EQ(p->GrayLevel(), -1);
  p->myChangedAttrs = 0;
  p->SetGrayLevel(0.25);
  // The gray setter changes all three levels but marks only its own bit.
  EXPECT_EQ(p->myChangedAttrs, cwGrayLevel);
  EXPECT_EQ(p->BlueLevel(), 0.25);
  EXPECT_EQ(p->QueryColor("not found"), cSuccess);
  EXPECT_EQ(p->QueryColor("purple"), cFailure);
  EXPECT_EQ(p->GetSymByNameHandle("UpTriangle"), cwSymbolUpTriangle);
  EXPECT_EQ(p->GetSymByNameHandle("star"), -1);
}

TEST(Port, LineWidthsAndDashes) {
  cQelPort *p = port(cwCoordsPixels);
  EXPECT_EQ(p->SetLineWidth(-2), cAlmostSuccess);
  // A negative width is replaced by 0, and cAlmostSuccess tells the caller so.
  EXPECT_EQ(p->LineWidth(), 0);
  EXPECT_EQ(p->SetSymbolLineWidth(-2), cAlmostSuccess);
  EXPECT_EQ(p->SymbolLineWidth(), 0);
  const double dashes[] = {4, -1, 2};
  p->SetDash(3, dashes);
  std::int32_t n = 0;
  double *stored = p->Dash(&n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(stored[0], 4);
  EXPECT_EQ(stored[1], 0);
  EXPECT_EQ(stored[2], 2);
  p->myChangedAttrs = 0;
  // These are the values as stored, after -1 became 0, so setting them again marks no change.
  const double same[] = {4, 0, 2};
  p->SetDash(3, same);
  EXPECT_EQ(p->myChangedAttrs, 0);
  p->SetDash(0, nullptr);
  EXPECT_EQ(p->Dash(&n), nullptr);
}

TEST(Port, GraphicsContextRoundTrip) {
  cQelPort *p = port(cwCoordsPixels);
  cQelGraphicsContext *gc = cQelGraphicsContext::create();
  EXPECT_EQ(p->SetFromGC(gc, 0), cSuccess);
  // A gray colour travels through the context and back.
  p->SetGrayLevel(0.5);
  p->SetLineWidth(3);
  p->SetDrawingMode(cwPenModeXor);
  p->SetClipRect(1, 2, 3, 4);
  gc = cQelGraphicsContext::create();
  p->LoadIntoGC(gc, cwAllAttributes & ~(cwFontFamily | cwFontSize | cwFontStyle));
  EXPECT_STREQ(gc->myColorName, "");
  EXPECT_EQ(gc->myGrayLevel, 0.5);
  cQelPort *q = port(cwCoordsPixels);
  // Red first, so that the equal levels checked below can only have come from the context.
  q->SetColor("red");
  EXPECT_EQ(q->SetFromGC(gc, cwAllAttributes & ~(cwFontFamily | cwFontSize | cwFontStyle)), cSuccess);
  EXPECT_EQ(q->GrayLevel(), 0.5);
  EXPECT_EQ(q->RedLevel(), 0.5);
  EXPECT_EQ(q->LineWidth(), 3);
  EXPECT_EQ(q->GetPenMode(), cwPenModeXor);
  // Both are 3 + 1 = 4: the far edge pixel is not added again on the way through the context.
  EXPECT_EQ(q->myClipWidth, p->myClipWidth);
  EXPECT_EQ(q->ClipStatus(), 1);
  // Only the colour bit while the port draws a gray: levels stay, name empty.
  cQelGraphicsContext *only = cQelGraphicsContext::create();
  only->SetRGBColor(0.1, 0.2, 0.3);
  p->LoadIntoGC(only, cwRGBColor);
  EXPECT_EQ(only->myRedLevel, 0.1);
  EXPECT_STREQ(only->myColorName, "");
  // A named colour goes by its name.
  p->SetColor("cyan");
  p->LoadIntoGC(only, cwRGBColor);
  EXPECT_STREQ(only->myColorName, "cyan");
  // A name no port knows fails when applied.
  only->SetColor("mauve");
  EXPECT_EQ(q->SetFromGC(only, cwRGBColor), cFailure);
  // The mask decides what is applied, so the unknown colour still held in the context does no harm
  // here.
  EXPECT_EQ(q->SetFromGC(only, cwLineWidth), cSuccess);
  only->SetLineWidth(-1);
  EXPECT_EQ(q->SetFromGC(only, cwLineWidth), cAlmostSuccess);
}
