// xScrollBar: the mapping between extended values and native positions.
#include "GRScrollbar.h"

#include <cmath>
#include <cstdlib>

#include "drovan/registration.h"
#include "drovan/system.h"

namespace {

constexpr const char *kSource = "GR/GRScrollbar";
// The native steps an extended range is spread over at most.
constexpr double kNativeSteps = 30000.0;

// The native bar is as thick as the system's bars, across its length: the
// grid lays its bars out by position and length alone, and a bar keeps
// the thickness it is made with.
std::int32_t nativeWidth(std::int32_t orientation) {
  return orientation == 0 ? gQel_StandardScrollBarWidth : 1;
}
std::int32_t nativeHeight(std::int32_t orientation) {
  return orientation == 0 ? 1 : gQel_StandardScrollBarHeight;
}

} // namespace

xScrollBar::xScrollBar(cQelWindow *parent, double x, double y, double width, double height,
                       std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t pageIncrement,
                       std::int32_t visible, std::int32_t orientation, std::int32_t softMaxLimit)
    : cQelScrollBar(parent, 0, 0, nativeWidth(orientation), nativeHeight(orientation), 0, 0, 99, 0,
                    orientation),
      mySoftMaxLimit(softMaxLimit), myScaling(1.0), myOffset(0), myMax(0), myMin(0), myPageIncr(10),
      myStoredPageIncr(0), myValue(0), myScaledValue(0), myDidPageIncrOccur(0) {
  // The native bar starts hidden with the range 0 to 99 and page 10.
  myPageIncrement = 10;
  uConfigure(x, y, width, height);
  xCalibrate(min, max, pageIncrement);
  myValue = value;
  xValueSet(kGrdVirtual, value);
  if (visible)
    show();
}

xScrollBar *xScrollBar::create(cQelWindow *parent, double x, double y, double width, double height,
                               std::int32_t value, std::int32_t min, std::int32_t max,
                               std::int32_t pageIncrement, std::int32_t visible, std::int32_t orientation,
                               std::int32_t softMaxLimit) {
  auto *b = Qel_CreateInstance<xScrollBar>(gGrd_ScrollBarID, parent, x, y, width, height, value, min, max,
                                           pageIncrement, visible, orientation, softMaxLimit);
  return b;
}

std::int32_t xScrollBar::toScaled(std::int32_t value) {
  // At most 30000 steps: a signed 16-bit position never wraps.
  double scaled = std::trunc((static_cast<double>(value) - myOffset) * myScaling + 0.5);
  return static_cast<std::int16_t>(static_cast<std::int32_t>(scaled));
}

std::int32_t xScrollBar::toExtended(std::int32_t scaled) {
  return static_cast<std::int32_t>(std::trunc(scaled / myScaling + 0.5)) + myOffset;
}

void xScrollBar::xCalibrate(std::int32_t min, std::int32_t max, std::int32_t pageIncr) {
  if (min > max)
    Qel_UserAssert(kSource, 202);
  myMin = min;
  myMax = max;
  myPageIncr = pageIncr;
  myOffset = min;
  double range = static_cast<double>(max) - min + 1;
  myScaling = range > kNativeSteps ? kNativeSteps / range : 1.0;
  // A page larger than the range waits until the range allows it.
  if (myPageIncr > range) {
    myStoredPageIncr = myPageIncr;
    myPageIncr = static_cast<std::int32_t>(range);
  } else if (myStoredPageIncr != 0 && myStoredPageIncr != myPageIncr && myStoredPageIncr <= range) {
    myPageIncr = myStoredPageIncr;
  }
  calibrate(0, toScaled(max), myPageIncr, 0);
  if (myValue < myMin)
    xValueSet(kGrdVirtual, myMin);
  else if (myValue > myMax)
    xValueSet(kGrdVirtual, myMax);
}

std::int32_t xScrollBar::xMax(std::int32_t dispatch) {
  GRD_CALLUP_LONG("xMax", 1);
  return myMax;
}

void xScrollBar::xMaxSet(std::int32_t dispatch, std::int32_t max) {
  GRD_CALLUP_VOID("xMaxSet", 2, max);
  xCalibrate(myMin, max, myPageIncr);
}

std::int32_t xScrollBar::xMin(std::int32_t dispatch) {
  GRD_CALLUP_LONG("xMin", 1);
  return myMin;
}

void xScrollBar::xMinSet(std::int32_t dispatch, std::int32_t min) {
  GRD_CALLUP_VOID("xMinSet", 2, min);
  xCalibrate(min, myMax, myPageIncr);
}

std::int32_t xScrollBar::xPageIncrement(std::int32_t dispatch) {
  GRD_CALLUP_LONG("xPageIncrement", 1);
  return myPageIncr;
}

void xScrollBar::xPageIncrementSet(std::int32_t dispatch, std::int32_t pageIncrement) {
  GRD_CALLUP_VOID("xPageIncrementSet", 2, pageIncrement);
  xCalibrate(myMin, myMax, pageIncrement);
}

std::int32_t xScrollBar::isPageIncr(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isPageIncr", 1);
  return myDidPageIncrOccur;
}

std::int32_t xScrollBar::xValue(std::int32_t dispatch) {
  GRD_CALLUP_LONG("xValue", 1);
  return myValue;
}

void xScrollBar::xValueSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("xValueSet", 2, value);
  if (value > myMax)
    value = myMax;
  myValue = value;
  std::int32_t scaled = toScaled(myValue);
  std::int32_t nativeMax = scrollMax();
  if (scaled > nativeMax)
    scaled = nativeMax;
  valueSet(scaled);
  myScaledValue = scaled;
  // Keep the value at three quarters of an open-ended range.
  if (mySoftMaxLimit && myMax > 0 && myValue >= 0.75 * myMax)
    xCalibrate(myMin,
               static_cast<std::int32_t>(std::trunc(myValue / static_cast<double>(myMax) / 0.75 * myMax)),
               myPageIncr);
}

std::int32_t xScrollBar::softMax(std::int32_t dispatch) {
  GRD_CALLUP_LONG("softMax", 1);
  return mySoftMaxLimit;
}

void xScrollBar::softMaxSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("softMaxSet", 2, value);
  mySoftMaxLimit = value;
}

void xScrollBar::xValueChanged(std::int32_t dispatch) {
  GRD_CALLUP_VOID("xValueChanged", 1);
  myDidPageIncrOccur = 0;
  std::int32_t native = value();
  std::int32_t delta = native - myScaledValue;
  if (std::abs(delta) == 1) {
    // A line step moves the value by one even on a scaled bar.
    myValue += delta;
    valueSet(toScaled(myValue));
    native = value();
  } else {
    myValue = toExtended(native);
  }
  if (std::abs(delta) == myPageIncr)
    myDidPageIncrOccur = 1;
  myScaledValue = native;
}
