// cQelBitmapEditor: the bitmap editor dialog of the language layer. It
// holds the bits of a monochrome bitmap of 16 by 16 or 32 by 32 and handles
// the dialog's events: cell presses and drags, Clear All, Set All, Draw
// Line, the size choice, OK and Cancel. A window-system form lays out the
// controls and draws (redrawBitmaps, drawBit); here they draw nothing.
#ifndef DROVAN_UI_UBMEDIT_H
#define DROVAN_UI_UBMEDIT_H

#include "winenv/wdlg.h"

#include <cstdint>

class cQelDrawingArea;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelStaticText;

class cQelBitmapEditor : public cQelDialogWindow {
public:
  cQelBitmapEditor(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height, std::int32_t flag);

  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  // Null redraws all three areas.
  virtual void redrawBitmaps(cQelDrawingArea *) {}
  virtual void drawBit(int, int) {}

  // The distance of cells in the edit area: (width - 33) / 32 + 1 pixels,
  // doubled for 16 by 16.
  std::int32_t cellPitch();
  // The cell under a pixel of the edit area; false outside the bitmap.
  bool cellAt(std::int32_t x, std::int32_t y, int *row, int *column);
  // Changes a bit and draws it when it changed.
  void changeBit(int row, int column, bool on);
  // The bits in and out as longs, most significant bit first, row after
  // row: 8 longs for 16 by 16, 32 for 32 by 32.
  void bitsSet(const std::int32_t *bits, std::int32_t size);
  void bits(std::int32_t *out);

  cQelDrawingArea *myEditArea = nullptr;
  cQelDrawingArea *myPreviewArea = nullptr;
  cQelDrawingArea *myInversePreviewArea = nullptr;
  cQelPushButton *myClearAllButton = nullptr;
  cQelPushButton *mySetAllButton = nullptr;
  cQelPushButton *myDrawLineButton = nullptr;
  cQelPushButton *myOKButton = nullptr;
  cQelPushButton *myCancelButton = nullptr;
  cQelStaticText *mySizeText = nullptr;
  cQelRadioButtonBox *mySizeBox = nullptr;
  cQelRadioButton *mySize16Button = nullptr;
  cQelRadioButton *mySize32Button = nullptr;
  std::int32_t myStatus = 0;
  std::int32_t myBitmapSize = 16;
  unsigned char myBits[32][32] = {};
  std::int32_t myLastRow = -1, myLastColumn = -1;

protected:
  // Set once the controls exist: the size buttons redraw only then.
  bool myReady = false;

private:
  // The states of Draw Line: off, waiting for the first pick, the first
  // pick's button held, waiting for the second pick, its button held.
  enum LineMode : std::int32_t { kLineOff, kLineStart, kLineDragging, kLineEnd, kLineRelease };
  void handleEditMouse(std::int32_t message, std::int32_t x, std::int32_t y, std::int32_t modifiers);
  void handleLineMouse(std::int32_t message, std::int32_t x, std::int32_t y, bool inside, int row,
                       int column);
  void drawLineBits(int row0, int column0, int row1, int column1);
  void rubberLine(bool show);
  std::int32_t myLineMode = kLineOff;
  std::int32_t myLineRow = 0, myLineColumn = 0;
  std::int32_t myRubberX0 = 0, myRubberY0 = 0, myRubberX1 = 0, myRubberY1 = 0;
  bool myRubberShown = false;
  std::int32_t myDragModifiers = 0;
};

// The bitmap editing of the language: edits `bits` (packed as bitsSet
// takes them; null for none) of `*size` cells a side (16 or 32, 0 for a new
// 32 by 32 icon) in a modal editor titled "Bitmap Editor". After OK it
// answers the edited words (valid until the next call) and sets `*size` to
// the size chosen; after Cancel null.
std::int32_t *Qel_EditBitmap(cQelScreenWindow *owner, std::int32_t *bits, std::int32_t *size);

#endif
