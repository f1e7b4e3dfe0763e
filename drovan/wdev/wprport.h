// The ports a print job draws through. cQelPagedPort is what the printer
// window sees of any of them: the document and page protocol. The printer
// port draws on a printer's device context; the PostScript port (wpsport)
// and the metafile port (wmfport) are the others. Printed to the "print to
// file" printer, a job's PDF goes to the file named by the preference
// ".PrintFileName" or chosen in the print dialog.
#ifndef DROVAN_WDEV_WPRPORT_H
#define DROVAN_WDEV_WPRPORT_H

#include "wdev/wport.h"

#include <cstdint>

class cQelPrinter;

// The size in user units of `pixels` of a page at `pixelsPerUnit`.
inline double Qel_wPageUnits(double pixels, double pixelsPerUnit) {
  return pixelsPerUnit > 0 ? pixels / pixelsPerUnit : pixels;
}

class cQelPagedPort : public cQelWenvPort {
public:
  using cQelWenvPort::cQelWenvPort;
  // Called in this order: StartDoc, then per page StartPage, drawing,
  // EndPage; then EndDoc, or AbortDoc to cancel.
  virtual void StartPage() = 0;
  virtual void EndPage() = 0;
  // The job identifier; 0 or less when the document could not start.
  virtual std::int32_t StartDoc() = 0;
  virtual void EndDoc() = 0;
  virtual void AbortDoc() = 0;

protected:
  // At a page's end: puts the stock pen and brush back into the page's
  // context, deletes the port's own and forgets them, so that the next
  // drawing makes new ones.
  void releaseDrawingTools();
};

class cQelPrinterPort : public cQelPagedPort {
public:
  cQelPrinterPort(cQelPrinter *printer, std::int32_t units);

  // One image pixel covers one printer's point.
  void DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                 std::int32_t clearBackground) override;

  void StartPage() override;
  void EndPage() override;
  std::int32_t StartDoc() override;
  void EndDoc() override;
  // Cancels the job: the document ends without output and the abort
  // procedure is removed.
  void AbortDoc() override;

  cQelPrinter *printer() const;
};

cQelPrinterPort *Qel_NewPrinterPort(cQelPrinter *printer, std::int32_t units);

// The abort procedure of every printed document: the continue-printing
// flag, 1 from StartDoc until AbortDoc.
BOOL Qel_PrinterAbortProc(HDC hdc, int error);
extern std::int16_t gQel_ContinuePrinting;

// The port the printer window prints through: the metafile port for the
// "Metafile" pseudo-printer, the PostScript port for a PostScript printer,
// else the printer port.
cQelPagedPort *Qel_NewPortForPrinter(cQelPrinter *printer, std::int32_t units);

#endif
