// xScrollBar: a scroll bar whose position is a 32-bit value in any range,
// over a native bar that takes only 16-bit positions. The range is mapped
// onto at most 30000 native steps; a line step always moves the value by
// one, however the range is scaled. With a soft maximum the range grows
// as the value nears its end, for lists whose length is open.
#ifndef LATTICORE_GR_GRSCROLLBAR_H
#define LATTICORE_GR_GRSCROLLBAR_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/controls.h"

class xScrollBar : public cQelScrollBar {
public:
  // Geometry in the parent's user units; orientation 0 vertical.
  xScrollBar(cQelWindow *parent, double x, double y, double width, double height, std::int32_t value,
             std::int32_t min, std::int32_t max, std::int32_t pageIncrement, std::int32_t visible,
             std::int32_t orientation, std::int32_t softMaxLimit);
  static xScrollBar *create(cQelWindow *parent, double x, double y, double width, double height,
                            std::int32_t value, std::int32_t min, std::int32_t max,
                            std::int32_t pageIncrement, std::int32_t visible, std::int32_t orientation,
                            std::int32_t softMaxLimit);

  virtual std::int32_t xMax(std::int32_t dispatch);
  virtual void xMaxSet(std::int32_t dispatch, std::int32_t max);
  virtual std::int32_t xMin(std::int32_t dispatch);
  virtual void xMinSet(std::int32_t dispatch, std::int32_t min);
  virtual std::int32_t xPageIncrement(std::int32_t dispatch);
  virtual void xPageIncrementSet(std::int32_t dispatch, std::int32_t pageIncrement);
  virtual std::int32_t isPageIncr(std::int32_t dispatch);
  virtual std::int32_t xValue(std::int32_t dispatch);
  virtual void xValueSet(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t softMax(std::int32_t dispatch);
  virtual void softMaxSet(std::int32_t dispatch, std::int32_t value);
  // After the native bar reported a scroll or drag: the extended value
  // follows the native position.
  virtual void xValueChanged(std::int32_t dispatch);
  virtual void xCalibrate(std::int32_t min, std::int32_t max, std::int32_t pageIncr);
  virtual std::int32_t toExtended(std::int32_t scaled);
  virtual std::int32_t toScaled(std::int32_t value);

  std::int32_t mySoftMaxLimit;
  double myScaling;
  std::int32_t myOffset;
  std::int32_t myMax;
  std::int32_t myMin;
  std::int32_t myPageIncr;
  std::int32_t myStoredPageIncr;
  std::int32_t myValue;
  std::int32_t myScaledValue;
  std::int32_t myDidPageIncrOccur;
};

#endif
