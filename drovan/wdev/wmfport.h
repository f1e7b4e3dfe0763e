// cQelMetafilePort: a GDI port that records its drawing into a Windows
// metafile. It serves the "Metafile" pseudo-printer, which writes each page
// of a job to a placeable metafile file named from a base name and the
// page number, and the copy of a drawing area into a memory metafile. A
// metafile context records but answers no questions, so a reference
// context follows every move and every font and pen, and answers the
// current position and text measures.
#ifndef DROVAN_WDEV_WMFPORT_H
#define DROVAN_WDEV_WMFPORT_H

#include "wdev/wprport.h"
#include "win32/winmeta.h"

#include <cstdint>

class cQelContainer;
class cQelPrinter;

// The longest file name a page is written to (base, number and ".wmf").
constexpr std::size_t kQelMetafileNameMax = 260;

class cQelMetafilePort : public cQelPagedPort {
public:
  // For the pseudo-printer: the page of a printer port, the printer's
  // metafile context.
  cQelMetafilePort(cQelPrinter *printer, std::int32_t units);
  // A copy of `source`: width by height pixels, its device and units,
  // recording into a new memory metafile.
  cQelMetafilePort(cQelWenvPort *source, double width, double height);

  void DrawLineTo(double x, double y) override;
  void DrawLineRelative(double dx, double dy) override;
  void DrawLine(double x1, double y1, double x2, double y2) override;
  void DrawLines(short count, const double *vertices) override;
  void DrawSymByName(std::int32_t symbol, double diameter) override;
  void DrawSym(std::int32_t count, const double *shape, double diameter) override;
  void DrawSymByNameFilled(std::int32_t symbol, double diameter) override;
  void DrawSymFilled(std::int32_t count, const double *shape, double diameter) override;
  void DrawString(const char *text, std::int32_t clearBackground) override;
  void DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground) override;
  void DrawTextString(const char *text, double x, double y, double width, double height,
                      std::int32_t clearBackground) override;
  void DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                 std::int32_t clearBackground) override;
  void MoveToXY(double x, double y) override;
  void MoveRelative(double dx, double dy) override;
  double XPosition() override;
  double YPosition() override;
  double StringWidth(const char *text, std::int32_t firstPos, std::int32_t charCount) override;
  void Erase() override;
  void EraseRectangle(double x, double y, double width, double height) override;
  void Destroy() override;
  void FlushAttributes() override;
  void DrawArcOrPie(double x, double y, double radius, double start, double end, std::int32_t closed,
                    std::int32_t filled) override;
  void InitContext() override;

  // Pages of the pseudo-printer: each page is written by EndPage to
  // base name + page number + ".wmf", numbered from the first page of
  // "PrintRange". AbortDoc keeps the pages written and ends the job.
  void StartPage() override;
  void EndPage() override;
  std::int32_t StartDoc() override;
  void EndDoc() override;
  void AbortDoc() override;

  HDC myRefDCGet() const;
  void myRefDCSet(HDC hdc);

  std::int32_t myPageNumber = 0;
  cQelContainer *myRefDC = nullptr;
  cQelPrinter *myPrinter = nullptr;
  std::int32_t myAborted = 0;

private:
  void flushFont(HDC ref);
  void flushColor(HDC ref);
  void flushPen(HDC ref);
  COLORREF rgbColor() const;
  void drawNamedSymbol(std::int32_t symbol, double diameter, bool filled);
  void drawShapedSymbol(std::int32_t count, const double *shape, double diameter, bool filled);
  void syncPosition();
  void eraseBox(int left, int top, int right, int bottom);
  void writePage(const char *fileName, HMETAFILE hmf);
};

cQelMetafilePort *Qel_NewMetafilePort(cQelPrinter *printer, std::int32_t units);
// The copy of a drawing area: its owner closes the context
// (CloseMetaFile on DeviceContext) and then destroys the port.
cQelWenvPort *Qel_NewMetafileCopyPort(cQelWenvPort *source);
// The same, as large as the window the source draws in (its border too).
cQelWenvPort *Qel_NewMetafileCopyPort(cQelWenvPort *source, double width, double height);

// For the pseudo-printer: a memory metafile context, and its end (the
// context closed and its metafile deleted).
HDC Qel_wNewMetafileDC();
void Qel_wDiscardMetafileDC(HDC hdc);

#endif
