// cQelStaticText (kind 5): a label over the "STATIC" class, aligned left,
// centred or right, with or without word wrap. cQelSeparator (kind 6): a
// 2-pixel line. Neither takes part in keyboard traversal.
#ifndef DROVAN_WINENV_WSTATICT_H
#define DROVAN_WINENV_WSTATICT_H

#include "winenv/wcontrol.h"

class cQelStaticText : public cQelControl {
public:
  // Pixel geometry; -1 for a width or height asks for 60 or 20.
  cQelStaticText(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 std::int32_t visible, std::int32_t wordWrap);

  void saveValue() override;
  void restoreValue() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;
  // cwWindowAlignment: 0 left, 1 centre, 2 right.
  virtual void alignmentSet(std::int32_t alignment);
  virtual std::int32_t alignment() { return myAlignment; }
  // The language's forms (wcmethod.cpp): the code checked for 0 to 2.
  virtual void uAlignmentSet(std::int32_t code);
  virtual std::int32_t uAlignment();
  virtual void wordWrapSet(std::int32_t wrap);
  virtual std::int32_t wordWrap() { return myWordWrap; }

  std::int32_t myAlignment = 0;
  std::int32_t myWordWrap = 0;
  char *mySavedLabel = nullptr;
};

cQelStaticText *Qel_StaticText(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible, std::int32_t wordWrap);

class cQelSeparator : public cQelControl {
public:
  // A vertical line is 2 pixels wide, a horizontal one 2 pixels high.
  cQelSeparator(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t vertical, std::int32_t visible);

  LRESULT handleWIN32Message(UINT, WPARAM, LPARAM) override { return 1; }
  void labelSet(const char *) override {}

  // The language's sizes (wcmethod.cpp): only the length along the line
  // changes.
  void uConfigure(double x, double y, double width, double height) override;
  void uSizeSet(double width, double height) override;
  char *label() override { return nullptr; }

  std::int16_t myVertical = 0;
};

cQelSeparator *Qel_Separator(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t vertical, std::int32_t visible);

#endif
