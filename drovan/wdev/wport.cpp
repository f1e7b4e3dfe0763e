/*
 * Turns a port's attributes into GDI objects only when they are needed. Setters such as SetFont
 * store a value and set a bit in myChangedAttrs; FlushAttributes reads the bits, realises font,
 * brush, pen and clip on myDC and clears them, so code that draws or measures calls it first. The
 * port owns its pen, brush and background brush and holds a reference to a cached font, while
 * stock objects and the shared palette belong to the process. Destroy takes the port's drawing
 * tools out of the context before it deletes them.
 */
#include "wdev/wport.h"

#include "corelang/error.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "wdev/wdevice.h"
#include "win32/gdi.h"
#include "win32/winuser.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Fetched once, never deleted.
HFONT gStockFont = nullptr;
HPEN gStockPen = nullptr;
HBRUSH gStockBrush = nullptr;
HPALETTE gSharedPalette = nullptr;

void fetchStockObjects() {
  // The font doubles as the mark that all three have been fetched. Later code compares with these
  // handles to tell a stock object from one the port must delete.
  if (gStockFont)
    return;
  gStockFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  if (!gStockFont)
    Qel_Fatal("Couldn't load default font");
  gStockPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  gStockBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

int ropFor(std::int32_t mode) {
  static const int kRops[] = {R2_COPYPEN,   R2_XORPEN,      R2_MERGEPEN,   R2_MASKPEN, R2_NOTCOPYPEN,
                              R2_NOTXORPEN, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_NOT};
  return (mode >= 0 && mode <= cwPenModeInvert) ? kRops[mode] : R2_COPYPEN;
}

// Failures to make GDI objects are errors a program can catch, not the end
// of the process.
[[noreturn]] void gdiFailure(const char *what) { Qel_RuntimeError("Couldn't create %s", what); }

} // namespace

cQelWenvPort::cQelWenvPort(double x, double y, double width, double height, cQelDevice *device,
                           std::int32_t units)
    : cQelPort(x, y, width, height, device, units) {
  myChangedAttrs = static_cast<short>(-1);
  // The default family goes through the name translation too.
  SetFont(myFontFamily, myFontSize, myFontStyle);
  myColorRange = 255.0;
  myXOriginPixels = myYOriginPixels = 0;
  myXPixelOffset = myYPixelOffset = 0;
}

cQelWenvDevice *cQelWenvPort::wdevice() const { return static_cast<cQelWenvDevice *>(myDevice); }

// ---- Context preparation and background --------------------------------------------------

cQelWenvPort::WindowClass cQelWenvPort::windowClass() {
  // The answer is looked up once and kept. Without a window the name is empty, which gives Other.
  if (myWindowClass != WindowClass::None)
    return myWindowClass;
  char name[51] = "";
  if (myHWND)
    GetClassName(myHWND, name, sizeof name);
  if (strcasecmp(name, "QELDRAWAREA") == 0)
    myWindowClass = WindowClass::DrawArea;
  else if (strcasecmp(name, "QELEDITWIN") == 0)
    myWindowClass = WindowClass::EditWindow;
  else if (strcasecmp(name, "RORAREVEVAD") == 0)
    myWindowClass = WindowClass::MDIFrame;
  else
    myWindowClass = WindowClass::Other;
  return myWindowClass;
}

int cQelWenvPort::backgroundColorIndex() {
  switch (windowClass()) {
  case WindowClass::DrawArea:
  case WindowClass::EditWindow: return COLOR_WINDOW;
  case WindowClass::MDIFrame: return COLOR_APPWORKSPACE;
  default: return COLOR_BTNFACE;
  }
}

void cQelWenvPort::makeBackgroundBrush(int sysColor) {
  if (myBkBrush)
    DeleteObject(myBkBrush);
  // Cleared at once, so that a failure below does not leave the deleted brush in the field.
  myBkBrush = nullptr;
  // A negative index keeps the context's own background colour. Brush and text background get the
  // same colour, so opaque text blends with an erased area.
  COLORREF color = sysColor >= 0 ? GetSysColor(sysColor) : GetBkColor(myDC);
  if (color != CLR_INVALID) {
    myBkBrush = CreateSolidBrush(color);
    SetBkColor(myDC, color);
  }
  if (!myBkBrush)
    gdiFailure("background brush");
}

void cQelWenvPort::InitContext() {
  QEL_ASSERT(myDC, "wport", 66);
  fetchStockObjects();
  SetTextAlign(myDC, TA_BASELINE | TA_UPDATECP);
  SelectObject(myDC, gStockBrush);
  SetBkMode(myDC, OPAQUE);
  makeBackgroundBrush(-1);
  SetXScale(1.0);
  SetYScale(1.0);
}

void cQelWenvPort::ResetBackground() {
  if (myDevice->myIsPrinter)
    return;
  QEL_ASSERT(myDC, "wport", 2039);
  makeBackgroundBrush(backgroundColorIndex());
}

// ---- Fonts ----------------------------------------------------------------------------------

std::int32_t cQelWenvPort::QueryFont(const char *family, double points, std::int32_t style) {
  std::int32_t status = cFailure;
  HFONT font = cQelWenvDevice::GetFont(family, points, wdevice()->myFontFactor, style, &status);
  // The reference is given back at once; the cache's own keeps the font ready for the flush that
  // follows.
  if (font)
    cQelWenvDevice::DeleteFont(font);
  return status;
}

std::int32_t cQelWenvPort::SetFont(const char *family, double points, std::int32_t style) {
  const char *name = family ? family : "";
  if (strcasecmp(name, "courier") == 0)
    name = "Courier New";
  else if (strcasecmp(name, "times") == 0)
    name = "Times New Roman";
  else if (strcasecmp(name, "helvetica") == 0)
    name = "Arial";
  // An unusable font turns into the family "default" and the result is still cSuccess, so a caller
  // who must know asks QueryFont.
  myFontFamily = QueryFont(name, points, style) == cSuccess ? Qel_ToLower(name) : Qel_CopyString("default");
  myFontSize = points;
  myFontStyle = style;
  // One bit is enough for family, size and style, since the flush tests the three together.
  myChangedAttrs |= cwFontFamily;
  return cSuccess;
}

double cQelWenvPort::FontAscent() {
  // The metrics are measured by the flush; before it they may describe the former font.
  FlushAttributes();
  return myFontAscent;
}
double cQelWenvPort::FontDescent() {
  FlushAttributes();
  return myFontDescent;
}
double cQelWenvPort::FontMaxWidth() {
  FlushAttributes();
  return myFontMaxWidth;
}
double cQelWenvPort::FontLeading() {
  FlushAttributes();
  return myFontLeading;
}

// ---- Realising the attributes -----------------------------------------------------------

COLORREF cQelWenvPort::currentColor() const {
  auto level = [&](double v) { return static_cast<unsigned>(static_cast<long>(v * myColorRange)) & 0xFF; };
  COLORREF color = level(myRedLevel) | (level(myGreenLevel) << 8) | (level(myBlueLevel) << 16) | 0x02000000;
  // Drawn over the background in XOR mode, the colour comes out as itself.
  if (myPenMode == cwPenModeXor)
    color ^= GetBkColor(myDC) & 0xFFFFFF;
  // In XOR mode on a background of 0xC0C0C0, black has become 0xC0C0C0 here, and the XOR on
  // drawing makes it 0 again. The mask leaves the flag in the top byte alone.
  return color;
}

int cQelWenvPort::penPixels() const {
  int width;
  // Width 0 asks for the default. Widths are rounded to whole pixels: 1.5 units at 2 pixels a unit
  // is 3, a default of 0.02 inch at 96 pixels an inch is 2, and anything below half a pixel still
  // draws 1.
  if (myLineWidth != 0)
    width = static_cast<int>(myLineWidth * myDevice->XScale(myUnits) + 0.5);
  else if (gQel_DefaultLineWidth > 0)
    width = static_cast<int>(gQel_DefaultLineWidth * myDevice->myXUnitPixels[cwCoordsInches] + 0.5);
  else
    width = 1;
  return width > 0 ? width : 1;
}

int cQelWenvPort::stockDashStyle() const {
  if (myDashCount <= 0 || !myDash)
    return PS_DOT;
  auto pixels = [&](std::int32_t i) { return static_cast<int>(myDevice->XScale(myUnits) * myDash[i] + 0.5); };
  // A mark counts as long from a tenth of an inch on, which at 96 pixels an inch is 9 pixels.
  int t = static_cast<int>(myDevice->myXUnitPixels[cwCoordsInches] / 10);
  // Entries 0, 2 and 4 are the drawn lengths; a missing one repeats the first. With a limit of 9
  // and lengths in pixels, 12 4 is PS_DASH, 12 4 3 4 is PS_DASHDOT and 12 4 3 4 3 4 is
  // PS_DASHDOTDOT.
  int a = pixels(0);
  int b = pixels(myDashCount < 3 ? 0 : 2);
  int c = pixels(myDashCount < 5 ? 0 : 4);
  if (a <= b)
    return a >= t ? PS_DASH : PS_DOT;
  if (a < t)
    return PS_DOT;
  if (b >= t)
    return PS_DASH;
  return c >= t ? PS_DASHDOT : PS_DASHDOTDOT;
}

void cQelWenvPort::FlushAttributes() {
  if (!myChangedAttrs || !myDC)
    return;
  const auto mask = static_cast<std::uint16_t>(myChangedAttrs);
  if (mask & (cwFontFamily | cwFontSize | cwFontStyle)) {
    // The new font is taken before the old one is released, so when both are the same entry its
    // count goes up and down again and the font survives.
    std::int32_t status = cFailure;
    HFONT font =
        cQelWenvDevice::GetFont(myFontFamily, myFontSize, wdevice()->myFontFactor, myFontStyle, &status);
    if (!font)
      font = gStockFont;
    SelectObject(myDC, font);
    if (myFont && myFont != gStockFont)
      cQelWenvDevice::DeleteFont(myFont);
    myFont = font;
    TEXTMETRIC tm{};
    GetTextMetrics(myDC, &tm);
    myFontAscent = tm.tmAscent * myYSizeUnitsPerPixel;
    myFontDescent = tm.tmDescent * myYSizeUnitsPerPixel;
    myFontMaxWidth = tm.tmMaxCharWidth * myXSizeUnitsPerPixel;
    myFontLeading = tm.tmExternalLeading * myYSizeUnitsPerPixel;
  }
  bool colorChanged = mask & (cwRGBColor | cwGrayLevel | cwDrawingMode);
  COLORREF color = currentColor();
  if (colorChanged) {
    if (myPalette) {
      SetPaletteBrush(color);
    } else {
      HBRUSH brush = CreateSolidBrush(color);
      if (!brush)
        gdiFailure("fill brush");
      // The new brush goes in first, because GDI does not delete an object that is still selected.
      // The pen below follows the same order.
      SelectObject(myDC, brush);
      if (myBrush && myBrush != gStockBrush)
        DeleteObject(myBrush);
      myBrush = brush;
    }
    SetTextColor(myDC, color);
  }
  if (colorChanged || (mask & (cwLineWidth | cwDashPattern))) {
    int width = penPixels();
    HPEN pen;
    if (myDashCount <= 0) {
      pen = CreatePen(PS_SOLID, width, color);
    } else {
      DWORD styles[64];
      // The array sets the limit: dashes after the 64th are dropped, and a length that rounds to 0
      // becomes 1.
      int n = myDashCount < 64 ? myDashCount : 64;
      for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(myDevice->XScale(myUnits) * myDash[i] + 0.5);
        styles[i] = static_cast<DWORD>(len < 1 ? 1 : len);
      }
      LOGBRUSH lb{BS_SOLID, color, 0};
      // A cosmetic pen can only be one pixel wide, so wider dashed lines need a geometric one;
      // flat caps keep the gaps open.
      pen = width > 1 ? ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                     static_cast<DWORD>(width), &lb, static_cast<DWORD>(n), styles)
                      : ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, static_cast<DWORD>(n), styles);
    }
    if (!pen)
      gdiFailure("foreground pen");
    SelectObject(myDC, pen);
    if (myPen && myPen != gStockPen)
      DeleteObject(myPen);
    myPen = pen;
  }
  if (mask & cwDrawingMode)
    SetROP2(myDC, ropFor(myPenMode));
  if (mask & cwClip) {
    if (myClipStatus) {
      HRGN rgn =
          CreateRectRgn(static_cast<int>(myClipX), static_cast<int>(myClipY),
                        static_cast<int>(myClipX + myClipWidth), static_cast<int>(myClipY + myClipHeight));
      SelectClipRgn(myDC, rgn);
      DeleteObject(rgn);
    } else {
      SelectClipRgn(myDC, nullptr);
    }
  }
  // Reached only when the objects asked for were made. After an error the bits remain and the next
  // call tries again.
  myChangedAttrs = 0;
}

// ---- Palettes (the screen reports itself true-colour; palettes are kept for
// ports that are given one) ------------------------------------------------------------------

HPALETTE Qel_wSharedPalette() {
  if (gSharedPalette)
    return gSharedPalette;
  auto stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  PALETTEENTRY entries[256];
  UINT n = GetPaletteEntries(stock, 0, 256, entries);
  auto *lp = static_cast<LOGPALETTE *>(::operator new(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)));
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(n);
  std::memcpy(lp->palPalEntry, entries, n * sizeof(PALETTEENTRY));
  gSharedPalette = CreatePalette(lp);
  ::operator delete(lp);
  return gSharedPalette;
}

HPALETTE Qel_wSharedPaletteIfMade() { return gSharedPalette; }

void Qel_wReinitPalette() {
  if (!gSharedPalette)
    return;
  auto stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  PALETTEENTRY entries[256];
  // Cutting the palette back to the stock size drops the colours added since, while the handle the
  // ports hold stays the same.
  ResizePalette(gSharedPalette, GetPaletteEntries(stock, 0, 256, entries));
}

void Qel_wDeleteSharedPalette() {
  if (gSharedPalette)
    DeleteObject(gSharedPalette);
  gSharedPalette = nullptr;
}

UINT cQelWenvPort::PaletteIndexForColor(HPALETTE palette, COLORREF color) {
  PALETTEENTRY entries[256];
  UINT n = GetPaletteEntries(palette, 0, 256, entries);
  bool reserved = false;
  for (UINT i = 0; i < n; ++i) {
    // A reserved cell can change its colour at any time through AnimatePalette, so it is not a
    // match even when its colour is right.
    if (entries[i].peFlags & PC_RESERVED) {
      reserved = true;
      continue;
    }
    if (entries[i].peRed == GetRValue(color) && entries[i].peGreen == GetGValue(color) &&
        entries[i].peBlue == GetBValue(color))
      return i;
  }
  // One cell stays free for a private colour cell.
  UINT limit = static_cast<UINT>(wdevice()->myPaletteSize) - (reserved ? 0 : 1);
  // With a device palette of 256, no reserved cell and 20 entries, the limit is 255 and the colour
  // becomes entry 20. When there is no room the nearest entry answers.
  if (n < limit && n < 256) {
    ResizePalette(palette, n + 1);
    PALETTEENTRY e{GetRValue(color), GetGValue(color), GetBValue(color), 0};
    SetPaletteEntries(palette, n, 1, &e);
    RealizePalette(myDC);
    return n;
  }
  return GetNearestPaletteIndex(palette, color);
}

void cQelWenvPort::SetPaletteBrush(COLORREF color) {
  UINT index;
  PALETTEENTRY entries[256];
  PALETTEENTRY cell{GetRValue(color), GetGValue(color), GetBValue(color), PC_RESERVED};
  // The cell exists already: animating it recolours what is drawn with its index, so the present
  // brush stays.
  if (myPrivateColorCell && myPalette) {
    UINT n = GetPaletteEntries(myPalette, 0, 256, entries);
    UINT i = 0;
    while (i < n && !(entries[i].peFlags & PC_RESERVED))
      ++i;
    QEL_ASSERT(i < n, "wport", 2334);
    AnimatePalette(myPalette, i, 1, &cell);
    return;
  }
  if (myPrivateColorCell) {
    myPalette = Qel_wSharedPalette();
    UINT n = GetPaletteEntries(myPalette, 0, 256, entries);
    UINT i = 0;
    while (i < n && !(entries[i].peFlags & PC_RESERVED))
      ++i;
    if (i == n) {
      if (n < static_cast<UINT>(wdevice()->myPaletteSize)) {
        ResizePalette(myPalette, n + 1);
        i = n;
      } else {
        // A full palette gives up its last entry for the private cell.
        i = n - 1;
      }
    }
    SetPaletteEntries(myPalette, i, 1, &cell);
    SelectPalette(myDC, myPalette, FALSE);
    RealizePalette(myDC);
    index = i;
  } else {
    if (myPalette == GetStockObject(DEFAULT_PALETTE)) {
      myPalette = Qel_wSharedPalette();
      SelectPalette(myDC, myPalette, FALSE);
      RealizePalette(myDC);
    }
    index = PaletteIndexForColor(myPalette, color);
  }
  // An 8 by 8 one-bit pattern whose every pixel takes the palette index.
  struct {
    BITMAPINFOHEADER header;
    WORD colors[2];
    // Each row of 8 one-bit pixels is padded to 4 bytes, so 8 rows take 32. The bits stay 0 and so
    // pick colors[0], which with DIB_PAL_COLORS is a palette index, not a colour.
    BYTE bits[32];
  } dib{};
  dib.header = {40, 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2, 1};
  dib.colors[0] = static_cast<WORD>(index);
  HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_PAL_COLORS);
  if (!brush)
    gdiFailure("fill brush");
  SelectObject(myDC, brush);
  if (myBrush && myBrush != gStockBrush)
    DeleteObject(myBrush);
  myBrush = brush;
}

std::int32_t cQelWenvPort::SetUsePrivateColorCell(std::int32_t on) {
  if (!myPalette) {
    myPrivateColorCell = on ? 1 : 0;
    return cSuccess;
  }
  auto level = [&](double v) { return static_cast<unsigned>(static_cast<long>(v * myColorRange)) & 0xFF; };
  if (on) {
    myPrivateColorCell = 1;
    // Clearing the palette sends SetPaletteBrush down the branch that finds or adds a reserved
    // cell and builds a brush for it.
    myPalette = nullptr;
    SetPaletteBrush(level(myRedLevel) | (level(myGreenLevel) << 8) | (level(myBlueLevel) << 16));
  } else {
    // The reserved cell turns black before the flag is cleared.
    SetPaletteBrush(0);
    myPrivateColorCell = 0;
    SelectObject(myDC, gStockBrush);
    if (myBrush && myBrush != gStockBrush)
      DeleteObject(myBrush);
    myBrush = gStockBrush;
  }
  return cSuccess;
}

// ---- Release ---------------------------------------------------------------------------------

void cQelWenvPort::Destroy() {
  // Comes first, while palette, brush and context are still there to blacken the cell.
  if (myPrivateColorCell)
    SetUsePrivateColorCell(0);
  if (myFont && myFont != gStockFont) {
    if (myDC)
      SelectObject(myDC, gStockFont);
    cQelWenvDevice::DeleteFont(myFont);
  }
  if (myPen && myPen != gStockPen) {
    if (myDC)
      SelectObject(myDC, gStockPen);
    DeleteObject(myPen);
  }
  if (myBrush && myBrush != gStockBrush) {
    if (myDC)
      SelectObject(myDC, gStockBrush);
    DeleteObject(myBrush);
  }
  myFont = nullptr;
  myPen = nullptr;
  myBrush = nullptr;
  if (myBkBrush)
    DeleteObject(myBkBrush);
  myBkBrush = nullptr;
  // Everything is realised afresh should the port draw again.
  myChangedAttrs = static_cast<short>(-1);
}
