// The colour models of the window drawing methods: HSV to RGB for
// colorHSVSet and RGB to HSV for colorHue and its companions. Levels are
// 0 to 1, hue is in degrees; a hue of -1 means no hue (a gray).
#ifndef DROVAN_UI_UCOLOUR_H
#define DROVAN_UI_UCOLOUR_H

struct QelRGB {
  double red, green, blue;
};

struct QelHSV {
  double hue, saturation, value;
};

// Raises the language's range error of the first level out of range, in
// the order red, blue, green.
void Qel_CheckRGBLevels(double red, double green, double blue);
// Raises the range error of hue (only when the saturation is not 0), then
// saturation, then value.
void Qel_CheckHSV(double hue, double saturation, double value);

// Both assume checked levels.
QelRGB Qel_HSVToRGB(double hue, double saturation, double value);
QelHSV Qel_RGBToHSV(double red, double green, double blue);

#endif
