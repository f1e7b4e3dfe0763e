#include "wdev/wmfport.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/prefs.h"
#include "corelang/wrapper.h"
#include "wdev/wprinter.h"
#include "win32/gdi.h"
#include "win32/winmeta.h"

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
  return static_cast<std::int32_t>(std::strtol(range, nullptr, 10) > 0 ? std::atol(range) : 0);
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

cQelMetafilePort::cQelMetafilePort(cQelWenvPort *source)
    : cQelPagedPort(0, 0, source->myPixelWidth, source->myPixelHeight, source->myDevice, source->myUnits) {
  myOutlinesFilledArcs = true;
  myPixelWidth = source->myPixelWidth;
  myPixelHeight = source->myPixelHeight;
  HDC mf = CreateMetaFile(nullptr);
  myRefDCSet(CreateCompatibleDC(source->myDCGet()));
  QEL_ASSERT(mf, "wmfport", 48);
  myDC = mf;
  InitContext();
  SetWindowExtEx(mf, static_cast<int>(myPixelWidth), static_cast<int>(myPixelHeight), nullptr);
  if (source->myPaletteGet())
    myPalette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

cQelMetafilePort *Qel_NewMetafilePort(cQelPrinter *printer, std::int32_t units) {
  return new cQelMetafilePort(printer, units);
}

cQelWenvPort *Qel_NewMetafileCopyPort(cQelWenvPort *source) { return new cQelMetafilePort(source); }

HDC cQelMetafilePort::myRefDCGet() const { return myRefDC ? static_cast<HDC>(myRefDC->getVoid()) : nullptr; }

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
  SetMapMode(myDC, MM_ANISOTROPIC);
  SetWindowExtEx(myDC, GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES), nullptr);
  MoveToEx(ref, 0, 0, nullptr);
  for (HDC dc : {myDC, ref}) {
    SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SetBkColor(dc, RGB(255, 255, 255));
  }
  myBkBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Everything is realised afresh on the new context.
  myFont = nullptr;
  myPen = nullptr;
  myBrush = nullptr;
  myChangedAttrs = static_cast<short>(-1);
  SetXScale(1.0);
  SetYScale(1.0);
}

void cQelMetafilePort::Destroy() {
  cQelWenvPort::Destroy();
  if (HDC ref = myRefDCGet())
    DeleteDC(ref);
  myRefDCSet(nullptr);
}

// ---- Attributes: the reference context takes the font, the pen and the clip too ----------

void cQelMetafilePort::FlushAttributes() {
  auto mask = static_cast<std::uint16_t>(myChangedAttrs);
  cQelWenvPort::FlushAttributes();
  HDC ref = myRefDCGet();
  if (!mask || !ref || !myDC)
    return;
  if (myFont)
    SelectObject(ref, myFont);
  if (myPen)
    SelectObject(ref, myPen);
  if (mask & cwClip) {
    HRGN all = CreateRectRgn(0, 0, 32767, 32767);
    SelectClipRgn(ref, all);
    DeleteObject(all);
    if (myClipStatus)
      IntersectClipRect(ref, static_cast<int>(myClipX), static_cast<int>(myClipY),
                        static_cast<int>(myClipX + myClipWidth), static_cast<int>(myClipY + myClipHeight));
  }
}

// ---- Drawing that moves the current position: the reference context follows ---------------

void cQelMetafilePort::syncPosition() {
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

void cQelMetafilePort::DrawSymByName(std::int32_t symbol, double diameter) {
  cQelWenvPort::DrawSymByName(symbol, diameter);
  syncPosition();
}

void cQelMetafilePort::DrawSym(std::int32_t count, const double *shape, double diameter) {
  cQelWenvPort::DrawSym(count, shape, diameter);
  syncPosition();
}

void cQelMetafilePort::DrawSymByNameFilled(std::int32_t symbol, double diameter) {
  cQelWenvPort::DrawSymByNameFilled(symbol, diameter);
  syncPosition();
}

void cQelMetafilePort::DrawSymFilled(std::int32_t count, const double *shape, double diameter) {
  cQelWenvPort::DrawSymFilled(count, shape, diameter);
  syncPosition();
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

void cQelMetafilePort::DrawString(const char *text, std::int32_t clearBackground) {
  if (!text || !*text)
    return;
  cQelWenvPort::DrawString(text, clearBackground);
  syncPosition();
}

void cQelMetafilePort::DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground) {
  if (!text || !*text)
    return;
  cQelWenvPort::DrawStringRotated(text, degrees, clearBackground);
  syncPosition();
}

void cQelMetafilePort::DrawTextString(const char *text, double x, double y, double width, double height,
                                      std::int32_t clearBackground) {
  cQelWenvPort::DrawTextString(text, x, y, width, height, clearBackground);
  syncPosition();
}

// ---- Questions: answered by the reference context ------------------------------------------

double cQelMetafilePort::XPosition() {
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
  auto offset = static_cast<int>((size / 2) * c * expand);
  auto left = static_cast<int>(UserXToPortX(x) - offset);
  auto top = static_cast<int>(UserYToPortY(y) - offset);
  FlushAttributes();
  HDC ref = myRefDCGet();
  HBITMAP bmp = imageBitmap(bits, size);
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
  RECT clip{};
  GetClipBox(myRefDCGet(), &clip);
  eraseBox(clip.left, clip.top, clip.right, clip.bottom);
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
  myPageNumber = first > 0 ? first - 1 : 0;
  return 1;
}

void cQelMetafilePort::StartPage() {
  QEL_ASSERT(myDC, "wmfport", 81);
  ++myPageNumber;
  myDC = CreateMetaFile(nullptr);
  QEL_ASSERT(myDC, "wmfport", 81);
  InitContext();
}

void cQelMetafilePort::EndPage() {
  QEL_ASSERT(myDC, "wmfport", 98);
  SelectObject(myRefDCGet(), GetStockObject(BLACK_PEN));
  releaseDrawingTools();

  // The page's context is done with, written or not; drawing between
  // pages goes to the printer's own.
  HDC page = myDC;
  myDC = myPrinter ? myPrinter->myDCGet() : nullptr;
  HMETAFILE hmf = CloseMetaFile(page);

  const char *base = myPrinter ? myPrinter->myPortName : nullptr;
  if (!base) {
    DeleteMetaFile(hmf);
    Qel_RuntimeError("No metafile base name");
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", myPageNumber);
  std::string name = base;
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

void cQelMetafilePort::writePage(const char *fileName, HMETAFILE hmf) {
  FILE *file = Qel_Core_fopen(fileName, "wb");
  if (!file) {
    DeleteMetaFile(hmf);
    Qel_RuntimeError("Can't open metafile %s", fileName);
  }
  HDC ref = myRefDCGet();
  RECT bbox{0, 0, GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES)};
  bool written = hmf && gdiWritePlaceableMetaFile(file, hmf, bbox, GetDeviceCaps(ref, LOGPIXELSY));
  int error = errno;
  written = std::fclose(file) == 0 && written;
  DeleteMetaFile(hmf);
  if (!written) {
    // No truncated page is left to pass for a written one.
    std::string path = Qel_EnvSystemPath(fileName);
    ::unlink(path.c_str());
    Qel_RuntimeError("Can't write metafile %s: %s", fileName, std::strerror(error ? error : EIO));
  }
}

void cQelMetafilePort::EndDoc() {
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
