// grdFont: the grid's font value, family, point size and style, applied
// to any window on request.
#ifndef LATTICORE_GR_GRFONT_H
#define LATTICORE_GR_GRFONT_H

#include <cstdint>

#include "GRBase.h"

class cQelPort;
class cQelWindow;

class grdFont : public cQelObject {
public:
  grdFont(char *family, double size, std::int32_t style);
  static grdFont *create(char *family, double size, std::int32_t style);

  // The window's fontSet with the three values: its cReturnStatus.
  virtual std::int32_t fontSet(std::int32_t dispatch, cQelWindow *window);
  virtual char *fontFamily(std::int32_t dispatch);
  virtual void fontFamilySet(std::int32_t dispatch, char *value);
  virtual double fontSize(std::int32_t dispatch);
  virtual void fontSizeSet(std::int32_t dispatch, double value);
  virtual std::int32_t fontStyle(std::int32_t dispatch);
  virtual void fontStyleSet(std::int32_t dispatch, std::int32_t value);
  // Families compared case-sensitively, sizes and styles exactly.
  virtual std::int32_t isEqual(std::int32_t dispatch, grdFont *font);
  virtual grdFont *copy(std::int32_t dispatch);

  char *myFamily;
  double mySize;
  std::int32_t myStyle;
};

// The drawing port of a window, or of the nearest window above it that
// has one; null when none has. A destroyed window is a run-time error.
cQelPort *Grd_WindowPort(cQelWindow *window);

// The font of a window: the drawing port of the window, or of the nearest
// window above it that has one, takes it; cFailure without a port.
std::int32_t Grd_WindowFontSet(cQelWindow *window, const char *family, double size, std::int32_t style);

#endif
