// Metafiles: what a metafile DC records plays back as drawing directly
// would, the file written is read by an independent reader (libwmf's
// wmf2svg), failed writes are reported, and the clipboard keeps a picture.
#include "gdi_fixture.h"
#include "support/leftover.h"
#include "support/readfile.h"
#include "support/tempdir.h"
#include "win32/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string tempDir() {
  char dir[] = "/tmp/win32metaXXXXXX";
  return mkdtemp(dir) ? dir : "";
}

// A scene that uses every kind of record the ports emit. Objects are made,
// selected and deleted as a port does it.
void drawScene(HDC dc) {
  HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, red);
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  Rectangle(dc, 5, 5, 40, 30);
  Ellipse(dc, 45, 5, 80, 30);
  Pie(dc, 85, 5, 115, 35, 115, 20, 85, 20);
  SelectObject(dc, oldPen);
  DeleteObject(red);
  HPEN green = CreatePen(PS_DASH, 1, RGB(0, 128, 0));
  SelectObject(dc, green);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 5, 40, nullptr);
  LineTo(dc, 60, 40);
  POINT line[3] = {{5, 45}, {30, 60}, {55, 45}};
  Polyline(dc, line, 3);
  Arc(dc, 60, 40, 90, 70, 90, 55, 60, 55);
  POINT tri[3] = {{95, 40}, {115, 70}, {75, 70}};
  Polygon(dc, tri, 3);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(green);

  SetROP2(dc, R2_XORPEN);
  Rectangle(dc, 20, 20, 70, 50);
  SetROP2(dc, R2_COPYPEN);

  HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(128, 0, 128));
  SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
  MoveToEx(dc, 5, 90, nullptr);
  TextOut(dc, 0, 0, "Hello", 5);
  TextOut(dc, 0, 0, " there", 6);
  SetTextAlign(dc, TA_TOP | TA_LEFT);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 0));
  RECT box{60, 75, 115, 95};
  ExtTextOut(dc, 62, 77, ETO_OPAQUE | ETO_CLIPPED, &box, "Boxed", 5, nullptr);
  SelectObject(dc, oldFont);
  DeleteObject(font);

  // A monochrome bitmap stretched in as a port draws symbols, and a clip.
  static const unsigned short bits[8] = {0x00FF, 0x7EFF, 0x42FF, 0x42FF, 0x42FF, 0x42FF, 0x7EFF, 0x00FF};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBmp = SelectObject(mem, mono);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  StretchBlt(dc, 100, 75, 16, 16, mem, 0, 0, 8, 8, SRCAND);
  SelectObject(mem, oldBmp);
  DeleteDC(mem);
  DeleteObject(mono);

  HRGN clip = CreateRectRgn(0, 0, 32767, 32767);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  IntersectClipRect(dc, 10, 92, 50, 98);
  HBRUSH stripes = CreateHatchBrush(HS_CROSS, RGB(0, 160, 0));
  SelectObject(dc, stripes);
  Rectangle(dc, 0, 85, 119, 99);
  SelectClipRgn(dc, nullptr);

  // A halftone of two palette colours, as the ports fill with.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[1];
  } pal{{0x300, 2, {{200, 0, 0, 0}}}, {{0, 0, 200, 0}}};
  HPALETTE palette = CreatePalette(&pal.lp);
  HGDIOBJ oldPal = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  struct {
    BITMAPINFOHEADER h;
    WORD index[2];
    DWORD rows[8];
  } halftone{{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
             {0, 1},
             {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0x0F, 0xF0, 0x0F}};
  HBRUSH dither = CreateDIBPatternBrushPt(&halftone, DIB_PAL_COLORS);
  SelectObject(dc, dither);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 2, 60, 40, 75);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectPalette(dc, (HPALETTE)oldPal, FALSE);
  SelectObject(dc, oldBrush);
  DeleteObject(dither);
  DeleteObject(palette);
  DeleteObject(stripes);
  DeleteObject(blue);
}

HMETAFILE recordScene() {
  HDC mdc = CreateMetaFile(nullptr);
  EXPECT_NE(mdc, nullptr);
  SetMapMode(mdc, MM_ANISOTROPIC);
  SetWindowExtEx(mdc, 120, 100, nullptr);
  drawScene(mdc);
  return CloseMetaFile(mdc);
}

// The words of the metafile bits.
std::vector<uint16_t> words(HMETAFILE hmf) {
  UINT n = GetMetaFileBitsEx(hmf, 0, nullptr);
  std::vector<uint16_t> w(n / 2);
  GetMetaFileBitsEx(hmf, n, w.data());
  return w;
}

} // namespace

TEST_F(Canvas, MetafilePlaysBackAsDrawnDirectly) {
  drawScene(dc);
  std::vector<uint32_t> direct = snapshot();
  RECT all{0, 0, W, H};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HMETAFILE hmf = recordScene();
  ASSERT_NE(hmf, nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  EXPECT_TRUE(PlayMetaFile(dc, hmf));
  EXPECT_EQ(snapshot(), direct);
  // The DC's own state is back, the metafile's objects are gone with it.
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // Drawn only once: the metafile DC itself draws nowhere.
  EXPECT_TRUE(DeleteMetaFile(hmf));
  EXPECT_FALSE(DeleteMetaFile(hmf));
}

TEST(Metafile, HeaderAndRecordsFollowTheFormat) {
  HMETAFILE hmf = recordScene();
  ASSERT_NE(hmf, nullptr);
  std::vector<uint16_t> w = words(hmf);
  ASSERT_GT(w.size(), 9u);
  EXPECT_EQ(w[0], 1);      // in memory
  EXPECT_EQ(w[1], 9);      // header words
  EXPECT_EQ(w[2], 0x0300); // version
  EXPECT_EQ(w[3] | (uint32_t)w[4] << 16, w.size());
  // Records chain to the end record; the first are the mapping.
  size_t at = 9;
  std::vector<uint16_t> fns;
  uint32_t maxRecord = 0;
  while (at + 3 <= w.size()) {
    uint32_t n = w[at] | (uint32_t)w[at + 1] << 16;
    ASSERT_GE(n, 3u);
    maxRecord = std::max(maxRecord, n);
    fns.push_back(w[at + 2]);
    at += n;
  }
  EXPECT_EQ(at, w.size());
  EXPECT_EQ(w[6] | (uint32_t)w[7] << 16, maxRecord);
  ASSERT_GE(fns.size(), 3u);
  EXPECT_EQ(fns[0], META_SETMAPMODE);
  EXPECT_EQ(fns[1], META_SETWINDOWEXT);
  EXPECT_EQ(w[9 + 3], MM_ANISOTROPIC);
  EXPECT_EQ(w[13 + 3], 100); // window extent: y, then x
  EXPECT_EQ(w[13 + 4], 120);
  EXPECT_EQ(fns.back(), META_EOF);
  for (uint16_t fn :
       {META_CREATEPENINDIRECT, META_CREATEBRUSHINDIRECT, META_CREATEFONTINDIRECT, META_SELECTOBJECT,
        META_DELETEOBJECT, META_RECTANGLE, META_ELLIPSE, META_PIE, META_ARC, META_POLYLINE, META_POLYGON,
        META_TEXTOUT, META_EXTTEXTOUT, META_SETROP2, META_DIBSTRETCHBLT, META_SELECTCLIPREGION,
        META_INTERSECTCLIPRECT, META_SETTEXTALIGN, META_SETBKCOLOR})
    EXPECT_NE(std::find(fns.begin(), fns.end(), fn), fns.end()) << std::hex << fn;
  DeleteMetaFile(hmf);
}

TEST(Metafile, PlaceableHeaderChecksum) {
  BYTE h[GDI_PLACEABLE_SIZE];
  gdiPlaceableHeader(RECT{0, 0, 640, 480}, 96, h);
  uint16_t sum = h[20] | h[21] << 8;
  EXPECT_EQ(sum, 0x5411);
  uint16_t x = 0;
  for (int i = 0; i < 11; ++i)
    x ^= (uint16_t)(h[i * 2] | h[i * 2 + 1] << 8);
  EXPECT_EQ(x, 0);
}

// wmf2svg (libwmf) reads the placeable file and finds the shapes, colours
// and text in it.
TEST(Metafile, PlaceableFileReadsBackWithLibwmf) {
  if (system("command -v wmf2svg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  std::string dir = tempDir();
  ASSERT_FALSE(dir.empty());
  std::string wmf = dir + "/scene.wmf", svg = dir + "/scene.svg";
  HMETAFILE hmf = recordScene();
  ASSERT_NE(hmf, nullptr);
  std::FILE *f = std::fopen(wmf.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(gdiWritePlaceableMetaFile(f, hmf, RECT{0, 0, 120, 100}, 96));
  EXPECT_EQ(std::fclose(f), 0);
  std::string cmd = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>'" + dir + "/err.txt'";
  ASSERT_EQ(system(cmd.c_str()), 0) << readFile(dir + "/err.txt");
  std::string out = readFile(svg);
  for (const char *part : {">Hello<", ">Boxed<", "<rect", "<ellipse", "<polygon", "<polyline", "<image",
                           "stroke:red", "fill:blue", "stroke:green", "fill:purple", "font-weight:bold"})
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  // Read back by the layer too: the same bits after the header.
  HMETAFILE again = GetMetaFile(wmf.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(words(again), words(hmf));
  DeleteMetaFile(again);
  DeleteMetaFile(hmf);
  if (::testing::Test::HasFailure())
    return; // the files stay for a look
  std::string rm = "rm -rf '" + dir + "'";
  EXPECT_EQ(system(rm.c_str()), 0);
}

TEST(Metafile, FileMetafileFailuresAreReported) {
  std::string dir = tempDir();
  // A file metafile is written at close; a folder that is not there fails.
  HDC mdc = CreateMetaFile((dir + "/missing/x.wmf").c_str());
  ASSERT_NE(mdc, nullptr);
  Rectangle(mdc, 0, 0, 10, 10);
  EXPECT_EQ(CloseMetaFile(mdc), nullptr);
  // A full disk: the write fails and is reported, the device stays.
  mdc = CreateMetaFile("/dev/full");
  Rectangle(mdc, 0, 0, 10, 10);
  EXPECT_EQ(CloseMetaFile(mdc), nullptr);
  struct stat info;
  EXPECT_EQ(stat("/dev/full", &info), 0);
  HMETAFILE hmf = recordScene();
  std::FILE *f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(gdiWritePlaceableMetaFile(f, hmf, RECT{0, 0, 1, 1}, 96));
  std::fclose(f);
  // A good one is written whole and reads back.
  std::string path = dir + "/ok.wmf";
  mdc = CreateMetaFile(path.c_str());
  Rectangle(mdc, 0, 0, 10, 10);
  HMETAFILE written = CloseMetaFile(mdc);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(readFile(path).size(), GetMetaFileBitsEx(written, 0, nullptr));
  EXPECT_EQ(readFile(path)[0], 2); // a disk metafile
  DeleteMetaFile(written);
  DeleteMetaFile(hmf);
  unlink(path.c_str());
  rmdir(dir.c_str());
}

// A save killed part-way leaves its marked temporary beside the metafile:
// the next save of it removes that, and leaves a file of the user's that
// only looks like a temporary of the old kind.
TEST(Metafile, TheNextSaveRemovesWhatAKilledOneLeft) {
  TempDir dir;
  const std::string path = dir.file("picture.wmf");
  const LeftoversBeside beside(path);
  ASSERT_TRUE(beside.made());
  HDC mdc = CreateMetaFile(path.c_str());
  ASSERT_NE(mdc, nullptr);
  Rectangle(mdc, 0, 0, 10, 10);
  const mode_t mask = umask(027);
  HMETAFILE written = CloseMetaFile(mdc);
  umask(mask);
  ASSERT_NE(written, nullptr);
  EXPECT_TRUE(beside.onlyTheKilledWritesGone());
  std::string bits(GetMetaFileBitsEx(written, 0, nullptr), '\0');
  GetMetaFileBitsEx(written, static_cast<UINT>(bits.size()), bits.data());
  EXPECT_EQ(readFile(path), bits);
  // A new file, with the mode a create gives.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  DeleteMetaFile(written);
}

TEST(Metafile, BitsFromOutsideAreChecked) {
  HMETAFILE hmf = recordScene();
  std::vector<uint16_t> w = words(hmf);
  auto bytes = [](const std::vector<uint16_t> &v) { return reinterpret_cast<const BYTE *>(v.data()); };
  HMETAFILE copy = SetMetaFileBitsEx((UINT)w.size() * 2, bytes(w));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(words(copy), w);
  DeleteMetaFile(copy);
  // A record longer than the bits, a record of size 0, no header.
  std::vector<uint16_t> bad = w;
  bad[9] = 0xFFFF;
  EXPECT_EQ(SetMetaFileBitsEx((UINT)bad.size() * 2, bytes(bad)), nullptr);
  bad = w;
  bad[9] = 0;
  bad[10] = 0;
  EXPECT_EQ(SetMetaFileBitsEx((UINT)bad.size() * 2, bytes(bad)), nullptr);
  EXPECT_EQ(SetMetaFileBitsEx(6, bytes(w)), nullptr);
  DeleteMetaFile(hmf);
}

// A bitmap record whose source rectangle is far larger than its 2 by 2
// bitmap is passed over instead of taking in gigabytes.
TEST_F(Canvas, APictureSourceOutsideItsBitmapIsPassedOver) {
  std::vector<uint16_t> w = {1, 9, 0x300, 0, 0, 0, 0, 0, 0};
  size_t at = w.size();
  for (uint16_t v : std::initializer_list<uint16_t>{0, 0, META_DIBSTRETCHBLT, 0x0020, 0x00CC, 30000, 30000, 0,
                                                    0, 10, 10, 5, 5})
    w.push_back(v);
  BITMAPINFOHEADER bih{sizeof bih, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint16_t> dib(sizeof bih / 2 + 8, 0);
  std::memcpy(dib.data(), &bih, sizeof bih);
  w.insert(w.end(), dib.begin(), dib.end());
  w[at] = (uint16_t)(w.size() - at);
  for (uint16_t v : std::initializer_list<uint16_t>{3, 0, 0})
    w.push_back(v);
  w[3] = (uint16_t)w.size();
  w[6] = w[at];
  HMETAFILE hmf = SetMetaFileBitsEx((UINT)w.size() * 2, reinterpret_cast<const BYTE *>(w.data()));
  ASSERT_NE(hmf, nullptr);
  EXPECT_TRUE(PlayMetaFile(dc, hmf));
  EXPECT_EQ(px(7, 7), kWhite);
  // The same record with the whole bitmap as its source draws.
  w[at + 5] = 2;
  w[at + 6] = 2;
  DeleteMetaFile(hmf);
  hmf = SetMetaFileBitsEx((UINT)w.size() * 2, reinterpret_cast<const BYTE *>(w.data()));
  EXPECT_TRUE(PlayMetaFile(dc, hmf));
  EXPECT_EQ(px(7, 7), kBlack);
  DeleteMetaFile(hmf);
}

TEST(Metafile, ADeletedMetafileDCLeavesNothingBehind) {
  HDC mdc = CreateMetaFile(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(mdc, pen);
  EXPECT_TRUE(DeleteDC(mdc));
  EXPECT_TRUE(DeleteObject(pen)); // no recorder is told any more
  EXPECT_EQ(CloseMetaFile(mdc), nullptr);
}

TEST(Metafile, ClipboardKeepsAPicture) {
  HMETAFILE hmf = recordScene();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  auto *pict = static_cast<METAFILEPICT *>(GlobalLock(block));
  *pict = METAFILEPICT{MM_ANISOTROPIC, 3175, 2646, hmf};
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(got, nullptr);
  auto *p = static_cast<METAFILEPICT *>(GlobalLock(got));
  EXPECT_EQ(p->mm, MM_ANISOTROPIC);
  EXPECT_EQ(p->xExt, 3175);
  EXPECT_GT(GetMetaFileBitsEx(p->hMF, 0, nullptr), 0u);
  GlobalUnlock(got);
  // Emptied, the clipboard deletes the picture and its metafile.
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
  EXPECT_EQ(GetMetaFileBitsEx(hmf, 0, nullptr), 0u);
  EXPECT_TRUE(CloseClipboard());
}
