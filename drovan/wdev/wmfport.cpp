/*
 * Sends drawing to a metafile context and repeats on a second, memory context whatever is needed
 * to answer questions later. FlushAttributes realises fonts, pens and clip on both; line and move
 * methods call the base port and then syncPosition, text is drawn on both, and the measuring
 * methods swap the memory context in for one base call. A print job runs StartDoc, then StartPage
 * and EndPage for each page, then EndDoc or AbortDoc. During a page myDC is that page's own
 * metafile; between pages it is the printer's context.
 */
#include "wdev/wmfport.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/mathbi.h"
#include "corelang/prefs.h"
#include "corelang/wrapper.h"
#include "wdev/wdevice.h"
#include "wdev/wprinter.h"
#include "win32/gdi.h"
#include "win32/winmeta.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Runs a base operation with the reference context as the port's context:
// the question is answered there. Attributes are realised first, so the
// base operation realises nothing on it.
class OnReference {
public:
  // dc_ is bound to the port's own myDC, so the swap acts on the port itself; saved_ takes the old
  // handle before the body overwrites it.
  OnReference(HDC &dc, HDC ref) : dc_(dc), saved_(dc) { dc_ = ref; }
  ~OnReference() { dc_ = saved_; }
  OnReference(const OnReference &) = delete;
  OnReference &operator=(const OnReference &) = delete;

private:
  HDC &dc_;
  HDC saved_;
};

// The first page number of "PrintRange": its first token (tab, space or
// comma separated) read from its leading digits; 0 without one.
std::int32_t firstPageOfRange() {
  const char *range = Qel_GetStringPreference("PrintRange");
  if (!range)
    return 0;
  while (*range == '\t' || *range == ' ' || *range == ',')
    ++range;
  // strtol stops at the first character that is no digit, so "3-7,9" gives 3; text without a
  // leading number gives 0, and so does a negative one.
  return static_cast<std::int32_t>(std::strtol(range, nullptr, 10) > 0 ? std::atol(range) : 0);
}

int ropFor(std::int32_t mode) {
  // The table is indexed by the mode number, so its order must follow the pen modes; a number out
  // of range draws as R2_COPYPEN.
  static const int kRops[] = {R2_COPYPEN,   R2_XORPEN,      R2_MERGEPEN,   R2_MASKPEN, R2_NOTCOPYPEN,
                              R2_NOTXORPEN, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_NOT};
  return (mode >= 0 && mode <= cwPenModeInvert) ? kRops[mode] : R2_COPYPEN;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

cQelMetafilePort::cQelMetafilePort(cQelPrinter *printer, std::int32_t units)
    : cQelPagedPort(0, 0, Qel_wPageUnits(printer->myWidth, printer->myXUnitPixels[units]),
                    Qel_wPageUnits(printer->myHeight, printer->myYUnitPixels[units]), printer, units) {
  myPrinter = printer;
  myOutlinesFilledArcs = true;
  myPixelWidth = printer->myWidth;
  myPixelHeight = printer->myHeight;
  HDC mf = printer->myDCGet();
  if (!mf)
    mf = printer->createPrinterDC();
  myRefDCSet(CreateCompatibleDC(nullptr));
  QEL_ASSERT(mf, "wmfport", 72);
  myDC = mf;
  InitContext();
}

cQelMetafilePort::cQelMetafilePort(cQelWenvPort *source, double width, double height)
    : cQelPagedPort(0, 0, width, height, source->myDevice, source->myUnits) {
  myOutlinesFilledArcs = true;
  myPixelWidth = width;
  myPixelHeight = height;
  HDC mf = CreateMetaFile(nullptr);
  myRefDCSet(CreateCompatibleDC(source->myDCGet()));
  QEL_ASSERT(mf, "wmfport", 48);
  myDC = mf;
  InitContext();
  // InitContext has set the window to the reference device's resolution; the copy puts its own
  // pixel size in its place, so this call has to come after it.
  SetWindowExtEx(mf, static_cast<int>(myPixelWidth), static_cast<int>(myPixelHeight), nullptr);
  // The stock palette only marks that the source uses a palette; flushColor trades it for the
  // shared one.
  if (source->myPaletteGet())
    myPalette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

cQelMetafilePort *Qel_NewMetafilePort(cQelPrinter *printer, std::int32_t units) {
  return new cQelMetafilePort(printer, units);
}

cQelWenvPort *Qel_NewMetafileCopyPort(cQelWenvPort *source) {
  return new cQelMetafilePort(source, source->myPixelWidth, source->myPixelHeight);
}

cQelWenvPort *Qel_NewMetafileCopyPort(cQelWenvPort *source, double width, double height) {
  return new cQelMetafilePort(source, width, height);
}

HDC cQelMetafilePort::myRefDCGet() const { return myRefDC ? static_cast<HDC>(myRefDC->getVoid()) : nullptr; }

// Only the container is handled here. The context itself is not deleted, so Destroy calls DeleteDC
// before it passes null.
void cQelMetafilePort::myRefDCSet(HDC hdc) {
  if (!hdc)
    myRefDC = nullptr;
  else if (myRefDC)
    myRefDC->set(static_cast<void *>(hdc));
  else
    myRefDC = Qel_Container(static_cast<void *>(hdc));
}

void cQelMetafilePort::InitContext() {
  QEL_ASSERT(myDC, "wmfport", 239);
  HDC ref = myRefDCGet();
  // The mapping mode comes first: GDI ignores a window extent set while the context is in a fixed
  // mode such as MM_TEXT.
  SetMapMode(myDC, MM_ANISOTROPIC);
  SetWindowExtEx(myDC, GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES), nullptr);
  MoveToEx(ref, 0, 0, nullptr);
  for (HDC dc : {myDC, ref}) {
    // With TA_UPDATECP, TextOut starts at the current position and moves it on, which is why the
    // text methods pass 0, 0 as coordinates.
    SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SetBkColor(dc, RGB(255, 255, 255));
  }
  myBkBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Everything is realised afresh on the new context.
  myFont = nullptr;
  // The tool fields are cleared, not released, so a caller that still owns a pen or brush has to
  // release it before this runs.
  myPen = nullptr;
  myBrush = nullptr;
  // All bits set: the next FlushAttributes realises font, colour, pen, drawing mode and clip.
  myChangedAttrs = static_cast<short>(-1);
  SetXScale(1.0);
  SetYScale(1.0);
}

void cQelMetafilePort::Destroy() {
  // The base class lets go of font, pen and brush while the contexts still exist; only then is the
  // reference context deleted. The metafile context is not closed here.
  cQelWenvPort::Destroy();
  if (HDC ref = myRefDCGet())
    DeleteDC(ref);
  myRefDCSet(nullptr);
}

// ---- Attributes: the reference context takes the font, the pen and the clip too ----------

void cQelMetafilePort::FlushAttributes() {
  HDC ref = myRefDCGet();
  if (!myChangedAttrs || !myDC || !ref)
    return;
  const auto mask = static_cast<std::uint16_t>(myChangedAttrs);
  if (mask & (cwFontFamily | cwFontSize | cwFontStyle))
    flushFont(ref);
  // The pen carries the colour too, and in XOR mode a value derived from it, so a change of colour
  // or drawing mode makes a new pen even when width and dashes are unchanged.
  bool colorChanged = mask & (cwRGBColor | cwGrayLevel | cwDrawingMode);
  if (colorChanged)
    flushColor(ref);
  if (colorChanged || (mask & (cwLineWidth | cwDashPattern)))
    flushPen(ref);
  if (mask & cwDrawingMode)
    SetROP2(myDC, ropFor(myPenMode));
  if (mask & cwClip)
    for (HDC dc : {ref, myDC}) {
      // The clip is first opened wide and then narrowed, so that a new rectangle does not
      // intersect the old one. A clip at 10, 20 of 100 by 50 becomes the corners 10, 20 and 110,
      // 70. SelectClipRgn works on a copy, so the region can be deleted at once.
      HRGN all = CreateRectRgn(0, 0, 32767, 32767);
      SelectClipRgn(dc, all);
      DeleteObject(all);
      if (myClipStatus)
        IntersectClipRect(dc, static_cast<int>(myClipX), static_cast<int>(myClipY),
                          static_cast<int>(myClipX + myClipWidth), static_cast<int>(myClipY + myClipHeight));
    }
  myChangedAttrs = 0;
}

void cQelMetafilePort::flushFont(HDC ref) {
  HFONT stock = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  std::int32_t status = cFailure;
  HFONT font =
      cQelWenvDevice::GetFont(myFontFamily, myFontSize, wdevice()->myFontFactor, myFontStyle, &status);
  if (!font)
    font = stock;
  // The font replaced is learnt from the reference context, which can answer; it is released only
  // after both contexts have taken the new one.
  HGDIOBJ replaced = SelectObject(ref, font);
  SelectObject(myDC, font);
  if (replaced && replaced != stock)
    cQelWenvDevice::DeleteFont(static_cast<HFONT>(replaced));
  myFont = font;
  // Metrics come in pixels and are kept in user units: an ascent of 12 pixels at 0.75 units a
  // pixel is stored as 9.
  TEXTMETRIC tm{};
  GetTextMetrics(ref, &tm);
  myFontAscent = tm.tmAscent * myYSizeUnitsPerPixel;
  myFontDescent = tm.tmDescent * myYSizeUnitsPerPixel;
  myFontMaxWidth = tm.tmMaxCharWidth * myXSizeUnitsPerPixel;
  myFontLeading = tm.tmExternalLeading * myYSizeUnitsPerPixel;
}

void cQelMetafilePort::flushColor(HDC ref) {
  COLORREF color = rgbColor() | 0x02000000;
  // The stock palette gives way to the shared one, when there is one.
  if (myPalette == GetStockObject(DEFAULT_PALETTE)) {
    myPalette = Qel_wSharedPaletteIfMade();
    if (myPalette) {
      SelectPalette(myDC, myPalette, FALSE);
      RealizePalette(myDC);
    }
  }
  // Called for its effect, not its index: a colour the palette lacks is added while there is room.
  if (myPalette)
    PaletteIndexForColor(myPalette, color);
  SetTextColor(myDC, color);
  SetTextColor(ref, color);
  // Drawn over the background in XOR mode, the fill comes out as the colour.
  if (myPenMode == cwPenModeXor)
    color ^= GetBkColor(ref) & 0xFFFFFF;
  // In XOR mode on white, red 0x0000FF has become 0xFFFF00 here; XORed with the white 0xFFFFFF on
  // drawing, it gives 0x0000FF again.
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush)
    Qel_RuntimeError("Couldn't create fill brush");
  HGDIOBJ replaced = SelectObject(myDC, brush);
  if (replaced && replaced != GetStockObject(BLACK_BRUSH))
    DeleteObject(replaced);
  myBrush = brush;
}

void cQelMetafilePort::flushPen(HDC ref) {
  // A plain colour: pens are recorded without the palette flag.
  COLORREF color = rgbColor();
  if (myPenMode == cwPenModeXor)
    color ^= GetBkColor(ref) & 0xFFFFFF;
  int width = penPixels();
  // A dashed pen of a metafile is one of the stock styles, one pixel wide;
  // a wider line drops the dashes.
  HPEN pen = myDashCount > 0 && width < 3 ? CreatePen(stockDashStyle(), 1, color)
                                          : CreatePen(PS_SOLID, width, color);
  if (!pen)
    Qel_RuntimeError("Couldn't create foreground pen");
  // The old pen is deleted only after both contexts have let go of it, since GDI does not delete a
  // pen that is still selected.
  HGDIOBJ replaced = SelectObject(ref, pen);
  SelectObject(myDC, pen);
  if (replaced && replaced != GetStockObject(BLACK_PEN))
    DeleteObject(replaced);
  myPen = pen;
}

COLORREF cQelMetafilePort::rgbColor() const {
  // Fractions are cut off and red is the low byte: levels 1, 0.5 and 0 with a range of 255 give
  // 255, 127 and 0, that is 0x007FFF.
  auto level = [&](double v) { return static_cast<unsigned>(static_cast<long>(v * myColorRange)) & 0xFF; };
  return level(myRedLevel) | (level(myGreenLevel) << 8) | (level(myBlueLevel) << 16);
}

// ---- Drawing that moves the current position: the reference context follows ---------------

void cQelMetafilePort::syncPosition() {
  // The position is read from the recording context and copied only when that call succeeds;
  // otherwise the reference context stays where it was.
  POINT p{};
  if (myDC && GetCurrentPositionEx(myDC, &p))
    MoveToEx(myRefDCGet(), p.x, p.y, nullptr);
}

void cQelMetafilePort::DrawLineTo(double x, double y) {
  cQelWenvPort::DrawLineTo(x, y);
  syncPosition();
}

void cQelMetafilePort::DrawLineRelative(double dx, double dy) {
  FlushAttributes();
  // Relative to the position the reference context answers.
  DrawLineTo(XPosition() + dx, YPosition() + dy);
}

void cQelMetafilePort::DrawLine(double x1, double y1, double x2, double y2) {
  cQelWenvPort::DrawLine(x1, y1, x2, y2);
  syncPosition();
}

void cQelMetafilePort::DrawLines(short count, const double *vertices) {
  cQelWenvPort::DrawLines(count, vertices);
  syncPosition();
}

void cQelMetafilePort::MoveToXY(double x, double y) {
  cQelWenvPort::MoveToXY(x, y);
  syncPosition();
}

void cQelMetafilePort::MoveRelative(double dx, double dy) {
  FlushAttributes();
  MoveToXY(XPosition() + dx, YPosition() + dy);
}

// Named symbols take the default width and no dashes, whatever the screen's
// symbol width; triangles are clipped by their diameter.
void cQelMetafilePort::drawNamedSymbol(std::int32_t symbol, double diameter, bool filled) {
  const double width = 0;
  // The pen settings must be in place before the flush, which realises them; the object lives to
  // the end of the method, past the drawing.
  SymbolPen pen(*this, &width);
  FlushAttributes();
  drawSymbol(symbol, diameter, filled, false);
  syncPosition();
}

void cQelMetafilePort::DrawSymByName(std::int32_t symbol, double diameter) {
  drawNamedSymbol(symbol, diameter, false);
}

void cQelMetafilePort::DrawSymByNameFilled(std::int32_t symbol, double diameter) {
  drawNamedSymbol(symbol, diameter, true);
}

// Shaped symbols keep the line width and dashes as they are.
void cQelMetafilePort::drawShapedSymbol(std::int32_t count, const double *shape, double diameter,
                                        bool filled) {
  POINT cp{};
  // The symbol stands at the current position. It is read in pixels and converted to user units
  // for the clip test only; drawing takes the pixels.
  GetCurrentPositionEx(myRefDCGet(), &cp);
  short suspend = 0;
  if (SymbolClipTest(userX(cp.x), userY(cp.y), diameter, &suspend))
    return;
  ClipSuspension clip(*this, suspend != 0);
  auto n = static_cast<short>(count);
  auto x = static_cast<short>(cp.x), y = static_cast<short>(cp.y);
  filled ? DrawSymPointsFilled(n, shape, diameter, x, y) : DrawSymPoints(n, shape, diameter, x, y);
}

void cQelMetafilePort::DrawSym(std::int32_t count, const double *shape, double diameter) {
  drawShapedSymbol(count, shape, diameter, false);
}

void cQelMetafilePort::DrawSymFilled(std::int32_t count, const double *shape, double diameter) {
  drawShapedSymbol(count, shape, diameter, true);
}

void cQelMetafilePort::DrawArcOrPie(double x, double y, double radius, double start, double end,
                                    std::int32_t closed, std::int32_t filled) {
  // A filled shape is recorded with an outline of the default width.
  double width = myLineWidth;
  if (filled)
    SetLineWidth(0);
  cQelWenvPort::DrawArcOrPie(x, y, radius, start, end, closed, filled);
  if (filled)
    SetLineWidth(width);
  syncPosition();
}

// Text is drawn on both contexts, so that the reference context's position
// follows. The background mode stays as the text left it.
void cQelMetafilePort::DrawString(const char *text, std::int32_t clearBackground) {
  if (!text || !*text || !myDC)
    return;
  FlushAttributes();
  SetBkMode(myDC, clearBackground ? OPAQUE : TRANSPARENT);
  auto n = static_cast<int>(std::strlen(text));
  TextOut(myDC, 0, 0, text, n);
  TextOut(myRefDCGet(), 0, 0, text, n);
}

void cQelMetafilePort::DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground) {
  double angle = Qel_NormAngle(degrees);
  if (angle == 0) {
    DrawString(text, clearBackground);
    return;
  }
  if (!text || !*text || !myDC)
    return;
  FlushAttributes();
  // Cached fonts are looked up without an angle, so a rotated one is made for this call alone and
  // deleted at its end, not handed to DeleteFont.
  HFONT font = Qel_wCreateFont(static_cast<std::int32_t>(myFontSize * wdevice()->myFontFactor), myFontStyle,
                               myFontFamily, angle);
  if (!font)
    return;
  HDC ref = myRefDCGet();
  HGDIOBJ oldRef = SelectObject(ref, font);
  HGDIOBJ old = SelectObject(myDC, font);
  SetBkMode(myDC, clearBackground ? OPAQUE : TRANSPARENT);
  auto n = static_cast<int>(std::strlen(text));
  TextOut(myDC, 0, 0, text, n);
  TextOut(ref, 0, 0, text, n);
  SelectObject(myDC, old);
  SelectObject(ref, oldRef);
  DeleteObject(font);
}

// No frame and no background fill: the picture is the text itself.
void cQelMetafilePort::DrawTextString(const char *text, double x, double y, double width, double height,
                                      std::int32_t clearBackground) {
  if (!myDC)
    return;
  RECT box{px(x), py(y), px(x + width), py(y + height)};
  FlushAttributes();
  SetBkMode(myDC, clearBackground ? OPAQUE : TRANSPARENT);
  HDC ref = myRefDCGet();
  // Lines are laid out with the reference context, whose font is the same. Each one needs its own
  // move on both contexts, because TextOut starts at the current position.
  forEachBoxLine(ref, text, box, [&](int left, int baseline, const char *line, int length) {
    for (HDC dc : {myDC, ref}) {
      MoveToEx(dc, left, baseline, nullptr);
      TextOut(dc, 0, 0, line, length);
    }
  });
}

// ---- Questions: answered by the reference context ------------------------------------------

double cQelMetafilePort::XPosition() {
  // The flush must come before the swap: FlushAttributes records on myDC, which has to be the
  // metafile at that moment.
  FlushAttributes();
  OnReference on(myDC, myRefDCGet());
  return cQelWenvPort::XPosition();
}

double cQelMetafilePort::YPosition() {
  FlushAttributes();
  OnReference on(myDC, myRefDCGet());
  return cQelWenvPort::YPosition();
}

double cQelMetafilePort::StringWidth(const char *text, std::int32_t firstPos, std::int32_t charCount) {
  FlushAttributes();
  OnReference on(myDC, myRefDCGet());
  return cQelWenvPort::StringWidth(text, firstPos, charCount);
}

// ---- Images and erasing ---------------------------------------------------------------------

void cQelMetafilePort::DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                                 std::int32_t clearBackground) {
  auto c = static_cast<int>(myDevice->myXUnitPixels[cwCoordsPoints]);
  // The picture is placed around the point. With size 16, c 1 and expand 2 the offset is 8 * 1 * 2
  // = 16 and the span 32, so x at pixel 100 puts the left edge at 84.
  auto offset = static_cast<int>((size / 2) * c * expand);
  auto left = static_cast<int>(UserXToPortX(x) - offset);
  auto top = static_cast<int>(UserYToPortY(y) - offset);
  FlushAttributes();
  HDC ref = myRefDCGet();
  HBITMAP bmp = imageBitmap(bits, size);
  // StretchBlt needs the bitmap in a memory context, and the reference context serves as one; the
  // bitmap must be taken out again before it can be deleted.
  HGDIOBJ old = SelectObject(ref, bmp);
  auto span = static_cast<int>(expand * size * c);
  StretchBlt(myDC, left, top, span, span, ref, 0, 0, size, size, clearBackground ? SRCCOPY : SRCAND);
  SelectObject(ref, old);
  DeleteObject(bmp);
}

void cQelMetafilePort::eraseBox(int left, int top, int right, int bottom) {
  HPEN none = CreatePen(PS_NULL, 0, 0);
  HGDIOBJ oldPen = SelectObject(myDC, none);
  HGDIOBJ oldBrush = SelectObject(myDC, myBkBrush);
  Rectangle(myDC, left, top, right, bottom);
  SelectObject(myDC, oldBrush);
  SelectObject(myDC, oldPen);
  DeleteObject(none);
}

void cQelMetafilePort::Erase() {
  FlushAttributes();
  // The reference context's clip box is no measure of the area: its
  // bitmap is a memory context's 1 x 1. The port's own extent is, within
  // its clip rectangle.
  RECT box{0, 0, static_cast<int>(myPixelWidth), static_cast<int>(myPixelHeight)};
  // For a port of 600 by 800 with a clip at 50, 700 of 100 by 200, the box is 50, 700 to 150, 800.
  // Without overlap nothing is recorded.
  if (myClipStatus) {
    box.left = std::max(box.left, static_cast<int>(myClipX));
    box.top = std::max(box.top, static_cast<int>(myClipY));
    box.right = std::min(box.right, static_cast<int>(myClipX + myClipWidth));
    box.bottom = std::min(box.bottom, static_cast<int>(myClipY + myClipHeight));
  }
  if (box.right <= box.left || box.bottom <= box.top)
    return;
  eraseBox(box.left, box.top, box.right, box.bottom);
}

void cQelMetafilePort::EraseRectangle(double x, double y, double width, double height) {
  FlushAttributes();
  int left = px(x), top = py(y);
  eraseBox(left, top, static_cast<int>(left + width * myXSizePixelsPerUnit + 0.5),
           static_cast<int>(top + height * myYSizePixelsPerUnit + 0.5));
}

// ---- Documents and pages of the pseudo-printer ----------------------------------------------

std::int32_t cQelMetafilePort::StartDoc() {
  QEL_ASSERT(myDC, "wmfport", 161);
  myAborted = 0;
  std::int32_t first = firstPageOfRange();
  // One less than the first page, because StartPage counts up before recording: a range starting
  // at 3 stores 2, and no range stores 0, so that pages start at 1.
  myPageNumber = first > 0 ? first - 1 : 0;
  return 1;
}

void cQelMetafilePort::StartPage() {
  QEL_ASSERT(myDC, "wmfport", 81);
  ++myPageNumber;
  // The context replaced here is not closed: it belongs to the printer, and EndPage fetches it
  // from there again. The new one starts with default settings, so InitContext must run on it.
  myDC = CreateMetaFile(nullptr);
  QEL_ASSERT(myDC, "wmfport", 81);
  InitContext();
}

void cQelMetafilePort::EndPage() {
  QEL_ASSERT(myDC, "wmfport", 98);
  // The pen has to leave the reference context before the tools are released, or GDI would refuse
  // to delete it.
  SelectObject(myRefDCGet(), GetStockObject(BLACK_PEN));
  releaseDrawingTools();

  // The page's context is done with, written or not; drawing between
  // pages goes to the printer's own.
  HDC page = myDC;
  myDC = myPrinter ? myPrinter->myDCGet() : nullptr;
  HMETAFILE hmf = CloseMetaFile(page);

  const char *base = myPrinter ? myPrinter->myPortName : nullptr;
  if (!base) {
    // Qel_RuntimeError does not return, so the metafile is deleted first; the length check below
    // does likewise.
    DeleteMetaFile(hmf);
    Qel_RuntimeError("No metafile base name");
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", myPageNumber);
  std::string name = base;
  // The base gives way to the number to keep both within 8 characters: drawings and 12 become
  // drawin12. A number of 8 digits or more leaves no base.
  if (gQel_Win32s && name.size() + std::strlen(number) > 8)
    name.resize(8 > std::strlen(number) ? 8 - std::strlen(number) : 0);
  name += number;
  name += ".wmf";
  if (name.size() >= kQelMetafileNameMax) {
    DeleteMetaFile(hmf);
    Qel_RuntimeError("Metafile name too long (%u characters, at most %u): %.40s...",
                     static_cast<unsigned>(name.size()), static_cast<unsigned>(kQelMetafileNameMax - 1),
                     name.c_str());
  }
  writePage(name.c_str(), hmf);
}

// Takes over hmf and deletes it whatever the outcome. The bounding box repeats the window extent
// InitContext gave the page, so file header and recorded coordinates agree.
void cQelMetafilePort::writePage(const char *fileName, HMETAFILE hmf) {
  HDC ref = myRefDCGet();
  RECT bbox{0, 0, GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES)};
  bool opened = false;
  int error = hmf ? gdiSavePlaceableMetaFile(Qel_EnvSystemPath(fileName).c_str(), hmf, bbox,
                                             GetDeviceCaps(ref, LOGPIXELSY), &opened)
                  : EIO;
  DeleteMetaFile(hmf);
  if (!error)
    return;
  if (!opened)
    Qel_RuntimeError("Can't open metafile %s", fileName);
  // The page before, if any, stays; no part of this one is left.
  Qel_RuntimeError("Can't write metafile %s: %s", fileName, std::strerror(error));
}

void cQelMetafilePort::EndDoc() {
  // AbortDoc has already closed the printer and cleared myDC, so nothing is left to do here.
  if (myAborted)
    return;
  QEL_ASSERT(myDC, "wmfport", 173);
  if (myPrinter)
    myPrinter->Close();
  myDC = nullptr;
}

void cQelMetafilePort::AbortDoc() {
  // The pages written stay; the page being recorded goes, and the job ends.
  myAborted = 1;
  HDC printerDC = myPrinter ? myPrinter->myDCGet() : nullptr;
  // Only a page's own context is discarded here. Between pages myDC is the printer's, which is
  // left to Close.
  if (myDC && myDC != printerDC)
    Qel_wDiscardMetafileDC(myDC);
  if (myPrinter)
    myPrinter->Close();
  myDC = nullptr;
}

// ---- The pseudo-printer's context and dialog -----------------------------------------------

HDC Qel_wNewMetafileDC() { return CreateMetaFile(nullptr); }

void Qel_wDiscardMetafileDC(HDC hdc) {
  if (HMETAFILE hmf = CloseMetaFile(hdc))
    DeleteMetaFile(hmf);
}
