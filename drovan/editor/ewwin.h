// The edit window on the window layer: a native child window of class
// QELEDITWIN whose procedure turns keys, characters and the mouse into edit
// commands and selections, keeps the caret, and paints rows in six fonts;
// and the platform functions (Qel_EWEnv*) the engine reaches through it.
#ifndef DROVAN_EDITOR_EWWIN_H
#define DROVAN_EDITOR_EWWIN_H

#include "editor/ewscroll.h"

#include <cstdint>

class cQelWin32EditWindow : public cQelEditWindow {
public:
  void sizeSet(std::int32_t width, std::int32_t height) override;
  void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void handleWIN32Char(std::int32_t ch, std::int32_t flags) override;
  void handleWIN32SysColorChange() override;
  void cursorShapeSet(std::int32_t shape) override { myCursorShape = shape; }
  void valueSet(std::int32_t) override {}
  void labelSet(const char *) override {}
  std::int32_t value() override { return 0; }
  char *label() override { return nullptr; }

  // Records the native window made for the object and joins the parent.
  void attachWindow(HWND h, cQelWindow *parent);

  // Puts the input method's composition window at the caret (double-byte
  // mode only).
  virtual void placeCompositionWindow();
  virtual COLORREF specialColor() { return specialColorHolder; }
  virtual void specialColorSet(COLORREF color) { specialColorHolder = color; }

  HFONT normalFont = nullptr, specialFont = nullptr, superFont = nullptr, fatFont = nullptr,
        boldFont = nullptr, boldItalicFont = nullptr;
  COLORREF specialColorHolder = 0;
  std::int16_t fontCharWidth = 0, fontLineHeight = 0, fontAscent = 0;
  std::int32_t superWidth = 0, superHeight = 0, superAscent = 0;
  std::int32_t fatWidth = 0, fatHeight = 0, fatAscent = 0;
  std::int32_t lastMouseX = 0, lastMouseY = 0;
  std::int32_t caretX = 0, caretY = 0;
  std::int32_t caretWidth = 1, caretHeight = 0;
  std::int16_t caretShown = 0;
  // Bit 1: the left button is down in the window; bit 2: the pointer is
  // outside during a drag.
  std::int32_t mouseState = 0;
  std::int32_t timerId = 0;
  std::int32_t lastDoubleClickTime = 0;
  std::int16_t useBold = 0, specialBold = 0, specialItalic = 0;
  char *specialColorName = nullptr;
  std::int16_t hasSpecialColor = 0;
  // Set by WM_DESTROY: the engine's calls then leave the window alone.
  std::int16_t windowGone = 0;
  // The client-area size last set (Qel_EWEnvSetSize).
  std::int32_t clientWidth = 0, clientHeight = 0;
};

// A new edit window with a new document, at a pixel position in the
// parent's client area; the bars are existing scroll bars or null.
cQelWin32EditWindow *Qel_EditWindow(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int16_t tabWidth, std::int16_t mode,
                                    cQelScrollBar *verticalBar, cQelScrollBar *horizontalBar,
                                    std::int16_t scrollFlag, std::int16_t pointSize, std::int32_t visible);
// A second view of an existing document.
cQelWin32EditWindow *Qel_SecondaryEditWindow(cQelWindow *parent, std::int32_t x, std::int32_t y,
                                             std::int32_t width, std::int32_t height, std::int16_t tabWidth,
                                             std::int16_t mode, cQelScrollBar *verticalBar,
                                             cQelScrollBar *horizontalBar, std::int16_t scrollFlag,
                                             std::int16_t pointSize, std::int32_t visible, _EWEditDoc *doc);
// The cursor cell's top-left corner in screen coordinates, or (-1, -1)
// when its row is outside the view.
void Qel_EWGetCursorPos(cQelEditWindow *window, std::int32_t *x, std::int32_t *y);

#endif
