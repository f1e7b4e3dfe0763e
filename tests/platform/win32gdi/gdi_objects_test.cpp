// GDI objects: handles, stock objects, selection and SaveDC.
#include "gdi_fixture.h"

#include <cstring>

// A program keeps handles in 32-bit longs: every handle fits one and
// names its object again when widened back.
TEST(GdiObjects, HandlesFitTheProgramsLongs) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HDC dc = CreateCompatibleDC(nullptr);
  HRGN rgn = CreateRectRgn(0, 0, 4, 4);
  ASSERT_NE(pen, nullptr);
  for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(dc), HGDIOBJ(rgn), GetStockObject(WHITE_BRUSH)}) {
    auto value = reinterpret_cast<uintptr_t>(h);
    EXPECT_GT(value, 0u);
    // With the top bit clear the value stays positive as an int32_t, so the sign extension on
    // widening adds only zeros and gives back the same handle.
    EXPECT_LE(value, 0x7FFFFFFFu);
    auto slot = static_cast<int32_t>(value);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(slot)), h);
  }
  EXPECT_NE((void *)pen, (void *)brush);
  EXPECT_EQ(GetObjectType(pen), (DWORD)OBJ_PEN);
  DeleteObject(rgn);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(pen), 0u) << "a deleted handle no longer resolves";
  // A second deletion must fail rather than reach a freed object.
  EXPECT_FALSE(DeleteObject(pen));
}

TEST(GdiObjects, StockObjectsSurviveDeletion) {
  HGDIOBJ black = GetStockObject(BLACK_PEN);
  EXPECT_EQ(black, GetStockObject(BLACK_PEN));
  // Deleting a stock object reports success but does nothing: the handle still resolves to a pen
  // afterwards.
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), (DWORD)OBJ_PEN);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(DC_PEN + 1), nullptr);
}

TEST(GdiObjects, GetObjectFillsTheRecords) {
  HPEN pen = CreatePen(PS_DASH, 1, kRed);
  LOGPEN lp{};
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnColor, kRed);
  // Too small a buffer is refused, not overrun.
  char tiny[4];
  EXPECT_EQ(GetObject(pen, sizeof tiny, tiny), 0);
  DeleteObject(pen);

  HBITMAP bmp = CreateBitmap(17, 5, 1, 1, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 17);
  EXPECT_EQ(bm.bmHeight, 5);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // 17 pixels at one bit each need 3 bytes, and rows are padded to a 16-bit boundary, which makes
  // 4.
  EXPECT_EQ(bm.bmWidthBytes, 4);
  DeleteObject(bmp);

  HFONT font = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  LOGFONT lf{};
  ASSERT_EQ(GetObject(font, sizeof lf, &lf), (int)sizeof lf);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  DeleteObject(font);
}

TEST(GdiObjects, WidePensCannotBeStyled) {
  // Win32 draws the dash and dot styles only with pens one pixel wide, so this pen of width 3 is
  // recorded as solid. The PS_DASH pen of width 1 above keeps its style.
  HPEN pen = CreatePen(PS_DOT, 3, kRed);
  LOGPEN lp{};
  GetObject(pen, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_SOLID);
  DeleteObject(pen);
}

TEST_F(Canvas, SelectReturnsThePreviousObject) {
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(dc, red);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), (HGDIOBJ)red);
  // Putting the old pen back also takes red out of the DC, so it can then be deleted while nothing
  // uses it.
  EXPECT_EQ(SelectObject(dc, old), (HGDIOBJ)red);
  DeleteObject(red);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
}

TEST_F(Canvas, DeletingASelectedPenKeepsTheDCSound) {
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(dc, red);
  // The handle goes while the DC still has the pen selected. The red line drawn next shows that
  // the DC must keep the pen's data usable beyond the life of its handle.
  DeleteObject(red);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 10, 5);
  EXPECT_EQ(px(3, 5), kRed);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDCAtATime) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(a, 8, 8);
  ASSERT_NE(SelectObject(a, bmp), nullptr);
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  // The bitmap is still selected here, so deleting the DC has to release its claim on it.
  DeleteDC(a);
  EXPECT_NE(SelectObject(b, bmp), nullptr) << "free again once its DC is gone";
  DeleteDC(b);
  DeleteObject(bmp);
}

TEST(GdiObjects, MemoryDCStartsMonochromeOneByOne) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP cur = (HBITMAP)GetCurrentObject(mem, OBJ_BITMAP);
  BITMAP bm{};
  GetObject(cur, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A bitmap compatible with it is monochrome too, as on Win32.
  HBITMAP mono = CreateCompatibleBitmap(mem, 4, 4);
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(mono);
  DeleteDC(mem);
}

TEST_F(Canvas, SaveAndRestoreDC) {
  SetTextColor(dc, kRed);
  SetBkMode(dc, TRANSPARENT);
  // SaveDC answers the depth of the stack after the save, so the first one gives 1.
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SetTextColor(dc, kBlue);
  SetROP2(dc, R2_XORPEN);
  IntersectClipRect(dc, 0, 0, 10, 10);
  SaveDC(dc);
  SetTextColor(dc, kBlack);
  // A positive argument names a level, not a number of steps. Two states are saved here, and
  // restoring level 1 discards the second and brings back the first: red text, not the blue that
  // was current at the second save.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetTextColor(dc), kRed);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The 10 by 10 clip was set after the first save, so restoring widens the box to the whole
  // canvas again.
  EXPECT_EQ(box.right, W);
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing saved any more";
}

TEST_F(Canvas, AttributeSettersAnswerTheOldValue) {
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // Zero signals failure, and the mode set before must survive the refused call.
  EXPECT_EQ(SetBkMode(dc, 7), 0) << "an unknown mode is refused";
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_UPDATECP), (UINT)TA_TOP);
  EXPECT_EQ(SetBkColor(dc, kRed), kWhite);
  EXPECT_EQ(SetTextColor(nullptr, kRed), CLR_INVALID);
}

TEST_F(Canvas, DCPenAndBrushColoursAnswerTheOldValue) {
  EXPECT_EQ(SetDCBrushColor(dc, kRed), kWhite);
  // The answer is the colour from the call before, which shows that the setter stored it.
  EXPECT_EQ(SetDCBrushColor(dc, kBlue), kRed);
  EXPECT_EQ(SetDCPenColor(dc, kRed), kBlack);
  EXPECT_EQ(SetDCPenColor(dc, kBlue), kRed);
  EXPECT_EQ(SetDCPenColor(nullptr, kRed), CLR_INVALID);
  EXPECT_EQ(SetDCBrushColor(nullptr, kRed), CLR_INVALID);
}

// Device and logical points differ by the two origins, each way.
TEST_F(Canvas, PointsConvertBetweenDeviceAndLogical) {
  SetWindowOrgEx(dc, 10, 20, nullptr);
  SetViewportOrgEx(dc, 3, 5, nullptr);
  POINT pts[2] = {{0, 0}, {100, -4}};
  // Logical is device minus viewport origin plus window origin: x 0 - 3 + 10 = 7 and y 0 - 5 + 20
  // = 15, while (100, -4) becomes (107, 11). LPtoDP below undoes this in place.
  ASSERT_TRUE(DPtoLP(dc, pts, 2));
  EXPECT_EQ(pts[0].x, 7);
  EXPECT_EQ(pts[0].y, 15);
  EXPECT_EQ(pts[1].x, 107);
  EXPECT_EQ(pts[1].y, 11);
  ASSERT_TRUE(LPtoDP(dc, pts, 2));
  EXPECT_EQ(pts[0].x, 0);
  EXPECT_EQ(pts[0].y, 0);
  EXPECT_EQ(pts[1].x, 100);
  EXPECT_EQ(pts[1].y, -4);
  // A null array is accepted only because the count is zero; with a count of one it is refused.
  EXPECT_TRUE(LPtoDP(dc, nullptr, 0));
  EXPECT_FALSE(DPtoLP(dc, nullptr, 1));
  EXPECT_FALSE(LPtoDP(nullptr, pts, 1));
}

TEST(GdiObjects, ScreenCapabilities) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0) << "a true-colour device";
  // The width in millimetres agrees with the resolution: 1280 pixels at 96 per inch are 338.67 mm,
  // rounded to 339.
  EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), 339);
  // Drawing on the information DC goes nowhere but is harmless.
  EXPECT_TRUE(Rectangle(screen, 0, 0, 10, 10));
  DeleteDC(screen);
  EXPECT_EQ(CreateDC("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
}

TEST(GdiObjects, PalettesOnATrueColourDevice) {
  // LOGPALETTE declares room for a single entry, so the two in more follow it directly in memory
  // and serve as entries 1 and 2.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[2];
  } buf{};
  buf.lp.palVersion = 0x300;
  buf.lp.palNumEntries = 3;
  buf.lp.palPalEntry[0] = {10, 20, 30, 0};
  buf.more[0] = {255, 0, 0, PC_RESERVED};
  buf.more[1] = {0, 0, 255, 0};
  HPALETTE pal = CreatePalette(&buf.lp);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(250, 5, 5)), 1u);
  PALETTEENTRY green{0, 255, 0, PC_RESERVED};
  // Win32 animates only entries flagged PC_RESERVED, which is why entry 1 and its replacement both
  // carry the flag.
  AnimatePalette(pal, 1, 1, &green);
  PALETTEENTRY got[3];
  EXPECT_EQ(GetPaletteEntries(pal, 0, 3, got), 3u);
  EXPECT_EQ(got[1].peGreen, 255);
  EXPECT_TRUE(ResizePalette(pal, 5));
  // With no buffer the call answers the palette's size, here the 5 set by the resize.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 5u);
  DeleteObject(pal);
}

TEST_F(Canvas, PaletteIndexColoursComeFromTheSelectedPalette) {
  LOGPALETTE lp{0x300, 1, {{0, 128, 0, 0}}};
  HPALETTE pal = CreatePalette(&lp);
  HPALETTE old = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 0u);
  // The brush holds an index, not a colour. Filling through dc must look up entry 0 of the palette
  // selected there, which is (0, 128, 0).
  HBRUSH b = CreateSolidBrush(PALETTEINDEX(0));
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, b);
  EXPECT_EQ(px(1, 1), RGB(0, 128, 0));
  // Palette-relative RGB is plain RGB here.
  HBRUSH rel = CreateSolidBrush(PALETTERGB(1, 2, 3));
  FillRect(dc, &r, rel);
  EXPECT_EQ(px(1, 1), RGB(1, 2, 3));
  // The old palette goes back first so that pal is no longer selected when it is deleted.
  SelectPalette(dc, old, FALSE);
  DeleteObject(b);
  DeleteObject(rel);
  DeleteObject(pal);
}
