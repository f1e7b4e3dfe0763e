// cQelRadioButton (kind 2) and cQelRadioButtonBox (kind 8): radio buttons
// placed in a row or a column of their box, which keeps at most one of
// them on.
#ifndef DROVAN_WINENV_WRADIO_H
#define DROVAN_WINENV_WRADIO_H

#include "winenv/wgroupb.h"

class cQelRadioButtonBox;

class cQelRadioButton : public cQelControl {
public:
  // The box places the button (x and y are not used); -1 for a width or
  // height asks for 60 or 20.
  cQelRadioButton(cQelRadioButtonBox *box, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::int32_t value, std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t value) override;
  void labelSet(const char *text) override;
  std::int32_t value() override;
  void saveValue() override;
  void restoreValue() override;
  void handleWIN32Destroy() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;
  void destroy() override;

  char *mySavedLabel = nullptr;
  std::int16_t myGapClosed = 0;

private:
  cQelRadioButtonBox *box();
  void closeGap();
};

class cQelRadioButtonBox : public cQelGroupBox {
public:
  // orientation: 0 a row, 1 a column, 2 none.
  cQelRadioButtonBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, std::int32_t orientation, std::int32_t hasBorder,
                     std::int32_t visible);

  void saveValue() override;
  void restoreValue() override;
  virtual void orientationSet(std::int32_t o) { myOrientation = static_cast<std::int16_t>(o); }
  virtual void marginSet(std::int32_t m);
  virtual void spacingSet(std::int32_t s) { mySpacing = static_cast<std::int16_t>(s); }
  virtual std::int32_t orientation() { return myOrientation; }
  virtual std::int32_t margin() { return myVerticalMargin; }
  virtual std::int32_t spacing() { return mySpacing; }
  // Fits the box around its buttons.
  virtual void calcSize();

  std::int16_t myOrientation = 1;
  std::int16_t myVerticalMargin = 2;
  std::int16_t myHorizontalMargin = 2;
  std::int16_t mySpacing = 2;
  cQelRadioButton *mySelected = nullptr;
  cQelRadioButton *mySavedSelected = nullptr;

protected:
  cQelWindow *traversalStart() override { return mySelected; }
};

cQelRadioButton *Qel_RadioButton(cQelRadioButtonBox *box, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t value, std::int32_t visible);
cQelRadioButtonBox *Qel_RadioButtonBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::int32_t orientation, std::int32_t hasBorder,
                                       std::int32_t visible);

#endif
