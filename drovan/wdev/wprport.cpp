/*
 * Carries a print job from StartDoc to EndDoc or AbortDoc on the printer's device context, and
 * chooses which kind of port a printer gets. The port borrows the context: it takes the one the
 * printer has open or has it opened, and EndDoc merely forgets it, leaving the deletion to the
 * printer. One global flag, polled through the abort procedure, tells GDI whether to go on.
 */
#include "wdev/wprport.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "wdev/wmfport.h"
#include "wdev/wprinter.h"
#include "wdev/wpsport.h"
#include "win32/gdi.h"
#include "win32/winprint.h"

#include <cmath>

std::int16_t gQel_ContinuePrinting = 0;

// GDI calls this during a job and cancels the job when it returns 0.
BOOL Qel_PrinterAbortProc(HDC, int) { return gQel_ContinuePrinting; }

namespace {

// A string preference read once: it is deleted as it is taken.
char *takeStringPreference(const char *name) {
  char *value = Qel_GetStringPreference(name);
  // Copied before the deletion; missing and empty values both come back as null.
  char *copy = value && *value ? Qel_CopyString(value) : nullptr;
  Qel_DeletePreference(name);
  return copy;
}

} // namespace

// The page size is fixed here from the printer's current measures: 4800 pixels at 480 per inch
// make 10 inches. A port made before the job dialog would keep the older size.
cQelPrinterPort::cQelPrinterPort(cQelPrinter *printer, std::int32_t units)
    : cQelPagedPort(0, 0, Qel_wPageUnits(printer->myWidth, printer->myXUnitPixels[units]),
                    Qel_wPageUnits(printer->myHeight, printer->myYUnitPixels[units]), printer, units) {
  myPixelWidth = printer->myWidth;
  myPixelHeight = printer->myHeight;
  HDC hdc = printer->myDCGet();
  if (!hdc)
    hdc = printer->createPrinterDC();
  if (!hdc)
    Qel_RuntimeError("No printer drivers installed");
  myDC = hdc;
  InitContext();
}

cQelPrinter *cQelPrinterPort::printer() const { return static_cast<cQelPrinter *>(myDevice); }

std::int32_t cQelPrinterPort::StartDoc() {
  QEL_ASSERT(myDC, "wprport", 91);
  // Taken even when the fixed title wins, so that it cannot name a later job.
  char *name = takeStringPreference(".DocumentName");
  const char *docName = gQel_Pellorwyn ? "Pellorwyn Document" : name ? name : "Drovan Document";
  char *output = takeStringPreference(".PrintFileName");
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = docName;
  info.lpszOutput = output;
  // Set before the abort procedure is installed, since a leftover 0 would cancel the new job.
  gQel_ContinuePrinting = 1;
  SetAbortProc(myDC, Qel_PrinterAbortProc);
  return ::StartDoc(myDC, &info);
}

void cQelPrinterPort::StartPage() {
  QEL_ASSERT(myDC, "wprport", 54);
  ::StartPage(myDC);
  SetTextAlign(myDC, TA_BASELINE | TA_UPDATECP);
  SelectObject(myDC, GetStockObject(BLACK_BRUSH));
  SetBkMode(myDC, OPAQUE);
}

void cQelPrinterPort::EndPage() {
  QEL_ASSERT(myDC, "wprport", 72);
  // Done while the page's context still holds the tools, which is how releaseDrawingTools finds
  // them.
  releaseDrawingTools();
  ::EndPage(myDC);
}

void cQelPrinterPort::EndDoc() {
  QEL_ASSERT(myDC, "wprport", 128);
  ::EndDoc(myDC);
  SetAbortProc(myDC, nullptr);
  myDC = nullptr;
}

void cQelPrinterPort::AbortDoc() {
  // Cleared even without a context; after EndDoc this is all the call does.
  gQel_ContinuePrinting = 0;
  if (!myDC)
    return;
  ::AbortDoc(myDC);
  SetAbortProc(myDC, nullptr);
}

void cQelPrinterPort::DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                                std::int32_t clearBackground) {
  auto c = static_cast<int>(myDevice->myXUnitPixels[cwCoordsPoints]);
  // Centres the image on the point. With 8.304 pixels per point c is 8, so a 16-pixel image at
  // expand 1 is 128 wide and starts 64 to the left.
  auto offset = static_cast<int>((size / 2) * c * expand);
  auto left = static_cast<int>(UserXToPortX(x) - offset);
  auto top = static_cast<int>(UserYToPortY(y) - offset);
  FlushAttributes();
  HBITMAP bmp = imageBitmap(bits, size);
  HDC mem = CreateCompatibleDC(myDC);
  HGDIOBJ old = SelectObject(mem, bmp);
  auto width = static_cast<int>(expand * size * c), height = static_cast<int>(expand * size * c);
  if (clearBackground) {
    StretchBlt(myDC, left, top, width, height, mem, 0, 0, size, size, SRCCOPY);
  } else {
    // Under SRCAND white leaves the page as it was, so only the dark pixels mark it.
    COLORREF previous = SetBkColor(myDC, RGB(255, 255, 255));
    StretchBlt(myDC, left, top, width, height, mem, 0, 0, size, size, SRCAND);
    if (previous != CLR_INVALID)
      SetBkColor(myDC, previous);
  }
  // A bitmap cannot be deleted properly while selected, so the old one goes back first.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

cQelPrinterPort *Qel_NewPrinterPort(cQelPrinter *printer, std::int32_t units) {
  return new cQelPrinterPort(printer, units);
}

cQelPagedPort *Qel_NewPortForPrinter(cQelPrinter *printer, std::int32_t units) {
  // Tested first, because the PostScript answer is a global flag that may be set for a metafile
  // too.
  if (printer->isMetafile())
    return Qel_NewMetafilePort(printer, units);
  if (printer->IsPostScript())
    return Qel_NewPostScriptPort(printer, units);
  return Qel_NewPrinterPort(printer, units);
}

void cQelPagedPort::releaseDrawingTools() {
  HGDIOBJ stockBrush = GetStockObject(BLACK_BRUSH), stockPen = GetStockObject(BLACK_PEN);
  HGDIOBJ brush = SelectObject(myDC, stockBrush);
  HGDIOBJ pen = SelectObject(myDC, stockPen);
  // Stock objects are not the port's to delete, so they are skipped.
  if (brush && brush != stockBrush && brush != GetStockObject(WHITE_BRUSH))
    DeleteObject(brush);
  if (pen && pen != stockPen)
    DeleteObject(pen);
  if (myBrush == brush)
    myBrush = nullptr;
  if (myPen == pen)
    myPen = nullptr;
  myChangedAttrs |= cwRGBColor | cwLineWidth;
}
