// cQelIcon (kind 11): an icon of the program's resources in a window of the
// toolkit's own class "QELICON". It reports presses, releases and drags of
// the left button to its parent, and shows itself inverted while pressed.
#ifndef DROVAN_WINENV_WICON_H
#define DROVAN_WINENV_WICON_H

#include "winenv/wcontrol.h"

class cQelIcon : public cQelControl {
public:
  // Pixel geometry (no defaults). Without a name, iconId names the icon.
  cQelIcon(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
           std::int32_t iconId, const char *iconName, std::int32_t visible);

  void labelSet(const char *) override {}
  char *label() override { return nullptr; }
  // 1 when an icon was loaded.
  virtual std::int32_t IsLoaded();
  // Inverts the window on the screen: a second call restores it.
  virtual void Invert();

  HICON myIconHandleGet() const;
  void myIconHandleSet(HICON icon);

  std::int32_t myIconId = 0;
  cQelContainer *myIconHandle = nullptr;

private:
  void registerWIN32Class(HINSTANCE instance);
};

cQelIcon *Qel_Icon(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t iconId, const char *iconName, std::int32_t visible);

#endif
