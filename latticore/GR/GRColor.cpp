// cvmColor: colour specifications applied to a window's drawing port, and
// the conversions between red-green-blue and hue-saturation-value.
#include "GRColor.h"

#include <cmath>

#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// The built-in names and halftone screens, one row each.
struct Screen {
  // A row's position is its index in the lists handed out below, so reordering the rows changes
  // what an index held by a caller refers to.
  const char *name;
  // The angle stands before the density here, while cvmColor::init takes the density first.
  std::int32_t angle, density, levels;
};
constexpr Screen kScreens[] = {
    {"black", 40, 40, 42},   {"blue", 45, 55, 33}, {"cyan", 35, 85, 14},  {"green", 45, 106, 9},
    {"magenta", 25, 135, 6}, {"red", 5, 145, 5},   {"white", 40, 210, 3}, {"yellow", 10, 300, 2},
};
// Must equal the number of rows in kScreens, because the loops that build the lists run to it and
// not to the size of the table.
constexpr std::int32_t kScreenCount = 8;
// Row 2 has angle 35 and density 85, the same screen that cvmColor::create gives a new colour.
// Keep the two in step when either changes.
constexpr std::int32_t kDefaultGrayIndex = 2;
// Only the colour part of a window's drawing state is saved and restored.
constexpr std::int32_t kColorAttributes = cwRGBColor + cwGrayLevel + cwHalftoneAngle + cwHalftoneDensity;

double clamp01(double v) {
  // The negated test sends NaN to 0 along with the negative levels.
  if (!(v >= 0))
    return 0;
  return v > 1 ? 1 : v;
}

bool same(const char *a, const char *b) { return Qel_StringCompare(a ? a : "", b ? b : "") == 0; }

// The port a colour is applied to; a destroyed window refuses the call.
cQelPort *portOf(cQelWindow *win) {
  if (win->isDestroyed())
    Qel_RuntimeError("Attempt to call method of destroyed window");
  // The result may be null, so callers test it before they draw or save.
  return Qel_ActiveWindowPort(win);
}

// Builds a list from one column of kScreens, chosen by a pointer to member. Row i goes to index i,
// which keeps the angle, density and level lists aligned with each other and with the names.
cQelArray *longList(std::int32_t Screen::*field) {
  cQelArray *a = Qel_Array(kQelTypeLong, 0);
  for (std::int32_t i = 0; i < kScreenCount; ++i)
    a->set(static_cast<int>(kScreens[i].*field), i);
  return a;
}

} // namespace

dvRGB *dvRGB::create(double red, double green, double blue) {
  auto *c = Qel_CreateInstance<dvRGB>(gGrd_RGBID);
  c->red = red;
  c->green = green;
  c->blue = blue;
  return c;
}

dvHSV *dvHSV::create(double hue, double saturation, double value) {
  auto *c = Qel_CreateInstance<dvHSV>(gGrd_HSVID);
  c->hue = hue;
  c->saturation = saturation;
  c->value = value;
  return c;
}

dvRGB *HSVtoRGB(double h, double s, double v) {
  double r, g, b;
  // Without saturation the hue has no effect, and the three levels all equal the value. A NaN
  // saturation is treated the same way.
  if (s == 0 || std::isnan(s)) {
    r = g = b = v;
  } else {
    // A hue of 360 becomes 0, which is the same red, and so does any hue out of range or NaN. The
    // sector below is then from 0 to 5.
    if (!(h >= 0 && h < 360))
      h = 0;
    // Splits the circle into six sectors of 60 degrees, with f the way through the sector. For hue
    // 210, saturation 0.5 and value 0.8, h is 3.5, so i is 3 and f is 0.5; p is 0.4 and q is 0.6,
    // and case 3 gives red 0.4, green 0.6, blue 0.8.
    h /= 60;
    const int i = static_cast<int>(std::floor(h));
    const double f = h - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    // Sector 5, from 300 up to 360 degrees. As the default it also assures the compiler and the
    // reader that r, g and b are set on every path.
    default: r = v, g = p, b = q; break;
    }
  }
  return dvRGB::create(clamp01(r), clamp01(g), clamp01(b));
}

dvHSV *RGBtoHSV(double r, double g, double b) {
  const double max = (r >= g && r >= b) ? r : (g >= r && g >= b) ? g : b;
  const double min = (r <= g && r <= b) ? r : (g <= r && g <= b) ? g : b;
  const double value = max;
  // Black has a maximum of 0, and the test keeps it from dividing by zero.
  const double saturation = max > 0 ? (max - min) / max : 0;
  double hue = 0;
  if (saturation != 0) {
    const double d = max - min;
    // The largest level picks the part of the circle, and the other two give the offset in it.
    // Levels 0.4, 0.6 and 0.8 have blue on top: (0.4 - 0.6) / 0.4 + 4 is 3.5, or 210 degrees.
    // Comparing with == is exact because max is a copy of one of the three.
    if (r == max)
      hue = (g - b) / d;
    else if (g == max)
      hue = (b - r) / d + 2;
    else if (b == max)
      hue = (r - g) / d + 4;
    // With red on top and more blue than green the offset is negative. Levels 1, 0 and 0.5 give
    // -0.5, which becomes 5.5 and then 330 degrees.
    if (hue < 0)
      hue += 6;
    hue *= 60;
  }
  if (hue < 0)
    hue = 0;
  if (hue > 360)
    hue = 360;
  return dvHSV::create(hue, clamp01(saturation), clamp01(value));
}

// Leaves the graphics context null. init() creates it, so a colour has to pass through init()
// before its drawing state is saved or restored.
cvmColor::cvmColor()
    : myMode(gQel_NullString), myColorName(gQel_NullString), myGrayLevel(0), myGrayDensity(0), myGrayAngle(0),
      myRedLevel(0), myGreenLevel(0), myBlueLevel(0), myEnableColorName(1), myEnableGray(1),
      myEnableDesignerColor(1), myChange(0), myGraphicsContext(nullptr) {}

void cvmColor::init(char *colorName, char *mode, double grayLevel, double grayDensity, double grayAngle,
                    double redLevel, double greenLevel, double blueLevel) {
  colorNameSet(kGrdVirtual, colorName);
  modeSet(kGrdVirtual, mode);
  grayLevelSet(kGrdVirtual, grayLevel);
  grayDensitySet(kGrdVirtual, grayDensity);
  grayAngleSet(kGrdVirtual, grayAngle);
  redLevelSet(kGrdVirtual, redLevel);
  greenLevelSet(kGrdVirtual, greenLevel);
  blueLevelSet(kGrdVirtual, blueLevel);
  enable(kGrdVirtual, 1, 1, 1);
  myGraphicsContext = cQelGraphicsContext::create();
}

cvmColor *cvmColor::create() {
  auto *c = Qel_CreateInstance<cvmColor>(gGrd_ColorID);
  // The levels are set although the mode is "name", so a later switch to "gray" starts from level
  // 0.85, density 85 and angle 35, and a switch to "designer" starts from black.
  c->init(Qel_CopyString("black"), Qel_CopyString("name"), 0.85, 85, 35, 0, 0, 0);
  return c;
}

// Compares only what the current mode uses: two colours named "black" are equal even if their red
// levels differ. The enable flag of that mode counts as well, and levels must match exactly, with
// no tolerance.
std::int32_t cvmColor::isEqual(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_LONG("isEqual", 2, color);
  if (!color)
    return 0;
  char *mode = modeGet(kGrdVirtual);
  if (!same(mode, color->modeGet(kGrdVirtual)))
    return 0;
  if (same(mode, "name"))
    return enableColorNameGet(kGrdVirtual) == color->enableColorNameGet(kGrdVirtual) &&
           same(colorNameGet(kGrdVirtual), color->colorNameGet(kGrdVirtual));
  if (same(mode, "gray"))
    return enableGrayGet(kGrdVirtual) == color->enableGrayGet(kGrdVirtual) &&
           grayAngleGet(kGrdVirtual) == color->grayAngleGet(kGrdVirtual) &&
           grayLevelGet(kGrdVirtual) == color->grayLevelGet(kGrdVirtual) &&
           grayDensityGet(kGrdVirtual) == color->grayDensityGet(kGrdVirtual);
  if (same(mode, "designer"))
    return enableDesignerColorGet(kGrdVirtual) == color->enableDesignerColorGet(kGrdVirtual) &&
           redLevelGet(kGrdVirtual) == color->redLevelGet(kGrdVirtual) &&
           blueLevelGet(kGrdVirtual) == color->blueLevelGet(kGrdVirtual) &&
           greenLevelGet(kGrdVirtual) == color->greenLevelGet(kGrdVirtual);
  // A mode other than the three known ones is equal to nothing, even when both colours have it.
  return 0;
}

void cvmColor::changedSet(std::int32_t dispatch, std::int32_t change) {
  GRD_CALLUP_VOID("changedSet", 2, change);
  myChange = change;
}

std::int32_t cvmColor::changedGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("changedGet", 1);
  return myChange;
}

cvmColor *cvmColor::copyTo(std::int32_t dispatch, cvmColor *obj) {
  GRD_CALLUP_OBJECT(cvmColor, "copyTo", 2, obj);
  // Given no target, makes one with the defaults and then overwrites them. The mode, the name and
  // the levels are carried over; the enable flags, the change mark and the graphics context stay
  // the target's own.
  if (!obj)
    obj = create();
  obj->modeSet(kGrdVirtual, modeGet(kGrdVirtual));
  obj->colorNameSet(kGrdVirtual, colorNameGet(kGrdVirtual));
  obj->grayLevelSet(kGrdVirtual, grayLevelGet(kGrdVirtual));
  obj->grayDensitySet(kGrdVirtual, grayDensityGet(kGrdVirtual));
  obj->grayAngleSet(kGrdVirtual, grayAngleGet(kGrdVirtual));
  obj->redLevelSet(kGrdVirtual, redLevelGet(kGrdVirtual));
  obj->greenLevelSet(kGrdVirtual, greenLevelGet(kGrdVirtual));
  obj->blueLevelSet(kGrdVirtual, blueLevelGet(kGrdVirtual));
  return obj;
}

// The plain accessors: each forwards to an override, else reads or stores
// its field unchecked.
#define GRD_COLOR_GET(type, callup, name, field)                                                             \
  type cvmColor::name(std::int32_t dispatch) {                                                               \
    callup(#name, 1);                                                                                        \
    return field;                                                                                            \
  }
#define GRD_COLOR_SET(type, name, field)                                                                     \
  void cvmColor::name(std::int32_t dispatch, type v) {                                                       \
    GRD_CALLUP_VOID(#name, 2, v);                                                                            \
    field = v;                                                                                               \
  }

// The callup macro named in each line has to fit the return type beside it. The setters for the
// mode and the name are written out further down because they replace null, which the plain setter
// does not.
GRD_COLOR_GET(char *, GRD_CALLUP_STRING, modeGet, myMode)
GRD_COLOR_GET(char *, GRD_CALLUP_STRING, colorNameGet, myColorName)
GRD_COLOR_GET(double, GRD_CALLUP_DOUBLE, grayLevelGet, myGrayLevel)
GRD_COLOR_GET(double, GRD_CALLUP_DOUBLE, grayDensityGet, myGrayDensity)
GRD_COLOR_GET(double, GRD_CALLUP_DOUBLE, grayAngleGet, myGrayAngle)
GRD_COLOR_GET(double, GRD_CALLUP_DOUBLE, redLevelGet, myRedLevel)
GRD_COLOR_GET(double, GRD_CALLUP_DOUBLE, greenLevelGet, myGreenLevel)
GRD_COLOR_GET(double, GRD_CALLUP_DOUBLE, blueLevelGet, myBlueLevel)
GRD_COLOR_GET(std::int32_t, GRD_CALLUP_LONG, enableColorNameGet, myEnableColorName)
GRD_COLOR_GET(std::int32_t, GRD_CALLUP_LONG, enableGrayGet, myEnableGray)
GRD_COLOR_GET(std::int32_t, GRD_CALLUP_LONG, enableDesignerColorGet, myEnableDesignerColor)
GRD_COLOR_SET(double, grayLevelSet, myGrayLevel)
GRD_COLOR_SET(double, grayDensitySet, myGrayDensity)
GRD_COLOR_SET(double, grayAngleSet, myGrayAngle)
GRD_COLOR_SET(double, redLevelSet, myRedLevel)
GRD_COLOR_SET(double, greenLevelSet, myGreenLevel)
GRD_COLOR_SET(double, blueLevelSet, myBlueLevel)

void cvmColor::modeSet(std::int32_t dispatch, char *mode) {
  GRD_CALLUP_VOID("modeSet", 2, mode);
  // The text is not checked here. A mode that is none of "name", "gray" and "designer" shows up
  // later, when isEqual returns 0 and applyToWindow returns cFailure.
  myMode = mode ? mode : gQel_NullString;
}

void cvmColor::colorNameSet(std::int32_t dispatch, char *name) {
  GRD_CALLUP_VOID("colorNameSet", 2, name);
  myColorName = name ? name : gQel_NullString;
}

void cvmColor::enable(std::int32_t dispatch, std::int32_t colorName, std::int32_t gray,
                      std::int32_t designerColor) {
  GRD_CALLUP_VOID("enable", 4, colorName, gray, designerColor);
  myEnableColorName = colorName;
  myEnableGray = gray;
  myEnableDesignerColor = designerColor;
}

void cvmColor::saveToContext(std::int32_t dispatch, cQelWindow *win) {
  GRD_CALLUP_VOID("saveToContext", 2, win);
  if (!win)
    return;
  // Copies from the port into the colour's single context, and restoreFromContext copies back with
  // the same mask. A second save overwrites the first, so the pairs cannot be nested on one
  // colour.
  if (cQelPort *port = portOf(win))
    port->LoadIntoGC(myGraphicsContext, kColorAttributes);
}

void cvmColor::restoreFromContext(std::int32_t dispatch, cQelWindow *win) {
  GRD_CALLUP_VOID("restoreFromContext", 2, win);
  if (!win)
    return;
  if (cQelPort *port = portOf(win))
    port->SetFromGC(myGraphicsContext, kColorAttributes);
}

std::int32_t cvmColor::applyToWindow(std::int32_t dispatch, cQelWindow *win, std::int32_t restore) {
  GRD_CALLUP_LONG("applyToWindow", 3, win, restore);
  // Stays cFailure when there is no window or port, when the mode is unknown, or when the way it
  // names is switched off. A switched-off way does not fall back to another.
  std::int32_t result = cFailure;
  // Has to come before the port is changed, or the restore at the end would bring back the new
  // colour.
  if (restore && win)
    saveToContext(kGrdVirtual, win);
  char *mode = modeGet(kGrdVirtual);
  cQelPort *port = win ? portOf(win) : nullptr;
  if (enableColorNameGet(kGrdVirtual) && same(mode, "name")) {
    if (port)
      result = port->SetColor(colorNameGet(kGrdVirtual));
  } else if (enableGrayGet(kGrdVirtual) && same(mode, "gray")) {
    if (port) {
      port->SetGrayLevel(grayLevelGet(kGrdVirtual));
      port->SetHalftoneDensity(grayDensityGet(kGrdVirtual));
      // Only the outcome of this last call is returned; those of the level and the density are not
      // looked at.
      result = port->SetHalftoneAngle(grayAngleGet(kGrdVirtual));
    }
  } else if (enableDesignerColorGet(kGrdVirtual) && same(mode, "designer")) {
    if (port)
      result =
          port->SetRGBColor(redLevelGet(kGrdVirtual), greenLevelGet(kGrdVirtual), blueLevelGet(kGrdVirtual));
  }
  if (restore && win)
    restoreFromContext(kGrdVirtual, win);
  return result;
}

std::int32_t cvmColor::colorNameCountGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colorNameCountGet", 1);
  return kScreenCount;
}

cQelArray *cvmColor::colorNameListGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "colorNameListGet", 1);
  cQelArray *a = Qel_Array(kQelTypeString, 0);
  for (std::int32_t i = 0; i < kScreenCount; ++i)
    a->set(Qel_CopyString(kScreens[i].name), i);
  return a;
}

std::int32_t cvmColor::grayCountGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("grayCountGet", 1);
  return kScreenCount;
}

std::int32_t cvmColor::defaultGrayIndexGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("defaultGrayIndexGet", 1);
  return kDefaultGrayIndex;
}

cQelArray *cvmColor::angleListGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "angleListGet", 1);
  return longList(&Screen::angle);
}

cQelArray *cvmColor::densityListGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "densityListGet", 1);
  return longList(&Screen::density);
}

cQelArray *cvmColor::levelCountListGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "levelCountListGet", 1);
  return longList(&Screen::levels);
}
