// Bitmaps and block transfers.
#include "gdi_fixture.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Owns a memory DC with a bitmap selected into it, for use as a blit source. GDI refuses to delete
// a bitmap that is still selected, so the destructor puts the old one back before deleting both.
struct MemDC {
  MemDC(int w, int h, bool mono = false) {
    dc = CreateCompatibleDC(nullptr);
    bmp = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
  }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
};
} // namespace

TEST_F(Canvas, BitBltCopiesAndInverts) {
  MemDC m(10, 10);
  RECT r{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(m.dc, &r, red);
  SetPixel(m.dc, 0, 0, kBlue);
  EXPECT_TRUE(BitBlt(dc, 20, 30, 10, 10, m.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(px(20, 30), kBlue);
  EXPECT_EQ(px(29, 39), kRed);
  EXPECT_EQ(px(30, 40), kWhite);
  std::vector<uint32_t> once = snapshot();
  // The block overlaps both the earlier copy and untouched white, and XOR with the same source
  // twice restores each pixel of it.
  BitBlt(dc, 25, 35, 10, 10, m.dc, 0, 0, SRCINVERT);
  BitBlt(dc, 25, 35, 10, 10, m.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(snapshot(), once);
  // DSTINVERT reads no source, so a null source DC is allowed; blue (0, 0, 255) becomes (255, 255,
  // 0).
  BitBlt(dc, 20, 30, 2, 2, nullptr, 0, 0, DSTINVERT);
  EXPECT_EQ(px(20, 30), RGB(255, 255, 0));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY)) << "needs a source";
  DeleteObject(red);
}

TEST_F(Canvas, TernaryRasterOperations) {
  MemDC m(1, 1);
  SetPixel(m.dc, 0, 0, RGB(0xCC, 0xCC, 0xCC));
  HBRUSH pat = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dc, pat);
  // F0, CC and AA together run through all eight combinations of pattern, source and destination
  // bits, so each result byte is the operation's own truth table. PATPAINT, for one, is P | ~S |
  // D: F0 | 33 | AA = FB.
  struct Case {
    DWORD rop;
    BYTE want; // with P = F0, S = CC, D = AA, as in the truth tables
  } cases[] = {{SRCCOPY, 0xCC},    {SRCPAINT, 0xEE},   {SRCAND, 0x88},      {SRCINVERT, 0x66},
               {SRCERASE, 0x44},   {NOTSRCCOPY, 0x33}, {NOTSRCERASE, 0x11}, {MERGECOPY, 0xC0},
               {MERGEPAINT, 0xBB}, {PATCOPY, 0xF0},    {PATPAINT, 0xFB},    {PATINVERT, 0x5A},
               {DSTINVERT, 0x55},  {BLACKNESS, 0x00},  {WHITENESS, 0xFF},   {0x7700E6, 0x77}};
  for (const Case &c : cases) {
    SetPixel(dc, 0, 0, RGB(0xAA, 0xAA, 0xAA));
    BitBlt(dc, 0, 0, 1, 1, m.dc, 0, 0, c.rop);
    EXPECT_EQ(px(0, 0), RGB(c.want, c.want, c.want)) << std::hex << c.rop;
  }
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pat);
}

TEST_F(Canvas, MonochromeMeetsColour) {
  // 8x2, rows padded to 16 bits: first row 0xF0 (left half white).
  const unsigned char bits[] = {0xF0, 0x00, 0x0F, 0x00};
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, bits);
  HDC m = CreateCompatibleDC(nullptr);
  SelectObject(m, mono);
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  BitBlt(dc, 0, 0, 8, 2, m, 0, 0, SRCCOPY);
  EXPECT_EQ(px(0, 0), kBlue) << "1 takes the background colour";
  EXPECT_EQ(px(7, 0), kRed) << "0 takes the text colour";
  EXPECT_EQ(px(0, 1), kRed);
  EXPECT_EQ(px(7, 1), kBlue);
  // Towards monochrome: the source's background colour is white.
  RECT r{0, 0, 4, 2};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &r, green);
  // Pixels equal to this colour become 1 and others 0. Only the left four columns are green, so
  // both rows read 0xF0, even the second, which held 0x0F before.
  SetBkColor(dc, RGB(0, 255, 0));
  BitBlt(m, 0, 0, 8, 2, dc, 0, 0, SRCCOPY);
  unsigned char back[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, sizeof back, back), 4);
  EXPECT_EQ(back[0], 0xF0);
  EXPECT_EQ(back[2], 0xF0);
  DeleteDC(m);
  DeleteObject(mono);
  DeleteObject(green);
}

TEST_F(Canvas, StretchAndMirror) {
  MemDC m(2, 1);
  SetPixel(m.dc, 0, 0, kRed);
  SetPixel(m.dc, 1, 0, kBlue);
  // Scales by four both ways, so the red pixel fills columns 0 to 3 and the blue one 4 to 7.
  StretchBlt(dc, 0, 0, 8, 4, m.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(px(0, 0), kRed);
  EXPECT_EQ(px(3, 3), kRed);
  EXPECT_EQ(px(4, 0), kBlue);
  EXPECT_EQ(px(7, 3), kBlue);
  EXPECT_EQ(px(8, 0), kWhite);
  // A negative width runs leftwards from x = 20 over columns 19 to 16, so source pixel 0 lands on
  // the right.
  StretchBlt(dc, 20, 0, -4, 2, m.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(px(16, 0), kBlue);
  EXPECT_EQ(px(19, 0), kRed);
}

TEST_F(Canvas, OverlappingCopyAndScrollDC) {
  for (int x = 0; x < 10; ++x)
    SetPixel(dc, x, 0, RGB(x * 20, 0, 0));
  // Source and destination share columns 2 to 9. A plain left-to-right copy would read its own
  // output: column 4 would get 0 from the new column 2 instead of 40.
  BitBlt(dc, 2, 0, 10, 1, dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(px(x + 2, 0), RGB(x * 20, 0, 0)) << x;
  RECT clear{0, 0, W, H};
  FillRect(dc, &clear, (HBRUSH)GetStockObject(WHITE_BRUSH));
  RECT band{0, 10, 40, 20};
  FillRect(dc, &band, (HBRUSH)GetStockObject(BLACK_BRUSH));
  RECT area{0, 0, 40, 40};
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  RECT updRect;
  // Rows 10 to 19 move to 25 to 34. Rows 0 to 14 receive nothing and are reported for repainting,
  // but keep their old pixels.
  ScrollDC(dc, 0, 15, &area, &area, upd, &updRect);
  EXPECT_EQ(px(5, 27), kBlack);
  EXPECT_EQ(px(5, 12), kBlack) << "what was uncovered is left for painting";
  EXPECT_EQ(px(5, 45), kWhite) << "nothing moves out of the area";
  EXPECT_EQ(updRect.top, 0);
  EXPECT_EQ(updRect.bottom, 15);
  DeleteObject(upd);
}

TEST_F(Canvas, PatBltWithPatternBrushes) {
  const unsigned char bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP checker = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH b = CreatePatternBrush(checker);
  DeleteObject(checker); // the brush keeps its own copy
  SelectObject(dc, b);
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  PatBlt(dc, 0, 0, 8, 8, PATCOPY);
  EXPECT_EQ(px(0, 0), kBlue);
  EXPECT_EQ(px(1, 0), kRed);
  EXPECT_EQ(px(0, 1), kRed);
  // The brush origin shifts the pattern.
  SetBrushOrgEx(dc, 1, 0, nullptr);
  PatBlt(dc, 0, 0, 8, 8, PATCOPY);
  // Column 0 now shows pattern column 7, a 0 bit, and column 1 shows pattern column 0.
  EXPECT_EQ(px(0, 0), kRed);
  EXPECT_EQ(px(1, 0), kBlue);
  // PatBlt has no source DC, so an operation that needs one fails.
  EXPECT_FALSE(PatBlt(dc, 0, 0, 8, 8, SRCCOPY));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST_F(Canvas, DeviceIndependentBitmaps) {
  // 2x2 at 24 bits, bottom-up: the first row in memory is the bottom one.
  struct {
    BITMAPINFOHEADER h;
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  // Each row is six bytes in blue, green, red order plus two of padding to reach a multiple of
  // four.
  const unsigned char bits[] = {0, 0,   255, 255, 0, 0, 0, 0,  // bottom: red, blue
                                0, 255, 0,   0,   0, 0, 0, 0}; // top: green, black
  StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, (BITMAPINFO *)&info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(px(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(px(1, 0), kBlack);
  EXPECT_EQ(px(0, 1), kRed);
  EXPECT_EQ(px(1, 1), kBlue);
  HBITMAP bmp = CreateDIBitmap(dc, &info.h, CBM_INIT, bits, (BITMAPINFO *)&info, DIB_RGB_COLORS);
  ASSERT_NE(bmp, nullptr);
  unsigned char back[16] = {};
  BITMAPINFO out{};
  out.bmiHeader = info.h;
  EXPECT_EQ(GetDIBits(dc, bmp, 0, 2, back, &out, DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::memcmp(back, bits, sizeof bits), 0);
  DeleteObject(bmp);
  // An 8-bit DIB with a colour table.
  struct {
    BITMAPINFOHEADER h;
    // Must directly follow the header, where BITMAPINFO keeps its table; entries are blue, green,
    // red, reserved, so the first is red.
    RGBQUAD colors[2];
  } pal{{sizeof(BITMAPINFOHEADER), 4, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}};
  const unsigned char idx[] = {0, 1, 1, 0};
  SetDIBitsToDevice(dc, 10, 10, 4, 1, 0, 0, 0, 1, idx, (BITMAPINFO *)&pal, DIB_RGB_COLORS);
  EXPECT_EQ(px(10, 10), kRed);
  EXPECT_EQ(px(11, 10), kBlue);
  // Oversized or malformed headers are refused.
  pal.h.biWidth = 1 << 20;
  pal.h.biHeight = -(1 << 20);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, idx, (BITMAPINFO *)&pal, DIB_RGB_COLORS, SRCCOPY), 0);
  pal.h.biWidth = 4;
  // INT32_MIN has no positive counterpart in 32 bits, so it has to be refused before the height is
  // negated.
  pal.h.biHeight = INT32_MIN;
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, idx, (BITMAPINFO *)&pal, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(CreateBitmap(40000, 1, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr) << "unsupported depth";
  pal.h.biBitCount = 7;
  pal.h.biWidth = 4;
  pal.h.biHeight = 1;
  EXPECT_EQ(CreateDIBitmap(dc, &pal.h, CBM_INIT, idx, (BITMAPINFO *)&pal, DIB_RGB_COLORS), nullptr);
}

TEST_F(Canvas, DIBSectionSharesItsPixels) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP sec = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(sec, nullptr);
  ASSERT_NE(bits, nullptr);
  // 32-bit rows need no padding, so the index is y * width + x = 1 * 3 + 1.
  static_cast<uint32_t *>(bits)[4] = 0x00FF00; // (1, 1)
  GdiFlush();
  HDC m = CreateCompatibleDC(dc);
  SelectObject(m, sec);
  BitBlt(dc, 0, 0, 3, 2, m, 0, 0, SRCCOPY);
  EXPECT_EQ(px(1, 1), RGB(0, 255, 0));
  DeleteDC(m);
  DeleteObject(sec);
  // A positive height means bottom-up rows, which this call is expected to refuse.
  bi.bmiHeader.biHeight = 2;
  EXPECT_EQ(CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST_F(Canvas, PlgBltDrawsThroughAMask) {
  MemDC src(4, 1);
  RECT r{0, 0, 4, 1};
  FillRect(src.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  const unsigned char maskBits[] = {0xA0, 0}; // white (copy) at 0 and 2
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, maskBits);
  // Upper-left, upper-right and lower-left corners: the 4x1 source becomes 8x2, two columns per
  // source pixel, so masked-out pixel 1 leaves columns 12 and 13 white.
  POINT pts[3] = {{10, 10}, {18, 10}, {10, 12}};
  EXPECT_TRUE(PlgBlt(dc, pts, src.dc, 0, 0, 4, 1, mask, 0, 0));
  EXPECT_EQ(px(10, 10), kBlack);
  EXPECT_EQ(px(11, 11), kBlack);
  EXPECT_EQ(px(12, 10), kWhite);
  EXPECT_EQ(px(14, 10), kBlack);
  EXPECT_EQ(px(16, 10), kWhite);
  DeleteObject(mask);
}
