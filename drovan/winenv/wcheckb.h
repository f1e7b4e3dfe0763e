// cQelCheckBox: a check box (kind 1) over a "BUTTON" of style BS_CHECKBOX;
// the control toggles it and reports value changed (100).
#ifndef DROVAN_WINENV_WCHECKB_H
#define DROVAN_WINENV_WCHECKB_H

#include "winenv/wcontrol.h"

class cQelCheckBox : public cQelControl {
public:
  // Pixel geometry; -1 for a width or height asks for 60 or 20.
  cQelCheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t value, std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t value) override;
  std::int32_t value() override;
  void saveValue() override;
  void restoreValue() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;

  std::int32_t mySavedValue = 0;
  char *mySavedLabel = nullptr;
  std::int32_t myPressedValue = 0;

private:
  void report(std::int32_t value);
};

cQelCheckBox *Qel_CheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t value, std::int32_t visible);

#endif
