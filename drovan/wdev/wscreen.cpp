#include "wdev/wscreen.h"

#include "corelang/builtins.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wrapper.h"
#include "graphics/port.h"
#include "wdev/wdlghooks.h"
#include "wdev/wprinter.h"
#include "win32/gdi.h"
#include "win32/wincommdlg.h"
#include "win32/winuser.h"

#include <algorithm>
#include <cmath>

namespace {

// The size of a printer's point in inches, exactly as the system has it
// (not 1/72.27).
constexpr double kPointInches = 0.01384;

HFONT (*gRemakeControlFont)(double) = nullptr;

// The custom colours of the colour dialog, kept for the whole process.
COLORREF gCustomColours[16];

int colourLevel(double level) { return std::clamp(static_cast<int>(std::trunc(level * 255)), 0, 255); }

} // namespace

cQelScreen::cQelScreen() {
  myIsPrinter = 0;
  myDCSet(CreateDC("DISPLAY", nullptr, nullptr, nullptr));
  wndBkBrushSet(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  SetScreenMetrics();
}

cQelScreen *cQelScreen::create() {
  auto *s = new cQelScreen();
  s->SetTypeID(kQelTypeScreen);
  return s;
}

std::int32_t cQelScreen::Depth() {
  HDC hdc = myDCGet();
  return GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL);
}

std::int32_t cQelScreen::Class() { Qel_Assert("wscreen", 240); }

void cQelScreen::Destroy() {
  if (HDC hdc = myDCGet())
    DeleteDC(hdc);
  myDCSet(nullptr);
  if (HBRUSH b = wndBkBrushGet())
    DeleteObject(b);
  wndBkBrushSet(nullptr);
}

HBRUSH cQelScreen::wndBkBrushGet() const {
  return myBkBrush ? static_cast<HBRUSH>(myBkBrush->getVoid()) : nullptr;
}

void cQelScreen::wndBkBrushSet(HBRUSH brush) {
  if (!brush)
    myBkBrush = nullptr;
  else if (myBkBrush)
    myBkBrush->set(static_cast<void *>(brush));
  else
    myBkBrush = Qel_Container(static_cast<void *>(brush));
}

void cQelScreen::SetScreenMetrics() {
  HDC hdc = myDCGet();
  // Width and height: the preferences give the screen's size in inches when
  // the display misreports it.
  double prefWidth = Qel_GetNumericPreference("ScreenWidth");
  double prefHeight = Qel_GetNumericPreference("ScreenHeight");
  double mmX = prefWidth > 1 ? std::trunc(prefWidth * 25.4) : GetDeviceCaps(hdc, HORZSIZE);
  double mmY = prefHeight > 1 ? std::trunc(prefHeight * 25.4) : GetDeviceCaps(hdc, VERTSIZE);
  double resX = GetDeviceCaps(hdc, HORZRES), resY = GetDeviceCaps(hdc, VERTRES);
  double heightInches = prefHeight > 1 ? prefHeight : GetDeviceCaps(hdc, VERTSIZE) / 25.4;
  myWidth = resX;
  myHeight = resY;
  myXUnitPixels[cwCoordsPixels] = myYUnitPixels[cwCoordsPixels] = 1;
  myXUnitPixels[cwCoordsInches] = resX * 25.4 / mmX;
  myXUnitPixels[cwCoordsCentimeters] = resX * 10 / mmX;
  myXUnitPixels[cwCoordsPoints] = myXUnitPixels[cwCoordsInches] * kPointInches;
  myYUnitPixels[cwCoordsInches] = resY * 25.4 / mmY;
  myYUnitPixels[cwCoordsCentimeters] = resY * 10 / mmY;
  myYUnitPixels[cwCoordsPoints] = myYUnitPixels[cwCoordsInches] * kPointInches;

  // Font factor: a mode (1 to 15) picks the resolution and the kind of
  // height; any other value scales fonts by its bits 4 to 15 in percent.
  auto m = static_cast<std::int32_t>(Qel_GetNumericPreference("AdjustFontMode"));
  if (m >= 1 && m <= 15) {
    double r = (m & 1) ? GetDeviceCaps(hdc, LOGPIXELSY) : GetDeviceCaps(hdc, VERTRES) / 8;
    myFontFactor = (m & 2) ? r * kPointInches : -r * kPointInches;
  } else {
    std::int32_t p = (m & 0xFFF0) >> 4;
    double sizeFactor = p ? p * 0.01 : 0.96;
    myFontFactor = -(resY / heightInches) * kPointInches * sizeFactor;
  }

  // Characters: the controls' default font is made again for the new
  // factor (the old one stays with the controls that use it), and its text
  // height is the character, measured when first asked for (see
  // measureCharacters).
  myXUnitPixels[cwCoordsCharacters] = myYUnitPixels[cwCoordsCharacters] = 0;
  myCharacterFont = nullptr;
  if (HFONT font = gRemakeControlFont ? gRemakeControlFont(myFontFactor) : nullptr) {
    SelectObject(hdc, font);
    myCharacterFont = Qel_Container(static_cast<void *>(font));
  }

  // Square pixels (the character is a height, the same both ways).
  for (int unit = cwCoordsInches; unit < cwCoordsCharacters; ++unit) {
    if (myXUnitPixels[unit] != myYUnitPixels[unit])
      myXUnitPixels[unit] = myYUnitPixels[unit] = (myXUnitPixels[unit] + myYUnitPixels[unit]) / 2;
  }
}

// Measuring a font realises it, and the first font realised loads the
// font configuration and the list of fonts: the character is measured when
// a program or port first asks for it, not when the screen is made.
void cQelScreen::measureCharacters() {
  if (!myCharacterFont)
    return;
  auto font = static_cast<HFONT>(myCharacterFont->getVoid());
  myCharacterFont = nullptr;
  HDC hdc = myDCGet();
  HGDIOBJ selected = SelectObject(hdc, font);
  TEXTMETRIC tm{};
  double charHeight = GetTextMetrics(hdc, &tm) ? tm.tmHeight : 0;
  if (selected)
    SelectObject(hdc, selected);
  myXUnitPixels[cwCoordsCharacters] = myYUnitPixels[cwCoordsCharacters] = charHeight;
}

double cQelScreen::XScale(int unit) {
  if (unit == cwCoordsCharacters)
    measureCharacters();
  return cQelWenvDevice::XScale(unit);
}

double cQelScreen::YScale(int unit) {
  if (unit == cwCoordsCharacters)
    measureCharacters();
  return cQelWenvDevice::YScale(unit);
}

std::int32_t cQelScreen::PickColor(cQelScreenWindow *window, const char *, const char *, double *red,
                                   double *green, double *blue, std::int32_t useInitial) {
  COLORREF initial =
      useInitial ? RGB(colourLevel(*red), colourLevel(*green), colourLevel(*blue)) : RGB(0, 0, 0);
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = initial;
  cc.lpCustColors = gCustomColours;
  cc.Flags = useInitial ? CC_RGBINIT : 0;
  QEL_ASSERT(Qel_DeviceDialogs().chooseColour, "wscreen", 1);
  BOOL chosen = Qel_DeviceDialogs().chooseColour(window, &cc);
  if (!chosen || (useInitial && cc.rgbResult == initial))
    return 0;
  *red = GetRValue(cc.rgbResult) / 255.0;
  *green = GetGValue(cc.rgbResult) / 255.0;
  *blue = GetBValue(cc.rgbResult) / 255.0;
  return chosen;
}

void Qel_InstallControlFontMaker(HFONT (*remake)(double)) { gRemakeControlFont = remake; }

cQelScreen *Qel_CurrentScreen() {
  if (!gQel->Screen)
    gQel->Screen = cQelScreen::create();
  return static_cast<cQelScreen *>(gQel->Screen);
}

// ---- The language layer's screen and the exit clean-up ------------------------------------

cQelObject *Qel_UserScreen() { return Qel_CurrentScreen(); }

void Qel_wDeleteSharedPalette();

// Weak, so that a program (the shutdown-order test) can stand in for it.
__attribute__((weak)) void Qel_wCleanupDevices() {
  if (gQel->Printer)
    static_cast<cQelPrinter *>(gQel->Printer)->Destroy();
  Qel_wFreeFontCache();
  if (gQel->Screen)
    static_cast<cQelScreen *>(gQel->Screen)->Destroy();
  Qel_wDeleteSharedPalette();
}
