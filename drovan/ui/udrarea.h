// cQelUserDrawingArea: the native class behind cwDrawingArea, a drawing
// area with a port in user units whose paint and mouse events become
// handleMessage events; without a language override they go on to the
// handleMessage of the area's top-level window.
#ifndef DROVAN_UI_UDRAREA_H
#define DROVAN_UI_UDRAREA_H

#include "winenv/wdrarea.h"

constexpr short kQelIDDrawingArea = 132; // cwDrawingArea

class cQelUserDrawingArea : public cQelDrawingArea {
public:
  // User units (cwWindowCoords, -1 those of the parent's top-level window).
  cQelUserDrawingArea(cQelWindow *parent, double x, double y, double width, double height,
                      std::int32_t visible, std::int32_t units);
  static cQelUserDrawingArea *create(cQelWindow *parent, double x, double y, double width, double height,
                                     std::int32_t visible, std::int32_t units);

  // Posts cwWinUpdate with the area in user units to the deferred queue.
  void handleRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  // Only the queued cwWinUpdate comes back here.
  void handleChildNotify(cQelWindow *source, std::int32_t message, std::int32_t param1, void *data) override;
  // Flag non-zero: a language override gets the event when the object's
  // class has one; otherwise the native handling passes it on to the
  // top-level window.
  virtual void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                             Any param2);
  // cSuccess or cFailure.
  virtual std::int32_t singleColorCellSet(std::int32_t onoff);

protected:
  void mouseMessageHelper(std::int32_t message, std::int32_t x, std::int32_t y, std::int32_t modifiers);
};

#endif
