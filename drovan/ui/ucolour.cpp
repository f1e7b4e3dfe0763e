// HSV and RGB as the window drawing methods convert them.
#include "ui/ucolour.h"

#include "corelang/error.h"

namespace {

// Checks colour levels and converts between RGB and HSV. The checks raise the language's error at
// the first bad level; the conversions test nothing themselves, so callers run the checks first.
// Grays have no hue: the way in ignores it, the way back answers -1.
bool outOfUnit(double level) { return level < 0 || level > 1; }

} // namespace

void Qel_CheckRGBLevels(double red, double green, double blue) {
  // Blue is checked before green, as programs have always seen it.
  if (outOfUnit(red))
    Qel_RuntimeError("red level out of range (must be between zero and 1)");
  if (outOfUnit(blue))
    Qel_RuntimeError("blue level out of range (must be between zero and 1)");
  if (outOfUnit(green))
    Qel_RuntimeError("green level out of range (must be between zero and 1)");
}

void Qel_CheckHSV(double hue, double saturation, double value) {
  if (saturation != 0 && (hue < 0 || hue > 360))
    Qel_RuntimeError("HSV hue out of range (must be between zero and 360)");
  if (outOfUnit(saturation))
    Qel_RuntimeError("HSV saturation out of range (must be between zero and 1)");
  if (outOfUnit(value))
    Qel_RuntimeError("HSV value out of range (must be between zero and 1)");
}

QelRGB Qel_HSVToRGB(double hue, double saturation, double value) {
  if (saturation == 0)
    return {value, value, value};
  // 360 degrees is the same red as 0 and would otherwise give sector 6.
  if (hue >= 360)
    hue = 0;
  double h = hue / 60;
  // The sector of the colour circle. Hue 210, saturation 0.5, value 0.8 give h 3.5, i 3, f 0.5, p
  // 0.4 and q 0.6, so the answer is {0.4, 0.6, 0.8}.
  int i = static_cast<int>(h);
  double f = h - i;
  double p = value * (1 - saturation);
  double q = value * (1 - saturation * f);
  double t = value * (1 - saturation * (1 - f));
  switch (i) {
  case 0: return {value, t, p};
  case 1: return {q, value, p};
  case 2: return {p, value, t};
  case 3: return {p, q, value};
  case 4: return {t, p, value};
  default: return {value, p, q};
  }
}

QelHSV Qel_RGBToHSV(double r, double g, double b) {
  double max = (r >= g && r >= b) ? r : (g >= r && g >= b) ? g : b;
  double min = (r <= g && r <= b) ? r : (g <= r && g <= b) ? g : b;
  // Black has max 0; the test avoids dividing by it.
  QelHSV hsv{-1, max > 0 ? (max - min) / max : 0, max};
  if (hsv.saturation == 0)
    return hsv;
  double d = max - min;
  // {0.4, 0.6, 0.8} gives -0.2 / 0.4 + 4 = 3.5, which is 210 degrees. Only the red case can turn
  // negative.
  double hue = r == max ? (g - b) / d : g == max ? (b - r) / d + 2 : (r - g) / d + 4;
  if (hue < 0)
    hue += 6;
  hsv.hue = hue * 60;
  return hsv;
}
