// cQelBitmapEditor: the bits and the events of the bitmap editor, and the
// language's bitmap editing function.
#include "ui/ubmedit.h"

#include "corelang/error.h"
#include "graphics/point.h"
#include "ui/ubmpaint.h"
#include "winenv/wdrarea.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"

#include <cstdlib>
#include <cstring>

cQelBitmapEditor::cQelBitmapEditor(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                   std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t flag)
    : cQelDialogWindow(parent, title, x, y, width, height, 0, flag, 0) {
  myStatus = 0;
}

std::int32_t cQelBitmapEditor::cellPitch() {
  std::int32_t w = myEditArea ? myEditArea->wWidth() : 289;
  std::int32_t p = (w - 33) / 32 + 1;
  return myBitmapSize == 16 ? 2 * p : p;
}

bool cQelBitmapEditor::cellAt(std::int32_t x, std::int32_t y, int *row, int *column) {
  std::int32_t p = cellPitch();
  if (x < 0 || y < 0 || p <= 0)
    return false;
  *row = y / p;
  *column = x / p;
  return *row < myBitmapSize && *column < myBitmapSize;
}

void cQelBitmapEditor::changeBit(int row, int column, bool on) {
  if ((myBits[row][column] != 0) == on)
    return;
  myBits[row][column] = on ? 1 : 0;
  drawBit(row, column);
}

void cQelBitmapEditor::bitsSet(const std::int32_t *bits, std::int32_t size) {
  std::memset(myBits, 0, sizeof myBits);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      int i = r * size + c;
      myBits[r][c] = (static_cast<std::uint32_t>(bits[i / 32]) >> (31 - i % 32)) & 1;
    }
}

void cQelBitmapEditor::bits(std::int32_t *out) {
  int n = myBitmapSize * myBitmapSize / 32;
  std::memset(out, 0, sizeof(std::int32_t) * n);
  for (int r = 0; r < myBitmapSize; ++r)
    for (int c = 0; c < myBitmapSize; ++c) {
      int i = r * myBitmapSize + c;
      if (myBits[r][c])
        out[i / 32] =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(out[i / 32]) | 1u << (31 - i % 32));
    }
}

// The bits of a straight line between two cells, each drawn: both ends,
// then one cell per step along the longer axis, the other coordinate
// rounded half up (so the line from (0,0) to (2,8) takes row 1 at column 2).
void cQelBitmapEditor::drawLineBits(int r0, int c0, int r1, int c1) {
  changeBit(r0, c0, true);
  changeBit(r1, c1, true);
  int drow = r1 - r0, dcol = c1 - c0;
  if (std::abs(drow) < std::abs(dcol)) {
    int step = dcol > 0 ? 1 : -1;
    for (int c = c0 + step; c != c1; c += step)
      changeBit(static_cast<int>(r0 + static_cast<double>(c - c0) * drow / dcol + 0.5), c, true);
    return;
  }
  int step = drow > 0 ? 1 : -1;
  for (int r = r0 + step; r != r1 && drow != 0; r += step)
    changeBit(r, static_cast<int>(c0 + static_cast<double>(r - r0) * dcol / drow + 0.5), true);
}

// The rubber line of Draw Line, drawn in XOR so that drawing it again
// takes it away.
void cQelBitmapEditor::rubberLine(bool show) {
  if (myRubberShown == show || !myEditArea)
    return;
  HWND h = myEditArea->toWindowHandle();
  HDC dc = GetDC(h);
  int old = SetROP2(dc, R2_NOT);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, myRubberX0, myRubberY0, nullptr);
  LineTo(dc, myRubberX1, myRubberY1);
  SelectObject(dc, pen);
  SetROP2(dc, old);
  ReleaseDC(h, dc);
  myRubberShown = show;
}

// Draw Line takes two picks, each a click: the first sets the start cell,
// the second the end cell, then the cells between are set. A press dragged
// to another cell and released there draws the line at once. A pick
// outside the cells ends the tool.
void cQelBitmapEditor::handleLineMouse(std::int32_t message, std::int32_t x, std::int32_t y, bool inside,
                                       int row, int column) {
  switch (myLineMode) {
  case kLineStart:
    if (message != kQelMouseDownEvent)
      return;
    if (!inside) {
      myLineMode = kLineOff;
      return;
    }
    myLineMode = kLineDragging;
    myLineRow = row;
    myLineColumn = column;
    myRubberX0 = myRubberX1 = column * cellPitch() + cellPitch() / 2;
    myRubberY0 = myRubberY1 = row * cellPitch() + cellPitch() / 2;
    return;
  case kLineDragging:
    if (message == kQelMouseMotionEvent) {
      rubberLine(false);
      myRubberX1 = x;
      myRubberY1 = y;
      rubberLine(true);
      return;
    }
    if (message != kQelMouseUpEvent)
      return;
    rubberLine(false);
    if (inside && (row != myLineRow || column != myLineColumn)) {
      myLineMode = kLineOff;
      drawLineBits(myLineRow, myLineColumn, row, column);
      return;
    }
    // A click: the start cell is set, the end cell is the next pick.
    changeBit(myLineRow, myLineColumn, true);
    myLineMode = kLineEnd;
    return;
  case kLineEnd:
    if (message != kQelMouseDownEvent)
      return;
    // The release of this press ends the tool; it changes no cell.
    myLineMode = kLineRelease;
    if (inside)
      drawLineBits(myLineRow, myLineColumn, row, column);
    return;
  case kLineRelease:
    if (message == kQelMouseUpEvent)
      myLineMode = kLineOff;
    return;
  default: myLineMode = kLineOff; return;
  }
}

void cQelBitmapEditor::handleEditMouse(std::int32_t message, std::int32_t x, std::int32_t y,
                                       std::int32_t modifiers) {
  int row = 0, column = 0;
  bool inside = cellAt(x, y, &row, &column);
  if (myLineMode != kLineOff)
    return handleLineMouse(message, x, y, inside, row, column);
  if (message == kQelMouseUpEvent) {
    myLastRow = myLastColumn = -1;
    return;
  }
  if (message == kQelMouseDownEvent)
    myDragModifiers = modifiers;
  if (!inside || (row == myLastRow && column == myLastColumn))
    return;
  // A drag changes each cell once, as it enters it.
  myLastRow = row;
  myLastColumn = column;
  if (myDragModifiers & 1)
    changeBit(row, column, true);
  else if (myDragModifiers & 2)
    changeBit(row, column, false);
  else
    changeBit(row, column, !myBits[row][column]);
}

void cQelBitmapEditor::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param,
                                         void *data) {
  if (child == myEditArea || child == myPreviewArea || child == myInversePreviewArea) {
    if (message == kQelUpdateEvent) {
      redrawBitmaps(static_cast<cQelDrawingArea *>(child));
    } else if (child == myEditArea && data) {
      auto *point = static_cast<cQelPoint *>(data);
      handleEditMouse(message, static_cast<std::int32_t>(point->X()), static_cast<std::int32_t>(point->Y()),
                      param);
    }
    return;
  }
  if (child == mySize16Button || child == mySize32Button) {
    if (message == kQelValueChangedEvent) {
      myBitmapSize = child == mySize16Button ? 16 : 32;
      if (myReady)
        redrawBitmaps(nullptr);
    }
    return;
  }
  if (message != kQelClickEvent)
    return;
  // Any button ends a line still waiting for its picks.
  myLineMode = child == myDrawLineButton ? kLineStart : kLineOff;
  if (child == myClearAllButton || child == mySetAllButton) {
    std::memset(myBits, child == mySetAllButton ? 1 : 0, sizeof myBits);
    redrawBitmaps(nullptr);
  } else if (child == myOKButton || child == myCancelButton) {
    myStatus = child == myOKButton ? 1 : 0;
    endModal();
  }
}

std::int32_t *Qel_EditBitmap(cQelScreenWindow *owner, std::int32_t *bits, std::int32_t *size) {
  // A new icon starts at 16 by 16 whatever size the caller holds.
  if (!bits)
    *size = 16;
  QEL_ASSERT(*size == 16 || *size == 32, "ubmedit", 40);
  cQelBitmapEditor *editor = Qel_NewBitmapEditor(owner, "Bitmap Editor", 0, 0, 0, 0);
  editor->myBitmapSize = *size;
  (*size == 16 ? editor->mySize16Button : editor->mySize32Button)->valueSet(1);
  if (bits)
    editor->bitsSet(bits, *size);
  editor->doModal();
  static std::int32_t edited[32];
  bool ok = editor->myStatus != 0;
  if (ok) {
    *size = editor->myBitmapSize;
    editor->bits(edited);
  }
  editor->destroy();
  return ok ? edited : nullptr;
}
