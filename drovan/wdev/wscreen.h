// cQelScreen: the display device (the language's cwCurrentScreen), whose
// metrics the "ScreenWidth", "ScreenHeight" and "AdjustFontMode"
// preferences can override.
#ifndef DROVAN_WDEV_WSCREEN_H
#define DROVAN_WDEV_WSCREEN_H

#include "wdev/wdevice.h"

constexpr short kQelTypeScreen = 146;

class cQelScreen : public cQelWenvDevice {
public:
  cQelScreen();
  static cQelScreen *create();

  std::int32_t Depth() override;
  std::int32_t Class() override;
  std::int32_t IsPostScript() override { return 0; }
  virtual void Destroy();

  void SetScreenMetrics();
  HBRUSH wndBkBrushGet() const;
  void wndBkBrushSet(HBRUSH brush);

  cQelContainer *myBkBrush = nullptr;
};

// The screen of the process (made on first use).
cQelScreen *Qel_CurrentScreen();

#endif
