// The bitmap editor: its layout, the cell geometry of both sizes (cells of
// 17 with a pitch of 18 at preview offset 12, cells of 8 with a pitch of 9
// at offset 4), the all-set and none-set pictures, partial redraws, the
// editing events, the language's editing function and a golden picture.
#include "dialog_fixture.h"

#include "graphics/point.h"
#include "ui/ubmedit.h"
#include "ui/ubmpaint.h"
#include "winenv/wdrarea.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wstatict.h"

#include <cstring>
#include <string>

using namespace winenvtest;

namespace {

class BitmapEditorTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    owner = new cQelScreenWindow(app, app, "owner", 10, 10, 300, 200, 1, 0, 15);
    harness.runUntilIdle();
  }
  cQelBitmapEditor *open(int size) {
    cQelBitmapEditor *e = Qel_NewBitmapEditor(owner, "Bitmap Editor", 30, 40, 5, 5);
    e->myBitmapSize = size;
    (size == 16 ? e->mySize16Button : e->mySize32Button)->valueSet(1);
    e->show();
    harness.runUntilIdle();
    return e;
  }
  static COLORREF at(cQelDrawingArea *a, int x, int y) {
    return wintest::Harness::pixel(a->toWindowHandle(), x, y);
  }
  // What the area shows, as 'i'nk, 'p'aper, 'b'ackdrop or '?', along a row.
  static std::string row(cQelDrawingArea *a, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x < x1; ++x) {
      COLORREF c = at(a, x, y);
      s += c == ink() ? 'i' : c == paper() ? 'p' : c == GetSysColor(COLOR_APPWORKSPACE) ? 'b' : '?';
    }
    return s;
  }
  static COLORREF ink() { return GetSysColor(COLOR_BTNTEXT); }
  static COLORREF paper() { return GetSysColor(COLOR_BTNFACE); }
  void clickCell(cQelBitmapEditor *e, int x, int y, int mods = 0) {
    cQelPoint *p = e->myEditArea->myPoint;
    p->MoveTo(x, y);
    e->handleChildNotify(e->myEditArea, kQelMouseDownEvent, mods, p);
    e->handleChildNotify(e->myEditArea, kQelMouseUpEvent, mods, p);
  }
  cQelScreenWindow *owner = nullptr;
};

TEST_F(BitmapEditorTest, LayoutIsFixedWhateverSizeIsAsked) {
  cQelBitmapEditor *e = open(16);
  RECT client;
  GetClientRect(e->toWindowHandle(), &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 360);
  HWND d = e->toWindowHandle();
  auto place = [&](cQelWindow *w) { return rectIn(w->toWindowHandle(), d); };
  EXPECT_EQ(place(e->myEditArea).right, 289);
  EXPECT_EQ(place(e->myClearAllButton).left, 299);
  EXPECT_EQ(place(e->myClearAllButton).top, 10);
  EXPECT_EQ(place(e->mySetAllButton).top, 44);
  EXPECT_EQ(place(e->myDrawLineButton).top, 78);
  EXPECT_EQ(place(e->mySizeText).top, 112);
  EXPECT_EQ(place(e->mySizeBox).top, 134);
  EXPECT_EQ(place(e->myPreviewArea).left, 319);
  EXPECT_EQ(place(e->myPreviewArea).top, 194);
  EXPECT_EQ(place(e->myInversePreviewArea).top, 246);
  EXPECT_EQ(place(e->myOKButton).left, 65);
  EXPECT_EQ(place(e->myCancelButton).left, 265);
  EXPECT_EQ(place(e->myOKButton).top, 311);
  e->destroy();
}

// Bit (1, 1) set: its cell, the grid around it and its preview pixels.
TEST_F(BitmapEditorTest, CellGeometryOfBothSizes) {
  struct Case {
    int size, pitch, cell, offset;
  };
  for (Case c : {Case{16, 18, 17, 12}, Case{32, 9, 8, 4}}) {
    SCOPED_TRACE(c.size);
    cQelBitmapEditor *e = open(c.size);
    e->myBits[1][1] = 1;
    e->redrawBitmaps(nullptr);
    int p = c.pitch, s = c.cell, o = c.offset;
    // Along row p + 1 (the first row of the cell): grid, the cell, grid,
    // the empty cell of column 2.
    std::string expected =
        "i" + std::string((size_t)(p - 1), 'p') + "i" + std::string((size_t)s, 'i') + "i" + "p";
    EXPECT_EQ(row(e->myEditArea, p + 1, 0, 2 * p + 2), expected);
    EXPECT_EQ(at(e->myEditArea, p + 1, p), ink()) << "grid line above the cell";
    EXPECT_EQ(at(e->myEditArea, p + 1, 2 * p + 1), paper()) << "below the grid line under the cell";
    EXPECT_EQ(row(e->myPreviewArea, o + 1, o - 1, o + 3), "bpip");
    EXPECT_EQ(row(e->myInversePreviewArea, o + 1, o - 1, o + 3), "bipi");
    EXPECT_EQ(at(e->myPreviewArea, o + c.size, o), GetSysColor(COLOR_APPWORKSPACE)) << "n wide";
    e->destroy();
  }
}

TEST_F(BitmapEditorTest, AllSetAndNoneSet) {
  cQelBitmapEditor *e = open(32);
  e->redrawBitmaps(nullptr);
  EXPECT_EQ(at(e->myEditArea, 9, 20), ink()) << "grid";
  EXPECT_EQ(at(e->myEditArea, 10, 20), paper());
  EXPECT_EQ(row(e->myPreviewArea, 20, 4, 36), std::string(32, 'p'));
  EXPECT_EQ(row(e->myInversePreviewArea, 20, 4, 36), std::string(32, 'i'));
  std::memset(e->myBits, 1, sizeof e->myBits);
  e->redrawBitmaps(nullptr);
  EXPECT_EQ(row(e->myEditArea, 20, 0, 9 * 32 - 1), std::string(9 * 32 - 1, 'i')) << "one solid square";
  EXPECT_EQ(row(e->myPreviewArea, 20, 3, 37), "b" + std::string(32, 'i') + "b");
  EXPECT_EQ(row(e->myInversePreviewArea, 20, 3, 37), "b" + std::string(32, 'p') + "b");
  e->destroy();
}

TEST_F(BitmapEditorTest, RedrawingOnePreviewLeavesTheOthers) {
  cQelBitmapEditor *e = open(16);
  e->redrawBitmaps(nullptr);
  e->myBits[0][0] = 1;
  e->redrawBitmaps(e->myPreviewArea);
  EXPECT_EQ(at(e->myPreviewArea, 12, 12), ink());
  EXPECT_EQ(at(e->myEditArea, 5, 5), paper()) << "the edit area was not redrawn";
  EXPECT_EQ(at(e->myInversePreviewArea, 12, 12), ink()) << "nor the inverted preview";
  e->destroy();
}

TEST_F(BitmapEditorTest, EditingEvents) {
  cQelBitmapEditor *e = open(16);
  e->redrawBitmaps(nullptr);
  clickCell(e, 20, 20); // toggles (1, 1) on
  EXPECT_EQ(e->myBits[1][1], 1);
  EXPECT_EQ(at(e->myEditArea, 25, 25), ink());
  EXPECT_EQ(at(e->myPreviewArea, 13, 13), ink());
  EXPECT_EQ(at(e->myInversePreviewArea, 13, 13), paper());
  clickCell(e, 20, 20); // and off
  EXPECT_EQ(e->myBits[1][1], 0);
  clickCell(e, 20, 20, 1); // Shift sets
  clickCell(e, 20, 20, 1);
  EXPECT_EQ(e->myBits[1][1], 1);
  clickCell(e, 20, 20, 2); // Ctrl clears
  EXPECT_EQ(e->myBits[1][1], 0);
  clickCell(e, 400, 20); // outside the bitmap
  // A drag toggles each cell it enters once.
  cQelPoint *p = e->myEditArea->myPoint;
  p->MoveTo(1, 1);
  e->handleChildNotify(e->myEditArea, kQelMouseDownEvent, 0, p);
  for (int x : {5, 10, 19, 30, 40})
    p->MoveTo(x, 1), e->handleChildNotify(e->myEditArea, kQelMouseMotionEvent, 128, p);
  e->handleChildNotify(e->myEditArea, kQelMouseUpEvent, 0, p);
  EXPECT_EQ((int)e->myBits[0][0] + e->myBits[0][1] + e->myBits[0][2] + e->myBits[0][3], 3);
  // Draw Line from (5, 0) to (5, 10): eleven bits down a column.
  e->handleChildNotify(e->myDrawLineButton, kQelClickEvent, 0, nullptr);
  p->MoveTo(5 * 18 + 3, 3);
  e->handleChildNotify(e->myEditArea, kQelMouseDownEvent, 0, p);
  p->MoveTo(5 * 18 + 3, 10 * 18 + 3);
  e->handleChildNotify(e->myEditArea, kQelMouseMotionEvent, 128, p);
  e->handleChildNotify(e->myEditArea, kQelMouseUpEvent, 0, p);
  int column = 0;
  for (int r = 0; r < 16; ++r)
    column += e->myBits[r][5];
  EXPECT_EQ(column, 11);
  // Set All and Clear All; the size buttons redraw at the new size.
  e->handleChildNotify(e->mySetAllButton, kQelClickEvent, 0, nullptr);
  EXPECT_EQ(at(e->myPreviewArea, 27, 27), ink());
  e->handleChildNotify(e->myClearAllButton, kQelClickEvent, 0, nullptr);
  EXPECT_EQ(at(e->myPreviewArea, 27, 27), paper());
  e->mySize32Button->valueSet(1);
  e->handleChildNotify(e->mySize32Button, kQelValueChangedEvent, 1, nullptr);
  EXPECT_EQ(e->myBitmapSize, 32);
  EXPECT_EQ(at(e->myPreviewArea, 35, 35), paper()) << "32 wide from offset 4";
  e->destroy();
}

// The language's function: the bits go in and come out packed the same
// way, with the cells changed by the user; Cancel answers null.
TEST_F(BitmapEditorTest, EditBitmapRoundTrip) {
  std::int32_t bits[8] = {static_cast<std::int32_t>(0x80000001u), 0, 0, 0, 0, 0, 0, 0x00000001};
  std::int32_t size = 16;
  answer([](HWND) {
    auto *e = static_cast<cQelBitmapEditor *>(gQel_ModalDialog);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->myBits[0][0], 1);
    EXPECT_EQ(e->myBits[1][15], 1);
    EXPECT_EQ(e->myBits[15][15], 1);
    cQelPoint *p = e->myEditArea->myPoint;
    p->MoveTo(18 + 2, 2); // (0, 1) on
    e->handleChildNotify(e->myEditArea, kQelMouseDownEvent, 0, p);
    e->handleChildNotify(e->myEditArea, kQelMouseUpEvent, 0, p);
    e->handleChildNotify(e->myOKButton, kQelClickEvent, 0, nullptr);
    PostMessage(e->toWindowHandle(), WM_NULL, 0, 0); // the loop wakes and ends
  });
  std::int32_t *out = Qel_EditBitmap(owner, bits, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(static_cast<std::uint32_t>(out[0]), 0xC0000001u);
  EXPECT_EQ(out[7], 1);
  answer([](HWND) {
    auto *e = static_cast<cQelBitmapEditor *>(gQel_ModalDialog);
    e->handleChildNotify(e->myCancelButton, kQelClickEvent, 0, nullptr);
    PostMessage(e->toWindowHandle(), WM_NULL, 0, 0);
  });
  EXPECT_EQ(Qel_EditBitmap(owner, bits, &size), nullptr);
  // No bits (the language passes size 0): a new, clear icon of 16 by 16;
  // switched to 32 by 32 in the dialog it comes back as 32 words.
  size = 0;
  answer([](HWND) {
    auto *e = static_cast<cQelBitmapEditor *>(gQel_ModalDialog);
    EXPECT_EQ(e->myBitmapSize, 16);
    EXPECT_EQ(e->mySize16Button->value(), 1);
    e->handleChildNotify(e->myOKButton, kQelClickEvent, 0, nullptr);
    PostMessage(e->toWindowHandle(), WM_NULL, 0, 0);
  });
  out = Qel_EditBitmap(owner, nullptr, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, 16);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(out[i], 0) << i;
  answer([](HWND) {
    auto *e = static_cast<cQelBitmapEditor *>(gQel_ModalDialog);
    e->mySize32Button->valueSet(1);
    e->handleChildNotify(e->mySize32Button, kQelValueChangedEvent, 1, nullptr);
    e->handleChildNotify(e->myOKButton, kQelClickEvent, 0, nullptr);
    PostMessage(e->toWindowHandle(), WM_NULL, 0, 0);
  });
  out = Qel_EditBitmap(owner, nullptr, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, 32);
  EXPECT_EQ(out[31], 0);
}

// Draw Line sets both ends and, along the longer axis, one cell per step
// with the other coordinate rounded half up; either direction gives the
// same cells here. The line is drawn by two picks (a click on each end) or
// by one press dragged from the start to the end.
TEST_F(BitmapEditorTest, DrawLineRoundsHalfUp) {
  cQelBitmapEditor *e = open(16);
  cQelPoint *p = e->myEditArea->myPoint;
  auto mouse = [&](std::int32_t message, int r, int c) {
    p->MoveTo(c * 18 + 3, r * 18 + 3);
    e->handleChildNotify(e->myEditArea, message, message == kQelMouseMotionEvent ? 128 : 0, p);
  };
  auto cells = [&] {
    std::string set;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        if (e->myBits[r][c])
          set += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
    return set;
  };
  auto line = [&](bool picks, int r0, int c0, int r1, int c1) {
    std::memset(e->myBits, 0, sizeof e->myBits);
    e->handleChildNotify(e->myDrawLineButton, kQelClickEvent, 0, nullptr);
    mouse(kQelMouseDownEvent, r0, c0);
    if (picks) {
      mouse(kQelMouseUpEvent, r0, c0);
      mouse(kQelMouseMotionEvent, r1, c1);
      mouse(kQelMouseDownEvent, r1, c1);
    } else {
      mouse(kQelMouseMotionEvent, r1, c1);
    }
    mouse(kQelMouseUpEvent, r1, c1);
    return cells();
  };
  const char *expected = "(0,0)(0,1)(1,2)(1,3)(1,4)(1,5)(2,6)(2,7)(2,8)";
  for (bool picks : {true, false}) {
    SCOPED_TRACE(picks ? "two picks" : "one drag");
    EXPECT_EQ(line(picks, 0, 0, 2, 8), expected);
    EXPECT_EQ(line(picks, 2, 8, 0, 0), expected);
    EXPECT_EQ(line(picks, 0, 3, 4, 5), "(0,3)(1,4)(2,4)(3,5)(4,5)");
    // The tool has ended: a click toggles a cell again.
    mouse(kQelMouseDownEvent, 9, 9);
    mouse(kQelMouseUpEvent, 9, 9);
    EXPECT_EQ(cells(), "(0,3)(1,4)(2,4)(3,5)(4,5)(9,9)");
    EXPECT_EQ(line(picks, 5, 5, 5, 5), "(5,5)");
  }
  // After the first pick any button ends the tool.
  std::memset(e->myBits, 0, sizeof e->myBits);
  e->handleChildNotify(e->myDrawLineButton, kQelClickEvent, 0, nullptr);
  mouse(kQelMouseDownEvent, 1, 1);
  mouse(kQelMouseUpEvent, 1, 1);
  e->handleChildNotify(e->myClearAllButton, kQelClickEvent, 0, nullptr);
  mouse(kQelMouseDownEvent, 3, 3);
  mouse(kQelMouseUpEvent, 3, 3);
  EXPECT_EQ(cells(), "(3,3)");
  e->destroy();
}

TEST_F(BitmapEditorTest, LooksAsDrawn) {
  cQelBitmapEditor *e = open(16);
  for (int i = 0; i < 16; ++i) {
    e->myBits[i][i] = 1;
    e->myBits[i][15 - i] = 1;
    e->myBits[0][i] = e->myBits[15][i] = 1;
  }
  e->redrawBitmaps(nullptr);
  harness.runUntilIdle();
  matchesGolden(e->toWindowHandle(), "bitmap_editor_16");
  e->destroy();
}

} // namespace
