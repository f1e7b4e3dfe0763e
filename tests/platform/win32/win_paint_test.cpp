// Invalidation and WM_PAINT, erasing, child windows on the backing surface,
// scrolling, and PNG output.
#include "win_log.h"

#include "win32/winchecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace wintest;

namespace {

std::vector<RECT> painted; // rcPaint of each WM_PAINT of the "Painter" class
COLORREF paintColor = RGB(255, 0, 0);

LRESULT CALLBACK painterProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back({hw, m, wp, lp});
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hw, &ps);
    painted.push_back(ps.rcPaint);
    RECT r;
    GetClientRect(hw, &r);
    HBRUSH b = CreateSolidBrush(paintColor);
    FillRect(dc, &r, b); // clipped to the update region
    DeleteObject(b);
    EndPaint(hw, &ps);
    return 0;
  }
  return DefWindowProc(hw, m, wp, lp);
}

class Paint : public ::testing::Test {
protected:
  void SetUp() override {
    log().clear();
    painted.clear();
    paintColor = RGB(255, 0, 0);
    Harness::registerClass("Painter", painterProc);
    Harness::registerClass("Plain", loggingProc);
  }
  Harness h;
};

TEST_F(Paint, InvalidatedRegionsRepaintOnce) {
  HWND w = Harness::createTopLevel("Painter", 200, 100);
  h.runUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_FALSE(Harness::hasUpdateRegion(w));
  painted.clear();
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 70};
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, FALSE);
  InvalidateRect(w, &a, TRUE);
  RECT box;
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 70);
  h.runUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 10);
  EXPECT_EQ(painted[0].top, 10);
  EXPECT_EQ(painted[0].right, 60);
  EXPECT_EQ(painted[0].bottom, 70);
  h.runUntilIdle();
  EXPECT_EQ(painted.size(), 1u);
  // Only the invalid parts were painted over.
  EXPECT_EQ(Harness::pixel(w, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(Harness::pixel(w, 55, 45), RGB(255, 0, 0));
  paintColor = RGB(0, 0, 255);
  InvalidateRect(w, &a, FALSE);
  h.runUntilIdle();
  EXPECT_EQ(Harness::pixel(w, 15, 15), RGB(0, 0, 255));
  EXPECT_EQ(Harness::pixel(w, 55, 45), RGB(255, 0, 0));
  EXPECT_EQ(Harness::pixel(w, 30, 30), RGB(255, 0, 0));
}

TEST_F(Paint, ValidateRemovesAndUpdateWindowPaintsAtOnce) {
  HWND w = Harness::createTopLevel("Painter", 100, 100);
  h.runUntilIdle();
  painted.clear();
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, nullptr);
  h.runUntilIdle();
  EXPECT_TRUE(painted.empty());
  RECT left{0, 0, 50, 100};
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, &left);
  RECT box;
  GetUpdateRect(w, &box, FALSE);
  EXPECT_EQ(box.left, 50);
  UpdateWindow(w); // synchronous, before the loop runs
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 50);
  h.runUntilIdle();
  EXPECT_EQ(painted.size(), 1u);
  // Hidden windows are not painted.
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(painted.size(), 1u);
}

TEST_F(Paint, EraseUsesTheClassBrushAndChildrenPaintOverTheirParent) {
  HWND top = Harness::createTopLevel("Plain", 120, 80);
  HWND child = Harness::createChild("Painter", top, 20, 10, 40, 30);
  h.runUntilIdle();
  EXPECT_EQ(Harness::pixel(top, 5, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Harness::pixel(top, 25, 15), RGB(255, 0, 0)); // child at its place
  EXPECT_EQ(Harness::pixel(child, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Harness::pixel(top, 60, 40), GetSysColor(COLOR_WINDOW)); // just outside it
  // The parent's repaint reaches the child too (no WS_CLIPCHILDREN), after it.
  log().clear();
  InvalidateRect(top, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(messagesOf(nullptr, {WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_PAINT}));
  EXPECT_EQ(log().front().hwnd, top);
  EXPECT_EQ(Harness::pixel(top, 25, 15), RGB(255, 0, 0));
  // Moving the child repaints where it was.
  MoveWindow(child, 60, 40, 40, 30, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(Harness::pixel(top, 25, 15), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Harness::pixel(top, 65, 45), RGB(255, 0, 0));
}

TEST_F(Paint, ClipChildrenKeepsTheParentOffItsChildren) {
  static COLORREF parentColor;
  parentColor = RGB(0, 128, 0);
  Harness::registerClass("GreenParent", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hw, &ps);
      HBRUSH b = CreateSolidBrush(parentColor);
      FillRect(dc, &ps.rcPaint, b);
      DeleteObject(b);
      EndPaint(hw, &ps);
      return 0;
    }
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND top = Harness::createTopLevel("GreenParent", 100, 100, "t", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
  HWND child = Harness::createChild("Painter", top, 10, 10, 20, 20);
  h.runUntilIdle();
  painted.clear();
  InvalidateRect(top, nullptr, FALSE);
  h.runUntilIdle();
  EXPECT_TRUE(painted.empty());                           // the child was not invalidated...
  EXPECT_EQ(Harness::pixel(child, 5, 5), RGB(255, 0, 0)); // ...nor painted over
  EXPECT_EQ(Harness::pixel(top, 50, 50), RGB(0, 128, 0));
}

TEST_F(Paint, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers) {
  static int stripes;
  stripes = 0;
  Harness::registerClass("Stripes", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) {
      ++stripes;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hw, &ps);
      // Rows 0-9 black, 10-19 white, and so on.
      for (int y = 0; y < 100; y += 10) {
        RECT r{0, y, 100, y + 10};
        HBRUSH b = CreateSolidBrush((y / 10) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        FillRect(dc, &r, b);
        DeleteObject(b);
      }
      EndPaint(hw, &ps);
      return 0;
    }
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Stripes", 100, 100);
  h.runUntilIdle();
  ASSERT_EQ(Harness::pixel(w, 5, 5), RGB(0, 0, 0));
  ASSERT_EQ(Harness::pixel(w, 5, 15), RGB(255, 255, 255));
  RECT update;
  int kind = ScrollWindowEx(w, 0, -5, nullptr, nullptr, nullptr, &update, 0);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(update.top, 95);
  EXPECT_EQ(update.bottom, 100);
  EXPECT_FALSE(Harness::hasUpdateRegion(w)); // without SW_INVALIDATE
  EXPECT_EQ(Harness::pixel(w, 5, 3), RGB(0, 0, 0));
  EXPECT_EQ(Harness::pixel(w, 5, 6), RGB(255, 255, 255)); // was row 11
  ScrollWindowEx(w, 0, 5, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  RECT box;
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 5);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(Harness::pixel(w, 5, 12), RGB(255, 255, 255)); // back where it was
}

TEST_F(Paint, CaretInvertsAndHidesDuringPaint) {
  HWND w = Harness::createTopLevel("Painter", 50, 50);
  h.runUntilIdle();
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  SetCaretPos(5, 5);
  EXPECT_EQ(Harness::pixel(w, 5, 5), RGB(255, 0, 0)); // hidden until shown
  ShowCaret(w);
  EXPECT_EQ(Harness::pixel(w, 5, 5), RGB(0, 255, 255));
  InvalidateRect(w, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(Harness::pixel(w, 5, 5), RGB(0, 255, 255)); // drawn once, not twice
  SetCaretPos(20, 5);
  EXPECT_EQ(Harness::pixel(w, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(Harness::pixel(w, 20, 5), RGB(0, 255, 255));
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 20);
  DestroyWindow(w);
  EXPECT_FALSE(GetCaretPos(&p));
}

// A field's caret inside a pane that scrolls or moves: the inverted pixels
// go with the field, drawn once at the caret's new place, and the screen
// equals the screen drawn again from scratch.
TEST_F(Paint, ACaretFollowsItsWindowWhenAnAncestorScrollsOrMoves) {
  Harness::registerClass("CaretField", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT)
      return DefWindowProc(hw, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hw, &ps);
    RECT r;
    GetClientRect(hw, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(hw, &ps);
    return 0;
  });
  const struct {
    const char *what;
    void (*act)(HWND pane, HWND field);
    int fieldTop; // in the top-level window's client area, afterwards
  } cases[] = {
      {"ScrollWindowEx moving children",
       [](HWND pane, HWND) {
         ScrollWindowEx(pane, 0, -10, nullptr, nullptr, nullptr, nullptr,
                        SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
       },
       30},
      {"ScrollWindow", [](HWND pane, HWND) { ScrollWindow(pane, 0, 12, nullptr, nullptr); }, 52},
      {"SetWindowPos of the pane",
       [](HWND pane, HWND) {
         SetWindowPos(pane, nullptr, 0, -15, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       },
       25},
      {"MoveWindow of the field", [](HWND, HWND field) { MoveWindow(field, 20, 47, 100, 20, TRUE); }, 47},
      {"the pane hidden and shown",
       [](HWND pane, HWND) {
         ShowWindow(pane, SW_HIDE);
         SetWindowPos(pane, nullptr, 0, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         ShowWindow(pane, SW_SHOWNA);
       },
       48},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Harness::createTopLevel("Painter", 200, 150, "Caret");
    HWND pane = Harness::createChild("Painter", top, 0, 0, 200, 150);
    HWND field = Harness::createChild("CaretField", pane, 20, 40, 100, 20);
    h.runUntilIdle();
    SetFocus(field);
    ASSERT_TRUE(CreateCaret(field, nullptr, 2, 12));
    SetCaretPos(5, 4);
    ShowCaret(field);
    ASSERT_EQ(Harness::pixel(top, 25, 44), RGB(0, 0, 0));
    c.act(pane, field);
    h.runUntilIdle();
    // Once at its new place, nowhere else in the field.
    EXPECT_EQ(Harness::pixel(top, 25, c.fieldTop + 4), RGB(0, 0, 0));
    EXPECT_EQ(Harness::pixel(top, 27, c.fieldTop + 4), RGB(255, 255, 255));
    for (int y : {0, 3, 16, 19})
      EXPECT_EQ(Harness::pixel(field, 5, y), RGB(255, 255, 255)) << "row " << y;
    dvwin::ScreenImage drawn = dvwin::captureScreen();
    dvwin::invalidateEverything();
    h.runUntilIdle();
    std::string detail;
    EXPECT_FALSE(dvwin::screenDifference(drawn, dvwin::captureScreen(), &detail)) << detail;
    DestroyWindow(top);
    h.runUntilIdle();
  }
}

TEST_F(Paint, WritesAWindowAsPng) {
  HWND w = Harness::createTopLevel("Painter", 64, 32);
  h.runUntilIdle();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("win_png_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "w.png").string();
  ASSERT_TRUE(Harness::writePng(w, path));
  cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 64);
  EXPECT_EQ(cairo_image_surface_get_height(s), 32);
  uint32_t px = *reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(s));
  EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u);
  cairo_surface_destroy(s);
  std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// A drawing port keeps its window's DC for the window's life: the DC must
// follow the window when it moves and when its surface is reallocated.
TEST_F(Paint, AHeldDCFollowsItsWindow) {
  HWND top = Harness::createTopLevel("Plain", 100, 100);
  HWND child = Harness::createChild("Plain", top, 10, 10, 30, 30);
  h.runUntilIdle();
  HDC held = GetDC(child);
  MoveWindow(child, 50, 50, 40, 40, TRUE);
  MoveWindow(top, 100, 100, 300, 300, TRUE); // new backing surface
  h.runUntilIdle();
  RECT r{0, 0, 40, 40};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(held, &r, b);
  DeleteObject(b);
  EXPECT_EQ(Harness::pixel(top, 55, 55), RGB(0, 0, 255));
  EXPECT_EQ(Harness::pixel(top, 15, 15), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Harness::pixel(top, 95, 95), GetSysColor(COLOR_WINDOW)); // clipped to the child
  EXPECT_EQ(ReleaseDC(child, held), 1);
  EXPECT_EQ(ReleaseDC(child, held), 0);
}

// A DC held by a window that clips its siblings stays off a sibling shown
// or raised above it after the DC was made, and draws there again once the
// sibling is hidden.
TEST_F(Paint, AHeldDCFollowsTheSiblingsAboveIt) {
  HWND top = Harness::createTopLevel("Plain", 100, 100);
  HWND under = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 100, 100, top,
                            nullptr, nullptr, nullptr);
  HWND over =
      CreateWindow("Plain", "", WS_CHILD | WS_CLIPSIBLINGS, 20, 20, 30, 30, top, nullptr, nullptr, nullptr);
  h.runUntilIdle();
  HDC held = GetDC(under);
  SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  h.runUntilIdle();
  RECT r{0, 0, 100, 100};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(held, &r, b);
  EXPECT_EQ(Harness::pixel(top, 5, 5), RGB(0, 0, 255));
  EXPECT_NE(Harness::pixel(top, 30, 30), RGB(0, 0, 255));
  ShowWindow(over, SW_HIDE);
  h.runUntilIdle();
  FillRect(held, &r, b);
  EXPECT_EQ(Harness::pixel(top, 30, 30), RGB(0, 0, 255));
  DeleteObject(b);
  ReleaseDC(under, held);
}

} // namespace

namespace {

// Child windows with a caption (MDI children) show it inside the parent and
// close from their close box.
TEST_F(Paint, ChildCaptionsShowAndCloseFromTheirBox) {
  HWND top = Harness::createTopLevel("Plain", 300, 200);
  HWND child = CreateWindow("Plain", "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 10, 10, 200, 120,
                            top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(child);
  SendMessage(child, WM_NCACTIVATE, TRUE, 0);
  h.runUntilIdle();
  RECT wr;
  GetWindowRect(child, &wr);
  POINT topOrigin{0, 0};
  ClientToScreen(top, &topOrigin);
  int frame = GetSystemMetrics(SM_CXFRAME);
  // A point of the caption bar, away from the title text.
  int x = wr.left - topOrigin.x + 120, y = wr.top - topOrigin.y + frame + 2;
  EXPECT_EQ(Harness::pixel(top, x, y), GetSysColor(COLOR_ACTIVECAPTION));
  POINT closeBox{wr.right - frame - 5, wr.top + frame + 5};
  EXPECT_EQ(SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(closeBox.x, closeBox.y)), HTCLOSE);
  dvwin::injectMouseButton(dvwin::MouseButton::Left, true, closeBox.x, closeBox.y);
  h.runUntilIdle();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(top));
}

} // namespace

// Drag tracking draws rubber bands on the screen DC: they must land on the
// windows under them, in the windows' own pixels, and XOR twice restores.
TEST_F(Paint, ScreenDCDrawsOnWindowsUnderIt) {
  HWND low = Harness::createTopLevel("Painter", 200, 100);
  HWND high = Harness::createTopLevel("Plain", 50, 50);
  h.runUntilIdle();
  POINT lo{0, 0}, hi{0, 0};
  ClientToScreen(low, &lo);
  ClientToScreen(high, &hi);
  // Move the upper window so that the line crosses both, away from others.
  SetWindowPos(high, nullptr, lo.x + 300, lo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  h.runUntilIdle();
  hi = POINT{0, 0};
  ClientToScreen(high, &hi);
  ASSERT_EQ(Harness::pixel(low, 20, 30), RGB(255, 0, 0));

  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(screen, pen);
  SetROP2(screen, R2_XORPEN);
  auto band = [&] {
    MoveToEx(screen, lo.x + 10, lo.y + 30, nullptr);
    LineTo(screen, hi.x + 40, lo.y + 30);
  };
  band();
  EXPECT_EQ(Harness::pixel(low, 20, 30), RGB(0, 255, 255));
  EXPECT_EQ(Harness::pixel(low, 20, 31), RGB(255, 0, 0));
  COLORREF highBg = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(Harness::pixel(high, 20, 30 - (hi.y - lo.y)), highBg ^ 0xFFFFFF);
  band();
  EXPECT_EQ(Harness::pixel(low, 20, 30), RGB(255, 0, 0));
  EXPECT_EQ(Harness::pixel(high, 20, 30 - (hi.y - lo.y)), highBg);
  // A hidden window is not on the screen: nothing lands on it.
  ShowWindow(high, SW_HIDE);
  band();
  EXPECT_EQ(Harness::pixel(low, 20, 30), RGB(0, 255, 255));
  EXPECT_EQ(Harness::pixel(high, 20, 30 - (hi.y - lo.y)), highBg);
  SelectObject(screen, oldPen);
  DeleteObject(pen);
  DeleteDC(screen);
}

TEST_F(Paint, RedrawWindowInvalidatesValidatesAndPaintsAtOnce) {
  HWND w = Harness::createTopLevel("Painter", 100, 80);
  HWND child = Harness::createChild("Painter", w, 50, 40, 30, 30);
  h.runUntilIdle();
  painted.clear();
  paintColor = RGB(0, 128, 0);
  RECT r{5, 5, 15, 15};
  RedrawWindow(w, &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(painted.size(), 1u) << "painted before RedrawWindow returns";
  EXPECT_EQ(painted[0].left, 5);
  EXPECT_EQ(painted[0].bottom, 15);
  EXPECT_EQ(Harness::pixel(w, 10, 10), RGB(0, 128, 0));
  EXPECT_EQ(Harness::pixel(w, 20, 20), RGB(255, 0, 0));
  EXPECT_FALSE(Harness::hasUpdateRegion(w));

  // Invalidated, then validated before the loop runs: no paint at all.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE);
  EXPECT_TRUE(Harness::hasUpdateRegion(w));
  RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE);
  EXPECT_FALSE(Harness::hasUpdateRegion(w));
  h.runUntilIdle();
  EXPECT_EQ(painted.size(), 1u);

  // Validating a part of the parent validates only that part of a child.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  RECT part{0, 0, 60, 80}; // the child's first 10 columns (it stands at x 50)
  RedrawWindow(w, &part, nullptr, RDW_VALIDATE);
  RECT left;
  ASSERT_TRUE(GetUpdateRect(child, &left, FALSE));
  EXPECT_EQ(left.left, 10);
  EXPECT_EQ(left.right, 30);
  EXPECT_TRUE(Harness::hasUpdateRegion(w));
  RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE);
  EXPECT_FALSE(Harness::hasUpdateRegion(w));
  EXPECT_FALSE(Harness::hasUpdateRegion(child));

  // With the children: both repaint, each once.
  painted.clear();
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(painted.size(), 2u);
  EXPECT_FALSE(Harness::hasUpdateRegion(child));
  h.runUntilIdle();
  EXPECT_EQ(painted.size(), 2u);
}

namespace {

// Erases with the background colour its paint DC carries, as windows that
// keep their colours in their own DC do.
LRESULT CALLBACK bkEraseProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) {
    HDC dc = reinterpret_cast<HDC>(wp);
    RECT clip;
    GetClipBox(dc, &clip);
    HBRUSH b = CreateSolidBrush(GetBkColor(dc));
    FillRect(dc, &clip, b);
    DeleteObject(b);
    return 1;
  }
  return DefWindowProc(hw, m, wp, lp);
}

// What a program sets in the DC of a CS_OWNDC window is there at the next
// GetDC and in the next paint; a window of another class starts afresh.
TEST_F(Paint, AnOwnDCKeepsItsAttributesFromOneUseToTheNext) {
  struct Case {
    const char *cls;
    UINT style;
    bool keeps;
  } cases[] = {{"OwnBk", CS_OWNDC | CS_DBLCLKS, true}, {"SharedBk", CS_DBLCLKS, false}};
  const COLORREF green = RGB(0, 160, 0);
  for (const Case &c : cases) {
    Harness::registerClass(c.cls, bkEraseProc, c.style);
    HWND top = Harness::createTopLevel("Plain", 200, 150);
    HWND w = Harness::createChild(c.cls, top, 20, 20, 100, 80);
    h.runUntilIdle();
    HDC dc = GetDC(w);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    SetBkColor(dc, green);
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_XORPEN);
    SetTextAlign(dc, TA_BASELINE);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    ReleaseDC(w, dc);

    HDC again = GetDC(w);
    EXPECT_EQ(again == dc, c.keeps) << c.cls;
    EXPECT_EQ(GetBkColor(again) == green, c.keeps) << c.cls;
    EXPECT_EQ(GetTextColor(again) == RGB(0, 0, 255), c.keeps) << c.cls;
    EXPECT_EQ(GetBkMode(again) == TRANSPARENT, c.keeps) << c.cls;
    EXPECT_EQ(GetROP2(again) == R2_XORPEN, c.keeps) << c.cls;
    EXPECT_EQ(GetTextAlign(again) == TA_BASELINE, c.keeps) << c.cls;
    EXPECT_EQ(GetCurrentObject(again, OBJ_PEN) == pen, c.keeps) << c.cls;
    ReleaseDC(w, again);

    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    h.runUntilIdle();
    EXPECT_EQ(Harness::pixel(w, 50, 40), c.keeps ? green : RGB(255, 255, 255)) << c.cls;
    if (c.keeps) {
      HDC own = GetDC(w);
      SelectObject(own, oldPen);
      ReleaseDC(w, own);
    }
    DeleteObject(pen);
    DestroyWindow(top);
  }
}

// Where an own DC may draw is set anew each time: a paint reaches only what
// was invalid, and afterwards the DC a program holds reaches the whole area
// again; the DC goes with its window.
TEST_F(Paint, AnOwnDCIsClippedPerPaintOnly) {
  Harness::registerClass("OwnPainter", painterProc, CS_OWNDC);
  HWND top = Harness::createTopLevel("Plain", 200, 150);
  HWND w = Harness::createChild("OwnPainter", top, 0, 0, 100, 80);
  h.runUntilIdle();
  HDC held = GetDC(w);
  paintColor = RGB(0, 0, 255);
  RECT part{10, 10, 20, 20};
  InvalidateRect(w, &part, FALSE);
  h.runUntilIdle();
  EXPECT_EQ(Harness::pixel(w, 15, 15), RGB(0, 0, 255));
  EXPECT_EQ(Harness::pixel(w, 50, 50), RGB(255, 0, 0)) << "the paint stays in its update region";
  RECT all{0, 0, 100, 80};
  HBRUSH b = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(held, &all, b);
  DeleteObject(b);
  EXPECT_EQ(Harness::pixel(w, 90, 70), RGB(0, 200, 0)) << "after the paint the held DC reaches everything";
  EXPECT_EQ(Harness::pixel(top, 150, 100), GetSysColor(COLOR_WINDOW)) << "and no more";
  DestroyWindow(top);
  EXPECT_EQ(ReleaseDC(nullptr, held), 1) << "a DC still held outlives its window until released";
  EXPECT_EQ(ReleaseDC(nullptr, held), 0);
}

} // namespace

namespace {

// A held DC that leaves out siblings or children keeps that cut in step:
// a sibling-clipped child grown after GetDC reaches its new size, and a
// parent that clips its children reaches where a child was once it moves.
TEST_F(Paint, AHeldDCsCutFollowsMovesAndResizes) {
  HWND top = Harness::createTopLevel("Plain", 200, 150, "test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
  HWND child = Harness::createChild("Plain", top, 10, 10, 10, 10, 1, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  h.runUntilIdle();
  HDC childDC = GetDC(child), topDC = GetDC(top);
  MoveWindow(child, 100, 50, 80, 60, FALSE);
  RECT all{0, 0, 200, 150};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), green = CreateSolidBrush(RGB(0, 160, 0));
  FillRect(topDC, &all, blue);
  FillRect(childDC, &all, green);
  DeleteObject(blue);
  DeleteObject(green);
  EXPECT_EQ(Harness::pixel(child, 70, 50), RGB(0, 160, 0));
  EXPECT_EQ(Harness::pixel(top, 15, 15), RGB(0, 0, 255)) << "where the child was";
  EXPECT_EQ(Harness::pixel(top, 60, 40), RGB(0, 0, 255));
  ReleaseDC(child, childDC);
  ReleaseDC(top, topDC);
  DestroyWindow(top);
}

} // namespace
