// cQelPushButton: a push button (kind 0) over the "BUTTON" class, with the
// default-button look; it reports arm (119) on a press in language windows
// and a click (103) to its parent.
#ifndef DROVAN_WINENV_WPUSHB_H
#define DROVAN_WINENV_WPUSHB_H

#include "winenv/wcontrol.h"

class cQelPushButton : public cQelControl {
public:
  // A button whose window is made by the caller.
  cQelPushButton() : cQelControl(kQelPushButtonKind) { SetTypeID(kQelIDPushButton); }
  // Pixel geometry; -1 for a width or height asks for 60 or 24.
  cQelPushButton(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void saveValue() override;
  void restoreValue() override;
  void focusSet() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;
  void calcWIN32BitmapRect(RECT *rect) override;

  // Drawn as the default button (1) or not (0); 1 also makes it the
  // window's current default.
  virtual void defaultSet(std::int32_t on);
  // Reports a click as if the user pressed it.
  virtual void activate();

  std::int32_t myIsDefault = 0;
  std::int16_t myPressed = 0;
  char *mySavedLabel = nullptr;

private:
  void notifyUpwards();
  bool showsPressed();
};

cQelPushButton *Qel_PushButton(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible);

#endif
