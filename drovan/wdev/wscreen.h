// cQelScreen: the display device (the language's cwCurrentScreen), whose
// metrics the "ScreenWidth", "ScreenHeight" and "AdjustFontMode"
// preferences can override.
#ifndef DROVAN_WDEV_WSCREEN_H
#define DROVAN_WDEV_WSCREEN_H

#include "wdev/wdevice.h"

class cQelScreenWindow;

constexpr short kQelTypeScreen = 146;

class cQelScreen : public cQelWenvDevice {
public:
  cQelScreen();
  static cQelScreen *create();

  std::int32_t Depth() override;
  std::int32_t Class() override;
  std::int32_t IsPostScript() override { return 0; }
  // The character unit is measured on its first use.
  double XScale(int unit) override;
  double YScale(int unit) override;
  virtual void Destroy();

  void SetScreenMetrics();
  // The colour dialog over `window`: 0 for Cancel, and with `useInitial`
  // also for OK on the unchanged colour; otherwise the levels (0 to 1) are
  // set and the answer is non-zero. The two texts are not used.
  std::int32_t PickColor(cQelScreenWindow *window, const char *, const char *, double *red, double *green,
                         double *blue, std::int32_t useInitial);
  HBRUSH wndBkBrushGet() const;
  void wndBkBrushSet(HBRUSH brush);

  cQelContainer *myBkBrush = nullptr;
  // The font whose height is the character unit while it is not measured
  // yet; null once it is.
  cQelContainer *myCharacterFont = nullptr;

private:
  void measureCharacters();
};

// The controls' default font is the toolkit's: SetScreenMetrics asks it to
// make the font again for a new font factor (the old one stays with the
// controls that use it) and takes its text height as the character unit.
// The top of the library installs the toolkit's entry; null until then.
void Qel_InstallControlFontMaker(HFONT (*remake)(double fontFactor));

// The screen of the process (made on first use).
cQelScreen *Qel_CurrentScreen();

// The screen device object of start-up (gQel->Screen), and the release of
// the devices at shutdown.
cQelObject *Qel_UserScreen();
void Qel_wCleanupDevices();

#endif
