// cQelDrawingArea (kind 10): the control programs draw on freely and that
// reports the mouse. It owns a window of the class "QELDRAWAREA" whose paint
// and mouse messages become calls of its virtual handlers; the base
// handlers report each event to the parent as a child notification that
// carries the area's point (mouse events) or rectangle (updates). A language
// wrapper overrides the handlers to act itself. The area copies its picture
// to the clipboard or a placeable metafile file by redrawing itself into a
// metafile port.
#ifndef DROVAN_WINENV_WDRAREA_H
#define DROVAN_WINENV_WDRAREA_H

#include "winenv/wcontrol.h"

class cQelArray;
class cQelPoint;
class cQelRectangle;

class cQelDrawingArea : public cQelControl {
public:
  // Pixels.
  cQelDrawingArea(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t visible);
  // User units of the parent's screen window (cwWindowCoords, -1 inherits
  // them); -1.0 for x or y is the window system's default position.
  cQelDrawingArea(cQelWindow *parent, double x, double y, double width, double height, std::int32_t visible,
                  std::int32_t units);

  void destroy() override;
  void sizeSet(std::int32_t width, std::int32_t height) override;
  void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  std::int32_t handleQueryNewPalette(HWND window) override;
  void handlePaletteReinit() override;
  void allMouseMotionSet(std::int32_t on) override;
  void cursorShapeSet(std::int32_t shape) override;
  void labelSet(const char *) override {}
  char *label() override { return nullptr; }

  // Kept for the language: the window system keeps no backing store here,
  // a covered area is repainted through update events.
  virtual void backingStoreSet(std::int32_t) {}
  virtual void handleCopyToClipboard();
  // Raises "Can't open metafile %s" when the file can't be opened, and an
  // error when it can't be written whole.
  virtual void handleCopyToMetafile(const char *path);
  // 1 while the area redraws itself into a metafile for a copy.
  virtual std::int32_t isMetafile() { return myIsMetafileCopy; }
  virtual cQelArray *backgroundColorRGB();
  virtual std::int32_t backgroundColorRGBSet(double red, double green, double blue);
  // Client pixels. The base versions report to the parent.
  virtual void handleRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  virtual void handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  virtual void handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  virtual void handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  virtual void handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t modifiers);

  // Moved to the mouse position before each mouse event; null: mouse
  // events are not reported.
  cQelPoint *myPoint = nullptr;
  // Set to the damaged area before each update event; null: updates are
  // not reported.
  cQelRectangle *myUpdateRect = nullptr;
  std::int32_t myIsMetafileCopy = 0;

private:
  void doMainSetup(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t visible);
  void reportMouse(std::int32_t message, std::int32_t x, std::int32_t y, std::int32_t modifiers);
  // Redraws the area into a metafile: the metafile (the caller deletes it)
  // and the pixel size it was recorded at.
  HMETAFILE recordCopy(double *width, double *height, HDC *measured);
};

cQelDrawingArea *Qel_DrawingArea(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible);

#endif
