// grdDrawingArea: the colour and font cache of the grid's surface.
#include "GRDrawArea.h"

#include "GRColor.h"
#include "GRFont.h"
#include "drovan/registration.h"
#include "drovan/windows.h"

namespace {

// Applies fonts and colours to one surface window, skipping those equal to the last applied
// through the same object. On a difference a setter remembers the new value, applies it to the
// window da() returns and stores the status; on a match it returns the stored status. Fonts or
// colours set on the window by another route go unnoticed.
constexpr const char *kSource = "GR/GRDrawArea";

} // namespace

// The null font makes the first grdDAFontSet apply its font, as grdFont::isEqual answers 0 for
// null.
grdDrawingArea::grdDrawingArea(cQelWindow *surface)
    : myColor(nullptr), myColorStatus(0), myFont(nullptr), myFontStatus(0), myDrawArea(surface),
      myRatio(1.0) {}

grdDrawingArea *grdDrawingArea::create(cQelWindow *surface) {
  auto *d = Qel_CreateInstance<grdDrawingArea>(gGrd_DrawingAreaID, surface);
  return d;
}

// For cells in fonts A, A, B the window is set twice, for the first A and for B.
std::int32_t grdDrawingArea::grdDAFontSet(std::int32_t dispatch, grdFont *font) {
  GRD_CALLUP_LONG("grdDAFontSet", 2, font);
  if (!font)
    Qel_UserAssert(kSource, 45);
  // What was last applied through here is not applied again.
  if (!font->isEqual(kGrdVirtual, myFont)) {
    myFont = font;
    myFontStatus = font->fontSet(kGrdVirtual, da(kGrdVirtual));
  }
  return myFontStatus;
}

std::int32_t grdDrawingArea::grdDAColorSet(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_LONG("grdDAColorSet", 2, color);
  if (!color)
    Qel_UserAssert(kSource, 58);
  if (!color->isEqual(kGrdVirtual, myColor)) {
    myColor = color;
    myColorStatus = color->applyToWindow(kGrdVirtual, da(kGrdVirtual), 0);
  }
  return myColorStatus;
}

double grdDrawingArea::ratioValue(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("ratioValue", 1);
  return myRatio;
}

// Just stores the number: no font is scaled or applied again here.
void grdDrawingArea::ratioValueSet(std::int32_t dispatch, double ratio) {
  GRD_CALLUP_VOID("ratioValueSet", 2, ratio);
  myRatio = ratio;
}

cQelWindow *grdDrawingArea::da(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelWindow, "da", 1);
  return myDrawArea;
}
