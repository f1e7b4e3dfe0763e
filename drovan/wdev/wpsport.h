// cQelPostScriptPort: the printer port of a PostScript printer. Each filled
// shape is drawn, then drawn again inside a graphics state whose halftone
// screen comes from the port's halftone density and angle, the PostScript
// sent through printer escapes. A printer that takes neither escape gets
// each shape once.
#ifndef DROVAN_WDEV_WPSPORT_H
#define DROVAN_WDEV_WPSPORT_H

#include "wdev/wprport.h"

class cQelPostScriptPort : public cQelPrinterPort {
public:
  using cQelPrinterPort::cQelPrinterPort;

  void DrawRectFilled(double x, double y, double width, double height) override;
  void DrawCircleFilled(double x, double y, double radius) override;
  void DrawOvalFilled(double x, double y, double width, double height) override;
  void DrawPolyFilled(short count, const double *vertices) override;
  void DrawSymPointsFilled(short count, const double *shape, double diameter, short originX,
                           short originY) override;

  // 1 when the text reached the printer (empty text always does), else 0.
  virtual std::int32_t SendPostScript(const char *text);

private:
  template <class Draw>
  void screened(Draw draw);
};

cQelPostScriptPort *Qel_NewPostScriptPort(cQelPrinter *printer, std::int32_t units);

#endif
