// Drawing areas: mouse and update events in order with their positions and
// modifiers, areas that report nothing, repaints of a covered area, the
// user-unit constructor's rules, and copies to a placeable metafile file
// (read back by libwmf's wmf2svg) and to the clipboard.
#include "support/readfile.h"
#include "winenv_fixture.h"

#include "corelang/mem/memcs.h"
#include "graphics/point.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wdrarea.h"
#include "winenv/wwindow.h"

#include "corelang/prefs.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace winenvtest;

namespace {

struct Event {
  int message, param;
  double x, y, w, h;
  bool operator==(const Event &o) const {
    return message == o.message && param == o.param && x == o.x && y == o.y && w == o.w && h == o.h;
  }
};

std::ostream &operator<<(std::ostream &out, const Event &e) {
  return out << "{" << e.message << ", " << e.param << ", " << e.x << ", " << e.y << ", " << e.w << ", "
             << e.h << "}";
}

// A screen window that keeps what the area reports, with the point or
// rectangle read at the time.
class AreaWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  void handleChildNotify(cQelWindow *, std::int32_t message, std::int32_t param, void *data) override {
    if (message == kQelUpdateEvent) {
      auto *r = static_cast<cQelRectangle *>(data);
      events.push_back({message, param, r->X(), r->Y(), r->Width(), r->Height()});
    } else {
      auto *p = static_cast<cQelPoint *>(data);
      events.push_back({message, param, p->X(), p->Y(), 0, 0});
    }
  }
  std::vector<Event> take() {
    std::vector<Event> out;
    out.swap(events);
    return out;
  }
  std::vector<Event> events;
};

// An area that draws a picture through its port, as a program does.
class PictureArea : public cQelDrawingArea {
public:
  using cQelDrawingArea::cQelDrawingArea;
  void handleRedraw(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    if (!myPort)
      return;
    redraws++;
    sawMetafile |= isMetafile();
    myPort->SetRGBColor(1.0, 0.0, 0.0);
    myPort->DrawRectFilled(10, 10, 80, 40);
    myPort->SetRGBColor(0.0, 0.0, 1.0);
    myPort->DrawOvalFilled(110, 20, 60, 50);
    myPort->SetRGBColor(0.0, 0.0, 0.0);
    myPort->MoveToXY(20, 90);
    myPort->DrawString("Picture", 0);
  }
  int redraws = 0;
  bool sawMetafile = false;
};

class DrawAreaTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new AreaWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  cQelDrawingArea *reportingArea(int x, int y, int width, int height) {
    cQelDrawingArea *a = Qel_DrawingArea(w, x, y, width, height, 1);
    a->myPoint = cQelPoint::create(0, 0);
    a->myUpdateRect = cQelRectangle::create(0, 0, 0, 0);
    harness.runUntilIdle();
    w->take();
    return a;
  }
  PictureArea *pictureArea() {
    auto *a = new PictureArea(w, 10, 10, 200, 100, 1);
    cQelScreen *screen = Qel_CurrentScreen();
    a->myPort = Qel_NewWindowPort(0, 0, 200, 100, screen, a, 0);
    harness.runUntilIdle();
    return a;
  }
  cQelApplication *app = nullptr;
  AreaWindow *w = nullptr;
};

TEST_F(DrawAreaTest, MouseEventsComeInOrderWithPositionsAndButtons) {
  cQelDrawingArea *a = reportingArea(10, 10, 150, 100);
  HWND h = a->toWindowHandle();
  EXPECT_EQ(a->myTraversable, 0);
  // Each input is handled before the next is made, as a user's would be.
  auto move = [&](int x, int y) {
    harness.mouseMove(h, x, y);
    harness.runUntilIdle();
  };
  auto down = [&](int x, int y, dvwin::MouseButton b = dvwin::MouseButton::Left) {
    harness.mouseDown(h, x, y, b);
    harness.runUntilIdle();
  };
  auto up = [&](int x, int y, dvwin::MouseButton b = dvwin::MouseButton::Left) {
    harness.mouseUp(h, x, y, b);
    harness.runUntilIdle();
  };
  move(5, 5); // no button, no all-motion: nothing
  down(20, 30);
  move(25, 35);
  move(-7, 40); // the capture follows the drag out to the left
  up(-7, 40);
  EXPECT_EQ(
      w->take(),
      (std::vector<Event>{
          {104, 0, 20, 30, 0, 0}, {115, 0, 25, 35, 0, 0}, {115, 0, -7, 40, 0, 0}, {105, 0, -7, 40, 0, 0}}));
  // With all motion on, plain moves count and a left drag carries 128;
  // right and middle buttons carry 64 and 32, Shift and Ctrl 1 and 2.
  a->allMouseMotionSet(1);
  move(1, 2);
  down(3, 3);
  move(4, 4);
  up(4, 4);
  down(5, 5, dvwin::MouseButton::Right);
  up(5, 5, dvwin::MouseButton::Right);
  harness.keyDown(VK_SHIFT);
  down(6, 6, dvwin::MouseButton::Middle);
  up(6, 6, dvwin::MouseButton::Middle);
  harness.keyUp(VK_SHIFT);
  harness.runUntilIdle();
  EXPECT_EQ(w->take(), (std::vector<Event>{{115, 0, 1, 2, 0, 0},
                                           {104, 0, 3, 3, 0, 0},
                                           {115, 128, 4, 4, 0, 0},
                                           {105, 0, 4, 4, 0, 0},
                                           {104, 64, 5, 5, 0, 0},
                                           {105, 64, 5, 5, 0, 0},
                                           {104, 33, 6, 6, 0, 0},
                                           {105, 33, 6, 6, 0, 0}}));
  EXPECT_EQ(w->myButtonsDown, 0);
  // A second click soon after is a double click.
  a->allMouseMotionSet(0);
  harness.click(h, 9, 9);
  harness.click(h, 9, 9);
  harness.runUntilIdle();
  std::vector<Event> clicks = w->take();
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[2], (Event{116, 0, 9, 9, 0, 0}));
}

TEST_F(DrawAreaTest, UpdatesReportTheDamageAndACoveredAreaRepaints) {
  cQelDrawingArea *a = reportingArea(10, 10, 150, 100);
  HWND h = a->toWindowHandle();
  RECT part{20, 30, 60, 50};
  InvalidateRect(h, &part, FALSE);
  harness.runUntilIdle();
  EXPECT_EQ(w->take(), (std::vector<Event>{{106, 0, 20, 30, 40, 20}}));
  EXPECT_FALSE(wintest::Harness::hasUpdateRegion(h));
  // In a language window erasing fills the whole area and damages all of it.
  InvalidateRect(h, &part, TRUE);
  harness.runUntilIdle();
  EXPECT_EQ(w->take(), (std::vector<Event>{{106, 0, 0, 0, 150, 100}}));
  // No backing store is kept: what a window covered comes back through an
  // update event, whatever backingStoreSet asked.
  a->backingStoreSet(1);
  wintest::Harness::registerClass("COVER", DefWindowProc);
  HWND cover = wintest::Harness::createChild("COVER", w->toWindowHandle(), 50, 40, 60, 30);
  BringWindowToTop(cover);
  harness.runUntilIdle();
  w->take();
  DestroyWindow(cover);
  harness.runUntilIdle();
  EXPECT_EQ(w->take(), (std::vector<Event>{{106, 0, 0, 0, 150, 100}}));
  // A window elsewhere leaves the area alone.
  cover = wintest::Harness::createChild("COVER", w->toWindowHandle(), 250, 200, 60, 30);
  harness.runUntilIdle();
  w->take();
  DestroyWindow(cover);
  harness.runUntilIdle();
  EXPECT_TRUE(w->take().empty());
}

TEST_F(DrawAreaTest, WithoutPointOrRectangleNothingIsReportedYetItPaints) {
  cQelDrawingArea *a = Qel_DrawingArea(w, 10, 10, 100, 80, 1);
  HWND h = a->toWindowHandle();
  harness.runUntilIdle();
  InvalidateRect(h, nullptr, TRUE);
  harness.mouseDown(h, 5, 5);
  harness.mouseUp(h, 5, 5);
  harness.runUntilIdle();
  EXPECT_TRUE(w->take().empty());
  EXPECT_FALSE(wintest::Harness::hasUpdateRegion(h));
  EXPECT_EQ(a->label(), nullptr);
  EXPECT_EQ(a->isMetafile(), 0);
}

TEST_F(DrawAreaTest, UserUnitConstructorRules) {
  // Inches on a 96 dpi screen; -1.0 is the default position and stays -1.
  auto *a = new cQelDrawingArea(w, 1.0, 0.5, 2.0, 1.0, 1, 1);
  RECT r = rectIn(a->toWindowHandle(), w->toWindowHandle());
  EXPECT_EQ(r.left, 96);
  EXPECT_EQ(r.top, 48);
  EXPECT_EQ(r.right - r.left, 192);
  EXPECT_EQ(r.bottom - r.top, 96);
  EXPECT_EQ(errorOf([&] { new cQelDrawingArea(w, 0.0, 0.0, 0.0, 1.0, 1, 1); }),
            "Drawing area width and height must be greater than zero");
  EXPECT_EQ(errorOf([&] { new cQelDrawingArea(w, 0.0, 0.0, 1.0, 1.0, 1, 5); }),
            "Illegal cwWindowCoords value (5)");
  EXPECT_EQ(errorOf([&] { new cQelDrawingArea(nullptr, 0.0, 0.0, 1.0, 1.0, 1, 1); }),
            "DrawingArea requires a parent");
}

TEST_F(DrawAreaTest, SizeChangesReachThePort) {
  PictureArea *a = pictureArea();
  a->sizeSet(200, 100);
  EXPECT_EQ(a->myPort->myPixelWidth, 200);
  a->configure(10, 10, 180, 90);
  EXPECT_EQ(a->myPort->myPixelWidth, 180);
  EXPECT_EQ(a->myPort->myPixelHeight, 90);
  a->sizeSet(150, 70);
  EXPECT_EQ(a->myPort->myPixelWidth, 150);
  EXPECT_EQ(a->wHeight(), 70);
}

// A 200 by 100 area: the header words, an XOR of 0 over the first eleven
// words, and libwmf reads the picture.
TEST_F(DrawAreaTest, CopyToAPlaceableMetafileFile) {
  PictureArea *a = pictureArea();
  char dir[] = "/tmp/drawareaXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/copy.wmf";
  int before = a->redraws;
  EXPECT_EQ(errorOf([&] { a->handleCopyToMetafile(path.c_str()); }), "");
  EXPECT_TRUE(a->sawMetafile);
  EXPECT_EQ(a->isMetafile(), 0);
  EXPECT_EQ(a->redraws, before + 2) << "once into the metafile, once on the screen again";
  std::string bytes = readFile(path);
  ASSERT_GT(bytes.size(), 22u + 18u);
  auto word = [&](int i) {
    return (uint16_t)((unsigned char)bytes[i * 2] | (unsigned char)bytes[i * 2 + 1] << 8);
  };
  EXPECT_EQ(word(0), 0xCDD7);
  EXPECT_EQ(word(1), 0x9AC6);
  EXPECT_EQ(word(3), 0);
  EXPECT_EQ(word(4), 0);
  EXPECT_EQ(word(5), 200);
  EXPECT_EQ(word(6), 100);
  // The screen's vertical pixels per inch, truncated (95.94 on the
  // headless display).
  EXPECT_EQ(word(7), static_cast<int>(Qel_CurrentScreen()->myYUnitPixels[cwCoordsInches]));
  uint16_t x = 0;
  for (int i = 0; i < 11; ++i)
    x ^= word(i);
  EXPECT_EQ(x, 0);
  if (system("command -v wmf2svg >/dev/null 2>&1") == 0) {
    std::string svg = std::string(dir) + "/copy.svg";
    ASSERT_EQ(system(("wmf2svg -o '" + svg + "' '" + path + "' 2>/dev/null").c_str()), 0);
    std::string out = readFile(svg);
    for (const char *part : {">Picture<", "<rect", "fill:red", "<ellipse", "fill:blue"})
      EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    unlink(svg.c_str());
  }
  unlink(path.c_str());
  // A folder that is not there, and a full disk.
  std::string missing = std::string(dir) + "/none/copy.wmf";
  EXPECT_EQ(errorOf([&] { a->handleCopyToMetafile(missing.c_str()); }), "Can't open metafile " + missing);
  EXPECT_EQ(errorOf([&] { a->handleCopyToMetafile("/dev/full"); }),
            "Can't write metafile /dev/full: No space left on device");
  EXPECT_EQ(access("/dev/full", F_OK), 0);
  rmdir(dir);
}

// On a screen whose pixels per inch are not whole (the preferences give its
// height), the copy of an area in inches is placed at the area's own size
// in pixels and the truncated pixels per inch; a copy that cannot be
// written leaves the picture saved before it whole.
TEST_F(DrawAreaTest, ACopyIsPlacedByTheAreasPixelsAndTheScreensInch) {
  cQelScreen *screen = Qel_CurrentScreen();
  struct TallerScreen {
    explicit TallerScreen(cQelScreen *s) : screen(s) {
      Qel_SetNumericPreference("ScreenHeight", 10.5);
      screen->SetScreenMetrics();
    }
    ~TallerScreen() {
      Qel_DeletePreference("ScreenHeight");
      screen->SetScreenMetrics();
    }
    cQelScreen *screen;
  } taller(screen);
  double inch = screen->myYUnitPixels[cwCoordsInches];
  ASSERT_GE(inch - static_cast<int>(inch), 0.5) << "rounding and truncating differ";
  auto *a = new PictureArea(w, 10, 10, 200, 100, 1);
  a->myPort = Qel_NewWindowPort(0, 0, 200 / inch, 100 / inch, screen, a, cwCoordsInches);
  harness.runUntilIdle();
  char dir[] = "/tmp/drawareaXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/copy.wmf";
  EXPECT_EQ(errorOf([&] { a->handleCopyToMetafile(path.c_str()); }), "");
  std::string bytes = readFile(path);
  ASSERT_GT(bytes.size(), 40u);
  auto word = [&](std::size_t i) {
    return (uint16_t)((unsigned char)bytes[i * 2] | (unsigned char)bytes[i * 2 + 1] << 8);
  };
  int pixelWidth = static_cast<int>(a->myPort->myPixelWidth),
      pixelHeight = static_cast<int>(a->myPort->myPixelHeight);
  EXPECT_EQ(word(5), pixelWidth);
  EXPECT_EQ(word(6), pixelHeight);
  EXPECT_EQ(word(7), static_cast<int>(inch));
  // The last window extent of the picture is the area's size too.
  int extentX = -1, extentY = -1;
  for (std::size_t at = 22 + 18; at + 6 <= bytes.size();) {
    std::size_t size = word(at / 2) | word(at / 2 + 1) << 16;
    if (size < 3)
      break;
    if (word(at / 2 + 2) == 0x020C) {
      extentY = word(at / 2 + 3);
      extentX = word(at / 2 + 4);
    }
    at += size * 2;
  }
  EXPECT_EQ(extentX, pixelWidth);
  EXPECT_EQ(extentY, pixelHeight);
  ASSERT_EQ(system(("wmf2svg -o '" + path + ".svg' '" + path + "' 2>/dev/null").c_str()), 0);

  // A copy that may not be written whole leaves the one before as it was.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tiny = saved;
  tiny.rlim_cur = 30;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  std::string error = errorOf([&] { a->handleCopyToMetafile(path.c_str()); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.rfind("Can't write metafile " + path, 0), 0u) << error;
  EXPECT_EQ(readFile(path), bytes);
  std::filesystem::remove_all(dir);
}

TEST_F(DrawAreaTest, CopyToTheClipboardPlacesAMetafilePicture) {
  PictureArea *a = pictureArea();
  a->handleCopyToClipboard();
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto *pict = static_cast<METAFILEPICT *>(GlobalLock(GetClipboardData(CF_METAFILEPICT)));
  ASSERT_NE(pict, nullptr);
  HDC dc = GetDC(a->toWindowHandle());
  EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
  EXPECT_EQ(pict->xExt, (LONG)(GetDeviceCaps(dc, HORZSIZE) * (200.0 / GetDeviceCaps(dc, HORZRES)) * 100));
  EXPECT_EQ(pict->yExt, (LONG)(GetDeviceCaps(dc, VERTSIZE) * (100.0 / GetDeviceCaps(dc, VERTRES)) * 100));
  ReleaseDC(a->toWindowHandle(), dc);
  // The picture plays back as the area drew itself.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(mem, 200, 100);
  SelectObject(mem, bmp);
  RECT all{0, 0, 200, 100};
  FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(PlayMetaFile(mem, pict->hMF));
  EXPECT_EQ(GetPixel(mem, 40, 30), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 140, 45), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 40, 30), wintest::Harness::pixel(a->toWindowHandle(), 40, 30));
  DeleteDC(mem);
  DeleteObject(bmp);
  EmptyClipboard();
  CloseClipboard();
}

} // namespace
