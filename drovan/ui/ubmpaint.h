// cQelWenvBitmapEditor: the Win32 form of the bitmap editor. It lays out
// the dialog's controls and draws the grid and the two previews directly
// with GDI on three drawing areas that have no port.
#ifndef DROVAN_UI_UBMPAINT_H
#define DROVAN_UI_UBMPAINT_H

#include "ui/ubmedit.h"

class cQelWenvBitmapEditor : public cQelBitmapEditor {
public:
  cQelWenvBitmapEditor(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height);

  void redrawBitmaps(cQelDrawingArea *area) override;
  void drawBit(int row, int column) override;

private:
  void createControls();
};

// Always 400 by 360 pixels at (x, y); the two last values are not used.
cQelBitmapEditor *Qel_NewBitmapEditor(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                      std::int32_t y, std::int32_t, std::int32_t);

#endif
