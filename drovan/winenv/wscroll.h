// cQelScrollBar: a scroll-bar control (kind 3) over the "SCROLLBAR" class.
// The range and position live in the Win32 window; position changes reach
// the parent through the deferred window-event queue: scroll (101) for
// arrows, pages and the thumb's release after a drag, scroll drag (102)
// while the thumb is dragged.
#ifndef DROVAN_WINENV_WSCROLL_H
#define DROVAN_WINENV_WSCROLL_H

#include "winenv/wcontrol.h"

class cQelScrollBar : public cQelControl {
public:
  // A bar whose window is made by the caller.
  cQelScrollBar() : cQelControl(kQelScrollBarKind) {
    myTraversable = 0;
    SetTypeID(kQelIDScrollBar);
  }
  // Pixel geometry; orientation 0 vertical, 1 horizontal. A window bar
  // belongs to the frame of its parent screen window, which places it.
  cQelScrollBar(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t visible,
                std::int32_t orientation, std::int32_t isWindowBar = 0);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t value) override;
  std::int32_t value() override;
  void labelSet(const char *) override {}
  char *label() override { return nullptr; }
  void saveValue() override;
  void restoreValue() override;

  virtual void scrollMinSet(std::int32_t min);
  virtual void scrollMaxSet(std::int32_t max);
  virtual void pageIncrementSet(std::int32_t step) { myPageIncrement = step; }
  virtual std::int32_t scrollMin();
  virtual std::int32_t scrollMax();
  virtual std::int32_t pageIncrement() { return myPageIncrement; }
  virtual std::int32_t orientation() { return myOrientation; }
  // Sets range and page step together; an impossible combination is a
  // run-time error and changes nothing.
  virtual void calibrate(std::int32_t min, std::int32_t max, std::int32_t step, std::int32_t);

  // The language's forms (wcmethod.cpp): the sizes change only the
  // length along the bar.
  virtual std::int16_t uPageIncrement();
  virtual void uPageIncrementSet(std::int16_t step);
  void uConfigure(double x, double y, double width, double height) override;
  void uSizeSet(double width, double height) override;

  std::int32_t myOrientation = 0;
  std::int32_t myPageIncrement = 1;
  std::int32_t mySavedValue = 0, mySavedMin = 0, mySavedMax = 0, mySavedPageIncrement = 0;
  std::int32_t myThumbDragged = 0;
};

cQelScrollBar *Qel_ScrollBar(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t value, std::int32_t min, std::int32_t max,
                             std::int32_t visible, std::int32_t orientation, std::int32_t isWindowBar = 0);

#endif
