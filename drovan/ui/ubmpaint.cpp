// cQelWenvBitmapEditor: the layout of the bitmap editor and its drawing of
// the enlarged grid and the two previews.
#include "ui/ubmpaint.h"

#include "graphics/point.h"
#include "winenv/wdrarea.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wstatict.h"

namespace {

// Lays out the bitmap editor's controls and paints the bits of myBits in three areas: enlarged
// cells with a grid, a preview of one pixel a bit, and the same preview with ink and paper
// exchanged. The full redraw and the drawing of one bit both work through a Painter, which holds
// the device contexts, and a Geometry, which gives the positions, so they must place a cell by the
// same formulas. All three areas must exist before either runs.
constexpr std::int32_t kEditorWidth = 400, kEditorHeight = 360;

// Cell pitch, cell size and preview offset for an edit area `width` wide.
struct Geometry {
  // `p` is the distance from cell to cell, `s` the side of the filled square and `o` the margin of
  // the previews. The grid line takes one pixel, so p is s + 1.
  int p, s, o;
};

// For an edit area of 289 pixels c is 256 / 32 = 8, so size 32 gives {9, 8, 4} and size 16 gives
// {18, 17, 12}; the last grid line is at 288 in both. The pitch has to equal that of cellPitch(),
// or a press would change another cell than the one drawn under it.
Geometry geometry(std::int32_t width, std::int32_t size) {
  int c = (width - 33) / 32;
  return size == 32 ? Geometry{c + 1, c, 4} : Geometry{2 * c + 2, 2 * c + 1, 12};
}

// The three areas' contexts and the colours, for one drawing call.
class Painter {
public:
  explicit Painter(cQelBitmapEditor *e) {
    areas_[0] = e->myEditArea;
    areas_[1] = e->myPreviewArea;
    areas_[2] = e->myInversePreviewArea;
    ink_ = GetSysColor(COLOR_BTNTEXT);
    paper_ = GetSysColor(COLOR_BTNFACE);
    inkBrush_ = CreateSolidBrush(ink_);
    paperBrush_ = CreateSolidBrush(paper_);
    backdropBrush_ = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    pen_ = CreatePen(PS_SOLID, 1, ink_);
    for (int i = 0; i < 3; ++i) {
      dc_[i] = GetDC(areas_[i]->toWindowHandle());
      oldPen_[i] = SelectObject(dc_[i], pen_);
      oldBrush_[i] = SelectObject(dc_[i], inkBrush_);
    }
  }
  // The old pen and brush go back first, since GDI does not delete an object that is still
  // selected into a device context.
  ~Painter() {
    for (int i = 0; i < 3; ++i) {
      SelectObject(dc_[i], oldPen_[i]);
      SelectObject(dc_[i], oldBrush_[i]);
      ReleaseDC(areas_[i]->toWindowHandle(), dc_[i]);
    }
    DeleteObject(inkBrush_);
    DeleteObject(paperBrush_);
    DeleteObject(backdropBrush_);
    DeleteObject(pen_);
  }
  HDC dc(int i) const { return dc_[i]; }
  cQelDrawingArea *area(int i) const { return areas_[i]; }
  void fill(int i, int x, int y, int w, int h, bool ink) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc_[i], &r, ink ? inkBrush_ : paperBrush_);
  }
  void fillBackdrop(int i, const RECT &r) { FillRect(dc_[i], &r, backdropBrush_); }
  void pixel(int i, int x, int y, bool ink) { SetPixel(dc_[i], x, y, ink ? ink_ : paper_); }

private:
  cQelDrawingArea *areas_[3];
  HDC dc_[3];
  HGDIOBJ oldPen_[3], oldBrush_[3];
  COLORREF ink_, paper_;
  HBRUSH inkBrush_, paperBrush_, backdropBrush_;
  HPEN pen_;
};

// Indexes into the Painter's arrays, in the order in which its constructor fills areas_.
enum { kEdit, kPositive, kInverse };

} // namespace

cQelWenvBitmapEditor::cQelWenvBitmapEditor(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                           std::int32_t y, std::int32_t width, std::int32_t height)
    : cQelBitmapEditor(parent, title, x, y, width, height, 0) {
  createControls();
  saveHandle();
  // Comes last because a redraw makes a Painter, which uses all three areas.
  myReady = true;
}

// Places the controls from the edit area outwards. The right column starts at 0 + 289 + 10 = 299,
// and buttons that stay 24 high stand at y 10, 44 and 78. OK and Cancel are centred on a quarter
// and three quarters of the width: 100 - 35 = 65 and 300 - 35 = 265.
void cQelWenvBitmapEditor::createControls() {
  auto reporting = [this](int x, int y, int w, int h) {
    cQelDrawingArea *a = Qel_DrawingArea(this, x, y, w, h, 1);
    a->myPoint = cQelPoint::create(0, 0);
    a->myUpdateRect = cQelRectangle::create(0, 0, 0, 0);
    a->borderWidthSet(1);
    return a;
  };
  // Each control below another takes its x and its bottom + 10 as y.
  auto below = [](cQelWindow *w) { return w->yPos() + w->wHeight() + 10; };
  auto button = [this](int x, int y, int w, const char *label) {
    cQelPushButton *b = Qel_PushButton(this, x, y, w, 24, 1);
    b->labelSet(label);
    return b;
  };
  myEditArea = reporting(0, 0, 289, 289);
  std::int32_t x = myEditArea->xPos() + myEditArea->wWidth() + 10;
  myClearAllButton = button(x, 10, 80, "Clear All");
  mySetAllButton = button(x, below(myClearAllButton), 80, "Set All");
  myDrawLineButton = button(x, below(mySetAllButton), 80, "Draw Line");
  mySizeText = Qel_StaticText(this, x, below(myDrawLineButton), 0, 20, 1, 0);
  // The box goes under the text as made, 20 high, before its label fits it.
  std::int32_t boxY = mySizeText->yPos() + mySizeText->wHeight() + 2;
  mySizeText->autoResizeSet(1);
  mySizeText->labelSet("Size:");
  mySizeBox = Qel_RadioButtonBox(this, x, boxY, 80, 50, 1, 0, 1);
  mySize16Button = Qel_RadioButton(mySizeBox, 0, 0, 70, 20, 0, 1);
  mySize16Button->labelSet("16 x 16");
  mySize32Button = Qel_RadioButton(mySizeBox, 0, 0, 70, 20, 0, 1);
  mySize32Button->labelSet("32 x 32");
  // Likewise under the box as made, 50 high, before it fitted its buttons.
  myPreviewArea = reporting(mySizeBox->xPos() + 20, boxY + 50 + 10, 42, 42);
  myInversePreviewArea = reporting(myPreviewArea->xPos(), below(myPreviewArea), 42, 42);
  cQelSeparator *line = Qel_Separator(this, 0, below(myEditArea), kEditorWidth, 2, 0, 1);
  myOKButton = button(kEditorWidth / 4 - 35, line->yPos() + 12, 70, "OK");
  myCancelButton = button(kEditorWidth * 3 / 4 - 35, line->yPos() + 12, 70, "Cancel");
}

void cQelWenvBitmapEditor::redrawBitmaps(cQelDrawingArea *only) {
  Painter pt(this);
  bool redraw[3];
  for (int i = 0; i < 3; ++i)
    redraw[i] = !only || only == pt.area(i);
  int n = myBitmapSize;
  Geometry g = geometry(myEditArea->wWidth(), n);
  for (int i = 0; i < 3; ++i) {
    if (!redraw[i])
      continue;
    RECT r;
    GetClientRect(pt.area(i)->toWindowHandle(), &r);
    if (i == kEdit)
      pt.fill(i, r.left, r.top, r.right - r.left, r.bottom - r.top, false);
    else
      pt.fillBackdrop(i, r);
  }
  int set = 0;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col)
      set += myBits[row][col] != 0;
  // A full bitmap is painted as one block without a grid, whose lines have the ink colour and
  // would not show.
  bool all = set == n * n;
  if (!all && redraw[kEdit]) {
    HDC dc = pt.dc(kEdit);
    int w = myEditArea->wWidth(), h = myEditArea->wHeight();
    for (int k = 0; k <= n; ++k) {
      MoveToEx(dc, g.p * k, 0, nullptr);
      LineTo(dc, g.p * k, h);
      MoveToEx(dc, 0, g.p * k, nullptr);
      LineTo(dc, w, g.p * k);
    }
  }
  if (redraw[kPositive])
    pt.fill(kPositive, g.o, g.o, n, n, false);
  if (set && all) {
    // The side is p * n + 1, 289 for either size, so the block also covers the outer grid lines.
    // Clearing one bit later leaves the lines around it in ink, as the grid would have drawn them.
    if (redraw[kEdit])
      pt.fill(kEdit, 0, 0, (g.s + 1) * n + 1, (g.s + 1) * n + 1, true);
    if (redraw[kPositive])
      pt.fill(kPositive, g.o, g.o, n, n, true);
  } else if (set) {
    for (int row = 0; row < n; ++row)
      for (int col = 0; col < n; ++col) {
        if (!myBits[row][col])
          continue;
        if (redraw[kEdit])
          pt.fill(kEdit, g.p * col + 1, g.p * row + 1, g.s, g.s, true);
        if (redraw[kPositive])
          pt.pixel(kPositive, g.o + col, g.o + row, true);
      }
  }
  if (redraw[kInverse]) {
    // The inverse starts as solid ink and gets a paper pixel for each set bit; when every bit is
    // set it starts as paper and needs no pixels.
    pt.fill(kInverse, g.o, g.o, n, n, !all);
    for (int row = 0; row < n && !all; ++row)
      for (int col = 0; col < n; ++col)
        if (myBits[row][col])
          pt.pixel(kInverse, g.o + col, g.o + row, false);
  }
}

// Fills only the inside of the cell, so the grid lines stay. Row and column must be below
// myBitmapSize, and the area must already hold a full redraw at that size.
void cQelWenvBitmapEditor::drawBit(int row, int column) {
  Painter pt(this);
  Geometry g = geometry(myEditArea->wWidth(), myBitmapSize);
  bool on = myBits[row][column] != 0;
  pt.fill(kEdit, g.p * column + 1, g.p * row + 1, g.s, g.s, on);
  pt.pixel(kPositive, g.o + column, g.o + row, on);
  pt.pixel(kInverse, g.o + column, g.o + row, !on);
}

cQelBitmapEditor *Qel_NewBitmapEditor(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                      std::int32_t y, std::int32_t, std::int32_t) {
  return new cQelWenvBitmapEditor(parent, title, x, y, kEditorWidth, kEditorHeight);
}
